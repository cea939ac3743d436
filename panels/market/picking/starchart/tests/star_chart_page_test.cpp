// The sector star chart page in the main window on the page fixture, against the seeded market's
// quote server and the local file hosts with their fetch counters: the running day's sectors
// as a user sees them with the selected one's quote and members, the minute refresh, an empty
// day, the history mode with its CDN, data-server and cache paths, the late running-day reply,
// the double click, the page hidden and destroyed.
#include "panels/market/picking/starchart/market_thmr_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "base/util/native_path.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/pinyin/py_name_mgr.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/trade_date.h"
#include "panels/market/common/stock_themes.h"
#include "panels/market/kit/page_registry.h"
#include "platform/gdi.h"
#include "platform/respack/resource_pack.h"
#include "panels/market/longhubang/tests/recording_web.h"
#include "panels/market/picking/feeds/star_chart_file.h"
#include "panels/market/picking/starchart/market_thmr_floating_frame.h"
#include "panels/market/picking/starchart/market_thmr_sstc_frame.h"
#include "panels/market/picking/starchart/sector_overlap.h"
#include "data_center/blocks/block_file_data.h"
#include "ui/controls/selfadapt_tile_layout_ui.h"
#include "panels/market/picking/starchart/thmr_setting_frame.h"
#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/ui_signals.h"
#include "testing/market/calendar.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/star_chart_files.h"
#include "ui/controls/chart_registration.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/subject_star_panel_ui.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/controls/msg_box.h"
#include "ui/search_windows/search_edit_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/grid_data_model.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "webapi/web_records.h"

namespace starchart_page_test {

namespace fs = std::filesystem;
using ThmrPage = MarketHuShenToolTHMRPanel;
using longhubang_test::RecordingWeb;
using qrvl_testing::web::FileHost;
using qrvl_testing::web::FileMode;
using qrvl_testing::web::kStarChartLivePath;
using qrvl_testing::web::StarChartFilePath;
using Names = std::vector<std::wstring>;

// Records each detail view opened as "block <code> <paging list> @<index>".
class RecordingHandler : public shell_test::NullPageTagHandler {
 public:
  void ShowBlockStock(const std::wstring& code, const std::wstring& name, int32_t id, int, int,
                      global::ZBConfigs) override {
    std::string line = "block " + WideToUtf8(code) + " " + WideToUtf8(name);
    if (id > 0 && static_cast<size_t>(id) <= commands.size()) {
      auto* list = dynamic_cast<SingleDetailPanelListEnter*>(commands[static_cast<size_t>(id - 1)].get());
      if (list) line += " @" + std::to_string(list->Index());
    }
    calls.push_back(line);
  }
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    commands.push_back(std::move(command));
    return static_cast<int32_t>(commands.size());
  }
  std::vector<std::string> calls;
  std::vector<std::unique_ptr<SingleDetailPanelEnterBase>> commands;
};

class StarChartPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  bool WebRepliesFromMarket() const override { return true; }
  // The pinyin tables are resources of the pack, read once by the process on the first name that
  // needs them: every test has them, whichever runs first.
  void BeforeMarketImport() override { platform::respack::SetPackPath(L"QRVLRes.dll", QRVL_RES_PAK); }
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    RegisterChartControls();
    RegisterSearchEditControl();
    DuiLib::CControlFactory::GetInstance()->RegistControl(L"CCefWebUI", [] { return new RecordingWeb(); });
    data_center::SetCurrentTradeDate(Model()->trade_date());
    // The running day's file comes from the data server only: aimed at the source host.
    const fs::path ini = fs::path(TempDir()) / "home" / "config" / "server.ini";
    std::ofstream(ini, std::ios::app) << "\n[dataserver]\nhttpbase=" << web_service().files().BaseUrl(FileHost::kSource)
                                      << "\n";
    days_ = qrvl_testing::market::TradingDaysEndingAt(Model()->trade_date(), 20);
  }
  void TearDown() override {
    RegisterWebControls();
    platform::respack::SetPackPath(L"QRVLRes.dll", "");
    SeededMarketPageFixture::TearDown();
  }

  ThmrPage* Open() {
    ui_controls_test::ClientLogCapture log;
    if (!OpenPage(ThmrPage::kType)) {
      ADD_FAILURE() << log.Joined();
      return nullptr;
    }
    return dynamic_cast<ThmrPage*>(qrvl_testing::PageFixture::Page());
  }
  // The sectors of a published file as the client's reader reads them, hottest first.
  static std::vector<SectorStarItem> SectorsOf(const std::string& path) {
    const auto files = qrvl_testing::web::StarChartFilesToPublish(*Model());
    const auto found = files.find(path);
    if (found == files.end()) return {};
    return starchart::ParseStarChartFile(found->second.data(), found->second.size(), starchart::kDefaultStarChartMaxBytes);
  }
  static Names NamesOf(const std::vector<SectorStarItem>& items) {
    Names names;
    for (const SectorStarItem& item : items) names.push_back(item.sectorName);
    return names;
  }
  Names ChartNames() {
    Names names;
    if (auto* chart = Role<CSubjectStarPanelUI>("chart"))
      for (const SubjectStarItem& item : chart->items()) names.push_back(item.name);
    return names;
  }
  size_t Fetched(FileHost host, const std::string& path) { return web_service().files().Count(host, path); }
  size_t LiveFetches() { return Fetched(FileHost::kSource, kStarChartLivePath); }
  int StarPage() { return Role<DuiLib::CTabLayoutUI>("star_tab")->GetCurSel(); }
  int InfoPage() { return Role<DuiLib::CTabLayoutUI>("info_tab")->GetCurSel(); }
  std::wstring Text(const char* role) {
    auto* label = Role<DuiLib::CLabelUI>(role);
    return label ? std::wstring(label->GetText().GetData()) : L"<none>";
  }
  bool Draws(const char* role, const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf(role);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  size_t MemberRows() {
    auto* grid = Role<CCommonGridUI>("members");
    GridListDataModel* model = grid ? grid->GetDataModel() : nullptr;
    return model ? static_cast<size_t>(model->GetRowCount()) : 0;
  }
  std::vector<std::string> Scripts() {
    auto* web = Role<RecordingWeb>("news");
    return web ? web->scripts : std::vector<std::string>{};
  }
  void Select(const wchar_t* option) {
    auto* control = dynamic_cast<DuiLib::COptionUI*>(Page()->FindSubControl(option));
    ASSERT_NE(nullptr, control) << WideToUtf8(option);
    control->Selected(true);
    PumpUntilIdle();
  }
  void Pick(int32_t date) {
    Role<DuiLib::CDateTimeExUI>("date")->PickDate(date / 10000, date / 100 % 100, date % 100);
    PumpUntilIdle();
  }
  static std::wstring LocalCopy(const std::wstring& name) { return ThmrPage::StarChartFolder() + name; }
  // Waits for the running day's sectors on the chart, the hottest selected.
  bool ShowsRunningDay(ThmrPage* page) {
    const std::vector<SectorStarItem> expected = SectorsOf(kStarChartLivePath);
    return !expected.empty() && ChartNames() == NamesOf(expected) && StarPage() == ThmrPage::kChartPage &&
           page->selected_name() == expected.front().sectorName;
  }
  // The quote types the server holds for |id| on any of its connections.
  size_t HeldTypes(int32_t id) {
    size_t n = 0;
    for (uint64_t connection : quote_server().Connections()) {
      const auto held = quote_server().Subscriptions(connection);
      const auto it = held.find(id);
      if (it != held.end()) n += it->second.size();
    }
    return n;
  }
  bool PickerFilled() {
    auto* picker = Role<DuiLib::CDateTimeExUI>("date");
    return picker && !picker->enabledDays.empty() && picker->IsEnabled();
  }

  std::vector<int32_t> days_;
  page_kit::ScopedPageRegistration page_{ThmrPage::kType, page_kit::KitPageCreator<ThmrPage>()};
};

