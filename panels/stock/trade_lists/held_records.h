// Keeping a day's records across pushes. A push hands over every record held so far: the same
// records with newer ones behind them, or with an earlier page in front of them. Copying
// hundreds of thousands of records on every push would dominate the refresh, so only the new
// ones are copied when the given records begin (or end) with exactly the ones held; anything
// else replaces them.
//
// The records of one security's day are ordered by a key that only grows (the sequence
// number): when the held records' first and last keys sit at the matching places of the given
// ones, everything between them is the same. The keys carry more than the sequence number
// (TickKey, TransKey), so another security's day that happens to number alike is not taken
// for the same records.
//
// Thread safety: plain functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "data_center/structs/level2_records.h"
#include "data_center/structs/tick_records.h"

namespace trade_lists {

struct KeptRecords {
  enum Kind { kSame, kAppended, kPrepended, kReplaced };
  Kind kind = kReplaced;
  size_t added = 0;  // records appended or prepended
};

// Makes |held| equal to |given|, copying as few records as it can. |key| gives a record's key.
template <class Record, class Key>
KeptRecords KeepRecords(std::vector<Record>& held, const std::vector<Record>& given, Key key) {
  KeptRecords result;
  if (&held == &given) {
    result.kind = KeptRecords::kSame;
    return result;
  }
  const size_t n = held.size();
  if (n > 0 && given.size() >= n) {
    const size_t extra = given.size() - n;
    if (key(given.front()) == key(held.front()) && key(given[n - 1]) == key(held.back())) {
      held.insert(held.end(), given.begin() + static_cast<std::ptrdiff_t>(n), given.end());
      result.kind = extra == 0 ? KeptRecords::kSame : KeptRecords::kAppended;
      result.added = extra;
      return result;
    }
    if (key(given[extra]) == key(held.front()) && key(given.back()) == key(held.back())) {
      held.insert(held.begin(), given.begin(), given.begin() + static_cast<std::ptrdiff_t>(extra));
      result.kind = KeptRecords::kPrepended;
      result.added = extra;
      return result;
    }
  }
  held = given;
  result.added = given.size();
  return result;
}

inline auto TickKey(const data_center::structs::TickItem& t) {
  return std::make_tuple(t.iSerial, t.iTime, t.shtMarket, std::cref(t.sCode));
}
inline auto TransKey(const data_center::structs::TransDataItem& t) {
  return std::make_tuple(t.lSerial, t.lTime, t.lBuyOrder, t.lSellOrder, t.lVolume);
}

}  // namespace trade_lists
