// The increase pool's controller against the local web service and its file hosts: the day
// list to the picker on the UI thread, the served day's rows through the gate, the filter box's
// no-op search and clear, a period switch without a download, the selected stock's trades, the
// follow requests with their bodies and replies, and the export of the whole pool.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data_center/security_id.h"
#include "panels/market/tools/exec/exec_add_pool.h"
#include "panels/market/tools/exec/like_map.h"
#include "panels/market/tools/exec/tests/exec_page_test_support.h"
#include "panels/market/tools/tool_tab_items.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/market/market_model.h"
#include "testing/web_server/exec_stat_files.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/market_files.h"
#include "testing/web_server/market_replies.h"
#include "ui/trade_days/trade_day_mgr.h"

namespace exec_pages {
namespace {

using qrvl_testing::HttpReply;

// Runs an ExecAddPool whose view is a set of callbacks that record what they are told in the
// members below; the tests then compare those records with the pool's own state and with the
// requests the web service received.
class ExecAddPoolTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The map belongs to the process, so it is emptied before and after each test to keep one
    // test's follows out of the next.
    GetLikeMap().ResetForTesting();
    ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*model_));
    qrvl_testing::web::PublishExecStatFiles(web_service().files(), model_);
    ExecAddPool::View view;
    view.tab = [this](int item) { tabs_.push_back(item); };
    // The callback uses pool_, which is assigned further down, so it must not run while the
    // controller is being constructed. It also needs a non-empty list, as back() is undefined on
    // an empty vector.
    view.days = [this](const std::vector<int32_t>& days) {
      days_ = days;
      days_thread_ = std::this_thread::get_id();
      // The picker selects the last day and tells the page.
      pool_->ChooseDate(days.back());
    };
    view.rows = [this](const ExecAddPool::Rows& kept) {
      shown_ = kept;
      // Counting the calls tells a repeated delivery of equal rows from no delivery.
      ++rows_shown_;
    };
    view.trades = [this](const std::vector<data_web_signal::ExecTradeItem>& trades) {
      trades_ = trades;
      ++trades_shown_;
    };
    view.box = [this](const std::wstring& text, int icon) { boxes_.push_back({text, icon}); };
    // The last argument supplies the user id; 4321 comes back in the follow request bodies.
    pool_ = std::make_unique<ExecAddPool>(std::move(view), ProcessFilterLookups(), &web_client(), CodeTableKnows(),
                                          [] { return 4321; });
  }
  void TearDown() override {
    // The controller goes first, while the web client it was given and the members its callbacks
    // write to still exist.
    pool_.reset();
    GetLikeMap().ResetForTesting();
    AppFixture::TearDown();
  }
  // Runs the day list through to the rows of the day it ends with.
  bool LoadDay() {
    // Waits for both the day list and the end of loading, then succeeds only on the content tab: a
    // day whose rows fail to load ends the wait but returns false.
    pool_->RequestDayList();
    return RunUntil([&] { return !days_.empty() && pool_->tab_item() != market_tools::kTabLoading; }) &&
           pool_->tab_item() == market_tools::kTabContent;
  }
  // Requests since the service started counting; the tests take the number before an action and
  // compare the difference.
  size_t Asked(const std::string& key) { return web_service().RequestsFor(key).size(); }

  // The published files and the scripted trade reply are made from this one market. As a member
  // initialiser it is ready before SetUp uses it.
  std::shared_ptr<const qrvl_testing::market::MarketModel> model_ =
      qrvl_testing::market::MarketModel::Shared(qrvl_testing::market::MarketOptions{7, 20261217});
  std::unique_ptr<ExecAddPool> pool_;
  std::vector<int> tabs_;
  std::vector<int32_t> days_;
  std::thread::id days_thread_;
  ExecAddPool::Rows shown_;
  int rows_shown_ = 0;
  std::vector<data_web_signal::ExecTradeItem> trades_;
  int trades_shown_ = 0;
  std::vector<std::pair<std::wstring, int>> boxes_;
};

TEST_F(ExecAddPoolTest, TheDayListReachesThePickerOnTheUiThreadAndTheDaysRowsFollow) {
  ASSERT_TRUE(LoadDay()) << pool_->failed_stage();
  // The test body runs on the UI thread, so the ids match only if the callback was brought over to
  // it.
  EXPECT_EQ(std::this_thread::get_id(), days_thread_);
  EXPECT_EQ(std::vector<int>(days_.begin(), days_.end()), TradeDayMgr::GetInstance()->m_dayList);
  EXPECT_EQ(days_.back(), pool_->trade_date());
  EXPECT_EQ(market_tools::kTabLoading, tabs_.front());
  ASSERT_FALSE(pool_->pool().empty());
  // Only rows with a change over the default 180 days are shown, all of the pool's.
  ASSERT_FALSE(shown_.empty());
  for (const auto& [id, row] : shown_) {
    // The filter can leave rows out but not bring in a stock that the pool lacks.
    EXPECT_EQ(1u, pool_->pool().count(id));
    EXPECT_NE(TopManagerTradeStockStat::kNoValue, row.chngPctMonth6);
  }
}

