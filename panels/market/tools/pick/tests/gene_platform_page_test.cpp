// The gene platform page on the page fixture against the local quote and web servers: the
// search by Enter or button, events and searches that change nothing, the page's visibility reaching its
// chart, and a boxed sample reaching the result page through the window's gene entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/pick/gene_platform_panel.h"
#include "panels/market/tools/pick/gene_result_panel.h"
#include "shell/keyboard_search/search_result_item.h"
#include "data_center/store/ptdb_engine.h"
#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "ui/search_windows/search_result_frame.h"

namespace {

// The seeded market with its codes indexed by the keyboard search, as the program's start has it.
class GenePlatformPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void BeforeMarketImport() override { InstallKeyboardSearchHooks(*data_center::CPTDBEngine::GetInstance()); }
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

}  // namespace
