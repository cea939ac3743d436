// The single-stock panel's analysis area as the program hosts it: the fold and its tabs, the
// addresses of the web pages and when they load, the pages' commands, the top holders, the
// block trades and the industry buttons. The browser is the recording stand-in; the bundles
// are the shipped ones aimed at the local web server; page commands reach a recording popup.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "base/util/param_template.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"
#include "panels/stock/analysis/analysis_fold.h"
#include "panels/stock/analysis/analysis_urls.h"
#include "panels/stock/analysis/single_stock_analysis.h"
#include "panels/stock/single/single_stock_market_controller.h"
#include "panels/stock/tests/recording_web.h"
#include "panels/stock/tests/single_stock_panel_fixture.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid/grid_ctrl.h"
#include "web/tests/recording_popup.h"
#include "webapi/web_signal_hubs.h"

namespace single_panel_test {
namespace {

using analysis_test::Recorded;
using analysis_test::RecordingWeb;
namespace dw = data_web_signal;

// The window's page-tag handler: its popup records what it is asked to show, and the blocks it
// is asked to open are kept.
class PopupHost : public shell_test::NullPageTagHandler {
 public:
  // The popup is a member of the host, so what a page command shows can be read from
  // host_.popup.shown afterwards.
  PopWebFrame* GetPopWebFrame() override { return &popup; }
  void ShowBlockStock(const std::wstring& code, const std::wstring& name, int32_t, int, int period,
                      global::ZBConfigs) override {
    // Code, name and period go into one string so a test can compare a whole call at once; the
    // market and the remaining arguments are dropped.
    blocks.push_back(Narrow(code) + " " + Narrow(name) + " " + std::to_string(period));
  }
  web_test::RecordingPopup popup;
  std::vector<std::string> blocks;
};

// Adds a page-tag handler, a block file and recording browsers to the single-stock panel's window.
// webs_ is a member, so its browser creator is installed before SetUp runs and is taken away again
// when the fixture is destroyed; a panel opened by a test therefore gets RecordingWeb objects.
class SingleStockAnalysisTest : public SingleStockPanelTest {
 protected:
  void SetUp() override {
    // Has to happen before a panel is built, so that the layout's grid becomes a CGridCtrlUI,
    // which the block-trade test casts to.
    RegisterGridControls();
    SingleStockPanelTest::SetUp();
    RegisterPageTagHandler(hwnd_, &host_);
    // 600000 is in an industry block and a second-level industry; 600036 only in the first.
    folder_.WriteCache("sector_SecuritySample.xml",
                       data_center_testing::Gbk(
                           L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<SecurityBlocks>\n"
                           L" <SecurityBlock BlockID=\"800880301\" BlockName=\"银行\" BlockTypeName=\"行业板块\">"
                           L"<Security>100600000</Security><Security>100600036</Security></SecurityBlock>\n"
                           L" <SecurityBlock BlockID=\"800801011\" BlockName=\"国有大行\" BlockTypeName=\"申万二级行业\">"
                           L"<Security>100600000</Security></SecurityBlock>\n</SecurityBlocks>\n"));
    // The sector file must be written before this point, since LoadData reads from the folders
    // named here.
    blocks_.Init(folder_.HomeDir(), folder_.CacheDir());
    blocks_.LoadData();
    // The engine is a singleton and is handed the address of this fixture's member, so TearDown
    // has to set it back to null before blocks_ is destroyed.
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(&blocks_);
  }
  // Detaches the block data and the handler first and leaves the window to the base fixture last,
  // because unregistering still needs hwnd_.
  void TearDown() override {
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(nullptr);
    UnRegisterPageTagHandler(hwnd_);
    SingleStockPanelTest::TearDown();
  }

