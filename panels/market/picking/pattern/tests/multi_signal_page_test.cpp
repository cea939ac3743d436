// The multi-signal resonance picker on the page fixture against the local web and quote
// servers: the request bodies each choice sends (golden bytes, as the web service recorded
// them), the page's state after them, a stock's patterns over its chart, and what the user sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdlib.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/tests/kline_chart_peer.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/tests/picker_test_replies.h"
#include "panels/market/picking/pattern/multi_signal_page.h"
#include "platform/gdi.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/stock_pick_replies.h"
#include "ui/controls/chart_text.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/common_grid_ui.h"

namespace multi_signal_test {
namespace {

using picking_pattern::MarketHuShenToolStockPickFormMultiSignalPanel;
using data_center::structs::StkInfo;
namespace market = qrvl_testing::market;
namespace stock_pick = qrvl_testing::web::stock_pick;
using picker_test::Listed;
using picker_test::Reply;

// The local web service files scripted replies and received requests under these keys, so the same
// constant serves Script and RequestsFor.
constexpr const char kDayListKey[] = "IDR_URL_GET_SEARCHSERVER_DATE_LIST";
constexpr const char kSignalKey[] = "IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST";
constexpr const char kShapeKey[] = "IDR_URL_GET_STOCK_SHAPE_LIST";
// The newer of the two days SetUp scripts; Open waits until the page has arrived at it.
constexpr int32_t kNewestDay = 20261218;

// Two stocks and the Shanghai composite index.
const std::vector<market::Security>& Securities() {
  // The id combines market and code: 100600000 is market 1 with code 600000, and 200000001 is
  // market 0 with code 000001. The last two rows share the code 000001 and differ only in their
  // market, so a lookup by code alone would confuse them.
  static const std::vector<market::Security> rows = {Listed(100600000, 1, 600000), Listed(200000001, 0, 1),
                                                      Listed(100000001, 1, 1)};
  return rows;
}

qrvl_testing::HttpReply SignalReply() {
  stock_pick::Stocks stocks;
  // The pointers stay valid because the rows live in a function-local static.
  for (const market::Security& s : Securities()) stocks.push_back(&s);
  return Reply(stock_pick::MultiSignalReply(stocks, {"\xE9\x95\xBF\xE9\x94\xA4\xE5\xA4\xB4"}));  // 长锤头
}

// Each span is a pattern name with its first and last day.
qrvl_testing::HttpReply ShapeReply(std::vector<stock_pick::PatternSpan> spans) {
  return Reply(stock_pick::StockShapeListReply(spans));
}

// The signal list body as the page writes it: members in key order, one line feed.
std::string SignalBody(int32_t date, int type, const std::string& key, int period) {
  // Put together as plain text so that the comparison is byte for byte: a different key order, an
  // added space or a lost line feed fails the test.
  return "{\"shapeDatePeriod\":" + std::to_string(period) + ",\"techType\":\"" + key + "\",\"tradeDate\":" +
         std::to_string(date) + ",\"tradeType\":" + std::to_string(type) + "}\n";
}

// Gives each test its own formula folder and a set of good replies, with the page type registered
// throughout. A test that needs another reply scripts it under the same key, before Open to affect
// the first load or later to affect a repeated request. The helpers find controls by their layout
// names and wait on the page's visible state instead of on fixed times.
class MultiSignalTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // The chart's indicators come from the shipped formulas.
    std::string folder = (std::filesystem::temp_directory_path() / "multi_signal_XXXXXX").string();
    // mkdtemp writes the unique name over the six X characters, so it needs the string's own
    // writable buffer. A folder of its own keeps tests running at the same time apart.
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    formulas_ = folder;
    std::filesystem::create_directories(formulas_ + "/formulas");
    // Copies group0.fml to group7.fml. The name begins with a slash so that it can be appended to
    // both the source and the target folder.
    for (int g = 0; g < 8; ++g) {
      const std::string name = "/group" + std::to_string(g) + ".fml";
      std::filesystem::copy_file(std::string(FORMULA_FILES_DIR) + name, formulas_ + "/formulas" + name);
    }
    // Comes after the copying, because the manager is given this folder as its root.
    ASSERT_TRUE(ZBMgr::GetInstance().Init(fc::RootOptions{formulas_.c_str(), CALCPLUG_SO_PATH}));
    // The replies must be scripted before a page opens, since creating the page already sends
    // requests.
    ASSERT_TRUE(web_service().Script(kDayListKey, Reply(stock_pick::DayListReply({kNewestDay, 20261217}))));
    ASSERT_TRUE(web_service().Script(kSignalKey, SignalReply()));
    ASSERT_TRUE(web_service().Script(
        kShapeKey, ShapeReply({{"\xE9\x95\xBF\xE9\x94\xA4\xE5\xA4\xB4", 20261201, 20261204},             // 长锤头
                               {"\xE6\x97\xA9\xE6\x99\xA8\xE4\xB9\x8B\xE6\x98\x9F", 20261208, 20261210}})));  // 早晨之星
  }
  void TearDown() override {
    // The page goes first because its chart uses the indicator manager, then the manager is reset,
    // and only then is the folder it was given deleted.
    PageFixture::TearDown();
    ZBMgr::GetInstance().ResetForTesting();
    // With an error code, remove_all reports a failed deletion there instead of throwing out of
    // the teardown.
    std::error_code ec;
    std::filesystem::remove_all(formulas_, ec);
  }
  // The page once the list of the newest day has come.
  MarketHuShenToolStockPickFormMultiSignalPanel* Open() {
    auto* page = dynamic_cast<MarketHuShenToolStockPickFormMultiSignalPanel*>(OpenPage(kType));
    if (!page) return nullptr;
    // Both conditions are needed: the page first sends requests with trade date 0, so a settled
    // page alone could still be showing the list from before the day was known.
    if (!RunUntil([&] { return page->trade_date() == kNewestDay && Settled(page); })) return nullptr;
    return page;
  }
  bool Settled(MarketHuShenToolStockPickFormMultiSignalPanel* page) {
    // Page 1 is the loading page. The failed page counts as settled too, provided the choices are
    // unlocked again.
    return page->stock_tab()->GetCurSel() != 1 && Control(L"op_buy")->IsEnabled();
  }
  // Returns the bodies in the order the service lists the requests, so back() is the latest one
  // and the size serves as a counter for noticing a new request.
  std::vector<std::string> Bodies(const char* key) {
    std::vector<std::string> bodies;
    for (const auto& request : web_service().RequestsFor(key)) bodies.push_back(request.body);
    return bodies;
  }
  bool HasBody(const char* key, const std::string& body) {
    const std::vector<std::string> bodies = Bodies(key);
    return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
  }
  DuiLib::CControlUI* Control(const wchar_t* name) { return Page()->GetManager()->FindSubControlByName(Page(), name); }
  DuiLib::CListUI* List(const wchar_t* name) { return static_cast<DuiLib::CListUI*>(Control(name)->GetInterface(L"List")); }
  // The page of the tab inside a list item tells its look: 1 for the chosen item, 0 for the
  // others. -1 means the item has no such tab.
  int ItemLook(const wchar_t* list, int item) {
    auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(
        Page()->GetManager()->FindSubControlByName(List(list)->GetItemAt(item), L"tab"));
    return tab ? tab->GetCurSel() : -1;
  }
  // Finds a row by its content, because a security's position in the grid is not fixed by the
  // reply. The market must match as well as the code, as 000001 occurs in two markets. Gives -1
  // when there is no model or no such row.
  static int RowOf(MarketHuShenToolStockPickFormMultiSignalPanel* page, int16_t market, const std::string& code) {
    GridListDataModel* model = page->grid()->GetDataModel();
    for (int row = 0; model && row < model->GetRowCount(); ++row) {
      const std::shared_ptr<void> data = page->grid()->GetRowUserData(row);
      const auto* index = static_cast<const HQRowIndex*>(data.get());
      if (index && index->market == market && WideToAnsi(index->code) == code) return row;
    }
    return -1;
  }
  // The labels over the chart, in order.
  std::vector<DuiLib::CControlUI*> PatternLabels() {
    std::vector<DuiLib::CControlUI*> labels;
    // When the layout isn't found the result is an empty list, which the waiting in ShowStock
    // treats as not ready yet.
    auto* scroll = dynamic_cast<DuiLib::CContainerUI*>(Page()->GetManager()->FindSubControlByName(
        Control(L"shape_signal_hlayout"), MarketHuShenToolStockPickFormMultiSignalPanel::kScrollLayout));
    // After the labels the layout holds its spacer and its scroll buttons.
    for (int i = 0; scroll && i < scroll->GetCount(); ++i)
      if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(scroll->GetItemAt(i))) labels.push_back(label);
    return labels;
  }
  // Chooses the row of 600000 and waits for its patterns.
  bool ShowStock(MarketHuShenToolStockPickFormMultiSignalPanel* page) {
    const int row = RowOf(page, 1, "600000");
    if (row < 0) return false;
    page->grid()->SeleteRowFocus(row);
    return RunUntil([&] {
      // 100600000 is the id of market 1, code 600000. Waiting for the labels as well as for the
      // tab to leave its loading page makes sure the patterns have been laid out.
      return page->stock_id() == 100600000 && page->shape_tab()->GetCurSel() != 1 && !PatternLabels().empty();
    });
  }

  static constexpr uint16_t kType = MarketHuShenToolStockPickFormMultiSignalPanel::kType;
  std::string formulas_;
  // As a member it is constructed before SetUp runs, so the page type is known by the time Open
  // asks for it.
  page_kit::ScopedPageRegistration registration_{kType,
                                                 page_kit::KitPageCreator<MarketHuShenToolStockPickFormMultiSignalPanel>()};
};

