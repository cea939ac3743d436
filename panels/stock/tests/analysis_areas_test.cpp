// The analysis areas of the three detail panels side by side: how each starts, how tabs and the
// switch fold and unfold it, and the block's and the index's news pages (their addresses, when
// they load, the reload after a reconnection). The browser is the recording stand-in; the
// bundles are the shipped ones aimed at the local web server.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/util/date_number_format.h"
#include "panels/stock/analysis/analysis_fold.h"
#include "panels/stock/analysis/block_stock_analysis.h"
#include "panels/stock/analysis/index_stock_analysis.h"
#include "panels/stock/analysis/single_stock_analysis.h"
#include "panels/stock/block/block_stock_controller.h"
#include "panels/stock/index/index_stock_controller.h"
#include "panels/stock/tests/aggregate_panel_fixture.h"
#include "panels/stock/tests/recording_web.h"
#include "ui/controls/tests/log_capture.h"

namespace aggregate_panel_test {
namespace {

using analysis_test::Recorded;
using analysis_test::RecordingWeb;

// Opens the detail panels, presses their analysis tabs and switches by control name, and reads the
// outcome from the fold state, the selected page and the loads and reloads a recording browser
// keeps. The single stock, block and index areas share one fold mechanism but differ in start
// page, tabs and news rules. A changed money-flow request number stands for a new request. Areas
// and browsers live as long as their panels, so the counts run on across steps and rebinds, and
// most checks depend on the order of the steps.
class AnalysisAreasTest : public AggregatePanelTest {
 protected:
  std::string Web() { return web_service().Endpoints().at("web"); }
  // The pages take today's date as a whole number at the end of their address, so the expected
  // address is put together at run time.
  static std::string DateParam() { return "&date=" + std::to_string(GetTodayInt()); }
  // A tab or button as a click leaves it: an option selected, then the click announced.
  static bool Press(DuiLib::CControlUI* panel, const wchar_t* name) {
    // The search starts at the given panel because the panels use the same control names,
    // simple_analysis_tab_cost_fund among them; a search of the whole window could find another
    // panel's tab. A missing control gives false, so an asserted press also proves that the
    // control exists.
    DuiLib::CControlUI* control = panel->GetManager()->FindSubControlByName(panel, name);
    return control && control->Activate();
  }
  BlockStockAnalysis* BlockArea() { return Block()->GetAnalysis(); }
  IndexStockAnalysis* IndexArea() { return Index()->GetAnalysis(); }

