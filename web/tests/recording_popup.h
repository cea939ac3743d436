// The web pop-up of a window's page-tag handler for the tests of what shows pages in it: it
// records each page it is asked to show as "title url" and loads nothing.
#pragma once

#include <string>
#include <vector>

#include "UIlib.h"
#include "web/pop_web_frame.h"

namespace web_test {

class RecordingPopup : public PopWebFrame {
 public:
  explicit RecordingPopup(HWND owner = nullptr) : PopWebFrame(owner) {}
  void ShowWebPopWindow(const std::wstring& title, const std::wstring& url) override {
    shown.push_back(DuiLib::WideToUtf8(title.c_str()) + " " + DuiLib::WideToUtf8(url.c_str()));
  }
  std::vector<std::string> shown;
};

}  // namespace web_test
