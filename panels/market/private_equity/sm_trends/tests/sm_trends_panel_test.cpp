// The private-placement trends page inside page 68 on the page fixture, against the whole seeded
// market: the season list of the web service, each season's private-fund pool that the service
// publishes behind the stamp of its time file, the three pools, the funds behind the selected
// stock, the charts and the import into the visual stock picking.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "panels/market/common/pool_holder_items.h"
#include "panels/market/common/stat_xml_reader.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/sm_map/sm_map_panel.h"
#include "panels/market/private_equity/sm_trends/sm_trends_panel.h"
#include "platform/gdi.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/stat_files.h"
#include "testing/web_server/stat_publish.h"
#include "ui/controls/tests/msg_box_recorder.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/grid_model_hq_base.h"

namespace private_equity {
namespace {

namespace web = qrvl_testing::web;

constexpr const char kSeasonsKey[] = "IDR_URL_GET_CIRHOLDER_QUARTER";
// The one time file on the server that stamps all seasons, although the page keeps a local time
// file for each position.
constexpr const char kTimePath[] = "/simu/Simu_New_Query_Date.xml";

// Takes the main window's place as receiver of the import. Each call adds one entry, so the size
// of |handed| counts the imports and an empty one means that nothing was handed over.
class HandOverRecorder : public shell_test::NullPageTagHandler {
 public:
  void ShowOptionalStockPanel(const std::vector<data_center::structs::StkInfo>& stocks, const std::string&) override {
    handed.push_back(stocks);
  }
  std::vector<std::vector<data_center::structs::StkInfo>> handed;
};

// Runs the real trends page as a sub-page of the map, the way it is made in the program. Create()
// opens the map and puts the recorder in place of the window's page tag handler; Open() also waits
// for rows; TearDown() puts the first handler back.
class SmTrendsPanelTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  bool WebRepliesFromMarket() const override { return true; }
  void TearDown() override {
    // handler_ goes away with the fixture, so the window must not keep pointing to it.
    // main_handler_ is still null when a test ended before Create() got that far.
    if (window() && main_handler_) RegisterPageTagHandler(window(), main_handler_);
    SeededMarketPageFixture::TearDown();
  }

