/*
 * Turns the megabyte setting into a byte cap, widened to 64 bits before multiplying, so 4096 gives
 * 4294967296 instead of overflowing an int.
 */
#include "panels/market/overview/ranking/fund_ranking_settings.h"

#include "panels/market/overview/ranking/fund_ranking_file.h"
#include "win32/profile.h"

namespace market_overview {

uint64_t ReadFundRankingMaxBytes(const std::wstring& ini_path) {
  const int mb = static_cast<int>(GetPrivateProfileIntW(L"fundranking", L"maxmb", 0, ini_path.c_str()));
  if (mb <= 0) return kDefaultFundRankingMaxBytes;
  return static_cast<uint64_t>(mb) * 1024 * 1024;
}

}  // namespace market_overview
