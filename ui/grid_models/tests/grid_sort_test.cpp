// The list sort: where invalid keys go, how the current row and the selection follow their rows,
// the column rules, and a seeded search for a broken strict weak order.
#include "ui/grid_models/grid_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The letters in the names let Names() spell a whole order as one string, such as "bcaxyz". The
// key sits in the row itself, so it moves with its name when the sort moves the row.
struct Row {
  std::string name;
  GridSortKey key;
};

// Column i gets the id 10 + i, so an index can't pass for an id: column 1 of Columns(2) has the id
// 11. Zero gives a list without columns.
std::vector<GridColumnDef> Columns(int n) {
  std::vector<GridColumnDef> columns;
  for (int i = 0; i < n; ++i) columns.push_back(CopyGridColumn(10 + i, L""));
  return columns;
}

// Joins the names in row order; that is unambiguous only because the sort cases use one letter per
// row.
std::string Names(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& r : rows) out += r.name;
  return out;
}

// Rows keep the order of the pairs, which is the "previous order" that the stability cases are
// measured against.
std::vector<Row> Keyed(const std::vector<std::pair<std::string, GridSortKey>>& keys) {
  std::vector<Row> rows;
  for (const auto& [name, key] : keys) rows.push_back({name, key});
  return rows;
}

// The current row and the selection together form the marked rows. With several marked, the
// selection becomes their new indices in rising order and the current row ends on the last: keys
// 30, 10, 20, 0 with rows 0 and 2 marked sort to "dbca", giving {2, 3} and 3. A single marked row
// moves only the current index and leaves the selection as it was.
TEST(GridSortTest, OrderCurrentRowAndSelectionFollowTheirRows) {
  using K = GridSortKey;
  // NaN arrives through the ordinary Double() maker, not marked invalid, yet has to land in the
  // tail with Invalid() and the default key, because no order holds between NaN and a number.
  const auto nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    std::vector<std::pair<std::string, GridSortKey>> rows;
    bool ascending;
    // An index into the unsorted rows; -1 stands for no current row and has to come back as -1.
    int current;
    std::vector<int> selection;
    const char* order;
    int current_after;
    std::vector<int> selection_after;
  } cases[] = {
      {"invalid keys last in previous order, ascending",
       {{"a", K::Double(3)}, {"x", K::Invalid()}, {"b", K::Double(1)}, {"y", K::Double(nan)}, {"c", K::Double(2)},
        {"z", GridSortKey()}},
       true, -1, {}, "bcaxyz", -1, {}},
      {"invalid keys last in previous order, descending",
       {{"a", K::Double(3)}, {"x", K::Invalid()}, {"b", K::Double(1)}, {"y", K::Double(nan)}, {"c", K::Double(2)},
        {"z", GridSortKey()}},
       false, -1, {}, "acbxyz", -1, {}},
      {"a valid value marked invalid (suspended) goes last",
       {{"a", K::Double(3, false)}, {"b", K::Double(1)}, {"c", K::Double(2)}}, false, -1, {}, "cba", -1, {}},
      {"current row follows its security, lone selection untouched",
       {{"a", K::Int(5)}, {"b", K::Int(4)}, {"c", K::Int(3)}, {"d", K::Int(2)}, {"e", K::Int(1)}, {"f", K::Int(0)}},
       true, 5, {5}, "fedcba", 0, {5}},
      {"several marked rows give new indices, current on the last",
       {{"a", K::Int64(30)}, {"b", K::Int64(10)}, {"c", K::Int64(20)}, {"d", K::Int64(0)}},
       true, 0, {0, 2}, "dbca", 3, {2, 3}},
      {"equal values keep their order (stable) both ways",
       {{"a", K::Int(1)}, {"b", K::Int(2)}, {"c", K::Int(1)}, {"d", K::Int(2)}}, false, -1, {}, "bdac", -1, {}},
      {"a list already in order keeps it, its marked rows still gathered",
       {{"a", K::Double(1)}, {"b", K::Double(2)}, {"c", K::Double(2)}, {"d", K::Double(3)}, {"x", K::Double(nan)}},
       true, 0, {2}, "abcdx", 2, {0, 2}},
      {"in order but for an invalid key between valid ones",
       {{"a", K::Double(1)}, {"x", K::Invalid()}, {"b", K::Double(2)}}, true, 1, {}, "abx", 2, {}},
      {"in order but for the last pair",
       {{"a", K::Int(9)}, {"b", K::Int(7)}, {"c", K::Int(3)}, {"d", K::Int(4)}}, false, 3, {}, "abdc", 2, {}},
      {"numbers alone, equal zeros keep their order descending",
       {{"a", K::Double(0.0)}, {"b", K::Double(-1)}, {"c", K::Double(-0.0)}, {"d", K::Double(2)}, {"e", K::Double(0)}},
       false, 1, {}, "daceb", 4, {}},
      {"numbers alone, ascending",
       {{"a", K::Double(0.5)}, {"b", K::Double(-3)}, {"c", K::Double(0.5)}, {"d", K::Double(-7)}}, true, -1, {},
       "dbac", -1, {}},
      {"64-bit values compare as signed",
       {{"a", K::Int64(INT64_MAX)}, {"b", K::Int64(INT64_MIN)}, {"c", K::Int64(-1)}}, true, -1, {}, "bca", -1, {}},
  };
  // Descending can't be had by reversing an ascending result: keys 1, 2, 1, 2 must give "bdac",
  // while "acbd" read backwards would be "dbca" with both ties swapped. Likewise 0.0 and -0.0
  // count as equal and keep their row order.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Row> rows = Keyed(c.rows);
    // SortRowList writes the new current index and selection through its arguments, so each case
    // works on copies of the constant table's values.
    int current = c.current;
    std::vector<int> selection = c.selection;
    ASSERT_EQ(0, SortRowList(rows, Columns(2), 1, c.ascending, current, selection,
                             [&](int row, int32_t id) {
                               // The column is passed as index 1, but the callback receives that
                               // column's id, 11.
                               EXPECT_EQ(11, id);
                               // The callback reads the very vector being sorted, so its answers
                               // fit the row numbers only while the rows have not moved yet.
                               return rows[static_cast<size_t>(row)].key;
                             }));
    EXPECT_EQ(c.order, Names(rows));
    EXPECT_EQ(c.current_after, current);
    EXPECT_EQ(c.selection_after, selection);
  }
}