TEST_F(MultiSignalTest, CreationAsksForBothListsFirstItemsThenTheNewestDayForTheSellListsItem) {
  MarketHuShenToolStockPickFormMultiSignalPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // The three leave on workers of their own, so the server may get them in any order.
  ASSERT_TRUE(RunUntil([&] { return Bodies(kSignalKey).size() >= 3; }));
  // Gives a surplus fourth request time to arrive; without this the exact count below could pass
  // too early.
  Settle();
  std::vector<std::string> bodies = Bodies(kSignalKey);
  ASSERT_EQ(3u, bodies.size());
  // Sorting makes the comparison independent of the order of arrival.
  std::sort(bodies.begin(), bodies.end());
  // The two bodies with tradeDate 0 come from the first items of the two lists, chosen before a
  // day was known. The third repeats the later choice, urslBsSignal, with the newest day.
  EXPECT_EQ((std::vector<std::string>{"{\"shapeDatePeriod\":20,\"techType\":\"trvnDkDot\",\"tradeDate\":0,\"tradeType\":1}\n",
                                      "{\"shapeDatePeriod\":20,\"techType\":\"urslBsSignal\",\"tradeDate\":0,\"tradeType\":1}\n",
                                      "{\"shapeDatePeriod\":20,\"techType\":\"urslBsSignal\",\"tradeDate\":20261218,\"tradeType\":1}\n"}),
            bodies);
  EXPECT_EQ("application/json", web_service().RequestsFor(kSignalKey).back().Header("Content-Type"));
  EXPECT_EQ(L"urslBsSignal", page->signal_key());
  // Each list marks its own first item, although only one key is in force.
  EXPECT_EQ(1, ItemLook(L"buy_index_list", 0));
  EXPECT_EQ(1, ItemLook(L"sell_index_list", 0));
  EXPECT_EQ(0, page->stock_tab()->GetCurSel());
  // The export list keeps the order of the reply, and codes are padded to six digits: the number 1
  // becomes 000001.
  EXPECT_EQ((std::vector<StkInfo>{{1, "600000"}, {0, "000001"}, {1, "000001"}}), page->export_list());
  EXPECT_FALSE(Control(L"pick_mutil_signal_import_pick_visual_btn")->IsVisible());
  EXPECT_TRUE(Control(L"pick_mutil_signal_import_pick_visual_btn")->IsEnabled());
}

