// The gene platform page on the page fixture against the local quote and web servers: the
// search by Enter or button, events and searches that change nothing, the page's visibility reaching its
// chart, and a boxed sample reaching the result page through the window's gene entry: straight from
// the chart, or through the interval window's gene button, which refuses too few or too many bars,
// with the simulated service's matches of the seeded market on the result page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include <memory>

#include "base/text/encoding.h"
#include "charts/common/interval_statistics.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/pick/gene_extract_body.h"
#include "panels/market/tools/pick/gene_platform_panel.h"
#include "panels/market/tools/pick/gene_result_panel.h"
#include "shell/keyboard_search/search_result_item.h"
#include "data_center/store/ptdb_engine.h"
#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "platform/gdi.h"
#include "platform/testing/modal_action.h"
#include "platform/testing/test_window.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/gene_extract_replies.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_data_model.h"
#include "ui/search_windows/search_result_frame.h"
#include "webapi/gene_patterns_reply_parsers.h"
#include "webapi/web_records.h"

namespace {

// The body text of the message box that is up, and closes it; empty when none is.
std::wstring CloseMessageBox() {
  HWND box = FindWindowW(L"MsgBoxWndClass", nullptr);
  if (box == nullptr) return std::wstring();
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(box);
  std::wstring body = pm && pm->FindControl(L"body") ? pm->FindControl(L"body")->GetText().GetData() : L"";
  PostMessageW(box, WM_CLOSE, 0, 0);
  return body;
}

// "yyyy-mm-dd" of a K-line time, as the result page's pickers write it.
std::wstring PickerText(int64_t bar_time) {
  const int32_t day = static_cast<int32_t>(bar_time / 10000);
  wchar_t text[16] = {};
  std::swprintf(text, 16, L"%4d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
  return text;
}

// The seeded market with its codes indexed by the keyboard search, as the program's start has it.
class GenePlatformPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void BeforeMarketImport() override { InstallKeyboardSearchHooks(*data_center::CPTDBEngine::GetInstance()); }
  // The gene request gets the simulated service's matches of the seeded market.
  bool WebRepliesFromMarket() const override { return true; }
  // A Shanghai main-board share of the seeded market, as "market:code".
  static const qrvl_testing::market::Security& Shanghai(int skip = 0) {
    for (const auto& s : Model()->securities())
      if (s.market == 1 && s.board == qrvl_testing::market::Board::kShanghaiMain && skip-- == 0) return s;
    return Model()->securities().front();
  }
  static std::wstring CodeOf(const qrvl_testing::market::Security& s) { return AnsiToWide(Code(s.code)); }
  static std::wstring Shown(const qrvl_testing::market::Security& s) { return std::to_wstring(s.market) + L":" + CodeOf(s); }
  CKLineChartPanelUI* Chart() { return Role<CKLineChartPanelUI>("kline"); }
  int TabPage() { return Role<DuiLib::CTabLayoutUI>("tab")->GetCurSel(); }
  std::wstring ChartCode() {
    int16_t market = -1;
    std::wstring code;
    Chart()->GetStock(&market, &code);
    return code.empty() ? L"" : std::to_wstring(market) + L":" + code;
  }
  void Type(const std::wstring& text) { Role("search_key")->SetText(text.c_str()); }
  void Send(const std::string& role, const wchar_t* type) {
    DuiLib::CControlUI* control = Role(role);
    control->GetManager()->SendNotify(control, type, 0, 0, false);
  }

  // Shows |code| on the platform's chart by Enter and waits for at least |bars| of its bars.
  CKLineChartPanelUI* ShowOnChart(const std::wstring& code, int bars) {
    if (!OpenPage(MarketHuShenToolGenePlatformPanel::kType)) return nullptr;
    Type(code);
    Send("search_key", DUI_MSGTYPE_RETURN);
    CKLineChartPanelUI* chart = Chart();
    if (!RunUntil([&] { return chart->ShowBarCount() >= bars && chart->GetShowBarKey(bars - 1) > 0; })) return nullptr;
    return chart;
  }
  // Boxes the shown bars [first, last] and presses the interval window's gene button; returns the
  // text of the message box that answered, empty when none did.
  std::wstring BoxAndExtract(CKLineChartPanelUI* chart, int first, int last) {
    chart->SetIntervalEnds(first, last);
    chart->ShowIntervalStatistics(true);
    CIntervalStatisticsDlg* dlg = GetIntervalStatisticsDlg(nullptr);
    if (!dlg) return L"(no interval window)";
    // The click runs from a posted action; a message box's modal loop then runs the second action,
    // posted behind it, which reads and closes the box.
    platform::testing::ModalAction click, close;
    std::wstring box;
    bool closed = false;
    click.Post([&] {
      DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(dlg->GetHWND());
      DuiLib::CControlUI* button = pm ? pm->FindControl(L"btnExtractGene") : nullptr;
      if (button && button->IsVisible()) pm->SendNotify(button, DUI_MSGTYPE_CLICK, 0, 0, false);
    });
    close.Post([&] {
      box = CloseMessageBox();
      closed = true;
    });
    RunUntil([&] { return closed; });
    return box;
  }
  // What the simulated service answers the page's request for this sample.
  static data_web_signal::GetGeneExtractRsp Served(const std::wstring& code, int64_t first, int64_t last, int type) {
    gene_analysis::GeneExtractInput input;
    input.market = 1;
    input.code = code;
    input.sample_start = static_cast<int32_t>(first / 10000);
    input.sample_end = static_cast<int32_t>(last / 10000);
    input.compared_type = type;
    const std::string reply = qrvl_testing::web::GeneExtractReply("IDR_URL_GET_GENE_EXTRACT",
                                                                  WideToUtf8(gene_analysis::GeneExtractBody(input)), *Model())
                                  .value_or("");
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    data_web_signal::GetGeneExtractRsp rsp;
    if (reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors)) gene_patterns::ReadGeneExtract(root, rsp);
    return rsp;
  }
  MarketHuShenToolGeneResultPanel* ResultPage() { return dynamic_cast<MarketHuShenToolGeneResultPanel*>(Page()); }

