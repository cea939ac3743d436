// The intraday panel's data: the multi-day batch, the trading-day roll-over, the market-index
// series, the history day read from a file on the local CDN, and the overlays with their own
// registrations. The quote server's recorded frames and the service's counts are the oracle.
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "charts/intraday/tests/intraday_test_util.h"
#include "ui/controls/share_name_dlg.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace intraday_tests {
namespace {

using IntradayDataTest = IntradayTest;

// Builds a minute whose average equals its price. The amount is left at its default, so tests that
// depend on amounts need another source.
structs::MinItem Minute(int16_t minute, double price) {
  structs::MinItem m;
  m.shtMinute = minute;
  m.dPrice = m.dAvgPrice = price;
  m.lVolume = 100;
  return m;
}

// Plants a one-minute day and a previous close of 9.99 for yesterday, then lets a real batch
// answer arrive over them. The two markers show which parts the answer may overwrite.
TEST_F(IntradayDataTest, ABatchReplacesDaysButNeverAKnownPreviousClose) {
  CFSLineChartPanelUI panel;
  Peer(panel).m_nSimpleMode = 0;  // the simple display ignores batches
  panel.SetStock(1, L"600000", INT_MAX, false);
  const int yesterday = wire::PreviousTradingDay(trade_date_);
  Peer(panel).m_mapDayMin[yesterday] = {Minute(570, 1.0)};
  Peer(panel).m_mapPreClose[yesterday] = 9.99;
  // Counted before the request, so that the wait below looks past frames already sent and cannot
  // be satisfied by an older one.
  const size_t frames_before = quote_server().Frames().size();
  ASSERT_TRUE(panel.FSLineMultiDayMinReq(trade_date_, 3));
  const auto frame = quote_server().WaitForFrame({-1, 300, ""}, frames_before);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ("100600000=" + std::to_string(trade_date_) + ",3", frame->text);
  // INT_MAX means that no batch request is outstanding, so this waits until the answer has been
  // taken in.
  ASSERT_TRUE(RunUntil([&] { return Peer(panel).m_nBatchReqId == INT_MAX; }));
  // The server's days before the trading day: yesterday's one minute replaced, the day before
  // added with its previous close, yesterday's known previous close kept.
  const int before_yesterday = wire::PreviousTradingDay(yesterday);
  ASSERT_EQ(1u, Peer(panel).m_mapDayMin.count(before_yesterday));
  // A full day from the server is far longer than the single planted minute, which shows
  // replacement rather than merging into a stub.
  EXPECT_GT(Peer(panel).m_mapDayMin[yesterday].size(), 200u);
  EXPECT_EQ(0, Peer(panel).m_mapDayMin[yesterday].front().shtMinute);
  EXPECT_EQ(9.99, Peer(panel).m_mapPreClose[yesterday]);
  EXPECT_GT(Peer(panel).m_mapPreClose[before_yesterday], 0);
  // The planted 9.99 must stay with its own day and not spread to the day the batch added.
  EXPECT_NE(9.99, Peer(panel).m_mapPreClose[before_yesterday]);
  // A day count that needs no more days asks nothing.
  const size_t frames_after = CaughtUpFrames();
  EXPECT_FALSE(panel.FSLineMultiDayMinReq(trade_date_, 0));
  EXPECT_FALSE(panel.FSLineMultiDayMinReq(trade_date_, -2));
  // Gives a request sent by mistake the chance to go out before the frames are counted again.
  PumpUntilIdle();
  EXPECT_EQ(frames_after, CaughtUpFrames());
}

// The number of days is set in the field directly, so the batch request can only come from
// ReConnect.
TEST_F(IntradayDataTest, ConnectingAMultiDayViewAsksForTheMissingDays) {
  CFSLineChartPanelUI panel;
  Peer(panel).m_nSimpleMode = 0;
  panel.SetStock(1, L"600000", INT_MAX, false);
  Peer(panel).m_nDayNum = 3;
  const size_t frames_before = quote_server().Frames().size();
  panel.ReConnect();
  const auto frame = quote_server().WaitForFrame({-1, 300, ""}, frames_before);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ("100600000=" + std::to_string(trade_date_) + ",3", frame->text);  // nothing loaded: 3 days
  // The request id alone is not enough, since INT_MAX also holds when nothing was asked. More than
  // one day in the map shows that the answer arrived.
  ASSERT_TRUE(RunUntil([&] { return Peer(panel).m_nBatchReqId == INT_MAX && Peer(panel).m_mapDayMin.size() > 1; }));
  // The pattern has to match the whole frame, so the four types must go out together in a single
  // subscription.
  EXPECT_EQ(1u, SubscribeFrames(R"(100600000=\+100,\+102,\+120,\+123)"));
}

TEST_F(IntradayDataTest, AMultiDayViewChosenBeforeTheFirstClockAsksItsDaysFromTheMarketsDay) {
  // A chart bound before the market's clock is known: the days chosen then are counted back from
  // the trading day once it comes, never from the machine's date.
  SetClock(1, 0, 0);
  CFSLineChartPanelUI panel;
  Peer(panel).m_nSimpleMode = 0;
  Peer(panel).m_nPeriod = 101;  // the multi-day period, as the K-line chart sets it
  panel.SetStock(1, L"600000", INT_MAX, false);
  ASSERT_EQ(0, Peer(panel).m_nTradeDate);
  const size_t frames_before = quote_server().Frames().size();
  // The trading day is still 0 here, so a request built at once would carry a useless date. The
  // check of the batches below allows exactly one request, dated with the market's day.
  panel.SetDayNum(3, true);
  // Emitting on the hub is what tells the panel; updating the store alone would not send the
  // signal.
  SetClock(1, trade_date_, trade_date_, true);
  ASSERT_TRUE(RunUntil([&] { return Peer(panel).m_mapDayMin.size() >= 2; }));
  const std::vector<wire::ClientMessage> frames = quote_server().Frames();
  std::vector<std::string> batches;
  for (size_t i = frames_before; i < frames.size(); ++i) {
    if (frames[i].command == 300 && frames[i].sub_kind == 3) batches.push_back(frames[i].text);
  }
  EXPECT_EQ(std::vector<std::string>{"100600000=" + std::to_string(trade_date_) + ",3"}, batches);
  EXPECT_EQ(1u, Peer(panel).m_mapDayMin.count(wire::PreviousTradingDay(trade_date_)));
  // The map is ordered by date, so its last key is the newest day. Days counted from a later
  // calendar date would show up here.
  EXPECT_LE(Peer(panel).m_mapDayMin.rbegin()->first, trade_date_);
}

// Loads three days and one auction point, then announces a clock. A new trading day makes room in
// a three-day view by dropping the oldest day, and empties a single-day view. A new calendar date
// within the same trading day must leave everything in place. The dates are literals, so the last
// case depends on the server's trading day being 20240105.
TEST_F(IntradayDataTest, ANewTradingDayDropsTheOldestOrEveryDayButACalendarChangeNothing) {
  const int next_day = 20240108;
  struct Case {
    const char* name;
    int days_shown;
    int trading_day;
    int calendar_date;
    std::vector<int> days_after;
    int trade_date_after;
  } cases[] = {
      {"three-day view", 3, next_day, next_day, {20240104, 20240105}, next_day},
      {"single-day view", 1, next_day, next_day, {}, next_day},
      {"same trading day, next calendar date", 3, 20240105, next_day, {20240103, 20240104, 20240105}, 20240105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store's clock is shared, and the case before may have moved it to the next day. It is
    // set back before the panel binds, so that the panel starts from the old trading day.
    SetClock(1, trade_date_, trade_date_);
    CFSLineChartPanelUI panel;
    panel.SetStock(1, L"600000", INT_MAX, false);
    Peer(panel).m_nDayNum = c.days_shown;
    for (int day : {20240103, 20240104, 20240105}) {
      Peer(panel).m_mapDayMin[day] = {Minute(570, 10.0)};
      Peer(panel).m_mapPreClose[day] = 10.0;
    }
    Peer(panel).m_vecJhjj.push_back(FSJhjjPoint{92500, 10.0, 100, 0, false});
    // The results are read right after this call without pumping messages, so the panel has to
    // handle the signal within the emit.
    SetClock(1, c.trading_day, c.calendar_date, true);
    std::vector<int> days;
    for (const auto& d : Peer(panel).m_mapDayMin) days.push_back(d.first);
    EXPECT_EQ(c.days_after, days);
    // Days and their previous closes must be dropped together; a close left behind would belong to
    // a day no longer held.
    EXPECT_EQ(c.days_after.size(), Peer(panel).m_mapPreClose.size());
    EXPECT_EQ(c.trade_date_after, Peer(panel).m_nTradeDate);
    // The auction points belong to the current trading day: they go when the day rolls over and
    // survive a mere calendar change.
    EXPECT_EQ(c.trade_date_after == next_day, Peer(panel).m_vecJhjj.empty());
  }
}

// Two panels on different stocks, of which only the first is bound with the index flag. The pushed
// series must reach the first and leave no trace in the second.
TEST_F(IntradayDataTest, TheMarketIndexSeriesLandsOnlyWhereItIsShown) {
  CFSLineChartPanelUI shown, plain;
  shown.SetStock(1, L"600000", INT_MAX, true);
  plain.SetStock(1, L"600036", INT_MAX, false);
  shown.ReConnect();
  plain.ReConnect();
  ASSERT_TRUE(RunUntil([&] {
    return SubscribeFrames(R"(900888004=\+100,\+102,\+120,\+123)") == 1 &&
           SubscribeFrames(R"(100600036=\+100,\+102,\+120,\+123)") == 1;
  }));
  // Both panels are connected by now, so a count of one shows that the second did not register for
  // the index.
  EXPECT_EQ(1, HqRef(kMarketIndex, 120));
  // Two pair records, as the service pushes the whole series: a stock and its value each.
  std::vector<wire::Bar> pairs(2);
  for (int i = 0; i < 2; ++i) {
    pairs[i].time = i;
    pairs[i].pre_close = 1;  // the record is valid
    // In a pair record the price fields change their meaning: open and low hold security numbers,
    // high and close the value that goes with each. 100600000 is read back as code 600000, and
    // 200000001 as 000001 with its leading zeros.
    pairs[i].open = kPufa;
    pairs[i].high = 123 + i;
    pairs[i].low = kPingan;
    pairs[i].close = 456;
  }
  ASSERT_EQ(1u, quote_server().PushQuote(120, kMarketIndex, wire::MinutePush(120, kMarketIndex, pairs)));
  ASSERT_TRUE(RunUntil([&] { return Peer(shown).m_mapMarketIdx[trade_date_].size() == 2; }));
  const structs::MinPairItem& first = Peer(shown).m_mapMarketIdx[trade_date_].front();
  // The record's index 0 is the first trading minute, 570 or 09:30.
  EXPECT_EQ(570, first.shtMinute);
  EXPECT_EQ("600000", first.sCode);
  EXPECT_EQ("000001", first.sCode2);
  PumpUntilIdle();
  // Checked with empty() because indexing the map would itself create an entry for the day.
  EXPECT_TRUE(Peer(plain).m_mapMarketIdx.empty());
  EXPECT_TRUE(Peer(shown).m_mapDayMin[trade_date_].empty());  // the series is not the stock's minutes
}

// Feeds a whole-day answer ending at 689 (11:29) and then a pushed 780 (13:00). The clock jumps by
// 91 minutes but the trading minutes are neighbours, so the push must simply be appended.
TEST_F(IntradayDataTest, TheFirstAfternoonMinuteFollowsTheLastMorningMinute) {
  CFSLineChartPanelUI panel;
  panel.SetStock(1, L"600000", INT_MAX, false);
  structs::GetMinData_req req;
  req.market = 1;
  req.code = "600000";
  structs::GetMinData_ans whole;
  whole.vItems = {Minute(0, 10.0), Minute(688, 10.1), Minute(689, 10.2)};
  data_center::GetRtMinDataSignal().emit(whole, req, structs::ResultMsg());
  structs::GetMinData_ans push;
  push.vItems = {Minute(780, 10.3)};
  data_center::GetRtMinDataSignal().emit(push, req, structs::ResultMsg());
  // Three records from the whole answer and the pushed one; a rejected or merged push would leave
  // three.
  ASSERT_EQ(4u, Today(&panel).size());
  EXPECT_EQ(780, Today(&panel).back().shtMinute);
  PumpUntilIdle();
  EXPECT_EQ(0u, SubscribeFrames(R"(100600000=\+120)"));  // no gap: the day is not asked for again
}

// ---- History day ----------------------------------------------------------------------------

// One 44-byte record of the history-day file, written field by field.
std::string PlaybackRecord(int32_t index, uint32_t open, uint32_t price, int64_t volume, int64_t amount) {
  // The bytes start as zeros, so the fields not written below read as zero. The last field ends at
  // 36 + 8 = 44, the exact record length.
  std::string r(44, '\0');
  // Writes the lowest byte first, whatever the machine's own order. 101000 is 0x18A88, so four
  // bytes at offset 12 become 88 8A 01 00.
  auto put = [&r](size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) r[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
  };
  // Going through uint32_t keeps the bit pattern of a negative index, which the case with index -1
  // needs.
  put(4, static_cast<uint32_t>(index), 4);
  put(12, open, 4);
  put(24, price, 4);
  put(28, static_cast<uint64_t>(volume), 8);
  put(36, static_cast<uint64_t>(amount), 8);
  return r;
}

// Publishes one file per case, lets the panel download it through the owner's signal path and
// compares the minutes it holds afterwards. Good files give minutes; a file with any defect must
// give none at all, not the records before the defect.
TEST_F(IntradayDataTest, TheHistoryDayIsReadFromTheCdnAndAnythingButAMinuteFileGivesTheEmptyChart) {
  // Three records become four minutes. Index 0 yields both the opening record, minute 0 at 101000
  // / 10000 = 10.10, and minute 570. Index 1 is 571, and index 120 is 780, the first minute after
  // the lunch break.
  const std::string good = PlaybackRecord(0, 101000, 102000, 300, 3060000) + PlaybackRecord(1, 0, 103000, 100, 1030000) +
                           PlaybackRecord(120, 0, 104000, 200, 2080000);
  std::string ascending;
  // Indexes 0 to 240 inclusive make 241 records, a full day. The case that uses this adds one
  // more, which also repeats index 240.
  for (int i = 0; i <= 240; ++i) ascending += PlaybackRecord(i, 100000, 100000, 1, 100);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> minutes;  // empty: the empty chart
    double first_price;
  } cases[] = {
      {"index 0 first", good, {0, 570, 571, 780}, 10.10},
      {"no index 0", PlaybackRecord(1, 0, 103000, 100, 1030000) + PlaybackRecord(2, 0, 104000, 100, 1040000),
       {571, 572}, 10.30},
      {"empty", "", {}, 0},
      {"truncated", good.substr(0, good.size() - 10), {}, 0},
      {"index past the day", PlaybackRecord(241, 0, 100000, 1, 1), {}, 0},
      {"negative index", PlaybackRecord(-1, 0, 100000, 1, 1), {}, 0},
      {"descending", PlaybackRecord(2, 0, 100000, 1, 1) + PlaybackRecord(1, 0, 100000, 1, 1), {}, 0},
      {"one record too many", ascending + PlaybackRecord(240, 0, 100000, 1, 1), {}, 0},
      {"5 MB of junk", std::string(5 << 20, 'A'), {}, 0},
      {"an HTML page", "<html><body><h1>404 Not Found</h1></body></html>\n", {}, 0},
  };
  web_client();  // the fixture's client downloads
  int day = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets its own day, from 20231201 on, and with it its own path, so a file fetched
    // for one case cannot answer another.
    const int date = 20231200 + day++;
    char path[96];
    std::snprintf(path, sizeof(path), "/playback_data/2023/12/%02d/min_100600000.dat", date % 100);
    web_service().files().Publish(path, c.bytes);
    CFSLineChartPanelUI panel;
    panel.SetWebClient(&web_client());
    Peer(panel).m_bPlayback = true;
    // The file holds no previous close, so it is handed over beforehand and has to come out as the
    // panel's previous close after loading.
    Peer(panel).m_dHisPreClose = 9.80;
    panel.SetStock(1, L"600000", date, false);
    // The owner's part: the finished download goes to the panel's loader.
    struct Loader : sigslot::has_slots<sigslot::multi_threaded_local> {
      CFSLineChartPanelUI* panel = nullptr;
      int done = 0;
      void On(int, const data_web_signal::HttpRequestFileCDNFirstRsp& rsp) {
        // The hub reports every download, so answers to other requests are passed over. The
        // comparison has to come before the load, after which the panel's request id is expected
        // to be INT_MAX again.
        if (rsp.id != Peer(panel).m_nPlaybackReqId) return;
        panel->LoadPlaybackFile(rsp.localPath);
        ++done;
      }
    } loader;
    loader.panel = &panel;
    // Connected before ReConnect starts the download, so the answer cannot arrive while nobody
    // listens.
    data_web_signal::GetDataSignalHub()->m_sigGetFileCdnFirst.connect(&loader, &Loader::On);
    panel.ReConnect();
    // A real id shows that the download was asked for; without it the wait below would only time
    // out.
    ASSERT_NE(INT_MAX, Peer(panel).m_nPlaybackReqId);
    ASSERT_TRUE(RunUntil([&] { return loader.done == 1; }));
    EXPECT_EQ(INT_MAX, Peer(panel).m_nPlaybackReqId);
    std::vector<int> minutes;
    // A day that was never stored reads as an empty list here, which is what the empty chart
    // expects.
    for (const auto& m : Peer(panel).m_mapDayMin[date]) minutes.push_back(m.shtMinute);
    EXPECT_EQ(c.minutes, minutes);
    if (!c.minutes.empty()) {
      EXPECT_DOUBLE_EQ(c.first_price, Peer(panel).m_mapDayMin[date].front().dPrice);
      EXPECT_DOUBLE_EQ(9.80, Peer(panel).m_dPreClose);
    }
    EXPECT_EQ(0, HqRef(kPufa, 120));  // a past day registers nothing
    // The loader lives for one pass only, so it leaves the hub, which goes on existing, before it
    // is destroyed.
    loader.disconnect_all();
  }
}

