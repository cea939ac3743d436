#pragma once
// The limit-up monitor's setting: the largest limit-up file it reads, section "limitup", key
// "maxmb" (megabytes) of the installation's settings file (config/server.ini). A missing, zero
// or negative value gives kDefaultLimitUpMaxBytes.
//
// Thread safety: reads the file only; any thread.

#include <cstdint>
#include <string>

namespace market_overview {

uint64_t ReadLimitUpMaxBytes(const std::wstring& ini_path);

}  // namespace market_overview
