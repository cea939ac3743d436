// The stock details of a secondary window over the harness layout with recording detail
// panels and the real store: the open-tag limit, the hand-over between kinds, the names from
// the store, the paging command's entry action, the detail tags and Escape.
#include <gtest/gtest.h>

#include "app/windows/secondary/tests/sub_controller_harness.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/detail_paging.h"

namespace subwnd_test {
namespace {

// Drives a real SubMainPanelController through its show calls and checks what the harness
// recorded. Each test first calls MakeRecordingController, since the helpers here use controller_
// and the recording panels exist only once a show has created them. Panels write to the shared
// log_ with their kind in front, 1 for the single stock and 2 for the block, so a test notes the
// log's size before a step and reads only the lines added after it. Tag titles come from the bar,
// with the selected one in square brackets.
class SubDetailTest : public SubControllerTest {
 protected:
  bool Single(const std::wstring& code, const std::wstring& name = L"", int32_t entry = 0) {
    // The market follows from the code: 600000 and "refused" give 1, anything else 0, so 399001 is
    // asked for in market 0. These pairs have to match the entries in FillStore.
    return controller_->ShowSingleStock(code[0] == L'6' || code == L"refused" ? 1 : 0, code, name, entry, false, 0,
                                        nullptr);
  }
  bool Block(const std::wstring& code) { return controller_->ShowBlockStock(8, code, L"", 0, false, 0, nullptr); }
  bool Index(const std::wstring& code) { return controller_->ShowIndexStock(0, code, L"", 0, false, 0, nullptr); }
};

TEST_F(SubDetailTest, WithThirtyTagsAKindInUseIsReusedAndANewKindIsRefusedWithTheWarning) {
  MakeRecordingController();
  ASSERT_TRUE(Single(L"600000"));
  // Types 0 to 28 add 29 web tags to the stock's one, which fills the bar to exactly 30.
  for (int16_t type = 0; type < 29; ++type) ASSERT_TRUE(Web(type, L"https://a.example/" + std::to_wstring(type), L"w"));
  ASSERT_EQ(30, bar_->GetCount());

  // The single-stock kind already has a tag, so a second code rebinds the same panel without
  // needing a 31st.
  EXPECT_TRUE(Single(L"600036"));
  EXPECT_EQ(L"600036", panels_[kDetailSingleStock]->GetStockCode());
  EXPECT_TRUE(boxes_.empty());

  EXPECT_FALSE(Block(L"880001"));
  EXPECT_FALSE(Web(29, L"https://b.example/", L"w"));
  // The lookup uses count because operator[] would insert a null entry. Zero shows that the
  // refusal came before the panel creator ran.
  EXPECT_EQ(0u, panels_.count(kDetailBlock));
  EXPECT_EQ(nullptr, controller_->GetWebPanel(29));
  const std::string box = Text(L"IDR_MSGBOX_CATION_STR") + ": " + Text(L"IDR_TEXT_PAGETAG_NUM_MAX_TIPS") +
                          " cancel 0 icon 3";
  // One box for each of the two refused shows, the block and the web page.
  EXPECT_EQ((Strings{box, box}), boxes_);
  EXPECT_EQ(30, bar_->GetCount());
}

TEST_F(SubDetailTest, ABlockAfterAStockHidesTheStockAndTakesOverItsViewState) {
  MakeRecordingController();
  ASSERT_TRUE(Single(L"600000"));
  EXPECT_EQ(2, pageArea_->GetCurSel());
  const size_t mark = log_.size();
  ASSERT_TRUE(Block(L"880001"));
  // The order matters: the new panel is created before the old one is hidden. The stock's own "1
  // created" lies before the mark.
  EXPECT_EQ((Strings{"2 created", "1 hide"}), LogFrom(mark));
  EXPECT_FALSE(panels_[kDetailSingleStock]->IsVisible());
  EXPECT_TRUE(panels_[kDetailBlock]->IsVisible());
  // tookFrom is set only by UpdateRemeberState, so equality proves that the block was handed the
  // stock panel's state getter.
  EXPECT_EQ(panels_[kDetailSingleStock]->GetRememberStateGetter(), panels_[kDetailBlock]->tookFrom);
  EXPECT_EQ(panels_[kDetailBlock], detail_->GetItemAt(detail_->GetCurSel()));
  EXPECT_EQ(kDetailBlock, controller_->CurrentDetailKind());
  EXPECT_EQ(2, pageArea_->GetCurSel());
  EXPECT_FALSE(market_->IsVisible());
  EXPECT_EQ((Strings{"浦发银行", "[银行]"}), Tabs());

  // A single stock that is not a Shanghai or Shenzhen one is refused silently.
  EXPECT_FALSE(Single(L"399001"));
  // Here the code is in the store, but under market 8, which the single-stock show does not
  // accept.
  EXPECT_FALSE(controller_->ShowSingleStock(8, L"880001", L"", 0, false, 0, nullptr));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(kDetailBlock, controller_->CurrentDetailKind());
}

TEST_F(SubDetailTest, TheNameComesFromTheStoreAndARefusedBindingIsLogged) {
  MakeRecordingController();
  ui_controls_test::ClientLogCapture log;
  struct Case {
    int32_t kind;
    int32_t market;
    const wchar_t* code;
    const wchar_t* name;
    std::string tab;
  };
  const std::vector<Case> cases = {
      {kDetailIndex, 0, L"399999", L"", ""},  // unknown to the store
      {kDetailIndex, 0, L"399001", L"", "深证成指"},
      {kDetailIndex, 1, L"000001", L"指数甲", "指数甲"},  // a given name is kept
      {kDetailSingleStock, 1, L"refused", L"", "拒绝"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.code));
    const bool shown = c.kind == kDetailIndex
                           ? controller_->ShowIndexStock(c.market, c.code, c.name, 0, false, 0, nullptr)
                           : controller_->ShowSingleStock(c.market, c.code, c.name, 0, false, 0, nullptr);
    // The show succeeds even for "refused", whose Bind returns false; a failed binding leaves the
    // tag in place and only adds a log line.
    ASSERT_TRUE(shown);
    pagetag::tagPageTagData probe;
    // The kind alone is enough to find a detail tag, so the three index cases look up the same
    // tag, retitled by each show.
    probe.kind = static_cast<uint16_t>(c.kind);
    const pagetag::tagPageTagData* tag = controller_->GetPageTabMgr().FindPageTag(probe);
    ASSERT_NE(nullptr, tag);
    EXPECT_EQ(c.tab, Narrow(tag->title));
    EXPECT_EQ(c.code, tag->stock.code);
  }
  EXPECT_TRUE(log.Contains("[SubMainPanelController] failed to bind single setcode[1], code[refused].")) << log.Joined();
  EXPECT_FALSE(log.Contains("failed to bind single setcode[0]")) << log.Joined();
}

TEST_F(SubDetailTest, TheEntryCommandsFirstSetFlagPicksTheEntryActionAndIsCleared) {
  MakeRecordingController();
  struct Case {
    uint8_t info, trade, enter;
    std::string action;
    uint8_t infoAfter, tradeAfter;
  };
  // Only the flag that was acted on is cleared: with 1, 1, 1 the first action runs and the second
  // flag stays 1. The third flag is never cleared, as the check against c.enter shows.
  const std::vector<Case> cases = {
      {1, 1, 1, "1 enter first", 0, 1},
      {0, 1, 1, "1 enter second", 0, 0},
      {0, 0, 1, "1 enter third", 0, 0},
      {0, 0, 0, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    auto command = std::make_unique<SingleDetailPanelEnterBase>();
    command->openInformation = c.info;
    command->openTradeDetails = c.trade;
    command->openedWithEnter = c.enter;
    const int32_t id = detail_->AddSingleDetailEnterCommand(std::move(command));
    // An id of 0 is what the other shows pass when they have no entry command, so a stored command
    // must get another one.
    ASSERT_NE(0, id);
    const size_t mark = log_.size();
    ASSERT_TRUE(Single(L"600000", L"", id));
    Strings actions;
    for (const std::string& line : LogFrom(mark)) {
      // The first round also logs "1 created", so only the entry actions are compared.
      if (line.find("enter") != std::string::npos) actions.push_back(line);
    }
    EXPECT_EQ(c.action.empty() ? Strings{} : Strings{c.action}, actions);
    // Filled with 9 so that an expected 0 must have been written by the call.
    uint8_t flags[3] = {9, 9, 9};
    ASSERT_TRUE(detail_->GetSingleDetailEnterCommandByID(id, flags));
    EXPECT_EQ(c.infoAfter, flags[0]);
    EXPECT_EQ(c.tradeAfter, flags[1]);
    EXPECT_EQ(c.enter, flags[2]);
  }

  // An option given with the show is applied instead, and is then the current option.
  const size_t mark = log_.size();
  ASSERT_TRUE(controller_->ShowSingleStock(1, L"600036", L"", 0, true, 7, nullptr));
  EXPECT_EQ((Strings{"1 option 7"}), LogFrom(mark));
  EXPECT_EQ(7, controller_->GetCurrentDetailOption());
}

TEST_F(SubDetailTest, AnActivatedDetailTagRefreshesAndSelectsItsPanelAClosedOneHidesIt) {
  MakeRecordingController();
  ASSERT_TRUE(Single(L"600000"));
  ASSERT_TRUE(Block(L"880001"));
  // Leaves the detail area, so that the click below has to bring the page area back to index 2.
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr));
  root_->heard.clear();
  const size_t mark = log_.size();
  ASSERT_TRUE(Click(hwnd_, L"浦发银行"));
  EXPECT_EQ((Strings{"1 refresh"}), LogFrom(mark));
  EXPECT_EQ(panels_[kDetailSingleStock], detail_->GetItemAt(detail_->GetCurSel()));
  EXPECT_EQ(2, pageArea_->GetCurSel());
  // A detail tag reports type 0, for which the fake root switches no market page.
  EXPECT_EQ((Strings{"nav 0/0"}), root_->heard);
  EXPECT_EQ(kDetailBlock, controller_->CurrentDetailKind());  // only the show operations move it

