// A message-centre observer that keeps each unread-state call as "1:<text>" or "0:<text>", for
// the tests of the windows that show or clear the unread state.
#pragma once

#include <string>
#include <vector>

#include "push/msg_center.h"

namespace push_test {

class UnreadRecorder : public IPushMsgUI {
 public:
  void OnUnReadMsg(bool has_unread, const std::string& text) override {
    heard.push_back((has_unread ? "1:" : "0:") + text);
  }
  std::vector<std::string> heard;
};

}  // namespace push_test