  SingleStockAnalysis* Area() { return Panel() ? Panel()->GetAnalysis() : nullptr; }
  // Needs an open panel, as Area() is null without one. The result is null if the browser was not
  // made by the recording creator.
  RecordingWeb* Shared() { return Recorded(Area()->SharedWeb()); }
  RecordingWeb* F10() { return Recorded(Area()->F10Web()); }
  // The id changes when a new day-flow request is sent, so a test detects a request by comparing
  // the id before and after an action.
  int32_t DayFlowId() { return Panel()->GetController()->GetDayFlowRequestId(); }
  std::string Web() { return web_service().Endpoints().at("web"); }
  static std::string Today() { return std::to_string(GetTodayInt()); }
  static std::string Token() { return Narrow(UserDataMgr::GetInstance().GetToken()); }
  std::string PickerText(const wchar_t* name) { return TextOf(Named(Panel(), name)); }

  analysis_test::RecordingWebs webs_;
  PopupHost host_;
  data_center_testing::BlockFolder folder_;
  data_center::BlockFileData blocks_;
};

// ---- the fold (the start states and the fold itself: analysis_areas_test.cpp) ----------------

TEST_F(SingleStockAnalysisTest, TheDayFlowIsAskedForOnTheMoneyFlowAndOwnerBlockTabsOnly) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // The steps run in order on one panel, each starting from the state the last one left. The first
  // click on analysis_panel_switch folds the area and the second opens it again, so moving a step
  // changes what the following ones should expect. Opening asks for the day flow only when the
  // page being shown needs it: false on news, true on money flow.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool asks;
  } steps[] = {
      {"news tab", [&] { Click(hwnd_, L"simple_analysis_tab_news"); }, false},
      {"fold on news", [&] { Click(hwnd_, L"analysis_panel_switch"); }, false},
      {"open on news", [&] { Click(hwnd_, L"analysis_panel_switch"); }, false},
      {"money-flow tab", [&] { Click(hwnd_, L"simple_analysis_tab_cost_fund"); }, true},
      {"fold on money flow", [&] { Click(hwnd_, L"analysis_panel_switch"); }, false},
      {"open on money flow", [&] { Click(hwnd_, L"analysis_panel_switch"); }, true},
      {"owner-block tab", [&] { Click(hwnd_, L"simple_analysis_tab_owner_block"); }, true},
      {"report tab", [&] { Click(hwnd_, L"simple_analysis_tab_research_report"); }, false},
      // The chart's block-trade mark, as a mark click calls it.
      {"block-trade mark", [&] { panel->GetChart()->BlockTrade()->ShowBlockTrade(0, 1600000, 20240105); }, false},
  };
  for (const Step& step : steps) {
    const int32_t before = DayFlowId();
    step.act();
    // Only a difference is tested, so the check does not depend on how request ids are numbered.
    EXPECT_EQ(step.asks, DayFlowId() != before) << step.what;
  }
  // The last step came from the chart and not from a tab click, so both the page and the selected
  // tab option must have followed the mark.
  EXPECT_EQ(SingleStockAnalysis::kBlockTrade, Area()->Fold().CurrentPage());
  EXPECT_TRUE(Area()->Fold().Option(L"simple_analysis_tab_block_trade")->IsSelected());
}

// ---- addresses --------------------------------------------------------------------------------

TEST_F(SingleStockAnalysisTest, EachPageAddressCarriesItsSecurityAndTheNewsPageItsDates) {
  ASSERT_NE(nullptr, Open(1, L"600000"));
  const std::string start = PickerText(L"news_start_datetime");
  const std::string end = PickerText(L"news_end_datetime");
  // These two checks guard the comparison below: the pickers must hold full ten-character dates,
  // and the two dates must differ, or an address with start and end swapped would still match.
  ASSERT_EQ(10u, start.size());
  ASSERT_NE(start, end);
  const std::string date = "&date=" + Today();
  struct Case {
    const wchar_t* tab;
    std::string address;
  } cases[] = {
      {L"simple_analysis_tab_news", Web() + "/stock/news?market=1&code=600000&versioncode=3&starttime=" + start +
                                        "&endtime=" + end + date},
      {L"simple_analysis_tab_notice", Web() + "/stock/notice?market=1&code=600000&versioncode=3" + date},
      {L"simple_analysis_tab_research_report", Web() + "/stock/report?market=1&code=600000&versioncode=3" + date},
  };
  // All three tabs load into the same shared browser, so the last load has to be read right after
  // each click.
  for (const Case& c : cases) {
    ASSERT_TRUE(Click(hwnd_, c.tab));
    EXPECT_EQ(c.address, Shared()->LastLoad()) << Narrow(c.tab);
  }
}