  const size_t closing = log_.size();
  ASSERT_TRUE(DoubleClick(hwnd_, L"银行"));
  PumpUntilIdle();
  const Strings closed = LogFrom(closing);
  // Searched for among the lines, as closing may log other calls too.
  EXPECT_NE(closed.end(), std::find(closed.begin(), closed.end(), "2 hide"));
  EXPECT_FALSE(panels_[kDetailBlock]->IsVisible());
  EXPECT_EQ(panels_[kDetailBlock], controller_->GetDetailPanel(kDetailBlock));  // kept
  EXPECT_EQ(nullptr, TabNamed(L"银行"));
}

TEST_F(SubDetailTest, EscapeStopsAtAPanelThatTakesItOtherwiseTheTagBeforeShows) {
  MakeRecordingController();
  struct Case {
    bool consumes;
    Strings tabsAfter;
  };
  const std::vector<Case> cases = {
      {true, {Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN"), "[浦发银行]"}},
      {false, {"[" + Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN") + "]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.consumes);
    // Visiting the market page first makes its tag the one before the stock in both rounds, even
    // though the stock tag is still open in the second.
    ASSERT_TRUE(controller_->SwitchToPage(4, nullptr));
    ASSERT_TRUE(Single(L"600000"));
    // Set after the show, because the first show is what creates the panel; later rounds reuse it.
    panels_[kDetailSingleStock]->consumesEscape = c.consumes;
    const size_t mark = log_.size();
    controller_->OnEscape();
    // The panel is asked before anything else happens. If it declines, the stock tag closes and
    // the market tag is selected.
    EXPECT_EQ("1 escape", LogFrom(mark).front());
    EXPECT_EQ(c.tabsAfter, Tabs());
  }
  // On a market tag Escape goes straight back.
  ASSERT_TRUE(controller_->SwitchToPage(5, nullptr));
  const size_t mark = log_.size();
  controller_->OnEscape();
  // The stock panel still exists but is not asked, since a market page is in front.
  EXPECT_TRUE(LogFrom(mark).empty());
  EXPECT_EQ((Strings{"[" + Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN") + "]"}), Tabs());
}

}  // namespace
}  // namespace subwnd_test