  MarketHuShenToolSmTrendsPanel* Create() {
    map_ = dynamic_cast<MarketHushenToolSmMapPanel*>(OpenPage(MarketHushenToolSmMapPanel::kType));
    if (!map_) return nullptr;
    // Remembered before the recorder replaces it. A second Create() in one test would remember the
    // recorder instead, so call it once.
    main_handler_ = FindPageTagHandler(window());
    RegisterPageTagHandler(window(), &handler_);
    return dynamic_cast<MarketHuShenToolSmTrendsPanel*>(map_->GetPanelByType(MarketHushenToolSmMapPanel::kTrendsType));
  }
  // The same once the first season's rows are shown.
  MarketHuShenToolSmTrendsPanel* Open() {
    MarketHuShenToolSmTrendsPanel* page = Create();
    // Rows appear after the season list, the time file and the data file have all arrived. A test
    // that expects an empty or failed season has to use Create() and wait for its own sign.
    if (!page || !TickUntil([&] { return Rows(page) > 0; }, 20)) return nullptr;
    return page;
  }
  void ScriptSeasons(int status, const std::string& body) {
    qrvl_testing::HttpReply reply;
    reply.status = status;
    reply.body = body;
    ASSERT_TRUE(web_service().Script(kSeasonsKey, reply));
  }
  static std::string SeasonsBody(int count) {
    std::string body = R"({"status":"1","data":[)";
    for (int i = 0; i < count; ++i) {
      if (i) body += ",";
      // Counts back from the fourth quarter of 2026, four entries a year: entry 0 is 2026/4, entry
      // 4 is 2025/4, entry 7 is 2025/1 and entry 9 is 2024/3.
      body += R"({"YEAR":)" + std::to_string(2026 - i / 4) + R"(,"QUARTER":)" + std::to_string(4 - i % 4) + "}";
    }
    return body + "]}";
  }
  // Null when the page has no control for the role or when it is of another class than T.
  template <class T = DuiLib::CControlUI>
  static T* Of(MarketHuShenToolSmTrendsPanel* page, const char* role) {
    return dynamic_cast<T*>(page->ControlOfRole(role));
  }
  // The tests read the main tab's index as the page's state: 0 is the content, 1 is shown during
  // loading, 3 is the failure page.
  static int TabOf(MarketHuShenToolSmTrendsPanel* page, const char* role = "tab") {
    auto* tab = Of<DuiLib::CTabLayoutUI>(page, role);
    return tab ? tab->GetCurSel() : -1;
  }
  static GridModelHQBase* GridOf(MarketHuShenToolSmTrendsPanel* page) {
    auto* grid = Of<CGridCtrlUI>(page, "grid");
    return grid ? dynamic_cast<GridModelHQBase*>(grid->GetDataModel()) : nullptr;
  }
  // Answers 0 as long as the grid has no model, so it can be polled from the moment the page
  // exists. Title() and Cell() have no such check and need a model.
  static int Rows(MarketHuShenToolSmTrendsPanel* page) { return GridOf(page) ? GridOf(page)->GetRowCount() : 0; }
  static std::wstring Title(MarketHuShenToolSmTrendsPanel* page, int column) {
    std::wstring title;
    COLORREF colour = 0, back = 0;
    UINT format = 0;
    GridOf(page)->GetHeaderData(column, title, colour, back, format);
    return title;
  }
  static std::wstring Cell(MarketHuShenToolSmTrendsPanel* page, int row, int column) {
    std::wstring text;
    COLORREF colour = 0, background = 0;
    UINT format = 0;
    bool rich = false;
    GridOf(page)->GetCellData(row, column, false, text, colour, background, format, rich);
    return text;
  }
  static std::shared_ptr<HQRowIndex> RowAt(MarketHuShenToolSmTrendsPanel* page, int row) {
    return std::static_pointer_cast<HQRowIndex>(Of<CGridCtrlUI>(page, "grid")->GetRowUserData(row));
  }
  static std::vector<std::wstring> Labels(MarketHuShenToolSmTrendsPanel* page, const char* list_role, const wchar_t* label) {
    std::vector<std::wstring> out;
    auto* list = Of<DuiLib::CListUI>(page, list_role);
    // A missing list gives an empty result, which a comparison with expected names then reports.
    for (int i = 0; list && i < list->GetCount(); ++i) {
      DuiLib::CControlUI* c = page->GetManager()->FindSubControlByName(list->GetItemAt(i), label);
      // The placeholder keeps the later entries at their positions, so a row without the label
      // shows up as one difference.
      out.push_back(c ? c->GetText().GetData() : L"<missing>");
    }
    return out;
  }
  // The published stocks of a season by security id.
  static std::map<int32_t, web::StatPlacementStock> Published(int year, int quarter) {
    std::map<int32_t, web::StatPlacementStock> out;
    // Keyed like the page's own stocks, so that a grid row's market and code, turned into a
    // security id, find the published figures.
    for (const web::StatPlacementStock& s : web::PlacementSeason(Model().get(), year, quarter)) out[s.stock_id] = s;
    return out;
  }
  std::string DataPath(int year, int quarter) const {
    // The folder is the trade date and the file name has the form DataFileName() gives, so the
    // third quarter of 2026 ends in "dynamicCondition2026-S3.xml.gz".
    return "/simu/" + web::StatTradeDate(Model().get()) + "/dynamicCondition" + std::to_string(year) + "-S" +
           std::to_string(quarter) + ".xml.gz";
  }
  size_t Fetches(const std::string& path) { return web_service().files().Count(web::FileHost::kSource, path); }
  void Click(MarketHuShenToolSmTrendsPanel* page, const wchar_t* name) {
    DuiLib::CControlUI* c = page->GetManager()->FindSubControlByName(page, name);
    ASSERT_NE(nullptr, c) << WideToUtf8(name);
    // Sent straight to the message map rather than through the mouse, so the button's place and
    // visibility do not matter. It is not queued: the handler has run when Click returns.
    c->GetManager()->SendNotify(c, DUI_MSGTYPE_CLICK, 0, 0, false);
  }