// Calls the address builders directly, with no panel open. Market 1 maps to the sh path and market
// 0 to sz, while market 2 takes sh as well.
TEST_F(SingleStockAnalysisTest, F10AddressesTakeTheMarketsKeyAndAnEncodedCode) {
  const std::string token = Token();
  // With an empty token the expected addresses would no longer show that the token is carried.
  ASSERT_FALSE(token.empty());
  const std::string date = "&date=" + Today();
  struct Case {
    int32_t market;
    const wchar_t* code;
    std::string address;
  } cases[] = {
      {1, L"600000", "/f10/sh?code=600000&token=" + token + date},
      {0, L"000001", "/f10/sz?code=000001&token=" + token + date},
      {2, L"430047", "/f10/sh?code=430047&token=" + token + date},
      // A code can never add a parameter of its own.
      {1, L"60&a=1", "/f10/sh?code=60%26a%3D1&token=" + token + date},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Web() + c.address, Narrow(analysis_url::F10Url(c.market, c.code, UserDataMgr::GetInstance().GetToken())))
        << c.market << " " << Narrow(c.code);
  }
  // The analysis pages encode it the same way; "date=" is added once only.
  const std::string news = Narrow(AppendDateParam(analysis_url::StockPageUrl(analysis_url::kStockNotice, 1, L"6&0", nullptr)));
  // In 6%260 the %26 is the encoded ampersand and the final 0 is the rest of the code 6&0.
  EXPECT_EQ(Web() + "/stock/notice?market=1&code=6%260&versioncode=3" + date, news);
  EXPECT_EQ(news, Narrow(AppendDateParam(Utf8ToWide(news))));
}

// ---- loading ----------------------------------------------------------------------------------

TEST_F(SingleStockAnalysisTest, OneBrowserServesTheTabsAndReloadsOnNewDatesAndRebinds) {
  ASSERT_NE(nullptr, Open(1, L"600000"));
  // The F10 view's browser and the area's shared one.
  EXPECT_EQ(2, webs_.made);
  ASSERT_TRUE(Click(hwnd_, L"simple_analysis_tab_news"));
  ASSERT_TRUE(Click(hwnd_, L"simple_analysis_tab_news"));
  EXPECT_EQ(2, webs_.made);
  // The second click lands on the tab already shown and must not load the page again.
  EXPECT_EQ(1u, Shared()->loads.size());

  // A new end date reloads the page shown, the notice page without the news range.
  ASSERT_TRUE(Click(hwnd_, L"simple_analysis_tab_notice"));
  auto* end = dynamic_cast<DuiLib::CDateTimeExUI*>(Named(Panel(), L"news_end_datetime"));
  ASSERT_NE(nullptr, end);
  end->PickDate(2024, 1, 5);
  // Counted from the start of the test: the news page, the notice page, and the notice page again
  // for the new date. That last one arrives through LoadUrl with a full address, not through
  // Reload, which is why it adds to loads.
  ASSERT_EQ(3u, Shared()->loads.size());
  EXPECT_EQ(Web() + "/stock/notice?market=1&code=600000&versioncode=3&date=" + Today(), Shared()->LastLoad());

  // A rebind loads the page the browser names for the new stock.
  ASSERT_TRUE(Click(hwnd_, L"simple_analysis_tab_research_report"));
  ASSERT_NE(nullptr, Open(1, L"600036"));
  // The address loaded on a rebind has no date parameter, unlike the ones loaded by a tab click.
  EXPECT_EQ(Web() + "/stock/report?market=1&code=600036&versioncode=3", Shared()->LastLoad());
}