// Ascending gives "b" first with 000001, then the three 600000 rows by second text "", "a", "b",
// hence "bdcae". Descending turns round only the first text: d, c, a still follow their second
// texts upwards and b comes after them, hence "dcabe". The invalid row e is last both ways.
TEST(GridSortTest, TextsOrderByBytesAndTiesBySecondaryTextAscendingBothWays) {
  auto text = [](const char* value, const char* second) {
    GridSortKey k = GridSortKey::Text(value);
    k.secondaryText = second;
    return k;
  };
  for (bool ascending : {true, false}) {
    std::vector<Row> rows = Keyed({{"a", text("600000", "b")},
                                   {"b", text("000001", "")},
                                   {"c", text("600000", "a")},
                                   {"d", text("600000", "")},
                                   {"e", GridSortKey::Text("", false)}});  // empty text: no value
    int current = -1;
    std::vector<int> selection;
    ASSERT_EQ(0, SortRowList(rows, Columns(1), 0, ascending, current, selection,
                             [&](int row, int32_t) { return rows[static_cast<size_t>(row)].key; }));
    EXPECT_EQ(ascending ? "bdcae" : "dcabe", Names(rows)) << ascending;
  }
}

TEST(GridSortTest, ColumnRules) {
  std::vector<Row> rows = Keyed({{"a", GridSortKey::Int(2)}, {"b", GridSortKey::Int(1)}});
  // Both rows are marked here, so the checks after a refused sort also show that neither the
  // current index nor the selection was touched.
  int current = 1;
  std::vector<int> selection{0, 1};
  // Starts at a value that is no column id, so the later check for 10 proves that the callback
  // ran.
  int32_t asked = -1;
  auto key_of = [&](int row, int32_t id) {
    asked = id;
    return rows[static_cast<size_t>(row)].key;
  };
  // A bad column changes nothing.
  for (int bad : {-2, 2}) {
    // With two columns the accepted indices are -1, 0 and 1; -2 and 2 lie just outside on either
    // side.
    EXPECT_EQ(-1, SortRowList(rows, Columns(2), bad, true, current, selection, key_of));
    EXPECT_EQ("ab", Names(rows));
    EXPECT_EQ(1, current);
    EXPECT_EQ((std::vector<int>{0, 1}), selection);
  }
  // Without columns even index 0 is refused, so the column check comes before the fallback to a
  // first column can matter.
  EXPECT_EQ(-1, SortRowList(rows, Columns(0), 0, true, current, selection, key_of));
  // Column -1 sorts by the first column.
  EXPECT_EQ(0, SortRowList(rows, Columns(2), -1, true, current, selection, key_of));
  EXPECT_EQ(10, asked);
  EXPECT_EQ("ba", Names(rows));
  // The rows did swap although the numbers look the same: both were marked, so the selection is
  // {0, 1} again and the current row goes to the last of them, 1.
  EXPECT_EQ(1, current);
  EXPECT_EQ((std::vector<int>{0, 1}), selection);
  // No rows: nothing to do, success.
  std::vector<Row> none;
  // The current index and selection still hold values from the two-row list here; with no rows the
  // call must succeed all the same.
  EXPECT_EQ(0, SortRowList(none, Columns(1), 0, true, current, selection, key_of));
}

