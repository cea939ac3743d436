// The limit-up monitor in the main window on the page fixture, against the local file hosts:
// the simulator's lists as a user sees them, live mode and the dated cache, the refresh timer
// against the local wall time, the filters and their counts, a failed or oversized download,
// the kinds and the themes of a stock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/trade_date.h"
#include "panels/market/common/stock_themes.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/ceiling/market_monitor_ceiling_panel.h"
#include "panels/market/overview/ranking/limit_up_file.h"
#include "platform/gdi.h"
#include "testing/market/calendar.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/limit_up_files.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "win32/clock.h"

namespace market_overview {
namespace {

namespace fs = std::filesystem;
using qrvl_testing::web::FileHost;
using qrvl_testing::web::FileMode;
using qrvl_testing::web::LimitUpFilePath;
using qrvl_testing::web::LimitUpLiveFilePath;
using Codes = std::vector<std::wstring>;

const char* const kGrids[3] = {"grid_ztb", "grid_lxzt", "grid_ztdk"};
const char* const kOptions[3] = {"op_ztb", "op_lxzt", "op_ztdk"};

// A line of a kind-0 file: the stock, its name (UTF-8 here, GBK in the file) and its board days.
std::string BoardLine(int32_t id, const std::string& name, int days) {
  return std::to_string(id) + "\t" + Utf8ToAnsi(name) + "\t1000\t118800\t" + std::to_string(days) +
         "\t45600\t5417280\t789000\t93732000\t93000000\t145959120\t10800\t123\n";
}

Codes Sorted(Codes codes) {
  std::sort(codes.begin(), codes.end());
  return codes;
}

class MonitorCeilingPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  bool WebRepliesFromMarket() const override { return true; }
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    RegisterKLineChartControls();
    // The page's own 30 s timer refreshes in trading hours of the wall clock: outside them, only
    // the timer notices a test sends count.
    SetLocalClock(20, 0);
    TradeDayMgr::GetInstance()->Clear();
    days_ = qrvl_testing::market::TradingDaysEndingAt(quote_server().TradeDate(), 3);
    TradeDayMgr::GetInstance()->MergeTradeDates(std::vector<int>(days_.begin(), days_.end()));
    // The program started on the newest trading day: that day is the live one.
    data_center::SetStartupDate(days_.back());
    // The live files come from the data server only; aimed at the source host.
    const fs::path ini = fs::path(TempDir()) / "home" / "config" / "server.ini";
    std::ofstream(ini, std::ios::app) << "\n[dataserver]\nhttpbase=" << web_service().files().BaseUrl(FileHost::kSource)
                                      << "\n";
  }
  void TearDown() override {
    market_common::SetThemesModalRunForTesting({});
    platform::clock::SetWallTimeOffsetMs(0);
    data_center::SetStartupDate(0);
    TradeDayMgr::GetInstance()->Clear();
    SeededMarketPageFixture::TearDown();
  }