TEST_F(SingleStockAnalysisTest, F10LoadsOncePerStockAndAgainAfterAStockChangeOnItsView) {
  // Starts capturing before the panel opens, so that no line written while binding or loading
  // escapes the token check at the end.
  ui_controls_test::ClientLogCapture log;
  ASSERT_NE(nullptr, Open(1, L"600000"));
  ASSERT_NE(nullptr, F10());
  // Opening the panel creates the F10 browser but loads nothing into it until its view is shown.
  EXPECT_TRUE(F10()->loads.empty());
  ASSERT_TRUE(Click(hwnd_, L"stockInfo"));
  ASSERT_EQ(1u, F10()->loads.size());
  Panel()->SelectPeriodOption(0);
  Panel()->SelectPeriodOption(13);
  // Leaving the view through option 0 and returning through option 13 keeps the page already
  // loaded for this stock. The stock change that follows happens while the view is showing, so it
  // loads at once and brings the count to two.
  EXPECT_EQ(1u, F10()->loads.size());
  ASSERT_NE(nullptr, Open(0, L"000001"));
  ASSERT_EQ(2u, F10()->loads.size());
  EXPECT_NE(std::string::npos, F10()->LastLoad().find("/f10/sz?code=000001&token="));
  // The address carries the token; the log never does, neither its own line nor the three
  // load reports.
  const std::string token = Token();
  // Proves that the token really is in the address; otherwise its absence from the log would say
  // nothing.
  EXPECT_NE(std::string::npos, F10()->LastLoad().find(token));
  // Runs the started, finished and failed callbacks in turn, so all three kinds of log line exist
  // before the log is searched for the token.
  F10()->ReportLastLoad();
  EXPECT_TRUE(log.Contains("个股F10 WEB url")) << log.Joined();
  for (const char* report : {"[SingleStockPanel] loading url[", "[SingleStockPanel] success to load url[",
                             "[SingleStockPanel] failed to load url["}) {
    EXPECT_TRUE(log.Contains(report)) << report << ": " << log.Joined();
  }
  EXPECT_FALSE(log.Contains(token)) << log.Joined();
}

TEST_F(SingleStockAnalysisTest, AReconnectionReloadsOnlyTheWebPagesAndResetsBothFirstIndexes) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  ASSERT_TRUE(Click(hwnd_, L"simple_analysis_tab_news"));
  DuiLib::CTabLayoutUI* tab = Area()->Fold().Tab();
  struct Case {
    int page;
    bool connected;
    int reloads;
  } cases[] = {{0, true, 0}, {1, true, 1}, {2, true, 1}, {3, true, 1}, {4, true, 0}, {5, true, 0}, {2, false, 0}};
  // One panel and one browser serve all the cases, so reloads are compared as differences. Pages 1
  // to 3 reload once on a connection and pages 0, 4 and 5 do not; the last case repeats page 2
  // with the connection lost, where nothing reloads.
  for (const Case& c : cases) {
    tab->SelectItem(c.page);
    const int before = Shared()->reloads;
    const int firstBefore = panel->Lists().TickFirst();
    panel->OnNetStatusChanged(c.connected);
    EXPECT_EQ(c.reloads, Shared()->reloads - before) << c.page;
    // A connection sets the first index to -1 whichever page is shown, while a lost connection
    // leaves it as it was.
    EXPECT_EQ(c.connected ? -1 : firstBefore, panel->Lists().TickFirst()) << c.page;
    if (c.connected) {
      EXPECT_EQ(-1, panel->GetWatchingFirstIndex()) << c.page;
    }
  }
}

// ---- page commands ----------------------------------------------------------------------------

