/*
 * Turns chip history bytes and the quote service's answer into ChipRecords and finds them again by
 * date or price. LoadChipFile hands a file's bytes to LoadChipBytes, which walks from head to head
 * and puts each record with levels into records_ under its date; SetFromChipAns scales the same
 * fields into current_, apart from the history. Both call Accumulate once the levels are in,
 * because TotalVolume and the painter's shares rest on its sums. Loading a date again and Clear
 * free records, so pointers from GetChip or GetLatestChip must not be kept across them.
 */
#include "charts/chip/chip_data_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/files/file_ops.h"
#include "data_center/structs/chip_records.h"

namespace {

constexpr size_t kHeadSize = 36;
constexpr size_t kLevelSize = 12;

// Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted by
// 24 as an int would reach the sign bit. The bytes 10 27 00 00 give 0x2710, which Price turns into
// 1.0.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }

int64_t ReadI64(const uint8_t* p) {
  return static_cast<int64_t>(static_cast<uint64_t>(ReadU32(p)) | static_cast<uint64_t>(ReadU32(p + 4)) << 32);
}

double Price(uint32_t stored) { return stored / 10000.0; }

}  // namespace

void ChipRecord::Accumulate() {
  double sum = 0.0;
  maxVolume = 0.0;
  for (ChipLevel& level : levels) {
    sum += level.volume;
    level.cumVolume = sum;
    maxVolume = std::max(maxVolume, level.volume);
  }
}

CChipDataMgr::~CChipDataMgr() { Clear(); }

bool CChipDataMgr::LoadChipFile(const std::wstring& path) {
  std::wstring file = path;
  static const std::wstring kGz = L".gz";
  // The length test comes first because the subtraction would wrap for a name shorter than the
  // suffix.
  if (file.size() >= kGz.size() && file.compare(file.size() - kGz.size(), kGz.size(), kGz) == 0)
    file.resize(file.size() - kGz.size());
  std::vector<uint8_t> bytes;
  // A missing file and one that cannot be read whole both leave the history alone; a short
  // read may be a file being written, and a half record must not replace a good one.
  if (!ReadFileBytes(file, bytes)) return false;
  return LoadChipBytes(bytes.data(), bytes.size());
}

bool CChipDataMgr::LoadChipBytes(const uint8_t* data, size_t size) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  size_t at = 0;
  bool stored = false, cutShort = false;
  // The offset never passes the size, so the unsigned difference cannot wrap. With 80 bytes that
  // start with a two-level record, 36 + 24 are used and the 20 left hold no head: the loop ends at
  // 60, and the result is false though the record is kept.
  while (data && size - at >= kHeadSize) {
    const uint8_t* head = data + at;
    at += kHeadSize;
    auto record = std::make_unique<ChipRecord>();
    record->date = ReadI32(head);
    record->pressure = Price(ReadU32(head + 4));
    record->support = Price(ReadU32(head + 8));
    record->profitRatio = ReadI32(head + 12) / 10000.0;
    record->avgCost = Price(ReadU32(head + 16));
    record->close = Price(ReadU32(head + 20));
    record->breakdownProb = ReadI32(head + 24) / 100.0;
    record->breakoutProb = ReadI32(head + 28) / 100.0;
    const int32_t count = ReadI32(head + 32);
    // The levels are taken as they come, never sized by the count: a damaged count must not
    // make the reader allocate what the file does not hold.
    bool cut = false;
    // A negative count runs no turn, so the record ends up without levels and is dropped below.
    for (int32_t i = 0; i < count; ++i) {
      if (size - at < kLevelSize) {
        cut = true;
        break;
      }
      ChipLevel level;
      level.price = Price(ReadU32(data + at));
      level.volume = static_cast<double>(ReadI64(data + at + 4));
      record->levels.push_back(level);
      at += kLevelSize;
    }
    if (!record->levels.empty()) {
      record->Accumulate();
      records_[record->date] = std::move(record);
      stored = true;
    }
    if (cut) {
      cutShort = true;
      break;
    }
  }
  return stored && !cutShort && data && at == size;
}

int CChipDataMgr::SetFromChipAns(const data_center::structs::GetChip_ans& answer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (answer.vecLevels.empty()) return 0;
  current_.date = answer.iDate;
  current_.pressure = Price(answer.uPressurePrice);
  current_.support = Price(answer.uSupportPrice);
  current_.profitRatio = answer.iProfitRatio / 10000.0;
  current_.avgCost = Price(answer.uAvgCost);
  current_.close = Price(answer.uBasePrice);
  current_.breakdownProb = answer.iBreakdownProb / 100.0;
  current_.breakoutProb = answer.iBreakthroughProb / 100.0;
  current_.levels.clear();
  current_.levels.reserve(answer.vecLevels.size());
  for (const data_center::structs::ChipLevel& in : answer.vecLevels) {
    ChipLevel level;
    level.price = Price(in.uPrice);
    level.volume = static_cast<double>(in.lVolume);
    current_.levels.push_back(level);
  }
  current_.Accumulate();
  return static_cast<int>(current_.levels.size());
}

const ChipRecord* CChipDataMgr::GetLatestChip() const {
  // The map is in date order, so the first record from the back has the greatest date; if that is
  // not positive, no earlier one is.
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
    if (!it->second) continue;
    return it->first > 0 ? it->second.get() : nullptr;
  }
  return nullptr;
}

const ChipRecord* CChipDataMgr::GetChip(int32_t date) const {
  auto it = records_.find(date);
  return it == records_.end() ? nullptr : it->second.get();
}

void CChipDataMgr::Clear() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  records_.clear();
  earliestLoadedDate_ = kNoEarliestDate;
}

ChipLevel FindNearestChipLevel(const ChipRecord& record, double price) {
  if (record.levels.empty()) return ChipLevel();
  size_t best = 0;
  double bestDistance = std::fabs(record.levels[0].price - price);
  for (size_t i = 1; i < record.levels.size(); ++i) {
    const double distance = std::fabs(record.levels[i].price - price);
    // The strict comparison keeps the lower level on a tie: for 9.25 between 9.0 and 9.5 both
    // distances are 0.25 and 9.0 stays.
    if (bestDistance > distance) {
      best = i;
      bestDistance = distance;
    }
    // In an ascending list the levels after this one can only lie farther away.
    if (record.levels[i].price >= price) break;
  }
  return record.levels[best];
}