// Loads a two-record file directly, without a download, and checks that each average is a running
// one from the start of the day, not the minute's own.
TEST_F(IntradayDataTest, TheAveragesOfTheHistoryDayComeFromAmountAndVolume) {
  const std::string path = TempDir() + "/day.dat";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  const std::string bytes = PlaybackRecord(0, 100000, 100000, 100, 100000) + PlaybackRecord(1, 0, 120000, 300, 360000);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Closing flushes the buffered bytes to disk, so it has to happen before the panel reads the
  // file.
  std::fclose(f);
  CFSLineChartPanelUI panel;
  panel.SetStock(1, L"600000", 20231201, false);
  Peer(panel).m_dHisPreClose = 9.5;
  panel.LoadPlaybackFile(Utf8ToWide(path));
  const auto& day = Peer(panel).m_mapDayMin[20231201];
  ASSERT_EQ(3u, day.size());
  EXPECT_DOUBLE_EQ(10.0, day[0].dAvgPrice);  // the opening record: no volume, its price
  EXPECT_DOUBLE_EQ(10.0, day[1].dAvgPrice);
  // Both records count: (100000 + 360000) / (400 * 100) is 11.5, whereas the last minute alone
  // would give 12.
  EXPECT_DOUBLE_EQ(4600.0 / 400.0, day[2].dAvgPrice);
}

