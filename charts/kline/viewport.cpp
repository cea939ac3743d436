/*
 * Works out which bars the chart shows and where its date labels go, by arithmetic on an inclusive
 * pair of positions, `first_` and `last_`. Zooms, scroll and the cursor step change that pair but
 * not the slot width, so after a change of size FitSlots must run before pixels match the window
 * again. Date groups keep the x they got when added, and BuildDateLabels turns them into text, so
 * groups are made after the slots are fitted.
 */
#include "charts/kline/viewport.h"

#include <algorithm>
#include <cstdlib>

#include "charts/kline/kline_defs.h"
#include "charts/kline/kline_live_bar.h"
#include "src/logmgr/fw_log.h"
#include "win32/format.h"

namespace kline {

namespace {

// The zoom steps by visible count: the first row whose bound the count reaches.
struct ZoomStep {
  int atLeast;
  int step;
};
// StepFor takes the first match, so the bounds must fall from row to row and end at 0. A window of
// 120 bars meets 100 first and loses 40.
constexpr ZoomStep kZoomInSteps[] = {{2700, 1000}, {1700, 500}, {1200, 400}, {800, 300}, {500, 200}, {300, 100},
                                     {200, 50},    {100, 40},   {40, 20},    {20, 10},   {0, 5}};
constexpr ZoomStep kZoomOutSteps[] = {{2700, 2000}, {1700, 1000}, {1200, 500}, {800, 400}, {500, 300}, {300, 200},
                                      {200, 100},   {100, 50},    {60, 40},    {20, 20},   {10, 10},   {0, 5}};

template <size_t N>
int StepFor(const ZoomStep (&table)[N], int count) {
  for (const ZoomStep& row : table) {
    if (count >= row.atLeast) return row.step;
  }
  return table[N - 1].step;
}

}  // namespace

void Viewport::ShowNewest(int n, int shown) {
  last_ = n - 1;
  first_ = std::max(n - shown, 0);
}

void Viewport::FollowGrowth(size_t before, size_t after, int shown) {
  kline::FollowGrowth(before, after, shown, &first_, &last_);
}

void Viewport::ClampTo(int index) {
  first_ = std::min(first_, index);
  last_ = std::min(last_, index);
}

void Viewport::FitSlots() {
  const double w = std::abs(right_ - left_);
  const float cap = static_cast<float>((w - 5) / 35);
  if (first_ == last_) {
    slot_ = cap;
  } else {
    const float slot = static_cast<float>((w - 5) / (last_ - first_ + 1));
    slot_ = std::min(slot, cap);
  }
  fifth_ = slot_ / 5;
  body_ = 4 * fifth_;
}

void Viewport::SetSlotWidth(double slot) {
  slot_ = slot;
  fifth_ = slot_ / 5;
  body_ = 4 * fifth_;
}

int Viewport::StripXToIndex(int left, int right, int x) const {
  if (!HasSlots() || x < left || x >= right) return INT_MAX;
  // With 35 bars from 165, slots of 19 and a strip from 70 to 740, x 739 gives 165 + 35 = 200,
  // which is held at 199.
  return std::min(first_ + static_cast<int>((x - left) / slot_), last_);
}

int Viewport::SlotMiddle(int index) const {
  if (index < first_ || index > last_) return -1;
  return static_cast<int>((index - first_) * slot_ + left_ + slot_ * 0.5);
}

void Viewport::SetKeys(int64_t first, int64_t end) {
  const int64_t previous = firstKey_;
  firstKey_ = first;
  endKey_ = end;
  // Zero means nothing is remembered. A base of 150 survives repeated calls with first key 100 and
  // gives way when 110 arrives; after ForgetKeys a nonzero first key counts as new and replaces it
  // too.
  if (firstKey_ != previous || rememberedKey_ == 0) rememberedKey_ = firstKey_;
}

void Viewport::Reset() {
  first_ = last_ = 0;
  firstKey_ = endKey_ = rememberedKey_ = 0;
}

void Viewport::BuildDateLabels(int period, const std::vector<const KLineBar*>& shown) {
  labels_.clear();
  if (IsDayLikePeriod(period)) {
    BuildDayLabels(period);
  } else {
    BuildMinuteLabels(period, shown);
  }
}

void Viewport::BuildDayLabels(int period) {
  if (groups_.empty()) return;
  // A negative width finds the period's first entry: it tells whether the period has a list.
  if (kline::LabelGapOf(period, -1.0) == 0) return;
  int g = 0;
  if (!HasSlots()) {
    // Without a slot width the whole axis is one gap; a single group makes it 0 and ends below
    // without labels.
    g = static_cast<int>(groups_.size()) - 1;
  } else {
    g = kline::LabelGapOf(period, slot_);
    if (g == 0) g = 1;
  }
  if (g == 0) {
    fw::log::LogWarning("CKLineChartPanelUI::ResetXDayRule invalid data monthGap = 0");
    return;
  }
  int lastYear = 0;
  for (const DateGroup& group : groups_) {
    const int y = group.key / 10000, m = group.key / 100 % 100;
    // From 12 months up the gap counts whole years: 24 keeps even years, labelled once at their
    // first group. Below that the month must divide by it, so 3 keeps March, June, September and
    // December.
    if (g >= 12) {
      if (y == lastYear || y % (g / 12) != 0) continue;
    } else if ((m + 12) % g != 0) {
      continue;
    }
    std::wstring text;
    if (g >= 12 || period == kline::kPeriodYear) {
      text = platform::FormatW(L"%d", y);
    } else if (y == lastYear) {
      text = platform::FormatW(L"%.2d", m);
    } else {
      text = platform::FormatW(L"%d-%.2d", y, m);
    }
    labels_.push_back(DateLabel{group.x, text});
    // Moves only with a label, so the first label written in a year carries it: 2024-03, then 06.
    lastYear = y;
  }
}

void Viewport::BuildMinuteLabels(int period, const std::vector<const KLineBar*>& shown) {
  if (groups_.empty() || shown.empty()) return;
  if (kline::LabelGapOf(period, -1.0) == 0) return;
  const bool zero = !HasSlots();
  int g = zero ? 0 : kline::LabelGapOf(period, slot_);
  const bool fine = period == kline::kPeriodMin1 || period == kline::kPeriodMin5;
  if (fine && (zero || g == 0)) {
    const int n = static_cast<int>(shown.size());
    const int first = std::max(first_, 0), last = std::min(last_, n - 1);
    if (first > last) return;
    int d = shown[static_cast<size_t>(first)]->iDate;
    int year = d / 10000;
    for (int i = first; i <= last; ++i) {
      const KLineBar& b = *shown[static_cast<size_t>(i)];
      const int x = IndexToX(i);
      // Bars of the running day are marked on the half hour, minute 570 as 09:30. A new day's
      // first bar gets the date instead; the walk's first day gets none.
      if (b.iDate == d) {
        if (b.shtMinute % 30 == 0) {
          labels_.push_back(DateLabel{x, platform::FormatW(L"%.2d:%.2d", b.shtMinute / 60, b.shtMinute % 60)});
        }
        continue;
      }
      const int y = b.iDate / 10000;
      if (y == year) {
        labels_.push_back(DateLabel{x, platform::FormatW(L"%.2d/%.2d", b.iDate / 100 % 100, b.iDate % 100)});
      } else {
        labels_.push_back(
            DateLabel{x, platform::FormatW(L"%.4d/%.2d/%.2d", y, b.iDate / 100 % 100, b.iDate % 100)});
        year = y;
      }
      d = b.iDate;
    }
    return;
  }
  if (zero) g = static_cast<int>(groups_.size()) - 1;
  if (g == 0) g = 1;
  // Starting from the first group's year keeps the year off the labels until a labelled group
  // falls in another one.
  int year = groups_.front().key / 10000;
  for (size_t i = 0; i < groups_.size(); i += static_cast<size_t>(g)) {
    const DateGroup& group = groups_[i];
    if (group.key < 100) continue;
    const int y = group.key / 10000, m = group.key / 100 % 100, day = group.key % 100;
    if (y == year) {
      labels_.push_back(DateLabel{group.x, platform::FormatW(L"%.2d/%.2d", m, day)});
    } else {
      labels_.push_back(DateLabel{group.x, platform::FormatW(L"%.4d/%.2d/%.2d", y, m, day)});
      year = y;
    }
  }
}

bool Viewport::ScrollByPixels(int pixels, int n, const FetchOlder& fetchOlder) {
  if (!HasSlots() || n == 0) return false;
  if (last_ == n - 1 && pixels >= 0) return false;
  int d = static_cast<int>(pixels / slot_);
  // Runs before the limits below because the callback may replace the window: 50..169 dragged left
  // by 20 slots becomes 550..669 inside it and ends at 530..649.
  if (d < 0 && first_ < 101 && fetchOlder) fetchOlder();
  if (first_ + d < 0) d = -first_;
  if (last_ + d > n - 1) d = n - 1 - last_;
  first_ += d;
  last_ += d;
  return true;
}

bool Viewport::ZoomToRange(int a, int b, int n) {
  if (a < 0 || b < 0 || a >= n || b >= n) return false;
  if (a > b) std::swap(a, b);
  if (a < first_ || b > last_) return false;
  if (last_ - first_ + 1 <= kMinShownBars) return false;
  if (a == first_ && b == last_) return false;
  // A short range grows to the right, 540..560 to 540..574. With under 35 bars from `a` to the
  // window's end it takes the last 35, so 610..615 in 500..619 becomes 585..619.
  if (b - a < kMinShownBars - 1) {
    if (last_ - a + 1 < kMinShownBars) {
      a = last_ - (kMinShownBars - 1);
      b = last_;
    } else {
      b = a + kMinShownBars - 1;
    }
  }
  first_ = std::max(first_, a);
  last_ = std::min(last_, b);
  return true;
}

bool Viewport::ZoomIn(int cursor) {
  const int c = last_ - first_ + 1;
  if (c <= kMinShownBars) return false;
  const int count = std::max(kMinShownBars, c - StepFor(kZoomInSteps, c));
  if (cursor == INT_MAX) {
    first_ = last_ - count + 1;
    return true;
  }
  // The cut falls first on the longer side of the cursor, then evenly on both.
  const int R = (c - count) & ~1;
  const int dl = cursor - first_, dr = last_ - cursor, f = std::abs(dl - dr);
  // `g` is cut from the longer side, `h` from the other. In 0..119 with the cursor at 60 the sides
  // are 60 and 59, so a cut of 40 gives h = 19 and g = 20, leaving 20..100.
  int h = 0, g = R;
  if (f < R) {
    h = (R - f) / 2;
    g = f + h;
  }
  if (dl >= dr) {
    first_ += g;
    last_ -= h;
  } else {
    first_ += h;
    last_ -= g;
  }
  return true;
}

bool Viewport::ZoomOut(int n, int cursor, const FetchOlder& fetchOlder) {
  const int c = last_ - first_ + 1;
  if (n == 0) return false;
  if (c >= n) {
    if (fetchOlder) fetchOlder();
    return false;
  }
  const int step = StepFor(kZoomOutSteps, c);
  const int a = n - last_ - 1;  // bars right of the window
  if (cursor == INT_MAX) {
    if (a >= step) {
      last_ += step;
    } else if (first_ + a >= step) {
      last_ += a;
      first_ -= step - a;
    } else {
      if (fetchOlder) fetchOlder();
      first_ = 0;
      last_ += a;
    }
    return true;
  }
  // The growth falls first on the shorter side of the cursor, then evenly on both; what a side
  // cannot take goes to the other.
  const int dl = cursor - first_, dr = last_ - cursor, f = std::abs(dl - dr);
  int h = 0, g = step;
  if (f < step) {
    h = (step - f) / 2;
    g = f + h;
  }
  int leftGrow = g, rightGrow = h;
  if (dl > dr) std::swap(leftGrow, rightGrow);
  // The order matters: the right side's excess moves left, then the left's moves right, and only
  // then is each held to what exists. At 880..999 of 1000 with the cursor at 990, the right's 50
  // all go left, giving 830..999.
  if (last_ + rightGrow > n - 1) leftGrow += last_ + rightGrow - (n - 1);
  if (first_ - leftGrow < 0) rightGrow += leftGrow - first_;
  if (last_ + rightGrow > n - 1) rightGrow = a;
  if (first_ - leftGrow < 0) {
    if (fetchOlder) fetchOlder();
    leftGrow = first_;
  }
  first_ = std::max(0, first_ - leftGrow);
  last_ = std::min(n - 1, last_ + rightGrow);
  return true;
}

int Viewport::StepCursor(int start, bool leftward, bool fromMouse, int n, bool* shifted) {
  *shifted = false;
  int k = 0;
  if (leftward) {
    k = fromMouse ? start : std::max(0, start - 1);
    if (k < first_) {
      first_ = k;
      last_ = std::max(k, last_ - 1);
      *shifted = true;
    }
  } else {
    k = std::min(n - 1, start + 1);
    // From the mouse the returned bar may lie just outside the window, which stays put: 619 in
    // 500..619 returns 620.
    if (k > last_ && !fromMouse) {
      last_ = k;
      first_ = std::min(k, first_ + 1);
      *shifted = true;
    }
  }
  return k;
}

}  // namespace kline
