// The chip lists the kernel builds for request 400: a distribution worked by hand, and the caps
// that keep a long history or a wide price range bounded.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/formulacore/chip_lists.h"

namespace fc {
namespace {

// Builds a bar whose open, high, low and close are equal, so its whole volume falls at one price.
// The date is the same for each bar, because these tests tell bars apart by index alone; fields
// not set here stay zero.
BarRecord FlatBar(float price, int64_t volume) {
  BarRecord b{};
  b.year = 2024;
  b.month = 1;
  b.day = 2;
  b.open = b.high = b.low = b.close = price;
  b.volume = volume;
  return b;
}

struct Entry {
  double price, volume, cumulative;
};

// Five one-price bars over 10.00 .. 10.50 (grid lo = 1001, so 10.00 sits in the first slot,
// 10.01). Tradable shares 1000: each bar first decays every slot by 1 - volume / 1000. The last
// bar has no tradable shares and changes nothing.
TEST(ChipLists, FiveBarsWorkedByHand) {
  // The decay can be followed on the 10.00 bar's volume: 200 arrives on the second bar, the third
  // keeps 1 - 100/1000 of it, which is 180, and the fourth keeps half of that, 90. The fourth bar
  // also halves the 72 at 10.25 to 36 before adding its own 500, giving 536.
  const std::vector<BarRecord> bars = {FlatBar(10.25f, 100), FlatBar(10.00f, 200),
                                       FlatBar(10.50f, 100), FlatBar(10.25f, 500),
                                       FlatBar(10.125f, 300)};
  // The second number of a pair is the tradable one. The last is tiny rather than zero, so a
  // divisor that is merely near zero must count as no tradable shares too.
  const std::vector<CapitalPair> capital = {{2000, 1000}, {2000, 1000}, {2000, 1000},
                                            {2000, 1000}, {2000, 0.00005f}};
  // Both ends of the range land one cent inside it: 10.00 is listed at 10.01 and 10.50 at 10.49.
  // The cumulative column adds up from the lowest price, so the fourth row reads 90, 626, 676.
  const std::vector<std::vector<Entry>> want = {
      {{10.25, 100, 100}},
      {{10.01, 200, 200}, {10.25, 80, 280}},
      {{10.01, 180, 180}, {10.25, 72, 252}, {10.49, 100, 352}},
      {{10.01, 90, 90}, {10.25, 536, 626}, {10.49, 50, 676}},
      {{10.01, 90, 90}, {10.25, 536, 626}, {10.49, 50, 676}},
  };
  ChipLists lists;
  lists.Build(bars.data(), 5, capital.data(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const CostList* list = lists.ListAt(i);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, static_cast<int32_t>(want[i].size()));
    for (int32_t e = 0; e < list->count; ++e) {
      EXPECT_NEAR(list->entries[e].price, want[i][e].price, 1e-9);
      EXPECT_NEAR(list->entries[e].volume, want[i][e].volume, 1e-6);
      EXPECT_NEAR(list->entries[e].cumulative, want[i][e].cumulative, 1e-6);
    }
  }
  // Index 5 is one past the last bar; both it and a negative index must give null, not a
  // neighbouring list.
  EXPECT_EQ(lists.ListAt(5), nullptr);
  EXPECT_EQ(lists.ListAt(-1), nullptr);
}

TEST(ChipLists, LongWideHistoryStaysWithinTheCaps) {
  // 20,000 bars climbing from near 0 to 3,000: 300,000 price slots.
  const int32_t n = 20000;
  std::vector<BarRecord> bars(n);
  std::vector<CapitalPair> capital(n, CapitalPair{5e8f, 1e8f});
  for (int32_t i = 0; i < n; ++i) {
    const float mid = 0.05f + 2999.9f * static_cast<float>(i) / (n - 1);
    // Volumes run from 100,000 to 420,000 against 1e8 tradable shares, so a bar wears away at most
    // 0.42% of what is there. Old prices therefore keep their volume and the lists would grow long
    // without the entry cap.
    bars[i] = FlatBar(mid, 100000 + (i % 17) * 20000);
    bars[i].low = std::max(0.0f, mid - 0.04f - 0.01f * (i % 5));
    // The clamp matters at the end: the last bar's mid is 2999.95 and its offset 0.06, which would
    // put the high at about 3000.01.
    bars[i].high = std::min(3000.0f, mid + 0.05f + 0.01f * (i % 3));
  }
  ChipLists lists;
  lists.Build(bars.data(), n, capital.data(), n);
  // Only the newest kMaxListBars bars keep a list; asking for an older one gives null.
  for (int32_t i = 0; i < n - ChipLists::kMaxListBars; ++i) ASSERT_EQ(lists.ListAt(i), nullptr);
  for (int32_t i = n - ChipLists::kMaxListBars; i < n; ++i) {
    const CostList* list = lists.ListAt(i);
    ASSERT_NE(list, nullptr) << i;
    ASSERT_GT(list->count, 1);
    ASSERT_LE(list->count, ChipLists::kMaxEntries);
    double running = 0;
    for (int32_t e = 0; e < list->count; ++e) {
      const CostEntry& entry = list->entries[e];
      // Strictly rising prices mean that no price is listed twice, even where slots had to be
      // merged or dropped to meet the cap.
      if (e > 0) {
        ASSERT_GT(entry.price, list->entries[e - 1].price);
      }
      ASSERT_GE(entry.price, 0.0);
      ASSERT_LE(entry.price, 3000.0);
      running += entry.volume;
      // The tolerance is relative because the sums grow large; the added 1e-9 keeps it above zero
      // when the sum is near zero.
      ASSERT_NEAR(entry.cumulative, running, 1e-9 * std::fabs(running) + 1e-9);
    }
  }
}

// One bar outside the range voids the whole build: in the first case bar 0 at 50 is fine by
// itself, yet it gets no list either.
TEST(ChipLists, OutOfRangeOrEmptyInputGivesNoLists) {
  struct Case {
    const char* what;
    std::vector<BarRecord> bars;
  };
  const std::vector<Case> cases = {
      {"a high above 10000", {FlatBar(50, 100), FlatBar(10000.5f, 100)}},
      {"a low above 10000", {FlatBar(10001, 100), FlatBar(10002, 100)}},
      {"negative prices", {FlatBar(-5, 100), FlatBar(-4, 100)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<CapitalPair> capital(c.bars.size(), CapitalPair{1000, 1000});
    ChipLists lists;
    lists.Build(c.bars.data(), static_cast<int32_t>(c.bars.size()), capital.data(),
                static_cast<int32_t>(capital.size()));
    for (size_t i = 0; i < c.bars.size(); ++i)
      EXPECT_EQ(lists.ListAt(static_cast<int32_t>(i)), nullptr);
  }
  // No tradable shares anywhere: nothing to distribute.
  const std::vector<BarRecord> bars = {FlatBar(10, 100), FlatBar(11, 100)};
  ChipLists lists;
  // Null with a count of 0 is accepted as capital and leaves every bar without tradable shares.
  lists.Build(bars.data(), 2, nullptr, 0);
  EXPECT_EQ(lists.ListAt(1), nullptr);
}

}  // namespace
}  // namespace fc
