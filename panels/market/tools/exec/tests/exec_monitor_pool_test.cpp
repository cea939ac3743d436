// The monitoring pool's controller against the local web service and its file hosts: each
// term's trade-list STATTYPE, the day steps over the pool's own day list (also after another
// page replaced the shared calendar's list), and the explanation link reaching the system
// opener only as a web address.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "panels/market/tools/exec/exec_add_pool.h"
#include "panels/market/tools/exec/like_map.h"
#include "panels/market/tools/exec/tests/exec_page_test_support.h"
#include "panels/market/tools/tool_tab_items.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/tests/stand_in_opener.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/market/market_model.h"
#include "testing/web_server/exec_stat_files.h"
#include "testing/web_server/market_files.h"
#include "ui/trade_days/trade_day_mgr.h"

namespace exec_pages {
namespace {

using qrvl_testing::HttpReply;

// Drives ExecAddPool in its monitor kind without a page: the view callbacks note tabs, days and
// trade lists in the fixture, and the tests run the message loop until these change. The days
// callback also chooses the last day, so a single RequestDayList leads on to loading that day's
// files. From there the tests switch terms, step days or open the explanation, and compare the
// pool's state with the requests recorded. The reply below lists its days newest first, while the
// pool is expected to hand them on oldest first.
constexpr char kDays[] = R"({"status":"1","data":[20261217,20261216,20261215]})";

class ExecMonitorPoolTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    GetLikeMap().ResetForTesting();
    ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*model_));
    qrvl_testing::web::PublishExecStatFiles(web_service().files(), model_);
    ExecAddPool::View view;
    // Notes each item in order, so a test can see the loading item even when the content follows
    // quickly.
    view.tab = [this](int item) { tabs_.push_back(item); };
    view.days = [this](const std::vector<int32_t>& days) {
      days_ = days;
      // The list arrives in ascending order, so its last entry is the newest day. pool_ is read
      // when the callback runs, by which time it has been assigned.
      pool_->ChooseDate(days.back());
    };
    // Only counts, so a test waits for a new list by comparing with an earlier count.
    view.trades = [this](const std::vector<data_web_signal::ExecTradeItem>&) { ++trades_shown_; };
    pool_ = std::make_unique<ExecAddPool>(std::move(view), ProcessFilterLookups(), &web_client(), CodeTableKnows(),
                                          [] { return 4321; }, ExecPool::kMonitor);
  }
  void TearDown() override {
    // The pool goes first, since it holds the web client's address and callbacks into this
    // fixture.
    pool_.reset();
    GetLikeMap().ResetForTesting();
    AppFixture::TearDown();
  }
  // Waits only for the loading item to go and then checks which one came, so a failed load ends at
  // once instead of using up the whole wait.
  bool Loaded() {
    return RunUntil([&] { return pool_->tab_item() != market_tools::kTabLoading; }) &&
           pool_->tab_item() == market_tools::kTabContent;
  }
  // days_ is never emptied, so only the first call in a test really waits for the list.
  bool LoadDay() {
    pool_->RequestDayList();
    return RunUntil([&] { return !days_.empty(); }) && Loaded();
  }
  size_t Asked(const std::string& key) { return web_service().RequestsFor(key).size(); }

  // The market files and the statistics files are both made from this one model, so they describe
  // the same stocks.
  std::shared_ptr<const qrvl_testing::market::MarketModel> model_ =
      qrvl_testing::market::MarketModel::Shared(qrvl_testing::market::MarketOptions{7, 20261217});
  std::unique_ptr<ExecAddPool> pool_;
  std::vector<int> tabs_;
  std::vector<int32_t> days_;
  int trades_shown_ = 0;
};