// With the simulators' files the chart shows the running day's blocks as named stars, the
// hottest is selected with its name, code, live quote and members with prices, and the news
// pane is told which sector.
TEST_F(StarChartPageTest, TheRunningDayShowsItsSectorsAndTheHottestWithItsQuoteAndMembers) {
  // Real fonts for the picture only (fontconfig keeps caches that the leak checker reports).
  struct RealFonts {
    RealFonts() {
      if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
    }
    ~RealFonts() { platform::gdi::SetBoxFontMode(true); }
  } fonts;
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page); }));
  EXPECT_EQ(ThmrPage::kChartPage, InfoPage());
  EXPECT_EQ(1u, LiveFetches());
  EXPECT_EQ(0u, Fetched(FileHost::kCdn, kStarChartLivePath));
  EXPECT_TRUE(page->refreshing());

  const SectorStarItem hottest = SectorsOf(kStarChartLivePath).front();
  EXPECT_EQ(WideToAnsi(hottest.sectorCode), page->selected_code());
  EXPECT_EQ(hottest.sectorName, Text("name"));
  EXPECT_EQ(hottest.sectorCode, Text("code"));
  // Every star is drawn with its name.
  // One named bubble a sector (headless, without real fonts, the names are cut to the bubbles).
  const platform::gdi::DrawOps bubbles = Drawn("chart").Of("gp_string");
  EXPECT_EQ(SectorsOf(kStarChartLivePath).size(), bubbles.size());
  for (const platform::gdi::DrawOp& op : bubbles.ops()) EXPECT_FALSE(op.text.empty());

  std::vector<data_center::StkNameInfo> members;
  data_center::CPTDBEngine::GetInstance()->GetBlockStockInfos(page->selected_code(), members);
  ASSERT_FALSE(members.empty());
  EXPECT_EQ(members.size(), MemberRows());
  const std::string script = "getInit(" + std::to_string(800000000 + std::stoi(page->selected_code())) + ")";
  const std::vector<std::string> scripts = Scripts();
  EXPECT_NE(scripts.end(), std::find(scripts.begin(), scripts.end(), script));

  // The sector's live quote reaches its labels; the members' prices reach the grid.
  ASSERT_TRUE(TickUntil([&] { return Text("price") != L"---" && !Text("price").empty() && Text("up") != L"---"; }));
  EXPECT_NE(std::wstring::npos, Text("change").find(L"%"));
  data_center::MarketCodeInfo first;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(members.front().shtMarket, members.front().sCode, first);
  ASSERT_TRUE(TickUntil([&] { return Draws("members", AnsiToWide(first.sName)); }, 10));
  SavePagePng("star_chart_running_day");

  // The simulators' 15-day heat history holds the hottest sector's day, heat counted from 0.
  std::vector<data_center::StarChartPoint> history;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetSectorStarChartHis(page->selected_code(), history));
  EXPECT_EQ(Model()->trade_date(), history.back().first);
  EXPECT_EQ(0, history.back().second);
  EXPECT_EQ(hottest.limitUpCount, history.back().third);

  // The information options choose the members, the news or the overlap picker.
  for (const auto& [option, tab] : std::vector<std::pair<const wchar_t*, int>>{
           {L"option_zx", 1}, {L"option_rddj", 2}, {L"option_cfg", 0}}) {
    const int expected = tab;
    Select(option);
    EXPECT_EQ(expected, Role<DuiLib::CTabLayoutUI>("thmr_tab")->GetCurSel()) << WideToUtf8(option);
  }

  // The member grid's themes item opens the stock's themes frame with its name.
  std::wstring shown_name;
  int runs = 0;
  market_common::SetThemesModalRunForTesting([&](duilib_base::FrameBase& frame) {
    ++runs;
    if (auto* label = frame.GetPaintManager().FindControl(market_common::kThemesNameLabel))
      shown_name = label->GetText().GetData();
  });
  const std::shared_ptr<void> restore(nullptr, [](void*) { market_common::SetThemesModalRunForTesting({}); });
  Page()->GetManager()->SendNotify(Page(), L"menu_check_tc",
                                   static_cast<WPARAM>(data_center::GetSecurityID(members.front().shtMarket,
                                                                                  members.front().sCode)),
                                   0, false);
  EXPECT_EQ(1, runs);
  EXPECT_EQ(AnsiToWide(first.sName), shown_name);
}

// The minute refresh fetches the running day's file again and keeps the user's selection; a
// file without sectors clears the chart and the selection and shows the no-data page.
TEST_F(StarChartPageTest, TheRefreshFetchesAgainAndAnEmptyDayClearsChartAndSelection) {
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page); }));
  const std::vector<SectorStarItem> sectors = SectorsOf(kStarChartLivePath);
  ASSERT_GE(sectors.size(), 2u);
  // The user picks the second hottest.
  Page()->GetManager()->SendNotify(Role<CSubjectStarPanelUI>("chart"), L"dui_msgtype_star_click",
                                   std::stoul(WideToAnsi(sectors[1].sectorCode)), 0, false);
  PumpUntilIdle();
  EXPECT_EQ(sectors[1].sectorName, Text("name"));

  page->set_refresh_ms(100);
  const size_t before = LiveFetches();
  ASSERT_TRUE(RunUntil([&] { return LiveFetches() >= before + 2; }));
  PumpUntilIdle();
  EXPECT_EQ(WideToAnsi(sectors[1].sectorCode), page->selected_code());
  EXPECT_EQ(WideToAnsi(sectors[1].sectorCode), page->controller().code());

  web_service().files().Publish(kStarChartLivePath, "time\tsecurity\tkind\theat\tlimitup\tchange\tmainnetbuy\n");
  ASSERT_TRUE(RunUntil([&] { return page->sectors().empty() && StarPage() == ThmrPage::kNoDataPage; }));
  EXPECT_EQ(ThmrPage::kNoDataPage, InfoPage());
  EXPECT_TRUE(ChartNames().empty());
  EXPECT_TRUE(page->selected_code().empty());
  EXPECT_EQ(L"---", Text("name"));
  EXPECT_EQ(L"---", Text("code"));
  EXPECT_EQ(0u, MemberRows());
  // No sector: nothing is held for one.
  EXPECT_TRUE(page->controller().code().empty());
  EXPECT_FALSE(page->controller().IsRegistered());
}

