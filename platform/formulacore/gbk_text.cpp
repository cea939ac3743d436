/*
 * Converts in two passes, one to measure and one to write, and leaves the output empty whenever it
 * refuses the text.
 */
#include "platform/formulacore/gbk_text.h"

#include "platform/utf8.h"
#include "win32/codepage.h"

namespace fc {

bool Utf8ToGbkExact(const std::string& utf8, std::string* gbk) {
  gbk->clear();
  if (utf8.empty()) return true;
  if (!platform::kernel_text::IsValidUtf8(utf8)) return false;
  const std::wstring wide = platform::kernel_text::FromUtf8(utf8);
  // The records hold C strings, so a null character inside the text would cut it short.
  if (wide.find(L'\0') != std::wstring::npos) return false;
  const int wide_len = static_cast<int>(wide.size());
  BOOL used_default = FALSE;
  const int needed =
      WideCharToMultiByte(CP_GBK, 0, wide.c_str(), wide_len, nullptr, 0, nullptr, &used_default);
  // The flag reports that a character had to be replaced by a default, so the result would not be
  // exact.
  if (needed <= 0 || used_default) return false;
  gbk->resize(static_cast<size_t>(needed));
  used_default = FALSE;
  const int written = WideCharToMultiByte(CP_GBK, 0, wide.c_str(), wide_len, gbk->data(), needed,
                                          nullptr, &used_default);
  if (written != needed || used_default) {
    gbk->clear();
    return false;
  }
  return true;
}

}  // namespace fc
