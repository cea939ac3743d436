#include "platform/formulacore/bar_data.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/formulacore/formula_evaluator.h"
#include "platform/formulacore/formula_program.h"

namespace fc {
namespace {

uint64_t NextGeneration() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

// Leading bars of `given` that `old` holds byte for byte.
int32_t CommonPrefix(const std::vector<BarRecord>& old, const BarRecord* given, int32_t count) {
  const int32_t n = std::min(count, static_cast<int32_t>(old.size()));
  int32_t k = 0;
  // Blocks first: a tick changes the newest bar only, so nearly all of the run is alike.
  constexpr int32_t kBlock = 64;
  while (k + kBlock <= n &&
         std::memcmp(&old[static_cast<size_t>(k)], given + k, sizeof(BarRecord) * kBlock) == 0)
    k += kBlock;
  while (k < n && std::memcmp(&old[static_cast<size_t>(k)], given + k, sizeof(BarRecord)) == 0) ++k;
  return k;
}

// Marks `set` as the successor of the set of generation `parent` with `stable` bars alike.
void Succeed(BarData* set, uint64_t parent, int32_t stable) {
  set->parent_generation = parent;
  set->stable_bars = stable;
  set->generation = NextGeneration();
}

}  // namespace

bool BarData::Holds(const BarRecord* given, int32_t count) const {
  if (bars.size() != static_cast<size_t>(count)) return false;
  return count == 0 || std::memcmp(bars.data(), given, sizeof(BarRecord) * bars.size()) == 0;
}

void BarData::BuildColumns() {
  const size_t n = bars.size();
  const size_t stride = static_cast<size_t>(BufferStride(static_cast<int32_t>(n)));
  columns.resize(static_cast<size_t>(BarColumn::kCount) * stride);
  float* col[static_cast<size_t>(BarColumn::kCount)];
  for (size_t c = 0; c < static_cast<size_t>(BarColumn::kCount); ++c)
    col[c] = &columns[c * stride];
  for (size_t i = 0; i < n; ++i) {
    const BarRecord& b = bars[i];
    col[static_cast<size_t>(BarColumn::kOpen)][i] = b.open;
    col[static_cast<size_t>(BarColumn::kHigh)][i] = b.high;
    col[static_cast<size_t>(BarColumn::kLow)][i] = b.low;
    col[static_cast<size_t>(BarColumn::kClose)][i] = b.close;
    // Hands of 100 shares, whole hands only.
    col[static_cast<size_t>(BarColumn::kVol)][i] = static_cast<float>(b.volume / 100);
    col[static_cast<size_t>(BarColumn::kAmount)][i] = b.amount;
  }
  for (size_t c = 0; c < static_cast<size_t>(BarColumn::kCount); ++c)
    FillInvalid(col[c] + n, static_cast<int32_t>(stride - n));
}

bool TakeBars(const BarRecord* bars, int32_t count, std::shared_ptr<BarData>* held,
              std::shared_ptr<BarData>* newest) {
  // The newest set first: on a chart every kernel after the first finds its bars there, and a
  // set of another security differs within its first bar, so the check costs little when it
  // fails.
  if (*newest && (*newest)->Holds(bars, count)) {
    *held = *newest;
    return true;
  }
  if (*held && *held != *newest && (*held)->Holds(bars, count)) return true;
  // A set seen by no other kernel (the root's newest pointer aside) is rewritten in place, so a
  // kernel whose bars change between runs (a new tick) allocates nothing while the count stays.
  const long others = *held && *held == *newest ? 2 : 1;
  if (*held && held->use_count() == others && (*held)->bars.size() == static_cast<size_t>(count)) {
    BarData& set = **held;
    const int32_t stable = CommonPrefix(set.bars, bars, count);
    if (count > 0) std::copy(bars, bars + count, set.bars.begin());
    Succeed(&set, set.generation, stable);
  } else {
    std::shared_ptr<BarData> fresh;
    try {
      fresh = std::make_shared<BarData>();
      fresh->bars.assign(bars, bars + count);
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (*held) Succeed(fresh.get(), (*held)->generation, CommonPrefix((*held)->bars, bars, count));
    else Succeed(fresh.get(), 0, 0);
    *held = std::move(fresh);
  }
  try {
    (*held)->BuildColumns();
  } catch (const std::bad_alloc&) {
    (*held)->columns.clear();
    // Nobody shares a set without columns: its kernel builds them in its own Calc.
    if (*newest == *held) newest->reset();
    return true;
  }
  *newest = *held;
  return true;
}

}  // namespace fc