// A past day comes from the CDN, or from the data server when the CDN has not got it; the same
// day again is taken from the page's cache without a fetch or a read; a failed download shows
// the no-data page and the next visit of that day fetches again.
TEST_F(StarChartPageTest, HistoryDaysComeFromTheCdnTheDataServerOrTheCache) {
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page) && PickerFilled(); }));
  const int32_t a = days_[days_.size() - 3], b = days_[days_.size() - 4], c = days_[days_.size() - 5];
  web_service().files().SetMode(StarChartFilePath(b), FileHost::kCdn, FileMode::kNotFound);
  web_service().files().SetMode(StarChartFilePath(c), FileHost::kCdn, FileMode::kNotFound);
  web_service().files().SetMode(StarChartFilePath(c), FileHost::kSource, FileMode::kNotFound);

  Select(L"op_his_time");
  EXPECT_FALSE(page->real_time());
  EXPECT_FALSE(page->refreshing());
  const struct Step {
    const char* name;
    int32_t day;
    size_t cdn, source;  // fetches of the day's file so far
    bool shown;
  } kSteps[] = {
      {"from the CDN", a, 1, 0, true},
      {"the CDN has not got it: the data server's copy", b, 1, 1, true},
      {"the first day again, from the cache", a, 1, 0, true},
      {"neither host has it", c, 1, 1, false},
      {"the failed day again fetches again", c, 2, 2, false},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.name);
    if (s.day == a && Fetched(FileHost::kCdn, StarChartFilePath(a)) == 1) {
      // Neither the disk nor the hosts are asked: the local copy is gone.
      std::remove(ToNativePath(LocalCopy(L"sector_star_chart_" + std::to_wstring(a) + L".txt")).c_str());
    }
    Pick(s.day);
    const std::string path = StarChartFilePath(s.day);
    ASSERT_TRUE(RunUntil([&] {
      return Fetched(FileHost::kCdn, path) == s.cdn && Fetched(FileHost::kSource, path) == s.source &&
             StarPage() == (s.shown ? ThmrPage::kChartPage : ThmrPage::kNoDataPage) &&
             (!s.shown || ChartNames() == NamesOf(SectorsOf(path)));
    }));
    EXPECT_EQ(s.day, page->day());
    EXPECT_EQ(0u, Fetched(FileHost::kCdn, kStarChartLivePath));
  }

  // Back to real time: the running day is fetched at once and the refresh runs again.
  const size_t live = LiveFetches();
  Select(L"op_real_time");
  EXPECT_TRUE(page->refreshing());
  ASSERT_TRUE(RunUntil([&] { return LiveFetches() == live + 1 && ShowsRunningDay(page); }));
}

// The first running-day reply that comes after the switch to history is shown once, but starts
// no refresh: the refresh would put the running day over the chosen one every minute.
TEST_F(StarChartPageTest, ALateRunningDayReplyInHistoryStartsNoRefresh) {
  web_service().files().SetMode(kStarChartLivePath, FileHost::kSource, FileMode::kNotFound);
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  // The first reply failed: the no-data page, nothing refreshing yet.
  ASSERT_TRUE(RunUntil([&] { return LiveFetches() == 1 && StarPage() == ThmrPage::kNoDataPage && PickerFilled(); }));
  EXPECT_FALSE(page->refreshing());
  Select(L"op_his_time");

  // The running day's reply to the page's request arrives now.
  const std::string text = qrvl_testing::web::StarChartDayText(*Model(), Model()->trade_date());
  std::ofstream(ToNativePath(LocalCopy(L"sector_star_chart.txt")), std::ios::binary) << text;
  data_web_signal::HttpRequestFileCDNFirstRsp reply;
  reply.id = page->realtime_request_id();
  reply.fileName = L"sector_star_chart.txt";
  reply.localPath = LocalCopy(reply.fileName);
  reply.path = L"/DataFile/sector_star_chart.txt";
  ui_data::AnnounceWeb<ui_data::web_answers::GetFileCdnFirst>(1, reply);
  PumpUntilIdle();
  EXPECT_EQ(NamesOf(SectorsOf(kStarChartLivePath)), ChartNames());
  EXPECT_FALSE(page->refreshing());
  EXPECT_FALSE(page->real_time());

  web_service().files().SetMode(kStarChartLivePath, FileHost::kSource, FileMode::kGood);
  Select(L"op_real_time");
  EXPECT_TRUE(page->refreshing());
  ASSERT_TRUE(RunUntil([&] { return LiveFetches() == 2; }));
}

// A day list that fails still enables the picker, with no day to choose.
TEST_F(StarChartPageTest, AFailedDayListStillEnablesThePicker) {
  TradeDayMgr::GetInstance()->Clear();
  qrvl_testing::HttpReply refused;
  refused.status = 500;
  refused.body = "{}";
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_SEARCHSERVER_DATE_LIST", refused));
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  auto* picker = Role<DuiLib::CDateTimeExUI>("date");
  ASSERT_NE(nullptr, picker);
  ASSERT_TRUE(RunUntil([&] { return picker->IsEnabled(); }));
  EXPECT_TRUE(picker->enabledDays.empty());
}

// A double click opens the sector's detail view, paging over the chart's sectors in chart
// order; a sector the code table does not know opens nothing.
TEST_F(StarChartPageTest, ADoubleClickOpensTheSectorPagingOverTheChart) {
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page); }));
  RecordingHandler recorder;
  global::IPageTagHandler* main_handler = FindPageTagHandler(window());
  RegisterPageTagHandler(window(), &recorder);
  const std::shared_ptr<void> restore(nullptr, [&](void*) { RegisterPageTagHandler(window(), main_handler); });

  const std::vector<SectorStarItem> sectors = SectorsOf(kStarChartLivePath);
  ASSERT_GE(sectors.size(), 3u);
  auto* chart = Role<CSubjectStarPanelUI>("chart");
  for (uint32_t code : {static_cast<uint32_t>(std::stoul(WideToAnsi(sectors[2].sectorCode))), 999999u})
    Page()->GetManager()->SendNotify(chart, L"dui_msgtype_star_dbclk", code, 0, false);
  PumpUntilIdle();
  ASSERT_EQ(1u, recorder.calls.size());
  EXPECT_EQ("block " + WideToUtf8(sectors[2].sectorCode) + " " + WideToUtf8(sectors[2].sectorName) + " @2",
            recorder.calls[0]);
  auto* list = dynamic_cast<SingleDetailPanelListEnter*>(recorder.commands.back().get());
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(sectors.size(), list->List().size());
  for (size_t i = 0; i < sectors.size(); ++i) {
    EXPECT_EQ(8, list->List()[i].market);
    EXPECT_EQ(sectors[i].sectorCode, list->List()[i].code);
  }
}

