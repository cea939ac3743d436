#include "platform/formulacore/bar_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/formulacore/formula_evaluator.h"
#include "platform/formulacore/formula_program.h"

namespace fc {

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
    if (count > 0) std::copy(bars, bars + count, (*held)->bars.begin());
  } else {
    std::shared_ptr<BarData> fresh;
    try {
      fresh = std::make_shared<BarData>();
      fresh->bars.assign(bars, bars + count);
    } catch (const std::bad_alloc&) {
      return false;
    }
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
