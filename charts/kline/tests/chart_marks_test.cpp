// The K-line chart's event marks against the local web service and file hosts: the date files
// that every chart shares, the private-fund list of the bound security, where the marks go on
// the day bars, and what a click on each kind opens.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/text/encoding.h"
#include "base/util/md5.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/marks/date_files.h"
#include "charts/kline/marks/long_hu_bang_frames.h"
#include "charts/kline/marks/manager_frame.h"
#include "charts/kline/marks/simu_frame.h"
#include "charts/kline/tests/kline_chart_fixture.h"
#include "platform/testing/modal_action.h"
#include "testing/http_server/http_test_server.h"
#include "webapi/web_signal_hubs.h"

namespace kline_tests {
namespace {

using kline_marks::DateFileKind;
using kline_marks::DateFileStore;
using qrvl_testing::web::FakeWebService;
using qrvl_testing::web::FileHost;
using qrvl_testing::web::FileMode;

// Builds one stock's entry for a date file. The dates are separated by commas, and a date may
// carry a suffix: "20240105,20240108-2" gives two marks, the second with level 2.
std::string Hero(const std::string& code, const std::string& dates) {
  return "<StockHeroOnListDate><stockCode>" + code + "</stockCode><listDates>" + dates +
         "</listDates></StockHeroOnListDate>";
}
// The closing tag is seven characters long. The size-cap test counts on that when it inserts
// blanks just before it, so a change to the ending must be made there too.
std::string List(const std::string& items) { return "<?xml version=\"1.0\" encoding=\"utf-8\"?><list>" + items + "</list>"; }

// Binary mode keeps the bytes as stored, which the MD5 comparison needs. A file that cannot be
// opened reads as an empty string, so a missing file shows up as a mismatch in the caller's check.
std::string ReadFile(const std::wstring& path) {
  std::ifstream in(WideToUtf8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// RECT has no equality operator. As text, "left,top,right,bottom", one EXPECT_EQ compares four
// edges and a failure prints both boxes in full.
std::string Box(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The value goes into the reply unchecked, so a test may announce a short made-up text as well as
// a real digest.
qrvl_testing::HttpReply Md5Reply(const std::string& md5) {
  qrvl_testing::HttpReply reply;
  reply.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><HeroTradeDate><md5>" + md5 + "</md5></HeroTradeDate>";
  return reply;
}

// The date-file stores are reached through a static Get and shared by the charts of a test. A test
// that runs several cases on one store therefore has to reset it between them.
class KLineMarksTest : public KLineChartTest {
 protected:
  // The static layer, which places the marks on the candles, then the marks over it.
  static void PaintCandlesAndMarks(CKLineChartPanelUI& chart, HDC dc) {
    const kline::LayerScene scene = chart.BuildScene();
    chart.PaintStaticLayer(dc, scene);
    kline::MovingLayerPainter(scene).PaintQXMarks(dc);
    chart.PaintEventMarks(dc);
  }
  DateFileStore& TopTrader() { return DateFileStore::Get(DateFileKind::kTopTrader); }
  // A local copy of a date file with the MD5 its ini records.
  void PlaceLocalCopy(DateFileKind kind, const std::string& xml, const std::wstring& md5) {
    // The folder comes first, because neither the stream nor the profile call creates a missing
    // directory. The XML and its recorded MD5 are written independently, so a test can pair a
    // readable file with an MD5 the server does not announce.
    DateFileStore& store = DateFileStore::Get(kind);
    std::filesystem::create_directories(WideToUtf8(store.Folder()));
    std::ofstream(WideToUtf8(store.XmlPath()), std::ios::binary) << xml;
    // The ini section is the file's name without its last three characters, and the MD5 stands
    // under the key "md5". With another section name the store would find no recorded MD5.
    const std::wstring file = kline_marks::InfoOf(kind).fileName;
    WritePrivateProfileStringW(file.substr(0, file.size() - 3).c_str(), L"md5", md5.c_str(), store.Md5IniPath().c_str());
  }
  // A full-mode day chart of 30 bars from 2024-01-02 bound to a security, every mark kind on.
  std::unique_ptr<CKLineChartPanelUI> MarkChart(int16_t market, const wchar_t* code) {
    auto chart = FedChart(DayBars(30));
    // Binding precedes TakeMarkItems because the items are picked for the bound security. Marks of
    // a file that the store has already read are then in the chart when this returns; those of a
    // later download arrive through the message loop.
    BindQuietly(*chart, market, code);
    chart->TakeMarkItems();
    for (bool& on : Peer(chart).m_bEventMarks) on = true;
    return chart;
  }
  // Counts requests for the file itself on the source host, apart from requests for its MD5. Tests
  // use it to tell "asked whether it changed" from "downloaded it".
  size_t TopTraderFetches() { return web_service().files().Count(FileHost::kSource, FakeWebService::kTopTraderDatesPath); }
};

TEST_F(KLineMarksTest, AnMd5EqualToTheRecordedOneReadsTheLocalCopyWithoutADownload) {
  // The reply must be scripted before the chart exists, since creating the chart in full mode
  // already sends the MD5 request.
  ASSERT_TRUE(web_service().Script("IDR_URL_LHB_MD5OfDateFile", Md5Reply("0123456789abcdef")));
  PlaceLocalCopy(DateFileKind::kTopTrader, List(Hero("600000", "20240105,20240108-2")), L"0123456789abcdef");
  auto chart = FedChart(DayBars(30));  // full mode: asks for the MD5s
  BindQuietly(*chart, 1, L"600000");
  // The MD5 answer comes through the message loop, so the items are taken again on each turn until
  // both dates have arrived.
  ASSERT_TRUE(RunUntil([&] { chart->TakeMarkItems(); return Peer(chart).m_vecLhbMarks.size() == 2; }));
  EXPECT_EQ(20240108, Peer(chart).m_vecLhbMarks[1].date);
  EXPECT_EQ(2, Peer(chart).m_vecLhbMarks[1].level);
  // Marks alone would not show where they came from. The zero count proves that they were read
  // from the local copy, and the zero id that no download is in flight.
  EXPECT_EQ(0u, TopTraderFetches());
  EXPECT_EQ(0, TopTrader().downloadId());
}

TEST_F(KLineMarksTest, ANewMd5DownloadsOnceForTwoChartsAndBothShowTheMarks) {
  auto a = FedChart(DayBars(30));
  auto b = FedChart(DayBars(30));
  BindQuietly(*a, 1, L"600000");
  BindQuietly(*b, 1, L"600000");
  // Both charts asked for the MD5; the file hosts publish the sample dates (600000 on two days).
  ASSERT_TRUE(RunUntil([&] { return Peer(a).m_vecLhbMarks.size() == 2 && Peer(b).m_vecLhbMarks.size() == 2; }));
  // Marks on both charts do not prove that both MD5 requests reached the server, so this waits for
  // the second one before the third is sent and counted.
  ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_LHB_MD5OfDateFile").size() >= 2; }));
  // By now the recorded MD5 equals the announced one, so this third question must not lead to
  // another fetch: three MD5 requests, one download.
  a->ReqLhbDateFileMd5();
  ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_LHB_MD5OfDateFile").size() >= 3; }));
  PumpUntilIdle();
  EXPECT_EQ(1u, TopTraderFetches());
  EXPECT_EQ(20261217, Peer(b).m_vecLhbMarks[1].date);
  // What was taken in is recorded with the MD5 the server announced, which its bytes have.
  const std::string gz = ReadFile(TopTrader().Folder() + kline_marks::InfoOf(DateFileKind::kTopTrader).fileName);
  // Hashes the compressed file kept in the folder, not the XML inflated from it, because the
  // announced MD5 covers the bytes as downloaded.
  EXPECT_EQ(Utf8ToWide(Md5Hex(gz)), TopTrader().RecordedMd5());
  EXPECT_FALSE(std::filesystem::exists(WideToUtf8(TopTrader().IncomingGzPath())));
}

TEST_F(KLineMarksTest, ADownloadThatFailsItsCheckIsDroppedAndTheLastGoodCopyStays) {
  const std::string old = List(Hero("600000", "20240105"));
  struct Case {
    const char* name;
    FileMode mode;
    bool announceOther;  // the server's MD5 names other bytes than it serves
  } const cases[] = {
      {"bytes that are no gzip", FileMode::kWrongBytes, false},
      {"a gzip of other bytes", FileMode::kGood, true},
      {"a download that fails", FileMode::kNotFound, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh store. Otherwise the items or download state of the case
    // before could decide the result.
    DateFileStore::ResetAllForTesting();
    // Removes the false MD5 scripted by the second case, so that the third fails through its
    // missing file alone.
    web_service().ClearScripts();
    PlaceLocalCopy(DateFileKind::kTopTrader, old, L"old-md5");
    ASSERT_TRUE(web_service().files().SetMode(FakeWebService::kTopTraderDatesPath, FileHost::kSource, c.mode));
    if (c.announceOther) {
      ASSERT_TRUE(web_service().Script("IDR_URL_LHB_MD5OfDateFile", Md5Reply("ffffffffffffffffffffffffffffffff")));
    }
    // The fetch count carries on from case to case, so success is measured against its value
    // before this chart was made.
    const size_t before = TopTraderFetches();
    auto chart = MarkChart(1, L"600000");
    // Both halves are needed. The id is also 0 before the download starts, and the count already
    // rises while it is still running; together they mean that it started and ended.
    ASSERT_TRUE(RunUntil([&] { return TopTraderFetches() > before && TopTrader().downloadId() == 0; }));
    PumpUntilIdle();
    EXPECT_EQ(old, ReadFile(TopTrader().XmlPath()));
    // The recorded MD5 must stay the old one. Had the new value been stored with the old file, the
    // next comparison would match and the stale copy would pass as current.
    EXPECT_EQ(L"old-md5", TopTrader().RecordedMd5());
    EXPECT_FALSE(std::filesystem::exists(WideToUtf8(TopTrader().IncomingGzPath())));
    EXPECT_TRUE(Peer(chart).m_vecLhbMarks.empty());  // the old copy was never read: its MD5 is not the server's
  }
  // Puts the path back to good bytes, since the last case leaves it on not found.
  web_service().files().SetMode(FakeWebService::kTopTraderDatesPath, FileHost::kSource, FileMode::kGood);
}

TEST_F(KLineMarksTest, FailedRepliesChangeNothing) {
  PlaceLocalCopy(DateFileKind::kTopTrader, List(Hero("600000", "20240105")), L"old-md5");
  // Loads the store first, so that the final check can tell kept items from a store that was empty
  // all along.
  ASSERT_TRUE(TopTrader().ReadLocalFile());
  // A chart with a web client but no bars and no security is enough here, as the replies are
  // handed straight to its handlers.
  auto chart = std::make_unique<CKLineChartPanelUI>();
  chart->SetWebClient(&web_client());
  data_web_signal::GetLhbMd5OfDateFileRsp md5;
  md5.md5 = L"new-md5";
  // The MD5 differs from the recorded one and would start a download if the reply were a success.
  // With ok 0 it must be ignored.
  chart->OnLhbDateFileMd5(0, md5);
  EXPECT_EQ(0, TopTrader().downloadId());
  // A download reply of ok 0 for the file in flight leaves the record and the store.
  chart->OnLhbDateFileMd5(1, md5);
  // The id is set inside the call, before any message is pumped. It also guards the next step,
  // which needs a real download to fail.
  ASSERT_NE(0, TopTrader().downloadId());
  data_web_signal::HttpRequestFileRsp file;
  file.id = TopTrader().downloadId();
  chart->OnDateFileDownloaded(0, file);
  // A failed download clears the id of the file in flight, which leaves the store free to start
  // another, while the record and the loaded items stay.
  EXPECT_EQ(0, TopTrader().downloadId());
  EXPECT_EQ(L"old-md5", TopTrader().RecordedMd5());
  EXPECT_EQ(1u, TopTrader().topTrader().count(600000));
}

TEST_F(KLineMarksTest, FileMarksShowOnlyOnShanghaiAndShenzhenSingleStocks) {
  // The file names a stock by code alone, without a market. "000001" is listed once, yet its mark
  // must appear for market 0 and not for market 1, so the chart has to judge by market as well as
  // code.
  PlaceLocalCopy(DateFileKind::kTopTrader, List(Hero("600000", "20240105") + Hero("000001", "20240108")), L"m");
  ASSERT_TRUE(TopTrader().ReadLocalFile());
  struct Case {
    int16_t market;
    const wchar_t* code;
    bool marks;
  } const cases[] = {{1, L"600000", true}, {1, L"000001", false}, {0, L"000001", true}};
  for (const Case& c : cases) {
    auto chart = MarkChart(c.market, c.code);
    // The marks are looked for in the recorded drawing and not in the chart's lists, so the test
    // covers what is shown.
    const DrawOps ops = Record(*chart, [&](HDC dc) { PaintCandlesAndMarks(*chart, dc); });
    EXPECT_EQ(c.marks, TextOp(ops, L"榜") != nullptr) << c.market << " " << WideToUtf8(c.code);
  }
}

TEST_F(KLineMarksTest, MarksStandOnTheirBarsAndLoseTheirBoxesOutsideTheWindow) {
  auto chart = MarkChart(1, L"600000");
  // Marks are matched to bars by date, so the dates are read from the chart's own bars instead of
  // being written out.
  const int32_t d5 = chart->GetShowBar(5)->iDate, d6 = chart->GetShowBar(6)->iDate;
  const int32_t d7 = chart->GetShowBar(7)->iDate, d8 = chart->GetShowBar(8)->iDate;
  // The lists are filled directly and their boxes left empty; painting has to fill them in. Bars 5
  // and 7 hold several marks to test stacking, and bar 6 holds a buy and a sell.
  Peer(chart).m_vecLhbMarks = {kline_marks::TopTraderItem{d5, 2, {}, {}}};
  Peer(chart).m_vecExecBuyMarks = {kline_marks::ExecItem{d6, {}}};
  Peer(chart).m_vecExecSellMarks = {kline_marks::ExecItem{d6, {}}};
  Peer(chart).m_vecFundMarks = {kline_marks::PublicFundItem{d7, 20230930, {}}};
  Peer(chart).m_vecBlockMarks = {kline_marks::BlockTradeItem{d5, 7, {}}};
  data_web_signal::SmChangeMark sm;
  // With flags 3 both the increase and the decrease box are placed. The second entry, for bar 8,
  // keeps the defaults and must get no box.
  sm.flags = 3;
  sm.bullFlag = 1;
  Peer(chart).m_mapSmMarks = {{d7, sm}, {d8, data_web_signal::SmChangeMark{}}};
  const DrawOps ops = Record(*chart, [&](HDC dc) { PaintCandlesAndMarks(*chart, dc); });
  const tagTREGION* main = chart->RegionList()->GetRegion(0);
  const int top = main->plot.top, bottom = main->plot.bottom;
  const int cx5 = chart->IndexToCenterX(5), cx7 = chart->IndexToCenterX(7);
  const DrawOp* bang = TextOp(ops, L"榜");
  ASSERT_NE(nullptr, bang);
  // The lower stack is measured up from the plot's bottom. With cx5 = 200 and bottom = 400 the
  // text box is 190,365,210,380, and the star box 190,345,210,360 lies 5 pixels above it.
  EXPECT_EQ(Box(RECT{cx5 - 10, bottom - 35, cx5 + 10, bottom - 20}), Box(Peer(chart).m_vecLhbMarks[0].textBox));
  EXPECT_EQ(Box(RECT{cx5 - 10, bottom - 55, cx5 + 10, bottom - 40}), Box(Peer(chart).m_vecLhbMarks[0].starBox));
  // The block trade stacks above the rating.
  EXPECT_EQ(Box(RECT{cx5 - 10, bottom - 75, cx5 + 10, bottom - 55}), Box(Peer(chart).m_vecBlockMarks[0].box));
  // The public fund heads the upper stack, the private-fund decrease and increase follow, then
  // the famous investor.
  EXPECT_EQ(Box(RECT{cx7 - 10, top + 6, cx7 + 10, top + 24}), Box(Peer(chart).m_vecFundMarks[0].box));
  const auto& placed = Peer(chart).m_mapSmMarks.at(d7);
  EXPECT_EQ(Box(RECT{cx7 - 9, top + 28, cx7 + 9, top + 46}), Box(placed.decrRect));
  EXPECT_EQ(Box(RECT{cx7 - 9, top + 50, cx7 + 9, top + 68}), Box(placed.addRect));
  EXPECT_EQ(Box(RECT{cx7 - 7, top + 72, cx7 + 7, top + 83}), Box(placed.bullRect));
  // A right edge of 0 stands for "no box", both here and for marks outside the window further
  // down.
  EXPECT_EQ(0, Peer(chart).m_mapSmMarks.at(d8).addRect.right);  // no change that day
  const int yl = chart->RegionValueToY(chart->GetShowBar(6)->dLow, 0);
  const int yh = chart->RegionValueToY(chart->GetShowBar(6)->dHigh, 0);
  // Pixel rows grow downwards, so the buy mark starts 20 pixels below the bar's low and the sell
  // mark 40 pixels above its high.
  EXPECT_EQ(yl + 20, Peer(chart).m_vecExecBuyMarks[0].box.top);
  EXPECT_EQ(yh - 40, Peer(chart).m_vecExecSellMarks[0].box.top);
  std::vector<std::string> images;
  for (const DrawOp& op : ops.ops()) {
    // Keeps the file name after the last slash. If there is no slash, npos + 1 wraps to 0 and the
    // whole name is kept.
    if (op.kind == "gp_image") images.push_back(op.image.substr(op.image.rfind('/') + 1));
  }
  // The list is in drawing order, so it also fixes the order of the kinds. Level 2 picks
  // star2.png, and the block trade's value 7 picks ping.png.
  EXPECT_EQ((std::vector<std::string>{"star2.png", "sm_decr.png", "sm_add.png", "bull.png", "gao_buy.png",
                                      "gao_sell.png", "ping.png"}),
            images);
  ASSERT_NE(nullptr, TextOp(ops, L"公"));

  // The window moves past the marks: their boxes go, so they cannot be hit.
  chart->View().SetRange(10, chart->View().Last());
  chart->ResetCurShowData(false);
  // The boxes are written while painting, so the new range has to be painted before they are
  // checked.
  Record(*chart, [&](HDC dc) { PaintCandlesAndMarks(*chart, dc); });
  EXPECT_EQ(0, Peer(chart).m_vecLhbMarks[0].textBox.right);
  EXPECT_EQ(0, Peer(chart).m_vecFundMarks[0].box.right);
  EXPECT_EQ(0, Peer(chart).m_mapSmMarks.at(d7).addRect.right);
  // This point lay inside the first text box, which ran from bottom - 35 to bottom - 20. A box
  // left over from the earlier painting would still take the click.
  const POINT old{cx5, bottom - 30};
  EXPECT_FALSE(chart->OpenEventMarkAt(old));
}

TEST_F(KLineMarksTest, ThePrivateFundListBelongsToTheRequestedSecurity) {
  auto chart = NewChart();
  chart->SetShowMode(0);
  chart->SetStock(1, L"600000", false, INT_MAX, 0);
  const int64_t id = Peer(chart).m_nSmChangeReqID;
  ASSERT_NE(0x7FFFFFFF, id);
  // The expected number is 100000000 + 600000. Answers carry it beside the request id, and both
  // have to match.
  EXPECT_EQ(100600000, Peer(chart).m_nSmSecurityID);
  data_web_signal::GetSmChangeDateRsp rsp;
  rsp.changeMarks[20240105].flags = 1;
  struct Case {
    const char* name;
    int64_t id;
    int32_t security;
    int ok;
    size_t kept;
  } const cases[] = {
      {"another security", id, 100600036, 1, 0},
      {"another request", id + 1000, 100600000, 1, 0},
      {"the request", id, 100600000, 1, 1},
      {"another request again", id + 1000, 100600000, 0, 1},
      {"ok 0 for the request", id, 100600000, 0, 0},
  };
  // The cases share one chart and build on each other, so their order matters. The kept counts run
  // 0, 0, 1, 1, 0: a stranger's failure leaves the list alone, while a failure of the chart's own
  // request empties it.
  for (const Case& c : cases) {
    data_web_signal::GetSmChangeDateRsp reply = rsp;
    reply.id = c.id;
    reply.securityId = c.security;
    if (c.ok == 0) reply.changeMarks.clear();  // a failed read brings no marks
    // The signal runs its handlers before it returns, so the list can be checked at once without
    // pumping messages.
    data_web_signal::GetDataSignalHub()->m_sigGetSmChangeDate(c.ok, reply);
    EXPECT_EQ(c.kept, Peer(chart).m_mapSmMarks.size()) << c.name;
  }
  rsp.id = id;
  rsp.securityId = 100600000;
  // The last case emptied the list. It is filled again so that finding it empty after the new
  // binding proves something.
  data_web_signal::GetDataSignalHub()->m_sigGetSmChangeDate(1, rsp);
  ASSERT_EQ(1u, Peer(chart).m_mapSmMarks.size());
  // Binding another security empties the list and asks for the new one's.
  chart->SetStock(1, L"600036", false, INT_MAX, 0);
  EXPECT_TRUE(Peer(chart).m_mapSmMarks.empty());
  EXPECT_NE(id, Peer(chart).m_nSmChangeReqID);
  EXPECT_EQ(100600036, Peer(chart).m_nSmSecurityID);
  data_web_signal::GetDataSignalHub()->m_sigGetSmChangeDate(1, rsp);  // the old security's late answer
  EXPECT_TRUE(Peer(chart).m_mapSmMarks.empty());
}

TEST_F(KLineMarksTest, ATopTraderDayClickOpensTheRecordsOfItsLatestRequest) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(30));
  ASSERT_NE(nullptr, chart);
  BindQuietly(*chart, 1, L"600000");
  for (bool& on : Peer(chart).m_bEventMarks) on = true;
  const int32_t d5 = chart->GetShowBar(5)->iDate;
  Peer(chart).m_vecLhbMarks = {kline_marks::TopTraderItem{d5, 0, RECT{100, 400, 120, 415}, {}}};
  std::vector<std::wstring> opened;
  platform::testing::ModalAction action;
  // The hook gets the window before its modal loop runs. It notes the number of rows, or "?" for
  // another kind of window, and posts the close; without that the modal call would wait for a
  // user.
  Peer(chart).m_fnBeforeModal = [&](DuiLib::WindowImplBase* frame) {
    auto* lhb = dynamic_cast<LongHuBangFrame*>(frame);
    opened.push_back(lhb && lhb->list() ? std::to_wstring(lhb->list()->GetCount()) : L"?");
    action.Post([frame] { frame->Close(0); });
  };
  // A click of the mouse, as the chart's input takes it.
  Send(*chart, WM_LBUTTONDOWN, POINT{110, 405}, MK_LBUTTON);
  Send(*chart, WM_LBUTTONUP, POINT{110, 405});
  // Kept because the second request below replaces the chart's current id, and the test then needs
  // the older one.
  const int64_t older = Peer(chart).m_nLhbStockInfoReqID;
  ASSERT_NE(0, older);
  ASSERT_TRUE(RunUntil([&] { return !web_service().RequestsFor("IDR_URL_GET_LHB_ZXSB_KLINE").empty(); }));
  const auto sent = web_service().RequestsFor("IDR_URL_GET_LHB_ZXSB_KLINE");
  EXPECT_NE(std::string::npos, sent[0].target.find("tradedate=" + std::to_string(d5)));
  EXPECT_NE(std::string::npos, sent[0].target.find("onlistcode=600000"));
  chart->ReqLhbStockInfo(d5);  // a second click before the first answer
  data_web_signal::GetLhbLastestOnListStockInfoRsp rsp;
  // Two rows, so that the window's list count of "2" shows that it was filled from this answer.
  rsp.stocks.resize(2);
  auto& answers = data_web_signal::GetLhbSignalHub()->m_sigGetLhbLastestOnListStockInfo;
  rsp.id = older;
  // The answer is a success but belongs to the replaced request, so no window may open.
  answers(1, rsp);
  EXPECT_TRUE(opened.empty());
  rsp.id = Peer(chart).m_nLhbStockInfoReqID;
  // The failed answer opens nothing and also leaves the request id in force, since the same id is
  // accepted on the next call.
  answers(0, rsp);
  EXPECT_TRUE(opened.empty());
  answers(1, rsp);
  EXPECT_EQ(std::vector<std::wstring>{L"2"}, opened);
}

TEST_F(KLineMarksTest, ClicksOnTheOtherKindsOpenTheirWindows) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(30));
  ASSERT_NE(nullptr, chart);
  BindQuietly(*chart, 1, L"600000");
  for (bool& on : Peer(chart).m_bEventMarks) on = true;
  // The boxes are set by hand and nothing is painted before the clicks, so the hit points below
  // follow from these numbers alone.
  Peer(chart).m_vecExecSellMarks = {kline_marks::ExecItem{20240105, RECT{200, 100, 220, 120}}};
  Peer(chart).m_vecFundMarks = {kline_marks::PublicFundItem{20240108, 20230930, RECT{300, 100, 320, 118}}};
  data_web_signal::SmChangeMark sm;
  sm.flags = 3;
  // The two dates differ so that the requests can be told apart: the increase box must ask with
  // 20231231 and the decrease box with 20230930.
  sm.newAndAddParam = 20231231;
  sm.decrAndQuitParam = 20230930;
  sm.addRect = RECT{400, 100, 418, 118};
  sm.decrRect = RECT{400, 130, 418, 148};
  Peer(chart).m_mapSmMarks = {{20240109, sm}};
  std::vector<std::wstring> titles;
  platform::testing::ModalAction action;
  Peer(chart).m_fnBeforeModal = [&](DuiLib::WindowImplBase* frame) {
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(frame->GetHWND());
    // Names that a window lacks are skipped. Three windows therefore yield four texts, the sell
    // mark's window supplying two of them.
    for (const wchar_t* name : {L"wndtitle", L"smTitle", L"lblType"}) {
      if (DuiLib::CControlUI* c = pm ? pm->FindControl(name) : nullptr) titles.push_back(c->GetText().GetData());
    }
    action.Post([frame] { frame->Close(0); });
  };
  platform::testing::NotifySpy spy(chart->GetManager());
  EXPECT_TRUE(chart->OpenEventMarkAt(POINT{210, 110}));
  // The increase and decrease boxes share a column and differ in height: y = 110 falls in 100 to
  // 118, y = 140 in 130 to 148.
  EXPECT_TRUE(chart->OpenEventMarkAt(POINT{409, 110}));
  EXPECT_TRUE(chart->OpenEventMarkAt(POINT{409, 140}));
  EXPECT_EQ((std::vector<std::wstring>{L"高管减仓", L"历年高管减仓变动表", L"私募新进及增持数据", L"私募减持及退出数据"}), titles);
  // The public fund goes to the main window as a notification with the code and report date.
  EXPECT_TRUE(chart->OpenEventMarkAt(POINT{310, 110}));
  ASSERT_EQ(1u, spy.Count(L"dui_msgtype_kline_public_offering"));
  for (const auto& e : spy.entries()) {
    if (e.type != L"dui_msgtype_kline_public_offering") continue;
    // wParam carries a pointer to the code's text. It is read here after the click has returned,
    // so that text must outlive the notification.
    EXPECT_EQ(L"600000", std::wstring(reinterpret_cast<const wchar_t*>(e.wParam)));
    EXPECT_EQ(20230930, e.lParam);
  }
  // The detail requests carried the mark's declare dates.
  ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_GET_SIMU_KLINE_DETAIL_NEW").size() >= 2; }));
  std::vector<std::string> declared;  // the two workers may send them in either order
  for (const auto& request : web_service().RequestsFor("IDR_URL_GET_SIMU_KLINE_DETAIL_NEW")) {
    const size_t at = request.target.find("declaredate=");
    // "declaredate=" has 12 characters and the date 8, hence the 20. A request without the
    // parameter adds an empty string and fails the comparison.
    declared.push_back(at == std::string::npos ? "" : request.target.substr(at, 20));
  }
  std::sort(declared.begin(), declared.end());
  EXPECT_EQ((std::vector<std::string>{"declaredate=20230930", "declaredate=20231231"}), declared);
  // No box reaches x = 600, so the call must report that it opened nothing.
  EXPECT_FALSE(chart->OpenEventMarkAt(POINT{600, 110}));
}

TEST_F(KLineMarksTest, AHolderSeriesAddsThePrivateFundIndicatorFedAsRequest500) {
  auto chart = MarkChart(1, L"600000");
  ASSERT_TRUE(Peer(chart).m_pSiMuOwner);
  // Stands in for the user's choice in the private-fund window: it hands the chart a request id,
  // and the chart accepts the series that answers with that id.
  Peer(chart).m_pSiMuOwner->OnHolderSeriesRequested(4711, WideToAnsi(L"高毅资产"));
  EXPECT_EQ(4711, Peer(chart).m_nHolderChangeReqID);
  const int32_t d3 = chart->GetShowBar(3)->iDate, d10 = chart->GetShowBar(10)->iDate;
  data_web_signal::GetCirHolderChangeZbDataRsp rsp;
  rsp.data = {{d3, 1000}, {d10, -500}};
  auto* hub = data_web_signal::GetDataSignalHub();
  rsp.id = 4712;  // another request's
  hub->m_sigGetCirHolderChangeZbData(1, rsp);
  // The chart has two regions before the series is accepted. Neither a foreign id nor a failed
  // answer may add a third.
  EXPECT_EQ(2u, RegionNames(*chart).size());
  rsp.id = 4711;
  hub->m_sigGetCirHolderChangeZbData(0, rsp);
  EXPECT_EQ(2u, RegionNames(*chart).size());
  hub->m_sigGetCirHolderChangeZbData(1, rsp);
  const auto names = RegionNames(*chart);
  ASSERT_EQ(3u, names.size());
  EXPECT_EQ(L"私募变动", names[2]);
  const tagTREGION* region = chart->RegionList()->GetRegion(2);
  ASSERT_FALSE(region->objects.empty());
  const auto& values = region->objects[0]->outputs.at(0);
  // Guards the indexed reads below, which go up to bar 10.
  ASSERT_GT(values.size(), 11u);
  // Each bar takes the first change dated on or after it.
  EXPECT_FLOAT_EQ(1000, values[2]);
  // The change's own day still counts: bars 0 to 3 take 1000, and from bar 4 on the next change,
  // dated at bar 10, supplies -500.
  EXPECT_FLOAT_EQ(1000, values[3]);
  EXPECT_FLOAT_EQ(-500, values[4]);
  EXPECT_FLOAT_EQ(-500, values[10]);
  // A second series replaces the first without a second region.
  chart->OnCirHolderChangeZbData(1, rsp);
  EXPECT_EQ(3u, RegionNames(*chart).size());
}

TEST_F(KLineMarksTest, ADownloadThatInflatesAboveTheCapIsRefused) {
  const std::string old = List(Hero("600000", "20240105"));
  PlaceLocalCopy(DateFileKind::kTopTrader, old, L"old-md5");
  // A readable document one byte above the cap: the blanks inflate from a few kilobytes.
  std::string big = List(Hero("600000", "20240108"));
  // The blanks go in before the seven-character closing tag, so the XML stays well formed. Their
  // number is the cap + 1 minus the present size: with a cap of 1000 and 150 characters, 851
  // blanks give 1001.
  big.insert(big.size() - 7, static_cast<size_t>(DateFileStore::kMaxFileBytes) + 1 - big.size(), ' ');
  const std::string gz = qrvl_testing::GzipForTest(big);
  // clear alone keeps the capacity. The request to shrink lets the large buffer go before the
  // chart inflates its own copy.
  big.clear();
  big.shrink_to_fit();
  web_service().files().Publish(FakeWebService::kTopTraderDatesPath, gz);
  // The announced MD5 is the true one of the served bytes, so the digest check passes and the size
  // is left as the reason to refuse.
  ASSERT_TRUE(web_service().Script("IDR_URL_LHB_MD5OfDateFile", Md5Reply(Md5Hex(gz))));
  auto chart = MarkChart(1, L"600000");
  ASSERT_TRUE(RunUntil([&] { return TopTraderFetches() == 1 && TopTrader().downloadId() == 0; }));
  PumpUntilIdle();
  EXPECT_EQ(old, ReadFile(TopTrader().XmlPath()));
  EXPECT_EQ(L"old-md5", TopTrader().RecordedMd5());
  // Neither the download nor its inflated copy stays behind.
  const std::wstring incoming = TopTrader().IncomingGzPath();
  EXPECT_FALSE(std::filesystem::exists(WideToUtf8(incoming)));
  // The inflated copy has the download's name without its last three characters.
  EXPECT_FALSE(std::filesystem::exists(WideToUtf8(incoming.substr(0, incoming.size() - 3))));
  EXPECT_TRUE(Peer(chart).m_vecLhbMarks.empty());
}

// For a person to look at (saved only with QRVL_TEST_PNG_DIR): every kind of mark on a window.
TEST_F(KLineMarksTest, APictureOfEveryKind) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(40));
  ASSERT_NE(nullptr, chart);
  BindQuietly(*chart, 1, L"600000");
  for (bool& on : Peer(chart).m_bEventMarks) on = true;
  auto date = [&](int i) { return chart->GetShowBar(i)->iDate; };
  // Levels 1, 3 and 0 put different ratings side by side in the picture, with 0 as the lowest.
  Peer(chart).m_vecLhbMarks = {{date(5), 1, {}, {}}, {date(12), 3, {}, {}}, {date(30), 0, {}, {}}};
  Peer(chart).m_vecExecBuyMarks = {{date(8), {}}};
  Peer(chart).m_vecExecSellMarks = {{date(20), {}}};
  Peer(chart).m_vecFundMarks = {{date(15), 20230930, {}}};
  Peer(chart).m_vecBlockMarks = {{date(25), 1, {}}, {date(26), 2, {}}, {date(27), 3, {}}};
  data_web_signal::SmChangeMark sm;
  sm.flags = 3;
  sm.bullFlag = 1;
  Peer(chart).m_mapSmMarks = {{date(15), sm}, {date(33), sm}};
  // The marks were written straight into the chart's members, so the layer is flagged by hand;
  // otherwise the repaint could reuse one drawn without them.
  Peer(chart).m_bLayerDirty = true;
  const DrawOps ops = Repaint(chart->GetManager()->GetPaintWindow());
  // The one automatic check on the drawing. The other kinds are left to the eye in the saved
  // picture.
  EXPECT_NE(nullptr, TextOp(ops, L"榜"));
  SavePng(chart->GetManager()->GetPaintWindow(), "kline_event_marks");
}

}  // namespace
}  // namespace kline_tests
