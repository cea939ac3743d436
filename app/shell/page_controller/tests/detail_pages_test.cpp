// The stock detail pages over the harness page area, with recording detail panels: reuse of the
// one panel and tag per kind, the hand-over of view state between kinds, the open-tag limit and
// the loading message, the default indicator lists, the indicator requests and the paging
// commands' entry operations.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/shell/page_controller/tests/controller_harness.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "panels/stock/single/single_stock_handler.h"

namespace pagectl_test {
namespace {

using Strings = std::vector<std::string>;

// Every panel of a test writes into one log, prefixed by its kind ("1 add MA"). The security's
// name comes from the code table, as the panels' base takes it.
class RecordingDetailPanel : public SingleDetailPanelBase,
                             public page_area_fakes::QuietDetailHandlers,
                             public IDetailKLineChart {
 public:
  // The log is borrowed, not owned: each later call writes through this pointer, so it has to
  // outlive the panel.
  RecordingDetailPanel(DuiLib::CPaintManagerUI* manager, int32_t kind, Strings* log)
      : SingleDetailPanelBase(manager), kind_(kind), log_(log) {}

  // The fake handlers get the first chance, chosen by interface name and kind. Names they don't
  // know fall through to the real base, so the panel still answers as an ordinary control.
  LPVOID GetInterface(const wchar_t* name) override {
    if (void* handler = HandlerFor(name, kind_)) return handler;
    return SingleDetailPanelBase::GetInterface(name);
  }

  // The entry is written before the base binds, so a bind shows in the log even if the base
  // returns false, and it precedes whatever the base's own bind logs.
  bool Bind(int32_t setcode, const std::wstring& code, int32_t id) override {
    Log("bind " + Narrow(code));
    return SingleDetailPanelBase::Bind(setcode, code, id);
  }
  void HidePanel() override {
    SingleDetailPanelBase::HidePanel();
    Log("hide");
  }
  // A null source overwrites the earlier one too, so tookFrom holds just the latest hand-over; the
  // log keeps the full sequence.
  void UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* from) override {
    tookFrom = from;
    Log(from ? "take state" : "take nothing");
  }
  bool HandleGoBack() override {
    Log("back");
    // The left test keeps the counter from going below zero. With steps = 1 the first call returns
    // true and leaves 0; the second returns false and 0 stays.
    return steps > 0 && steps-- > 0;
  }
  IDetailKLineChart* GetKLineChart() override { return this; }
  void SetTrevanorFlags(bool a, bool b, bool c) override {
    // Each flag keeps its position, with a dash for one that is off: (true, false, true) becomes
    // "trevanor 1-3".
    Log(std::string("trevanor ") + (a ? "1" : "-") + (b ? "2" : "-") + (c ? "3" : "-"));
  }
  void FoldAnalysisArea() override { Log("fold"); }
  // The block panel's period is its current option; the single-stock panel's stays 0 here.
  uint16_t GetPeriod() override { return kind_ == kDetailBlock ? currentOption : 0; }

  // ISingleStockHanlder: the host's calls are logged.
  void SyncPeriodOption() override { Log("activate"); }
  // These three entry operations log with the word "enter", which PagingFlagsPickTheEntryOperation
  // filters on. No other entry may contain that word.
  void SelectStockInfoOption() override { Log("enter first"); }
  void SelectTradeDetailsOption() override { Log("enter second"); }
  void ResetPeriodOption() override { Log("enter third"); }
  void SelectPeriodOption(uint16_t option) override { SelectOption(option); }
  bool IsPanelVisible() const override { return IsVisible(); }

  // IBlockStockHandle, IIndexStockHandle: the host's calls above are shared.
  uint16_t GetPeriodCode() override { return currentOption; }
  void SelectOption(uint16_t option) {
    // GetPeriodCode, and GetPeriod for the block kind, read this value back, so it has to be kept
    // as well as logged.
    currentOption = option;
    Log("option " + std::to_string(option));
  }

