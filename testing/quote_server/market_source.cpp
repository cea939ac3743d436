/*
 * Stateless helpers that reshape market data: they fold or trim lists of bars, cut a ranking to
 * length, and lay out one security's figures as a matrix row. LastBars and TopRanked take their
 * list by value and edit that copy in place, so the caller's list stays as it was.
 */
#include "testing/quote_server/market_source.h"

#include <algorithm>

namespace qrvl_testing::quote {

// REQUIRES: from < bars.size(), since bars[from] is read before the loop. An empty range still
// yields that bar. Open and previous close stay the first bar's because the loop never writes
// them.
Bar MergeBars(const std::vector<Bar>& bars, size_t from, size_t to) {
  Bar out = bars[from];
  for (size_t i = from + 1; i < to; ++i) {
    out.high = std::max(out.high, bars[i].high);
    out.low = std::min(out.low, bars[i].low);
    out.close = bars[i].close;
    out.volume += bars[i].volume;
    out.amount += bars[i].amount;
    out.time = bars[i].time;
  }
  return out;
}

std::vector<Bar> LastBars(std::vector<Bar> bars, int32_t count) {
  if (count < 0) count = 0;
  if (bars.size() > static_cast<size_t>(count)) bars.erase(bars.begin(), bars.end() - count);
  return bars;
}


std::vector<RankItem> TopRanked(std::vector<RankItem> items, int32_t n, bool descending) {
  std::stable_sort(items.begin(), items.end(), [descending](const RankItem& a, const RankItem& b) {
    return descending ? a.value > b.value : a.value < b.value;
  });
  if (n < 0) n = 0;
  if (items.size() > static_cast<size_t>(n)) items.resize(static_cast<size_t>(n));
  return items;
}

std::vector<int32_t> MatrixRow(const Snapshot& snap, const Valuation& val, const MoneyFlow& flow,
                               const BreadthRecord* breadth) {
  constexpr int32_t kColumns = 96;
  std::vector<int32_t> row(kColumns, 0);
  // Spreads a 64-bit value over two cells, low word first: 4294967301 (2^32 + 5) becomes 5, then
  // 1.
  auto put64 = [&row](int column, int64_t v) {
    row[column] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    row[column + 1] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
  };
  row[0] = snap.security;
  row[1] = static_cast<int32_t>(snap.pre_close);
  row[2] = static_cast<int32_t>(snap.open);
  row[3] = static_cast<int32_t>(snap.high);
  row[4] = static_cast<int32_t>(snap.low);
  row[5] = static_cast<int32_t>(snap.last);
  put64(8, snap.volume);
  put64(10, snap.amount);
  row[16] = val.volume_ratio;
  row[18] = val.turnover_rate / 100;
  put64(20, val.inside);
  put64(22, val.outside);
  row[25] = val.ratio_ext;
  row[27] = val.pe_ratio;
  row[28] = val.price_ratio;
  put64(36, val.total_value);
  put64(38, val.circulating_value);
  if (breadth != nullptr) {
    // b fills the high half and a the low half: a = 3, b = 2 gives 0x00020003. The mask keeps a
    // negative a from overwriting b.
    row[40] = static_cast<int32_t>((static_cast<uint32_t>(breadth->b) << 16) | (static_cast<uint32_t>(breadth->a) & 0xFFFF));
    row[41] = breadth->c & 0xFFFF;
  }
  for (int i = 0; i < 4; ++i) {
    put64(42 + 2 * i, flow.in[i]);
    put64(50 + 2 * i, flow.out[i]);
  }
  put64(60, flow.ext[0]);
  return row;
}

}  // namespace qrvl_testing::quote
