// The paging commands over the real code table: one table of (list, index, direction) steps
// with the list positions the grids compute, the code-table command wrapping inside its
// market, and the grids' hook handing a flagged command to the page handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/page_tag_handler.h"
#include "shell/tests/null_page_tag_handler.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "ui/grid/controls/detail_paging.h"

namespace {

class DetailPagingTest : public ::testing::Test {
 protected:
  // The reset comes first so that codes left by another test cannot change the order the steps
  // walk. 688888 is in neither market and serves as the unknown code.
  void SetUp() override {
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->ResetForTesting();
    store->UpdateMarketCodes(1, 1, "", {Entry("600000", 2), Entry("600004", 2), Entry("600009", 2)});
    store->UpdateMarketCodes(0, 1, "", {Entry("000001", 7), Entry("000002", 7)});
  }
  void TearDown() override { data_center::CPTDBEngine::GetInstance()->ResetForTesting(); }

  static data_center::MarketCodeInfo Entry(const std::string& code, int16_t type) {
    data_center::MarketCodeInfo info;
    info.sCode = code;
    info.sName = "N" + code;
    info.shtType = type;
    return info;
  }
};

// Index 3 is one past the end of a list of three, the position GetStockIndexInList gives for a
// missing security. Next from there must reach the first row, where plain (3 + 1) % 3 would give
// 1, the second. Previous reaches index 2, the last.
TEST_F(DetailPagingTest, ListStepsWrapAndPositionsAreFound) {
  const std::vector<StockCodeItem> three = {{1, L"600000"}, {0, L"000001"}, {1, L"600009"}};
  const std::vector<StockCodeItem> one = {{0, L"000002"}};
  const std::vector<StockCodeItem> unknown = {{1, L"600000"}, {1, L"688888"}};
  struct Case {
    const char* name;
    std::vector<StockCodeItem> list;
    int32_t index;
    int32_t direction;
    bool found;
    std::string reached;  // "market:code" written out, empty when nothing is
  } cases[] = {
      {"next", three, 0, SingleDetailPanelEnterBase::kNext, true, "0:000001"},
      {"previous", three, 1, SingleDetailPanelEnterBase::kPrevious, true, "1:600000"},
      {"next wraps to the first", three, 2, SingleDetailPanelEnterBase::kNext, true, "1:600000"},
      {"previous wraps to the last", three, 0, SingleDetailPanelEnterBase::kPrevious, true, "1:600009"},
      {"one item, next", one, 0, SingleDetailPanelEnterBase::kNext, true, "0:000002"},
      {"one item, previous", one, 0, SingleDetailPanelEnterBase::kPrevious, true, "0:000002"},
      {"not in the list, next: the first", three, 3, SingleDetailPanelEnterBase::kNext, true, "1:600000"},
      {"not in the list, previous: the last", three, 3, SingleDetailPanelEnterBase::kPrevious, true, "1:600009"},
      {"empty list", {}, 0, SingleDetailPanelEnterBase::kNext, false, ""},
      {"a code the table lacks", unknown, 0, SingleDetailPanelEnterBase::kNext, false, "1:688888"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SingleDetailPanelEnterBase> command;
    // The factory hands the command over through the unique_ptr, so each case starts from a fresh
    // one with its own index.
    CreateSingleDetailListEnterCommand(c.index, c.list, &command);
    int16_t setcode = 7;  // the incoming security is never read
    std::wstring code = L"incoming";
    data_center::MarketCodeInfo info;
    EXPECT_EQ(c.found, command->Step(setcode, code, c.direction, info));
    // An untouched "incoming" means the step wrote no security. With the unknown code the step
    // fails yet still writes where it landed, so that case expects false together with "1:688888".
    const std::string reached = code == L"incoming" ? "" : std::to_string(setcode) + ":" + WideToAnsi(code);
    EXPECT_EQ(c.reached, reached);
    // The details are compared after a successful step alone, since a failed one has no table
    // entry to fill them from.
    if (c.found) { EXPECT_EQ(WideToAnsi(code), info.sCode); }
  }

  // A missing security gives the list's size, which can still be paged from, while an empty code
  // or an empty list gives -1, on which OpenStockDetail refuses to open. Market and code must both
  // match.
  struct Position {
    int16_t setcode;
    std::string code;
    std::vector<StockCodeItem> list;
    int expected;
  } positions[] = {
      {0, "000001", three, 1},
      {1, "000001", three, 3},  // same code, other market: not in it
      {1, "600009", three, 2},
      {1, "688888", three, 3},
      {1, "", three, -1},
      {1, "600000", {}, -1},
  };
  for (const Position& p : positions) {
    EXPECT_EQ(p.expected, GetStockIndexInList(p.setcode, p.code, p.list)) << p.code;
  }
}

// This command holds no list and steps through the code table from the security passed in. Next
// from 600009, the last of market 1, returns to 600000 and does not move on to market 0; Previous
// goes back the same way.
TEST_F(DetailPagingTest, TheCodeTableCommandWrapsInsideItsMarket) {
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailJPJLEnterCommand(&command);
  // The sum is a short way to check that none of the three flags is set on a new command.
  EXPECT_EQ(0, command->openInformation + command->openTradeDetails + command->openedWithEnter);
  int16_t setcode = 1;
  std::wstring code = L"600009";
  data_center::MarketCodeInfo info;
  ASSERT_TRUE(command->Step(setcode, code, SingleDetailPanelEnterBase::kNext, info));
  EXPECT_EQ(L"600000", code);
  EXPECT_EQ(1, setcode);
  ASSERT_TRUE(command->Step(setcode, code, SingleDetailPanelEnterBase::kPrevious, info));
  EXPECT_EQ(L"600009", code);
  EXPECT_EQ(1, setcode);
  // A code the table lacks has no neighbour: the step fails and empties the code, unlike the list
  // command, which leaves the code it reached.
  code = L"688888";
  EXPECT_FALSE(command->Step(setcode, code, SingleDetailPanelEnterBase::kNext, info));
  EXPECT_EQ(L"", code);
}

// Takes the command as the page handler of a window does and keeps it for the test.
class TakingHandler : public shell_test::NullPageTagHandler {
 public:
  // 41 is an arbitrary id that the hook has to return unchanged, because the page is later opened
  // under it.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    taken = std::move(command);
    return 41;
  }
  // Owning the command here keeps it alive after the call, so its flags and list can be read.
  std::unique_ptr<SingleDetailPanelEnterBase> taken;
};

// The flags are listed as information, trade details, opened with Enter. F10 sets the first, F1
// the second and F5, not the Enter key, the third; without a key all stay 0.
TEST_F(DetailPagingTest, TheGridHookFlagsTheKeyAndHandsTheCommandOver) {
  struct Case {
    DetailKey key;
    uint8_t flags[3];
  } cases[] = {{DetailKey::kNone, {0, 0, 0}},
               {DetailKey::kF10, {1, 0, 0}},
               {DetailKey::kF1, {0, 1, 0}},
               {DetailKey::kF5, {0, 0, 1}}};
  DetailPaging paging;
  for (const Case& c : cases) {
    TakingHandler handler;
    EXPECT_EQ(41, paging.CreateSingleDetailListEnterCommand(1, {{1, L"600000"}, {1, L"600004"}}, c.key, handler));
    // The cast checks that a list command arrived, and it also gives null if the handler was given
    // nothing.
    auto* list = dynamic_cast<SingleDetailPanelListEnter*>(handler.taken.get());
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1, list->Index());
    EXPECT_EQ(2u, list->List().size());
    EXPECT_EQ(c.flags[0], list->openInformation);
    EXPECT_EQ(c.flags[1], list->openTradeDetails);
    EXPECT_EQ(c.flags[2], list->openedWithEnter);
  }
  EXPECT_EQ(1, paging.GetStockIndexInList(1, "600004", {{1, L"600000"}, {1, L"600004"}}));
}

}  // namespace
