#pragma once
// What the fake web service publishes on its file hosts for running the client: the market data
// files (from a folder, or made here when it has none), the list file naming them, per sample
// security an indicator file (600000 in two parts) and a change-date file, and for any day that
// has no published one, a fund-ranking file of the sample shares.
//
// Thread safety: call before the client starts; FileHosts guards itself.

#include <cstdint>
#include <map>
#include <string>

#include "testing/web_server/file_hosts.h"

namespace qrvl_testing::web {

// The securities that carry indicator and change-date files: the shares and the Shanghai
// index the client opens first.
constexpr int32_t kSampleStockIds[] = {100600000, 100600519, 200000001, 100000001};

// Publishes |files| as data files of |trade_date|, the indicator and change-date files of the
// sample securities and the sample fund-ranking files. Returns the list file's text (its URLs point at the source host).
std::string PublishSampleFiles(FileHosts& hosts, int32_t trade_date,
                               const std::map<std::string, std::string>& files);

// Every other security's indicator file, made on its first request: one part without events,
// as the service has it for a security nothing happened to.
void PublishEmptyIndicatorFiles(FileHosts& hosts);

// Paths of the sample files below the hosts (matching the bundle's templates).
std::string IndicatorFilePath(int32_t stock_id, int32_t part);
std::string ChangeDateFilePath(int32_t stock_id);

}  // namespace qrvl_testing::web
