#include "data_center/store/quote_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace data_center {
namespace {

// Distinct keys from a seed, 0 and both extremes among them: keys are hash values and take
// any int32.
std::vector<int32_t> SeededKeys(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::set<int32_t> seen{0, INT32_MIN, INT32_MAX};
  std::vector<int32_t> keys(seen.begin(), seen.end());
  while (keys.size() < count) {
    const int32_t key = static_cast<int32_t>(rng());
    if (seen.insert(key).second) keys.push_back(key);
  }
  return keys;
}

// Rows are shared with readers through their sequence locks: once made, a row must stay where
// it is and keep what was written into it while the index and the storage grow around it.
TEST(QuoteRowsTest, RowsStayPutAndFindableWhileTheStoreGrows) {
  struct Case {
    const char* name;
    size_t reserved;  // 0: no Reserve, every block and index size found by growth
    size_t rows;
  } const cases[] = {{"grown", 0, 20000}, {"reserved", 5000, 5000}, {"beyond the reserve", 5000, 9000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteRows rows;
    if (c.reserved) rows.Reserve(c.reserved);
    const std::vector<int32_t> keys = SeededKeys(c.rows + 100, 20261218);
    std::vector<QuoteRow*> made;
    for (size_t i = 0; i < c.rows; ++i) {
      QuoteRow& row = rows.FindOrAdd(keys[i]);
      EXPECT_EQ(structs::kInvalidDouble, row.hq.dNowPrice);  // a new row has the "no value" defaults
      row.hq.dNowPrice = keys[i];
      row.hq.mfPeriods[9].dPricePercent = -static_cast<double>(keys[i]);
      made.push_back(&row);
    }
    ASSERT_EQ(c.rows, rows.size());
    for (size_t i = 0; i < c.rows; ++i) {
      ASSERT_EQ(made[i], rows.Find(keys[i])) << "key " << keys[i];
      ASSERT_EQ(made[i], &rows.FindOrAdd(keys[i]));
      ASSERT_EQ(static_cast<double>(keys[i]), made[i]->hq.dNowPrice);
      ASSERT_EQ(-static_cast<double>(keys[i]), made[i]->hq.mfPeriods[9].dPricePercent);
    }
    EXPECT_EQ(c.rows, rows.size());
    for (size_t i = c.rows; i < keys.size(); ++i) EXPECT_EQ(nullptr, rows.Find(keys[i]));

    rows.Clear();
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(nullptr, rows.Find(keys[0]));
    // Usable again after the clear, as after a reload.
    EXPECT_EQ(structs::kInvalidDouble, rows.FindOrAdd(keys[0]).hq.dNowPrice);
    EXPECT_EQ(1u, rows.size());
  }
}

}  // namespace
}  // namespace data_center
