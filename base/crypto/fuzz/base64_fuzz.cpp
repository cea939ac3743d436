// Runs every Base64 decoder over arbitrary text; none may read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/crypto/base64.h"
#include "base/crypto/base64_coding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  std::string out;
  Base64Decode(text, size, &out);
  uint8_t buffer[64];
  size_t capacity = sizeof buffer;
  Base64DecodeToBuffer(text, size, buffer, &capacity);
  CBase64Coding coder;
  CBase64Coding::ByteArray bytes;
  coder.DecodeCString(text, size, &bytes);
  std::wstring encoded;
  coder.EncodeToCString(CBase64Coding::ByteArray(data, data + size), &encoded);
  return 0;
}
