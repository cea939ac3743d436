// The chart's chip view against the local servers: the yearly history files (downloaded from
// the CDN or read from the chip folder, asked again after a failure, fetched again when the
// cached copy cannot be read), the chip requests with their answers, which a rebinding
// disowns, the minute timer, the record under the cursor, and the routing of the chart's file
// downloads.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "charts/chip/chip_painter.h"
#include "charts/chip/tests/chip_file_builder.h"
#include "charts/intraday/tests/fs_line_chart_peer.h"
#include "charts/kline/tests/kline_chart_fixture.h"
#include "data_center/structs/chip_records.h"
#include "testing/http_server/http_test_server.h"
#include "testing/web_server/file_hosts.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace kline_tests {
namespace {

using qrvl_testing::web::FileHost;
using qrvl_testing::web::FileMode;

constexpr int32_t kCmdChip = 501;

class KLineChipTest : public KLineChartTest {
 protected:
  void SetUp() override {
    KLineChartTest::SetUp();
    year_ = trade_date_ / 10000;
    std::error_code ec;
    std::filesystem::remove_all(WideToUtf8(ChipFolder()), ec);
    std::filesystem::create_directories(WideToUtf8(ChipFolder()), ec);
  }

  static std::wstring ChipFolder() { return GetAppDataDir() + L"work/chip/"; }
  static std::string CdnPath(int year) { return "/tdata/cost_dist/" + std::to_string(year) + "/cost_100600000.dat.gz"; }
  static std::string CachedPath(int year) {
    return WideToUtf8(ChipFolder()) + std::to_string(year) + "_cost_100600000.dat";
  }
  // One record dated 3 June of the year (the year's bar below), two levels.
  static std::string YearBytes(int year) {
    return chip_test::ChipBytes(year * 10000 + 603, {{90000, 100}, {95000, 300}});
  }
  void PublishYear(int year, FileMode mode = FileMode::kGood) {
    web_service().files().Publish(CdnPath(year), qrvl_testing::GzipForTest(YearBytes(year)), mode);
  }
  size_t Fetches(int year) { return web_service().files().Count(FileHost::kCdn, CdnPath(year)); }

  // A day chart of 600000 with one bar on 3 June of each of the six years before this one and
  // one this year, its chip painter attached and on.
  std::unique_ptr<CKLineChartPanelUI> ChipChart() {
    KLineBarMap bars;
    for (int y = year_ - 6; y <= year_; ++y) {
      const int date = y == year_ ? trade_date_ : y * 10000 + 603;
      bars[kline::DayKey(date)] = MakeBar(date, 10, 10.5, 9.5, 10.2, 10);
    }
    auto chart = FedChart(bars);
    BindQuietly(*chart, 1, L"600000");
    painter_.SetEnabled(true);
    chart->SetChipPainter(&painter_);
    return chart;
  }
  // Shows the bars from the one of `year` on and waits for every chip download to end.
  bool ScrollTo(CKLineChartPanelUI& chart, int year) {
    chart.View().SetRange(year - (year_ - 6), 6);
    chart.ResetCurShowData(false);
    return RunUntil([&] { return Peer(chart).m_mapChipDownloads.empty(); });
  }
  static std::vector<int> HistoryYears(CKLineChartPanelUI& chart) {
    std::vector<int> years;
    for (const auto& entry : chart.ChipData().History()) years.push_back(entry.first / 10000);
    return years;
  }

