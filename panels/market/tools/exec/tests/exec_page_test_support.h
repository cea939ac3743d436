// What the executives' page tests share: a scripted JSON reply, the recording of the hand-over to the visual stock
// picking, and real fonts while a test paints a picture.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/gdi.h"
#include "shell/tests/null_page_tag_handler.h"
#include "testing/http_server/http_test_server.h"

namespace exec_test {

// A web service reply of JSON |body|.
inline qrvl_testing::HttpReply JsonReply(std::string body) {
  qrvl_testing::HttpReply reply;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = std::move(body);
  return reply;
}

class HandOverRecorder : public shell_test::NullPageTagHandler {
 public:
  void ShowOptionalStockPanel(const std::vector<data_center::structs::StkInfo>& stocks, const std::string& text) override {
    handed.push_back(stocks);
    texts.push_back(text);
  }
  std::vector<std::vector<data_center::structs::StkInfo>> handed;
  std::vector<std::string> texts;
};

// The grid makes its fonts when it is first painted: set before the page opens.
struct RealFonts {
  RealFonts() { platform::gdi::SetBoxFontMode(false); }
  ~RealFonts() { platform::gdi::SetBoxFontMode(true); }
  RealFonts(const RealFonts&) = delete;
  RealFonts& operator=(const RealFonts&) = delete;
};

}  // namespace exec_test