// ---- Overlays -------------------------------------------------------------------------------

TEST_F(IntradayDataTest, OverlaysGetMinutesOnTheirOwnRegistrationsUpToFour) {
  // Two simulated minutes, so that the overlay's series can grow past the two entries waited for
  // below.
  RunMarket(2 * 60);
  // Held by pointer because the test destroys the panel before its end and then watches the
  // registrations go.
  auto panel = std::make_unique<CFSLineChartPanelUI>();
  panel->SetStock(1, L"600000", INT_MAX, false);
  panel->ReConnect();
  ASSERT_TRUE(panel->AddOverlay(1, "600036"));
  ASSERT_TRUE(RunUntil([&] { return Peer(panel).m_mapOverlayData["600036"].size() > 2; }));
  EXPECT_EQ(1, HqRef(kZhaoshang, 120));
  EXPECT_EQ(1u, SubscribeFrames(R"(100600036=\+100,\+102,\+120,\+123)"));
  EXPECT_GT(Peer(panel).m_mapOverlayPreClose["600036"], 0);
  EXPECT_LE(Peer(panel).m_mapOverlayMin["600036"], Peer(panel).m_mapOverlayMax["600036"]);
  // A pushed minute of the overlay merges into its series; the newest record of a minute wins.
  const int last = Peer(panel).m_mapOverlayData["600036"].rbegin()->first;
  // Above everything seen so far, so the stored maximum has to move if the pushed minute is
  // merged.
  const double high = Peer(panel).m_mapOverlayMax["600036"] + 1;
  // The index is the minute less 570, which holds only for the morning; from 780 on the lunch
  // break would have to be taken off as well.
  ASSERT_EQ(1u, quote_server().PushQuote(120, kZhaoshang, MinuteFrame(kZhaoshang, last - 570, high)));
  ASSERT_TRUE(RunUntil([&] { return Peer(panel).m_mapOverlayData["600036"][last].dPrice == high; }));
  EXPECT_EQ(high, Peer(panel).m_mapOverlayMax["600036"]);
  EXPECT_TRUE(Today(panel.get()).size() > 2);  // the bound security's day is its own

  panel->ClearOverlays();
  // Only the minute type is given up, in one frame. The checks that follow make sure the overlay's
  // count falls to zero while the bound stock keeps its own registration.
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(R"(100600036=-120)") == 1; }));
  EXPECT_EQ(0, HqRef(kZhaoshang, 120));
  EXPECT_EQ(1, HqRef(kPufa, 120));
  // An answer for the removed code is dropped.
  structs::GetMinData_ans late;
  late.vItems = {Minute(570, 50.0)};
  late.dPreClose = 49.0;
  structs::GetMinData_req req;
  req.market = 1;
  req.code = "600036";
  data_center::GetRtMinDataSignal().emit(late, req, structs::ResultMsg());
  EXPECT_TRUE(Peer(panel).m_mapOverlayData.empty());

  // The first code was removed a moment ago and is added again, so this also shows that clearing
  // leaves room for all four.
  for (const char* code : {"600036", "600519", "601318", "601398"}) ASSERT_TRUE(panel->AddOverlay(1, code));
  // The box has to be announced before the call that raises it, because the fifth overlay is
  // refused from within AddOverlay.
  ExpectMessageBox(L"叠加个数超过4个，请先删除");
  EXPECT_FALSE(panel->AddOverlay(1, "688981"));
  EXPECT_EQ(4u, Peer(panel).m_mapOverlay.size());
  // Waits until the last overlay is really registered; otherwise the count of zero after the panel
  // is gone could hold without any release.
  ASSERT_TRUE(RunUntil([&] { return HqRef(100601398, 120) == 1; }));
  panel.reset();  // the panel's overlays go with it
  ASSERT_TRUE(RunUntil([&] { return HqRef(100601398, 120) == 0 && HqRef(kZhaoshang, 120) == 0; }));
  EXPECT_EQ(0, HqRef(100688981, 120));
}