TEST_F(ExecAddPoolTest, AFailedOrEmptyDayListShowsTheFailureAndRetryAsksAgain) {
  // The first reply is a refusal, the second is accepted but lists no days; both have to end in
  // the same failed stage.
  const char* const replies[] = {R"({"status":"0","message":"busy","data":[]})", R"({"status":"1","data":[]})"};
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    ASSERT_TRUE(web_service().Script("IDR_URL_GET_EXEC_DATE_LIST", exec_test::JsonReply(reply)));
    const size_t before = Asked("IDR_URL_GET_EXEC_DATE_LIST");
    pool_->RequestDayList();
    ASSERT_TRUE(RunUntil([&] { return pool_->tab_item() == market_tools::kTabFailed; }));
    EXPECT_EQ(kStageDayList, pool_->failed_stage());
    EXPECT_TRUE(days_.empty());
    // One request for each attempt: the controller does not ask again by itself after a failure.
    EXPECT_EQ(before + 1, Asked("IDR_URL_GET_EXEC_DATE_LIST"));
  }
  // Without the scripts the service gives its default day list again, so the retry can succeed.
  web_service().ClearScripts();
  pool_->Retry();
  ASSERT_TRUE(RunUntil([&] { return pool_->tab_item() == market_tools::kTabContent; })) << pool_->failed_stage();
  EXPECT_EQ(kStageNone, pool_->failed_stage());
  // The days callback is the one place that fills days_, so the retry went back to the day list
  // and not just to the rows.
  EXPECT_FALSE(days_.empty());
}

TEST_F(ExecAddPoolTest, SearchClearAndPeriodRefilterTheRowsAlreadyRead) {
  ASSERT_TRUE(LoadDay());
  const int shown = rows_shown_;
  // Downloads of this day's file so far; the same count at the end shows that filtering worked on
  // the rows in memory.
  const size_t fetched = web_service().files().Count(qrvl_testing::web::FileHost::kSource,
                                                     "/manage/" + std::to_string(pool_->trade_date()) +
                                                         "/TopManagerTrade_Incr.xml.gz");
  // Every edit empty: nothing filtered, even after a filtered search; clear with nothing set too.
  EXPECT_FALSE(pool_->Search({L"", L"", L"", L"", L"", L""}));
  EXPECT_FALSE(pool_->ClearSearch());
  // Both calls returned false and the view was not told to show rows again.
  EXPECT_EQ(shown, rows_shown_);

  const TopManagerTradeStockStat first = shown_.begin()->second;  // a copy: the search replaces shown_
  // Widening character by character is enough for a stock code, which is plain ASCII.
  EXPECT_TRUE(pool_->Search({std::wstring(first.stockCode.begin(), first.stockCode.end()), L"", L"", L"", L"", L""}));
  ASSERT_EQ(1u, shown_.size());
  EXPECT_EQ(first.stockCode, shown_.begin()->second.stockCode);
  EXPECT_TRUE(pool_->ClearSearch());
  EXPECT_FALSE(pool_->filter().AnySet());
  // The search had left one row, so more than one means the cleared filter was applied to the
  // whole pool again.
  EXPECT_GT(shown_.size(), 1u);

  for (int day_type : {kDayType30, kDayType60, kDayType90, kDayType180}) {
    // The sum of both counts grows whether a period shows rows or just sets a tab, so a period
    // that matches nothing still counts as answered.
    const int before = rows_shown_ + static_cast<int>(tabs_.size());
    pool_->SetDayType(day_type);
    EXPECT_LT(before, rows_shown_ + static_cast<int>(tabs_.size())) << day_type;
    for (const auto& [id, row] : shown_) EXPECT_TRUE(MatchDayRange(row, day_type)) << day_type;
  }
  EXPECT_EQ(fetched, web_service().files().Count(qrvl_testing::web::FileHost::kSource,
                                                 "/manage/" + std::to_string(pool_->trade_date()) +
                                                     "/TopManagerTrade_Incr.xml.gz"));
}