// Draws from small ranges so that ties are frequent, and mixes kinds, invalid marks and missing
// kinds in one list. Cases 0 to 8 each take one draw in ten and the default takes the remaining 9.
GridSortKey RandomKey(std::mt19937& rng) {
  static const char* const kTexts[] = {"", "a", "ab", "b", "\xc6\xbd", "600000"};
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_int_distribution<int> small(-3, 3);
  GridSortKey k;
  switch (pick(rng)) {
    case 0: k = GridSortKey::Int(small(rng)); break;
    // Multiples of 10^12 don't fit in 32 bits, so a comparison that narrowed the value would
    // misplace them.
    case 1: k = GridSortKey::Int64(small(rng) * 1000000000000LL); break;
    case 2: k = GridSortKey::Double(small(rng) * 0.5); break;
    case 3: k = GridSortKey::Double(std::numeric_limits<double>::quiet_NaN()); break;
    case 4: k = GridSortKey::Text(kTexts[rng() % 6]); break;
    case 5:
      k = GridSortKey::Text(kTexts[rng() % 6]);
      k.secondaryText = kTexts[rng() % 6];
      break;
    case 6: k = GridSortKey(); break;  // no kind
    case 7: k = GridSortKey::Double(small(rng), false); break;
    // A draw of 0 gives the negative zero and the other six give the positive one, so both signs
    // meet in a list and have to tie.
    case 8: k = GridSortKey::Double(small(rng) == 0 ? -0.0 : 0.0); break;
    default: k = GridSortKey::Text(kTexts[rng() % 6], rng() % 2 == 0); break;
  }
  return k;
}