  MarketHushenToolSmMapPanel* map_ = nullptr;
  page_kit::ScopedPageRegistration page_{
      MarketHushenToolSmMapPanel::kType, [](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
        return std::make_unique<MarketHushenToolSmMapPanel>(context, [](uint16_t type) -> MarketPageCreator {
          // The trends page is given to the map directly, so the tests do not depend on
          // RegisterSmTrendsPages() having run.
          if (type == MarketHushenToolSmMapPanel::kTrendsType)
            return page_kit::KitPageCreator<MarketHuShenToolSmTrendsPanel>();
          return SmMapSubPage(type);
        });
      }};
  global::IPageTagHandler* main_handler_ = nullptr;
  HandOverRecorder handler_;
  ui_controls_test::MsgBoxRecorder boxes_;
};

TEST_F(SmTrendsPanelTest, AUserSeesTheLatestSeasonsHoldingsWithTheFundsBehindTheSelectedStock) {
  // Real fonts from the start when a picture is asked for, so that it reads as a person sees it
  // (the grid keeps the glyphs it drew first); only then: fontconfig keeps caches that the leak
  // checker reports.
  struct RealFonts {
    RealFonts() {
      if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
    }
    // A destructor, so that box fonts return for the later tests even when an assertion ends this
    // one early.
    ~RealFonts() { platform::gdi::SetBoxFontMode(true); }
  } real_fonts;
  MarketHuShenToolSmTrendsPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const auto [year, quarter] = web::StatSeasons().front();
  const auto published = Published(year, quarter);
  // The page opens on the pool of all holdings, which leaves out no stock of the season.
  ASSERT_EQ(static_cast<int>(published.size()), Rows(page));
  EXPECT_EQ(0, TabOf(page));
  EXPECT_EQ(L"总私募个数", Title(page, 2));
  auto* picker = Of<DuiLib::CComboUI>(page, "picker");
  ASSERT_NE(nullptr, picker);
  ASSERT_EQ(static_cast<int>(web::StatSeasons().size()), picker->GetCount());
  EXPECT_EQ(L"2026年3季度", std::wstring(picker->GetItemAt(0)->GetText().GetData()));
  EXPECT_EQ(0, picker->GetCurSel());

  // Each row reads its stock's count of funds from the file; the grid sorts by it.
  int last = 1 << 30;
  for (int r = 0; r < Rows(page); ++r) {
    const auto row = RowAt(page, r);
    ASSERT_NE(nullptr, row);
    const auto it = published.find(data_center::ToSecurityID(WideToAnsi(row->code), static_cast<short>(row->market)));
    ASSERT_NE(published.end(), it) << WideToUtf8(row->code);
    EXPECT_EQ(std::to_wstring(it->second.total_retail), Cell(page, r, 2)) << "row " << r;
    EXPECT_LE(it->second.total_retail, last);
    last = it->second.total_retail;
  }

  // Choosing a row binds both charts and lists its funds by name, numbered, with their holdings.
  Of<CGridCtrlUI>(page, "grid")->SeleteRowFocus(0);
  Settle();
  const auto row = RowAt(page, 0);
  const std::string code = WideToAnsi(row->code);
  EXPECT_EQ(code, Of<CKLineChartPanelUI>(page, "kchart")->NarrowCode());
  EXPECT_EQ(code, Of<CKLineChartPanelUI>(page, "fchart")->NarrowCode());
  const web::StatPlacementStock& stock = published.at(data_center::ToSecurityID(code, static_cast<short>(row->market)));
  std::map<std::string, int64_t> holds;  // GBK name → shares, in the list's order
  // The page keeps its funds in a map with narrow string keys too, so sorting by the GBK bytes
  // here yields the order in which the list shows them.
  for (const web::StatPlacementHolder& h : stock.holders) holds[market_common::StatTextToGbk(h.name)] = h.hold_num;
  ASSERT_FALSE(holds.empty());
  std::vector<std::wstring> names, volumes, numbers;
  for (const auto& [name, shares] : holds) {
    names.push_back(AnsiToWide(name));
    volumes.push_back(market_common::HolderVolumeText(shares));
    // The name has been added already, so the size is the number of this row, starting at 1.
    numbers.push_back(std::to_wstring(names.size()));
  }
  EXPECT_EQ(0, TabOf(page, "summary_tab"));
  EXPECT_EQ(names, Labels(page, "position_list", L"name"));
  EXPECT_EQ(volumes, Labels(page, "position_list", L"volume"));
  EXPECT_EQ(numbers, Labels(page, "position_list", L"index"));
  // The quote columns come live from the quote server.
  EXPECT_TRUE(TickUntil([&] { return !Cell(page, 0, 5).empty() && Cell(page, 0, 5) != L"---"; }, 20))
      << WideToUtf8(Cell(page, 0, 5));
  SavePagePng("sm_trends_pool0");
}

TEST_F(SmTrendsPanelTest, EachPoolListsItsStocksUnderItsCountTitle) {
  MarketHuShenToolSmTrendsPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const auto [year, quarter] = web::StatSeasons().front();
  const auto published = Published(year, quarter);
  // The pool of all holdings comes last because the page opens on it: selected first, it would
  // change nothing and test nothing.
  const struct {
    int pool;
    const wchar_t* title;
    int web::StatPlacementStock::*filter;  // null: every stock
  } kPools[] = {
      {kSmAddPool, L"加仓私募个数", &web::StatPlacementStock::add_holders},
      {kSmNewPool, L"新进私募个数", &web::StatPlacementStock::new_holders},
      {kSmHoldPool, L"总私募个数", nullptr},
  };
  for (const auto& c : kPools) {
    SCOPED_TRACE(c.pool);
    page->SelectPool(c.pool);
    int expected = 0;
    // Adds 1 for each stock that belongs to the pool; without a filter every stock does.
    for (const auto& [id, s] : published) expected += !c.filter || s.*c.filter > 0;
    ASSERT_GT(expected, 0) << "the seeded season has no stock for this pool";
    EXPECT_EQ(expected, Rows(page));
    EXPECT_EQ(c.title, Title(page, 2));
    // The pool without a filter skips this loop.
    for (int r = 0; c.filter && r < Rows(page); ++r) {
      const auto row = RowAt(page, r);
      const auto& s = published.at(data_center::ToSecurityID(WideToAnsi(row->code), static_cast<short>(row->market)));
      EXPECT_EQ(std::to_wstring(s.*c.filter), Cell(page, r, 2));
    }
    // The same pool again keeps the grid as it is.
    GridListDataModel* model = Of<CGridCtrlUI>(page, "grid")->GetDataModel();
    page->SelectPool(c.pool);
    // RefreshGrid makes its new model while the old one is still in the grid, so the same address
    // means that nothing was rebuilt.
    EXPECT_EQ(model, Of<CGridCtrlUI>(page, "grid")->GetDataModel());
  }
}

TEST_F(SmTrendsPanelTest, TheSeasonListGivesAtMostEightSeasonsAndEmptyOrFailedOnesDoNotHang) {
  // Ten seasons: eight picker entries, each with its own time file in list order.
  ScriptSeasons(200, SeasonsBody(10));
  MarketHuShenToolSmTrendsPanel* page = Create();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return page->seasons().size() == 8u; }, 20));
  auto* picker = Of<DuiLib::CComboUI>(page, "picker");
  ASSERT_EQ(8, picker->GetCount());
  // The ten seasons run from 2026/4 down to 2024/3; cut after eight, the last one left is 2025/1.
  EXPECT_EQ(L"2025年1季度", std::wstring(picker->GetItemAt(7)->GetText().GetData()));
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ("sm_dynamic_s" + std::to_string(p + 1) + "_time.xml", MarketHuShenToolSmTrendsPanel::TimeFileName(p));
  }
  EXPECT_EQ("dynamicCondition2025-S1.xml.gz", MarketHuShenToolSmTrendsPanel::DataFileName(page->seasons()[7]));
  ASSERT_NE(nullptr, page->gate());
  EXPECT_NE(std::wstring::npos, page->gate()->XmlPath(7).find(L"dynamicCondition2025-S1.xml"));
  // Whether these seasons load or fail does not matter here. The loading has to be over before the
  // time file's fetches are counted below.
  ASSERT_TRUE(TickUntil([&] { return TabOf(page) != 1; }, 20));

  // None: the content page with the empty grid, and no time file asked for.
  const size_t times = Fetches(kTimePath);
  ScriptSeasons(200, SeasonsBody(0));
  page->RequestSeasons();
  ASSERT_TRUE(TickUntil([&] { return page->seasons().empty() && TabOf(page) == 0; }, 20));
  ASSERT_NE(nullptr, GridOf(page));
  EXPECT_EQ(0, Rows(page));
  EXPECT_EQ(0, picker->GetCount());
  // Gives a fetch started by mistake the time to arrive, without which the unchanged count would
  // prove little.
  Settle();
  EXPECT_EQ(times, Fetches(kTimePath));
  // Nothing loaded: the import says so in a box and hands nothing over.
  Click(page, L"import_pick_visual_btn");
  EXPECT_EQ(std::vector<std::wstring>{L"没有符合条件的股票可以导入到可视化选股"}, boxes_.Bodies());
  ASSERT_EQ(1u, boxes_.boxes.size());
  EXPECT_EQ(4, boxes_.boxes[0].icon_kind);
  EXPECT_TRUE(handler_.handed.empty());

  // A failure: the failure page, and the retry asks again.
  ScriptSeasons(500, "");
  page->RequestSeasons();
  ASSERT_TRUE(TickUntil([&] { return TabOf(page) == 3; }, 20));
  EXPECT_EQ(MarketHuShenToolSmTrendsPanel::RetryStage::kSeasons, page->retry_stage());
  // Counted after the failure, so that the one request more is the retry's.
  const size_t asked = web_service().RequestsFor(kSeasonsKey).size();
  // Takes away the scripted failure, so the retry gets the seeded market's own list.
  web_service().ClearScripts();
  Click(page, L"retry_load");
  ASSERT_TRUE(TickUntil([&] { return Rows(page) > 0; }, 20));
  EXPECT_EQ(asked + 1, web_service().RequestsFor(kSeasonsKey).size());
  EXPECT_EQ(0, TabOf(page));
}

