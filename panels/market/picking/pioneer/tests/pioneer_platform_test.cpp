// The pioneer platform on the page fixture against the local web and quote servers: its two
// tabs, and the pioneer page's queries, replies, market readings and start and stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/security_id.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/tests/recording_web.h"
#include "panels/market/picking/feeds/tests/still_market.h"
#include "panels/market/picking/pioneer/pioneer_platform_panel.h"
#include "panels/market/picking/pioneer/pioneer_strategy_panel.h"
#include "panels/market/tools/pick/mass_selection_strategy_panel.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/quote_server/quote_wire.h"
#include "testing/web_server/market_files.h"
#include "testing/web_server/market_replies.h"
#include "testing/web_server/request_checks.h"
#include "testing/web_server/stock_pick_replies.h"
#include "ui/controls/dashboard_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/controls/detail_paging.h"
#include "webapi/web_records.h"
#include "testing/another_window.h"

namespace {

namespace structs = data_center::structs;
namespace stock_pick = qrvl_testing::web::stock_pick;
using longhubang_test::RecordingWeb;

// The same key scripts a reply and looks up the requests received, so its odd spelling has to stay
// as it is.
constexpr const char kBlockKey[] = "IDR_URL_GET_POINTEER_BLOCK";
constexpr const char kStockKey[] = "IDR_URL_GET_POINTEER_STOCK";

qrvl_testing::HttpReply Reply(std::string body, int status = 200) {
  qrvl_testing::HttpReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

// Records each detail view opened as "kind code flags": the flags of the paging command it came with.
class RecordingHandler : public shell_test::NullPageTagHandler {
 public:
  void ShowSingleStock(int16_t, const std::wstring& code, const std::wstring&, int32_t id, int, uint16_t,
                       global::ZBConfigs) override {
    Record("single", code, id);
  }
  void ShowIndexStock(int16_t, const std::wstring& code, const std::wstring&, int32_t id, int, int,
                      global::ZBConfigs) override {
    Record("index", code, id);
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring&, int32_t id, int, int, global::ZBConfigs) override {
    Record("block", code, id);
  }
  // Takes ownership of the command and returns its position counted from 1, so 0 is not an id of
  // any stored command. Record subtracts 1 to find the command again.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    commands.push_back(std::move(command));
    return static_cast<int32_t>(commands.size());
  }
  std::vector<std::string> calls;

 private:
  // An id that is zero, negative or past the stored commands is recorded as "no command" and reads
  // nothing from the vector.
  void Record(const char* kind, const std::wstring& code, int32_t id) {
    std::string flags = "no command";
    if (id > 0 && static_cast<size_t>(id) <= commands.size()) {
      const SingleDetailPanelEnterBase& c = *commands[static_cast<size_t>(id - 1)];
      // Each unset flag leaves a single dash, in the order F1, F10, F5. A command with just
      // openedWithEnter set gives "--F5", and one with no flag gives "---".
      flags = std::string(c.openTradeDetails ? "F1" : "-") + (c.openInformation ? "F10" : "-") + (c.openedWithEnter ? "F5" : "-");
    }
    calls.push_back(std::string(kind) + " " + WideToUtf8(code) + " " + flags);
  }
  // Holds the commands for the life of the recorder, so the flags can still be read when the view
  // is opened with their id.
  std::vector<std::unique_ptr<SingleDetailPanelEnterBase>> commands;
};

// Opens the platform on one fixed market. Replies, grid selections and quotes arrive later than
// the call that causes them, so the tests wait with RunUntil on the state they need before they
// compare anything.
class PioneerPlatformTest : public qrvl_testing::PageFixture {
 protected:
  // The quote server, the imported files and the scripted replies all draw on still_market, so a
  // block named in a reply also has its members in the block file.
  qrvl_testing::quote::QuoteServerOptions QuoteOptions() const override { return still_market::QuoteOptions(); }
  void SetUp() override {
    PageFixture::SetUp();
    // The factory builds controls by class name, so this has to run before a page is opened: the
    // layout's web pane then becomes a RecordingWeb, which keeps the scripts it is given.
    DuiLib::CControlFactory::GetInstance()->RegistControl(L"CCefWebUI", [] { return new RecordingWeb(); });
    // The seeded market's files, with its block file: the blocks' members.
    ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*still_market::Model()));
    // A key for which the model has no reply body is answered with an empty JSON object.
    for (const char* key : {kBlockKey, kStockKey, "IDR_URL_GET_MASS_COUNT", "IDR_URL_GET_MASS_STOCK"})
      ASSERT_TRUE(web_service().Script(key, Reply(qrvl_testing::web::MarketReplyBody(key, "", *still_market::Model()).value_or("{}"))));
  }
  void TearDown() override {
    // The control factory is one shared instance, so the recording control put in by SetUp would
    // otherwise stay registered for later tests.
    RegisterWebControls();
    PageFixture::TearDown();
  }

  MarketHushenToolPioneerPlatformPanel* OpenPlatform() {
    // Null when the page does not open or is of another type; callers check it first.
    return dynamic_cast<MarketHushenToolPioneerPlatformPanel*>(OpenPage(MarketHushenToolPioneerPlatformPanel::kType));
  }
  // The platform with its pioneer tab chosen, after the first block reply has filled the grid.
  MarketHuShenToolPioneerStrategyPanel* OpenPioneer() {
    MarketHushenToolPioneerPlatformPanel* platform = OpenPlatform();
    if (!platform) return nullptr;
    // The pioneer page is created when its tab is first chosen, so the tab has to be selected
    // before the page is asked for.
    platform->SelectTab(MarketHushenToolPioneerPlatformPanel::kPioneerPage);
    auto* page = dynamic_cast<MarketHuShenToolPioneerStrategyPanel*>(
        platform->GetPanelByType(MarketHushenToolPioneerPlatformPanel::kPioneerPage));
    if (!page) return nullptr;
    // Both conditions are needed: the rows come with the block reply, while the block id is set
    // later, when the grid's posted selection reaches the page.
    if (!RunUntil([&] { return RowCount(page, L"grid_block") > 0 && page->block_id() != 0; })) {
      // The message follows the chain from day to query, rows and chosen block, so a failure shows
      // which link was not reached.
      ADD_FAILURE() << "blocks " << web_service().RequestsFor(kBlockKey).size() << " rows " << RowCount(page, L"grid_block")
                    << " block " << page->block_id() << " tab " << Tab(page, L"tab_main") << " day " << page->query().trade_date();
      return nullptr;
    }
    return page;
  }
  template <class T = DuiLib::CControlUI>
  T* Find(DuiLib::CControlUI* page, const wchar_t* name) {
    // Searches below the given control, and gives null both when the name is missing and when the
    // control is of another type.
    return dynamic_cast<T*>(page->GetManager()->FindSubControlByName(page, name));
  }
  int RowCount(DuiLib::CControlUI* page, const wchar_t* grid_name) {
    auto* grid = Find<CCommonGridUI>(page, grid_name);
    // A missing grid and a grid without a data model also count as 0 rows.
    return grid && grid->GetDataModel() ? grid->GetDataModel()->GetRowCount() : 0;
  }
  int Tab(DuiLib::CControlUI* page, const wchar_t* name) { return Find<DuiLib::CTabLayoutUI>(page, name)->GetCurSel(); }
  std::vector<std::string> Bodies(const char* key) {
    // The bodies are copies in the order of the requests, so back() is the newest and the list
    // does not grow with later requests.
    std::vector<std::string> bodies;
    for (const auto& request : web_service().RequestsFor(key)) bodies.push_back(request.body);
    return bodies;
  }
  // Sends the next block query and runs until it has gone out; its body.
  std::string NextBlockBody(const std::function<void()>& send) {
    // Counted before sending, so that a request that goes out at once is still recognised as the
    // new one.
    const size_t before = web_service().RequestsFor(kBlockKey).size();
    send();
    // The placeholder makes the caller's comparison fail with a readable text.
    if (!RunUntil([&] { return web_service().RequestsFor(kBlockKey).size() > before; })) return "(none)";
    return web_service().RequestsFor(kBlockKey).back().body;
  }
  // The subscribe and release frames of the market breadth (9, "888002") the quote server got
  // from frame |from| on, each as its security id and its sign.
  std::vector<std::string> BreadthFrames(size_t from) {
    std::vector<std::string> seen;
    const std::vector<qrvl_testing::quote::ClientMessage> frames = quote_server().Frames();
    for (size_t i = from; i < frames.size(); ++i) {
      const qrvl_testing::quote::ClientMessage& m = frames[i];
      // The prefix "900888002=" has 10 characters, so the first 11 also take in the sign: "+"
      // subscribes and "-" releases. rfind from position 0 matches at the start of the text and
      // nowhere else.
      if (m.type == qrvl_testing::quote::kMsgSubscribe && m.text.rfind("900888002=", 0) == 0) seen.push_back(m.text.substr(0, 11));
    }
    return seen;
  }
  void Click(DuiLib::CControlUI* page, const wchar_t* name) {
    // The last argument asks for a direct notification, not a posted one, so the page's handler
    // has run when this returns. The reply to a query it sends still has to be waited for.
    page->GetManager()->SendNotify(Find(page, name), DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  DuiLib::COptionUI* Tile(DuiLib::CControlUI* page, const std::wstring& pattern) {
    auto* tiles = Find<DuiLib::CTileLayoutUI>(page, L"tile_layout_shape");
    for (int i = 0; tiles && i < tiles->GetCount(); ++i) {
      // Every tile names its option "name", so the search starts at the single tile and the
      // option's text tells the patterns apart.
      auto* option = dynamic_cast<DuiLib::COptionUI*>(page->GetManager()->FindSubControlByName(tiles->GetItemAt(i), L"name"));
      if (option && option->GetText().GetData() == pattern) return option;
    }
    return nullptr;
  }

  // Registers the platform page for as long as the fixture lives, which lets OpenPage create it by
  // its type.
  page_kit::ScopedPageRegistration page_{MarketHushenToolPioneerPlatformPanel::kType,
                                         page_kit::KitPageCreator<MarketHushenToolPioneerPlatformPanel>()};
};

TEST_F(PioneerPlatformTest, TabsCreateEachPageOnceInTheOrderFirstShown) {
  MarketHushenToolPioneerPlatformPanel* platform = OpenPlatform();
  ASSERT_NE(nullptr, platform);
  DuiLib::CTabLayoutUI* tabs = platform->tab_layout();
  ASSERT_NE(nullptr, tabs);
  // Before any tab is chosen just the mass-selection page exists; the pioneer page is added by its
  // first selection.
  ASSERT_EQ(1, tabs->GetCount());
  EXPECT_NE(nullptr, dynamic_cast<MarketHuShenToolMassSelectionStrategyPanel*>(tabs->GetItemAt(0)));

  auto* pioneer_option = Find<DuiLib::COptionUI>(platform, L"option_wanward_stratefy");
  ASSERT_NE(nullptr, pioneer_option);
  // The first round creates the second page. The second round returns to both tabs and must still
  // find 2 pages, so a page is reused and not built again.
  for (int round = 0; round < 2; ++round) {
    Find<DuiLib::COptionUI>(platform, L"option_mass_selection_strategy")->Selected(true);
    EXPECT_EQ(0, tabs->GetCurSel());
    pioneer_option->Selected(true);
    ASSERT_EQ(2, tabs->GetCount()) << "round " << round;
    EXPECT_EQ(1, tabs->GetCurSel());
  }
  EXPECT_NE(nullptr, dynamic_cast<MarketHuShenToolMassSelectionStrategyPanel*>(tabs->GetItemAt(0)));
  EXPECT_NE(nullptr, dynamic_cast<MarketHuShenToolPioneerStrategyPanel*>(tabs->GetItemAt(1)));

  // Type 2 belongs to no tab: the number of pages and the current tab both stay as they were.
  platform->SelectTab(2);
  EXPECT_EQ(2, tabs->GetCount());
  EXPECT_EQ(1, tabs->GetCurSel());
  platform->SelectTab(MarketHushenToolPioneerPlatformPanel::kMassSelectionPage);
  EXPECT_EQ(0, tabs->GetCurSel());
}

TEST_F(PioneerPlatformTest, ChoicesSendTheirQueriesAndTheFirstBlocksMembersShow) {
  MarketHuShenToolPioneerStrategyPanel* page = OpenPioneer();
  ASSERT_NE(nullptr, page);
  ASSERT_FALSE(Bodies(kBlockKey).empty());
  // The query sent on opening carries the pioneer type alone, without day or period.
  EXPECT_EQ("{\"pioneerType\":1}\n", Bodies(kBlockKey)[0]);
  // No signal chosen: the first block's members come from the block file, no stock query.
  // The grid may choose its first row again as quotes re-sort it: wait for the chosen block's.
  std::vector<structs::StkInfo> members;
  ASSERT_TRUE(RunUntil([&] {
    // Read again on every pass, because a re-sort may have changed the chosen block since the last
    // one. The check for empty members below keeps two empty lists from counting as a match.
    data_center::BlockFileData::GetInstance().GetStks(page->block_code(), members);
    return RowCount(page, L"grid_stock") > 0 && !members.empty() && members == page->last_stock_list();
  }));
  EXPECT_TRUE(Bodies(kStockKey).empty());
  auto* web = Find<RecordingWeb>(page, L"web");
  ASSERT_NE(nullptr, web);
  EXPECT_TRUE(web->scripts.empty()) << "a script went to a page still loading";
  // The grid selects its first row, and the chart follows it.
  auto* kchart = Find(page, L"kchart");
  ASSERT_NE(nullptr, kchart);
  auto* chart = static_cast<CKLineChartPanelUI*>(kchart->GetInterface(CKLineChartPanelUI::kClassName));
  ASSERT_NE(nullptr, chart);
  // The first quotes may re-sort the block grid, which then chooses its new top block: the chart
  // ends on a member of whichever block is chosen.
  EXPECT_TRUE(RunUntil([&] {
    // The impossible market and the empty code stand for a chart without a stock, which the check
    // on the code rejects until the chart has been given one.
    int16_t market = -1;
    std::wstring code;
    chart->GetStock(&market, &code);
    data_center::BlockFileData::GetInstance().GetStks(page->block_code(), members);
    return !code.empty() && std::find(members.begin(), members.end(), structs::StkInfo{market, WideToAnsi(code)}) != members.end();
  })) << "the chart does not follow the grid";
  // Read from the page, since the day comes from the day list; 0 would mean that no day has been
  // set yet.
  const std::string day = std::to_string(page->query().trade_date());
  ASSERT_NE("0", day);

  // A signal and a pattern are chosen first, so that the change of type below has something to
  // clear.
  for (const wchar_t* name : {L"ursl_buy"}) Find<DuiLib::COptionUI>(page, name)->Selected(true);
  ASSERT_NE(nullptr, Tile(page, L"锤头"));
  Tile(page, L"锤头")->Selected(true);
  // Choosing another type sends its query by itself and resets the other choices, so the body
  // again holds nothing but the type.
  EXPECT_EQ("{\"pioneerType\":2}\n", NextBlockBody([&] { Find<DuiLib::COptionUI>(page, L"option_pioneer_no2")->Selected(true); }));
  EXPECT_FALSE(Tile(page, L"锤头")->IsSelected());
  EXPECT_FALSE(Find<DuiLib::COptionUI>(page, L"ursl_buy")->IsSelected());
  // The full body expected next, with day and period, needs a query that has left its type-only
  // form.
  ASSERT_TRUE(RunUntil([&] { return page->query().type_only() == false; }));

  // Strategy and patterns were cleared by the change of type. Their fields are left out of the
  // body, not sent empty.
  EXPECT_EQ("{\"datePeriod\":5,\"pioneerType\":2,\"tradeDate\":" + day + "}\n",
            NextBlockBody([&] { Click(page, L"calc_shape_btn"); }));
  // Both tiles are selected before the strategy option, because that option's change sends the
  // query and has to carry them. Their codes are joined with a comma in patternTypes, and the open
  // strategy goes out as openFixType 1.
  Tile(page, L"锤头")->Selected(true);
  Tile(page, L"倒转锤头")->Selected(true);
  EXPECT_EQ("{\"datePeriod\":5,\"openFixType\":1,\"patternTypes\":\"1003,1001\",\"pioneerType\":2,\"tradeDate\":" + day + "}\n",
            NextBlockBody([&] { Find<DuiLib::COptionUI>(page, L"op_open_strategy")->Selected(true); }));

  // Signals chosen: the stock query of the chosen block.
  Find<DuiLib::COptionUI>(page, L"ursl_buy")->Selected(true);
  // A buy signal goes out as 1 and a sell signal as 2, so these two choices give urslBsSignal 1
  // and twmlBsSignal 2.
  Find<DuiLib::COptionUI>(page, L"twml_sell")->Selected(true);
  // A re-sort choosing another block asks again: the newest query names the chosen block.
  const size_t stocks = Bodies(kStockKey).size();
  // Builds the body at each call, so it names the block chosen at that moment; a string made
  // before the click could name one that a re-sort has since replaced.
  const auto expected = [&] {
    return "{\"scope_blockIds\":" + std::to_string(page->block_id()) + ",\"tradeDate\":" + day +
           ",\"twmlBsSignal\":2,\"urslBsSignal\":1}\n";
  };
  Click(page, L"calc_index_btn");
  ASSERT_TRUE(RunUntil([&] { return Bodies(kStockKey).size() > stocks && Bodies(kStockKey).back() == expected(); }))
      << (Bodies(kStockKey).size() > stocks ? Bodies(kStockKey).back() : "no stock query") << " for block " << page->block_id();
}

TEST_F(PioneerPlatformTest, StaleAndEmptyRepliesKeepWhatIsShown) {
  MarketHuShenToolPioneerStrategyPanel* page = OpenPioneer();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return RowCount(page, L"grid_stock") > 0; }));
  const int blocks = RowCount(page, L"grid_block");

  // A reply to an earlier block query than the latest is dropped.
  data_web_signal::GetPoineerBlockRsp old;
  // Takes the id of the query that is the latest now. The click below sends a newer one, which
  // turns this reply into a stale one.
  old.id = page->block_request_id();
  old.blockIds.resize(1);
  // The stale reply lists a single block, so applying it would leave one row in the grid.
  old.blockIds[0].stock = {8, "881001"};
  Click(page, L"calc_shape_btn");
  // The stale reply may be announced only after the page has taken a new id; before that it would
  // still count as the latest.
  ASSERT_TRUE(RunUntil([&] { return page->block_request_id() != old.id; }));
  ui_data::AnnounceWeb<ui_data::web_answers::GetPoineerBlock>(1, old);
  // The content page shows again once the newer query has been answered, so the row count below is
  // taken from a settled grid.
  ASSERT_TRUE(RunUntil([&] { return Tab(page, L"tab_main") == picker::kContentPage; }));
  EXPECT_EQ(blocks, RowCount(page, L"grid_block"));

  // An empty stock reply shows the empty-list page; the hand-over keeps the list shown before.
  ASSERT_TRUE(web_service().Script(kStockKey, Reply(stock_pick::PioneerStockReply({}))));
  // With a signal chosen, no later choice of a block shows members: the list stays put.
  Find<DuiLib::COptionUI>(page, L"ursl_buy")->Selected(true);
  // A copy, because last_stock_list returns a reference and comparing that with itself later would
  // prove nothing.
  const std::vector<structs::StkInfo> shown = page->last_stock_list();
  ASSERT_FALSE(shown.empty());
  Click(page, L"calc_index_btn");
  // An empty reply changes the visible page and leaves the grid's rows and the kept list alone, as
  // the next two checks show.
  ASSERT_TRUE(RunUntil([&] { return Tab(page, L"tab_sub") == picker::kNoDataPage; }));
  EXPECT_EQ(shown, page->last_stock_list());
  EXPECT_EQ(static_cast<int>(shown.size()), RowCount(page, L"grid_stock"));
}

