#pragma once
// The chip history files of the file hosts: one per security and calendar year below
// "/tdata/cost_dist/<year>/cost_<id>.dat.gz", gzip-packed, made on their first request from a
// source of the plain bytes: the quote server's market for the application fixture, the seeded
// market for the web simulator.
//
// Thread safety: the source runs on the hosts' threads and must be safe there.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "testing/web_server/file_hosts.h"

namespace qrvl_testing::market {
class MarketModel;
}

namespace qrvl_testing::web {

constexpr char kChipFolder[] = "/tdata/cost_dist/";

std::string ChipFilePath(int32_t security, int32_t year);
// The security and year of a chip file's path; false for any other path.
bool ParseChipFilePath(const std::string& path, int32_t* security, int32_t* year);

// A year's file of a security as plain bytes; nullopt for a security the market lacks.
using ChipYearSource = std::function<std::optional<std::string>(int32_t security, int32_t year)>;
void PublishChipFiles(FileHosts& hosts, ChipYearSource year_file);
// The files of a seeded market's securities, from their day bars before the trade date.
ChipYearSource SeededMarketChipYears(std::shared_ptr<const market::MarketModel> model);

}  // namespace qrvl_testing::web