  MarketMonitorCeilingPanel* Open() {
    if (!OpenPage(MarketMonitorCeilingPanel::kType)) return nullptr;
    return dynamic_cast<MarketMonitorCeilingPanel*>(Page());
  }
  size_t Fetches(const std::string& path) {
    return web_service().files().Count(FileHost::kCdn, path) + web_service().files().Count(FileHost::kSource, path);
  }
  size_t LiveFetches(int kind) { return web_service().files().Count(FileHost::kSource, LimitUpLiveFilePath(kind)); }
  CCommonGridUI* Grid(int kind) { return Role<CCommonGridUI>(kGrids[kind]); }
  Codes CodesOf(int kind) {
    Codes codes;
    CCommonGridUI* grid = Grid(kind);
    GridListDataModel* model = grid ? grid->GetDataModel() : nullptr;
    for (int row = 0; model && row < model->GetRowCount(); ++row) {
      const auto index = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(row));
      codes.push_back(index ? index->code : L"?");
    }
    return codes;
  }
  // The codes of a simulator's file as the client's reader sees them.
  Codes CodesOfFile(int kind, const std::string& path) {
    const std::string bytes = Published(path);
    Codes codes;
    for (const CeilingStockItem& row :
         ReadLimitUpFile(kind, bytes.data(), bytes.size(), 1, kDefaultLimitUpMaxBytes).rows)
      codes.push_back(AnsiToWide(row.code));
    return codes;
  }
  std::string Published(const std::string& path) {
    const auto market = QuoteOptions().market;
    if (!market) return "";
    const auto files = qrvl_testing::web::LimitUpFilesToPublish(*market);
    const auto found = files.find(path);
    return found == files.end() ? "" : found->second;
  }
  std::wstring Label(int kind) {
    auto* option = Role<DuiLib::COptionUI>(kOptions[kind]);
    return option ? std::wstring(option->GetText().GetData()) : L"<none>";
  }
  bool Draws(const char* role, const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf(role);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  int TabItem() { return Role<DuiLib::CTabLayoutUI>("tab")->GetCurSel(); }
  void Pick(int32_t date) { Role<DuiLib::CDateTimeExUI>("date")->PickDate(date / 10000, date / 100 % 100, date % 100); }
  void Activate(const char* role) {
    auto* control = Role<DuiLib::CButtonUI>(role);
    ASSERT_NE(nullptr, control) << role;
    control->Activate();
  }
  void SendOwn(const wchar_t* type, WPARAM wparam) {
    Page()->GetManager()->SendNotify(Page(), type, wparam, 0, false);
  }
  // Local wall time today at hh:mm:30.
  static void SetLocalClock(int hh, int mm) {
    platform::clock::SetWallTimeOffsetMs(0);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const int64_t now_ms = ((now.wHour * 60 + now.wMinute) * 60 + now.wSecond) * 1000 + now.wMilliseconds;
    platform::clock::SetWallTimeOffsetMs(((hh * 60 + mm) * 60 + 30) * 1000 - now_ms);
  }
  // The three lists of the live day are shown.
  bool ShowsLive(MarketMonitorCeilingPanel* page) {
    return page->live() && TabItem() == MarketMonitorCeilingPanel::kGridsItem && !CodesOf(0).empty() &&
           Sorted(CodesOf(0)) == Sorted(CodesOfFile(0, LimitUpLiveFilePath(0))) &&
           Sorted(CodesOf(1)) == Sorted(CodesOfFile(1, LimitUpLiveFilePath(1))) &&
           Sorted(CodesOf(2)) == Sorted(CodesOfFile(2, LimitUpLiveFilePath(2)));
  }

  std::vector<int32_t> days_;
  page_kit::ScopedPageRegistration page_{MarketMonitorCeilingPanel::kType,
                                         page_kit::KitPageCreator<MarketMonitorCeilingPanel>()};
};

