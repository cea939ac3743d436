// Arbitrary bytes as GBK or UTF-8 text: conversions and round trips must not crash, and UTF-8
// produced from any wide text must decode back to the same wide text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "win32/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::wstring from_gbk = AnsiToWide(bytes);
  std::wstring from_utf8 = Utf8ToWide(bytes);
  if (Utf8ToWide(WideToUtf8(from_utf8)) != from_utf8) std::abort();
  (void)WideToAnsi(from_gbk);
  (void)Utf8ToAnsi(bytes);
  (void)platform::FormatA(bytes.c_str(), 1, "x", L"y", 2.5);
  (void)platform::FormatW(from_utf8.c_str(), 1, "x", L"y", 2.5);
  unsigned char out[64];
  (void)HexDecode(bytes.size() / 2 <= sizeof(out) ? out : nullptr, bytes.c_str(), bytes.size());
  std::wstring name;
  (void)DecodeNameFromPath(from_utf8, name);
  return 0;
}