  // Names are appended without a check for duplicates, so a caller that adds a present indicator
  // again must delete it first or the list holds it twice.
  void AddZB(const std::wstring& name) override {
    regions.push_back(name);
    Log("add " + Narrow(name));
  }
  // The region number is the position in the list and shifts on deletion: with MA, VOL, the region
  // of VOL is 1, and after region 0 is deleted it is 0. Numbers must be looked up afresh after
  // each DelRegion.
  int32_t FindRegionOfZB(const std::wstring& name) override {
    auto it = std::find(regions.begin(), regions.end(), name);
    return it == regions.end() ? -1 : static_cast<int32_t>(it - regions.begin());
  }
  bool DelRegion(int32_t region) override {
    // The name is read before the erase, which would drop it. The region must be one
    // FindRegionOfZB just returned, not its -1 for a missing name.
    Log("del " + Narrow(regions[static_cast<size_t>(region)]));
    regions.erase(regions.begin() + region);
    return true;
  }
  void OnZBChanged(int32_t) override {}
  // The order of adding is the order in which a saved default list names the indicators.
  std::vector<std::wstring> GetZBNames() const override { return regions; }

  std::vector<std::wstring> regions;
  ISingleDetailPanelRememberStateInfoGetter* tookFrom = nullptr;
  uint16_t currentOption = 0;
  int steps = 0;  // how often HandleGoBack steps back inside the panel

 private:
  void Log(const std::string& what) { log_->push_back(std::to_string(kind_) + " " + what); }

  int32_t kind_;
  Strings* log_;
};

// The services made here work on the fixture's own maps and logs, so these outlast a controller: a
// test can build a second one and still find what the first saved in lists_.
class DetailTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    names_ = {{L"600000", L"浦发银行"}, {L"000001", L"平安银行"}, {L"399001", L"深证成指"},
              {L"000300", L"沪深300"},  {L"880001", L"银行"},    {L"00700", L"腾讯控股"}};
    // The panels' base names the security from the code table; every test code in both markets.
    auto* store = data_center::CPTDBEngine::GetInstance();
    // The store is one instance for the whole process, so codes from another test are dropped
    // before this table goes in.
    store->ResetForTesting();
    std::vector<data_center::MarketCodeInfo> table;
    for (const auto& entry : names_) {
      data_center::MarketCodeInfo info;
      info.sCode = WideToAnsi(entry.first);
      info.sName = WideToAnsi(entry.second);
      info.shtType = 2;
      table.push_back(info);
    }
    // Single asks in market 1 and Index in market 0, so both markets need the full table for the
    // panels to find their names.
    store->UpdateMarketCodes(0, 1, "", table);
    store->UpdateMarketCodes(1, 1, "", table);
  }
  void TearDown() override {
    // The base takes its page area down first, while the names are still in the store; the reset
    // then keeps them from reaching the next test.
    ControllerTest::TearDown();
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
  }

  // May be called more than once in a test, after the page area has been reset. The lambdas hold
  // the fixture pointer and so read its current maps.
  void MakeDetailController() {
    MainPanelController::Services s;
    s.pageTypes = RecordingTable();
    // The box is turned into one string, "title: body icon n", so a test can compare text and icon
    // and count the boxes.
    s.msgBox = [this](HWND, const wchar_t* title, const wchar_t*, const wchar_t* body, int, int icon) {
      boxes_.push_back(Narrow(title) + ": " + Narrow(body) + " icon " + std::to_string(icon));
      return 0;
    };
    s.detailPanelCreator = [this](int32_t kind, const DetailPanelOwners& owners, DuiLib::CNotifyPump*) {
      auto* panel = new RecordingDetailPanel(owners.layout->GetManager(), kind, &log_);
      // The layout holds the panel; panels_ keeps a plain pointer to the latest one of each kind.
      // After the layout's RemoveAll the map has to be cleared before it is used again.
      owners.layout->Add(panel);
      panels_[kind] = panel;
      // Logged before the creator returns, so "created" comes ahead of the indicators the
      // controller adds to the new panel.
      log_.push_back(std::to_string(kind) + " created");
      return static_cast<SingleDetailPanelBase*>(panel);
    };
    s.isShSzSingleStock = [](int32_t setcode, const std::wstring& code) {
      // Market and first digit both count: 600000 and 000001 in market 1 pass, 399001 fails on its
      // digit and 00700 on market 31. An empty code reads as a null character and fails.
      return setcode <= 1 && (code[0] == L'6' || code[0] == L'0');
    };
    // The market is ignored, and an unknown code returns false with the name untouched. The type
    // output is never written.
    s.codeTableEntry = [this](int32_t, const std::wstring& code, std::wstring* name, int16_t*) {
      auto it = names_.find(code);
      if (it == names_.end()) return false;
      *name = it->second;
      return true;
    };
    // Indexing the map gives an empty list for a kind without an entry. Loading and saving share
    // lists_, which is what lets a saved list reach the next controller.
    s.defaultIndicatorList = [this](int32_t kind) { return lists_[kind]; };
    s.saveIndicatorList = [this](int32_t kind, const std::wstring& list) { lists_[kind] = list; };
    s.isExplainedIndicator = [](const std::wstring& name) { return name == L"OwnIndicator"; };
    MakeController(std::move(s));
  }

  // The market is fixed at 1. Option 18 is the default because it leads to no option call, which
  // keeps "option" entries out of the logs of other tests.
  bool Single(const std::wstring& code, global::ZBConfigs configs = {}, int32_t enter = 0, uint16_t option = 18) {
    return controller_->ShowSingleStock(1, code, L"", enter, nullptr, option, configs);
  }
  bool Index(const std::wstring& code, global::ZBConfigs configs = {}, int32_t enter = 0) {
    return controller_->ShowIndexStock(0, code, L"", enter, nullptr, configs);
  }
  CSingleDetailTabLayoutUI* Layout() { return Find<CSingleDetailTabLayoutUI>(hwnd_, L"singledetail_tablayout"); }
  // The log from |from| on, for the part of a test it checks.
  Strings LogFrom(size_t from) { return Strings(log_.begin() + static_cast<long>(from), log_.end()); }

  std::map<std::wstring, std::wstring> names_;
  std::map<int32_t, std::wstring> lists_ = {{1, L"MA,VOL"}, {2, L"MA,VOL"}, {3, L"MA,VOL"}};
  std::map<int32_t, RecordingDetailPanel*> panels_;
  Strings log_;
  Strings boxes_;
};

