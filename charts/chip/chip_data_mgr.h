// The chip (cost) distribution of one security by day: what volume was traded at which price,
// with the day's average cost, support and pressure levels and their probabilities. The K-line
// chart owns a CChipDataMgr: the history comes from chip files (one after another, backwards by
// year), today's record from the quote service's chip answer. The chart picks a record for the
// day under its cursor and hands it to the detail panel's CChipPainter.
//
// Chip file: records one after another, each a 36-byte little-endian head (date yyyymmdd,
// pressure, support, profit ratio, average cost, close, break-down and breakout probability,
// level count) and then 12 bytes per level (price, 64-bit volume). Prices and the profit
// ratio are stored times 10000, the probabilities times 100.
//
// Thread safety: UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/threading/thread_checker.h"

namespace data_center {
namespace structs {
struct GetChip_ans;
}  // namespace structs
}  // namespace data_center

struct ChipLevel {
  double price = 0.0;
  double volume = 0.0;
  double cumVolume = 0.0;  // this level's volume and every level's below it
};

struct ChipRecord {
  static constexpr int32_t kFreshDate = 20230105;

  int32_t date = kFreshDate;
  double pressure = 0.0;
  double support = 0.0;
  double avgCost = 0.0;
  double profitRatio = 0.0;        // 0 to 1
  double close = 0.0;              // separates chips in profit from trapped ones
  double breakdownProb = 0.0;      // 0 to 1
  double breakoutProb = 0.0;       // 0 to 1
  std::vector<ChipLevel> levels;   // ascending price
  double maxVolume = 0.0;          // 0 without levels

  // The last level's cumulative volume; 0 without levels.
  double TotalVolume() const { return levels.empty() ? 0.0 : levels.back().cumVolume; }
  // Recomputes the cumulative volumes and the largest volume from the levels.
  void Accumulate();
};

class CChipDataMgr {
 public:
  // No history loaded yet.
  static constexpr int32_t kNoEarliestDate = 25001010;

  CChipDataMgr() = default;
  ~CChipDataMgr();
  CChipDataMgr(const CChipDataMgr&) = delete;
  CChipDataMgr& operator=(const CChipDataMgr&) = delete;

  // Reads the records of a chip file into the history, a later record of a date replacing an
  // earlier one. A ".gz" path reads the decompressed file beside it (the name without ".gz").
  // A missing file changes nothing; a file cut short keeps every complete record before the
  // cut and the levels read of the record it cuts. Returns whether the file was sound: there,
  // readable, holding at least one record and ending where a record ends. The chart fetches a
  // cached year again when it is not.
  bool LoadChipFile(const std::wstring& path);
  // The same from bytes already read.
  bool LoadChipBytes(const uint8_t* data, size_t size);
  // Today's record from the chip answer; returns its level count. An answer without levels
  // returns 0 and changes nothing.
  int SetFromChipAns(const data_center::structs::GetChip_ans& answer);
  // The history record of the greatest date; null when there is none or that date is not
  // positive.
  const ChipRecord* GetLatestChip() const;
  const ChipRecord* GetChip(int32_t date) const;
  const ChipRecord& GetCurrent() const { return current_; }
  size_t HistorySize() const { return records_.size(); }
  const std::map<int32_t, std::unique_ptr<ChipRecord>>& History() const { return records_; }
  // Frees the history and forgets how far back it was read; today's record stays.
  void Clear();
  // Today's record back to a fresh one (another security is bound).
  void ResetCurrent() { current_ = ChipRecord(); }

  int32_t GetEarliestLoadedDate() const { return earliestLoadedDate_; }
  void SetEarliestLoadedDate(int32_t date) { earliestLoadedDate_ = date; }

 private:
  std::map<int32_t, std::unique_ptr<ChipRecord>> records_;
  ChipRecord current_;
  int32_t earliestLoadedDate_ = kNoEarliestDate;
  platform::ThreadChecker threadChecker_;
};

// The level nearest |price| in a record's ascending list (at equal distance the lower one);
// a zero level when the record has none.
ChipLevel FindNearestChipLevel(const ChipRecord& record, double price);
