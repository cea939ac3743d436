// kline::Viewport: the K-line chart's visible window of bars (positions in the shown map), the
// slot one bar takes over the price plot's x range, the mapping between bars and pixels, the
// keys at the window's ends, the date axis's groups and labels, and the moves that change the
// window: zoom, scroll, zoom to a dragged range and the cursor key's step past an edge. No
// window, no device context: the control hands it the number of shown bars, the bars it labels
// and the plot's x range.
//
// A window may lie partly outside the map for a moment (the map shrank, or a caller set it
// so): the mapping answers from the window as it stands and the chart's rebuild clamps what it
// reads from the map.
//
// A move that reaches the oldest loaded bars asks for older ones through `fetchOlder` at the
// point of the move where the chart always asked; the answer may come synchronously (from the
// disk cache) and move the window before the move finishes.
//
// Thread safety: UI thread only (the chart's).
#pragma once

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "charts/kline/kline_defs.h"

// The visible bars of one month (day-like periods) or one day (others).
struct DateGroup {
  int32_t key = 0;
  int32_t first = 0;
  int32_t x = 0;
  int32_t count = 0;
};

// One date-axis label; x INT_MAX for a bar outside the window.
struct DateLabel {
  int32_t x = INT_MAX;
  std::wstring text;
};

namespace kline {

class Viewport {
 public:
  using FetchOlder = std::function<void()>;

  // ---- the window
  int First() const { return first_; }
  int Last() const { return last_; }
  // The bars in the window; 0 or less for an empty or inverted one.
  int Count() const { return last_ - first_ + 1; }
  void SetRange(int first, int last) {
    first_ = first;
    last_ = last;
  }
  // The newest `shown` bars of `n` (all of them when fewer).
  void ShowNewest(int n, int shown);
  // The map grew from `before` to `after` bars at its newest end: a window away from the start
  // moves with it, a window at the start shows the newest `shown` bars.
  void FollowGrowth(size_t before, size_t after, int shown);
  // Neither end past `index` (the map's last position after older bars came in front).
  void ClampTo(int index);

  // ---- slots over the plot
  void SetPlot(int left, int right) {
    left_ = left;
    right_ = right;
  }
  int PlotLeft() const { return left_; }
  int PlotRight() const { return right_; }
  // One slot per bar of the window over the plot less 5 pixels, no wider than a 35-bar window's;
  // the body takes four fifths of it.
  void FitSlots();
  // A slot width chosen by the caller (the bodies follow), until the next FitSlots.
  void SetSlotWidth(double slot);
  double SlotWidth() const { return slot_; }
  double BodyWidth() const { return body_; }
  double BodyFifth() const { return fifth_; }
  bool HasSlots() const { return std::fabs(slot_) > 1e-6; }

  // ---- bars and pixels
  // The bar under x of the plot; INT_MAX outside it or without slots.
  int XToIndex(int x) const {
    if (!HasSlots() || x < left_ || x > right_) return INT_MAX;
    const int i = first_ + static_cast<int>((x - left_) / slot_);
    if (i < first_) return INT_MAX;
    return i < last_ ? i : last_;
  }
  // The bar under x of a strip with its own x range, right edge excluded (the date axis).
  int StripXToIndex(int left, int right, int x) const;
  // The left edge of a bar's slot; INT_MAX outside the window.
  int IndexToX(int index) const {
    if (index < first_ || index > last_) return INT_MAX;
    return SlotLeft(index);
  }
  // The candle's centre line of a bar; INT_MAX outside the window.
  int IndexToCenterX(int index) const {
    const int x = IndexToX(index);
    if (x == INT_MAX) return INT_MAX;
    const int half = static_cast<int>(2 * fifth_);
    return x + (half > 1 ? half : 1);
  }
  // The left edge of a bar's slot without the window check (the painters' walks).
  int SlotLeft(int index) const { return static_cast<int>((index - first_) * slot_ + left_); }
  // The middle of a bar's slot, where the drawings anchor; -1 outside the window.
  int SlotMiddle(int index) const;

  // ---- the keys at the window's ends, set by the chart's rebuild
  int64_t FirstKey() const { return firstKey_; }
  // The key after the window's last bar; the newest key when the window reaches it.
  int64_t EndKey() const { return endKey_; }
  // The comparison base of the overlays.
  int64_t RememberedFirstKey() const { return rememberedKey_; }
  void RememberFirstKey(int64_t key) { rememberedKey_ = key; }
  void ForgetKeys() { firstKey_ = endKey_ = 0; }
  // The rebuild's keys; the remembered key follows a new first key, or a first key at all
  // while none is remembered.
  void SetKeys(int64_t first, int64_t end);
  // A new binding: no keys, nothing remembered, an empty window.
  void Reset();

  // ---- the date axis
  // The window's bars by month (day-like periods) or day, as the rebuild walks them: the group
  // of the window's first bar at the plot's left edge, then each further bar with its key.
  void StartDateGroups(int32_t key) {
    groups_.clear();
    groups_.push_back(DateGroup{key, first_, left_, 1});
  }
  void AddDateGroupBar(int index, int32_t key) {
    if (key == groups_.back().key) {
      ++groups_.back().count;
    } else {
      groups_.push_back(DateGroup{key, index, static_cast<int32_t>(SlotLeft(index)), 1});
    }
  }
  const std::vector<DateGroup>& DateGroups() const { return groups_; }
  // Groups made elsewhere (a caller that labels its own groups).
  void SetDateGroups(std::vector<DateGroup> groups) { groups_ = std::move(groups); }
  // The date axis's labels of `period` from the groups at the slot width: years or months for
  // day-like periods, days for the others, and for 1- and 5-minute bars too narrow for a day
  // gap the half hours of each day from `shown` (the shown bars by position).
  void BuildDateLabels(int period, const std::vector<const KLineBar*>& shown);
  const std::vector<DateLabel>& DateLabels() const { return labels_; }
  // Labels made elsewhere, for a painter given them.
  void SetDateLabels(std::vector<DateLabel> labels) { labels_ = std::move(labels); }

  // ---- moves; each false when the window stays as it was
  // Drags by whole slots (pixels < 0: towards older bars) within the `n` bars; a window at the
  // newest bar does not move further right.
  bool ScrollByPixels(int pixels, int n, const FetchOlder& fetchOlder);
  // The bars a..b (either order) inside the window, at least 35, become the window.
  bool ZoomToRange(int a, int b, int n);
  // Fewer bars by the step of the window's size, at least 35; around the cursor's bar when one
  // is set (INT_MAX: none), else keeping the newest.
  bool ZoomIn(int cursor);
  // More bars by the step of the window's size, within the `n` bars; older ones are fetched
  // when the window reaches the oldest.
  bool ZoomOut(int n, int cursor, const FetchOlder& fetchOlder);
  // The cursor key's step from bar `start` (one past an end when the cursor starts from the
  // key): the bar reached, with the window shifted one bar when it passed an edge. A step from
  // the mouse's bar (`fromMouse`) keeps that bar leftwards and shifts nothing rightwards.
  int StepCursor(int start, bool leftward, bool fromMouse, int n, bool* shifted);

 private:
  int first_ = 0, last_ = 0;
  int left_ = 0, right_ = 0;
  double slot_ = 0, body_ = 0, fifth_ = 0;
  int64_t firstKey_ = 0, endKey_ = 0, rememberedKey_ = 0;
  std::vector<DateGroup> groups_;
  std::vector<DateLabel> labels_;

  void BuildDayLabels(int period);
  void BuildMinuteLabels(int period, const std::vector<const KLineBar*>& shown);
};

}  // namespace kline
