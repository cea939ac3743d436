/*
 * Turns a request for a yearly chip file into gzip bytes on demand. The path is parsed into a
 * security and a year, a pluggable source makes the plain bytes, and the handler packs them. A
 * malformed path or a source without data ends in nullopt.
 */
#include "testing/web_server/chip_files.h"

#include <cstdio>
#include <utility>

#include "testing/http_server/http_test_server.h"
#include "testing/market/market_model.h"
#include "testing/quote_server/chip_history.h"
#include "testing/quote_server/market_bars.h"

namespace qrvl_testing::web {

std::string ChipFilePath(int32_t security, int32_t year) {
  return std::string(kChipFolder) + std::to_string(year) + "/cost_" + std::to_string(security) + ".dat.gz";
}

bool ParseChipFilePath(const std::string& path, int32_t* security, int32_t* year) {
  const std::string folder = kChipFolder;
  if (path.compare(0, folder.size(), folder) != 0) return false;
  int end = 0;
  // %n is not counted as a conversion, so the result is 2 even when the suffix fails to match.
  // Then end stays 0 and the length check below rejects the path, as for
  // "2026/cost_100600000.dat". The outputs may be written even when the result is false.
  if (std::sscanf(path.c_str() + folder.size(), "%d/cost_%d.dat.gz%n", year, security, &end) != 2) return false;
  // The name must round-trip: no signs, spaces or leading zeros that sscanf lets through.
  return folder.size() + static_cast<size_t>(end) == path.size() && ChipFilePath(*security, *year) == path;
}

void PublishChipFiles(FileHosts& hosts, ChipYearSource year_file) {
  hosts.MakeOnRequest(kChipFolder, [year_file = std::move(year_file)](const std::string& path) -> std::optional<std::string> {
    int32_t security = 0, year = 0;
    if (!ParseChipFilePath(path, &security, &year)) return std::nullopt;
    std::optional<std::string> plain = year_file(security, year);
    if (!plain) return std::nullopt;
    return GzipForTest(*plain);
  });
}

ChipYearSource SeededMarketChipYears(std::shared_ptr<const market::MarketModel> model) {
  return [model = std::move(model)](int32_t security, int32_t year) -> std::optional<std::string> {
    if (!model || !model->Has(security)) return std::nullopt;
    return quote::ChipFileBytes(quote::ChipHistoryOfYear(quote::ToWire(model->DailyHistory(security)), year));
  };
}

}  // namespace qrvl_testing::web
