// The chart with its disk caches switched on in "kline.ini": what a cache file saves of a
// request, what the answers write, and that with the switch off nothing is touched.
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "charts/kline/tests/kline_chart_peer.h"
#include "charts/kline/tests/kline_test_util.h"

namespace kline_tests {
namespace {

namespace fs = std::filesystem;

// Runs a whole chart against the local quote server with the cache switch set in the ini file.
// Each test writes the switch, and any cache file it needs, before it builds the chart, then
// compares the frames the server received with the chart's maps and the files left on disk. Bars
// are cached under "kline", and the two kinds of money flow under "moneyflow2" and "moneyflow3".
// Answers arrive asynchronously, so a test waits for them before it looks at the files.
class KLineChartCacheTest : public KLineTest {
 protected:
  void TearDown() override {
    std::error_code ec;
    // Removed so that the switch does not carry over to later tests. The error code overload keeps
    // a missing file from throwing.
    fs::remove(Ini(), ec);
    KLineTest::TearDown();
  }
  static fs::path Ini() { return fs::path(WideToUtf8(GetHomeDir().c_str())) / "config" / "kline.ini"; }
  void SwitchCaches(bool on) {
    fs::create_directories(Ini().parent_path());
    // The stream is closed at the end of this statement, so the setting is on disk before a chart
    // is built.
    std::ofstream(Ini()) << "[cache]\ncache_enable=" << (on ? 1 : 0) << "\n";
  }
  static fs::path Folder(const char* name) {
    return fs::path(WideToUtf8(GetAppDataDir().c_str())) / name;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // `n` bars on consecutive calendar days ending at `last`, as cache records.
  static std::string DayRecords(int last, int n) {
    std::string bytes;
    const int64_t end = kline::MakeUtcSeconds(last, 0);
    for (int i = n - 1; i >= 0; --i) {
      // The product is taken in 64 bits before the cast. With i = 0 the result is `last` itself,
      // so the records run from oldest to newest.
      const time_t t = static_cast<time_t>(end - int64_t{i} * 86400);
      std::tm d{};
      gmtime_r(&t, &d);
      KLineBar bar;
      bar.iDate = (d.tm_year + 1900) * 10000 + (d.tm_mon + 1) * 100 + d.tm_mday;
      bar.dOpen = bar.dHigh = bar.dLow = bar.dClose = 5.0;
      bar.lVolume = 7;
      bytes += kline::EncodeKLineRecord(bar);
    }
    return bytes;
  }
  // `size` is the length of one record, and `bytes` must hold at least one, since the pointer is
  // taken back from the end.
  static int LastDate(const std::string& bytes, size_t size) {
    return kline::DecodeKLineRecord(reinterpret_cast<const uint8_t*>(bytes.data() + bytes.size() - size)).iDate;
  }
};

TEST_F(KLineChartCacheTest, AFileSavesWhatItHoldsAndTheAnswerFillsIt) {
  SwitchCaches(true);
  fs::create_directories(Folder("kline"));
  ASSERT_EQ(20240105, trade_date_);  // the cases count calendar days back from this Friday
  struct Case {
    const char* name;
    std::string file;
    // The count expected in the request. Of the 300 bars wanted 297 are cached, which leaves 3
    // plus the last cached day again, so 4. The broken file saves nothing and all 300 are asked.
    std::string asked;
    size_t cached;
  } cases[] = {
      {"400 records three days behind", DayRecords(20240102, 400), "4", 297},
      {"a 65-byte file", std::string(65, '\x07'), "300", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(Folder("kline") / "1_600000.data", std::ios::binary) << c.file;
    // Taken before the chart exists, so that only frames it causes can match, not those of the
    // case before.
    const size_t before = FrameCount();
    auto chart = DayChart(1, L"600000");
    EXPECT_TRUE(Peer(chart).m_bCacheEnable);
    // The pattern is anchored at both ends, so a count of 4 cannot match a request for 400.
    ASSERT_TRUE(quote_server().WaitForFrame({-1, kCmdKLineDay, "^100600000=20240105," + c.asked + "$"}, before));
    ASSERT_TRUE(WaitForPushAnswer(*chart));
    const auto& bars = chart->GetPeriodData(0)->bars;
    if (c.cached) { EXPECT_GE(bars.size(), c.cached); }
    // The answer's days before today are in the file; today's bar is not.
    const std::string after = Read(Folder("kline") / "1_600000.data");
    // Appending records to the 65-byte file would leave a remainder of 1, so this also shows that
    // the broken bytes are gone.
    ASSERT_EQ(0u, after.size() % 64);
    EXPECT_EQ(20240104, LastDate(after, 64));
    EXPECT_GE(after.size(), c.cached * 64 + 64);
  }
}

TEST_F(KLineChartCacheTest, WithTheSwitchOffNoFileIsTouched) {
  SwitchCaches(false);
  auto chart = DayChart(1, L"600000");
  EXPECT_FALSE(Peer(chart).m_bCacheEnable);
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  // Waits until both money-flow answers are in the chart. Checking the folders earlier could pass
  // just because nothing had arrived to be written.
  ASSERT_TRUE(RunUntil([&] { return !Peer(chart).m_mapMFlowDay.empty() && !Peer(chart).m_mapMFlowDayEx.empty(); }));
  // is_empty throws for a path that does not exist, so the three folders must be there even with
  // the switch off.
  for (const char* folder : {"kline", "moneyflow2", "moneyflow3"}) {
    EXPECT_TRUE(fs::is_empty(Folder(folder))) << folder;
  }
}

TEST_F(KLineChartCacheTest, MoneyFlowCachesSaveRequestsAndTakeOtherSecuritiesAnswers) {
  SwitchCaches(true);
  // A daily money-flow file that reaches today, with 300 records.
  std::string bytes;
  const int64_t end = kline::MakeUtcSeconds(trade_date_, 0);
  for (int i = 299; i >= 0; --i) {
    const time_t t = static_cast<time_t>(end - int64_t{i} * 86400);
    std::tm d{};
    gmtime_r(&t, &d);
    kline::MoneyFlowRecord r;
    r.iDate = (d.tm_year + 1900) * 10000 + (d.tm_mon + 1) * 100 + d.tm_mday;
    r.iMarket = 1;
    std::snprintf(r.szCode, sizeof(r.szCode), "%s", "600000");
    bytes += kline::EncodeMoneyFlowRecord(r);
  }
  fs::create_directories(Folder("moneyflow2"));
  std::ofstream(Folder("moneyflow2") / "1_600000.data", std::ios::binary) << bytes;
  const size_t before = FrameCount();
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  ASSERT_TRUE(RunUntil([&] { return !Peer(chart).m_mapMFlowDayEx.empty(); }));
  // Requests sent so far have arrived by this point. Subtracting the matches after the marker from
  // those since `before` counts only what was sent while the chart loaded.
  const size_t marker = Barrier();
  EXPECT_EQ(0u, Commands(kCmdMoneyFlowByDay, "100600000=.*", before).size() -
                    Commands(kCmdMoneyFlowByDay, "100600000=.*", marker).size());
  // No file was prepared for the extended records, so they still have to be requested, exactly
  // once.
  EXPECT_EQ(1u, Commands(kCmdMoneyFlowByDayEx, "100600000=.*", before).size());
  // No daily request went out, so all 300 records came from the file, today's included.
  EXPECT_EQ(300u, Peer(chart).m_mapMFlowDay.size());
  // The extended answer was written without today's record.
  const std::string ext = Read(Folder("moneyflow3") / "1_600000.data");
  // Guards the step back of one record from the end, which an empty file would not allow.
  ASSERT_FALSE(ext.empty());
  EXPECT_EQ(0u, ext.size() % 192);
  EXPECT_LT(kline::DecodeMoneyFlowRecord(reinterpret_cast<const uint8_t*>(ext.data() + ext.size() - 192)).iDate,
            trade_date_);

  // Another security's answer goes to its own file and not into the chart.
  structs::GetStockMFlowByDay_ans other;
  for (int date : {20231228, 20231229}) {
    kline::MoneyFlowRecord r;
    r.iDate = date;
    r.iMarket = 1;
    std::snprintf(r.szCode, sizeof(r.szCode), "%s", "600036");
    other.push_back(r);
  }
  const size_t held = Peer(chart).m_mapMFlowDay.size();
  // The request passed along is a default one, so the security has to be taken from the records
  // themselves. The file is read right after the emit without waiting, so the write must be
  // finished when emit returns.
  data_center::GetStockMFlowByDaySignal().emit(other, structs::GetStockMFlowByDay_req(), structs::ResultMsg());
  EXPECT_EQ(2u * 192, Read(Folder("moneyflow2") / "1_600036.data").size());
  EXPECT_EQ(held, Peer(chart).m_mapMFlowDay.size());
}

}  // namespace
}  // namespace kline_tests