TEST_F(MultiSignalTest, EachChoiceSendsItsBodyAndAChoiceOutsideTheTablesOnlyChangesTheLooks) {
  MarketHuShenToolStockPickFormMultiSignalPanel* page = Open();
  ASSERT_NE(nullptr, page);
  auto* combo = static_cast<DuiLib::CComboUI*>(Control(L"com_date_period")->GetInterface(L"Combo"));
  ASSERT_NE(nullptr, combo);
  // Adds a fourth entry, index 3, whose text is none of the periods the page knows. The combo owns
  // the element once it is added.
  auto* unknown_period = new DuiLib::CListLabelElementUI;
  unknown_period->SetText(L"近一年");
  combo->Add(unknown_period);
  // The events build on each other and can't be reordered freely: the week keeps the trade type
  // and the signal chosen before it, and a choice that sends nothing is expected to leave the
  // previous key in force.
  struct Event {
    const char* what;
    std::function<void()> act;
    std::string body;  // empty: nothing is sent
    int index_page;
    std::wstring key;
  } events[] = {
      {"op_sell with the sell list's first item chosen already",
       [&] { static_cast<DuiLib::COptionUI*>(Control(L"op_sell"))->Selected(true); },
       SignalBody(kNewestDay, 2, "urslBsSignal", 20), 1, L"urslBsSignal"},
      {"op_buy", [&] { static_cast<DuiLib::COptionUI*>(Control(L"op_buy"))->Selected(true); },
       SignalBody(kNewestDay, 1, "trvnDkDot", 20), 0, L"trvnDkDot"},
      {"a buy signal", [&] { List(L"buy_index_list")->SelectItem(6); }, SignalBody(kNewestDay, 1, "twmlBsSignal", 20), 0,
       L"twmlBsSignal"},
      {"a week", [&] { combo->SelectItem(0); }, SignalBody(kNewestDay, 1, "twmlBsSignal", 5), 0, L"twmlBsSignal"},
      {"three months", [&] { combo->SelectItem(2); }, SignalBody(kNewestDay, 1, "twmlBsSignal", 60), 0, L"twmlBsSignal"},
      {"a period outside the three", [&] { combo->SelectItem(3); }, "", 0, L"twmlBsSignal"},
      {"a key outside the nine",
       [&] {
         // Only the key stored with the item is replaced, so selecting it goes the normal way
         // until the page looks the key up.
         List(L"buy_index_list")->GetItemAt(3)->SetUserData(L"netFundSignal");
         List(L"buy_index_list")->SelectItem(3);
       },
       "", 0, L"twmlBsSignal"},
  };
  for (const Event& e : events) {
    SCOPED_TRACE(e.what);
    const size_t before = Bodies(kSignalKey).size();
    e.act();
    // A request that must not happen gives nothing to wait for, so the page is left to settle and
    // the count has to be unchanged.
    if (e.body.empty()) {
      Settle();
      EXPECT_EQ(before, Bodies(kSignalKey).size());
    } else {
      // Waiting for the page to settle matters for the next event too, since the choices are
      // locked while a list loads.
      ASSERT_TRUE(RunUntil([&] { return Bodies(kSignalKey).size() > before && Settled(page); }));
      EXPECT_EQ(e.body, Bodies(kSignalKey).back());
    }
    EXPECT_EQ(e.index_page, static_cast<DuiLib::CTabLayoutUI*>(Control(L"index_tab"))->GetCurSel());
    EXPECT_EQ(e.key, page->signal_key());
  }
  // Still the 60 of the three-month choice: the unknown period did not replace it.
  EXPECT_EQ(60, page->period());
  // The looks followed the last choice all the same.
  EXPECT_EQ(1, ItemLook(L"buy_index_list", 3));
  EXPECT_EQ(0, ItemLook(L"buy_index_list", 6));
}