// Hidden, the page keeps its refresh and releases the sector's quote; shown again it holds it
// again. Its chart settings are written back when it goes.
TEST_F(StarChartPageTest, HidingReleasesTheQuoteKeepsTheRefreshAndTheSettingsAreWrittenAtTheEnd) {
  UserDataMgr& settings = UserDataMgr::GetInstance();
  settings.SetThmrSettings(true, false, true);
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page) && page->controller().IsRegistered(); }));
  EXPECT_EQ(L"交易时间", Text("horizontal"));
  EXPECT_EQ(L"涨停个数", Text("vertical"));
  EXPECT_EQ(L"涨跌幅", Text("size"));
  const int32_t sector = 800000000 + std::stoi(page->selected_code());
  ASSERT_TRUE(RunUntil([&] { return HeldTypes(sector) > 0; }));

  page->SetVisible(false);
  PumpUntilIdle();
  EXPECT_FALSE(page->controller().IsRegistered());
  EXPECT_TRUE(page->refreshing());
  ASSERT_TRUE(RunUntil([&] { return HeldTypes(sector) == 0; }));
  page->SetVisible(true);
  ASSERT_TRUE(RunUntil([&] { return HeldTypes(sector) > 0; }));

  settings.SetThmrSettings(false, true, false);
  auto* parent = static_cast<DuiLib::CContainerUI*>(page->GetParent());
  ASSERT_NE(nullptr, parent);
  parent->Remove(page);
  PumpUntilIdle();
  EXPECT_TRUE(settings.thmr_setting_h_trade_time);
  EXPECT_FALSE(settings.thmr_setting_v_hot_index);
  EXPECT_TRUE(settings.thmr_setting_size_ratio);
  settings.SetThmrSettings(false, true, false);
}

// Real fonts for the pictures only (fontconfig keeps caches that the leak checker reports).
struct RealFontsForPictures {
  RealFontsForPictures() {
    if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
  }
  ~RealFontsForPictures() { platform::gdi::SetBoxFontMode(true); }
};

// The frames around the chart: the hovered star's 15-day frame and the settings dialog.
class StarChartFramesTest : public StarChartPageTest {
 protected:
  void SetUp() override {
    StarChartPageTest::SetUp();
    saved_dates_ = TradeDayMgr::GetInstance()->m_tradeDates;
    TradeDayMgr::GetInstance()->m_tradeDates = days_;
  }
  void TearDown() override {
    TradeDayMgr::GetInstance()->m_tradeDates = saved_dates_;
    ThmrSettingFrame::SetModalRunForTesting({});
    UserDataMgr::GetInstance().SetThmrSettings(false, true, false);
    StarChartPageTest::TearDown();
  }
  // Opens the page on the running day and hovers its star `index`.
  MarketThmrFloatingFrame* Hover(ThmrPage* page, size_t index) {
    auto* chart = Role<CSubjectStarPanelUI>("chart");
    if (!chart || index >= chart->items().size()) return nullptr;
    Page()->GetManager()->SendNotify(chart, L"dui_msgtype_star_mouse_enter",
                                     reinterpret_cast<WPARAM>(&chart->items()[index]), 0, false);
    PumpUntilIdle();
    return page->floating_frame();
  }
  // The frame's place in the main window's client area.
  RECT PlaceOf(MarketThmrFloatingFrame* frame) {
    RECT rc{};
    GetWindowRect(frame->GetHWND(), &rc);
    POINT tl{rc.left, rc.top};
    ScreenToClient(window(), &tl);
    return RECT{tl.x, tl.y, tl.x + rc.right - rc.left, tl.y + rc.bottom - rc.top};
  }
  // Filled circles of `argb` (the header's legend dot is one of them).
  static size_t Dots(const platform::gdi::DrawOps& ops, DWORD argb) {
    size_t n = 0;
    for (const platform::gdi::DrawOp& op : ops.Of("gp_fill_path").ops())
      n += op.brush == DuiLib::CRenderEngine::ToColorRef(argb);
    return n;
  }
  std::vector<int32_t> LastDays(size_t n) const { return std::vector<int32_t>(days_.end() - static_cast<long>(n), days_.end()); }

  std::vector<int> saved_dates_;
};

// With the simulators' files, hovering a bubble opens its frame beside it with the sector's
// header and its 15-day history from the market data; the frame is made once, a star near the
// page's bottom moves it up, and leaving the star hides it.
TEST_F(StarChartFramesTest, HoveringAStarShowsItsFifteenDayFrameBesideIt) {
  RealFontsForPictures fonts;
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page); }));
  EXPECT_EQ(LastDays(15), page->recent_days());
  auto* chart = Role<CSubjectStarPanelUI>("chart");
  const std::vector<SubjectStarItem> stars = chart->items();
  const std::vector<SectorStarItem> sectors = page->sectors();
  ASSERT_EQ(sectors.size(), stars.size());

  MarketThmrFloatingFrame* frame = Hover(page, 0);
  ASSERT_NE(nullptr, frame);
  EXPECT_TRUE(frame->IsShown());
  const platform::gdi::DrawOps ops = Repaint(frame->GetHWND());
  const std::vector<std::wstring> texts = ops.Of("text").Texts();
  const auto draws = [&](const std::wstring& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(draws(sectors[0].sectorName));
  EXPECT_TRUE(draws(L"热度 " + std::to_wstring(sectors[0].heat)));
  EXPECT_TRUE(draws(L"涨停数 " + std::to_wstring(sectors[0].limitUpCount)));
  wchar_t first_day[16];
  std::swprintf(first_day, 16, L"%02d-%02d", days_[days_.size() - 15] / 100 % 100, days_[days_.size() - 15] % 100);
  EXPECT_TRUE(draws(first_day));
  // Every day of the sector's history with a heat under 30 carries its heat (counted from 1).
  std::vector<data_center::StarChartPoint> history;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetSectorStarChartHis(WideToAnsi(sectors[0].sectorCode), history));
  size_t heat_marks = 0;
  for (const starchart::ThmrPoint& p : frame->layout().heat) heat_marks += p.marker;
  size_t expected_marks = 0;
  for (const data_center::StarChartPoint& h : history) expected_marks += h.second + 1 <= 29 && h.first >= days_[days_.size() - 15];
  EXPECT_EQ(expected_marks, heat_marks);
  EXPECT_GT(heat_marks, 0u);
  EXPECT_EQ(heat_marks + 1, Dots(ops, 0xFFE37B00));
  SavePagePng("star_chart_floating_frame_page");

  // Beside each star, moved up where it would pass the page's bottom edge.
  const int bottom = page->GetPos().bottom;
  bool moved_up = false;
  for (size_t i = 0; i < stars.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(frame, Hover(page, i)) << "one frame for every hover";
    const RECT place = PlaceOf(frame);
    EXPECT_EQ(stars[i].x + stars[i].radius + 10, place.left);
    const bool too_low = stars[i].y + MarketThmrFloatingFrame::kHeight > bottom;
    moved_up |= too_low;
    EXPECT_EQ(too_low ? bottom - MarketThmrFloatingFrame::kHeight : stars[i].y, place.top);
    EXPECT_EQ(MarketThmrFloatingFrame::kWidth, place.right - place.left);
    EXPECT_EQ(MarketThmrFloatingFrame::kHeight, place.bottom - place.top);
  }
  EXPECT_TRUE(moved_up) << "the simulators' day has a star near the bottom";
  Page()->GetManager()->SendNotify(chart, L"dui_msgtype_star_mouse_leave", 0, 0, false);
  PumpUntilIdle();
  EXPECT_FALSE(frame->IsShown());
  // Hiding the page hides a shown frame too.
  Hover(page, 0);
  page->SetVisible(false);
  PumpUntilIdle();
  EXPECT_FALSE(frame->IsShown());
}

