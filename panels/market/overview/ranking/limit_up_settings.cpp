/*
 * Turns the megabyte count in the settings file into the byte cap that the limit-up reader is
 * given.
 */
#include "panels/market/overview/ranking/limit_up_settings.h"

#include "panels/market/overview/ranking/limit_up_file.h"
#include "win32/profile.h"

namespace market_overview {

uint64_t ReadLimitUpMaxBytes(const std::wstring& ini_path) {
  const int mb = static_cast<int>(GetPrivateProfileIntW(L"limitup", L"maxmb", 0, ini_path.c_str()));
  if (mb <= 0) return kDefaultLimitUpMaxBytes;
  // Widened before multiplying: 4096 MB gives 4294967296 bytes, which a 32-bit int could not hold.
  return static_cast<uint64_t>(mb) * 1024 * 1024;
}

}  // namespace market_overview