TEST_F(MultiSignalTest, AStocksPatternsLineUpOverItsChartWithTheFirstSpanAndTheSignalsIndicator) {
  MarketHuShenToolStockPickFormMultiSignalPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, page->chart());
  ASSERT_TRUE(ShowStock(page));
  EXPECT_TRUE(HasBody(kShapeKey, "{\"shapeDatePeriod\":20,\"stockId\":100600000,\"tradeDate\":20261218,\"tradeType\":1}\n"));
  EXPECT_EQ(0, page->shape_tab()->GetCurSel());
  EXPECT_EQ(L"{f 1600}{c #E5E5E5}2026-12-18出现{/c}{/f} {f 1600}{c #FF8A1C}Ursilon{/c}{/f} {f 1600}{c #E5E5E5}看多信号{/c}{/f}",
            std::wstring(Control(L"index_signal")->GetText().GetData()));

  const std::vector<DuiLib::CControlUI*> labels = PatternLabels();
  ASSERT_EQ(2u, labels.size());
  // Has to match the font the page measures its labels with, or the widths compared below differ.
  const Gdiplus::Font font(L"微软雅黑", 16, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  struct Label {
    std::wstring markup;
    std::wstring plain;
  } expected[] = {
      {L"{f 1600}{c #E5E5E5}2026-12-01出现{/c}{/f} {f 1600}{c #FF8A1C}长锤头{/c}{/f} {f 1600}{c #E5E5E5}信号{/c}{/f}",
       L"2026-12-01出现 长锤头 信号"},
      {L"{f 1600}{c #E5E5E5}2026-12-08出现{/c}{/f} {f 1600}{c #FF8A1C}早晨之星{/c}{/f} {f 1600}{c #E5E5E5}信号{/c}{/f}",
       L"2026-12-08出现 早晨之星 信号"},
  };
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].markup, std::wstring(labels[i]->GetText().GetData()));
    // Measures the text as the user reads it, without the formatting marks but with the spaces
    // between its three parts.
    const float width =
        charts::MeasureStringByPath(font, Gdiplus::StringFormat::GenericTypographic(), expected[i].plain).Width;
    // A measurement that failed with 0 would otherwise reduce the width check to the bare margin
    // of 20.
    EXPECT_GT(width, 0.0f);
    // The margin is added before the cut to an int, so a text measured at 180.6 gives a label 200
    // wide.
    EXPECT_EQ(static_cast<int>(width + 20), labels[i]->GetFixedWidth());
  }

  KLineChartTestPeer peer(*page->chart());
  // The mark keys are the day with four zero digits appended, 20261201 giving 202612010000. Both
  // ends belong to the first pattern; the second one's span, from 20261208, must not be marked.
  EXPECT_EQ(202612010000LL, peer.m_nMarkStartKey);
  EXPECT_EQ(202612040000LL, peer.m_nMarkEndKey);
  EXPECT_FALSE(peer.m_bMarkRange);
  // -1 is no market used here, so a GetStock that fills in nothing fails the next check.
  int16_t market = -1;
  std::wstring code;
  page->chart()->GetStock(&market, &code);
  EXPECT_EQ(1, market);
  EXPECT_EQ(L"600000", code);
  ZBRegionList* regions = page->chart()->RegionList();
  ASSERT_NE(nullptr, regions);
  std::vector<std::wstring> shown;
  for (int i = 0; i < regions->GetRegionCount(); ++i) shown.push_back(page->chart()->RegionFirstZB(i));
  // Guards the end() - 2 below, which needs at least two regions.
  ASSERT_GE(shown.size(), 2u);
  // Only the last two regions are compared, so the test doesn't depend on what the chart shows
  // above them.
  EXPECT_EQ((std::vector<std::wstring>{L"VOL", L"Ursilon"}), std::vector<std::wstring>(shown.end() - 2, shown.end()))
      << shown.size() << " regions";

  // The index row asks for nothing; the same stock again replaces its labels.
  const int index_row = RowOf(page, 1, "000001");
  ASSERT_GE(index_row, 0);
  page->grid()->SeleteRowFocus(index_row);
  Settle();
  EXPECT_FALSE(HasBody(kShapeKey, "{\"shapeDatePeriod\":20,\"stockId\":100000001,\"tradeDate\":20261218,\"tradeType\":1}\n"));
  // Going back to the stock brings its two patterns again; labels added to the old ones instead of
  // replacing them would make four.
  ASSERT_TRUE(ShowStock(page));
  EXPECT_EQ(2u, PatternLabels().size());
}