// What the frame draws for the days and values that the chart's scale cannot take as they come.
TEST_F(StarChartFramesTest, TheFrameDrawsOnlyTheRecentDaysAndSkipsWhatItsScaleCannotTake) {
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page); }));
  MarketThmrFloatingFrame* frame = Hover(page, 0);
  ASSERT_NE(nullptr, frame);
  const std::vector<int32_t> fifteen = LastDays(15);
  const int32_t today = fifteen.back(), older = days_.front();
  using Points = std::vector<data_center::StarChartPoint>;
  const struct Case {
    const char* name;
    std::vector<int32_t> recent;
    int heat, limit_ups;
    Points history;
    size_t heat_marks, limit_marks;
    int today_heat_y;
    std::vector<std::wstring> right_labels;  // empty: not checked
    size_t zero_dates;                        // "00-00" labels
  } cases[] = {
      {"a heat of 30 keeps the day on the line 3 px above the bottom", fifteen, 30, 4, {{fifteen[3], 5, 2}}, 1, 2, 285,
       {}, 0},
      {"a heat of 29 is marked", fifteen, 29, 4, {}, 1, 1, 112 + static_cast<int>(28 * 5.5f), {}, 0},
      {"no stock at the upper limit anywhere: only 0 labels and no limit marker", fifteen, 3, 0,
       {{fifteen[2], 3, 0}, {fifteen[5], 8, 0}}, 3, 0, 123,
       {L"涨停", L"0", L"0", L"0", L"0", L"0", L"0", L"0", L"0", L"0"}, 0},
      {"upper-limit labels step by an eighth of the largest count", fifteen, 1, 20, {{fifteen[0], 2, 9}}, 2, 2, 112,
       {L"涨停", L"24", L"21", L"18", L"15", L"12", L"9", L"6", L"3", L"0"}, 0},
      {"days outside the fifteen are not drawn", fifteen, 30, 0, {{older, 2, 5}, {20991231, 2, 5}}, 0, 0, 285, {}, 0},
      {"missing recent days read 00-00", LastDays(9), 2, 1, {}, 1, 1, 117, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SectorStarItem sector = page->sectors().front();
    sector.heat = c.heat;
    sector.limitUpCount = c.limit_ups;
    frame->SetData(today, c.recent, sector, c.history);
    const platform::gdi::DrawOps ops = Repaint(frame->GetHWND());
    EXPECT_EQ(c.heat_marks + 1, Dots(ops, 0xFFE37B00));
    EXPECT_EQ(c.limit_marks + 1, Dots(ops, 0xFFFF0042));
    const starchart::ThmrFloatingLayout& layout = frame->layout();
    ASSERT_EQ(c.recent.size(), layout.heat.size());
    if (c.recent.back() == today) {
      EXPECT_EQ(c.today_heat_y, layout.heat.back().at.y);
    }
    if (!c.right_labels.empty()) {
      EXPECT_EQ(c.right_labels, layout.right_labels);
    }
    const std::vector<std::wstring> texts = ops.Of("text").Texts();
    for (const std::wstring& label : layout.right_labels)
      EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), label));
    EXPECT_EQ(c.zero_dates, static_cast<size_t>(std::count(texts.begin(), texts.end(), std::wstring(L"00-00"))));
    for (const starchart::ThmrPoint& p : layout.limit)
      if (!p.marker) {
        EXPECT_EQ(288, p.at.y);
      }
  }
}

// Escape hides the frame on its release only and never reaches the page; typed characters go
// on to the main window.
TEST_F(StarChartFramesTest, EscapeHidesOnReleaseAndTypedCharactersReachTheMainWindow) {
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page); }));
  MarketThmrFloatingFrame* frame = Hover(page, 0);
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(1, SendMessageW(frame->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0));
  EXPECT_TRUE(frame->IsShown()) << "the press leaves it";
  EXPECT_EQ(1, SendMessageW(frame->GetHWND(), WM_KEYUP, VK_ESCAPE, 0));
  EXPECT_FALSE(frame->IsShown());
  MSG msg{};
  while (PeekMessageW(&msg, window(), WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
  SendMessageW(frame->GetHWND(), WM_CHAR, L'6', 0);
  ASSERT_TRUE(PeekMessageW(&msg, window(), WM_CHAR, WM_CHAR, PM_REMOVE));
  EXPECT_EQ(static_cast<WPARAM>(L'6'), msg.wParam);
}

// The settings dialog starts from the page's settings; OK hands the chosen ones to the page,
// which redraws its captions; cancel and close leave them even after "default".
TEST_F(StarChartFramesTest, TheSettingsDialogChangesThePageOnlyOnOk) {
  RealFontsForPictures fonts;
  using Picks = std::vector<const wchar_t*>;
  // One page through all steps: each starts from where the one before left the page.
  const struct Step {
    const char* name;
    Picks picks;            // options and buttons pressed in order
    ThmrSettings expected;  // the page's settings afterwards
    const wchar_t* horizontal;
  } steps[] = {
      {"OK with new choices", {L"op_trade_time", L"op_v_limit_up_num", L"op_change_ratio", L"ok_btn"},
       {true, false, true}, L"交易时间"},
      {"default then cancel", {L"default_btn", L"cancel_btn"}, {true, false, true}, L"交易时间"},
      {"default then close", {L"default_btn", L"thmr_set_close_btn"}, {true, false, true}, L"交易时间"},
      {"default then OK", {L"default_btn", L"ok_btn"}, {false, true, false}, L"涨停个数"},
  };
  UserDataMgr::GetInstance().SetThmrSettings(false, true, false);
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page); }));
  for (const Step& c : steps) {
    SCOPED_TRACE(c.name);
    const ThmrSettings start = page->settings();
    std::vector<bool> shown;
    bool closed = false;
    ThmrSettingFrame::SetModalRunForTesting([&](ThmrSettingFrame& frame) {
      const HWND hwnd = frame.GetHWND();
      for (const wchar_t* name : {L"op_trade_time", L"op_h_limit_up_num", L"op_hot_index", L"op_v_limit_up_num",
                                  L"op_change_ratio", L"op_main_net_in"}) {
        auto* option = Find<DuiLib::COptionUI>(hwnd, name);
        shown.push_back(option && option->IsSelected());
      }
      if (&c == &steps[0]) SaveWindowPng(hwnd, "star_chart_settings_dialog");
      for (const wchar_t* pick : c.picks) {
        if (auto* option = Find<DuiLib::COptionUI>(hwnd, pick)) {
          option->Selected(true);
          continue;
        }
        EXPECT_TRUE(Click(hwnd, pick)) << WideToUtf8(pick);
      }
      closed = !IsWindow(hwnd);
    });
    ASSERT_TRUE(Click(window(), L"thmr_setting_btn"));
    PumpUntilIdle();
    EXPECT_TRUE(closed);
    const std::vector<bool> expected_shown = {start.timeAxis, !start.timeAxis, start.heatAxis,
                                              !start.heatAxis, start.changeSize, !start.changeSize};
    EXPECT_EQ(expected_shown, shown);
    EXPECT_EQ(c.expected.timeAxis, page->settings().timeAxis);
    EXPECT_EQ(c.expected.heatAxis, page->settings().heatAxis);
    EXPECT_EQ(c.expected.changeSize, page->settings().changeSize);
    EXPECT_EQ(c.horizontal, Text("horizontal"));
    EXPECT_EQ(c.expected.heatAxis ? L"热度值" : L"涨停个数", Text("vertical"));
    EXPECT_EQ(c.expected.changeSize ? L"涨跌幅" : L"主力净买", Text("size"));
  }
}