// Collects the requests by indicator name; a name given twice keeps its last item.
global::ZBConfigs Configs(std::vector<std::pair<std::wstring, global::ZBConfigItem>> items, bool switchStock = false) {
  global::ZBConfigs c;
  for (auto& item : items) c.items[item.first] = item.second;
  c.switchStock = switchStock;
  return c;
}

TEST_F(DetailTest, TwoStocksShareOnePanelAndOneTagAndKindsHandTheirStateOver) {
  MakeDetailController();
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr, nullptr, 0));
  ASSERT_TRUE(Single(L"600000"));
  ASSERT_TRUE(Single(L"000001"));
  // The second stock is of the same kind, so it is bound to the existing panel and no second one
  // is created.
  EXPECT_EQ(1u, panels_.size());
  EXPECT_EQ(2, global_->GetCurSel());
  EXPECT_EQ((Strings{Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN"), "[平安银行]"}), Tabs());
  EXPECT_EQ(L"000001", panels_[1]->GetStockCode());
  // One entry for each opening: the second stock adds its own "1:1" even though it reuses the tag.
  EXPECT_EQ((Strings{"2:4", "1:1", "1:1"}), usage_);
  // Only the panel opened for a new tag starts folded.
  EXPECT_EQ(1, std::count(log_.begin(), log_.end(), "1 fold"));

  const size_t mark = log_.size();
  ASSERT_TRUE(Index(L"399001"));
  ASSERT_TRUE(Single(L"600000"));
  EXPECT_EQ((Strings{Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN"), "[浦发银行]"}), Tabs());  // one tag for both
  // Each panel took its state from the one shown just before it: the index panel from the stock
  // panel, then the stock panel from the index panel.
  EXPECT_EQ(static_cast<ISingleDetailPanelRememberStateInfoGetter*>(panels_[3]), panels_[1]->tookFrom);
  EXPECT_EQ(static_cast<ISingleDetailPanelRememberStateInfoGetter*>(panels_[1]), panels_[3]->tookFrom);
  EXPECT_TRUE(panels_[1]->IsVisible());
  EXPECT_FALSE(panels_[3]->IsVisible());
  EXPECT_EQ(panels_[1], Layout()->GetItemAt(Layout()->GetCurSel()));
  // The new panel gets its indicators before it is bound, and each is taken out and added once
  // more. The old panel is hidden only after the bind, and the state is handed over last.
  // Returning to the stock panel creates nothing and leaves its indicators alone.
  const Strings expected = {"3 created", "3 add MA", "3 add VOL", "3 del MA", "3 add MA", "3 del VOL", "3 add VOL",
                            "3 bind 399001", "1 hide", "3 take state",
                            "1 bind 600000", "3 hide", "1 take state"};
  EXPECT_EQ(expected, LogFrom(mark));
  EXPECT_EQ(kDetailSingleStock, controller_->LastDetailKind());

  // The tag's own activation brings the panel of the tag's kind back.
  ASSERT_TRUE(Click(hwnd_, StringBundle::GetText(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN").c_str()));
  controller_->SwitchToPage(4, nullptr, nullptr, 0);
  // Cleared once the other page is showing, so the log holds what the click on the tag causes and
  // nothing else.
  log_.clear();
  ASSERT_TRUE(Click(hwnd_, L"浦发银行"));
  // Activation only syncs the period: there is no new bind and no hand-over of state.
  EXPECT_EQ((Strings{"1 activate"}), log_);
  EXPECT_EQ(2, global_->GetCurSel());
}

TEST_F(DetailTest, TheTagLimitRefusesANewPanelButNotAReusedOneAndOtherMarketsGetTheLoadingMessage) {
  MakeDetailController();
  // Types 1 to 31 without 11 open 30 tags, which is exactly the limit.
  for (uint16_t type = 1; type <= 31; ++type) {
    if (type == 11) continue;
    ASSERT_TRUE(controller_->SwitchToPage(type, nullptr, nullptr, 0));
  }
  ASSERT_EQ(30, bar_->GetCount());
  EXPECT_FALSE(Single(L"600000"));
  // The limit is checked before the creator runs, so a refused opening leaves no panel behind.
  EXPECT_TRUE(panels_.empty());
  EXPECT_EQ(30, bar_->GetCount());
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(Text(L"IDR_MSGBOX_CATION_STR") + ": " + Text(L"IDR_TEXT_PAGETAG_NUM_MAX_TIPS") + " icon 3", boxes_[0]);

  // One tag closed: the panel is made; with 30 tags again it is reused.
  ASSERT_TRUE(DoubleClick(hwnd_, StringBundle::GetText(L"IDR_TEXT_BIZ_MAIN_MARKET_JIJIN").c_str()));
  // Lets the work queued by the double click run, so the bar is down to 29 tags and has room for
  // the stock's tag.
  PumpUntilIdle();
  ASSERT_TRUE(Single(L"600000"));
  ASSERT_EQ(30, bar_->GetCount());
  // Succeeds with 30 tags because the stock tag is reused and none is added; the box count stays
  // at the one from the refusal.
  EXPECT_TRUE(Single(L"000001"));
  EXPECT_EQ(1u, panels_.size());
  EXPECT_EQ(1u, boxes_.size());

  boxes_.clear();
  // The code table stub finds 00700, but market 31 is no Shanghai or Shenzhen stock for
  // isShSzSingleStock. The call returns false and the panel keeps its previous security.
  EXPECT_FALSE(controller_->ShowSingleStock(31, L"00700", L"", 0, nullptr, 18, {}));
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(Text(L"IDR_MSGBOX_CATION_STR") + ": " + Text(L"系统正在加载行情数据，请稍后再试") + " icon 3", boxes_[0]);
  EXPECT_EQ(L"000001", panels_[1]->GetStockCode());
}

TEST_F(DetailTest, TheDefaultListKeepsKnownIndicatorsAndTellsTheBrandedVariants) {
  struct Case {
    const wchar_t* list;
    Strings regions;
    std::string trevanor;  // empty: the panel is not told
  };
  // Names that are not known and empty parts are dropped. Where a list has neither MA nor VOL,
  // both are put in front, while a list that has them keeps its own order. Flags of several
  // variants are joined into one call: Trevanor1 and Trevanor3 give "1-3", and Trevanor23 alone
  // gives "-23".
  const std::vector<Case> cases = {
      {L"MACD,Unknown,KDJ", {"MA", "VOL", "MACD", "KDJ"}, ""},
      {L"VOL,OwnIndicator,,MA", {"VOL", "OwnIndicator", "MA"}, ""},
      {L"Trevanor1,Trevanor3", {"MA", "VOL", "Trevanor1", "Trevanor3"}, "trevanor 1-3"},
      {L"Trevanor23,RSI", {"MA", "VOL", "Trevanor23", "RSI"}, "trevanor -23"},
      {L"", {"MA", "VOL"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.list));
    // Every case needs a newly created panel, since a reused one would keep its regions. The plain
    // pointers are cleared right after the layout drops the panels.
    ResetPageArea();
    Layout()->RemoveAll();
    panels_.clear();
    log_.clear();
    // Has to be set before Single creates the panel, which is when the defaults are applied.
    lists_[1] = c.list;
    MakeDetailController();
    ASSERT_TRUE(Single(L"600000"));
    Strings regions;
    for (const std::wstring& r : panels_[1]->regions) regions.push_back(Narrow(r));
    EXPECT_EQ(c.regions, regions);
    // For an empty expectation this looks for "1 ", which no entry equals, so told is false.
    const bool told = std::find(log_.begin(), log_.end(), "1 " + c.trevanor) != log_.end();
    EXPECT_EQ(!c.trevanor.empty(), told);
    // Counts every flag call whatever its flags, so a second call or one with other flags fails
    // even when the expected entry is present.
    EXPECT_EQ(c.trevanor.empty() ? 0 : 1,
              std::count_if(log_.begin(), log_.end(), [](const std::string& l) { return l.find("trevanor") != std::string::npos; }));
  }
}

// A panel's indicators saved as the default of its kind are what the next panel of that kind
// starts with; a kind without a panel saves nothing.
TEST_F(DetailTest, SavedIndicatorsBecomeTheNextPanelsDefaults) {
  MakeDetailController();
  ASSERT_TRUE(Single(L"600000", Configs({{L"KDJ", global::ZBConfigItem{true, true}}})));
  // Only the single-stock panel exists, so saving for the block kind reports false and must leave
  // the stored list as it was.
  EXPECT_FALSE(controller_->SaveDetailIndicatorList(kDetailBlock));
  EXPECT_EQ(L"MA,VOL", lists_[kDetailBlock]);
  ASSERT_TRUE(controller_->SaveDetailIndicatorList(kDetailSingleStock));
  // The requested KDJ was added behind the defaults, and the saved list joins the regions in that
  // order.
  EXPECT_EQ(L"MA,VOL,KDJ", lists_[kDetailSingleStock]);

  // Panel and controller go, but lists_ stays in the fixture, so the KDJ found below can only have
  // come from the saved list.
  ResetPageArea();
  Layout()->RemoveAll();
  panels_.clear();
  MakeDetailController();
  ASSERT_TRUE(Single(L"000001"));
  EXPECT_EQ((std::vector<std::wstring>{L"MA", L"VOL", L"KDJ"}), panels_[1]->regions);
}

TEST_F(DetailTest, IndicatorRequestsAndTheRulesThatKeepTheCurrentSecurity) {
  MakeDetailController();
  // What the pairs do shows in the log below: {false, false} deletes the indicator, {true, false}
  // deletes it and adds it again, {true, true} adds it.
  const global::ZBConfigItem hide{false, false};
  const global::ZBConfigItem replace{true, false};
  const global::ZBConfigItem add{true, true};
  ASSERT_TRUE(Single(L"600000", Configs({{L"KDJ", add}})));
  EXPECT_EQ((std::vector<std::wstring>{L"MA", L"VOL", L"KDJ"}), panels_[1]->regions);

  size_t mark = log_.size();
  ASSERT_TRUE(Single(L"000001", Configs({{L"KDJ", hide}, {L"MACD", add}, {L"VOL", replace}})));
  // The request names 000001, yet the panel is bound again to 600000. The indicator changes all
  // come before that bind.
  EXPECT_EQ((Strings{"1 del KDJ", "1 add MACD", "1 del VOL", "1 add VOL", "1 bind 600000"}), LogFrom(mark));
  EXPECT_EQ(L"600000", panels_[1]->GetStockCode());  // only the indicators changed
  ASSERT_TRUE(Single(L"000001", Configs({{L"MACD", add}}, true)));
  EXPECT_EQ(L"000001", panels_[1]->GetStockCode());  // switchStock moves it
  ASSERT_TRUE(Single(L"600000"));
  EXPECT_EQ(L"600000", panels_[1]->GetStockCode());  // no indicators requested

  // Index panels: 深证成指 keeps its place; the northbound inflow moves it and is named for the
  // exchange of the index shown.
  ASSERT_TRUE(Index(L"399001"));
  // The first entry after the mark is the add, ahead of any bind, so the inflow's name is settled
  // before the panel could move to the requested index.
  mark = log_.size();
  ASSERT_TRUE(Index(L"000300", Configs({{L"北向资金流入", add}})));
  EXPECT_EQ(L"399001", panels_[3]->GetStockCode());
  EXPECT_EQ("3 add 深股通资金流入", LogFrom(mark).front());
  ASSERT_TRUE(Index(L"000300"));
  mark = log_.size();
  ASSERT_TRUE(Index(L"399001", Configs({{L"北向资金流入", add}})));
  EXPECT_EQ(L"399001", panels_[3]->GetStockCode());
  EXPECT_EQ("3 add 沪股通资金流入", LogFrom(mark).front());  // named while 000300 was shown
  ASSERT_TRUE(Index(L"000300"));
  ASSERT_TRUE(Index(L"399001", Configs({{L"RSI", add}})));
  EXPECT_EQ(L"000300", panels_[3]->GetStockCode());  // any other request keeps the index
}

TEST_F(DetailTest, PagingFlagsPickTheEntryOperation) {
  MakeDetailController();
  struct Case {
    uint8_t flags[3];
    Strings entered;
    uint8_t after[3];
  };
  // The first set flag, from left to right, decides the one operation that runs. The first two
  // flags are used up by it, so {1, 1, 1} becomes {0, 1, 1}; the third stays set and would act
  // again. With no flag set nothing is entered.
  const std::vector<Case> cases = {
      {{1, 1, 1}, {"1 enter first"}, {0, 1, 1}},
      {{0, 1, 1}, {"1 enter second"}, {0, 0, 1}},
      {{0, 0, 1}, {"1 enter third"}, {0, 0, 1}},
      {{0, 0, 0}, {}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<SingleDetailPanelEnterBase> command;
    CreateSingleDetailJPJLEnterCommand(&command);
    command->openInformation = c.flags[0];
    command->openTradeDetails = c.flags[1];
    command->openedWithEnter = c.flags[2];
    // The layout takes the command over, so from here the test reaches it by id alone.
    const int32_t id = Layout()->AddSingleDetailEnterCommand(std::move(command));
    log_.clear();
    ASSERT_TRUE(Single(L"600000", {}, id));
    Strings entered;
    for (const std::string& line : log_) {
      if (line.find("enter") != std::string::npos) entered.push_back(line);
    }
    EXPECT_EQ(c.entered, entered) << id;
    uint8_t after[3];
    // Read back from the layout, because the flags are cleared in the command it keeps.
    ASSERT_TRUE(Layout()->GetSingleDetailEnterCommandByID(id, after));
    EXPECT_TRUE(std::equal(after, after + 3, c.after)) << id;
  }
  // An unknown id enters nothing; an option other than 18 is selected.
  log_.clear();
  // Exactly two entries: the panel is already visible, so there is no hide and no hand-over, and
  // the bind comes before the option.
  ASSERT_TRUE(Single(L"600000", {}, 999, 5));
  EXPECT_EQ((Strings{"1 bind 600000", "1 option 5"}), log_);
}

TEST_F(DetailTest, GoBackLetsTheVisibleDetailPanelStepBackFirst) {
  MakeDetailController();
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr, nullptr, 0));
  ASSERT_TRUE(Single(L"600000"));
  panels_[1]->steps = 1;
  // The panel uses its only step here and reports true, which ends the request. On the next call
  // it reports false, and the controller closes the tag instead.
  controller_->GoBack();
  EXPECT_EQ(2, bar_->GetCount());  // the panel stepped back, the tag stays
  controller_->GoBack();
  EXPECT_EQ((Strings{Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN")}), Tabs());
  EXPECT_FALSE(panels_[1]->IsVisible());  // its tag closed: hidden, kept
  // Closing the tag does not destroy the panel: the controller still finds it by its kind.
  EXPECT_EQ(panels_[1], controller_->GetDetailPanel(1));
}

}  // namespace
}  // namespace pagectl_test
