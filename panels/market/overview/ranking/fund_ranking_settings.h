#pragma once
// The ranking page's setting: the largest fund-ranking file it reads, section "fundranking",
// key "maxmb" (megabytes) of the installation's settings file (config/server.ini). A missing,
// zero or negative value gives kDefaultFundRankingMaxBytes.
//
// Thread safety: reads the file only; any thread.

#include <cstdint>
#include <string>

namespace market_overview {

uint64_t ReadFundRankingMaxBytes(const std::wstring& ini_path);

}  // namespace market_overview
