// The chip records: history files read record by record (cut files, repeated dates, records
// without levels, damaged counts, the ".gz" name), 10,000 seeded mutations of them, today's
// record from the chip answer, the latest record and the nearest-level search.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <random>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/chip/chip_data_mgr.h"
#include "charts/chip/tests/chip_file_builder.h"
#include "data_center/structs/chip_records.h"

namespace {

using chip_test::ChipBytes;

// The process id in the name keeps test processes that run at the same time from writing each
// other's files.
std::string ChipTempPath(const std::string& name) {
  return ::testing::TempDir() + "chip_" + std::to_string(::getpid()) + "_" + name;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before the
// reader opens it.
void WriteChipFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// "date:levels" of every history record in date order.
std::vector<std::string> History(const CChipDataMgr& mgr) {
  std::vector<std::string> out;
  // Only these four dates are looked up; a case that uses another date needs it added here, or its
  // record goes unseen.
  for (int32_t date : {20240101, 20240102, 20240103, 1}) {
    if (const ChipRecord* r = mgr.GetChip(date)) out.push_back(std::to_string(date) + ":" + std::to_string(r->levels.size()));
  }
  return out;
}

TEST(ChipFileTest, RecordsAreReadUntilTheFileBreaks) {
  const std::string good = ChipBytes(20240101, {{90000, 100}, {95000, 300}});
  // This record takes 60 bytes, a 36-byte head and two levels of 12. Several cases put it before
  // or after a damaged or empty record to show that it survives its neighbour.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> history;
    bool sound;  // what the chart trusts as a cached year
  } cases[] = {
      {"whole records", good + ChipBytes(20240102, {{91000, 5}}), {"20240101:2", "20240102:1"}, true},
      {"head cut short", good + ChipBytes(20240102, {{91000, 5}}).substr(0, 20), {"20240101:2"}, false},
      {"level cut short keeps the levels read",
       good + ChipBytes(20240102, 3, {{91000, 5}, {92000, 6}}) + std::string(5, '\x01'),
       {"20240101:2", "20240102:2"}, false},
      {"the later record of a date replaces the earlier", good + ChipBytes(20240101, {{91000, 5}}), {"20240101:1"}, true},
      {"a record without levels is dropped", ChipBytes(20240102, {}) + good, {"20240101:2"}, true},
      {"a negative count is a record without levels", ChipBytes(20240102, -7, {}) + good, {"20240101:2"}, true},
      {"a count beyond the file", ChipBytes(20240103, 0x7FFFFFFF, {{91000, 5}, {92000, 6}}), {"20240103:2"}, false},
      {"empty file", "", {}, false},
      {"levels-less records only", ChipBytes(20240102, {}), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = ChipTempPath("history.dat");
    WriteChipFile(path, c.bytes);
    CChipDataMgr mgr;
    // The result and the history are checked apart, because a file that is not sound may still
    // leave records. In the case cut inside a level, the head states 3 levels, two are read, and
    // the 5 bytes left are fewer than 12: the load returns false, yet both levels stay.
    EXPECT_EQ(c.sound, mgr.LoadChipFile(Utf8ToWide(path)));
    EXPECT_EQ(c.history, History(mgr));
    std::remove(path.c_str());
  }
}

TEST(ChipFileTest, FieldsAreScaledAndTheGzNameReadsTheFileBesideIt) {
  const std::string path = ChipTempPath("600000.dat");
  // The volumes 100, 300, 100 accumulate to 100, 400, 500, which the checks on cumVolume,
  // TotalVolume and maxVolume below rest on.
  WriteChipFile(path, ChipBytes(20240101, {{90000, 100}, {95000, 300}, {99000, 100}}));
  CChipDataMgr mgr;
  EXPECT_FALSE(mgr.LoadChipFile(Utf8ToWide(ChipTempPath("missing.dat"))));
  EXPECT_EQ(0u, mgr.HistorySize());
  // No file of this name is written, so a record can only come from the name without the suffix.
  mgr.LoadChipFile(Utf8ToWide(path + ".gz"));
  const ChipRecord* r = mgr.GetLatestChip();
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(20240101, r->date);
  // The head values are the fixed ones of ChipBytes: 102000 / 10000 gives 10.2 here, and a stored
  // 12 / 100 gives the 0.12 further down.
  EXPECT_DOUBLE_EQ(10.2, r->pressure);
  EXPECT_DOUBLE_EQ(8.8, r->support);
  EXPECT_DOUBLE_EQ(0.6543, r->profitRatio);
  EXPECT_DOUBLE_EQ(9.31, r->avgCost);
  EXPECT_DOUBLE_EQ(9.5, r->close);
  EXPECT_DOUBLE_EQ(0.12, r->breakdownProb);
  EXPECT_DOUBLE_EQ(0.34, r->breakoutProb);
  ASSERT_EQ(3u, r->levels.size());
  EXPECT_DOUBLE_EQ(9.9, r->levels[2].price);
  EXPECT_DOUBLE_EQ(400, r->levels[1].cumVolume);
  EXPECT_DOUBLE_EQ(500, r->TotalVolume());
  EXPECT_DOUBLE_EQ(300, r->maxVolume);
  // Moved off its default first, so that the check after Clear shows a real reset.
  mgr.SetEarliestLoadedDate(20240101);
  mgr.Clear();
  EXPECT_EQ(nullptr, mgr.GetLatestChip());
  EXPECT_EQ(CChipDataMgr::kNoEarliestDate, mgr.GetEarliestLoadedDate());
  std::remove(path.c_str());
}

TEST(ChipFileTest, TheLatestRecordNeedsAPositiveDate) {
  CChipDataMgr mgr;
  // The date goes through an unsigned word in the builder and has to come back negative from the
  // reader.
  const std::string early = ChipBytes(-5, {{1, 1}});
  mgr.LoadChipBytes(reinterpret_cast<const uint8_t*>(early.data()), early.size());
  EXPECT_EQ(nullptr, mgr.GetLatestChip());  // the only date is not positive
  // The later date is stored first, so returning the record read last would fail. The record of
  // date -5 is still in the history and must not get in the way.
  const std::string both = ChipBytes(20240102, {{1, 1}}) + ChipBytes(20240101, {{1, 1}, {2, 2}});
  mgr.LoadChipBytes(reinterpret_cast<const uint8_t*>(both.data()), both.size());
  ASSERT_NE(nullptr, mgr.GetLatestChip());
  EXPECT_EQ(20240102, mgr.GetLatestChip()->date);
}

// Whatever the bytes, reading ends, touches only the buffer and never holds more levels than
// the bytes could carry (a damaged count must not size an allocation).
TEST(ChipFileTest, SeededMutationsReadSafely) {
  // The seeds start from different paths of the reader: two whole records, a record cut short, a
  // count far beyond the bytes, and a negative count followed by a negative volume.
  const std::vector<std::string> seeds = {
      ChipBytes(20240101, {{90000, 100}, {95000, 300}}) + ChipBytes(20240102, {{91000, 5}}),
      ChipBytes(20240102, 3, {{91000, 5}, {92000, 6}}),
      ChipBytes(20240103, 0x7FFFFFFF, {{91000, 5}}),
      ChipBytes(20240102, -7, {}) + ChipBytes(20240101, {{1, -1}}),
  };
  // The fixed seed repeats the same run with the same build, so the mutation number in a failure
  // message can be reached again.
  std::mt19937 rng(20240101);
  for (int n = 0; n < 10000; ++n) {
    std::string bytes = seeds[rng() % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 4);
    // Erasing can use up all the bytes, and the remainder by a size of zero on the next line would
    // be undefined.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = rng() % bytes.size();
      // One edit overwrites a byte; the others remove or insert 1 to 12 bytes, which shifts every
      // later field out of its place.
      switch (rng() % 3) {
        case 0: bytes[at] = static_cast<char>(rng()); break;
        case 1: bytes.erase(at, 1 + rng() % 12); break;
        default: bytes.insert(at, std::string(1 + rng() % 12, static_cast<char>(rng()))); break;
      }
    }
    // A fresh manager for each mutation, since levels kept from an earlier one would count against
    // this buffer's size.
    CChipDataMgr mgr;
    mgr.LoadChipBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    size_t levels = 0;
    for (const auto& entry : mgr.History()) {
      ASSERT_FALSE(entry.second->levels.empty());
      levels += entry.second->levels.size();
    }
    // Each stored level used up 12 bytes of its own; a date that comes twice only lowers the sum,
    // as the later record replaces the earlier.
    ASSERT_LE(levels * 12, bytes.size()) << "mutation " << n;
  }
}

TEST(ChipAnswerTest, TheAnswerFillsTodaysRecordUnlessItHasNoLevels) {
  CChipDataMgr mgr;
  data_center::structs::GetChip_ans answer;
  answer.iDate = 20240105;
  answer.uAvgCost = 93100;
  answer.iProfitRatio = 5000;
  answer.iBreakthroughProb = 50;
  // The other fields are already filled in here, so the untouched date shows that the empty answer
  // is turned away before anything is copied.
  EXPECT_EQ(0, mgr.SetFromChipAns(answer));
  EXPECT_EQ(ChipRecord::kFreshDate, mgr.GetCurrent().date);
  answer.vecLevels = {{90000, 10}, {95000, 30}};
  EXPECT_EQ(2, mgr.SetFromChipAns(answer));
  EXPECT_EQ(20240105, mgr.GetCurrent().date);
  EXPECT_DOUBLE_EQ(9.31, mgr.GetCurrent().avgCost);
  EXPECT_DOUBLE_EQ(0.5, mgr.GetCurrent().profitRatio);
  EXPECT_DOUBLE_EQ(0.5, mgr.GetCurrent().breakoutProb);
  EXPECT_DOUBLE_EQ(30, mgr.GetCurrent().maxVolume);
  EXPECT_DOUBLE_EQ(40, mgr.GetCurrent().TotalVolume());
  // A smaller answer after a larger one: a level or maximum left over from the 10 and 30 before
  // would show in the count or in maxVolume.
  answer.vecLevels = {{80000, 1}};
  EXPECT_EQ(1, mgr.SetFromChipAns(answer));
  EXPECT_DOUBLE_EQ(1, mgr.GetCurrent().maxVolume);  // not kept from the earlier answer
  // Today's record stays out of the history, however many answers arrive.
  EXPECT_EQ(0u, mgr.HistorySize());
}

TEST(ChipNearestLevelTest, TheNearestLevelInAscendingOrder) {
  ChipRecord record;
  // The levels are written out in ascending price, which the search needs for its early stop. It
  // reads prices only, so the volumes do not affect the outcome.
  record.levels = {{9.0, 1, 1}, {9.5, 1, 2}, {10.0, 1, 3}};
  struct Case {
    double price;
    double found;
  } cases[] = {
      {9.1, 9.0}, {9.4, 9.5},   // between two: the nearer
      {9.25, 9.0},              // equal distance: the lower
      {8.0, 9.0},               // below the first
      {11.0, 10.0},             // above the last
      {9.5, 9.5},
  };
  // The tie at 9.25 is exact, because 9.0, 9.25 and 9.5 have exact binary values and both
  // distances come out as 0.25.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.found, FindNearestChipLevel(record, c.price).price) << c.price;
  // A record without levels gives a default level, and as it is returned by value it does not
  // depend on the temporary record.
  EXPECT_DOUBLE_EQ(0.0, FindNearestChipLevel(ChipRecord(), 9.0).price);
}

}  // namespace