// Without a handler OK only closes the dialog.
TEST_F(StarChartFramesTest, OkWithoutAHandlerOnlyCloses) {
  bool closed = false;
  ThmrSettingFrame::SetModalRunForTesting([&](ThmrSettingFrame& frame) {
    const HWND hwnd = frame.GetHWND();
    EXPECT_TRUE(Click(hwnd, L"ok_btn"));
    closed = !IsWindow(hwnd);
  });
  ThmrSettingFrame frame(ThmrSettings{true, true, true});
  frame.RunModal(window());
  EXPECT_TRUE(closed);
}

// A themes list whose row `fail_at` (counted from 0 over the topics) cannot be built.
class FailingRowThemes : public MarketThmrSstcFrame {
 public:
  // From now on: counted from the next row built.
  void FailAt(int fail_at) {
    fail_at_ = fail_at;
    built_ = 0;
  }

 protected:
  DuiLib::CControlUI* BuildItem() override { return built_++ == fail_at_ ? nullptr : MarketThmrSstcFrame::BuildItem(); }

 private:
  int fail_at_ = -1;
  int built_ = 0;
};

// The rows of the themes list as "<num> <name>".
std::vector<std::wstring> TopicRows(duilib_base::FrameBase& frame) {
  std::vector<std::wstring> rows;
  auto* list = dynamic_cast<DuiLib::CContainerUI*>(frame.GetPaintManager().FindControl(market_common::kThemesTopicList));
  if (!list) return {L"<no list>"};
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* row = dynamic_cast<DuiLib::CContainerUI*>(list->GetItemAt(i));
    DuiLib::CControlUI* num = row ? row->FindSubControl(L"num") : nullptr;
    DuiLib::CControlUI* name = row ? row->FindSubControl(L"name") : nullptr;
    rows.push_back(num && name ? std::wstring(num->GetText().GetData()) + L" " + name->GetText().GetData() : L"<bad row>");
  }
  return rows;
}

// The themes list numbers its topics from 1 in order; a row that cannot be built passes its
// number on; a second fill replaces the first.
TEST_F(StarChartFramesTest, TheThemesListNumbersItsTopicsInOrder) {
  const struct Case {
    const char* name;
    int fail_at;
    std::vector<std::wstring> topics;
    std::vector<std::wstring> rows;
  } cases[] = {
      {"three topics", -1, {L"芯片", L"5G", L"军工"}, {L"1 芯片", L"2 5G", L"3 军工"}},
      {"no topic", -1, {}, {}},
      {"the second row fails", 1, {L"芯片", L"5G", L"军工"}, {L"1 芯片", L"2 军工"}},
      {"the first row fails", 0, {L"芯片", L"5G"}, {L"1 5G"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FailingRowThemes frame;
    ASSERT_NE(nullptr, frame.Create(window(), L"Themora所属题材", WS_POPUP, 0, 0, 0, 416, 482));
    frame.SetTopicList({L"旧题材", L"旧题材二"});
    frame.FailAt(c.fail_at);
    frame.SetTopicList(c.topics);
    EXPECT_EQ(c.rows, TopicRows(frame));
  }
}

// The member grid's themes item opens the themes list with the stock's concept blocks in the
// block files' order.
TEST_F(StarChartFramesTest, TheGridsThemesItemListsTheStocksConceptBlocks) {
  RealFontsForPictures fonts;
  market_common::SetThemesFrameCreator(picking_starchart::MakeThemesFrame);
  const std::shared_ptr<void> restore(nullptr, [](void*) {
    market_common::SetThemesFrameCreator({});
    market_common::SetThemesModalRunForTesting({});
  });
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page); }));
  std::vector<data_center::StkNameInfo> members;
  data_center::CPTDBEngine::GetInstance()->GetBlockStockInfos(page->selected_code(), members);
  ASSERT_FALSE(members.empty());
  // A member with at least two concept blocks shows their order.
  const data_center::StkNameInfo* stock = &members.front();
  for (const data_center::StkNameInfo& m : members)
    if (market_common::GetConceptNames(m.shtMarket, m.sCode).size() >= 2) {
      stock = &m;
      break;
    }
  std::vector<std::wstring> expected;
  for (const std::wstring& name : market_common::GetConceptNames(stock->shtMarket, stock->sCode))
    expected.push_back(std::to_wstring(expected.size() + 1) + L" " + name);
  ASSERT_FALSE(expected.empty());
  std::vector<std::wstring> rows;
  bool ours = false;
  market_common::SetThemesModalRunForTesting([&](duilib_base::FrameBase& frame) {
    ours = dynamic_cast<MarketThmrSstcFrame*>(&frame) != nullptr;
    rows = TopicRows(frame);
    Repaint(frame.GetHWND());
    SaveWindowPng(frame.GetHWND(), "star_chart_themes_list");
  });
  Page()->GetManager()->SendNotify(
      Page(), L"menu_check_tc", static_cast<WPARAM>(data_center::GetSecurityID(stock->shtMarket, stock->sCode)), 0, false);
  EXPECT_TRUE(ours);
  EXPECT_EQ(expected, rows);
}