TEST_F(MonitorCeilingPageTest, TheSimulatorsLiveListsShowTheirStocksNamesAndCounts) {
  // The grid makes its fonts when it is first painted: real ones for the picture (only then:
  // fontconfig keeps caches that the leak checker reports).
  struct RealFonts {
    RealFonts() {
      if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
    }
    ~RealFonts() { platform::gdi::SetBoxFontMode(true); }
  } fonts;
  MarketMonitorCeilingPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsLive(page); })) << "tab " << TabItem() << " rows " << CodesOf(0).size()
      << " file " << CodesOfFile(0, LimitUpLiveFilePath(0)).size() << " live " << page->live() << " fetched "
      << LiveFetches(0) << " date " << page->current_date() << " startup " << data_center::StartupDate()
      << " label " << WideToUtf8(Label(0));
  EXPECT_EQ(days_.back(), page->current_date());
  // A new grid shows its first list in the file's order.
  EXPECT_EQ(CodesOfFile(0, LimitUpLiveFilePath(0)), CodesOf(0));
  EXPECT_EQ(CodesOfFile(1, LimitUpLiveFilePath(1)), CodesOf(1));
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(1u, LiveFetches(kind));
    EXPECT_EQ(0u, Fetches(LimitUpFilePath(kind, days_.back()))) << "the live day asked for its dated file";
  }
  const std::wstring board = L"涨停板(" + std::to_wstring(CodesOf(0).size()) + L")";
  EXPECT_EQ(board, Label(0));
  ASSERT_TRUE(RunUntil([&] { return Draws("op_ztb", board); }));
  // The first row's name is the market's.
  std::string name;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(
      Grid(0)->GetRowUserData(0) ? std::static_pointer_cast<HQRowIndex>(Grid(0)->GetRowUserData(0))->market : 0,
      WideToAnsi(CodesOf(0)[0]), name));
  ASSERT_TRUE(RunUntil([&] { return Draws("grid_ztb", AnsiToWide(name)); })) << name;
  EXPECT_TRUE(Grid(0)->IsVisible());
  EXPECT_FALSE(Grid(1)->IsVisible());
  // The grid's first selection reaches the charts (a stock of the list: live quotes may re-sort
  // the rows under it).
  EXPECT_TRUE(TickUntil([&] {
    int16_t market = -1;
    std::wstring code;
    Role<CKLineChartPanelUI>("kchart")->GetStock(&market, &code);
    const Codes shown = CodesOf(0);
    return !code.empty() && std::find(shown.begin(), shown.end(), code) != shown.end();
  }));
  // For the picture, a few simulated seconds more bring every row's live quote.
  if (std::getenv("QRVL_TEST_PNG_DIR")) TickUntil([] { return false; }, 5);
  SavePagePng("monitor_ceiling_page");
}

TEST_F(MonitorCeilingPageTest, AnEarlierDayThenTheNewestAgainSwitchesToLiveModeAndDownloadsTheLiveFiles) {
  MarketMonitorCeilingPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsLive(page); }));
  const int32_t before = days_[days_.size() - 2];
  Pick(before);
  EXPECT_FALSE(page->live());
  ASSERT_TRUE(RunUntil([&] {
    // A list shown again keeps the grid's order of the stocks it still holds.
    return TabItem() == MarketMonitorCeilingPanel::kGridsItem &&
           Sorted(CodesOf(0)) == Sorted(CodesOfFile(0, LimitUpFilePath(0, before))) &&
           Sorted(CodesOf(2)) == Sorted(CodesOfFile(2, LimitUpFilePath(2, before)));
  }));
  for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(1u, web_service().files().Count(FileHost::kCdn, LimitUpFilePath(kind, before)));
  const size_t live_before = LiveFetches(0);
  Pick(days_.back());
  EXPECT_TRUE(page->live());
  ASSERT_TRUE(RunUntil([&] { return LiveFetches(0) > live_before && LiveFetches(1) >= 2 && LiveFetches(2) >= 2; }));
  ASSERT_TRUE(RunUntil([&] { return ShowsLive(page); }));
}

