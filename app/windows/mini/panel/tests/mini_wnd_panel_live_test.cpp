// The mini window's panel against the local quote server: the current stock's subscription and
// display, the quote texts and colours, the market status, the window states and a link that
// drops and comes back; and a picture of the window for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/windows/mini/panel/tests/mini_panel_fixture.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/quote_push_records.h"
#include "platform/respack/string_bundle.h"
#include "testing/app_fixture/app_fixture.h"

namespace mini_panel_test {
namespace {

namespace structs = data_center::structs;

// The server's number for a security is the six-digit code behind a market prefix: 100 for market
// 1 and 200 for market 0. Code 399001 in market 0 becomes 200399001.
constexpr int32_t kShComposite = 100000001;
constexpr int32_t kSzComponent = 200399001;
constexpr int32_t kChiNext = 200399006;
constexpr int32_t kPufa = 100600000;
// The colour of a value that is missing or not shown; an unchanged price has a grey of its own.
constexpr DWORD kGrey = 0xFFD4D4D4;

// Runs the real panel over a real link to the local quote server. Tests either wait until the
// server and the labels reach a state, or put an answer straight on the hub's signals when they
// need exact values.
class MiniPanelLiveTest : public qrvl_testing::AppFixture {
 protected:
  // The texts, the creators and the code table must all be there before a test shows the window,
  // because the panel uses them while it is built and when it names its stock.
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    ASSERT_TRUE(DuiLib::CPaintManagerUI::LoadResourceIndex(L"index.xml"));
    install_ = std::make_unique<PanelInstall>();
    SeedCodes();
    ASSERT_TRUE(WaitForLinkUp(1));
  }
  // The code table entries the panel and the bar look up.
  static void SeedCodes() {
    auto entry = [](const char* code, int16_t type, const wchar_t* name) {
      data_center::MarketCodeInfo info;
      info.sCode = code;
      info.sName = WideToAnsi(name);
      info.shtType = type;
      // Two decimals are what makes a price of 10.5 read 10.50 in the expected texts.
      info.cDecimals = 2;
      return info;
    };
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->UpdateMarketCodes(1, 1, "", {entry("600000", 2, L"浦发银行"), entry("000001", 1, L"上证指数")});
    store->UpdateMarketCodes(0, 1, "", {entry("399001", 6, L"深证成指"), entry("399006", 6, L"创业板指")});
  }
  void TearDown() override {
    // The window goes while install_ still exists, since the creators it was built with point into
    // it.
    MiniWndHolder::FreeInstance();
    PumpUntilIdle();
    install_.reset();
    AppFixture::TearDown();
  }

  // Shows the window and waits for its stock's first quote.
  MiniWndPanel* Show() {
    MiniWndHolder::GetInstance()->ShowMiniWnd();
    PumpUntilIdle();
    MiniWndPanel* panel = install_->panel;
    // Null stands for a panel that was not made as well as for a first quote that did not come, so
    // callers have one assertion to write.
    if (!panel) return nullptr;
    // The first quote names the stock.
    return RunUntil([&] { return !Text(L"mini_cur_stock_name_lab").empty(); }) ? panel : nullptr;
  }
  static HWND Hwnd() { return MiniWndHolder::GetInstance()->frame()->GetHWND(); }
  DuiLib::CLabelUI* Label(const wchar_t* name) { return Find<DuiLib::CLabelUI>(Hwnd(), name); }
  std::wstring Text(const wchar_t* name) {
    DuiLib::CLabelUI* label = Label(name);
    // A missing label reads as "?", which none of the expected texts equals, so a comparison fails
    // instead of reading through a null pointer.
    return label ? label->GetText().GetData() : L"?";
  }
  DWORD Colour(const wchar_t* name) {
    DuiLib::CLabelUI* label = Label(name);
    return label ? label->GetTextColor() : 0;
  }
  // Whether the server's newest connection carries a quote of |security|.
  bool Subscribed(int32_t security) {
    // The last connection in the list is the one that counts: after a drop, subscriptions of an
    // earlier link must not satisfy a test.
    const std::vector<uint64_t> connections = quote_server().Connections();
    if (connections.empty()) return false;
    const auto subs = quote_server().Subscriptions(connections.back());
    auto it = subs.find(security);
    // A security that is still listed but has no subscription left counts as not subscribed.
    return it != subs.end() && !it->second.empty();
  }
  bool AllSubscribed(std::initializer_list<int32_t> securities) {
    for (int32_t s : securities)
      if (!Subscribed(s)) return false;
    return true;
  }
  // This is not the opposite of AllSubscribed: with two of four securities subscribed both are
  // false. Without a connection this one is true.
  bool NoneSubscribed(std::initializer_list<int32_t> securities) {
    for (int32_t s : securities)
      if (Subscribed(s)) return false;
    return true;
  }
  // Each pair is a status type and its status. The answer goes straight to the signal under the
  // pushed-answer id, and the tests read the labels right after the call without pumping messages.
  static void EmitMarketStatus(std::vector<std::pair<int32_t, int32_t>> pairs) {
    structs::RegMarketStatus_ans answer;
    answer.vTypeStatus = std::move(pairs);
    structs::ResultMsg result;
    result.nReqId = ui_data::kPushedAnswerId;
    data_center::GetRegMarketStatusSignal()(answer, structs::RegMarketStatus_req{}, result);
  }