  int year_ = 0;
  CChipPainter painter_;
};

TEST_F(KLineChipTest, ScrollingBackFetchesTheCurrentYearAndOnlyTheMissingEarlierOnes) {
  for (int y = year_ - 6; y <= year_; ++y) PublishYear(y);
  std::ofstream(CachedPath(year_ - 2), std::ios::binary) << YearBytes(year_ - 2);
  // A copy of this year in the folder does not stand for it: the year is still growing.
  std::ofstream(CachedPath(year_), std::ios::binary) << YearBytes(year_);
  auto chart = ChipChart();

  ASSERT_TRUE(ScrollTo(*chart, year_ - 3));
  EXPECT_EQ((std::vector<size_t>{1, 1, 0, 1, 0, 0, 0}),
            (std::vector<size_t>{Fetches(year_), Fetches(year_ - 1), Fetches(year_ - 2), Fetches(year_ - 3),
                                 Fetches(year_ - 4), Fetches(year_ - 5), Fetches(year_ - 6)}));
  EXPECT_EQ((std::vector<int>{year_ - 3, year_ - 2, year_ - 1, year_}), HistoryYears(*chart));

  // Two years further: only those two.
  ASSERT_TRUE(ScrollTo(*chart, year_ - 5));
  EXPECT_EQ((std::vector<size_t>{1, 1, 0, 1, 1, 1, 0}),
            (std::vector<size_t>{Fetches(year_), Fetches(year_ - 1), Fetches(year_ - 2), Fetches(year_ - 3),
                                 Fetches(year_ - 4), Fetches(year_ - 5), Fetches(year_ - 6)}));
  // Back to a later window: nothing new is asked.
  ASSERT_TRUE(ScrollTo(*chart, year_ - 1));
  EXPECT_EQ(1u, Fetches(year_));
}

TEST_F(KLineChipTest, AFailedYearIsAskedAgainAndAnUnreadableCachedYearFetchedAgain) {
  for (int y = year_ - 6; y <= year_; ++y) PublishYear(y, y == year_ - 1 ? FileMode::kNotFound : FileMode::kGood);
  std::ofstream(CachedPath(year_ - 2), std::ios::binary) << "<html>not a chip file</html>";
  auto chart = ChipChart();

  ASSERT_TRUE(ScrollTo(*chart, year_ - 2));
  EXPECT_EQ(1u, Fetches(year_ - 1));
  EXPECT_EQ(1u, Fetches(year_ - 2));
  EXPECT_EQ((std::vector<int>{year_ - 2, year_}), HistoryYears(*chart));

  // The next history load of the same window asks the failed year again; the year once
  // unreadable is a sound cached file now and is read from the folder.
  PublishYear(year_ - 1);
  ASSERT_TRUE(ScrollTo(*chart, year_ - 2));
  EXPECT_EQ(2u, Fetches(year_ - 1));
  EXPECT_EQ(1u, Fetches(year_ - 2));
  EXPECT_EQ((std::vector<int>{year_ - 2, year_ - 1, year_}), HistoryYears(*chart));
  // Once every year came, the same window asks nothing.
  const size_t current = Fetches(year_);
  ASSERT_TRUE(ScrollTo(*chart, year_ - 2));
  EXPECT_EQ(current, Fetches(year_));
}

TEST_F(KLineChipTest, TheChipViewAsksOnlyWhileItIsOnAndTodayIsShown) {
  ASSERT_TRUE(RunUntil([] { return data_center::net::HqConnection::GetInstance()->connected(); }));
  auto chart = ChipChart();
  // The chip requests since frame `skip`, once every request sent so far has arrived.
  auto chipRequests = [&](size_t skip) {
    Barrier();
    return Commands(kCmdChip, "100600000=CMFB;20230301,10", skip).size();
  };
  auto timer = [&] {
    DuiLib::TNotifyUI msg;
    msg.sType = L"timer";
    msg.wParam = CKLineChartPanelUI::kChipTimerId;
    msg.pSender = chart.get();
    chart->Notify(&msg);
  };
  struct Case {
    const char* name;
    bool attached, enabled;
    size_t requests;  // ReqChipData and the timer
    bool history;
  } cases[] = {
      {"no painter", false, false, 0, false},
      {"painter off", true, false, 0, false},
      {"painter on", true, true, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    painter_.SetEnabled(c.enabled);
    chart->SetChipPainter(c.attached ? &painter_ : nullptr);
    chart->ChipData().SetEarliestLoadedDate(CChipDataMgr::kNoEarliestDate);
    const size_t before = Barrier();
    chart->ReqChipData();
    timer();
    chart->ResetCurShowData(false);
    EXPECT_EQ(c.requests, chipRequests(before));
    EXPECT_EQ(c.history, !Peer(chart).m_mapChipDownloads.empty());
    Peer(chart).m_mapChipDownloads.clear();
  }

  // A past date under the cursor stops the refresh; today's bar starts it again.
  chart->UpdateChipCursor(2, 100, false);
  EXPECT_EQ((year_ - 4) * 10000 + 603, Peer(chart).m_nChipShowDate);
  size_t before = Barrier();
  timer();
  EXPECT_EQ(0u, chipRequests(before));
  chart->UpdateChipCursor(6, 100, false);
  EXPECT_EQ(trade_date_, Peer(chart).m_nChipShowDate);
  before = Barrier();
  timer();
  EXPECT_EQ(1u, chipRequests(before));
}

TEST_F(KLineChipTest, TheCursorPicksTheRecordOfItsDateAndKeepsItWithinOneDate) {
  // Minute bars of two days: three of the day before, two of today.
  const int before = (year_ - 1) * 10000 + 603;
  KLineBarMap bars;
  for (int m : {935, 940, 945}) bars[kline::DayKey(before) + m] = MakeBar(before, 10, 10.5, 9.5, 10.2, 10, 1000, m);
  for (int m : {935, 940})
    bars[kline::DayKey(trade_date_) + m] = MakeBar(trade_date_, 10, 10.5, 9.5, 10.2, 10, 1000, m);
  auto chart = FedChart(bars, RECT{0, 0, 800, 600}, kline::kPeriodMin5);
  BindQuietly(*chart, 1, L"600000");
  painter_.SetEnabled(true);
  chart->SetChipPainter(&painter_);
  const std::string path = ::testing::TempDir() + "/chip_cursor.dat";
  std::ofstream(path, std::ios::binary) << chip_test::ChipBytes(before, {{90000, 100}, {99000, 300}});
  ASSERT_TRUE(chart->ChipData().LoadChipFile(Utf8ToWide(path)));
  const ChipRecord* dayBefore = chart->ChipData().GetChip(before);

  chart->UpdateChipCursor(0, 100, false);
  EXPECT_EQ(dayBefore, painter_.Record());
  EXPECT_GT(painter_.CursorPrice(), 0.0);
  // Within the same date the painter keeps what it shows, whatever that is.
  const ChipRecord other;
  painter_.SetRecord(&other);
  chart->UpdateChipCursor(2, 100, false);
  EXPECT_EQ(&other, painter_.Record());
  // Today without an answer: the latest history record.
  chart->UpdateChipCursor(3, 100, false);
  EXPECT_EQ(dayBefore, painter_.Record());
  // No bar: nothing changes.
  painter_.SetRecord(&other);
  chart->UpdateChipCursor(INT_MAX, 100, false);
  EXPECT_EQ(&other, painter_.Record());
}

TEST_F(KLineChipTest, AnAnswerIsTakenOnlyWhileARequestOfTheCurrentBindingIsOut) {
  ASSERT_TRUE(RunUntil([] { return data_center::net::HqConnection::GetInstance()->connected(); }));
  auto chart = NewChart();
  chart->SetShowMode(0);
  chart->SetPeriod(kline::kPeriodDay);
  chart->SetStock(1, L"600000", false, INT_MAX, 0);
  painter_.SetEnabled(true);
  chart->SetChipPainter(&painter_);
  struct Heard : sigslot::has_slots<sigslot::multi_threaded_local> {
    int answers = 0;
    void On(const structs::GetChip_ans&, const structs::GetChip_req&, const structs::ResultMsg&) { ++answers; }
  } heard;
  data_center::GetChipSignal().connect(&heard, &Heard::On);

  chart->ReqChipData();
  ASSERT_TRUE(RunUntil([&] { return heard.answers == 1; }));
  EXPECT_FALSE(chart->ChipData().GetCurrent().levels.empty());
  EXPECT_EQ(&chart->ChipData().GetCurrent(), painter_.Record());
  EXPECT_EQ(trade_date_, Peer(chart).m_nChipShowDate);

  // Asked for 600000, rebound to 600036 before the answer: it is not 600036's.
  chart->ReqChipData();
  chart->SetStock(1, L"600036", false, INT_MAX, 0);
  EXPECT_EQ(nullptr, painter_.Record());
  ASSERT_TRUE(RunUntil([&] { return heard.answers == 2; }));
  EXPECT_TRUE(chart->ChipData().GetCurrent().levels.empty());
  EXPECT_EQ(nullptr, painter_.Record());
  // An answer nobody asked for is dropped too.
  structs::GetChip_ans unasked;
  unasked.iDate = trade_date_;
  unasked.iCount = 1;
  unasked.vecLevels.push_back(structs::ChipLevel{90000, 5});
  data_center::GetChipSignal().emit(unasked, structs::GetChip_req(), structs::ResultMsg());
  EXPECT_TRUE(chart->ChipData().GetCurrent().levels.empty());
  heard.disconnect_all();
}

TEST_F(KLineChipTest, DownloadRepliesReachTheirConsumers) {
  const std::string chipFile = ::testing::TempDir() + "/chip_route_2023_cost_100600000.dat";
  std::ofstream(chipFile, std::ios::binary) << chip_test::ChipBytes(20230603, {{90000, 100}});
  const std::string minuteFile = ::testing::TempDir() + "/chip_route_no_minute_file.dat";
  struct Case {
    const char* name;
    int64_t id;
    int ok;
    const wchar_t* path;
    bool embedded;      // the embedded chart's loader ran
    bool loaded;        // the chip record is in the history
    bool stillPending;  // the chip download 7 is still pending
    bool askedAgain;    // the covered date moved back so the year is asked again
  } cases[] = {
      {"the embedded chart's minute file, whatever ok says", 900, 0, L"/playback_data/x", true, false, true, false},
      {"a chip year", 7, 1, L"/tdata/cost_dist/2023/cost_100600000.dat.gz", false, true, false, false},
      {"a failed chip year", 7, 0, L"/tdata/cost_dist/2023/cost_100600000.dat.gz", false, false, false, true},
      {"another path prefix", 7, 1, L"/tdata/other/2023/cost_100600000.dat.gz", false, false, false, false},
      {"an unknown id", 8, 1, L"/tdata/cost_dist/2023/cost_100600000.dat.gz", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto chart = NewChart();
    Peer(*Peer(chart).m_pFSLineChart).m_nPlaybackReqId = 900;
    Peer(chart).m_strChipPathPrefix = CKLineChartPanelUI::kChipPathPrefix;
    Peer(chart).m_mapChipDownloads[7] = 2023;
    chart->ChipData().SetEarliestLoadedDate(20220101);
    data_web_signal::HttpRequestFileCDNFirstRsp rsp;
    rsp.id = c.id;
    rsp.path = c.path;
    rsp.localPath = Utf8ToWide(c.id == 900 ? minuteFile : chipFile + ".gz");
    chart->OnCdnFirstFileDownloaded(c.ok, rsp);
    EXPECT_EQ(c.embedded, Peer(chart).m_pFSLineChart->PlaybackRequestId() == INT_MAX);
    EXPECT_EQ(c.loaded, chart->ChipData().GetChip(20230603) != nullptr);
    EXPECT_EQ(c.stillPending, Peer(chart).m_mapChipDownloads.count(7) == 1);
    EXPECT_EQ(c.askedAgain ? 20240101 : 20220101, chart->ChipData().GetEarliestLoadedDate());
  }
}

// The web client's CDN downloads reach the chart through the kit from its first full mode on:
// a chart that never showed in full mode hears none.
TEST_F(KLineChipTest, ADownloadedChipYearReachesTheChartFromItsFirstFullMode) {
  const std::string chipFile = ::testing::TempDir() + "/chip_kit_2023_cost_100600000.dat";
  struct Case {
    const char* name;
    std::vector<int> modes;  // the show modes the chart passes through before the reply
    bool loaded;
  } cases[] = {
      {"never in full mode", {}, false},
      {"in full mode", {0}, true},
      {"back in simple mode after full mode", {0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(chipFile, std::ios::binary) << chip_test::ChipBytes(20230603, {{90000, 100}});
    auto chart = NewChart();
    for (int mode : c.modes) chart->SetShowMode(mode);
    Peer(chart).m_strChipPathPrefix = CKLineChartPanelUI::kChipPathPrefix;
    Peer(chart).m_mapChipDownloads[7] = 2023;
    data_web_signal::HttpRequestFileCDNFirstRsp rsp;
    rsp.id = 7;
    rsp.path = L"/tdata/cost_dist/2023/cost_100600000.dat.gz";
    rsp.localPath = Utf8ToWide(chipFile + ".gz");
    data_web_signal::GetDataSignalHub()->m_sigGetFileCdnFirst.emit(1, rsp);
    EXPECT_EQ(c.loaded, chart->ChipData().GetChip(20230603) != nullptr);
    EXPECT_EQ(!c.loaded, Peer(chart).m_mapChipDownloads.count(7) == 1);
  }
}

}  // namespace
}  // namespace kline_tests
