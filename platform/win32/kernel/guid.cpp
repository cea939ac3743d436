/*
 * Makes random GUIDs from the kernel's random source and prints GUIDs in their braced text form.
 */
#include "win32/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>

HRESULT CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_INVALIDARG;
  uint8_t b[16];
  size_t got = 0;
  // getrandom can be interrupted or return fewer bytes than asked, so the loop goes on until all
  // 16 have arrived.
  while (got < sizeof b) {
    ssize_t n = ::getrandom(b + got, sizeof b - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return E_FAIL;
    }
    got += static_cast<size_t>(n);
  }
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  pguid->Data1 = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  pguid->Data2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
  pguid->Data3 = static_cast<uint16_t>((b[6] << 8) | b[7]);
  for (int i = 0; i < 8; ++i) pguid->Data4[i] = b[8 + i];
  return S_OK;
}

int StringFromGUID2(const GUID& g, LPWSTR lpsz, int cchMax) {
  // The text needs 32 hex digits, 4 dashes, 2 braces and the terminator, which makes 39.
  if (!lpsz || cchMax < 39) return 0;
  std::swprintf(lpsz, static_cast<size_t>(cchMax),
                L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                g.Data4[6], g.Data4[7]);
  return 39;
}