TEST_F(SingleStockAnalysisTest, PageCommandsOpenOnlyWebAddressesInTheWindowsPopup) {
  ASSERT_NE(nullptr, Open(1, L"600000"));
  ASSERT_TRUE(Click(hwnd_, L"simple_analysis_tab_notice"));
  RecordingWeb* web = Shared();
  ASSERT_NE(nullptr, web);
  const std::string notice = Narrow(StringBundle::GetText(L"IDR_TEXT_WEB_CAPTION_STOCK_NOTICE"));
  // The caption is a template. The list case below expects it with the stock filled in, as
  // 浦发银行(600000) 个股公告, so the mark must be there to be replaced.
  ASSERT_NE(std::string::npos, notice.find("$NAME$"));
  // Showing a popup and passing a command on are separate outcomes. Popup type 0 and a numeric
  // title show nothing yet are still passed on, whereas an empty, unparsable or non-web address is
  // neither shown nor passed on.
  struct Case {
    const char* what;
    const char* command;
    const char* json;
    std::vector<std::string> shown;
    bool passedOn;
    const char* line;  // null: no line of the panel about it
  } cases[] = {
      {"empty url", "open.zx-info-list", R"js({"url":""})js", {}, false, "url is empty, json[{\"url\":\"\"}]"},
      {"numeric url", "open.zx-info-list", R"js({"url":7})js", {}, false, "url is empty"},
      {"a list of the notice page", "open.zx-info-list", R"js({"url":"https://news.example/l?id=1"})js",
       {"浦发银行(600000) 个股公告 https://news.example/l?id=1"}, true, nullptr},
      {"file list", "open.zx-info-list", R"js({"url":"file:///etc/passwd"})js", {}, false, "not an http(s) address"},
      {"popup type 0", "open.web", R"js({"url":"https://a.example/","title":"t","popuptype":0})js", {}, true, nullptr},
      {"numeric title", "open.web", R"js({"url":"https://a.example/","title":3,"popuptype":1})js", {}, true, nullptr},
      {"a web popup", "open.web", R"js({"url":"https://a.example/p","title":"研报","popuptype":1})js",
       {"研报 https://a.example/p"}, true, nullptr},
      {"unparsable", "open.web", "{\"url\":", {}, false, "[WebLayoutPanel][OnjsCallback]unparsable json! {\"url\":"},
      {"file popup", "open.web", R"js({"url":"file:///etc/passwd","title":"t","popuptype":1})js", {}, false,
       "not an http(s) address"},
      {"script popup", "open.web", R"js({"url":"javascript:alert(1)","title":"t","popuptype":1})js", {}, false,
       "not an http(s) address"},
  };
  // "open.web" comes from the F10 page; "open.zx-info-list" from the shared browser.
  for (const Case& c : cases) {
    host_.popup.shown.clear();
    // The count runs on for the life of the area, so each case looks at the difference, while the
    // popup's list is emptied and a new log capture is made per case. A result left by an earlier
    // case can then not satisfy a later one.
    const int passedBefore = Area()->PassedOnCount();
    ui_controls_test::ClientLogCapture log;
    (std::string(c.command) == "open.web" ? F10() : web)->Deliver(c.command, c.json);
    EXPECT_EQ(c.shown, host_.popup.shown) << c.what;
    EXPECT_EQ(c.passedOn ? 1 : 0, Area()->PassedOnCount() - passedBefore) << c.what;
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line)) << c.what << ": " << log.Joined();
    }
  }
}

// ---- holders, block trades, industry ----------------------------------------------------------

dw::StockHolderDateItem HolderDate(const wchar_t* date, double ratio, double change,
                                   std::vector<dw::StockHolderItem> holders) {
  dw::StockHolderDateItem item;
  item.date = date;
  item.ratio = ratio;
  item.ratioChange = change;
  item.holders = std::move(holders);
  return item;
}

