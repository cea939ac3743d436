// Where the single-stock panel's trade lists stand, without a window: what a push holds and
// does to the page in view, and how wheel and page steps and the level-2 scroll bar move it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "panels/stock/single/list_pages.h"

namespace {

namespace structs = data_center::structs;
using single_stock::ColumnPages;
using single_stock::HeldTicks;
using single_stock::TickWindow;
using single_stock::TradeTickWindow;
using single_stock::TransactionPages;

std::map<int32_t, structs::TickItem> Ticks(int from, int to, const char* code = "600000", double price = 10.0) {
  std::map<int32_t, structs::TickItem> ticks;
  for (int serial = from; serial <= to; ++serial) {
    structs::TickItem tick;
    tick.iSerial = serial;
    tick.shtMarket = 1;
    tick.sCode = code;
    tick.dPrice = price;
    ticks[serial] = tick;
  }
  return ticks;
}

std::vector<int32_t> Serials(const HeldTicks& held) {
  std::vector<int32_t> serials;
  for (const structs::TickItem& tick : held.Ticks()) serials.push_back(tick.iSerial);
  return serials;
}

std::vector<int32_t> Range(int from, int to) {
  std::vector<int32_t> serials;
  for (int s = from; s <= to; ++s) serials.push_back(s);
  return serials;
}

TEST(HeldTicksTest, APushExtendsWhatItContinuesAndReplacesAnythingElse) {
  std::map<int32_t, structs::TickItem> gap = Ticks(1, 3);
  gap[5] = Ticks(5, 5).begin()->second;
  const struct {
    const char* what;
    std::map<int32_t, structs::TickItem> push;
    std::vector<int32_t> serials;
    // The price of the first tick held afterwards: an extension keeps the ticks it held.
    double firstPrice;
  } kCases[] = {
      {"the same day with newer ticks", Ticks(1, 6, "600000", 11.0), Range(1, 6), 10.0},
      {"nothing new", Ticks(1, 4, "600000", 11.0), Range(1, 4), 10.0},
      {"another stock's ticks", Ticks(1, 6, "000001", 11.0), Range(1, 6), 11.0},
      {"a day starting later", Ticks(2, 6, "600000", 11.0), Range(2, 6), 11.0},
      {"a day without the last tick held", Ticks(1, 3, "600000", 11.0), Range(1, 3), 11.0},
      {"an empty push", {}, {}, 0.0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    HeldTicks held;
    held.Take(Ticks(1, 4));
    held.Take(c.push);
    EXPECT_EQ(c.serials, Serials(held));
    if (!held.Empty()) {
      EXPECT_EQ(c.firstPrice, held.Ticks().front().dPrice);
    }
  }
  // A tick filled in before the last one held: the push holds more than the held ticks plus
  // the newer ones, so it replaces them rather than leaving the gap.
  HeldTicks held;
  held.Take(gap);
  std::map<int32_t, structs::TickItem> filled = Ticks(1, 6, "600000", 11.0);
  held.Take(filled);
  EXPECT_EQ(Range(1, 6), Serials(held));
  EXPECT_EQ(11.0, held.Ticks().front().dPrice);
}

TEST(TickWindowTest, TheHandicapListShowsTheNewestUnlessScrolledBack) {
  const struct {
    int count, rows, first, shown;
  } kCases[] = {
      {40, 10, -1, 30}, {40, 10, 5, 5}, {40, 10, 30, 30}, {40, 10, 35, 30}, {5, 10, -1, 0}, {0, 10, 3, 0},
  };
  for (const auto& c : kCases) {
    TickWindow window;
    EXPECT_EQ(c.shown, window.Place(c.count, c.rows, c.first)) << c.count << " " << c.first;
    EXPECT_EQ(c.shown, window.First());
  }
  // Wheel steps: past the newest the next fill stays on the newest.
  TickWindow window;
  window.Place(40, 10, -1);
  window.Step(true);
  EXPECT_EQ(30, window.Place(40, 10, window.First()));
  window.Step(false);
  window.Step(false);
  EXPECT_EQ(28, window.Place(40, 10, window.First()));
  // The link coming back shows the newest again.
  window.FollowNewest();
  EXPECT_EQ(-1, window.First());
  EXPECT_EQ(30, window.Place(40, 10, window.First()));
}

TEST(ColumnPagesTest, AViewAtTheNewestFollowsPushesAndAPagedViewStays) {
  ColumnPages pages(30);
  pages.SetColumns(2);
  pages.SetUsableHeight(185);
  ASSERT_EQ(6, pages.RowsThatFit());
  pages.SetRows(pages.RowsThatFit());

  // All fit: nothing to page, and the next delivery that does not fit opens on its last page.
  ASSERT_TRUE(pages.FitsAll(12));
  pages.ShowAll();
  EXPECT_EQ(0, pages.ShownFirst());
  ASSERT_FALSE(pages.FitsAll(40));
  EXPECT_EQ(28, pages.PlacePage(40, pages.PushFirst()));
  // Following: each push shows the newest.
  EXPECT_EQ(-1, pages.PushFirst());
  EXPECT_EQ(33, pages.PlacePage(45, pages.PushFirst()));

  // Paged back: pushes leave the page where it is.
  EXPECT_EQ(21, pages.PageFirst(45, false));
  EXPECT_EQ(21, pages.PlacePage(45, pages.PageFirst(45, false)));
  EXPECT_EQ(21, pages.PushFirst());
  EXPECT_EQ(21, pages.PlacePage(50, pages.PushFirst()));
  // A wheel step moves a column's worth; at the end it goes nowhere.
  EXPECT_EQ(23, pages.ScrollFirst(50, true));
  EXPECT_EQ(19, pages.ScrollFirst(50, false));
  // Paged past the end: the last page, and from then on a page that was asked for.
  EXPECT_EQ(38, pages.PlacePage(50, 45));
  EXPECT_EQ(38, pages.PushFirst());
  EXPECT_EQ(38, pages.ScrollFirst(50, true));
  EXPECT_EQ(38, pages.PageFirst(50, true));
}

TEST(ColumnPagesTest, ADeliveryOtherThanTheHeldTicksRestartsAPagedView) {
  const struct {
    const char* what;
    int pagedTo;  // -1: following the newest
    int count, held, first;
    bool restarts;
  } kCases[] = {
      {"paged, another delivery's newest", 10, 50, 40, -1, true},
      {"paged, the held ticks' newest", 10, 40, 40, -1, false},
      {"paged, a page asked for", 10, 50, 40, 5, false},
      {"following", -1, 50, 40, -1, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ColumnPages pages(30);
    pages.SetColumns(2);
    pages.SetRows(6);
    pages.PlacePage(40, c.pagedTo);
    EXPECT_EQ(c.restarts, pages.RestartForDelivery(c.count, c.held, c.first));
    // Once at the top it does not restart again.
    EXPECT_FALSE(pages.RestartForDelivery(c.count, c.held, c.first));
  }
}

TEST(TradeTickWindowTest, PushesFollowTheNewestUntilScrolledAndStepsStopAtTheEnds) {
  TradeTickWindow window;
  EXPECT_EQ(15, window.Place(20, 5, -1));
  // Showing the newest: a push of five more shows the newest again.
  EXPECT_EQ(-1, window.AfterPush(20));
  EXPECT_EQ(20, window.Place(25, 5, window.AfterPush(20)));
  // At the newest a wheel step towards it refills nothing.
  EXPECT_FALSE(window.Scroll(25, true));
  ASSERT_TRUE(window.Scroll(25, false));
  ASSERT_TRUE(window.Scroll(25, false));
  EXPECT_EQ(18, window.First());
  // Scrolled back: a push leaves the list where it is.
  EXPECT_EQ(18, window.AfterPush(25));
  EXPECT_EQ(18, window.Place(30, 5, window.AfterPush(25)));
  // A first whose page reaches the end shows the newest.
  EXPECT_EQ(25, window.Place(30, 5, 25));

  const struct {
    int from, count;
    bool forward;
    int first;
    bool fills;
  } kPages[] = {
      {13, 30, true, 18, true},   // a page further
      {22, 30, true, 25, true},   // the next would run past the end: the last page
      {18, 30, false, 13, true},  // a page back
      {3, 30, false, -2, false},  // before the oldest: nothing to fill
  };
  for (const auto& c : kPages) {
    TradeTickWindow w;
    w.Place(c.count, 5, c.from);
    EXPECT_EQ(c.fills, w.Page(c.count, c.forward)) << c.from;
    EXPECT_EQ(c.first, w.First()) << c.from;
  }
  // At the oldest a step back stays at 0; fewer ticks than rows start before 0.
  TradeTickWindow w;
  w.Place(30, 5, 0);
  EXPECT_TRUE(w.Scroll(30, false));
  EXPECT_EQ(0, w.First());
  EXPECT_EQ(-2, w.Place(3, 5, -1));
  // A height change keeps the rows it had: their last page.
  w.Place(30, 5, 4);
  w.OnResized(40);
  EXPECT_EQ(35, w.First());
}

TEST(TransactionPagesTest, PagesAndTheScrollBarMapToTheFirstRecordShown) {
  const struct {
    int held, first, count, shown;
  } kPlaces[] = {{1000, -1, -1, 970}, {1000, 100, 200, 100}, {1000, -1, 200, 0}, {1000, 990, -1, 990}};
  for (const auto& c : kPlaces) {
    TransactionPages pages;
    EXPECT_EQ(c.shown, pages.PlacePage(c.held, 10, 3, c.first, c.count)) << c.first << " " << c.count;
    EXPECT_EQ(c.shown, pages.First());
  }

  // The bar shown over 200 records from record 100, pages of 10 x 3.
  TransactionPages pages;
  pages.SetHeld(1000);
  pages.PlacePage(1000, 10, 3, 100, 200);
  pages.BarShown(100);
  pages.SpanBar(200, 10, 3);
  EXPECT_FLOAT_EQ(170.0f / 2000.0f, pages.Scroll().scale);
  EXPECT_FLOAT_EQ(100.0f, pages.Scroll().offset);
  const struct {
    int position, range;
    bool moves;
    int first, last;
  } kMoves[] = {
      {0, 2000, false, 0, 0},       // where it stands
      {10, 2000, true, 100, 0},     // near the top: the top
      {1000, 2000, true, 185, 1000},
      {1000, 2000, false, 185, 1000},  // the same position again
      {0, 2000, true, 100, 0},
      {0, 2000, false, 100, 0},
      {2000, 2000, true, 270, 2000},
  };
  for (const auto& c : kMoves) {
    SCOPED_TRACE(c.position);
    int first = -7;
    EXPECT_EQ(c.moves, pages.OnBarMoved(c.position, c.range, &first));
    if (c.moves) {
      EXPECT_EQ(c.first, first);
    }
    EXPECT_EQ(c.first, pages.Scroll().firstIndex);
    EXPECT_EQ(c.last, pages.Scroll().lastPosition);
  }
}

TEST(TransactionPagesTest, TheBarAtAnEndItAlreadyShowsMovesNothing) {
  // The end reached again while the first record shown is the first: no redraw.
  TransactionPages atStart;
  atStart.SetHeld(500);
  atStart.BarShown(40);
  atStart.SpanBar(100, 10, 3);
  int first = -7;
  EXPECT_FALSE(atStart.OnBarMoved(1000, 1000, &first));
  EXPECT_EQ(-7, first);
  // The top reached again at the reference record: no redraw either.
  TransactionPages atReference;
  atReference.SetHeld(500);
  atReference.BarShown(0);
  atReference.SpanBar(31, 10, 3);
  ASSERT_TRUE(atReference.OnBarMoved(100, 310, &first));
  ASSERT_EQ(0, first);
  EXPECT_FALSE(atReference.OnBarMoved(0, 310, &first));
  // Nothing held: a bar move redraws nothing.
  TransactionPages empty;
  EXPECT_FALSE(empty.OnBarMoved(400, 1000, &first));
  // A bar bound anew stands past any range.
  atReference.RememberPosition();
  EXPECT_EQ(single_stock::kRememberedScrollPosition, atReference.Scroll().lastPosition);
}

}  // namespace
