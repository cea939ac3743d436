// The executives' statistics files the service publishes for the seeded market, fetched as the
// client does (the CDN has none, the source has them) and read by the client's own readers: each
// day of the executives' day list has its time file and four data files of known stocks.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/files/gzip_file.h"
#include "panels/market/common/stat_time_file.h"
#include "panels/market/tools/exec/exec_stat_rows.h"
#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/web_server/exec_stat_files.h"
#include "testing/web_server/tests/web_fixture.h"

namespace qrvl_testing::web {
namespace {

class ExecStatServedTest : public WebServiceTest {
 protected:
  std::shared_ptr<const market::MarketModel> Market() const override {
    return market::MarketModel::Shared(market::MarketOptions{7, 20261217});
  }
  // The file at |path| as the host sends it; empty when the download failed.
  std::string Download(FileHost host, const std::string& path) {
    const std::string local = (dir_ / "download").string();
    std::filesystem::remove(local);
    if (!AUtil::Net::DownloadFile(DuiLib::Utf8ToWide(service_->files().BaseUrl(host) + path),
                                  DuiLib::Utf8ToWide(local))) {
      return {};
    }
    std::ifstream in(local, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(ExecStatServedTest, EachExecDayHasItsTimeFileAndFourDataFilesOfMarketStocksOnTheSource) {
  const std::shared_ptr<const market::MarketModel> model = Market();
  const std::vector<int32_t> days = ExecStatDays(*model);
  ASSERT_EQ(20u, days.size());
  for (int32_t day : {days.front(), days.back()}) {
    SCOPED_TRACE(day);
    const std::string folder = "/manage/" + std::to_string(day) + "/";
    std::string date, md5;
    ASSERT_EQ(market_common::TimeFileStatus::kOk,
              market_common::ReadStatTimeText(Download(FileHost::kSource, folder + kExecStatTimeFile), date, md5));
    EXPECT_EQ(std::to_string(day), date);
    EXPECT_EQ(ExecStatStamp(*model, day), md5);
    EXPECT_TRUE(Download(FileHost::kCdn, folder + kExecStatTimeFile).empty());
    for (int file = 0; file < 4; ++file) {
      SCOPED_TRACE(kExecStatDataFiles[file]);
      ASSERT_FALSE(Download(FileHost::kSource, folder + kExecStatDataFiles[file]).empty());
      std::vector<uint8_t> xml;
      ASSERT_TRUE(ReadGzFileData((dir_ / "download").string().c_str(), xml));
      std::vector<TopManagerTradeStockStat> rows;
      const auto in_market = [&](int16_t market, const std::string& code) {
        const market::Security* s = model->FindSecurity((market == 1 ? 100000000 : 200000000) + std::stoi(code));
        return s && s->market == market;
      };
      const exec_pages::ExecStatReadResult read = exec_pages::ReadExecStatRows(
          std::string(xml.begin(), xml.end()), in_market, exec_pages::ExecStatFields::kAll, rows);
      EXPECT_TRUE(read.ok);
      EXPECT_EQ(0u, read.dropped);
      EXPECT_EQ(ExecStatRows(*model, day, file).size(), rows.size());
      EXPECT_GE(rows.size(), 5u);
      for (const TopManagerTradeStockStat& r : rows) EXPECT_EQ(file == 1, r.chngVolMonth1 < 0) << r.stockCode;
    }
  }
  const std::string before = "/manage/" + std::to_string(market::TradingDaysEndingAt(days.front(), 2).front()) + "/";
  EXPECT_TRUE(Download(FileHost::kSource, before + kExecStatTimeFile).empty()) << "a day before the list";
}

}  // namespace
}  // namespace qrvl_testing::web