  page_kit::ScopedPageRegistration platform_{MarketHuShenToolGenePlatformPanel::kType,
                                             page_kit::KitPageCreator<MarketHuShenToolGenePlatformPanel>()};
  page_kit::ScopedPageRegistration result_{MarketHuShenToolGeneResultPanel::kType,
                                           page_kit::KitPageCreator<MarketHuShenToolGeneResultPanel>()};
};

TEST_F(GenePlatformPageTest, EnterAndTheButtonShowTheFirstHitAndOtherEventsOrEmptySearchesChangeNothing) {
  const std::wstring code = CodeOf(Shanghai());
  using Panel = MarketHuShenToolGenePlatformPanel;
  const struct {
    const char* what;
    std::wstring text;
    const char* role;
    const wchar_t* type;
    std::wstring shown;  // "market:code"; empty: the chart stays as it was
    int tab;
  } cases[] = {
      {"empty text", L"", "search_key", DUI_MSGTYPE_RETURN, L"", Panel::kBeforeSearchPage},
      {"typing alone", code, "search_key", DUI_MSGTYPE_TEXTCHANGED, L"", Panel::kBeforeSearchPage},
      {"a click on the edit", code, "search_key", DUI_MSGTYPE_CLICK, L"", Panel::kBeforeSearchPage},
      {"no hit", L"zzzzzzzz", "search_button", DUI_MSGTYPE_CLICK, L"", Panel::kBeforeSearchPage},
      {"Enter", code, "search_key", DUI_MSGTYPE_RETURN, Shown(Shanghai()), Panel::kChartPage},
      {"the shown one again", code, "search_button", DUI_MSGTYPE_CLICK, Shown(Shanghai()), Panel::kChartPage},
      {"button", CodeOf(Shanghai(1)), "search_button", DUI_MSGTYPE_CLICK, Shown(Shanghai(1)), Panel::kChartPage},
  };
  ASSERT_NE(nullptr, OpenPage(Panel::kType));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring before = ChartCode();
    Type(c.text);
    Send(c.role, c.type);
    EXPECT_EQ(c.shown.empty() ? before : c.shown, ChartCode());
    EXPECT_EQ(c.tab, TabPage());
  }
}