// Hovering the tip button shows one tip window below it, every time the same; leaving hides it.
TEST_F(StarChartFramesTest, HoversOverTheTipButtonReuseOneTipWindow) {
  RealFontsForPictures fonts;
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page); }));
  auto* button = Role<DuiLib::CControlUI>("tip");
  ASSERT_NE(nullptr, button);
  ThmrTipFrame* first = nullptr;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    DuiLib::TEventUI enter{};
    enter.Type = DuiLib::UIEVENT_MOUSEENTER;
    enter.pSender = button;
    button->Event(enter);
    PumpUntilIdle();
    ThmrTipFrame* tip = page->tip_frame();
    ASSERT_NE(nullptr, tip);
    if (!first) first = tip;
    EXPECT_EQ(first, tip);
    EXPECT_TRUE(tip->IsShown());
    RECT rc{};
    GetWindowRect(tip->GetHWND(), &rc);
    POINT expected{button->GetPos().left - 487, button->GetPos().bottom + 15};
    ClientToScreen(window(), &expected);
    EXPECT_EQ(expected.x, rc.left);
    EXPECT_EQ(expected.y, rc.top);
    EXPECT_EQ(ThmrTipFrame::kWidth, rc.right - rc.left);
    if (i == 0) SaveWindowPng(tip->GetHWND(), "star_chart_tip");
    DuiLib::TEventUI leave = enter;
    leave.Type = DuiLib::UIEVENT_MOUSELEAVE;
    button->Event(leave);
    PumpUntilIdle();
    EXPECT_FALSE(tip->IsShown());
  }
}

// The overlap picker on the running day: the hottest sector starts chosen with its members; tile
// clicks add up to five, the search past them; a chosen sector searched again changes nothing;
// a sector added by search goes back to no candidate tile; a star click replaces a lone choice.
TEST_F(StarChartFramesTest, TheOverlapPickerListsTheStocksCommonToTheChosenSectors) {
  RealFontsForPictures fonts;
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page); }));
  auto* chosen = Role<CSelfadaptTileLayoutUI>("chosen");
  auto* tiles = Role<CSelfadaptTileLayoutUI>("candidates");
  auto* search = Role<CSearchEditUI>("search");
  ASSERT_TRUE(chosen && tiles && search);
  const std::vector<SectorStarItem> sectors = page->sectors();
  ASSERT_GE(sectors.size(), 11u);
  auto codes = [](const CSelfadaptTileLayoutUI* layout) {
    Names out;
    for (const auto& item : layout->items()) out.push_back(item.name);
    return out;
  };
  auto code_of = [&](size_t i) { return sectors[i].sectorCode; };
  auto overlap_rows = [&]() {
    auto* grid = Role<CCommonGridUI>("overlap");
    GridListDataModel* model = grid ? grid->GetDataModel() : nullptr;
    return model ? static_cast<size_t>(model->GetRowCount()) : 0u;
  };
  auto expected_overlap = [&]() {
    std::vector<std::string> chosen_codes;
    for (const auto& item : chosen->items()) chosen_codes.push_back(WideToAnsi(item.name));
    return starchart::OverlapMembers(chosen_codes, [](const std::string& code) {
      std::vector<data_center::StkNameInfo> members;
      data_center::CPTDBEngine::GetInstance()->GetBlockStockInfos(code, members);
      return members;
    });
  };
  // A tile's report points at its name, which outlives the report.
  std::vector<std::unique_ptr<std::wstring>> held;
  auto click_tile = [&](CSelfadaptTileLayoutUI* layout, const std::wstring& code) {
    held.push_back(std::make_unique<std::wstring>(code));
    Page()->GetManager()->SendNotify(layout, L"icon_btn_click", reinterpret_cast<WPARAM>(held.back().get()), 0, false);
    PumpUntilIdle();
  };
  auto search_for = [&](const std::wstring& text) {
    search->SetText(text.c_str());
    Page()->GetManager()->SendNotify(Page()->FindSubControl(L"zxsb_search_btn"), DUI_MSGTYPE_CLICK, 0, 0, false);
    PumpUntilIdle();
  };
  std::vector<MsgBoxShown> boxes;
  const MsgBoxPresenter old = SetMsgBoxPresenter([&](const MsgBoxShown& box) {
    boxes.push_back(box);
    return IDOK;
  });
  const std::shared_ptr<void> restore(nullptr, [&](void*) { SetMsgBoxPresenter(old); });

  // The hottest sector is chosen; the next ten are the candidate tiles.
  EXPECT_EQ(Names{code_of(0)}, codes(chosen));
  Names ten;
  for (size_t i = 1; i < 11; ++i) ten.push_back(code_of(i));
  EXPECT_EQ(ten, codes(tiles));
  EXPECT_EQ(11u, page->candidates().size());
  EXPECT_EQ(expected_overlap().size(), overlap_rows());
  EXPECT_GT(overlap_rows(), 0u);

  // A second sector: the grid lists their common members by name, with prices.
  click_tile(tiles, code_of(1));
  EXPECT_EQ((Names{code_of(0), code_of(1)}), codes(chosen));
  const std::vector<data_center::StkNameInfo> common = expected_overlap();
  EXPECT_EQ(common.size(), overlap_rows());
  Select(L"option_rddj");
  if (!common.empty()) {
    data_center::MarketCodeInfo first;
    data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(common.front().shtMarket, common.front().sCode, first);
    EXPECT_TRUE(TickUntil([&] { return Draws("overlap", AnsiToWide(first.sName)); }, 10));
    // A live price: a decimal number that is no percentage.
    EXPECT_TRUE(TickUntil([&] {
      for (const std::wstring& t : TextsOf("overlap"))
        if (!t.empty() && t.back() != L'%' && t.find(L'.') != std::wstring::npos && iswdigit(t[0])) return true;
      return false;
    }, 10));
  }
  SavePagePng("star_chart_overlap_picker");

  // A star click with two chosen leaves the picker alone.
  Page()->GetManager()->SendNotify(Role<CSubjectStarPanelUI>("chart"), L"dui_msgtype_star_click",
                                   std::stoul(WideToAnsi(code_of(5))), 0, false);
  PumpUntilIdle();
  EXPECT_EQ((Names{code_of(0), code_of(1)}), codes(chosen));

  // Up to five by tile; the sixth by tile warns and changes nothing.
  for (size_t i : {2u, 3u, 4u}) click_tile(tiles, code_of(i));
  ASSERT_EQ(5u, chosen->items().size());
  const Names five = codes(chosen), tiles_at_five = codes(tiles);
  click_tile(tiles, code_of(6));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(L"最多只能选择5个题材", boxes[0].body);
  EXPECT_EQ(L"提示", boxes[0].title);
  EXPECT_EQ(3, boxes[0].icon_kind);
  EXPECT_EQ(0, boxes[0].show_cancel);
  EXPECT_EQ(five, codes(chosen));
  EXPECT_EQ(tiles_at_five, codes(tiles));
  // The search still adds one, by name.
  search_for(L" " + sectors[6].sectorName + L" ");
  Names six = five;
  six.push_back(code_of(6));
  EXPECT_EQ(six, codes(chosen));
  EXPECT_EQ(tiles_at_five.size() - 1, tiles->items().size());
  // A chosen sector searched again, by code: nothing changes.
  search_for(code_of(2));
  EXPECT_EQ(six, codes(chosen));

  // A sector outside the candidates, added by search and removed again, makes no tile.
  std::vector<data_center::BlockInfo> all;
  data_center::CPTDBEngine::GetInstance()->Blocks().GetBlksByBigBlockCodes({"HYBK", "CONCEPT", "DYBK", "FGBK"}, all);
  std::wstring outsider;
  for (const data_center::BlockInfo& block : all) {
    const std::wstring code = AnsiToWide(block.code);
    const auto& c = page->candidates();
    if (std::none_of(c.begin(), c.end(), [&](const auto& item) { return item.name == code; })) {
      outsider = code;
      break;
    }
  }
  ASSERT_FALSE(outsider.empty());
  search_for(outsider);
  ASSERT_EQ(7u, chosen->items().size());
  const Names tiles_before = codes(tiles);
  click_tile(chosen, outsider);
  EXPECT_EQ(six, codes(chosen));
  EXPECT_EQ(tiles_before, codes(tiles));
  // Removing a candidate puts its tile back.
  click_tile(chosen, code_of(6));
  Names back = tiles_before;
  back.push_back(code_of(6));
  EXPECT_EQ(back, codes(tiles));

  // Down to one chosen, a star click replaces it.
  for (size_t i : {1u, 2u, 3u, 4u}) click_tile(chosen, code_of(i));
  ASSERT_EQ(Names{code_of(0)}, codes(chosen));
  Page()->GetManager()->SendNotify(Role<CSubjectStarPanelUI>("chart"), L"dui_msgtype_star_click",
                                   std::stoul(WideToAnsi(code_of(7))), 0, false);
  PumpUntilIdle();
  EXPECT_EQ(Names{code_of(7)}, codes(chosen));
  Names without_seven;
  for (size_t i = 0; i < 11; ++i)
    if (i != 7) without_seven.push_back(code_of(i));
  EXPECT_EQ(without_seven, codes(tiles));
  EXPECT_EQ(expected_overlap().size(), overlap_rows());
}