TEST_F(ExecAddPoolTest, ASelectedStockAsksItsTradesWithAndWithoutARow) {
  // The seeded market's trades; the web service's default reply lists none.
  const auto trades = qrvl_testing::web::MarketReplyBody("IDR_URL_GET_EXEC_LIST", "", *model_);
  ASSERT_TRUE(trades);
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_EXEC_LIST", exec_test::JsonReply(*trades)));
  ASSERT_TRUE(LoadDay());
  // A period other than the default 180 days, so that daytype=3 in the request below shows the
  // current choice being sent.
  pool_->SetDayType(kDayType60);
  const TopManagerTradeStockStat& first = pool_->pool().begin()->second;
  struct Case {
    int16_t market;
    std::string code;
    bool has_row;
  };
  // The second stock has no row in the pool: SelectStock returns null for it, yet its trades are
  // still requested.
  for (const Case& c : {Case{first.market, first.stockCode, true}, Case{1, "600999", false}}) {
    SCOPED_TRACE(c.code);
    const size_t asked = Asked("IDR_URL_GET_EXEC_LIST");
    const int shown = trades_shown_;
    const TopManagerTradeStockStat* row = pool_->SelectStock(c.market, c.code);
    EXPECT_EQ(c.has_row, row != nullptr);
    if (row) {
      EXPECT_EQ(c.code, row->stockCode);
    }
    // Two waits, as the request reaching the server and its reply reaching the view are separate
    // events.
    ASSERT_TRUE(RunUntil([&] { return Asked("IDR_URL_GET_EXEC_LIST") > asked; }));
    ASSERT_TRUE(RunUntil([&] { return trades_shown_ > shown; }));
    // Selecting a stock sends exactly one request.
    ASSERT_EQ(asked + 1, Asked("IDR_URL_GET_EXEC_LIST"));
    const std::string target = web_service().RequestsFor("IDR_URL_GET_EXEC_LIST").back().target;
    // Each parameter is looked for by itself, so their order in the address does not matter.
    for (const std::string& want : std::vector<std::string>{"stattype=2", "daytype=3", "deadline=" + std::to_string(pool_->trade_date()),
                                    "code=" + c.code, "pageno=1", "pagesize=100"}) {
      EXPECT_NE(std::string::npos, target.find(want)) << target << " lacks " << want;
    }
    EXPECT_FALSE(trades_.empty());
  }
}

TEST_F(ExecAddPoolTest, TheWebServicesDefaultTradeReplyIsReadAsAnEmptyList) {
  ASSERT_TRUE(LoadDay());
  const TopManagerTradeStockStat& first = pool_->pool().begin()->second;
  const int shown = trades_shown_;
  // Puts a placeholder trade in the list, so that finding it empty afterwards proves an empty list
  // was delivered and not that nothing happened.
  trades_.resize(1);
  pool_->SelectStock(first.market, first.stockCode);
  // A refused reply would leave the list as it was and tell the view nothing.
  ASSERT_TRUE(RunUntil([&] { return trades_shown_ > shown; }));
  EXPECT_TRUE(trades_.empty());
}

TEST_F(ExecAddPoolTest, FollowsSendTheirBodiesAndTheRepliesUpdateTheMap) {
  const std::string content = std::to_string(data_center::ToSecurityID("600000", 1));
  struct Case {
    bool add;
    const char* key;
    std::string reply;
    std::wstring box;
    int icon;
    bool in_map;
  };
  const std::string ok = R"({"status":"1","data":{"followContent":")" + content + R"("}})";
  const std::string refused = R"({"status":"0","message":"no","data":{}})";
  // The cases share the map and depend on their order: the follow adds the content, the refused
  // unfollow leaves it, the accepted one removes it, and the refused follow leaves it out.
  const Case cases[] = {
      {true, "IDR_URL_ADD_LIKE", ok, L"关注成功", kBoxIconOk, true},
      {false, "IDR_URL_DEL_LIKE", refused, L"取消关注失败，请重试", kBoxIconError, true},
      {false, "IDR_URL_DEL_LIKE", ok, L"取消关注成功", kBoxIconOk, false},
      {true, "IDR_URL_ADD_LIKE", refused, L"关注失败，请重试", kBoxIconError, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.reply);
    ASSERT_TRUE(web_service().Script(c.key, exec_test::JsonReply(c.reply)));
    // Emptied so that the wait below ends on this case's box and not on the previous one.
    boxes_.clear();
    pool_->Follow(c.add, content);
    ASSERT_TRUE(RunUntil([&] { return !boxes_.empty(); }));
    EXPECT_EQ(c.box, boxes_.back().first);
    EXPECT_EQ(c.icon, boxes_.back().second);
    EXPECT_EQ(c.in_map, GetLikeMap().Contains(content));
    // Each key is used by two cases, so the last request is the one this case sent.
    const auto sent = web_service().RequestsFor(c.key);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ("POST", sent.back().method);
    EXPECT_EQ("userId=4321&content=" + content + "&moduleCode=300", sent.back().body);
  }
}

TEST_F(ExecAddPoolTest, ExportHandsOnTheWholePoolInKeyOrderOrShowsTheErrorBox) {
  // Before a day is loaded the pool is empty, which gives an empty export and one error box.
  EXPECT_TRUE(pool_->ExportList().empty());
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(L"没有符合条件的股票可以导入到可视化选股", boxes_[0].first);
  EXPECT_EQ(kBoxIconError, boxes_[0].second);

  ASSERT_TRUE(LoadDay());
  ASSERT_TRUE(pool_->Search({L"", L"", L"", L"", L"", L"999999999"}));  // filters every row out
  EXPECT_EQ(market_tools::kTabEmpty, pool_->tab_item());
  const auto stocks = pool_->ExportList();
  // The filter hides the whole pool, so a full-size export shows that the filter has no part in
  // it. The equal sizes also keep the iterator below within the pool.
  ASSERT_EQ(pool_->pool().size(), stocks.size());
  auto it = pool_->pool().begin();
  for (const auto& [market, code] : stocks) {
    EXPECT_EQ(it->first, data_center::ToSecurityID(code, market));
    ++it;
  }
  // Still the box of the first attempt; a successful export shows none.
  EXPECT_EQ(1u, boxes_.size());
}

}  // namespace
}  // namespace exec_pages