TEST_F(PioneerPlatformTest, TheWebPaneHearsOfEachChosenBlockOnceItsOwnPageHasLoaded) {
  // One block named with two Chinese characters: six bytes in UTF-8.
  const qrvl_testing::market::Block* chosen = nullptr;
  for (const auto& block : still_market::Model()->blocks()) {
    // A first byte of 0xE0 or more starts a UTF-8 sequence of at least three bytes, which is how
    // six bytes come to be two characters. The cast matters where char is signed, since such a
    // byte would then compare as negative.
    if (block.name.size() == 6 && static_cast<unsigned char>(block.name[0]) >= 0xE0 && !block.members.empty()) {
      chosen = &block;
      break;
    }
  }
  ASSERT_NE(nullptr, chosen);
  // With one block in the reply, quotes cannot re-sort the grid to another choice.
  ASSERT_TRUE(web_service().Script(kBlockKey, Reply(stock_pick::PioneerBlockReply({chosen}))));
  // The page is opened step by step here, because OpenPioneer returns only after a block has been
  // chosen and this test needs the moment before.
  MarketHushenToolPioneerPlatformPanel* platform = OpenPlatform();
  ASSERT_NE(nullptr, platform);
  platform->SelectTab(MarketHushenToolPioneerPlatformPanel::kPioneerPage);
  auto* page = dynamic_cast<MarketHuShenToolPioneerStrategyPanel*>(
      platform->GetPanelByType(MarketHushenToolPioneerPlatformPanel::kPioneerPage));
  ASSERT_NE(nullptr, page);
  auto* web = Find<RecordingWeb>(page, L"web");
  ASSERT_NE(nullptr, web);
  EXPECT_NE(std::wstring::npos, web->page_url().find(L"/pioneer/block_shape_count")) << WideToUtf8(web->page_url());

  // Loaded before any block is chosen: block 0 and no name.
  ASSERT_EQ(0, page->block_id());
  web->ReportLoaded();
  ASSERT_EQ(1u, web->scripts.size());
  // The arguments are the block id, the trade date and the block's name, each as a quoted string.
  EXPECT_EQ("remoteFunc(\"0\",\"" + std::to_string(page->query().trade_date()) + "\",\"\")", web->scripts[0]);

  // The first block row is chosen by the grid itself; its posted change reaches the page.
  ASSERT_TRUE(RunUntil([&] { return page->block_id() == chosen->id && web->scripts.size() > 1; }));
  // Read again, as the day may have been set after the first script was sent.
  const std::string day = std::to_string(page->query().trade_date());
  ASSERT_NE("0", day);
  const std::string head = "remoteFunc(\"" + std::to_string(chosen->id) + "\",\"" + day + "\",\"";
  const std::string script = web->scripts.back();
  ASSERT_EQ(0u, script.find(head)) << script;
  ASSERT_GE(script.size(), head.size() + 2);
  // The script ends with a quote and a bracket, so the name is what lies between the head and
  // those 2 characters.
  const std::string name = script.substr(head.size(), script.size() - head.size() - 2);
  EXPECT_EQ("\")", script.substr(script.size() - 2));
  // Each of the name's 6 bytes is sent as a percent sign and two hex digits: 6 * 3 = 18
  // characters, with a percent sign at every third place.
  ASSERT_EQ(18u, name.size()) << name;
  for (size_t i = 0; i < name.size(); i += 3) EXPECT_EQ('%', name[i]) << name;
  // Decoding must give back the UTF-8 name of the model, although the page itself holds the block
  // name in ANSI.
  EXPECT_EQ(chosen->name, qrvl_testing::web::FormDecode(name));

  // A signal chosen: the change runs the script, then sends the stock query of the block.
  Find<DuiLib::COptionUI>(page, L"ursl_buy")->Selected(true);
  auto* grid = Find<CCommonGridUI>(page, L"grid_block");
  ASSERT_NE(nullptr, grid);
  const size_t scripts = web->scripts.size();
  const size_t stocks = Bodies(kStockKey).size();
  // Announces the same block again. A repeated choice is not filtered out: it runs the script and
  // sends the query once more.
  page->GetManager()->SendNotify(grid, L"notify_grid_select", 0, 0, false);
  ASSERT_TRUE(RunUntil([&] { return Bodies(kStockKey).size() > stocks; }));
  // Checked as soon as the query has arrived, with no further wait, because the script is run
  // before the query is sent.
  ASSERT_GT(web->scripts.size(), scripts);
  // Block and day are unchanged, so the text is the same as before.
  EXPECT_EQ(script, web->scripts.back());
  EXPECT_NE(std::string::npos, Bodies(kStockKey).back().find("\"scope_blockIds\":" + std::to_string(chosen->id)));

  // The pane shows another site now: it hears nothing more, while the queries go on.
  web->shown = "https://elsewhere.example/";
  const size_t told = web->scripts.size();
  const size_t asked = Bodies(kStockKey).size();
  page->GetManager()->SendNotify(grid, L"notify_grid_select", 0, 0, false);
  // The query's arrival shows that the page has handled the notification, so an unchanged script
  // count means that it kept silent and not that it was still to run.
  ASSERT_TRUE(RunUntil([&] { return Bodies(kStockKey).size() > asked; }));
  EXPECT_EQ(told, web->scripts.size());
}

