#include "charts/kline/viewport.h"

#include <algorithm>
#include <cstdlib>

#include "charts/kline/kline_defs.h"
#include "charts/kline/kline_live_bar.h"

namespace kline {

namespace {

// The zoom steps by visible count: the first row whose bound the count reaches.
struct ZoomStep {
  int atLeast;
  int step;
};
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
  if (firstKey_ != previous || rememberedKey_ == 0) rememberedKey_ = firstKey_;
}

void Viewport::Reset() {
  first_ = last_ = 0;
  firstKey_ = endKey_ = rememberedKey_ = 0;
}

bool Viewport::ScrollByPixels(int pixels, int n, const FetchOlder& fetchOlder) {
  if (!HasSlots() || n == 0) return false;
  if (last_ == n - 1 && pixels >= 0) return false;
  int d = static_cast<int>(pixels / slot_);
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
    if (k > last_ && !fromMouse) {
      last_ = k;
      first_ = std::min(k, first_ + 1);
      *shifted = true;
    }
  }
  return k;
}

}  // namespace kline
