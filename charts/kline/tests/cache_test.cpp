// The disk caches as files: what a read loads and how it shrinks the request, what a write
// appends, prepends or replaces, and that broken or random files are ignored cleanly.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "base/text/encoding.h"
#include "charts/kline/kline_cache.h"
#include "platform/testing/ui_test.h"

namespace {

// Checks the disk cache functions by putting known bytes in a temporary folder, calling the read
// or write function and comparing the request, the loaded map or the file afterwards. The helpers
// work on one file per market and code: Days builds the bars, WriteBars encodes them into the
// file, and FileDates decodes the file back into its dates. A read takes the key or date and the
// count by pointer and changes them to what still has to be asked. Bar records take 64 bytes and
// money-flow records 192, and the size checks rest on that.
class KLineCacheTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    folder_ = TempDir() + "/kline";
    std::filesystem::create_directories(folder_);
  }
  std::wstring Folder() const { return Utf8ToWide(folder_); }
  std::string Path(const char* code = "600000") const { return folder_ + "/1_" + code + ".data"; }

  // `n` day bars on consecutive calendar days ending at `last` (any dates do for the cache).
  static KLineBarMap Days(int last, int n) {
    KLineBarMap bars;
    std::tm tm{};
    tm.tm_year = last / 10000 - 1900;
    tm.tm_mon = last / 100 % 100 - 1;
    tm.tm_mday = last % 100;
    // timegm and gmtime_r both work in UTC, so steps of 86400 seconds land on consecutive dates
    // whatever the local time zone or its clock changes.
    const time_t end = timegm(&tm);
    for (int i = n - 1; i >= 0; --i) {
      const time_t t = end - static_cast<time_t>(i) * 86400;
      std::tm d{};
      gmtime_r(&t, &d);
      const int date = (d.tm_year + 1900) * 10000 + (d.tm_mon + 1) * 100 + d.tm_mday;
      KLineBar bar;
      bar.iDate = date;
      // The newest bar has i = 0, so it gets price 10.00 and volume 100, and each older day gets
      // slightly more.
      bar.dOpen = bar.dHigh = bar.dLow = bar.dClose = 10.0 + i * 0.01;
      bar.lVolume = 100 + i;
      bars[kline::DayKey(date)] = bar;
    }
    return bars;
  }
  void WriteFile(const std::string& bytes, const char* code = "600000") {
    // The temporary stream truncates the old file and closes at the end of the statement, so the
    // next read sees just these bytes.
    std::ofstream(Path(code), std::ios::binary) << bytes;
  }
  void WriteBars(const KLineBarMap& bars) {
    std::string bytes;
    for (const auto& b : bars) bytes += kline::EncodeKLineRecord(b.second);
    WriteFile(bytes);
  }
  std::string ReadFile(const char* code = "600000") const {
    std::ifstream in(Path(code), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<int> FileDates() const {
    const std::string bytes = ReadFile();
    std::vector<int> dates;
    // Stops before a partial record at the end, so a test that cares about stray bytes must check
    // the file size itself.
    for (size_t i = 0; i + 64 <= bytes.size(); i += 64) {
      dates.push_back(kline::DecodeKLineRecord(reinterpret_cast<const uint8_t*>(bytes.data() + i)).iDate);
    }
    return dates;
  }

  std::string folder_;
};

TEST_F(KLineCacheTest, ReadsShrinkTheRequestToWhatTheFileLacks) {
  // Counting back 399 days from 2024-01-02 makes 2022-11-29 the first record, which is where the
  // history pull that runs out of file stops.
  WriteBars(Days(20240102, 400));  // the last record three days before 2024-01-05
  struct Case {
    const char* name;
    int64_t key;
    int32_t count;
    // With 300 bars asked up to 2024-01-05 and the file ending three days earlier, 297 come from
    // the file. Asking for 500 would need 497, more than the 400 held, so nothing is loaded.
    size_t loaded;
    int64_t key_after;
    // The first case leaves 4, not 3: the last cached day is asked again, which gives the answer a
    // date in common with the file. The pull from 2022-12-05 finds 7 days, so 293 remain.
    int32_t count_after;
  } cases[] = {
      {"push request three days after the cache", kline::DayKey(20240105), 300, 297, kline::DayKey(20240105), 4},
      {"gap past the count", kline::DayKey(20250105), 300, 0, kline::DayKey(20250105), 300},
      {"file too short for the count", kline::DayKey(20240105), 500, 0, kline::DayKey(20240105), 500},
      {"history pull from a cached date", kline::DayKey(20231201), 300, 300, kline::DayKey(20230205), 0},
      {"history pull reaching the first record", kline::DayKey(20221205), 300, 7, kline::DayKey(20221129), 293},
      {"history pull from a date the file lacks", kline::DayKey(20000101), 300, 0, kline::DayKey(20000101), 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int64_t key = c.key;
    int32_t count = c.count;
    KLineBarMap bars;
    EXPECT_EQ(c.loaded > 0, kline::ReadKLineCache(Folder(), 1, "600000", &key, &count, &bars));
    EXPECT_EQ(c.loaded, bars.size());
    EXPECT_EQ(c.key_after, key);
    EXPECT_EQ(c.count_after, count);
    if (!bars.empty()) {
      const KLineBar& b = bars.rbegin()->second;
      // Days sets neither lTime3 nor dHigh2, so these two checks cover fields that have to be
      // filled on the way through the file.
      EXPECT_EQ(b.iDate, b.lTime3);
      EXPECT_EQ(b.dHigh, b.dHigh2);
    }
  }
}

TEST_F(KLineCacheTest, WritesAppendPrependOrReplace) {
  const int today = 20240105;
  struct Case {
    const char* name;
    KLineBarMap answer;
    // The file starts with January 1 and 2. An answer of January 2 to 4 shares the 2nd, so only
    // the 3rd and 4th are added. Without a shared date the bar counts decide: one bar leaves the
    // two in place, three replace them.
    std::vector<int> dates_after;
  } cases[] = {
      {"the last date and two newer days append two", Days(20240104, 3), {20240101, 20240102, 20240103, 20240104}},
      {"older days before the first date are prepended", Days(20240101, 3), {20231230, 20231231, 20240101, 20240102}},
      {"today's bar is never written", Days(20240105, 4), {20240101, 20240102, 20240103, 20240104}},
      {"no shared date and fewer bars: unchanged", Days(20230101, 1), {20240101, 20240102}},
      {"no shared date and more bars: replaced", Days(20231201, 3), {20231129, 20231130, 20231201}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same two records, because the write before it may have changed
    // the file.
    WriteBars(Days(20240102, 2));
    kline::WriteKLineCache(Folder(), 1, "600000", c.answer, today);
    EXPECT_EQ(c.dates_after, FileDates());
  }
}

TEST_F(KLineCacheTest, ABrokenFileIsIgnoredAndReplaced) {
  // One byte more than a whole record, so the length alone shows that the file is broken.
  WriteFile(std::string(65, '\x01'));
  int64_t key = kline::DayKey(20240105);
  int32_t count = 300;
  KLineBarMap bars;
  EXPECT_FALSE(kline::ReadKLineCache(Folder(), 1, "600000", &key, &count, &bars));
  EXPECT_EQ(300, count);
  kline::WriteKLineCache(Folder(), 1, "600000", Days(20240103, 2), 20240105);
  EXPECT_EQ((std::vector<int>{20240102, 20240103}), FileDates());
}

TEST_F(KLineCacheTest, MoneyFlowRecordsRoundTripAndFollowTheSameRules) {
  data_center::structs::GetStockMFlowByDay_ans answer;
  for (int date : {20240102, 20240103, 20240104, 20240105}) {
    kline::MoneyFlowRecord r;
    r.iDate = date;
    r.iMarket = 1;
    std::snprintf(r.szCode, sizeof(r.szCode), "%s", "600000");
    // Halves and quarters are exact in binary, so the doubles can be compared for equality after
    // the round trip.
    r.dIn1 = date * 0.5;
    r.dSpare6 = -1.25;
    answer.push_back(r);
  }
  kline::WriteMoneyFlowCache(Folder(), 1, "600000", answer, 20240105);
  const std::string bytes = ReadFile();
  ASSERT_EQ(3u * 192, bytes.size());  // today's record is not cached
  // Asks for two records back from a cached date. Both the 4th and the 3rd are found, so the date
  // moves to the earliest one loaded and the count drops to 0.
  int32_t date = 20240104;
  int32_t count = 2;
  kline::MoneyFlowMap records;
  ASSERT_TRUE(kline::ReadMoneyFlowCache(Folder(), 1, "600000", &date, &count, &records));
  EXPECT_EQ(20240103, date);
  EXPECT_EQ(0, count);
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(20240103 * 0.5, records.at(20240103).dIn1);
  EXPECT_EQ(-1.25, records.at(20240104).dSpare6);
  EXPECT_STREQ("600000", records.at(20240104).szCode);
}

TEST_F(KLineCacheTest, RandomFilesAreReadOrIgnoredCleanly) {
  // The fixed seed gives the same files on every run, so a failing round can be repeated.
  std::mt19937 rng(86);
  for (int round = 0; round < 200; ++round) {
    // About a quarter of the rounds get a whole number of 64-byte records, 0 to 7, so that random
    // contents also get past a length check. The others have any length from 0 to 599.
    const size_t size = rng() % 4 == 0 ? 64 * (rng() % 8) : rng() % 600;
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    WriteFile(bytes);
    int64_t key = kline::DayKey(20240105);
    int32_t count = static_cast<int32_t>(rng() % 400);
    KLineBarMap bars;
    kline::ReadKLineCache(Folder(), 1, "600000", &key, &count, &bars);
    EXPECT_LE(bars.size(), size / 64);
    int32_t date = 20240105;
    int32_t mcount = 300;
    kline::MoneyFlowMap records;
    kline::ReadMoneyFlowCache(Folder(), 1, "600000", &date, &mcount, &records);
    EXPECT_LE(records.size(), size / 192);
    kline::WriteKLineCache(Folder(), 1, "600000", Days(20240103, 2), 20240105);
    // Holds whether the write kept the random file or replaced it: a stray tail must not survive.
    EXPECT_EQ(0u, ReadFile().size() % 64);
  }
}

}  // namespace