TEST_F(PioneerPlatformTest, RowsOpenTheViewOfTheirKindWithTheirKeysFlagOnly) {
  const qrvl_testing::market::MarketModel& model = *still_market::Model();
  // One block: quotes re-sort the grid, and its first row stays the same.
  const qrvl_testing::market::Block& block = model.blocks().front();
  ASSERT_TRUE(web_service().Script(kBlockKey, Reply(stock_pick::PioneerBlockReply({&block}))));
  MarketHuShenToolPioneerStrategyPanel* page = OpenPioneer();
  ASSERT_NE(nullptr, page);
  DetailPaging paging;
  // The grids keep using this local object through a pointer, so it has to be taken out again
  // before the test returns.
  SetGridDetailPaging(&paging);
  RecordingHandler recorder;
  // The present handlers are read before they are replaced, so that they can be put back.
  global::IPageTagHandler* main_handler = FindPageTagHandler(window());
  global::IPageTagHandler* default_handler = GetDefaultPageTagHandler();
  // The recorder takes both places, so a view is recorded whether its handler is found by window
  // or by default.
  RegisterPageTagHandler(window(), &recorder);
  SetDefaultPageTagHandler(&recorder);
  // Put back on every way out, so that no later test reaches this recorder.
  const std::shared_ptr<void> restore(nullptr, [&](void*) {
    // A shared_ptr runs its deleter even when it holds null, which makes this one a scope guard.
    // Declared after paging and recorder, it is destroyed before them, while both still exist.
    RegisterPageTagHandler(window(), main_handler);
    SetDefaultPageTagHandler(default_handler);
    SetGridDetailPaging(nullptr);
  });

  const qrvl_testing::market::Index& index = model.indexes().front();
  const qrvl_testing::market::Security& stock = model.securities().front();
  // Turns a model id into the code in the form the page's own stock list uses.
  const auto code_of = [](int32_t id) {
    structs::StkInfo info;
    data_center::SetStockFromSecurityID(info, id);
    return info.code;
  };
  // With a signal chosen, the stock grid shows what the stock query answers.
  Find<DuiLib::COptionUI>(page, L"ursl_buy")->Selected(true);
  // The listed security decides the kind of view: an index, a single stock or a block. Of the
  // three notifications, F5 alone sets a flag on the command, while Return and a double click
  // leave all of them unset.
  const struct {
    const wchar_t* grid;
    int32_t listed;  // the stock grid's one row; 0: the block grid as it is
    const wchar_t* notification;
    std::string call;
  } cases[] = {
      {L"grid_stock", index.id, L"notify_grid_db_click", "index " + code_of(index.id) + " ---"},
      {L"grid_stock", stock.id, L"notify_grid_vk_f5", "single " + code_of(stock.id) + " --F5"},
      {L"grid_stock", stock.id, L"notify_grid_vk_return", "single " + code_of(stock.id) + " ---"},
      {L"grid_block", 0, L"notify_grid_db_click", "block " + code_of(block.id) + " ---"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.notification) + " " + c.call);
    if (c.listed != 0) {
      // The reply names one security, so the grid's first row is the one the case is about.
      ASSERT_TRUE(web_service().Script(
          kStockKey, Reply("{\"status\":1,\"data\":{\"stockIds\":\"" + std::to_string(c.listed) + "\"}}")));
      Click(page, L"calc_index_btn");
      // The list, the row count and the visible page are all awaited, so the notification below
      // meets a grid that already shows the listed security.
      ASSERT_TRUE(RunUntil([&] {
        return page->last_stock_list().size() == 1 && page->last_stock_list()[0].code == code_of(c.listed) &&
               RowCount(page, L"grid_stock") == 1 && Tab(page, L"tab_sub") == picker::kContentPage;
      }));
    }
    // Cleared after the wait, so that just the calls caused by this notification are compared.
    recorder.calls.clear();
    auto* grid = Find<CCommonGridUI>(page, c.grid);
    ASSERT_NE(nullptr, grid);
    page->GetManager()->SendNotify(grid, c.notification, 0, 0, false);
    // The notification is handled before SendNotify returns, so no wait is needed. Comparing the
    // whole list also fails on a second view opened by the same key.
    EXPECT_EQ(std::vector<std::string>{c.call}, recorder.calls);
  }
}

