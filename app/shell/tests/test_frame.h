// A frame built from inline markup, for the shell's UI tests.
#pragma once

#include <string>
#include <utility>

#include "app/shell/frame_base.h"

namespace shell_test {

class MarkupFrame : public duilib_base::FrameBase {
 public:
  explicit MarkupFrame(std::wstring markup) : markup_(std::move(markup)) {}
  HWND Open(int width = 200, int height = 100) {
    return Create(nullptr, L"shell_test", WS_POPUP | WS_VISIBLE, 0, 0, 0, width, height);
  }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return markup_; }

 private:
  std::wstring markup_;
};

}  // namespace shell_test