// The picker offers no day up to 20230309: a page made while the trading days all lie there
// shows none, announces none and asks for no file. The window's login and the quote clock merge
// their days first; then the clock goes and the list is set.
TEST_F(MonitorCeilingPageTest, TradingDaysUpToTheFirstOfferedDayLeaveThePickerEmptyAndAskNothing) {
  MarketMonitorCeilingPanel* shown = Open();
  ASSERT_NE(nullptr, shown);
  ASSERT_TRUE(RunUntil([&] { return ShowsLive(shown); }));
  quote_server().Stop();
  PumpUntilIdle();
  TradeDayMgr::GetInstance()->Clear();
  const std::vector<int> old_days = {20230306, 20230307, 20230308, 20230309};
  TradeDayMgr::GetInstance()->MergeTradeDates(old_days);
  data_center::SetStartupDate(20230309);
  size_t live_before[3];
  for (int kind = 0; kind < 3; ++kind) live_before[kind] = LiveFetches(kind);

  DuiLib::CPaintManagerUI* manager = Page()->GetManager();
  auto* area = new DuiLib::CVerticalLayoutUI;
  ASSERT_TRUE(static_cast<DuiLib::CContainerUI*>(manager->GetRoot())->Add(area));
  std::unique_ptr<IMarketPage> made = page_kit::KitPageCreator<MarketMonitorCeilingPanel>()(
      PageCreateContext{MarketMonitorCeilingPanel::kType, manager, L"", "MarketMonitorCeilingPanel"});
  ASSERT_TRUE(made->CreatePage(area, nullptr));
  auto* page = static_cast<MarketMonitorCeilingPanel*>(made.release());  // the area owns it now
  PumpUntilIdle();
  auto* picker = dynamic_cast<DuiLib::CDateTimeExUI*>(page->ControlOfRole("date"));
  ASSERT_NE(nullptr, picker);
  EXPECT_TRUE(picker->enabledDays.empty());
  EXPECT_EQ(0, std::count(old_days.begin(), old_days.end(), page->current_date()));
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(live_before[kind], LiveFetches(kind));
    for (int day : old_days) EXPECT_EQ(0u, Fetches(LimitUpFilePath(kind, day)));
    auto* grid = dynamic_cast<CCommonGridUI*>(page->ControlOfRole(kGrids[kind]));
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(nullptr, grid->GetDataModel()) << "a list was shown";
  }
  static_cast<DuiLib::CContainerUI*>(manager->GetRoot())->Remove(area);
  PumpUntilIdle();
}

TEST_F(MonitorCeilingPageTest, TheTimerRefreshesTheCurrentLiveListOnlyInTradingHours) {
  MarketMonitorCeilingPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsLive(page); }));
  const struct {
    int hh, mm;
    WPARAM timer;
    bool refreshes;
  } cases[] = {
      {9, 0, MarketMonitorCeilingPanel::kTimerId, true},   {8, 59, MarketMonitorCeilingPanel::kTimerId, false},
      {15, 31, MarketMonitorCeilingPanel::kTimerId, false}, {15, 30, MarketMonitorCeilingPanel::kTimerId, true},
      {11, 0, MarketMonitorCeilingPanel::kTimerId + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hh << ":" << c.mm << " timer " << c.timer);
    SetLocalClock(c.hh, c.mm);
    const size_t asked = LiveFetches(0);
    const size_t other = LiveFetches(1) + LiveFetches(2);
    SendOwn(DUI_MSGTYPE_TIMER, c.timer);
    if (c.refreshes) {
      EXPECT_TRUE(RunUntil([&] { return LiveFetches(0) > asked; }));
      EXPECT_EQ(TabItem(), MarketMonitorCeilingPanel::kGridsItem) << "a silent refresh showed the loading item";
    } else {
      PumpUntilIdle();
      EXPECT_EQ(asked, LiveFetches(0));
    }
    EXPECT_EQ(other, LiveFetches(1) + LiveFetches(2)) << "only the current kind refreshes";
  }
  // A past day is no live list: the timer leaves it.
  Pick(days_[days_.size() - 2]);
  ASSERT_FALSE(page->live());
  SetLocalClock(10, 0);
  const size_t asked = LiveFetches(0);
  SendOwn(DUI_MSGTYPE_TIMER, MarketMonitorCeilingPanel::kTimerId);
  PumpUntilIdle();
  EXPECT_EQ(asked, LiveFetches(0));
}