// A timer callback is a plain function and cannot capture, so the panel reaches it through this
// variable. It is set only while the picker test runs.
CFSLineChartPanelUI* g_picking_panel = nullptr;

// Opens the picker through the panel's own notification and closes it with OK but without a
// choice. Neither an overlay nor a pending overlay request may remain.
TEST_F(IntradayDataTest, ThePickerClosedWithOkButNoStockAddsNoOverlay) {
  CFSLineChartPanelUI* panel = OpenPanel();
  Peer(panel).m_pPaintManager = &window_->pm();
  panel->DoInit();
  panel->SetStock(1, L"600000", INT_MAX, false);
  g_picking_panel = panel;
  // Once the picker runs modally: OK (result 2) without a stock chosen.
  SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    // The timer repeats until killed, so it is stopped first and the close message is posted once.
    KillTimer(nullptr, id);
    PostMessageW(Peer(g_picking_panel).m_pShareNameDlg->GetHWND(), WM_CLOSE, 2, 0);
  });
  DuiLib::TNotifyUI msg;
  msg.sType = L"single_fs_share_name";
  // The picker runs modally inside this call, which returns only after the timer has closed it.
  // The timer therefore has to be set beforehand.
  EXPECT_FALSE(panel->Notify(&msg));
  ASSERT_NE(nullptr, Peer(panel).m_pShareNameDlg);
  EXPECT_TRUE(Peer(panel).m_mapOverlay.empty());
  EXPECT_FALSE(Peer(panel).m_bOverlayReq);
  g_picking_panel = nullptr;
}

}  // namespace
}  // namespace intraday_tests