TEST_F(SingleStockAnalysisTest, HolderRepliesFillTheDatesAndRowsOfTheirOwnRequestOnly) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  // Sets the owner and serial the area waits for, so that the replies made by hand below can match
  // or miss them. Both numbers have to match for a reply to be taken.
  Area()->SetHolderRequest(7, 9);
  // The holders show on their detail tab (which also opens the block trades below).
  panel->SwitchDetailTab(2);
  EXPECT_EQ(SingleStockAnalysis::kBlockTrade, Area()->Fold().CurrentPage());
  auto* dates = dynamic_cast<DuiLib::CComboUI*>(Named(panel, L"com_holder_date"));
  auto* rows = dynamic_cast<DuiLib::CListUI*>(Named(panel, L"list_holder"));
  DuiLib::CControlUI* ratio = Named(panel, L"level1_holder_ratio");
  DuiLib::CControlUI* change = Named(panel, L"level1_holder_change");
  ASSERT_TRUE(dates && rows && ratio && change);
  // Sends a reply through the data hub's signal. The checks after each call run without pumping
  // messages, so they rely on the area handling the reply before emit returns.
  const auto emit = [](int32_t owner, int32_t serial, std::vector<dw::StockHolderDateItem> list) {
    dw::GetStockHolderListRsp reply;
    reply.requestOwner = owner;
    reply.requestSerial = serial;
    reply.list = std::move(list);
    dw::GetDataSignalHub()->m_sigGetStockHolderList(1, reply);
  };
  // The two dates differ in ratio, in the sign of the change and in the number of holders, so
  // drawing from the wrong entry would show in each of them.
  const std::vector<dw::StockHolderDateItem> twoDates = {
      HolderDate(L"2024-03-31", 12.345, 0, {{123456789, L"中国平安保险", L"增持", L"714"}, {5000, L"某基金", L"新进", L"999"}}),
      HolderDate(L"2023-12-31", 11.2, -1.5, {{100, L"社保基金", L"减持", L"701"}})};

  // The owner is right but the serial is not, and nothing may be filled in.
  emit(7, 10, twoDates);
  EXPECT_EQ(0, dates->GetCount()) << "another request's reply";
  emit(7, 9, twoDates);
  ASSERT_EQ(2, dates->GetCount());
  // A reply that is taken selects its first entry, and the ratios and rows below come from that
  // one.
  EXPECT_EQ(0, dates->GetCurSel());
  // Shown with two decimals, so 12.345 becomes 12.35%.
  EXPECT_EQ("12.35%", TextOf(ratio));
  // A change of exactly zero counts as an increase, in both its word and its colour.
  EXPECT_EQ("增加0.00%", TextOf(change));
  EXPECT_EQ(kRed, ColourOf(change));
  ASSERT_EQ(2, rows->GetCount());
  // The rows come from one template and share their control names, so the search has to start at a
  // given row and not at the window.
  const auto cell = [&](int row, const wchar_t* name) {
    return panel->GetManager()->FindSubControlByName(rows->GetItemAt(row), name);
  };
  // The index shown counts from one, so row 0 reads 1.
  EXPECT_EQ("1", TextOf(cell(0, L"index")));
  // The type code picks the label: 714 gives 保险 here and 701 gives 社保 for the second date.
  EXPECT_EQ("保险", TextOf(cell(0, L"type")));
  EXPECT_EQ(0xFF6A3E05u, cell(0, L"type")->GetBkColor());
  EXPECT_EQ("中国平安保险", Narrow(cell(0, L"name")->GetToolTip().GetData()));
  EXPECT_EQ(0xFFFF1B10u, ColourOf(cell(0, L"change")));
  EXPECT_EQ(Narrow(FormatInt64WithUnit(123456789)), TextOf(cell(0, L"volume")));
  EXPECT_EQ("其他", TextOf(cell(1, L"type"))) << "an unknown type keeps the template";
  EXPECT_EQ(0xFFFF3FFDu, ColourOf(cell(1, L"change")));

  // Another date redraws from the reply held.
  dates->SelectItem(1, false);
  EXPECT_EQ("11.20%", TextOf(ratio));
  // The sign is expressed by the word, so -1.5 is drawn as 减少 followed by 1.50% without a minus.
  EXPECT_EQ("减少1.50%", TextOf(change));
  EXPECT_EQ(0xFF31ED24u, ColourOf(change));
  ASSERT_EQ(1, rows->GetCount());
  EXPECT_EQ("社保", TextOf(cell(0, L"type")));

  // The request stays current after its first reply, so a second one with the same numbers is
  // taken too. An empty list clears the dates and the rows.
  emit(7, 9, {});
  EXPECT_EQ(0, dates->GetCount());
  EXPECT_EQ(0, rows->GetCount());
  EXPECT_EQ("11.20%", TextOf(ratio)) << "the ratios stay";
}