// The overlap picker's search with the keyboard search indexing the market's blocks, as the
// program's start has it.
class StarChartSectorSearchTest : public StarChartFramesTest {
 protected:
  void BeforeMarketImport() override {
    StarChartFramesTest::BeforeMarketImport();
    InstallKeyboardSearchHooks(*data_center::CPTDBEngine::GetInstance());
  }
};

// Typing a sector's initials in the search edit lists it in the drop-down; a pick with the
// keyboard writes its name and adds it to the chosen tiles, off the candidates. The page keeps
// its own name and text through two picks, and the add button its text, still adding what is
// typed.
TEST_F(StarChartSectorSearchTest, APickFromTheDropDownChoosesTheSectorAndLeavesThePageItsName) {
  RealFontsForPictures fonts;
  ThmrPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsRunningDay(page); }));
  Select(L"option_rddj");
  auto* chosen = Role<CSelfadaptTileLayoutUI>("chosen");
  auto* tiles = Role<CSelfadaptTileLayoutUI>("candidates");
  auto* edit = Role<CSearchEditUI>("search");
  DuiLib::CControlUI* add = Page()->FindSubControl(L"zxsb_search_btn");
  ASSERT_TRUE(chosen && tiles && edit && edit->frame() && add);
  EditSearchFrame* drop = edit->frame();
  const std::vector<SectorStarItem> sectors = page->sectors();
  ASSERT_GE(sectors.size(), 11u);
  const std::wstring page_name = page->GetName().GetData();
  const std::wstring page_text = page->GetText().GetData();
  auto codes = [](const CSelfadaptTileLayoutUI* layout) {
    Names out;
    for (const auto& item : layout->items()) out.push_back(item.name);
    return out;
  };
  auto has = [&](const CSelfadaptTileLayoutUI* layout, const std::wstring& code) {
    const Names in = codes(layout);
    return std::count(in.begin(), in.end(), code);
  };
  // Types the sector's initials and picks its row with the keyboard; false when it is not listed.
  auto pick = [&](const SectorStarItem& sector, bool picture) {
    const std::wstring initials = PyNameMgr::GetInstance()->GetInitials(sector.sectorName.c_str());
    EXPECT_FALSE(initials.empty()) << WideToUtf8(sector.sectorName);
    edit->SetText(L"");
    ::SetFocus(window());
    Page()->GetManager()->SetFocus(nullptr);
    Page()->GetManager()->SetFocus(edit);
    PumpUntilIdle();
    Type(initials);
    PumpUntilIdle();
    if (!::IsWindowVisible(drop->GetHWND())) return false;
    DuiLib::CListUI* rows = drop->CurrentList();
    if (!rows) return false;
    int index = -1;
    for (int i = 0; i < rows->GetCount() && index < 0; ++i) {
      DuiLib::CControlUI* code = drop->GetPaintManager().FindSubControlByName(rows->GetItemAt(i), L"code");
      if (code && sector.sectorCode == code->GetText().GetData()) index = i;
    }
    if (index < 0) return false;
    if (picture) SavePng(drop->GetHWND(), "star_chart_sector_search");
    rows->SelectItem(index);
    Key(VK_RETURN);
    PumpUntilIdle();
    return true;
  };

  // A candidate tile's sector, picked from the drop-down.
  const SectorStarItem& first = sectors[3];
  ASSERT_EQ(1, has(tiles, first.sectorCode));
  ASSERT_TRUE(pick(first, true)) << "the typed sector is listed";
  EXPECT_FALSE(::IsWindowVisible(drop->GetHWND()));
  EXPECT_EQ(first.sectorName, std::wstring(edit->GetText().GetData()));
  EXPECT_EQ((Names{sectors[0].sectorCode, first.sectorCode}), codes(chosen));
  EXPECT_EQ(0, has(tiles, first.sectorCode));
  EXPECT_EQ(page_name, std::wstring(page->GetName().GetData()));
  EXPECT_EQ(page_text, std::wstring(page->GetText().GetData()));
  EXPECT_EQ(L"添加", std::wstring(add->GetText().GetData()));
  SavePagePng("star_chart_sector_picked");

  // A second pick finds the page as it was.
  const SectorStarItem& second = sectors[7];
  ASSERT_TRUE(pick(second, false));
  EXPECT_EQ((Names{sectors[0].sectorCode, first.sectorCode, second.sectorCode}), codes(chosen));
  EXPECT_EQ(page_name, std::wstring(page->GetName().GetData()));
  EXPECT_EQ(page_text, std::wstring(page->GetText().GetData()));
  EXPECT_EQ(add, Page()->FindSubControl(L"zxsb_search_btn"));
  EXPECT_EQ(L"添加", std::wstring(add->GetText().GetData()));

  // The add button still adds the typed sector.
  edit->SetText(sectors[5].sectorName.c_str());
  Page()->GetManager()->SendNotify(add, DUI_MSGTYPE_CLICK, 0, 0, false);
  PumpUntilIdle();
  EXPECT_EQ(1, has(chosen, sectors[5].sectorCode));
  EXPECT_EQ(4u, chosen->items().size());
}

}  // namespace starchart_page_test