namespace intraday_tests {
namespace {

// Sends a series of auction answers to one panel and compares the prices after each. The time is
// the key: a known one updates its point, a later one appends, and an earlier unknown one is
// ignored.
TEST_F(IntradayDataTest, CallAuctionSnapshotsAppendOrUpdateByTime) {
  CFSLineChartPanelUI panel;
  panel.SetStock(1, L"600000", INT_MAX, false);
  auto snap = [](int32_t time, double price) {
    structs::StockHqSnapItem item;
    item.iTime = time;
    item.dPrice = price;
    item.lVolume = 100;
    return item;
  };
  // The cases build on each other because the panel lives outside the loop. Each expected list
  // includes what the earlier cases left behind, so their order matters.
  struct Case {
    const char* name;
    std::vector<structs::StockHqSnapItem> items;
    std::vector<double> prices;  // the points afterwards, in order
  } cases[] = {
      {"a batch replaces", {snap(91500, 10.0), snap(91600, 10.1)}, {10.0, 10.1}},
      {"a later point appends", {snap(91700, 10.2)}, {10.0, 10.1, 10.2}},
      {"a known time updates", {snap(91600, 10.5)}, {10.0, 10.5, 10.2}},
      {"an earlier unknown time changes nothing", {snap(91000, 9.0)}, {10.0, 10.5, 10.2}},
      {"an empty answer changes nothing", {}, {10.0, 10.5, 10.2}},
  };
  structs::GetStockHqSnap_req req;
  req.market = 1;
  req.code = "600000";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    structs::GetStockHqSnap_ans ans;
    ans.vItems = c.items;
    data_center::GetStockHqSnapSignal().emit(ans, req, structs::ResultMsg());
    std::vector<double> prices;
    for (const FSJhjjPoint& p : Peer(panel).m_vecJhjj) prices.push_back(p.price);
    EXPECT_EQ(c.prices, prices);
  }
  structs::GetStockHqSnap_req other = req;
  other.code = "600036";
  structs::GetStockHqSnap_ans ans;
  // Later than every point held, so it would be appended as a fourth if the panel did not compare
  // the code of the request.
  ans.vItems = {snap(91800, 1.0)};
  data_center::GetStockHqSnapSignal().emit(ans, other, structs::ResultMsg());
  EXPECT_EQ(3u, Peer(panel).m_vecJhjj.size());
}

}  // namespace
}  // namespace intraday_tests
