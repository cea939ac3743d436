// The fund-ranking files the service publishes for the seeded market, downloaded from the CDN as
// the client does and read by the client's own reader: every stock of the market that traded
// on the day, ranked by net buy, and the longer periods adding up the days of the one-day files.

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "panels/market/overview/ranking/fund_ranking_file.h"
#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/web_server/ranking_files.h"
#include "testing/web_server/tests/web_fixture.h"

namespace qrvl_testing::web {
namespace {

constexpr int32_t kTradeDate = 20261217;

class RankingFilesTest : public WebServiceTest {
 protected:
  std::shared_ptr<const market::MarketModel> Market() const override {
    return market::MarketModel::Shared(market::MarketOptions{7, kTradeDate});
  }
  // The day's file as the client's download and reader see it; no kinds when the download failed.
  market_overview::FundRankLists Download(int32_t date) {
    const std::string local = (dir_ / "ranking.txt").string();
    std::filesystem::remove(local);
    const std::string url = service_->files().BaseUrl(FileHost::kCdn) + FundRankingFilePath(date);
    if (!AUtil::Net::DownloadFile(DuiLib::Utf8ToWide(url), DuiLib::Utf8ToWide(local))) return {};
    std::ifstream in(local, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    return market_overview::ReadFundRankingFile(file.data(), file.size(), market_overview::kDefaultFundRankingMaxBytes);
  }
};

// Security id of a row, as the client's market and code name it.
int32_t IdOf(const FundRankItem& item) {
  return (item.market == 0 ? 200000000 : item.market * 100000000) + std::stoi(item.code);
}

TEST_F(RankingFilesTest, EachDayRanksTheMarketsTradedStocksByNetBuy) {
  const std::shared_ptr<const market::MarketModel> market = Market();
  const market::MarketModel& model = *market;
  const std::vector<int32_t> dates = market::TradingDaysEndingAt(kTradeDate, kRankingFileDays);
  std::set<int32_t> traded_today;
  for (const market::Security& s : model.securities()) {
    if (!s.suspended) traded_today.insert(s.id);
  }
  for (int32_t date : {dates.front(), dates.back()}) {
    SCOPED_TRACE(date);
    const market_overview::FundRankLists lists = Download(date);
    ASSERT_EQ(3u, lists.size());
    for (const auto& [kind, rows] : lists) {
      SCOPED_TRACE(kind);
      std::set<int32_t> ids;
      for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(static_cast<int32_t>(i + 1), rows[i].rank);
        if (i > 0) {
          EXPECT_GE(rows[i - 1].netBuy, rows[i].netBuy) << rows[i].code;
        }
        EXPECT_NE(nullptr, model.FindSecurity(IdOf(rows[i]))) << rows[i].market << " " << rows[i].code;
        EXPECT_LE(std::abs(rows[i].ratio), 100.0) << rows[i].code;
        ids.insert(IdOf(rows[i]));
      }
      EXPECT_EQ(rows.size(), ids.size()) << "a stock ranked twice";
      EXPECT_GT(rows.size(), model.securities().size() / 2);
      if (date == kTradeDate && kind == 0) {
        EXPECT_EQ(traded_today, ids);
      }
    }
  }
  EXPECT_EQ(1u, service_->files().Count(FileHost::kCdn, FundRankingFilePath(kTradeDate)));
  EXPECT_TRUE(Download(market::NextTradingDay(kTradeDate)).empty()) << "no file after the trade date";
}

TEST_F(RankingFilesTest, LongerPeriodsAddUpTheOneDayFiles) {
  const std::vector<int32_t> dates = market::TradingDaysEndingAt(kTradeDate, 5);
  std::vector<std::map<int32_t, double>> one_day;  // per date: id -> net buy
  for (int32_t date : dates) {
    std::map<int32_t, double> day;
    const market_overview::FundRankLists lists = Download(date);
    ASSERT_EQ(1u, lists.count(0)) << date;
    for (const FundRankItem& item : lists.at(0)) day[IdOf(item)] = item.netBuy;
    one_day.push_back(std::move(day));
  }
  const market_overview::FundRankLists newest = Download(kTradeDate);
  const struct {
    int kind;
    size_t days;
  } kPeriods[] = {{2, 3}, {3, 5}};
  for (const auto& period : kPeriods) {
    SCOPED_TRACE(period.days);
    size_t checked = 0;
    for (const FundRankItem& item : newest.at(period.kind)) {
      double sum = 0;
      bool every_day = true;
      for (size_t d = dates.size() - period.days; d < dates.size(); ++d) {
        const auto found = one_day[d].find(IdOf(item));
        every_day = every_day && found != one_day[d].end();
        if (found != one_day[d].end()) sum += found->second;
      }
      if (!every_day) continue;  // suspended on one of the days: its period reaches further back
      EXPECT_NEAR(sum, item.netBuy, 0.005 * period.days) << item.code;
      ++checked;
    }
    EXPECT_GT(checked, newest.at(period.kind).size() / 2);
  }
}

}  // namespace
}  // namespace qrvl_testing::web