TEST_F(MonitorCeilingPageTest, APastDayReadTwiceFromTheCacheOrDownloadedAgainShowsEachStockOnce) {
  MarketMonitorCeilingPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsLive(page); }));
  const int32_t before = days_[days_.size() - 2];
  const Codes want = Sorted(CodesOfFile(0, LimitUpFilePath(0, before)));
  ASSERT_FALSE(want.empty());
  Pick(before);
  ASSERT_TRUE(RunUntil([&] { return Sorted(CodesOf(0)) == want; }));
  Pick(days_.front());
  ASSERT_TRUE(RunUntil([&] { return Sorted(CodesOf(0)) == Sorted(CodesOfFile(0, LimitUpFilePath(0, days_.front()))); }));
  Pick(before);
  PumpUntilIdle();
  EXPECT_EQ(want, Sorted(CodesOf(0))) << "from the cache";
  EXPECT_EQ(1u, web_service().files().Count(FileHost::kCdn, LimitUpFilePath(0, before)));
  // The retry button sits on the tab's failure item, hidden now: its click as the page gets it.
  Page()->GetManager()->SendNotify(Role<DuiLib::CButtonUI>("retry"), DUI_MSGTYPE_CLICK, 0, 0, false);
  ASSERT_TRUE(RunUntil([&] { return web_service().files().Count(FileHost::kCdn, LimitUpFilePath(0, before)) == 2; }));
  ASSERT_TRUE(RunUntil([&] { return TabItem() == MarketMonitorCeilingPanel::kGridsItem; }));
  PumpUntilIdle();
  EXPECT_EQ(want, Sorted(CodesOf(0))) << "downloaded again";
  EXPECT_EQ(L"涨停板(" + std::to_wstring(want.size()) + L")", Label(0));
}

// The three downloads of a day are answered in any order, and a list that comes shows the grids
// again: the day's three files are all missing, so that the failure is what stays.
TEST_F(MonitorCeilingPageTest, AFailedDownloadShowsTheRetryItemAndNoCountsOnAllThreeOptions) {
  MarketMonitorCeilingPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsLive(page); }));
  const int32_t before = days_[days_.size() - 2];
  for (int kind = 0; kind < 3; ++kind) {
    web_service().files().SetMode(LimitUpFilePath(kind, before), FileHost::kCdn, FileMode::kNotFound);
    web_service().files().SetMode(LimitUpFilePath(kind, before), FileHost::kSource, FileMode::kNotFound);
  }
  Pick(before);
  const std::wstring failed[3] = {L"涨停板(---)", L"连续涨停(---)", L"涨停打开(---)"};
  ASSERT_TRUE(RunUntil([&] {
    size_t asked = 0;
    for (int kind = 0; kind < 3; ++kind) asked += web_service().files().Count(FileHost::kCdn, LimitUpFilePath(kind, before));
    return asked == 3 && TabItem() == MarketMonitorCeilingPanel::kFailedItem;
  })) << "tab " << TabItem();
  PumpUntilIdle();
  for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(failed[kind], Label(kind)) << kind;
  ASSERT_TRUE(RunUntil([&] { return Draws("op_ztdk", failed[2]); }));
}