// The stamp belongs to the whole service while the data is fetched season by season. The fetch
// counts show both sides of that: a season is not fetched before it is chosen, and a new stamp
// makes each one due once more.
TEST_F(SmTrendsPanelTest, ANewStampFetchesEachSeasonOnceWhenItIsChosen) {
  MarketHuShenToolSmTrendsPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const auto seasons = web::StatSeasons();
  ASSERT_GE(seasons.size(), 2u);
  const std::string first = DataPath(seasons[0].first, seasons[0].second);
  const std::string second = DataPath(seasons[1].first, seasons[1].second);
  EXPECT_EQ(1u, Fetches(first));
  EXPECT_EQ(0u, Fetches(second));
  auto figures = [&](size_t position) {
    std::map<int32_t, int> out;
    // Packs two counts into one number to tell the seasons apart: 12 funds with 3 new ones give
    // 3012.
    for (const auto& [id, st] : Published(seasons[position].first, seasons[position].second))
      out[id] = st.total_retail + 1000 * st.new_holders;
    return out;
  };
  // If both seasons had the same figures, stale rows from the other season would go unnoticed
  // below.
  ASSERT_NE(figures(0), figures(1)) << "the two seeded seasons cannot be told apart";
  auto choose = [&](int position) {
    // Selecting in the combo raises the item selection that OnSeasonSelected handles.
    Of<DuiLib::CComboUI>(page, "picker")->SelectItem(position, false);
    const auto [year, quarter] = seasons[static_cast<size_t>(position)];
    const size_t rows = Published(year, quarter).size();
    // The row count alone could match the season before, so the wait also asks for the position
    // and the content page.
    if (!TickUntil([&] { return page->season() == position && TabOf(page) == 0 && Rows(page) == static_cast<int>(rows); }, 20))
      return false;
    // The figures shown are the chosen season's, not those of the season read before.
    std::map<int32_t, int> shown;
    for (const auto& [id, s] : page->stocks()) shown[id] = s.totalRetailNum + 1000 * s.retailNewHolderNum;
    EXPECT_EQ(figures(static_cast<size_t>(position)), shown) << "season " << position;
    return true;
  };
  ASSERT_TRUE(choose(1));
  EXPECT_EQ(1u, Fetches(second));
  ASSERT_TRUE(choose(0));
  // The season comes from the copy already on disk, since its stamp has not changed.
  EXPECT_EQ(1u, Fetches(first)) << "an unchanged stamp fetched the data again";

  // Publishes a new stamp with the same trade date, so the data paths stay the same and their
  // counts go on.
  web_service().files().Publish(kTimePath, web::StatTimeFileText(web::StatTradeDate(Model().get()), "v-new"));
  ASSERT_TRUE(choose(1));
  EXPECT_EQ(2u, Fetches(second));
  EXPECT_EQ(1u, Fetches(first)) << "a season not chosen was fetched";
  ASSERT_TRUE(choose(0));
  // The new stamp applied to this season as well, but its fetch waited until it was chosen.
  EXPECT_EQ(2u, Fetches(first));
  // Both seasons now carry the new stamp, so going back and forth adds no fetch.
  ASSERT_TRUE(choose(0));
  ASSERT_TRUE(choose(1));
  EXPECT_EQ(2u, Fetches(first));
  EXPECT_EQ(2u, Fetches(second));
}