  std::unique_ptr<PanelInstall> install_;
};

TEST_F(MiniPanelLiveTest, TheFirstShowFollowsTheHoldersStockAndASelectedRowShowsAtOnce) {
  MiniWndPanel* panel = Show();
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ(1, panel->market());
  EXPECT_EQ(L"000001", Text(L"mini_cur_stock_code_lab"));
  ASSERT_TRUE(RunUntil([&] { return AllSubscribed({kShComposite, kSzComponent, kChiNext}); }));
  ASSERT_TRUE(RunUntil([&] { return Text(L"mini_cur_stock_price_lab") != L"---"; }));

  // The watch-list page selects a row: name and code at once, the values grey until a quote.
  ASSERT_NE(nullptr, install_->page_handler);
  // The checks below follow without a wait, so they see the panel before a quote of the new stock
  // can arrive.
  install_->page_handler->OnCurrStockChanged(7, 1, L"600000");
  EXPECT_EQ(L"浦发银行", Text(L"mini_cur_stock_name_lab"));
  EXPECT_EQ(L"600000", Text(L"mini_cur_stock_code_lab"));
  for (const wchar_t* name : {L"mini_cur_stock_price_lab", L"mini_cur_stock_ratio_lab", L"mini_cur_stock_value_lab"}) {
    EXPECT_EQ(L"---", Text(name)) << Narrow(name);
    EXPECT_EQ(kGrey, Colour(name)) << Narrow(name);
  }
  // The holder is told of the selection as well; this is what the window opened again further down
  // starts from.
  EXPECT_EQ(1, MiniWndHolder::GetInstance()->market());
  EXPECT_EQ(L"600000", MiniWndHolder::GetInstance()->code());
  // Waiting for both matters, as a subscription at the server does not yet mean that its quote has
  // been shown.
  ASSERT_TRUE(RunUntil([&] { return Subscribed(kPufa) && Text(L"mini_cur_stock_price_lab") != L"---"; }));
  // The index bar still carries the composite.
  EXPECT_TRUE(Subscribed(kShComposite));

  // Closed and opened again, the new window starts from the stock selected last.
  SendMessage(Hwnd(), WM_CLOSE, 0, 0);
  PumpUntilIdle();
  // Cleared so that the next assertion proves a new panel was made and does not find the old
  // pointer.
  install_->panel = nullptr;
  MiniWndHolder::GetInstance()->ShowMiniWnd();
  PumpUntilIdle();
  ASSERT_NE(nullptr, install_->panel);
  EXPECT_EQ(L"600000", install_->panel->code());
  EXPECT_EQ(L"600000", Text(L"mini_cur_stock_code_lab"));
  EXPECT_TRUE(install_->panel->controller()->started());
}

// Checks each header text and colour against one quote. A price of 10.5 over a previous close of
// 10 is red, 9.5 is green and 10 is grey. Before the open, status 2 blanks the ratio and the
// change of 600000 but leaves those of the composite.
TEST_F(MiniPanelLiveTest, QuoteTextsAndColours) {
  MiniWndPanel* panel = Show();
  ASSERT_NE(nullptr, panel);
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  // The mark of a field without a value, which the header must show as dashes and not as a number.
  const double kNone = structs::kInvalidDouble;
  struct Case {
    const char* what;
    const wchar_t* code;
    int status;  // the market status in the store
    double now, pre, ratio, change;
    int16_t state;
    const wchar_t *price, *ratio_text, *change_text;
    // A change colour of 0 means that the colour is not checked, as in the suspended case, where
    // the text is empty.
    DWORD price_colour, ratio_colour, change_colour;
  } cases[] = {
      {"rise", L"600000", 0, 10.5, 10, 5, 0.5, 0, L"10.50", L"5.00%", L"0.50", 0xFFEA2827, 0xFFEA2827, 0xFFEA2827},
      {"fall", L"600000", 0, 9.5, 10, -5, -0.5, 0, L"9.50", L"-5.00%", L"-0.50", 0xFF0FBA0F, 0xFF0FBA0F, 0xFF0FBA0F},
      {"flat", L"600000", 0, 10, 10, 0, 0, 0, L"10.00", L"0.00%", L"0.00", 0xFFBCBFC4, 0xFFBCBFC4, 0xFFBCBFC4},
      {"suspended", L"600000", 0, 10.5, 10, 5, 0.5, 9, L"10.50", L"停牌", L"", 0xFFEA2827, kGrey, 0},
      {"missing price", L"600000", 0, kNone, 10, 5, 0.5, 0, L"---", L"5.00%", L"0.50", kGrey, 0xFFEA2827, 0xFFEA2827},
      {"missing ratio", L"600000", 0, 10.5, 10, kNone, 0.5, 0, L"10.50", L"---", L"0.50", 0xFFEA2827, kGrey, 0xFFEA2827},
      {"missing change", L"600000", 3, 10.5, 10, 5, kNone, 0, L"10.50", L"5.00%", L"---", 0xFFEA2827, 0xFFEA2827, kGrey},
      {"pre-open", L"600000", 2, 10.5, 10, 5, 0.5, 0, L"10.50", L"---", L"---", 0xFFEA2827, kGrey, kGrey},
      {"pre-open composite", L"000001", 2, 3010, 3000, 0.33, 10, 0, L"3010.00", L"0.33%", L"10.00", 0xFFEA2827,
       0xFFEA2827, 0xFFEA2827},
  };
  for (const Case& c : cases) {
    install_->page_handler->OnCurrStockChanged(0, 1, c.code);
    // Selecting a stock starts its feed, and a quote from the server could overwrite the one under
    // test.
    panel->controller()->Stop();  // only the quote below
    // Types 1 and 2 get the same status, so the case holds for the stock and for the composite.
    engine->UpdateMarketStatus(1, {{1, c.status}, {2, c.status}});
    structs::HStockHq q;
    q.shtMarket = 1;
    q.sCode = WideToAnsi(c.code);
    q.dNowPrice = c.now;
    q.dPreClose = c.pre;
    q.dChangePercent = c.ratio;
    q.dChange = c.change;
    q.depth.shtTradeStatus = c.state;
    // Called on the panel directly, because the controller drops quotes while its feed is stopped.
    panel->OnCurrStockHq(q);
    EXPECT_EQ(c.price, Text(L"mini_cur_stock_price_lab")) << c.what;
    EXPECT_EQ(c.ratio_text, Text(L"mini_cur_stock_ratio_lab")) << c.what;
    EXPECT_EQ(c.change_text, Text(L"mini_cur_stock_value_lab")) << c.what;
    EXPECT_EQ(c.price_colour, Colour(L"mini_cur_stock_price_lab")) << c.what;
    EXPECT_EQ(c.ratio_colour, Colour(L"mini_cur_stock_ratio_lab")) << c.what;
    if (c.change_colour) {
      EXPECT_EQ(c.change_colour, Colour(L"mini_cur_stock_value_lab")) << c.what;
    }
  }

  // The market status answer of the stock's kind: before the open the values go, at the open
  // they read zero; another kind's status changes nothing.
  install_->page_handler->OnCurrStockChanged(0, 1, L"600000");
  panel->controller()->Start();
  // Type 1 is the one that applies to 600000, so this status passes the controller's filter and
  // reaches the labels.
  EmitMarketStatus({{1, 2}});
  EXPECT_EQ(L"---", Text(L"mini_cur_stock_ratio_lab"));
  EXPECT_EQ(L"---", Text(L"mini_cur_stock_value_lab"));
  EmitMarketStatus({{1, 3}});
  EXPECT_EQ(L"0.00%", Text(L"mini_cur_stock_ratio_lab"));
  EXPECT_EQ(L"0.00", Text(L"mini_cur_stock_value_lab"));
  // Type 0 does not match the stock, so the zeros must stay although status 2 would blank them.
  EmitMarketStatus({{0, 2}});
  EXPECT_EQ(L"0.00%", Text(L"mini_cur_stock_ratio_lab"));
}

TEST_F(MiniPanelLiveTest, WindowStatesStopAndStartBothFeedsAndTheCountsStayBalanced) {
  MiniWndPanel* panel = Show();
  ASSERT_NE(nullptr, panel);
  install_->page_handler->OnCurrStockChanged(0, 1, L"600000");
  // The stock of the header and the three of the bar are watched together, as one window state has
  // to move both feeds.
  const auto all = {kShComposite, kSzComponent, kChiNext, kPufa};
  ASSERT_TRUE(RunUntil([&] { return AllSubscribed(all); }));
  MiniWndStatusController* bar = panel->status_controller();

  // Covers all five states the slots react to, with a start after each stop so that the next stop
  // has something to end.
  struct Step {
    int state;
    bool feeding;
  } steps[] = {{0, false}, {1, true}, {3, false}, {2, true}, {4, false}, {2, true}};
  for (const Step& s : steps) {
    GetMiniWndStateSignal()(s.state);
    // The flags change within the signal call and can be read at once; the server learns of it
    // later, hence the wait at the end of the loop.
    EXPECT_EQ(s.feeding, panel->controller()->started()) << s.state;
    EXPECT_EQ(s.feeding, bar->model()->pushing()) << s.state;
    EXPECT_EQ(s.feeding, bar->rolling()) << s.state;
    // Checked in one direction only, because a bar whose indexes fit into one row does not animate
    // even while it is fed.
    if (!s.feeding) {
      EXPECT_FALSE(bar->animating()) << s.state;
    }
    ASSERT_TRUE(RunUntil([&] { return s.feeding ? AllSubscribed(all) : NoneSubscribed(all); })) << s.state;
  }
  // Ten quick stop and start pairs give a doubled or lost registration the chance to add up.
  for (int i = 0; i < 10; ++i) {
    GetMiniWndStateSignal()(3);
    GetMiniWndStateSignal()(2);
  }
  // Mid-stream the server passes through "none" and "all" many times: read the end states.
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_TRUE(AllSubscribed(all));
  // One release each takes every subscription away: nothing was counted twice.
  GetMiniWndStateSignal()(0);
  // Without this wait the check could read the subscriptions before the last release has been
  // handled.
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_TRUE(NoneSubscribed(all));
}

TEST_F(MiniPanelLiveTest, ALinkThatDropsAndComesBackResubscribesBothFeeds) {
  MiniWndPanel* panel = Show();
  ASSERT_NE(nullptr, panel);
  install_->page_handler->OnCurrStockChanged(0, 1, L"600000");
  const auto all = {kShComposite, kSzComponent, kChiNext, kPufa};
  ASSERT_TRUE(RunUntil([&] { return AllSubscribed(all); }));
  // Kept so that the wait after the drop can tell the new connection from this one.
  const uint64_t first = quote_server().Connections().back();

  quote_server().InjectFault(qrvl_testing::quote::QuoteServer::Fault::kClose);
  // The argument counts link-ups: the first was awaited in SetUp, so the return of the link is the
  // second.
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] {
    const std::vector<uint64_t> open = quote_server().Connections();
    return !open.empty() && open.back() != first && AllSubscribed(all);
  }));

  // The quotes move again, in the header and in the bar. Each is kept once seen: a random walk
  // can bring the index back to its old text before the loop hands control back.
  Label(L"mini_cur_stock_price_lab")->SetText(L"stale");
  const std::wstring index_before = panel->status_controller()->text(1);
  bool price_moved = false, index_moved = false;
  ASSERT_TRUE(RunUntil([&] {
    // Each poll makes the server move its quotes, so the wait does not depend on one change being
    // seen in time.
    quote_server().Tick();
    price_moved = price_moved || Text(L"mini_cur_stock_price_lab") != L"stale";
    index_moved = index_moved || panel->status_controller()->text(1) != index_before;
    return price_moved && index_moved;
  }));
}

