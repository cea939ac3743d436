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
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "base/util/native_path.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/trade_date.h"
#include "panels/market/common/stock_themes.h"
#include "panels/market/kit/page_registry.h"
#include "platform/gdi.h"
#include "panels/market/longhubang/tests/recording_web.h"
#include "panels/market/picking/feeds/star_chart_file.h"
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
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    RegisterChartControls();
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
  ASSERT_TRUE(RunUntil([&] { return !HeldTypes(sector) == 0; }));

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

}  // namespace starchart_page_test