TEST_F(PioneerPlatformTest, MarketReadingsShowTheHeatAndTheState) {
  MarketHuShenToolPioneerStrategyPanel* page = OpenPioneer();
  ASSERT_NE(nullptr, page);
  auto* heat = Find<DuiLib::CLabelUI>(page, L"label_market_hot_value");
  auto* status = Find<DuiLib::CLabelUI>(page, L"label_market_status");
  auto* dial = Find<CDashboardUI>(page, L"market_heat_db");
  ASSERT_TRUE(heat && status && dial);

  structs::HStockHq breadth;
  breadth.shtMarket = 9;
  breadth.sCode = "888002";
  breadth.hqExt.iCount[0] = 200;
  breadth.hqExt.iCount[3] = 53;
  structs::RegStockHq_ans answer;
  answer.push_back(breadth);
  // Calls the handler directly with 53 rising of 200. The label shows 26 because its text drops
  // the fraction, while the dial keeps 26.5.
  page->OnMarketHeat(answer, 0);
  EXPECT_EQ(L"26分", std::wstring(heat->GetText().GetData()));
  EXPECT_DOUBLE_EQ(26.5, dial->GetValue());
  // A total of 0 gives no reading, so label and dial both keep the values from the answer before.
  answer[0].hqExt.iCount[0] = 0;
  page->OnMarketHeat(answer, 0);
  EXPECT_EQ(L"26分", std::wstring(heat->GetText().GetData()));
  EXPECT_DOUBLE_EQ(26.5, dial->GetValue());

  const struct {
    int32_t state;
    const wchar_t* text;
    DWORD colour;
    const wchar_t* source;
  } states[] = {{-1, L"处于熊市", 0xFF1FC264, L"source='0,140,166,210'"},
                {0, L"处于震荡市", 0xFF5082FF, L"source='0,70,166,140'"},
                {1, L"处于牛市", 0xFFEA2827, L"source='0,0,166,70'"},
                {2, L"处于牛市", 0xFFEA2827, L"source='0,0,166,70'"}};
  // The order of the rows matters: state 2 has no look of its own, and its row expects what state
  // 1 left on the labels.
  for (const auto& s : states) {
    SCOPED_TRACE(s.state);
    page->OnMarketStatus(s.state);
    EXPECT_EQ(s.text, std::wstring(status->GetText().GetData()));
    EXPECT_EQ(s.colour, status->GetTextColor());
    // The state's picture is the background of the heat label, while its text and colour go to the
    // status label.
    EXPECT_NE(std::wstring::npos, std::wstring(heat->GetBkImage()).find(s.source));
  }

  // The heat label stays just above the status label when that one moves.
  RECT rc = status->GetPos();
  // Top and bottom move by the same 7, so the height stays and it is the move alone that the heat
  // label has to follow.
  rc.top += 7;
  rc.bottom += 7;
  status->SetPos(rc);
  EXPECT_EQ(rc.top, heat->GetPos().bottom);
}

