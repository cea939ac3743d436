// The store's thread rules: the operations that change a code table, and GetMarketInfo, whose
// pointer lives only as long as the table, belong to the UI thread and abort on another in a
// build with thread checks; the other queries, those over the block-file store too, copy
// under the shared guard and run on any thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data_center/store/tests/engine_fixture.h"

namespace {

using data_center_testing::EngineTree;

class StoreThreadRulesDeathTest : public EngineTree {
 protected:
  // A block list of the engine's registry (key 7), in the installation's block folder.
  void SetUp() override {
    EngineTree::SetUp();
    WriteText(root_ / "home" / "data" / "BLOCK" / "QRVL_SGT.xml",
              "<SBlock_ROOT><SBlock><BlockID>SGT</BlockID>"
              "<SStock><Market>1</Market><StockID>600000</StockID></SStock>"
              "</SBlock></SBlock_ROOT>");
  }

  // What the any-thread queries answer, one field per query.
  std::string AskAnyThreadQueries() const {
    std::string seen;
    data_center::MarketCodeInfo entry;
    seen += engine_->GetMarketCodeInfo(1, "600000", entry) ? entry.sCode : "-";
    std::vector<data_center::StkNameInfo> rows;
    seen += "|" + std::to_string(engine_->GetBlockFileStockInfos(7, "SGT", rows));
    rows.clear();
    seen += "|" + std::to_string(engine_->GetBlockStockInfos("880301", rows));
    rows.clear();
    seen += "|" + std::to_string(engine_->GetIndexStockInfos("000300", rows));
    data_center::MarginStockInfo margin;
    seen += std::string("|") + (engine_->GetRZRQInfo(1, "600000", margin) ? "margin" : "-");
    std::vector<data_center::StarChartPoint> points;
    seen += std::string("|") + (engine_->GetSectorStarChartHis("880301", points) ? "chart" : "-");
    return seen;
  }
};

TEST_F(StoreThreadRulesDeathTest, CodeTableOperationsAndGetMarketInfoAbortOffTheUIThread) {
#if !QRVL_THREAD_CHECKS
  GTEST_SKIP() << "thread checks are compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_TRUE(InitEngine());  // binds the engine to this thread
  const std::function<void()> calls[] = {
      [&] { engine_->GetMarketInfo(1, 0); },
      [&] { engine_->UpdateMarketCodes(1, 1, "C1", {}); },
      [&] { engine_->Reload({L"SecurityInfo.dat.gz"}); },
      [&] { engine_->LoadData(); },
      [&] { engine_->BuildKeyboardIndex(); },
  };
  for (const auto& call : calls) {
    EXPECT_DEATH(std::thread(call).join(), "called on the wrong thread");
  }
  EXPECT_NE(nullptr, engine_->GetMarketInfo(1, 0));  // on its own thread: fine
#endif
}

TEST_F(StoreThreadRulesDeathTest, SharedGuardQueriesAnswerOnAnyThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_TRUE(InitEngine());  // binds the engine and its block-file store to this thread
  const std::string on_ui = AskAnyThreadQueries();
  EXPECT_EQ("600000|1|0|0|-|-", on_ui);
  // In a child process, so that a broken rule aborts the child alone.
  EXPECT_EXIT(
      {
        std::string elsewhere;
        std::thread([&] { elsewhere = AskAnyThreadQueries(); }).join();
        std::exit(elsewhere == on_ui ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