  analysis_test::RecordingWebs webs_;
};

TEST_F(AnalysisAreasTest, EachAreaStartsFoldedOnItsOwnTabAndTabsAndTheSwitchOpenIt) {
  struct Case {
    const char* panel;
    std::function<SingleDetailPanelBase*()> open;
    // The fold is fetched through a function because it hangs on the panel, and the panel is there
    // only after the open function has run. Calling them in the other order would reach through a
    // panel not yet made.
    std::function<AnalysisFold*()> fold;
    int startPage;
    const wchar_t* selected;
    const wchar_t* hidden;
    const wchar_t* tab;  // clicked while folded
    int tabPage;
  } cases[] = {
      {"single stock", [&] { return Open(1, L"600000"); }, [&] { return &Panel()->GetAnalysis()->Fold(); }, 0,
       L"simple_analysis_tab_cost_fund", L"simple_analysis_tab_block_trade", L"simple_analysis_tab_notice", 2},
      {"block", [&] { return OpenBlock(L"880301"); }, [&] { return &BlockArea()->Fold(); }, 1,
       L"simple_analysis_tab_block_stock", L"simple_analysis_tab_cost_fund", L"simple_analysis_tab_ticai_news", 2},
      {"index", [&] { return OpenIndex(1, L"000300"); }, [&] { return &IndexArea()->Fold(); }, 1,
       L"simple_analysis_tab_news", L"simple_analysis_tab_cost_fund", L"simple_analysis_tab_index_stock", 2},
  };
  const std::wstring showTip = StringBundle::GetText(AnalysisFold::kShowTipKey);
  const std::wstring hideTip = StringBundle::GetText(AnalysisFold::kHideTipKey);
  ASSERT_FALSE(showTip.empty());
  ASSERT_NE(showTip, hideTip);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    SingleDetailPanelBase* panel = c.open();
    ASSERT_NE(nullptr, panel);
    AnalysisFold& fold = *c.fold();
    ASSERT_TRUE(fold.IsPrepared());
    DuiLib::CControlUI* area = fold.Area();
    DuiLib::CControlUI* bar = panel->GetManager()->FindSubControlByName(area, L"analysis_tabitem_layout");
    ASSERT_NE(nullptr, bar);
    // The area starts folded, so its current height is only that of the tab bar. The full height
    // is kept in the area's tag, and each unfolding must restore it.
    const int openHeight = static_cast<int>(area->GetTag());
    EXPECT_GT(openHeight, bar->GetFixedHeight());

    // A switch tag of 0 means folded and 1 means open. Tag, height and picture have to agree, so
    // they are checked together here and again after each press.
    EXPECT_EQ(0u, fold.SwitchTag());
    EXPECT_EQ(bar->GetFixedHeight(), area->GetFixedHeight());
    EXPECT_EQ(showTip, fold.Switch()->GetToolTip().GetData());
    EXPECT_EQ(std::wstring(AnalysisFold::kFoldedImage), fold.Switch()->GetBkImage());
    EXPECT_EQ(c.startPage, fold.CurrentPage());
    EXPECT_TRUE(fold.Option(c.selected)->IsSelected());
    EXPECT_FALSE(fold.Option(c.hidden)->IsVisible());

    // A tab pressed while the area is folded does two things at once: it selects its page and
    // opens the area. It changes the switch's picture but not its tooltip; the tooltip for hiding
    // appears only once the switch itself has opened the area, as the last check shows.
    ASSERT_TRUE(Press(panel, c.tab));
    EXPECT_EQ(c.tabPage, fold.CurrentPage());
    EXPECT_EQ(1u, fold.SwitchTag());
    EXPECT_EQ(openHeight, area->GetFixedHeight());
    EXPECT_EQ(std::wstring(AnalysisFold::kOpenImage), fold.Switch()->GetBkImage());
    EXPECT_EQ(showTip, fold.Switch()->GetToolTip().GetData()) << "a tab keeps the folded tooltip";
    // Layout and painting still wait in the message queue after the press, so the queue is emptied
    // before the picture is taken.
    PumpUntilIdle();
    SavePng(hwnd_, std::string("analysis_area_") + c.panel);

    ASSERT_TRUE(Press(panel, L"analysis_panel_switch"));
    EXPECT_EQ(0u, fold.SwitchTag());
    EXPECT_EQ(bar->GetFixedHeight(), area->GetFixedHeight());
    // The height held in the tag comes back, whatever the tab bar's height is now.
    bar->SetFixedHeight(30);
    ASSERT_TRUE(Press(panel, L"analysis_panel_switch"));
    EXPECT_EQ(1u, fold.SwitchTag());
    EXPECT_EQ(openHeight, area->GetFixedHeight());
    EXPECT_EQ(hideTip, fold.Switch()->GetToolTip().GetData());
  }
}

// ---- the block's news page ----------------------------------------------------------------

TEST_F(AnalysisAreasTest, ABlocksKindPicksItsNewsPageAndAnotherKindLoadsNothing) {
  // The first block has no news page; the later ones reach it by the tab or by the rebind.
  struct Case {
    // The order of the rows matters. The browser is made during the first one, whose block loads
    // nothing, and its list of loads can be checked as empty only before a later block has used
    // it.
    const wchar_t* block;
    std::string address;  // empty: nothing loaded
  } cases[] = {
      {L"880309", ""},
      {L"880301", "/block/industry_news?code=880301"},
      {L"880302", "/block/region_news?code=880302"},
      {L"880303", "/block/concept_news?code=880303"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.block));
    ui_controls_test::ClientLogCapture log;
    BlockStockPanel* panel = OpenBlock(c.block);
    ASSERT_NE(nullptr, panel);
    // From the second row on, the news tab is already selected when the block is bound, so either
    // the rebind or this press may bring the address. The check looks at the last load only and
    // holds for both.
    ASSERT_TRUE(Press(panel, L"simple_analysis_tab_ticai_news"));
    RecordingWeb* web = Recorded(BlockArea()->NewsWeb());
    ASSERT_NE(nullptr, web) << "the browser is made at the news tab's click";
    if (c.address.empty()) {
      EXPECT_TRUE(web->loads.empty());
      EXPECT_TRUE(log.Contains("[BlockStockPanel] CreateWebPanelByName name[ticai_news_page].")) << log.Joined();
    } else {
      EXPECT_EQ(Web() + c.address + DateParam(), web->LastLoad());
    }
  }
}

