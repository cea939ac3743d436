// Records the boxes ShowMsgBox is asked to show while it lives, in place of the modal window,
// and answers each with `answer`. Restores the presenter it replaced when it goes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/controls/msg_box.h"

namespace ui_controls_test {

class MsgBoxRecorder {
 public:
  MsgBoxRecorder()
      : previous_(SetMsgBoxPresenter([this](const MsgBoxShown& box) {
          boxes.push_back(box);
          return answer;
        })) {}
  ~MsgBoxRecorder() { SetMsgBoxPresenter(std::move(previous_)); }
  MsgBoxRecorder(const MsgBoxRecorder&) = delete;
  MsgBoxRecorder& operator=(const MsgBoxRecorder&) = delete;

  // The bodies in the order they were shown.
  std::vector<std::wstring> Bodies() const {
    std::vector<std::wstring> out;
    for (const MsgBoxShown& box : boxes) out.push_back(box.body);
    return out;
  }

  std::vector<MsgBoxShown> boxes;
  int answer = 0;

 private:
  MsgBoxPresenter previous_;
};

}  // namespace ui_controls_test