TEST_F(SmTrendsPanelTest, AFailedDownloadShowsTheFailurePageAndTheRetryFetchesItAgain) {
  // Plain names, not a structured binding: a lambda below captures them.
  const auto season = web::StatSeasons().front();
  const auto year = season.first;
  const auto quarter = season.second;
  const std::string data = DataPath(year, quarter);
  auto& files = web_service().files();
  // Set before the page is made, since it loads the latest season without being asked.
  ASSERT_TRUE(files.SetMode(data, web::FileHost::kSource, web::FileMode::kNotFound));
  MarketHuShenToolSmTrendsPanel* page = Create();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return TabOf(page) == 3; }, 20));
  // The list arrived and the file did not, so the retry must start at the files. The request
  // counts below check that it does.
  EXPECT_EQ(MarketHuShenToolSmTrendsPanel::RetryStage::kFiles, page->retry_stage());
  const size_t seasons_asked = web_service().RequestsFor(kSeasonsKey).size();
  const size_t data_asked = Fetches(data);
  // The file has to be there before the click, as the retry fetches it at once.
  ASSERT_TRUE(files.SetMode(data, web::FileHost::kSource, web::FileMode::kGood));
  Click(page, L"retry_load");
  ASSERT_TRUE(TickUntil([&] { return Rows(page) == static_cast<int>(Published(year, quarter).size()); }, 20));
  EXPECT_EQ(0, TabOf(page));
  // One fetch more than at the failure: the retry asked for the data file a single time.
  EXPECT_EQ(data_asked + 1, Fetches(data));
  EXPECT_EQ(seasons_asked, web_service().RequestsFor(kSeasonsKey).size()) << "the season list was asked again";
}

