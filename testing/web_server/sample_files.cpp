/*
 * Fills the file hosts with small made-up files beside the given data files. PublishSampleFiles
 * publishes the data files and the indicator and change-date files of the sample shares, then
 * registers SampleRankingFile to make ranking files when they are asked for.
 * PublishEmptyIndicatorFiles is a separate call that answers first-part indicator paths of
 * whatever stock in the same on-request way.
 */
#include "testing/web_server/sample_files.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "testing/http_server/http_test_server.h"
#include "testing/web_server/data_files.h"

namespace qrvl_testing::web {
namespace {

constexpr const char kRankingFolder[] = "/KData/stat_ranking/";
constexpr const char kRankingPrefix[] = "inst_percent_ranking_";

// The fund-ranking file of any day for the sample shares: each period ranks
// them in an order and by figures that follow the date, so two days' files differ.
std::optional<std::string> SampleRankingFile(const std::string& path) {
  // sizeof counts the closing zero byte, hence the - 1. The path must be at least as long as the
  // folder, or substr throws.
  const std::string name = path.substr(sizeof kRankingFolder - 1);
  if (name.compare(0, sizeof kRankingPrefix - 1, kRankingPrefix) != 0) return std::nullopt;
  // atoi stops at the first character that is no digit and gives 0 when there is none, which the
  // range check then refuses.
  const int32_t date = std::atoi(name.c_str() + sizeof kRankingPrefix - 1);
  if (date < 19900101 || date > 29991231) return std::nullopt;
  const int32_t shares[] = {kSampleStockIds[0], kSampleStockIds[1], kSampleStockIds[2]};
  std::string text = "id,rank,period,security,netbuy,ratio\n";
  int line = 0;
  for (int period : {1, 3, 5}) {
    for (int i = 0; i < 3; ++i) {
      // For 20260105 and period 1 the three shares get ranks 3, 1 and 2; the first one's net buy
      // is 1 * 1000000 * 1 + 5 = 1000005. Lines stay in share order, not in rank order.
      const int rank = (i + date + period) % 3 + 1;
      const int64_t net_buy = (4 - rank) * 1000000LL * period + date % 100;
      text += std::to_string(++line) + "," + std::to_string(rank) + "," + std::to_string(period) + "," +
              std::to_string(shares[i]) + "," + std::to_string(net_buy) + "," + std::to_string((4 - rank) * 100) + "\n";
    }
  }
  return text;
}

}  // namespace

std::string IndicatorFilePath(int32_t stock_id, int32_t part) {
  return "/zb/" + std::to_string(stock_id) + "/" + IndicatorFileName(stock_id, part);
}

std::string ChangeDateFilePath(int32_t stock_id) {
  return "/simu/kline/" + ChangeDateFileName(stock_id);
}

void PublishEmptyIndicatorFiles(FileHosts& hosts) {
  hosts.MakeOnRequest("/zb/", [](const std::string& path) -> std::optional<std::string> {
    int32_t folder = 0, id = 0, part = 0;
    // The id is read from both the folder and the file name, so that the two can be compared.
    if (std::sscanf(path.c_str(), "/zb/%d/shx_%d_%d.dat.gz", &folder, &id, &part) != 3) return std::nullopt;
    // Only the exact name of a first part: no signs, spaces or leading zeros.
    if (folder != id || part != 0 || IndicatorFilePath(id, 0) != path) return std::nullopt;
    return GzipForTest(IndicatorFile({}, 1, "0"));
  });
}

std::string PublishSampleFiles(FileHosts& hosts, int32_t trade_date,
                               const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : files) hosts.PublishDataFile(trade_date, name, bytes);
  for (int32_t id : kSampleStockIds) {
    // Only the first sample share has its indicators spread over two files; the others have a
    // single part.
    const bool split = id == kSampleStockIds[0];
    const std::vector<IndicatorItem> first = {{1, id * 10LL, 11}, {2, id * 20LL, 22}};
    hosts.Publish(IndicatorFilePath(id, 0),
                  GzipForTest(IndicatorFile(first, split ? 2 : 1, split ? "0,1" : "0")));
    if (split) {
      // Number 2 occurs in the first part as well, with other figures, so the two parts overlap
      // there.
      const std::vector<IndicatorItem> second = {{2, -5, 222}, {3, 7, 33}};
      hosts.Publish(IndicatorFilePath(id, 1), GzipForTest(IndicatorFile(second, 1, "0")));
    }
    const std::string date = std::to_string(trade_date);
    hosts.Publish(ChangeDateFilePath(id),
                  GzipForTest(ChangeDateJson(date + "-3-1-" + date + ",20261201-2-0-null",
                                             "20261201-1-0-null")));
  }
  hosts.MakeOnRequest(kRankingFolder, SampleRankingFile);
  // Made from the same map that was published above, so the list names just those data files,
  // under the source host's address.
  return DataFileListXml(files, hosts.BaseUrl(FileHost::kSource));
}

}  // namespace qrvl_testing::web