TEST_F(ExecMonitorPoolTest, EachTermReadsItsOwnFilesForTheSameDayAndAsksItsTradesWithItsStatType) {
  ASSERT_TRUE(LoadDay()) << pool_->failed_stage();
  const int32_t date = pool_->trade_date();
  // The numbers run crosswise: term 1 asks with stattype=0 and term 0 with stattype=1. Coming back
  // to term 1 at the end checks that a term loaded before is loaded again.
  const struct {
    int term;
    const char* stat_type;
  } cases[] = {{1, "stattype=0"}, {0, "stattype=1"}, {1, "stattype=0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    // The first tab reported after this count must be the loading item, and it must be there as
    // soon as ChooseTerm returns.
    const size_t tabs = tabs_.size();
    pool_->ChooseTerm(c.term);
    ASSERT_LT(tabs, tabs_.size());
    EXPECT_EQ(market_tools::kTabLoading, tabs_[tabs]);
    ASSERT_TRUE(Loaded()) << pool_->failed_stage();
    EXPECT_EQ(c.term, pool_->term());
    EXPECT_EQ(date, pool_->trade_date());
    ASSERT_FALSE(pool_->pool().empty());
    // Copied out of the pool, so the stock's values stay valid while the selection is being
    // handled.
    const TopManagerTradeStockStat first = pool_->pool().begin()->second;
    const int shown = trades_shown_;
    pool_->SelectStock(first.market, first.stockCode);
    ASSERT_TRUE(RunUntil([&] { return trades_shown_ > shown; }));
    const std::string target = web_service().RequestsFor("IDR_URL_GET_EXEC_LIST").back().target;
    EXPECT_NE(std::string::npos, target.find(c.stat_type)) << target;
    EXPECT_NE(std::string::npos, target.find("deadline=" + std::to_string(date))) << target;
  }
  // A term out of range changes nothing.
  pool_->ChooseTerm(2);
  // The last case left the term at 1, so an accepted 2 would show here.
  EXPECT_EQ(1, pool_->term());
}

TEST_F(ExecMonitorPoolTest, StepsWalkTheLastDayListAlsoAfterAnotherPageReplacedTheCalendars) {
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_EXEC_DATE_LIST", exec_test::JsonReply(kDays)));
  // Only the days count here, not the rows of the last one.
  pool_->RequestDayList();
  ASSERT_TRUE(RunUntil([&] { return !days_.empty(); }));
  ASSERT_EQ((std::vector<int32_t>{20261215, 20261216, 20261217}), days_);
  // The shared calendar receives the same days; the second round below overwrites it.
  EXPECT_EQ((std::vector<int>{20261215, 20261216, 20261217}), TradeDayMgr::GetInstance()->m_dayList);
  // A step goes to the neighbour in the day list: one back from 20261217 is 20261216. At either
  // end, and from a day not in the list such as 20261210, there is no neighbour and the result is
  // 0.
  const struct {
    const char* what;
    int32_t date;
    int n;
    int32_t step;  // 0: no step
  } cases[] = {
      {"next on the last day", 20261217, 1, 0},
      {"previous on the last day", 20261217, -1, 20261216},
      {"previous on the first day", 20261215, -1, 0},
      {"next on the first day", 20261215, 1, 20261216},
      {"previous on a day not listed", 20261210, -1, 0},
      {"next on a day not listed", 20261210, 1, 0},
  };
  // The second round repeats the cases with other days in the shared calendar. A pool that read
  // them would step from 20261217 to 20261218 where no step is expected, and would find no day
  // before 20261217.
  for (bool replaced : {false, true}) {
    // Another page's own days in the shared list, spanning only the last day.
    if (replaced) TradeDayMgr::GetInstance()->m_dayList = {20261217, 20261218};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (replaced ? ", the shared list replaced" : ""));
      // Sets the starting day anew for each case, so no case depends on the step before it.
      pool_->ChooseDate(c.date);
      EXPECT_EQ(c.step, pool_->StepDay(c.n));
    }
  }
}

TEST_F(ExecMonitorPoolTest, TheExplanationOpensOnlyAWebLinkOfASuccessfulReply) {
  shell_test::StandInOpener opener;
  std::vector<int64_t> replies;
  // Listens for the replies beside the pool. When a link is refused nothing is opened that could
  // be waited for, so the reply's arrival is the only sign that the case is over.
  ui_data::WebReceiverOf<ui_data::web_answers::GetFunctionExplainInfo> heard(
      ui_data::web_answers::GetFunctionExplainInfo{},
      [&](bool, const data_web_signal::GetFunctionExplainInfoRsp& reply) { replies.push_back(reply.id); });
  heard.TakeEveryRecord();
  // The web link last: a link wrongly opened before it leaves the opened list unequal for good.
  const struct {
    const char* what;
    HttpReply reply;
    std::vector<std::string> opened;
  } cases[] = {
      {"a file link", exec_test::JsonReply(R"({"status":"1","data":[{"link":"file:///etc/passwd"}]})"), {}},
      {"a failed reply", exec_test::JsonReply(R"({"status":"0","message":"busy","data":[{"link":"https://no.invalid/"}]})"), {}},
      {"an https link", exec_test::JsonReply(R"({"status":"1","data":[{"link":"https://help.invalid/exec"}]})"),
       {"https://help.invalid/exec"}},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(web_service().Script("IDR_URL_FUNCTION_EXPLAIN", c.reply));
    const size_t heard_before = replies.size();
    pool_->OpenExplain();
    ASSERT_NE(0, pool_->explain_request());
    ASSERT_TRUE(RunUntil([&] { return replies.size() > heard_before; })) << "no reply";
    // Ties the reply just heard to the request the pool sent, so an answer to some other request
    // cannot end the case.
    EXPECT_EQ(pool_->explain_request(), replies.back());
    const qrvl_testing::RecordedRequest request = web_service().RequestsFor("IDR_URL_FUNCTION_EXPLAIN").back();
    // Target and body are joined, so the check holds whichever of the two carries the key.
    EXPECT_NE(std::string::npos, (request.target + request.body).find("PCGGJY")) << request.target << request.body;
    // Grows over the cases, because the opener's list is compared as a whole and is not emptied in
    // between.
    expected.insert(expected.end(), c.opened.begin(), c.opened.end());
    // The opening may come after the reply, so it is waited for, but only in a case that should
    // open something.
    if (!c.opened.empty()) {
      ASSERT_TRUE(RunUntil([&] { return opener.Opened() == expected; })) << "opened nothing";
    }
    EXPECT_EQ(expected, opener.Opened());
  }
}

}  // namespace
}  // namespace exec_pages