TEST_F(GenePlatformPageTest, AProgramFunctionAsTheFirstHitChangesNothingThoughLaterHitsAreSecurities) {
  // "60" is the code of a program function and begins the Shanghai codes.
  std::vector<SearchResultItem> hits;
  ASSERT_TRUE(DoKeyboardSearch(L"60", hits));
  ASSERT_GE(hits.size(), 2u);
  ASSERT_EQ(L"功能", hits.front().typeText);
  ASSERT_TRUE(std::any_of(hits.begin() + 1, hits.end(), [](const SearchResultItem& h) { return h.typeText == L"沪A"; }));
  ASSERT_NE(nullptr, OpenPage(MarketHuShenToolGenePlatformPanel::kType));
  for (const auto& [role, type] : {std::make_pair("search_key", DUI_MSGTYPE_RETURN), std::make_pair("search_button", DUI_MSGTYPE_CLICK)}) {
    Type(L"60");
    Send(role, type);
    EXPECT_EQ(L"", ChartCode()) << role;
    EXPECT_EQ(MarketHuShenToolGenePlatformPanel::kBeforeSearchPage, TabPage()) << role;
  }
  // A security shown stays when the next search finds the function first.
  Type(CodeOf(Shanghai()));
  Send("search_key", DUI_MSGTYPE_RETURN);
  ASSERT_EQ(Shown(Shanghai()), ChartCode());
  Type(L"60");
  Send("search_key", DUI_MSGTYPE_RETURN);
  EXPECT_EQ(Shown(Shanghai()), ChartCode());
  EXPECT_EQ(MarketHuShenToolGenePlatformPanel::kChartPage, TabPage());
}

