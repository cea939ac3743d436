/*
 * Keeps a running distribution of traded volume over price slots of 0.01 and takes a snapshot of
 * it for each of the newest bars. Build walks from the oldest bar to the newest: it shrinks what
 * the grid holds by the bar's share of the tradable volume, spreads the new volume between low and
 * high, then merges slots into entries. ListAt hands out pointers into storage that the next Build
 * or Clear replaces.
 */
#include "platform/formulacore/chip_lists.h"

#include <algorithm>
#include <cmath>

namespace fc {
namespace {

// The grid is scaled lazily: every slot's true volume is slot × scale, so the per-bar decay of
// the whole grid costs one multiplication. The scale is folded back in before it underflows.
constexpr double kRescaleBelow = 1e-200;

int32_t Position(float price, int64_t lo, int64_t hi) {
  const double v = static_cast<double>(price) * 100.0;
  int64_t p = v < static_cast<double>(lo) ? lo : static_cast<int64_t>(v);
  if (p > hi) p = hi;
  if (p < lo) p = lo;
  return static_cast<int32_t>(p - lo);
}

}  // namespace

void ChipLists::Clear() {
  entries_.clear();
  lists_.clear();
  first_bar_ = 0;
}

void ChipLists::Build(const BarRecord* bars, int32_t count, const CapitalPair* capital,
                      int32_t capital_count) {
  Clear();
  if (!bars || count <= 0) return;
  float lowest = bars[0].low, highest = bars[0].high;
  for (int32_t i = 1; i < count; ++i) {
    lowest = std::min(lowest, bars[i].low);
    highest = std::max(highest, bars[i].high);
  }
  // Written as negations so that a NaN carried over from the first bar is refused too; the lists
  // stay empty and ListAt gives null.
  if (!(lowest <= kMaxPrice) || !(highest <= kMaxPrice) || highest < 0) return;
  const int64_t lo = static_cast<int64_t>(static_cast<double>(lowest) * 100.0 + 1.0);
  // A range narrower than two slots still gets one slot.
  const int64_t hi = std::max(lo, static_cast<int64_t>(static_cast<double>(highest) * 100.0 - 1.0));
  const size_t slots = static_cast<size_t>(hi - lo + 1);

  std::vector<double> grid(slots, 0.0);
  double scale = 1.0;
  size_t used_lo = slots, used_hi = 0;
  first_bar_ = std::max(0, count - kMaxListBars);
  lists_.reserve(static_cast<size_t>(count - first_bar_));
  std::vector<size_t> offsets;
  offsets.reserve(static_cast<size_t>(count - first_bar_));

  for (int32_t i = 0; i < count; ++i) {
    const BarRecord& b = bars[i];
    const float tradable = i < capital_count && capital ? capital[i].tradable_shares : 0.0f;
    if (tradable >= kMinTradable) {
      const double volume = static_cast<double>(static_cast<float>(static_cast<double>(b.volume)));
      // Tradable 1000 and volume 100 take the scale from 1 to 0.9, so an old slot of 50 reads as
      // 45. New volume is divided by the new scale, so it reads back in full.
      scale *= 1.0 - volume / tradable;
      // A bar that turns over the whole tradable amount makes the scale 0; dropping the old grid
      // also avoids a division by zero below.
      if (scale == 0.0 || !std::isfinite(scale)) {
        std::fill(grid.begin(), grid.end(), 0.0);
        scale = 1.0;
        used_lo = slots;
        used_hi = 0;
      } else if (std::fabs(scale) < kRescaleBelow) {
        for (size_t k = used_lo; k <= used_hi && k < slots; ++k) grid[k] *= scale;
        scale = 1.0;
      }
      const int32_t pl = Position(b.low, lo, hi), ph = Position(b.high, lo, hi),
                    pc = Position(b.close, lo, hi);
      const int32_t peak = (pl + ph + 2 * pc) / 4;
      if (peak == ph || peak == pl) {
        grid[static_cast<size_t>(peak)] += volume / scale;
      } else {
        // A triangle with its top at peak: volume 100 over slots 0 to 4 with peak 2 gives 0, 25,
        // 50, 25, 0.
        const double s = volume / (peak - pl);
        for (int32_t k = pl; k < peak; ++k)
          grid[static_cast<size_t>(k)] += (k - pl) * (s / (peak - pl)) / scale;
        for (int32_t k = peak; k <= ph; ++k)
          grid[static_cast<size_t>(k)] += (k - ph) * (s / (peak - ph)) / scale;
      }
      used_lo = std::min(used_lo, static_cast<size_t>(std::min({pl, ph, peak})));
      used_hi = std::max(used_hi, static_cast<size_t>(std::max({pl, ph, peak})));
    }
    // Older bars have shaped the grid by now but get no list.
    if (i < first_bar_) continue;

    // Adjacent slots merge into at most kMaxEntries entries; each entry takes the price of its
    // highest filled slot, so its cumulative volume is exactly the volume at or below that price.
    offsets.push_back(entries_.size());
    CostList list{0, nullptr};
    if (used_lo <= used_hi) {
      const size_t span = used_hi - used_lo + 1;
      // Rounded up: a span of 1000 slots gives width 2 and 500 entries.
      const size_t width = (span + kMaxEntries - 1) / kMaxEntries;
      double cumulative = 0.0;
      for (size_t start = used_lo; start <= used_hi; start += width) {
        const size_t end = std::min(used_hi + 1, start + width);
        double volume = 0.0;
        size_t top = slots;
        for (size_t k = start; k < end; ++k) {
          if (grid[k] == 0.0) continue;
          volume += grid[k] * scale;
          top = k;
        }
        if (top == slots) continue;
        cumulative += volume;
        entries_.push_back(
            CostEntry{static_cast<double>(lo + static_cast<int64_t>(top)) / 100.0, volume, cumulative});
        ++list.count;
      }
    }
    lists_.push_back(list);
  }
  // Pointers are set only now, because entries_ may move while it grows.
  for (size_t j = 0; j < lists_.size(); ++j) {
    if (lists_[j].count > 0) lists_[j].entries = entries_.data() + offsets[j];
  }
}

const CostList* ChipLists::ListAt(int32_t bar) const {
  const int64_t j = static_cast<int64_t>(bar) - first_bar_;
  if (bar < 0 || j < 0 || j >= static_cast<int64_t>(lists_.size())) return nullptr;
  const CostList& list = lists_[static_cast<size_t>(j)];
  return list.count > 0 ? &list : nullptr;
}

}  // namespace fc