TEST_F(SingleStockAnalysisTest, BlockTradeRepliesChooseThePageAndRefillTheGrid) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  Area()->SetBlockTradeRequest(3, 4);
  auto* pages = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(panel, L"stock_bt_tab"));
  auto* grid = dynamic_cast<CGridCtrlUI*>(Named(panel, L"grid_block_trade"));
  ASSERT_TRUE(pages && grid && grid->GetGrid());
  // The serial is fixed at the expected 4 and only the owner varies, so the foreign reply here
  // misses by its owner, where the holder test's misses by its serial.
  const auto emit = [](int32_t owner, size_t records) {
    dw::GetBlockTradeListRsp reply;
    reply.requestOwner = owner;
    reply.requestSerial = 4;
    // The day is a 0 followed by i + 1, giving 2024-01-01 and 2024-01-02 for two records; this
    // form holds for up to nine.
    for (size_t i = 0; i < records; ++i) reply.list.push_back({L"2024-01-0" + std::to_wstring(i + 1), 10.5, 120000, 1.26e6, -2.5, L"甲", L"乙"});
    dw::GetDataSignalHub()->m_sigGetBlockTradeList(1, reply);
  };
  // A reply without records is an answer too: it turns to page 1, the empty page, and records turn
  // it back to page 0 with the grid.
  emit(3, 0);
  EXPECT_EQ(1, pages->GetCurSel());
  emit(3, 2);
  EXPECT_EQ(0, pages->GetCurSel());
  ASSERT_NE(nullptr, grid->GetGrid()->GetDataModel());
  EXPECT_EQ(2, grid->GetGrid()->GetDataModel()->GetRowCount());
  // Had this empty reply been taken, the page would have turned to 1 and the two trades would be
  // gone.
  emit(5, 0);
  EXPECT_EQ(0, pages->GetCurSel()) << "another request's reply";
  EXPECT_EQ(2u, Area()->BlockTrades().size());
}

