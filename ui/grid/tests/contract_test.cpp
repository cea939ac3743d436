// The contract's handler plumbing and the table model the grid tests stand on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/grid/testing/table_model.h"

namespace {

using grid_testing::TableCell;
using grid_testing::TableModel;

struct Listener {
  std::vector<std::pair<INT_PTR, INT_PTR>> seen;
  void OnChanged(INT_PTR a, INT_PTR b) { seen.emplace_back(a, b); }
};

TEST(GridContractTest, DataChangedHandlersGetBothPointerSizedValuesInOrderAndDieWithTheModel) {
  Listener first, second;
  auto* model = new TableModel({{L"A", 50}});
  model->AddDataChangedHandler(new MemHandler<Listener>(&first, &Listener::OnChanged));
  model->AddDataChangedHandler(new MemHandler<Listener>(&second, &Listener::OnChanged));
  model->AddDataChangedHandler(new MemHandler<Listener>(nullptr, &Listener::OnChanged));  // unbound: ignored
  model->FireDataChanged(1, 7);
  ASSERT_EQ(first.seen.size(), 1u);
  EXPECT_EQ(first.seen[0], std::make_pair(INT_PTR{1}, INT_PTR{7}));
  EXPECT_EQ(second.seen.size(), 1u);
  // A 64-bit value (an address) passes whole through Invoke.
  const INT_PTR wide = static_cast<INT_PTR>(0x7FEDCBA987654321LL);
  MemHandler<Listener> direct(&first, &Listener::OnChanged);
  direct.Invoke(wide, -wide);
  EXPECT_EQ(first.seen.back(), std::make_pair(wide, -wide));
  EXPECT_EQ(direct.BoundObject(), &first);
  delete model;  // ASan: the owned handlers go with it
}

TEST(GridContractTest, TheTableSortIsStableWithMissingValuesLastAndMovesTheSelection) {
  TableModel model({{L"N", 50}});
  const TableCell values[] = {TableCell::Int(3), TableCell::Missing(), TableCell::Int(1), TableCell::Int(3),
                              TableCell::Missing(), TableCell::Int(2)};
  for (size_t i = 0; i < std::size(values); ++i) {
    TableCell c = values[i];
    c.color = RGB(i, 0, 0);  // tells equal values apart
    model.AddRow({c});
  }
  int current = 3;  // the second 3
  std::vector<int> selection{1, 5};
  model.Sort(0, true, current, selection);
  EXPECT_EQ(model.ColumnTexts(0), (std::vector<std::wstring>{L"1", L"2", L"3", L"3", L"---", L"---"}));
  EXPECT_EQ(GetRValue(model.At(2, 0).color), 0);  // stable: the first 3 stays first
  EXPECT_EQ(current, 3);
  EXPECT_EQ(selection, (std::vector<int>{4, 1}));
  model.Sort(0, false, current, selection);
  EXPECT_EQ(model.ColumnTexts(0), (std::vector<std::wstring>{L"3", L"3", L"2", L"1", L"---", L"---"}));
  EXPECT_EQ(GetRValue(model.At(4, 0).color), 1);  // missing rows keep their old order
  EXPECT_EQ(model.Sort(2, true, current, selection), -1);
}

}  // namespace
