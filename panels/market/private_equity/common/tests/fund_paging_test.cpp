// Which rows a server-paged fund grid asks for: the first block, the next one as the view
// scrolls, never past the total and never while a block is loading.
#include <gtest/gtest.h>

#include <optional>

#include "panels/market/private_equity/common/fund_paging.h"

namespace {

using private_equity::FundPaging;
using private_equity::RowBlock;

TEST(FundPagingTest, AsksForTheNextBlockWithinTwoPagesOfTheEndAndNeverPastTheTotal) {
  const struct {
    const char* what;
    int32_t page;
    int32_t total;
    int32_t top;      // the view's first row after the first block came
    bool pending;     // the first block has not come yet
    std::optional<RowBlock> asked;
  } cases[] = {
      {"near the end: the next block", 10, 100, 5, false, RowBlock{20, 40}},
      {"rows 20 on are two pages from the view: nothing", 10, 100, 0, false, std::nullopt},
      {"past the loaded rows: from the view", 10, 100, 30, false, RowBlock{20, 50}},
      {"the last block stops at the total", 10, 33, 12, false, RowBlock{20, 33}},
      {"everything loaded: nothing", 10, 20, 15, false, std::nullopt},
      {"a block loading: nothing", 10, 100, 15, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FundPaging paging;
    EXPECT_TRUE(paging.SetVisibleRows(c.page));
    EXPECT_EQ((RowBlock{0, 2 * c.page}), paging.Reload());
    if (!c.pending) paging.OnBlock(c.total, 2 * c.page);
    const auto asked = paging.OnScroll(c.top);
    EXPECT_EQ(c.asked.has_value(), asked.has_value());
    if (c.asked && asked) {
      EXPECT_EQ(*c.asked, *asked);
      // Asked once: the block is loading until it comes.
      EXPECT_FALSE(paging.OnScroll(c.top).has_value());
    }
  }
}

TEST(FundPagingTest, AReloadStartsOverAndThePageSizeOnlyGrows) {
  FundPaging paging;
  EXPECT_FALSE(paging.SetVisibleRows(0));
  EXPECT_TRUE(paging.SetVisibleRows(8));
  EXPECT_FALSE(paging.SetVisibleRows(12));  // grew, but not from nothing
  EXPECT_FALSE(paging.SetVisibleRows(5));
  EXPECT_EQ(12, paging.page_size());
  paging.Reload();
  paging.OnBlock(200, 24);
  ASSERT_TRUE(paging.OnScroll(10).has_value());
  paging.OnBlock(200, 58);
  // A reload while rows are loaded asks from row 0 again and waits for its own block.
  EXPECT_EQ((RowBlock{0, 24}), paging.Reload());
  EXPECT_TRUE(paging.loading());
  EXPECT_FALSE(paging.OnScroll(10).has_value());
  paging.OnFailed();
  EXPECT_FALSE(paging.loading());
}

}  // namespace