TEST_F(SmTrendsPanelTest, AStockOutsideTheSeasonOnlyRebindsTheChartsAndImportHandsOverTheWholeSeason) {
  MarketHuShenToolSmTrendsPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // The new-entry pool lists fewer stocks than the season holds, which the import check further
  // down needs.
  page->SelectPool(kSmNewPool);
  ASSERT_GT(Rows(page), 0);
  Of<CGridCtrlUI>(page, "grid")->SeleteRowFocus(0);
  Settle();
  // The summary tab follows the pool: index 2 is the list of newly entered funds.
  EXPECT_EQ(2, TabOf(page, "summary_tab"));
  const std::vector<std::wstring> listed = Labels(page, "enter_list", L"name");
  ASSERT_FALSE(listed.empty());

  // A stock the season does not hold: the charts follow it, the funds stay.
  std::string outside;
  for (int n = 1; n < 999999 && outside.empty(); ++n) {
    char code[16];
    std::snprintf(code, sizeof code, "%06d", n);
    // Takes the first six-digit code, from "000001" up, that the season does not hold in market 0.
    if (!page->stocks().count(data_center::ToSecurityID(code, 0))) outside = code;
  }
  // Called directly, because a stock outside the season has no row that could be selected.
  page->ShowStockHolders(0, outside);
  EXPECT_EQ(outside, Of<CKLineChartPanelUI>(page, "kchart")->NarrowCode());
  EXPECT_EQ(outside, Of<CKLineChartPanelUI>(page, "fchart")->NarrowCode());
  EXPECT_EQ(listed, Labels(page, "enter_list", L"name"));

  // The import after the smallest pool hands over every stock of the season in key order.
  ASSERT_LT(Rows(page), static_cast<int>(page->stocks().size()));
  Click(page, L"import_pick_visual_btn");
  ASSERT_EQ(1u, handler_.handed.size());
  std::vector<std::string> handed, held;
  for (const auto& s : handler_.handed[0]) handed.push_back(std::to_string(s.market) + s.code);
  // Market and code are joined into one text, and comparing the vectors checks the order along
  // with the contents.
  for (const auto& [id, s] : page->stocks()) held.push_back(std::to_string(s.market) + s.code);
  EXPECT_EQ(held, handed);
  // A box would mean that the import found nothing to hand over.
  EXPECT_TRUE(boxes_.boxes.empty());
}