TEST_F(MiniPanelLiveTest, BeforeTheOpenTheShenzhenIndexesShowOnlyTheirValueUntilTheOpen) {
  MiniWndPanel* panel = Show();
  ASSERT_NE(nullptr, panel);
  MiniWndStatusController* bar = panel->status_controller();
  // The first snapshot replaces the placeholders.
  ASSERT_TRUE(RunUntil([&] { return bar->text(2).find(L"--  --  --") == std::wstring::npos; }));
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  // Status 2 goes into the store for both markets and then out on the signal, so the bar is in the
  // pre-open state before the quotes below arrive.
  engine->UpdateMarketStatus(0, {{2, 2}});
  engine->UpdateMarketStatus(1, {{2, 2}});
  EmitMarketStatus({{2, 2}});

  structs::RegStockHq_ans answer;
  // One rising, one falling and one flat index. The two of market 0 must look alike before the
  // open, so their changes of -20 and 0 must not show.
  const struct {
    int16_t market;
    const char* code;
    const wchar_t* name;
    double now, change, ratio;
  } rows[] = {{1, "000001", L"上证指数", 3010, 10, 0.33}, {0, "399001", L"深证成指", 10000, -20, -0.2},
              {0, "399006", L"创业板指", 2000, 0, 0}};
  for (const auto& r : rows) {
    structs::HStockHq q;
    q.shtMarket = r.market;
    q.sCode = r.code;
    q.sName = WideToAnsi(r.name);
    q.dNowPrice = r.now;
    q.dChange = r.change;
    q.dChangePercent = r.ratio;
    answer.push_back(q);
  }
  structs::ResultMsg result;
  result.nReqId = ui_data::kPushedAnswerId;
  data_center::GetStockHqSignal()(answer, structs::RegStockHq_req{}, result);
  // The composite keeps its change and ratio before the open and takes the colour of a rise, while
  // the two Shenzhen indexes show their value and dashes.
  EXPECT_EQ(L"{f 2}{c #F0F888}上证指数:{/c}{/f} {f 2}{c #EA2827}3010.00  10.00  0.33%{/c}{/f}", bar->text(0));
  EXPECT_EQ(L"{c #F0F888}深证成指:{/c} {c #F0F888}10000.00  --  --{/c}", bar->text(1));
  EXPECT_EQ(L"{c #F0F888}创业板指:{/c} {c #F0F888}2000.00  --  --{/c}", bar->text(2));

  // The opening status alone rewrites the texts: the change of -20 received earlier is not brought
  // back, and zeros stand until the next quote.
  EmitMarketStatus({{2, 3}});
  EXPECT_EQ(L"{c #F0F888}深证成指:{/c} {c #F0F888}10000.00  0.00  0.00%{/c}", bar->text(1));
  EXPECT_EQ(L"{c #F0F888}创业板指:{/c} {c #F0F888}2000.00  0.00  0.00%{/c}", bar->text(2));
  // A push that carries only the moving fields keeps the index's name.
  structs::RegStockHq_ans update;
  // sName stays empty in this record, so the name in the expected text has to come from what the
  // bar already holds.
  update.resize(1);
  update[0].shtMarket = 0;
  update[0].sCode = "399006";
  update[0].dNowPrice = 2100;
  update[0].dChange = 5;
  update[0].dChangePercent = 0.25;
  data_center::GetStockHqSignal()(update, structs::RegStockHq_req{}, result);
  // The signal said 3 but the store still holds status 2, so this quote brings the dashes back in
  // spite of its change of 5.
  EXPECT_EQ(L"{c #F0F888}创业板指:{/c} {c #F0F888}2100.00  --  --{/c}", bar->text(2));
  // The buttons show the new texts.
  auto* container = Find<DuiLib::CContainerUI>(Hwnd(), L"mini_simple_dapan_zhishu_layout");
  ASSERT_NE(nullptr, container);
  bool shown = false;
  for (int r = 0; r < container->GetCount(); ++r) {
    auto* row = static_cast<DuiLib::CContainerUI*>(container->GetItemAt(r)->GetInterface(L"Container"));
    // It is enough that one button holds the text, since the row it sits in depends on the width.
    for (int b = 0; row && b < row->GetCount(); ++b) shown |= row->GetItemAt(b)->GetText() == bar->text(1).c_str();
  }
  EXPECT_TRUE(shown);
}

TEST_F(MiniPanelLiveTest, PictureOfTheMiniWindow) {
  // The picture is for a person to judge, so an ordinary run without the variable skips the test.
  if (!std::getenv("QRVL_TEST_PNG_DIR")) GTEST_SKIP() << "QRVL_TEST_PNG_DIR not set";
  MiniWndPanel* panel = Show();
  ASSERT_NE(nullptr, panel);
  install_->page_handler->OnCurrStockChanged(0, 1, L"600000");
  // Waits until the header and the last index have real values, so that the picture shows no
  // placeholders.
  ASSERT_TRUE(RunUntil([&] {
    return Text(L"mini_cur_stock_price_lab") != L"---" &&
           panel->status_controller()->text(2).find(L"--  --  --") == std::wstring::npos;
  }));
  quote_server().Tick();
  PumpUntilIdle();
  SavePng(Hwnd(), "mini_wnd_panel_live");
}

}  // namespace
}  // namespace mini_panel_test