TEST_F(AnalysisAreasTest, TheBlockNewsPageLoadsOnceReloadsOnRebindAndAfterAReconnectionOnItsTab) {
  BlockStockPanel* panel = OpenBlock(L"880301");
  ASSERT_NE(nullptr, panel);
  // The members' tab opens the area without making a browser; the money-flow days are asked
  // for when the area shows again, by no tab.
  CBlockStockController* controller = panel->GetController();
  // The request number serves as a mark: a later value that differs means the money-flow days were
  // asked for again, and an equal one means they were not.
  const int32_t dayFlow = controller->GetMoneyFlowRequestId();
  ASSERT_TRUE(Press(panel, L"simple_analysis_tab_block_stock"));
  EXPECT_TRUE(BlockArea()->Fold().IsOpen());
  EXPECT_EQ(nullptr, BlockArea()->NewsWeb());
  EXPECT_EQ(dayFlow, controller->GetMoneyFlowRequestId());
  // Hiding and showing the area again, with no press in between, is enough to send a new
  // money-flow request. Both calls are needed, because the area was already visible.
  BlockArea()->Fold().Area()->SetVisible(false);
  BlockArea()->Fold().Area()->SetVisible(true);
  EXPECT_NE(dayFlow, controller->GetMoneyFlowRequestId());

  ASSERT_TRUE(Press(panel, L"simple_analysis_tab_ticai_news"));
  // The second press of the same tab must not load the page again, so one load is expected after
  // two presses. The index differs: there a press of the news tab loads each time.
  ASSERT_TRUE(Press(panel, L"simple_analysis_tab_ticai_news"));
  RecordingWeb* web = Recorded(BlockArea()->NewsWeb());
  ASSERT_NE(nullptr, web);
  EXPECT_EQ(1u, web->loads.size());

  // The news tab is still selected, so binding another block loads that block's page at once, and
  // into the same browser, which is why the pointer taken above can still be read.
  ASSERT_NE(nullptr, OpenBlock(L"880303"));
  EXPECT_EQ(Web() + "/block/concept_news?code=880303" + DateParam(), web->LastLoad());

  // The news is page 2 of the block area, and only that page with a status of 0 reloads. A status
  // of 2 on the same page does nothing, and neither do pages 0 and 1 with status 0.
  struct Case {
    int page;
    int32_t status;
    int reloads;
  } cases[] = {{2, 0, 1}, {2, 2, 0}, {1, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    // The page is set on the tab control directly, not by a press, and the count is taken after
    // it, so only the status call can add to the difference.
    BlockArea()->Fold().Tab()->SelectItem(c.page);
    const int before = web->reloads;
    panel->OnNetStatusChangedCallback(c.status);
    EXPECT_EQ(c.reloads, web->reloads - before) << c.page << " " << c.status;
  }
}

// ---- the index's news page ----------------------------------------------------------------

TEST_F(AnalysisAreasTest, TheIndexNewsPageLoadsOnDemandForTheBoundIndex) {
  IndexStockPanel* panel = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, panel);
  // The index has its news browser as soon as the panel is open, while the block makes one only at
  // the first press of its news tab. Having the browser does not mean that a page was loaded.
  RecordingWeb* news = Recorded(IndexArea()->NewsWeb());
  ASSERT_NE(nullptr, news);
  EXPECT_TRUE(news->loads.empty()) << "never at creation";
  const std::string address = Web() + "/index/big_board_news?market=1&code=000300&versioncode=3" + DateParam();
  CIndexStockController* controller = panel->GetController();
  // The loads are running totals, so the steps cannot be reordered. Opening by the switch loads
  // the news whichever page is selected, which gives the rise from 0 to 1 and from 2 to 3, and a
  // press of the news tab loads it again, from 1 to 2. Folding loads nothing. The money-flow days
  // are asked for by their own tab and by opening the area on that page.
  struct Step {
    const char* what;
    std::function<void()> act;
    size_t loads;   // the news page's loads after the step
    bool dayFlow;   // whether the step asked for the money-flow days
  } steps[] = {
      {"the members' tab opens without the news", [&] { Press(panel, L"simple_analysis_tab_index_stock"); }, 0, false},
      {"fold", [&] { Press(panel, L"analysis_panel_switch"); }, 0, false},
      {"the switch on the members loads the hidden news", [&] { Press(panel, L"analysis_panel_switch"); }, 1, false},
      {"the news tab", [&] { Press(panel, L"simple_analysis_tab_news"); }, 2, false},
      {"the money-flow tab", [&] { IndexArea()->OnCostFundTabClick(); }, 2, true},
      {"fold on the money flow", [&] { Press(panel, L"analysis_panel_switch"); }, 2, false},
      {"open on the money flow", [&] { Press(panel, L"analysis_panel_switch"); }, 3, true},
  };
  for (const Step& step : steps) {
    const int32_t dayFlow = controller->GetMoneyFlowRequestId();
    // The index keeps its money-flow tab hidden, as the first test of this fixture shows, so that
    // step calls the tab's handler directly instead of pressing it.
    step.act();
    EXPECT_EQ(step.loads, news->loads.size()) << step.what;
    EXPECT_EQ(step.dayFlow, controller->GetMoneyFlowRequestId() != dayFlow) << step.what;
  }
  EXPECT_EQ(address, news->LastLoad());

  // A rebind loads the news only while its tab shows in the open area.
  ASSERT_TRUE(Press(panel, L"simple_analysis_tab_news"));
  // The press just before may load as well, so the count is taken after it. The rebind must then
  // add exactly one load, with the market and code of the new index.
  const size_t shown = news->loads.size();
  ASSERT_NE(nullptr, OpenIndex(0, L"399001"));
  ASSERT_EQ(shown + 1, news->loads.size());
  EXPECT_EQ(Web() + "/index/big_board_news?market=0&code=399001&versioncode=3" + DateParam(), news->LastLoad());
  // Folding leaves the news tab selected. The rebind that follows adds no load, so it is the
  // closed area and not the selected page that holds it back.
  ASSERT_TRUE(Press(panel, L"analysis_panel_switch"));
  ASSERT_NE(nullptr, OpenIndex(1, L"000300"));
  EXPECT_EQ(shown + 1, news->loads.size()) << "folded";
}