TEST_F(MultiSignalTest, AFailureShowsItsTabsFailedPageAndItsRetryRepeatsItsOwnRequest) {
  MarketHuShenToolStockPickFormMultiSignalPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // The second case repeats a request for a stock's patterns, so a stock must have been chosen
  // before the loop.
  ASSERT_TRUE(ShowStock(page));
  struct Case {
    const char* key;
    const wchar_t* retry;
    std::string body;  // what the retry sends again
  } cases[] = {
      {kSignalKey, L"retry_load", SignalBody(kNewestDay, 1, "urslBsSignal", 20)},
      {kShapeKey, L"shape_retry_load",
       "{\"shapeDatePeriod\":20,\"stockId\":100600000,\"tradeDate\":20261218,\"tradeType\":1}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const bool list = c.key == std::string(kSignalKey);
    DuiLib::CTabLayoutUI* tab = list ? page->stock_tab() : page->shape_tab();
    // From here on the good reply scripted in SetUp no longer applies to this key, so the retry
    // below meets the failure.
    ASSERT_TRUE(web_service().Script(c.key, Reply("{}", 500)));
    size_t before = Bodies(c.key).size();
    // The click is sent as a notification and not as a mouse event, so it works although the tab
    // is still showing the page of the earlier, successful answer.
    Page()->GetManager()->SendNotify(Control(c.retry), DUI_MSGTYPE_CLICK, 0, 0, false);
    // The request alone is not enough: the failed page, 3, shows that its answer has been handled
    // as well.
    ASSERT_TRUE(RunUntil([&] { return Bodies(c.key).size() > before && tab->GetCurSel() == 3; }));
    EXPECT_EQ(c.body, Bodies(c.key).back());
    EXPECT_TRUE(Control(L"op_buy")->IsEnabled()) << "a failure left the choices locked";
    EXPECT_TRUE(page->grid()->IsEnabled());
    // Only a failed stock list takes the export away; failing patterns leave the list, and so the
    // button, as they were.
    if (list) {
      EXPECT_FALSE(Control(L"pick_mutil_signal_import_pick_visual_btn")->IsEnabled());
    }
  }
}

TEST_F(MultiSignalTest, APatternNameHoldingMarkupShowsItsCharactersAsText) {
  // The name begins with what would be a colour mark. If the page put it into its label text
  // unescaped, the mark would be consumed and only the x drawn.
  ASSERT_TRUE(web_service().Script(kShapeKey, ShapeReply({{"{c #FF0000}x", 20261201, 20261204}})));
  MarketHuShenToolStockPickFormMultiSignalPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(ShowStock(page));
  ASSERT_EQ(1u, PatternLabels().size());
  const std::vector<std::wstring> drawn = TextsOf("patterns");
  // A label can be drawn in several pieces, so they are joined before the search.
  std::wstring all;
  for (const std::wstring& text : drawn) all += text;
  EXPECT_NE(std::wstring::npos, all.find(L"{c #FF0000}x")) << WideToUtf8(all);
}

TEST_F(MultiSignalTest, AListWithRowsButNoGridShowsTheContentPageWithAnEmptyExportList) {
  // Uses the shipped layout with one element exchanged, so that the rest of the page is built as
  // usual.
  std::ifstream file(std::string(QRVL_SOURCE_DIR) + "/res/skin/panel_layout/market_hushenpanel/market_hushen_tool_panel/"
                     "market_hushen_tool_stock_pick_form_multi_signal_panel.xml");
  std::stringstream text;
  text << file.rdbuf();
  std::string layout = text.str();
  const std::string grid = "<CommonGrid name=\"grid_stock\"/>";
  // Checks for the exact element text first, because replace would throw on a position of npos. A
  // changed grid element in the layout shows up here.
  ASSERT_NE(std::string::npos, layout.find(grid));
  layout.replace(layout.find(grid), grid.size(), "<Control/>");
  // Drops what stands before the first VerticalLayout, so the text handed to the page starts with
  // that element.
  layout = layout.substr(layout.find("<VerticalLayout"));
  // The fixture has registered the ordinary page for this type, and that has to go before another
  // creator can take its place.
  page_kit::UnregisterPageCreator(kType);
  // The layout text is captured by value, so the creator doesn't depend on this function's local
  // variable.
  page_kit::ScopedPageRegistration gridless(kType, [layout](const PageCreateContext& context) {
    return std::unique_ptr<IMarketPage>(new MarketHuShenToolStockPickFormMultiSignalPanel(context, Utf8ToWide(layout)));
  });
  MarketHuShenToolStockPickFormMultiSignalPanel* page = Open();
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(nullptr, page->grid());
  EXPECT_EQ(0, page->stock_tab()->GetCurSel());
  // The scripted reply still holds three securities, so the empty list results from the missing
  // grid and not from an empty answer.
  EXPECT_TRUE(page->export_list().empty());
  EXPECT_TRUE(Control(L"pick_mutil_signal_import_pick_visual_btn")->IsEnabled());
}

TEST_F(MultiSignalTest, TheUserSeesTheSignalsAndTheStocksWithTheQuoteServersPrices) {
  // Real fonts for a picture only: their caches would read as leaks otherwise.
  if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
  MarketHuShenToolStockPickFormMultiSignalPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const std::vector<std::wstring> signals = TextsOf("buy list");
  // These names are looked for among the texts drawn for the list, so an item that exists but is
  // not painted fails.
  for (const wchar_t* name : {L"Trevanor", L"Bivorn短线", L"Ursilon"}) {
    EXPECT_NE(signals.end(), std::find(signals.begin(), signals.end(), name)) << WideToUtf8(name);
  }
  const std::vector<std::wstring> period = TextsOf("period");
  EXPECT_NE(period.end(), std::find(period.begin(), period.end(), L"近一个月"));
  std::wstring price;
  // Quotes arrive on their own schedule, so the store is read again on each try and the grid is
  // compared with the price of that moment.
  ASSERT_TRUE(TickUntil([&] {
    data_center::structs::HStockHq quote;
    // A price of 0 means no quote has come yet; accepting it would let the test look for 0.00.
    if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", quote) || quote.dNowPrice <= 0)
      return false;
    wchar_t text[32];
    // The grid shows two decimals, so 10.5 has to be looked for as 10.50.
    std::swprintf(text, 32, L"%0.2f", quote.dNowPrice);
    price = text;
    const std::vector<std::wstring> grid = TextsOf("grid");
    return std::find(grid.begin(), grid.end(), L"浦发银行") != grid.end() &&
           std::find(grid.begin(), grid.end(), price) != grid.end();
  })) << "the grid shows no name or price of 600000 (" << WideToUtf8(price) << ")";
  ASSERT_TRUE(ShowStock(page));
  // Waiting for bars also puts the chart's content into the picture saved next.
  ASSERT_TRUE(TickUntil([&] { return page->chart()->ShowBarCount() > 0; }, 20)) << "the daily chart drew no bar";
  SavePagePng("multi_signal");
}

}  // namespace
}  // namespace multi_signal_test