TEST_F(GenePlatformPageTest, ABoxedSampleOpensTheResultPageWithItsCodeAndName) {
  ASSERT_NE(nullptr, OpenPage(MarketHuShenToolGenePlatformPanel::kType));
  Type(CodeOf(Shanghai()));
  Send("search_key", DUI_MSGTYPE_RETURN);
  ASSERT_EQ(Shown(Shanghai()), ChartCode());
  CKLineChartPanelUI* chart = Chart();
  ASSERT_TRUE(RunUntil([&] { return chart->GetShowBarKey(0) > 0 && chart->GetShowBarKey(2) > 0; }));
  const int64_t first = chart->GetShowBarKey(0);
  chart->SetIntervalEnds(0, 2);
  chart->ExtractGene();
  ASSERT_TRUE(RunUntil([&] { return dynamic_cast<MarketHuShenToolGeneResultPanel*>(Page()) != nullptr; }));
  auto* result = dynamic_cast<MarketHuShenToolGeneResultPanel*>(Page());
  ASSERT_TRUE(RunUntil([&] { return result->recent_request_id() != 0; }));
  // Code and name each reach their own label.
  EXPECT_EQ(CodeOf(Shanghai()), std::wstring(Role("code")->GetText().GetData()));
  EXPECT_EQ(Utf8ToWide(Shanghai().name), std::wstring(Role("name")->GetText().GetData()));
  const int32_t day = static_cast<int32_t>(first / 10000);
  wchar_t text[16] = {};
  std::swprintf(text, 16, L"%4d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
  EXPECT_EQ(std::wstring(text), std::wstring(Role("sample_from")->GetText().GetData()));
  SavePagePng("gene_result_from_platform");
}

TEST_F(GenePlatformPageTest, HidingThePageClosesTheChartsBarWindow) {
  ASSERT_NE(nullptr, OpenPage(MarketHuShenToolGenePlatformPanel::kType));
  Type(CodeOf(Shanghai()));
  Send("search_button", DUI_MSGTYPE_CLICK);
  CKLineChartPanelUI* chart = Chart();
  ASSERT_TRUE(RunUntil([&] { return chart->GetShowBarKey(0) > 0; }));
  SavePagePng("gene_platform_page");
  EXPECT_TRUE(chart->IsShowing());
  Page()->SetVisible(false);
  EXPECT_FALSE(chart->IsShowing());
  Page()->SetVisible(true);
  EXPECT_TRUE(chart->IsShowing());
}

TEST_F(GenePlatformPageTest, TheIntervalWindowRefusesTooFewOrTooManyBarsAndHandsOverThreeTo120) {
  const struct {
    int bars;
    const wchar_t* box;  // empty: the result page opens with the sample
  } cases[] = {
      {2, L"至少框选3根K线数据！"},
      {121, L"最多只能框选120根K线数据！"},
      {3, L""},
      {120, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bars);
    CKLineChartPanelUI* chart = ShowOnChart(CodeOf(Shanghai()), 121);
    ASSERT_NE(nullptr, chart);
    const int64_t first = chart->GetShowBarKey(0), last = chart->GetShowBarKey(c.bars - 1);
    EXPECT_EQ(c.box, BoxAndExtract(chart, 0, c.bars - 1));
    if (*c.box) {
      EXPECT_EQ(nullptr, ResultPage());
      continue;
    }
    ASSERT_TRUE(RunUntil([&] { return ResultPage() && ResultPage()->recent_request_id() != 0; }));
    EXPECT_EQ(PickerText(first), std::wstring(Role("sample_from")->GetText().GetData()));
    EXPECT_EQ(PickerText(last), std::wstring(Role("sample_to")->GetText().GetData()));
  }
}

TEST_F(GenePlatformPageTest, ASecurityTypedAndBoxedShowsTheServedMatchesOnTheResultPage) {
  const qrvl_testing::market::Security* sample = Model()->FindSecurity(qrvl_testing::market::kShanghaiBase + 600519);
  ASSERT_NE(nullptr, sample);
  if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
  CKLineChartPanelUI* chart = ShowOnChart(L"600519", 12);
  ASSERT_NE(nullptr, chart);
  SavePagePng("gene_platform_600519");
  const int64_t first = chart->GetShowBarKey(0), last = chart->GetShowBarKey(11);
  ASSERT_EQ(L"", BoxAndExtract(chart, 0, 11));
  ASSERT_TRUE(RunUntil([&] { return ResultPage() && ResultPage()->recent_request_id() != 0; }));
  ASSERT_TRUE(RunUntil([&] {
    return Role<DuiLib::CTabLayoutUI>("tab_main")->GetCurSel() == MarketHuShenToolGeneResultPanel::kResultsPage;
  }));
  const data_web_signal::GetGeneExtractRsp history = Served(L"600519", first, last, gene_analysis::kCompareHistory);
  const data_web_signal::GetGeneExtractRsp recent = Served(L"600519", first, last, gene_analysis::kCompareRecent);
  ASSERT_FALSE(history.dataList.empty());
  ASSERT_FALSE(recent.dataList.empty());
  EXPECT_EQ(MarketHuShenToolGeneResultPanel::kResultsPage, Role<DuiLib::CTabLayoutUI>("tab_left")->GetCurSel());
  EXPECT_EQ(MarketHuShenToolGeneResultPanel::kResultsPage, Role<DuiLib::CTabLayoutUI>("tab_right")->GetCurSel());
  // The sample's labels.
  EXPECT_EQ(L"600519", std::wstring(Role("code")->GetText().GetData()));
  EXPECT_EQ(Utf8ToWide(sample->name), std::wstring(Role("name")->GetText().GetData()));
  EXPECT_EQ(std::to_wstring(history.dataList.size()), std::wstring(Role("total")->GetText().GetData()));
  // The statistics row of the highest gains, as drawn.
  wchar_t gain3[32] = {};
  std::swprintf(gain3, 32, L"%.2f", history.summary.maxProfitDay3);
  ASSERT_TRUE(RunUntil([&] {
    const std::vector<std::wstring> drawn = TextsOf("statistics");
    return std::count(drawn.begin(), drawn.end(), L"平均最高收益%") == 1 && std::count(drawn.begin(), drawn.end(), gain3) >= 1;
  })) << WideToUtf8(gain3);
  // The first match of each side: the grid's first row, on its chart.
  for (const auto& [grid, chart_role, match] :
       {std::make_tuple("grid_his", "chart_his", history.dataList[0]), std::make_tuple("grid_recent", "chart_recent", recent.dataList[0])}) {
    SCOPED_TRACE(grid);
    const std::wstring code = Utf8ToWide(match.stock.code);
    const std::string chart_name = chart_role, grid_name = grid;
    ASSERT_TRUE(RunUntil([&] {
      const std::vector<std::wstring> drawn = TextsOf(grid_name);
      return std::find(drawn.begin(), drawn.end(), code) != drawn.end();
    })) << match.stock.code;
    int16_t market = -1;
    std::wstring shown;
    Role<CKLineChartPanelUI>(chart_name)->GetStock(&market, &shown);
    EXPECT_EQ(match.stock.market, market);
    EXPECT_EQ(code, shown);
    CKLineChartPanelUI* match_chart = Role<CKLineChartPanelUI>(chart_name);
    // The match's bars in view, up to ten days after the stretch on the history side.
    ASSERT_TRUE(RunUntil([&] { return match_chart->ShowBarCount() > 0; })) << "the match's bars on its chart";
    const int bars = match_chart->ShowBarCount();
    EXPECT_LE(match.endDate, match_chart->GetShowBarKey(bars - 1) / 10000);
    EXPECT_TRUE(RunUntil([&] { return match_chart->View().Last() == bars - 1 && match_chart->View().Count() >= 20; }))
        << "bars " << bars << ", in view " << match_chart->View().First() << " to " << match_chart->View().Last();
  }
  SavePagePng("gene_result_served");
}

// Both gene pages on a layout that cannot be built: the create fails with the page's own line and
// leaves nothing in the parent.
TEST_F(GenePlatformPageTest, ALayoutThatCannotBeBuiltFailsTheCreateWithThePagesOwnLine) {
  duitest::MarkupWindow other(duitest::InWindow(L"<VerticalLayout name=\"parent\"/>"));
  other.Open(0, 0, 400, 300);
  auto* parent = static_cast<DuiLib::CContainerUI*>(other.pm().FindControl(L"parent"));
  const std::wstring missing = L"panel_layout\\market_hushenpanel\\no_such_gene_panel.xml";
  PageCreateContext context;
  context.manager = &other.pm();
  const struct {
    const char* line;
    std::function<bool()> create;
  } cases[] = {
      {"MarketHuShenToolGenePlatformPanel::Create创建“基因平台”窗格失败！！！",
       [&] {
         MarketHuShenToolGenePlatformPanel page(context, missing);
         return page.CreatePage(parent, nullptr);
       }},
      {"MarketHuShenToolGeneResultPanel::Create创建“基因结果”窗格失败！！！",
       [&] {
         MarketHuShenToolGeneResultPanel page(context, missing);
         return page.CreatePage(parent, nullptr);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ui_controls_test::ClientLogCapture log;
    EXPECT_FALSE(c.create());
    EXPECT_EQ(0, parent->GetCount());
    EXPECT_EQ(1u, log.HoldingAt(40000, c.line)) << log.Joined();
  }
  other.Destroy();
}

}  // namespace