// The filters over a day's file of our own: an ordinary stock, "ST" and "*ST" names, a STAR
// stock, and two stocks listed 364 and 365 days before today.
TEST_F(MonitorCeilingPageTest, TheFiltersRemoveTheirStocksAndTheCountsFollowWithoutADownload) {
  const int32_t before = days_[days_.size() - 2];
  const int32_t today = GetTodayInt();
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // Two Shanghai main-board stocks of the market whose listing dates the test sets.
  std::vector<std::string> listed;
  for (int code = 600000; code < 600200 && listed.size() < 2; ++code) {
    std::string name;
    if (store->GetMarketCodeInfo(1, std::to_string(code), name)) listed.push_back(std::to_string(code));
  }
  ASSERT_EQ(2u, listed.size());
  // A STAR-market stock goes when the store types it 4; the seeded market's table may type
  // its STAR stocks as other Shanghai A shares, and then it stays.
  std::string star;
  bool star_typed = false;
  for (int code = 688000; code < 688800 && star.empty(); ++code) {
    data_center::MarketCodeInfo info;
    if (store->GetMarketCodeInfo(1, std::to_string(code), info)) {
      star = std::to_string(code);
      star_typed = info.shtType == 4;
    }
  }
  ASSERT_FALSE(star.empty()) << "no STAR stock in the market";
  const auto days_ago = [today](int days) {
    SYSTEMTIME t = SplitDateInt(today);
    std::tm tm{};
    tm.tm_year = t.wYear - 1900;
    tm.tm_mon = t.wMonth - 1;
    tm.tm_mday = t.wDay - days;
    timegm(&tm);
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
  };
  std::vector<data_center::CWDataItem> finance(2);
  for (size_t i = 0; i < 2; ++i) {
    finance[i].shtMarket = 1;
    finance[i].sCode = listed[i];
    finance[i].iListDate = days_ago(i == 0 ? 364 : 365);
  }
  store->UpdateCWInfo(1, finance);
  ASSERT_EQ(364, DaysBetweenDateInts(finance[0].iListDate, today));
  web_service().files().Publish(LimitUpFilePath(0, before),
                                "header\n" + BoardLine(200000001, "平安银行", 1) + BoardLine(200000002, "ST万科", 1) +
                                    BoardLine(200000004, "*ST国华", 2) + BoardLine(100000000 + std::stoi(star), "科创股", 1) +
                                    BoardLine(100000000 + std::stoi(listed[0]), "次新甲", 1) +
                                    BoardLine(100000000 + std::stoi(listed[1]), "满年乙", 1));
  MarketMonitorCeilingPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsLive(page); }));
  Pick(before);
  const Codes all = {L"000001", L"000002", L"000004", Utf8ToWide(star), Utf8ToWide(listed[0]), Utf8ToWide(listed[1])};
  ASSERT_TRUE(RunUntil([&] { return CodesOf(0) == all; }));
  const struct {
    const char* filter;
    Codes kept;
  } cases[] = {
      {"op_filter_st", {L"000001", Utf8ToWide(star), Utf8ToWide(listed[0]), Utf8ToWide(listed[1])}},
      {"op_filter_kcb", star_typed ? Codes{L"000001", L"000002", L"000004", Utf8ToWide(listed[0]), Utf8ToWide(listed[1])}
                                   : all},
      {"op_filter_cxg", {L"000001", L"000002", L"000004", Utf8ToWide(star), Utf8ToWide(listed[1])}},
  };
  const size_t fetched = Fetches(LimitUpFilePath(0, before));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    Activate(c.filter);
    ASSERT_TRUE(Role<DuiLib::COptionUI>(c.filter)->IsSelected());
    PumpUntilIdle();
    Codes shown = CodesOf(0);
    // A filtered list keeps the grid's order of the stocks that stay.
    EXPECT_EQ(Sorted(c.kept), Sorted(shown));
    EXPECT_EQ(static_cast<int>(c.kept.size()), page->count(0));
    EXPECT_EQ(L"涨停板(" + std::to_wstring(c.kept.size()) + L")", Label(0));
    Activate(c.filter);
    PumpUntilIdle();
    EXPECT_EQ(Sorted(all), Sorted(CodesOf(0))) << "unselected";
    EXPECT_EQ(L"涨停板(6)", Label(0));
  }
  EXPECT_EQ(fetched, Fetches(LimitUpFilePath(0, before))) << "a filter downloaded the file again";
}

TEST_F(MonitorCeilingPageTest, AFileAboveTheCapIsRefusedWithOneLineAndThePageKeepsWhatItShowed) {
  const fs::path ini = fs::path(TempDir()) / "home" / "config" / "server.ini";
  std::ofstream(ini, std::ios::app) << "\n[limitup]\nmaxmb=1\n";
  const int32_t before = days_[days_.size() - 2];
  std::string big = "header\n";
  while (big.size() <= (1u << 20)) big += BoardLine(200000001, "平安银行", 1);
  // All three of the day's files: the last reply is a refused one, whichever comes last.
  for (int kind = 0; kind < 3; ++kind) web_service().files().Publish(LimitUpFilePath(kind, before), big);
  MarketMonitorCeilingPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsLive(page); }));
  const Codes live = CodesOf(0);
  const std::wstring label = Label(0);
  ui_controls_test::ClientLogCapture log;
  Pick(before);
  ASSERT_TRUE(RunUntil([&] { return log.Holding("[LimitUpFile] file larger than") == 3; })) << log.Joined();
  PumpUntilIdle();
  EXPECT_EQ(live, CodesOf(0));
  EXPECT_EQ(label, Label(0));
  EXPECT_EQ(3u, log.Holding("[LimitUpFile] file larger than")) << "one line a file";
  // The grids again, not the loading item the request showed.
  EXPECT_TRUE(RunUntil([&] { return TabItem() == MarketMonitorCeilingPanel::kGridsItem; })) << "tab " << TabItem();
}

