// The limit-up files the service publishes for the seeded market, downloaded as the client does
// and read by the client's own reader: each day's board, its runs of limit-up days, the opened
// list, and the live files holding the trade date's lists.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/text/encoding.h"
#include "panels/market/overview/ranking/limit_up_file.h"
#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/web_server/limit_up_files.h"
#include "testing/web_server/ranking_files.h"
#include "testing/web_server/tests/web_fixture.h"

namespace qrvl_testing::web {
namespace limit_up_files_test {
namespace {

// Downloads the published lists through the fixture's service and parses them with the client's
// reader, then checks the rows against a market model built from the same options. Bytes does the
// transfer into one reused scratch file and Read adds the parse, so a failed download reaches a
// test as an empty string or an empty parse input. The first test depends on dates in rising
// order, since one day's board is carried into the next to work out the runs. The second compares
// raw bytes.
constexpr int32_t kTradeDate = 20261217;

class LimitUpFilesTest : public WebServiceTest {
 protected:
  std::shared_ptr<const market::MarketModel> Market() const override {
    return market::MarketModel::Shared(market::MarketOptions{7, kTradeDate});
  }
  std::string Bytes(const std::string& path) {
    const std::string local = (dir_ / "limit_up.txt").string();
    // One local name serves all downloads, so the copy of the previous call goes first and what is
    // read below comes from this transfer.
    std::filesystem::remove(local);
    const std::string url = service_->files().BaseUrl(FileHost::kCdn) + path;
    // A failure gives an empty string, which the live file test relies on to show that nothing is
    // published for the next trading day.
    if (!AUtil::Net::DownloadFile(DuiLib::Utf8ToWide(url), DuiLib::Utf8ToWide(local))) return "";
    std::ifstream in(local, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  market_overview::LimitUpFile Read(int kind, const std::string& path, int32_t date) {
    const std::string file = Bytes(path);
    return market_overview::ReadLimitUpFile(kind, file.data(), file.size(), date,
                                            market_overview::kDefaultLimitUpMaxBytes);
  }
};

// Builds the model's id from a row: market 1 with code "600519" gives 100600519, while market 0
// with "000001" gives 200000001. The code must be numeric, or std::stoi throws.
int32_t IdOf(const CeilingStockItem& item) {
  return (item.market == 0 ? 200000000 : item.market * 100000000) + std::stoi(item.code);
}

TEST_F(LimitUpFilesTest, EachDayHasABoardWithItsRunsAndAnOpenedListOfOtherStocks) {
  const std::shared_ptr<const market::MarketModel> market = Market();
  const std::vector<int32_t> dates = market::TradingDaysEndingAt(kTradeDate, kRankingFileDays);
  // Empty on the first date, so all stocks of that board must show a count of 1: runs are counted
  // from the start of the window.
  std::map<int32_t, int> yesterday;  // id -> board days
  size_t runs = 0;
  for (int32_t date : dates) {
    SCOPED_TRACE(date);
    market_overview::LimitUpFile lists[3];
    for (int kind = 0; kind < 3; ++kind) {
      lists[kind] = Read(kind, LimitUpFilePath(kind, date), date);
      ASSERT_TRUE(lists[kind].has_header) << kind;
    }
    ASSERT_GE(lists[0].rows.size(), 20u);
    ASSERT_GE(lists[2].rows.size(), 5u);
    std::map<int32_t, int> board;
    for (const CeilingStockItem& row : lists[0].rows) {
      const market::Security* s = market->FindSecurity(IdOf(row));
      ASSERT_NE(nullptr, s) << row.code;
      EXPECT_EQ(s->name, AnsiToUtf8(row.name));
      EXPECT_GT(row.price, 0);
      EXPECT_LE(row.firstLimitTime, row.lastLimitTime);
      EXPECT_GE(row.firstLimitTime, 93000000);
      EXPECT_LT(row.lastLimitTime, 150000000);
      // A run goes on from the day before's board.
      const auto before = yesterday.find(IdOf(row));
      // A stock with 2 on the day before must show 3 now; one that was not on that board starts
      // again at 1.
      EXPECT_EQ(before == yesterday.end() ? 1 : before->second + 1, row.boardCount) << row.code;
      board[IdOf(row)] = row.boardCount;
    }
    EXPECT_EQ(board.size(), lists[0].rows.size()) << "a stock twice on the board";
    std::set<int32_t> consecutive;
    for (const CeilingStockItem& row : lists[1].rows) {
      // Stops here for an id that is not on the board, because the lookup with [] below would
      // insert it with a count of 0 and alter the map.
      ASSERT_EQ(1u, board.count(IdOf(row))) << row.code;
      EXPECT_GE(row.boardCount, 2);
      EXPECT_EQ(board[IdOf(row)], row.boardCount);
      consecutive.insert(IdOf(row));
    }
    size_t on_runs = 0;
    for (const auto& entry : board) on_runs += entry.second >= 2;
    // The rows are already known to be board stocks with a count of 2 or more, so equal sizes make
    // the two sets the same.
    EXPECT_EQ(on_runs, consecutive.size());
    runs += on_runs;
    for (const CeilingStockItem& row : lists[2].rows) {
      EXPECT_EQ(0u, board.count(IdOf(row))) << row.code;
      EXPECT_LE(row.firstLimitTime, row.lastOpenTime);
    }
    // Replaced whole, not merged, so a stock that left the board has no entry to continue from.
    yesterday = board;
  }
  EXPECT_GT(runs, 0u) << "no run of limit-up days in the whole calendar";
}

TEST_F(LimitUpFilesTest, TheLiveFilesAreTheTradeDatesListsAndNothingFollowsIt) {
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    const std::string live = Bytes(LimitUpLiveFilePath(kind));
    // Checked before the comparison, as two failed downloads would both be empty and compare
    // equal.
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(Bytes(LimitUpFilePath(kind, kTradeDate)), live);
    EXPECT_TRUE(Bytes(LimitUpFilePath(kind, market::NextTradingDay(kTradeDate))).empty());
  }
  // The trade date's board shows the stocks' closes of the day.
  const market_overview::LimitUpFile board = Read(0, LimitUpFilePath(0, kTradeDate), kTradeDate);
  ASSERT_FALSE(board.rows.empty());
  // The model keeps prices in ten-thousandths, so a last of 123400 must appear in the row as
  // 12.34.
  const market::Quote close = Market()->QuoteAt(IdOf(board.rows[0]), market::kAfternoonClose);
  EXPECT_DOUBLE_EQ(close.last / 10000.0, board.rows[0].price);
}

}  // namespace
}  // namespace limit_up_files_test
}  // namespace qrvl_testing::web