// The charts follow two things that are tested in turn: the state of the page's own window, and
// whether the map has the page in front.
TEST_F(SmTrendsPanelTest, ThePagesVisibilityAndItsWindowsStatesReachBothCharts) {
  MarketHuShenToolSmTrendsPanel* page = Open();
  ASSERT_NE(nullptr, page);
  auto* kchart = Of<CKLineChartPanelUI>(page, "kchart");
  auto* fchart = Of<CKLineChartPanelUI>(page, "fchart");
  auto both = [&](bool visible) { return kchart->GetVisible() == visible && fchart->GetVisible() == visible; };
  ASSERT_TRUE(both(true));
  // The cases build on each other and must keep their order. Restoring another window expects
  // hidden charts because the case before it minimised this window.
  const struct {
    const char* what;
    int state;
    bool this_window;
    bool visible;
  } kCases[] = {
      {"another window minimised", 0, false, true},
      {"this window minimised", 0, true, false},
      {"another window restored", 1, false, false},
      {"this window restored", 1, true, true},
      {"this window hidden", 3, true, false},
      {"this window maximised", 2, true, true},
  };
  int other = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The address of a local variable stands for a window handle that differs from the page's
    // window.
    HWND target = c.this_window ? page->GetManager()->GetPaintWindow() : reinterpret_cast<HWND>(&other);
    // The signal carries the window it speaks of, and the page has to pass over those about other
    // windows.
    GetMainWndStateSignal()(c.state, target);
    EXPECT_TRUE(both(c.visible));
  }
  // The page hidden by its container and shown again.
  map_->ShowSubPage(MarketHushenToolSmMapPanel::kHookType);
  Settle();
  EXPECT_TRUE(both(false));
  // The map brings back the page it has already made, so the chart pointers taken at the start
  // still hold.
  map_->ShowSubPage(MarketHushenToolSmMapPanel::kTrendsType);
  Settle();
  EXPECT_TRUE(both(true));
}

}  // namespace
}  // namespace private_equity