TEST_F(MonitorCeilingPageTest, SwitchingKindShowsItsGridAndPointsTheChartsAtItsRowAndTheMenuShowsThemes) {
  MarketMonitorCeilingPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsLive(page) && !CodesOf(1).empty(); })) << CodesOf(1).size();
  Grid(1)->GetGrid()->SelectRow(0, -1, false);
  Activate("op_lxzt");
  EXPECT_EQ(1, page->current_kind());
  for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(kind == 1, Grid(kind)->IsVisible()) << kind;
  const auto row = std::static_pointer_cast<HQRowIndex>(Grid(1)->GetRowUserData(Grid(1)->GetCurRow()));
  ASSERT_NE(nullptr, row);
  for (const char* chart : {"kchart", "fchart"}) {
    int16_t market = -1;
    std::wstring code;
    ASSERT_NE(nullptr, Role<CKLineChartPanelUI>(chart)) << chart;
    Role<CKLineChartPanelUI>(chart)->GetStock(&market, &code);
    EXPECT_EQ(row->market, market) << chart;
    EXPECT_EQ(row->code, code) << chart;
  }

  // The grid's themes item hands the frame the stock's name and its theme blocks.
  const int32_t id = data_center::GetSecurityID(row->market, WideToAnsi(row->code));
  std::wstring shown_name;
  std::vector<std::wstring> topics;
  int runs = 0;
  market_common::SetThemesModalRunForTesting([&](duilib_base::FrameBase& frame) {
    ++runs;
    if (auto* label = frame.GetPaintManager().FindControl(market_common::kThemesNameLabel))
      shown_name = label->GetText().GetData();
    if (auto* list = dynamic_cast<DuiLib::CContainerUI*>(frame.GetPaintManager().FindControl(market_common::kThemesTopicList))) {
      for (int i = 0; i < list->GetCount(); ++i) topics.push_back(list->GetItemAt(i)->GetText().GetData());
    }
  });
  SendOwn(L"menu_check_tc", static_cast<WPARAM>(id));
  EXPECT_EQ(1, runs);
  std::string name;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(row->market, WideToAnsi(row->code), name));
  EXPECT_EQ(AnsiToWide(name), shown_name);
  const std::vector<std::wstring> concepts = market_common::GetConceptNames(row->market, WideToAnsi(row->code));
  ASSERT_EQ(concepts.size(), topics.size());
  for (size_t i = 0; i < concepts.size(); ++i) EXPECT_EQ(std::to_wstring(i + 1) + L"  " + concepts[i], topics[i]);

  // A stock selected in the shown grid reaches both charts (its row may move as quotes re-sort).
  const Codes codes = CodesOf(1);
  Grid(1)->SeleteRowFocus(static_cast<int>(codes.size()) - 1);
  std::wstring selected;
  EXPECT_TRUE(RunUntil([&] {
    const auto row = std::static_pointer_cast<HQRowIndex>(Grid(1)->GetRowUserData(Grid(1)->GetCurRow()));
    int16_t market = -1;
    std::wstring code;
    Role<CKLineChartPanelUI>("fchart")->GetStock(&market, &code);
    selected = row ? row->code : L"";
    return row && row->code == code;
  })) << WideToUtf8(selected);
}

}  // namespace
}  // namespace market_overview
