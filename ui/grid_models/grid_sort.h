// The sort of every quote and record grid: one key per cell (GridSortKey), a strict weak order
// over keys (SortKeyCompare) and the list sort that reorders any row store by a column while
// the grid's current row and multi-selection stay on their rows.
//
// Keys that cannot be ordered go last: a key marked invalid, a key of no kind, and a double key
// holding NaN. They keep their previous relative order in both directions, as do rows whose
// keys compare equal (the sort is stable).
//
// Thread safety: plain functions without state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/tables/grid_column_table.h"

// The sort key of one cell.
struct GridSortKey {
  enum Kind : int { kInt = 0, kDouble = 1, kText = 2, kInt64 = 3, kNone = -1 };

  int intValue = 0;
  double dblValue = 0;
  std::string textValue;  // GBK
  int64_t i64Value = 0;
  bool valid = true;       // false: the cell has no value to sort by
  int kind = kNone;
  int row = 0;             // the row index the key was made for
  bool marked = false;     // set by the sort: the current row or a selected row
  std::string secondaryText;  // orders equal texts, byte order, ascending in both directions

  static GridSortKey Int(int v, bool ok = true);
  static GridSortKey Double(double v, bool ok = true);
  static GridSortKey Int64(int64_t v, bool ok = true);
  static GridSortKey Text(std::string v, bool ok = true);
  // A key that sorts after every valid key.
  static GridSortKey Invalid();

  // Whether the sort can order this key among others: valid, of a known kind, not NaN.
  bool Orderable() const;
};

// Strict weak order over orderable keys (true when lhs comes first). Keys of different kinds
// order by kind, so a mixed column still sorts safely.
struct SortKeyCompare {
  bool ascending = true;
  bool operator()(const GridSortKey& lhs, const GridSortKey& rhs) const;
};

// The new order of a list of `row_count` rows sorted by `key_of(row)`: orderable keys sorted,
// then the others in their previous order. Updates `current_row` and `selection` as the grid
// expects: every marked row (the current row or a selected one) sets `current_row` to its new
// index in turn, so the current row ends on the last marked row of the new order; the new
// indices replace `selection` only when there are two or more of them.
std::vector<int> SortedRowOrder(int row_count, bool ascending, int& current_row, std::vector<int>& selection,
                                const std::function<GridSortKey(int row)>& key_of);

// The same order over keys already read, one per row (`keys[row]`): they are compared where they
// lie and never copied; only their `row` and `marked` fields are written.
std::vector<int> SortedRowOrderOfKeys(std::vector<GridSortKey>& keys, bool ascending, int& current_row,
                                      std::vector<int>& selection);

// Puts `rows` in `order` (the old index of each new row), moving each row once.
template <class Row>
void ReorderRows(std::vector<Row>& rows, const std::vector<int>& order) {
  std::vector<Row> sorted;
  sorted.reserve(rows.size());
  for (int index : order) sorted.push_back(std::move(rows[static_cast<size_t>(index)]));
  rows.swap(sorted);
}

// The same through a buffer the caller keeps between calls: the rows are moved into the
// buffer's elements (their storage reused, nothing allocated once it has the list's size) and
// the two vectors swap. Afterwards |spare| holds the moved-from old rows, to be overwritten by
// the next call; `order` must name each old index once.
template <class Row>
void ReorderRows(std::vector<Row>& rows, const std::vector<int>& order, std::vector<Row>& spare) {
  spare.resize(order.size());
  for (size_t i = 0; i < order.size(); ++i) spare[i] = std::move(rows[static_cast<size_t>(order[i])]);
  rows.swap(spare);
}

// The list sort over a model's own row store. Column -1 means column 0; a model without
// columns or a column outside the list gives -1 and changes nothing. Otherwise `rows` is put in
// the new order (the caller empties its cell cache) and the result is 0; |order|, when given,
// receives the old index of each new row.
template <class Row>
int SortRowList(std::vector<Row>& rows, const std::vector<GridColumnDef>& columns, int column, bool ascending,
                int& current_row, std::vector<int>& selection,
                const std::function<GridSortKey(int row, int32_t column_id)>& key_of,
                std::vector<int>* order_out = nullptr) {
  if (column == -1) column = 0;
  if (columns.empty() || column < 0 || column >= static_cast<int>(columns.size())) return -1;
  const int32_t id = columns[static_cast<size_t>(column)].id;
  std::vector<GridSortKey> keys(rows.size());
  for (size_t row = 0; row < keys.size(); ++row) keys[row] = key_of(static_cast<int>(row), id);
  std::vector<int> order = SortedRowOrderOfKeys(keys, ascending, current_row, selection);
  ReorderRows(rows, order);
  if (order_out) *order_out = std::move(order);
  return 0;
}
