// The executives' statistics files the local web service publishes for the seeded market, read
// by a pool's files through the gate into the rows a pool shows: the increase pool's rows of the
// newest exec day carry the figures the service wrote, every one of a stock of the code table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/exec/exec_stat_files.h"
#include "panels/market/tools/tool_tab_items.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/market/market_model.h"
#include "testing/web_server/exec_stat_files.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/market_files.h"

namespace exec_pages {
namespace {

class ExecPublishedFilesTest : public qrvl_testing::AppFixture {
 protected:
  std::shared_ptr<const qrvl_testing::market::MarketModel> model_ =
      qrvl_testing::market::MarketModel::Shared(qrvl_testing::market::MarketOptions{7, 20261217});
};

TEST_F(ExecPublishedFilesTest, ThePoolsReadTheServedDaysRowsWithTheirFigures) {
  ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*model_));
  qrvl_testing::web::PublishExecStatFiles(web_service().files(), model_);
  const int32_t day = qrvl_testing::web::ExecStatDays(*model_).back();
  const std::vector<qrvl_testing::web::StatExecStock> served = qrvl_testing::web::ExecStatRows(*model_, day, 0);
  ASSERT_GE(served.size(), 5u);

  struct Pool {
    ExecPool pool;
    int term;
    int file;  // of the served files
  };
  for (const Pool& p : {Pool{ExecPool::kIncrease, 0, 0}, Pool{ExecPool::kDecrease, 0, 1}, Pool{ExecPool::kMonitor, 1, 3}}) {
    SCOPED_TRACE(static_cast<int>(p.pool));
    ExecStatFiles files(p.pool, nullptr);  // the process's code table and web client
    if (p.term) files.ChooseTerm(p.term);
    files.ChooseDate(day);
    ASSERT_TRUE(RunUntil([&] { return files.tab_item() != market_tools::kTabLoading; }));
    ASSERT_EQ(market_tools::kTabContent, files.tab_item()) << files.failed_stage();
    const std::vector<qrvl_testing::web::StatExecStock> rows = qrvl_testing::web::ExecStatRows(*model_, day, p.file);
    const size_t held = p.pool == ExecPool::kDecrease ? files.in_file_order().size() : files.by_stock().size();
    EXPECT_EQ(rows.size(), held);
  }

  // One stock's figures in the increase pool, as the grid will show them.
  ExecStatFiles files(ExecPool::kIncrease, nullptr);
  files.ChooseDate(day);
  ASSERT_TRUE(RunUntil([&] { return files.tab_item() == market_tools::kTabContent; }));
  const qrvl_testing::web::StatExecStock& want = served[2];
  const int16_t market = want.market_type == 2 ? 1 : 0;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->IsStockCodeExist(market, want.code));
  auto it = files.by_stock().find(data_center::ToSecurityID(want.code, market));
  ASSERT_NE(files.by_stock().end(), it);
  const TopManagerTradeStockStat& row = it->second;
  EXPECT_EQ(want.id, row.id);
  EXPECT_EQ(market, row.market);
  EXPECT_EQ(std::to_string(day), row.chngDate);
  EXPECT_NEAR(want.rate_return_month6, row.rateReturnMonth6, 1e-4);
  EXPECT_NEAR(want.incr_cost_year, row.incrCostYear, 1e-4);
  EXPECT_NEAR(want.chng_money[0], row.chngMoneyMonth1, 1e-2);
  EXPECT_NEAR(want.chng_vol[4], row.chngVolYear1, 1e-4);
  EXPECT_EQ(want.profit_return_range_month6, row.profitReturnRangeMonth6);
  EXPECT_EQ(want.hold_retail_num, row.holdRetailNum);
  EXPECT_EQ(want.limit_up_profit_day, row.limitUpProfitDay);
  EXPECT_GT(row.chngVolMonth1, 0);  // bought
}

TEST_F(ExecPublishedFilesTest, NothingIsServedForADayOutsideTheDayList) {
  qrvl_testing::web::PublishExecStatFiles(web_service().files(), model_);
  ExecStatFiles files(ExecPool::kIncrease, nullptr);
  files.ChooseDate(20200102);
  ASSERT_TRUE(RunUntil([&] { return files.tab_item() != market_tools::kTabLoading; }));
  EXPECT_EQ(kStageTimeFile, files.failed_stage());
  EXPECT_TRUE(files.empty());
}

}  // namespace
}  // namespace exec_pages
