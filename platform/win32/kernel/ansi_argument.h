// Holds the wide form of a narrow (GBK) argument for the A-variants of the kernel functions.
// Null stays null, so that the wide function sees the same "missing" arguments.
#pragma once

#include <string>

#include "win32/codepage.h"

namespace platform::kernel {

struct AnsiArgument {
  explicit AnsiArgument(LPCSTR text) : null(text == nullptr) {
    if (!text) return;
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    value.assign(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, &value[0], n);
  }
  LPCWSTR get() const { return null ? nullptr : value.c_str(); }
  bool null;
  std::wstring value;
};

}  // namespace platform::kernel