TEST_F(PioneerPlatformTest, TheControllerStopsWhileTheMainWindowIsMinimised) {
  MarketHuShenToolPioneerStrategyPanel* page = OpenPioneer();
  ASSERT_NE(nullptr, page);
  CMarketHsToolPoineerStrategyController& controller = page->controller();
  // Waited for, because the checks below need a controller that is already running.
  ASSERT_TRUE(RunUntil([&] { return controller.IsRegistered(); })) << "shown, the page did not start";
  // State 0 means minimised, but the window is not the page's own, so the page has to compare the
  // window before it stops anything.
  GetMainWndStateSignal()(0, qrvl_testing::AnotherWindow());
  EXPECT_TRUE(controller.IsRegistered()) << "another window's state";
  // The server hears the release of the market breadth and its subscription again.
  ASSERT_TRUE(WaitForServerToCatchUp());
  // Counted after the server has caught up, so frames from opening the page are not mistaken for
  // the release.
  const size_t before = quote_server().Frames().size();
  GetMainWndStateSignal()(0, window());
  EXPECT_FALSE(controller.IsRegistered()) << "minimised";
  ASSERT_TRUE(WaitForServerToCatchUp());
  // Exactly one frame is expected: a second release, or a new subscription while minimised, would
  // make the lists differ.
  EXPECT_EQ((std::vector<std::string>{"900888002=-"}), BreadthFrames(before));
  const size_t minimised = quote_server().Frames().size();
  // State 1 starts the controller again, and the breadth must then be subscribed once, without
  // another release.
  GetMainWndStateSignal()(1, window());
  EXPECT_TRUE(controller.IsRegistered()) << "restored";
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ((std::vector<std::string>{"900888002=+"}), BreadthFrames(minimised));
  SavePagePng("pioneer_page");
}

}  // namespace
