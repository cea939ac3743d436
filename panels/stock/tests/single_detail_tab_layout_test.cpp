// The detail tab layout's paging commands: ids, flags read and cleared, unknown ids.
#include <gtest/gtest.h>

#include "panels/stock/single_detail_tab_layout.h"

namespace {

// Exercises the layout's keeping of enter commands: adding one hands over ownership and returns an
// id, and later calls use that id to read the three flags, clear one of them or get the object
// back. A null command gets id 0, which no lookup finds. The steps build on each other, since each
// flag read expects what the clears before it left.
TEST(SingleDetailTabLayoutTest, CommandsAreKeptByIdAndTheirFlagsClearedOneByOne) {
  CSingleDetailTabLayoutUI layout;
  EXPECT_EQ(0, layout.AddSingleDetailEnterCommand(nullptr));
  std::unique_ptr<SingleDetailPanelEnterBase> paging;
  CreateSingleDetailJPJLEnterCommand(&paging);
  paging->flags[0] = paging->flags[1] = 1;
  const int32_t first = layout.AddSingleDetailEnterCommand(std::move(paging));
  std::unique_ptr<SingleDetailPanelEnterBase> list;
  CreateSingleDetailListEnterCommand(1, {{1, L"600000"}, {0, L"000001"}}, &list);
  const int32_t second = layout.AddSingleDetailEnterCommand(std::move(list));
  EXPECT_NE(first, second);
  EXPECT_GT(first, 0);

  // Filled with 9 so that a flag the call did not write would show; the third must come back as 0
  // although the test never sets it.
  uint8_t flags[3] = {9, 9, 9};
  ASSERT_TRUE(layout.GetSingleDetailEnterCommandByID(first, flags));
  EXPECT_EQ((std::vector<uint8_t>{1, 1, 0}), std::vector<uint8_t>(flags, flags + 3));
  layout.ClearFirstFlag(first);
  ASSERT_TRUE(layout.GetSingleDetailEnterCommandByID(first, flags));
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 0}), std::vector<uint8_t>(flags, flags + 3));
  layout.ClearSecondFlag(first);
  ASSERT_TRUE(layout.GetSingleDetailEnterCommandByID(first, flags));
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0}), std::vector<uint8_t>(flags, flags + 3));

  auto* copied = dynamic_cast<SingleDetailPanelListEnter*>(layout.FindCommand(second));
  ASSERT_NE(nullptr, copied);
  EXPECT_EQ(1, copied->current);
  EXPECT_EQ(L"000001", copied->codes[1].code);

  flags[0] = 7;
  EXPECT_FALSE(layout.GetSingleDetailEnterCommandByID(0, flags));
  EXPECT_FALSE(layout.GetSingleDetailEnterCommandByID(second + 1, flags));
  EXPECT_EQ(7, flags[0]);  // untouched
  layout.ClearFirstFlag(second + 1);  // nothing to clear
}

}  // namespace
