/*
 * Turns cell values into sort keys and computes from them the new order of a grid's rows, as a
 * list of old row indices. SortedRowOrder reads one key per row and passes them to
 * SortedRowOrderOfKeys, which sets aside the keys that cannot be ordered, sorts the row indices of
 * the rest and appends the set-aside rows at the end. The keys stay where they are; the caller
 * moves the rows by the returned order. The current row and the selection are marked on the keys
 * before the sort and read back from the marks afterwards, so they must hold old indices on entry.
 */
#include "ui/grid_models/grid_sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>

GridSortKey GridSortKey::Int(int v, bool ok) {
  GridSortKey k;
  k.kind = kInt;
  k.intValue = v;
  k.valid = ok;
  return k;
}

GridSortKey GridSortKey::Double(double v, bool ok) {
  GridSortKey k;
  k.kind = kDouble;
  k.dblValue = v;
  k.valid = ok;
  return k;
}

GridSortKey GridSortKey::Int64(int64_t v, bool ok) {
  GridSortKey k;
  k.kind = kInt64;
  k.i64Value = v;
  k.valid = ok;
  return k;
}

GridSortKey GridSortKey::Text(std::string v, bool ok) {
  GridSortKey k;
  k.kind = kText;
  k.textValue = std::move(v);
  k.valid = ok;
  return k;
}

GridSortKey GridSortKey::Invalid() {
  GridSortKey k;
  k.valid = false;
  return k;
}

bool GridSortKey::Orderable() const {
  if (!valid) return false;
  switch (kind) {
    case kInt:
    case kText:
    case kInt64:
      return true;
    case kDouble:
      return !std::isnan(dblValue);
    default:
      return false;
  }
}

namespace {

// Byte order of GBK text: the order the program's lists have always had for codes and names
// (ASCII digits and letters before the double-byte characters).
int CompareBytes(const std::string& a, const std::string& b) {
  // The common length decides first and the shorter text wins a tie, so "60" comes before "600".
  // memcmp compares bytes as unsigned, which puts GBK lead bytes after ASCII.
  const size_t n = std::min(a.size(), b.size());
  const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

template <class T>
bool Before(const T& a, const T& b, bool ascending) {
  // Descending swaps the operands instead of negating the result: with a negation equal values
  // would each come before the other, which std::stable_sort does not allow.
  return ascending ? a < b : b < a;
}

}  // namespace

bool SortKeyCompare::operator()(const GridSortKey& lhs, const GridSortKey& rhs) const {
  // The kind order ignores the direction: an int key comes before a text key in a descending sort
  // too.
  if (lhs.kind != rhs.kind) return lhs.kind < rhs.kind;
  switch (lhs.kind) {
    case GridSortKey::kInt:
      return Before(lhs.intValue, rhs.intValue, ascending);
    case GridSortKey::kInt64:
      return Before(lhs.i64Value, rhs.i64Value, ascending);
    case GridSortKey::kDouble:
      return Before(lhs.dblValue, rhs.dblValue, ascending);
    case GridSortKey::kText: {
      const int c = CompareBytes(lhs.textValue, rhs.textValue);
      if (c != 0) return ascending ? c < 0 : c > 0;
      return CompareBytes(lhs.secondaryText, rhs.secondaryText) < 0;
    }
    default:
      return false;
  }
}

std::vector<int> SortedRowOrder(int row_count, bool ascending, int& current_row, std::vector<int>& selection,
                                const std::function<GridSortKey(int row)>& key_of) {
  // A negative count becomes an empty list; cast to size_t unclamped it would ask for a huge
  // vector.
  std::vector<GridSortKey> keys(static_cast<size_t>(std::max(row_count, 0)));
  for (size_t row = 0; row < keys.size(); ++row) keys[row] = key_of(static_cast<int>(row));
  return SortedRowOrderOfKeys(keys, ascending, current_row, selection);
}

std::vector<int> SortedRowOrderOfKeys(std::vector<GridSortKey>& keys, bool ascending, int& current_row,
                                      std::vector<int>& selection) {
  const int row_count = static_cast<int>(keys.size());
  // Indices outside the list are dropped here and duplicates collapse into one flag, so each
  // selected row appears once in the new selection.
  std::vector<bool> selected(keys.size());
  for (int row : selection)
    if (row >= 0 && row < row_count) selected[static_cast<size_t>(row)] = true;
  // Rows, not keys, are what moves: the orderable ones sorted, the others kept in list order.
  std::vector<int> order;
  order.reserve(keys.size());
  std::vector<int> tail;
  const SortKeyCompare less{ascending};
  // A list whose rows already stand in order (a push that moved no key past a neighbour) keeps
  // it: checking costs one comparison a row, where the sort costs a dozen.
  bool in_order = true;
  bool all_doubles = true;
  const GridSortKey* previous = nullptr;
  for (int row = 0; row < row_count; ++row) {
    GridSortKey& key = keys[static_cast<size_t>(row)];
    key.row = row;
    key.marked = row == current_row || selected[static_cast<size_t>(row)];
    if (!key.Orderable()) {
      tail.push_back(row);
      continue;
    }
    // Comparing neighbours is enough because the order is transitive. Equal neighbours count as in
    // order, and a skipped key leaves `previous` at the last orderable one.
    if (previous && less(key, *previous)) in_order = false;
    all_doubles = all_doubles && key.kind == GridSortKey::kDouble;
    previous = &key;
    order.push_back(row);
  }
  if (!in_order && all_doubles) {
    // Numbers alone compare by value: sorted side by side with their rows they stay in cache.
    std::vector<std::pair<double, int>> values;
    // Orderable has already kept NaN out, so plain < is a valid order here. The comparators look
    // at the value alone; the row in the pair must not break ties, or equal values would swap in a
    // descending sort.
    values.reserve(order.size());
    for (int row : order) values.emplace_back(keys[static_cast<size_t>(row)].dblValue, row);
    if (ascending) {
      std::stable_sort(values.begin(), values.end(),
                       [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first < b.first; });
    } else {
      std::stable_sort(values.begin(), values.end(),
                       [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return b.first < a.first; });
    }
    for (size_t i = 0; i < values.size(); ++i) order[i] = values[i].second;
  } else if (!in_order) {
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return less(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
    });
  }
  order.insert(order.end(), tail.begin(), tail.end());

  std::vector<int> new_selection;
  // Keys 3, 1, invalid, 2 sorted ascending give the order 1, 3, 0, 2. With current row 0 and
  // selection {3}, the marks are met at new indices 1 and 2, so the current row ends at 2 and the
  // selection becomes {1, 2}.
  for (size_t i = 0; i < order.size(); ++i) {
    if (!keys[static_cast<size_t>(order[i])].marked) continue;
    current_row = static_cast<int>(i);
    new_selection.push_back(current_row);
  }
  if (new_selection.size() >= 2) selection.swap(new_selection);
  return order;
}
