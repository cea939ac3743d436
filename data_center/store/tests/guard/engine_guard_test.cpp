// The store guard with its three kinds of thread at once: the UI thread querying and
// reloading, a pool thread storing cache files, and the data worker merging pushed quotes.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "data_center/datacenter_signal.h"
#include "data_center/store/tests/engine_fixture.h"

namespace {

using data_center_testing::EngineTree;

const char* const kCodes[] = {"600000", "000001", "900901", "688001"};

data_center::structs::StockHqItem Item(const char* code, int round) {
  data_center::structs::StockHqItem item;
  item.shtMarket = 1;
  item.sCode = code;
  // Whole numbers: the change of a whole merge is exact.
  item.price.dNowPrice = 10 + round % 97;
  item.price.dPreClose = 5 + 2 * (round % 89);
  item.price.dOpen = item.price.dHigh = item.price.dLow = item.price.dNowPrice;
  item.extra.dExtValue[1] = item.extra.dExtValue[3] = round;
  item.extra.dExtValue[2] = 3 * round;
  return item;
}

// A full-market frame of 6,000 items: the four codes above again and again, then fillers.
std::vector<data_center::structs::StockHqItem> Frame(int round) {
  std::vector<data_center::structs::StockHqItem> frame;
  frame.reserve(6000);
  for (int i = 0; i < 6000; ++i) {
    if (i < 400) {
      frame.push_back(Item(kCodes[i % 4], round));
    } else {
      std::string code = std::to_string(300000 + i);
      frame.push_back(Item(code.c_str(), round));
    }
  }
  return frame;
}

// One frame through the real merge, the way the quote service hands it over.
void MergeRound(data_center::CPTDBEngine& engine, int round) {
  data_center::QuoteMergeInfo info{"type2StockSimple", 100, 0, 2};
  engine.UpdateType2StockSimple(Frame(round), info);
}

// The UI thread's copy of each of the four codes, counting the copies and those not whole
// (a whole merge keeps both differences exact).
void CopyTheFourCodes(data_center::CPTDBEngine& engine, int& copies, int& torn) {
  for (const char* code : kCodes) {
    data_center::structs::HStockHq hq;
    if (!engine.GetCurrStockData(1, code, hq)) continue;
    ++copies;
    if (hq.dChange != hq.dNowPrice - hq.dPreClose) ++torn;
    if (hq.dExtDiff != hq.dExtValue[2] - hq.dExtValue[3] || hq.dExtValue[1] != hq.dExtValue[3]) ++torn;
  }
}

struct QueryingGrid : sigslot::has_slots<sigslot::multi_threaded_local> {
  void OnReloaded(const data_center::structs::ResultMsg&) {
    std::vector<data_center::StkNameInfo> rows;
    engine->GetMarketStocks({1}, rows);
    ++heard;
  }
  data_center::CPTDBEngine* engine = nullptr;
  int heard = 0;
};

class EngineGuardTest : public EngineTree {};

TEST_F(EngineGuardTest, ReadersNeverCopyAHalfMergedQuote) {
  ASSERT_TRUE(InitEngine());
  MergeRound(*engine_, 0);
  QueryingGrid grid;
  grid.engine = engine_.get();
  data_center::GetBlockFilesReloadedSignal().connect(&grid, &QueryingGrid::OnReloaded);

  constexpr int kMergeRounds = 60;
  std::atomic<bool> merging_done{false};
  std::thread worker([&] {
    for (int round = 1; round <= kMergeRounds; ++round) MergeRound(*engine_, round);
    merging_done = true;
  });
  std::atomic<int> store_failures{0};
  std::thread pool([&] {
    std::vector<uint8_t> payload(64, 7);
    for (int i = 0; i < 60; ++i) {
      if (!engine_->StoreMFlowInfoEx(1, payload)) ++store_failures;
      if (!engine_->StoreTodayMFlowInfo(0, payload)) ++store_failures;
      data_center::CPTMinInfo prev, curr;
      engine_->GetCPTMin(1, prev, curr);
    }
  });

  int torn = 0;
  int copies = 0;
  int ui_rounds = 0;
  // The UI thread keeps reading until the merges are over (a bounded amount of work).
  while (!merging_done || ui_rounds < 50) {
    CopyTheFourCodes(*engine_, copies, torn);
    std::vector<data_center::StkNameInfo> rows;
    engine_->GetMarketStocks({1}, rows);
    EXPECT_FALSE(rows.empty());
    if (ui_rounds % 10 == 0) {
      ASSERT_TRUE(engine_->Reload({L"SecurityInfo.dat.gz", L"QRVL_SGT.xml.gz"}));
      data_center::MarketCodeInfo entry;
      EXPECT_TRUE(engine_->GetMarketCodeInfo(1, "600000", entry));
    }
    ++ui_rounds;
  }
  worker.join();
  pool.join();
  data_center::GetBlockFilesReloadedSignal().disconnect(&grid);

  EXPECT_EQ(0, torn) << "of " << copies;
  EXPECT_GT(copies, 0);
  EXPECT_EQ(0, store_failures.load());
  EXPECT_EQ((ui_rounds + 9) / 10, grid.heard);  // every reload's slot ran and returned
  data_center::structs::HStockHq last;
  ASSERT_TRUE(engine_->GetCurrStockData(1, "600000", last));
  EXPECT_EQ(10 + kMergeRounds % 97, last.dNowPrice);
}

// A single-stock push builds each merged quote in the list it hands back, straight from the
// stored row, while the UI thread copies the same rows: both kinds of copy must be whole.
TEST_F(EngineGuardTest, PushedCopiesAndReadersSeeWholeQuotes) {
  ASSERT_TRUE(InitEngine());
  const data_center::QuoteMergeInfo info{"stockHq", 0, 15, 0};
  std::vector<data_center::structs::HStockHq> merged;
  engine_->UpdateStockHq(Frame(0), info, merged);  // every code has its row from here on

  constexpr int kPushRounds = 40;
  std::atomic<bool> pushing_done{false};
  int bad_handed_back = 0;
  size_t handed_back = 0;
  std::thread worker([&] {
    for (int round = 1; round <= kPushRounds; ++round) {
      merged.clear();
      engine_->UpdateStockHq(Frame(round), info, merged);
      handed_back += merged.size();
      for (const auto& hq : merged)
        if (hq.dNowPrice != 10 + round % 97 || hq.dChange != hq.dNowPrice - hq.dPreClose ||
            hq.dExtValue[1] != round || hq.dExtDiff != 2 * round)
          ++bad_handed_back;
    }
    pushing_done = true;
  });
  int torn = 0;
  int copies = 0;
  while (!pushing_done || copies < 200) CopyTheFourCodes(*engine_, copies, torn);
  worker.join();
  EXPECT_EQ(0, torn) << "of " << copies;
  EXPECT_EQ(size_t{kPushRounds} * 6000, handed_back);
  EXPECT_EQ(0, bad_handed_back);
}

}  // namespace