// A bound stock's holder tab and block-trade grid fill from the web service's lists, asked for
// the stock; a rebind asks again for the new stock and takes only its own replies.
TEST_F(SingleStockAnalysisTest, TheBoundStocksHolderAndBlockTradeListsComeFromTheWebService) {
  struct Case {
    int16_t market;
    const wchar_t* code;
    const char* key;  // as the requests name the stock
  };
  for (const Case& c : {Case{1, L"600000", "600000.XSHG"}, Case{0, L"000001", "000001.XSHE"}}) {
    SCOPED_TRACE(c.key);
    // Both counts are taken before Open, since binding the stock is what sends the requests.
    const size_t holdersAsked = web_service().RequestsFor("IDR_URL_GET_STOCK_HOLDER_LIST").size();
    const size_t tradesAsked = web_service().RequestsFor("IDR_URL_GET_BLOCK_TRADE_LIST").size();
    SingleStockPanel* panel = Open(c.market, c.code);
    ASSERT_NE(nullptr, panel);
    panel->SwitchDetailTab(2);
    auto* dates = dynamic_cast<DuiLib::CComboUI*>(Named(panel, L"com_holder_date"));
    auto* rows = dynamic_cast<DuiLib::CListUI*>(Named(panel, L"list_holder"));
    auto* trades = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(panel, L"stock_bt_tab"));
    ASSERT_TRUE(dates && rows && trades);
    // The panel is bound again for the second stock and still shows the first one's lists: wait
    // for the new requests to reach the service as well.
    ASSERT_TRUE(RunUntil([&] {
      return web_service().RequestsFor("IDR_URL_GET_STOCK_HOLDER_LIST").size() > holdersAsked &&
             web_service().RequestsFor("IDR_URL_GET_BLOCK_TRADE_LIST").size() > tradesAsked &&
             dates->GetCount() == 2 && Area()->BlockTrades().size() == 1;
    }));
    const auto holders = web_service().RequestsFor("IDR_URL_GET_STOCK_HOLDER_LIST");
    // Exactly one more request than before: binding a stock may not ask twice. The newest request
    // is the last in the list, so its target is the one that must name this stock.
    ASSERT_EQ(holdersAsked + 1, holders.size());
    EXPECT_NE(std::string::npos, holders.back().target.find(c.key)) << holders.back().target;
    const auto blockTrades = web_service().RequestsFor("IDR_URL_GET_BLOCK_TRADE_LIST");
    ASSERT_EQ(tradesAsked + 1, blockTrades.size());
    EXPECT_NE(std::string::npos, blockTrades.back().target.find(c.key)) << blockTrades.back().target;
    // What the user sees: the latest report date, its ratios and its three holders.
    EXPECT_EQ("2026-09-30", Narrow(dates->GetText().GetData()));
    EXPECT_EQ("61.25%", TextOf(Named(panel, L"level1_holder_ratio")));
    EXPECT_EQ("减少1.50%", TextOf(Named(panel, L"level1_holder_change")));
    ASSERT_EQ(3, rows->GetCount());
    EXPECT_EQ("上海国际集团有限公司",
              Narrow(panel->GetManager()->FindSubControlByName(rows->GetItemAt(0), L"name")->GetToolTip().GetData()));
    EXPECT_EQ(0, trades->GetCurSel()) << "the grid, not the empty page";
    EXPECT_EQ(L"机构专用", Area()->BlockTrades()[0].buyerName);
    // The stock's key is part of the picture's name, so the second stock does not overwrite the
    // first one's picture.
    SavePng(hwnd_, std::string("analysis_holder_tab_") + c.key);
  }
}

TEST_F(SingleStockAnalysisTest, TheIndustryButtonNamesTheSecondLevelIndustryAndOpensIt) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  panel->SwitchDetailTab(2);
  // Both buttons are filled from the same block, so name, code and visibility must agree between
  // them.
  for (const wchar_t* name : {L"level1_btn_swej_hycatefory", L"level1_btn_swej_hycatefory3"}) {
    DuiLib::CControlUI* button = Named(panel, name);
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->IsVisible()) << Narrow(name);
    EXPECT_EQ("国有大行", TextOf(button));
    // The block's id in the sector file is 800801011; the button keeps it without the leading 800,
    // and this shorter code is what the click below hands to the page-tag handler.
    EXPECT_EQ("801011", Narrow(button->GetUserData().GetData()));
  }
  ASSERT_TRUE(Click(hwnd_, L"level1_btn_swej_hycatefory"));
  EXPECT_EQ((std::vector<std::string>{"801011 国有大行 18"}), host_.blocks);

  // Blocks, but none of the second level: hidden.
  ASSERT_NE(nullptr, Open(1, L"600036"));
  // The pointer from the first Open is used again, because opening another stock binds the same
  // panel anew.
  EXPECT_FALSE(Named(panel, L"level1_btn_swej_hycatefory")->IsVisible());
  EXPECT_FALSE(Named(panel, L"level1_btn_swej_hycatefory3")->IsVisible());
}

TEST_F(SingleStockAnalysisTest, TheOpenAreaIsDrawnUnderTheChart) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  ASSERT_TRUE(Click(hwnd_, L"simple_analysis_tab_news"));
  // Lets pending layout and paint messages finish, so the picture shows the opened area and not
  // the state before the click.
  PumpUntilIdle();
  SavePng(hwnd_, "single_stock_analysis_open");
  EXPECT_TRUE(Named(panel, L"news_datetime_layout")->IsVisible());
}

}  // namespace
}  // namespace single_panel_test