// Each list is checked twice over: the order returned by SortedRowOrder by comparing neighbours,
// then SortKeyCompare itself on sampled triples. Neighbour checks speak for the whole list only if
// the comparison is transitive, which is what the triples probe.
TEST(GridSortTest, SeededKeyListsSortIntoAStrictWeakOrder) {
  std::mt19937 rng(20261218);
  for (int list = 0; list < 10000; ++list) {
    // Even lists go up and odd ones down, so the numbers-only lists, those with list % 4 == 1, are
    // all descending.
    const bool ascending = list % 2 == 0;
    const int n = static_cast<int>(rng() % 40);
    std::vector<GridSortKey> keys;
    // Every fourth list numbers alone, some of them given already in order.
    const bool numbers = list % 4 == 1;
    for (int i = 0; i < n; ++i) {
      GridSortKey k = RandomKey(rng);
      // Keys already of kind kDouble stay as drawn; the others become whole numbers from -3 to 3,
      // which keeps ties common.
      if (numbers && k.kind != GridSortKey::kDouble) k = GridSortKey::Double(static_cast<int>(rng() % 7) - 3.0);
      keys.push_back(k);
    }
    if (numbers && list % 8 == 1) {
      // SortKeyCompare is reached only when both keys are orderable, since the line before settles
      // the mixed pairs. Two unorderable keys compare as equal, and the stable sort leaves them in
      // their drawn order.
      std::stable_sort(keys.begin(), keys.end(), [&](const GridSortKey& a, const GridSortKey& b) {
        if (a.Orderable() != b.Orderable()) return a.Orderable();  // the unorderable ones last
        return a.Orderable() && SortKeyCompare{ascending}(a, b);
      });
    }
    int current = -1;
    std::vector<int> selection;
    // The result names, for each new place, the row it is filled from; the keys stay where they
    // are, so they can be looked up by old row number afterwards.
    const std::vector<int> order = SortedRowOrder(n, ascending, current, selection,
                                                  [&](int row) { return keys[static_cast<size_t>(row)]; });
    ASSERT_EQ(static_cast<size_t>(n), order.size());
    const SortKeyCompare less{ascending};
    // Turns true at the first unorderable key and stays so; an orderable key after that fails the
    // list.
    bool tail = false;
    for (size_t i = 0; i < order.size(); ++i) {
      const GridSortKey& k = keys[static_cast<size_t>(order[i])];
      if (!k.Orderable()) {
        tail = true;
        if (i > 0 && !keys[static_cast<size_t>(order[i - 1])].Orderable()) {
          // Rising row numbers within the tail mean that the invalid rows kept their previous
          // order, in both directions.
          ASSERT_LT(order[i - 1], order[i]);
        }
        continue;
      }
      ASSERT_FALSE(tail) << "a valid key after an invalid one in list " << list;
      if (i > 0) {
        const GridSortKey& before = keys[static_cast<size_t>(order[i - 1])];
        ASSERT_FALSE(less(k, before)) << "list " << list;
        // Equal keys keep their rows' order.
        if (!less(before, k)) {
          ASSERT_LT(order[i - 1], order[i]) << "list " << list;
        }
      }
    }
    // Sampled triples: irreflexive, asymmetric, transitive, and incomparability transitive.
    std::vector<GridSortKey> valid;
    for (const GridSortKey& k : keys)
      if (k.Orderable()) valid.push_back(k);
    // Without this an empty list would lead to a remainder by zero in the draws below.
    if (valid.empty()) continue;
    for (int t = 0; t < 8; ++t) {
      // The draws are with repetition, so a, b and c may be the same key; the rules must hold for
      // those triples too.
      const GridSortKey& a = valid[rng() % valid.size()];
      const GridSortKey& b = valid[rng() % valid.size()];
      const GridSortKey& c = valid[rng() % valid.size()];
      ASSERT_FALSE(less(a, a));
      ASSERT_FALSE(less(a, b) && less(b, a));
      if (less(a, b) && less(b, c)) {
        ASSERT_TRUE(less(a, c));
      }
      // Two keys neither of which comes first count as equal. That has to carry over from a-b and
      // b-c to a-c, or equal groups would overlap and std::stable_sort would have undefined
      // behaviour.
      const bool ab = !less(a, b) && !less(b, a);
      const bool bc = !less(b, c) && !less(c, b);
      if (ab && bc) {
        ASSERT_TRUE(!less(a, c) && !less(c, a));
      }
    }
  }
}

}  // namespace

// The reorder through a buffer kept between calls: each call gives exactly the rows the plain
// reorder gives, whatever the buffer holds from the call before (longer or shorter lists, texts
// past the short-string size whose storage moves with them).
TEST(GridSortTest, AReorderThroughAKeptBufferMatchesThePlainOne) {
  struct Step {
    const char* what;
    std::vector<std::string> rows;
    std::vector<int> order;
  } const steps[] = {
      {"a first reorder into an empty buffer", {"a", "b-a-name-past-the-short-size", "c", "d"}, {3, 1, 0, 2}},
      {"the same list again, another order", {"a", "b-a-name-past-the-short-size", "c", "d"}, {1, 2, 3, 0}},
      {"a shorter list after a longer one", {"x-another-long-name-of-a-row", "y"}, {1, 0}},
      {"a longer list after a shorter one", {"p", "q", "r", "s-one-more-long-name-of-a-row", "t"}, {4, 3, 2, 1, 0}},
      {"an order that moves nothing", {"p", "q", "r"}, {0, 1, 2}},
      {"an empty list", {}, {}},
  };
  // Declared outside the loop on purpose: each step then meets whatever the step before left in
  // it, while a buffer made anew per step would only cover the first case.
  std::vector<std::string> spare;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Both overloads reorder in place, so each needs its own copy of the step's rows.
    std::vector<std::string> plain = step.rows, kept = step.rows;
    ReorderRows(plain, step.order);
    ReorderRows(kept, step.order, spare);
    EXPECT_EQ(plain, kept);
  }
}