TEST_F(AnalysisAreasTest, AReconnectionReloadsTheIndexNewsOnlyOnItsTab) {
  IndexStockPanel* panel = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, panel);
  RecordingWeb* news = Recorded(IndexArea()->NewsWeb());
  ASSERT_NE(nullptr, news);
  // The news is page 1 in the index area, not 2 as in the block's. A reload needs both that page
  // and a connection that is up: losing the connection on page 1 reloads nothing, nor does
  // regaining it on pages 0 or 2.
  struct Case {
    int page;
    bool connected;
    int reloads;
  } cases[] = {{1, true, 1}, {1, false, 0}, {2, true, 0}, {0, true, 0}};
  for (const Case& c : cases) {
    IndexArea()->Fold().Tab()->SelectItem(c.page);
    const int before = news->reloads;
    panel->NetStatusChanged(c.connected);
    EXPECT_EQ(c.reloads, news->reloads - before) << c.page << " " << c.connected;
  }
}

// ---- the host's fold ----------------------------------------------------------------------

// The page controller folds the area of a panel it shows for a detail tag that is not open
// while the panel was hidden; a panel that stays shown, or one shown again under its open tag,
// keeps the area as the user left it.
TEST_F(AnalysisAreasTest, APanelShownHiddenUnderANewTagStartsFolded) {
  struct Kind {
    const char* panel;
    std::function<SingleDetailPanelBase*(int)> open;  // the first, second or third security
    // This has to open a security of a different kind, because one of the same kind would reuse
    // the panel and leave it shown. The single stock turns to a block, the other two to a single
    // stock.
    std::function<void()> openOtherKind;
    std::function<AnalysisFold*()> fold;
    const wchar_t* tab;  // opens the area
  } kinds[] = {
      {"single stock", [&](int i) { return Open(1, i == 0 ? L"600000" : i == 1 ? L"600036" : L"688001"); },
       [&] { OpenBlock(L"880309"); }, [&] { return &Panel()->GetAnalysis()->Fold(); }, L"simple_analysis_tab_notice"},
      {"block", [&](int i) { return OpenBlock(i == 0 ? L"880301" : i == 1 ? L"880302" : L"880303"); },
       [&] { Open(1, L"600519"); }, [&] { return &BlockArea()->Fold(); }, L"simple_analysis_tab_block_stock"},
      {"index",
       [&](int i) { return i == 2 ? OpenIndex(0, L"399001") : OpenIndex(1, i == 0 ? L"000300" : L"000016"); },
       [&] { Open(1, L"600519"); }, [&] { return &IndexArea()->Fold(); }, L"simple_analysis_tab_index_stock"},
  };
  enum Before { kNothing, kOtherKindShown, kTagsClosed };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.panel);
    SingleDetailPanelBase* panel = k.open(0);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(Press(panel, k.tab));
    ASSERT_TRUE(k.fold()->IsOpen());
    // The height is noted while the area is open, to compare with later. The check below that it
    // differs from the bar's height matters, since with equal heights an open area could not be
    // told from a folded one.
    const int openHeight = k.fold()->Area()->GetFixedHeight();
    DuiLib::CControlUI* bar = panel->GetManager()->FindSubControlByName(k.fold()->Area(), L"analysis_tabitem_layout");
    ASSERT_NE(nullptr, bar);
    ASSERT_NE(openHeight, bar->GetFixedHeight());
    // The steps run on one panel in this order. Security 1 replaces 0 while the panel shows, so
    // the area stays open. Security 0 then returns after another kind was shown, and its tag is
    // still there, so the area stays open again. Security 2 comes after all tags were closed, gets
    // a new tag on a hidden panel, and starts folded.
    const struct Step {
      const char* what;
      Before before;
      int security;
      bool open;
    } steps[] = {
        {"another security while shown", kNothing, 1, true},
        {"shown again under its open tag", kOtherKindShown, 0, true},
        {"shown under a new tag after all tags closed", kTagsClosed, 2, false},
    };
    for (const Step& s : steps) {
      if (s.before == kOtherKindShown) k.openOtherKind();
      if (s.before == kTagsClosed) {
        ASSERT_TRUE(controller_->GetPageTabMgr().CloseAllTags()) << s.what;
      }
      PumpUntilIdle();
      // This confirms the starting point of the step: the panel must be hidden if another kind was
      // shown or the tags were closed, and visible otherwise. The queue is emptied first so that
      // the change has taken effect.
      ASSERT_EQ(s.before != kNothing, !panel->IsPanelVisible()) << s.what;
      // The same panel object must come back; with a new one, the fold state below would say
      // nothing about what was kept or reset.
      ASSERT_EQ(panel, k.open(s.security)) << s.what;
      EXPECT_EQ(s.open, k.fold()->IsOpen()) << s.what;
      EXPECT_EQ(s.open ? openHeight : bar->GetFixedHeight(), k.fold()->Area()->GetFixedHeight()) << s.what;
    }
    // The last step leaves the area folded by the host and not by a press, and the switch's
    // picture has to follow that too.
    EXPECT_EQ(std::wstring(AnalysisFold::kFoldedImage), k.fold()->Switch()->GetBkImage());
  }
}

}  // namespace
}  // namespace aggregate_panel_test
