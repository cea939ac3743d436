// The hot-concept picker over a small table of concepts: presses on the concept buttons, the
// rankings, select-all, the loss of activation and the reset, each checked on what the user
// sees (the anchor's text, the buttons' states) and on the owner's chosen codes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "panels/market/longhubang/compound/popup_window_rmgn.h"
#include "platform/gdi.h"
#include "platform/testing/test_window.h"
#include "testing/app_fixture/app_fixture.h"

namespace longhubang {
namespace {

using ChosenCodes = std::vector<std::string>;

// Five concepts: "AI" begins "AI芯片" and ends "机AI"; limit leads with 1 then 0; hot with 3
// then 1; main with 4 then 2; concept 1 leads both limit and hot.
std::vector<HotConceptRecord> Concepts() {
  // The three numbers are hot, limit and main, in that order. Hot puts index 1 (9) before 3 (7),
  // limit 1 (20) before 0 (9), and main 4 (900) before 2 (300). The names overlap on purpose of
  // the removal cases, where taking out "AI" must leave the longer names whole.
  return {
      {L"880001", L"AI", 5, 9, 100},        // 0
      {L"880002", L"AI芯片", 9, 20, 50},    // 1
      {L"880003", L"机AI", 1, 1, 300},      // 2
      {L"880004", L"光伏", 7, 2, 10},       // 3
      {L"880005", L"储能", 2, 3, 900},      // 4
  };
}

// Holds the three things a choice touches: the picker, the option in another window whose text
// shows the choice, and the list of codes the picker writes through a pointer. The helpers pump
// after each action, so the checks see the settled state.
class PopupWindowRmgnTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
    // Opened before the picker, whose creation needs this window's handle.
    anchor_host_.Open(20, 20, 300, 40);
    anchor_ = dynamic_cast<DuiLib::COptionUI*>(anchor_host_.pm().FindControl(L"rmgnbk"));
    ASSERT_NE(nullptr, anchor_);
    popup_.Create(anchor_host_.GetHWND(), PopupWindowRMGN::kClassName, WS_POPUP | WS_CLIPCHILDREN | WS_BORDER,
                  WS_EX_TOOLWINDOW);
    ASSERT_NE(nullptr, popup_.GetHWND());
    ::SetWindowPos(popup_.GetHWND(), nullptr, 20, 65, 566, 420, SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(popup_.GetHWND(), SW_SHOWNOACTIVATE);
  }
  void TearDown() override {
    // The picker goes before the window that holds its anchor. It may already be gone, hence the
    // test.
    if (::IsWindow(popup_.GetHWND())) ::DestroyWindow(popup_.GetHWND());
    anchor_host_.Destroy();
    PumpUntilIdle();
    AppFixture::TearDown();
  }

  // Returns the number of buttons made. The pump lets the new buttons be laid out, which Click()
  // needs to aim at them.
  int Init(const std::vector<HotConceptRecord>& concepts) {
    const int made = popup_.Init(concepts, anchor_, &codes_);
    PumpUntilIdle();
    return made;
  }
  // A press and a release of the left button on the middle of concept |index|, as the mouse sends them.
  void Click(int index) {
    // Fetched at each click, because Init() replaces the buttons and an older list would point to
    // controls that are gone.
    const std::vector<DuiLib::COptionUI*> buttons = popup_.ConceptButtons();
    ASSERT_LT(static_cast<size_t>(index), buttons.size());
    const RECT rc = buttons[index]->GetPos();
    ASSERT_GT(rc.right, rc.left) << "button " << index << " is laid out";
    // The message carries client coordinates packed in one value, the same coordinates the
    // button's position is given in. Going through the window exercises the real mouse path, where
    // a press and its release must count as one choice.
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ::SendMessage(popup_.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessage(popup_.GetHWND(), WM_LBUTTONUP, 0, at);
    PumpUntilIdle();
  }
  DuiLib::COptionUI* Option(const wchar_t* name) {
    // Null if the picker has no control of that name or it is not an option.
    return dynamic_cast<DuiLib::COptionUI*>(popup_.paint_manager().FindControl(name));
  }
  void Set(const wchar_t* name, bool on) {
    DuiLib::COptionUI* option = Option(name);
    ASSERT_NE(nullptr, option) << "the layout holds the option";
    // Switches the state directly instead of pressing the button, so the test needs no position
    // for it; the picker reacts to the change of state.
    option->Selected(on);
    PumpUntilIdle();
  }
  std::wstring AnchorText() const { return anchor_->GetText().GetData(); }
  // The indexes of the selected concept buttons.
  std::vector<int> Chosen() {
    // The result follows the order of the buttons, whereas the codes and the anchor's text follow
    // the order of the choices. Comparing both catches a mix-up between them.
    std::vector<int> out;
    const std::vector<DuiLib::COptionUI*> buttons = popup_.ConceptButtons();
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]->IsSelected()) out.push_back(static_cast<int>(i));
    return out;
  }

  duitest::MarkupWindow anchor_host_{duitest::InWindow(
      L"<HorizontalLayout><Option name=\"rmgnbk\" width=\"200\" text=\"请选择热门概念\"/><Control/></HorizontalLayout>", 300, 40)};
  // Owned by the host window's control tree, so it is valid only until that window is destroyed.
  DuiLib::COptionUI* anchor_ = nullptr;
  PopupWindowRMGN popup_;
  ChosenCodes codes_;
};

TEST_F(PopupWindowRmgnTest, InitMakesOneButtonPerConceptAndKeepsTheChoiceOnTheAnchor) {
  ASSERT_EQ(5, Init(Concepts()));
  const std::vector<DuiLib::COptionUI*> buttons = popup_.ConceptButtons();
  ASSERT_EQ(5u, buttons.size());
  EXPECT_EQ(L"AI芯片", std::wstring(buttons[1]->GetText().GetData()));
  // Each button carries its record: the concept's code as user data and its index in the list,
  // written as text, as its name.
  EXPECT_EQ(L"880002", std::wstring(buttons[1]->GetUserData().GetData()));
  EXPECT_EQ(L"1", std::wstring(buttons[1]->GetName().GetData()));
  EXPECT_EQ(100, buttons[1]->GetFixedWidth());
  EXPECT_EQ(58, buttons[1]->GetFixedHeight());
  EXPECT_FALSE(buttons[1]->IsSelected());

  Click(1);
  Click(3);
  EXPECT_EQ(L"AI芯片/光伏", AnchorText());
  EXPECT_EQ((ChosenCodes{"880002", "880004"}), codes_);
  // New records rebuild the buttons; the codes and the text stay until the next change.
  ASSERT_EQ(2, Init({Concepts()[0], Concepts()[4]}));
  EXPECT_TRUE(Chosen().empty());
  EXPECT_EQ(L"AI芯片/光伏", AnchorText());
  EXPECT_EQ((ChosenCodes{"880002", "880004"}), codes_);
  // An empty list is valid input: no buttons are made, and those of the last list are removed.
  ASSERT_EQ(0, Init({}));
  EXPECT_TRUE(popup_.ConceptButtons().empty());
}

TEST_F(PopupWindowRmgnTest, PressesOnConceptsAddAndRemoveWholeNames) {
  // |anchor| and |codes| are in the order of the presses, |chosen| in the order of the buttons.
  // Presses 3, 0, 4 therefore give the text "光伏/AI/储能" but the indexes 0, 3, 4. In the last case 0
  // is chosen, dropped and chosen again after 1, so it ends up behind it.
  const struct {
    const char* what;
    std::vector<int> clicks;
    std::wstring anchor;
    ChosenCodes codes;
    std::vector<int> chosen;
  } cases[] = {
      {"one press chooses once, not twice for press and release", {1}, L"AI芯片", {"880002"}, {1}},
      {"presses in order", {3, 0, 4}, L"光伏/AI/储能", {"880004", "880001", "880005"}, {0, 3, 4}},
      {"the only one off shows the placeholder", {0, 0}, L"请选择热门概念", {}, {}},
      {"a name beginning another stays whole", {1, 0, 0}, L"AI芯片", {"880002"}, {1}},
      {"a name ending another stays whole", {0, 2, 0}, L"机AI", {"880003"}, {2}},
      {"the first of three off", {0, 1, 2, 0}, L"AI芯片/机AI", {"880002", "880003"}, {1, 2}},
      {"the middle of three off", {0, 1, 2, 1}, L"AI/机AI", {"880001", "880003"}, {0, 2}},
      {"off and on again goes last", {0, 1, 0, 0}, L"AI芯片/AI", {"880002", "880001"}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(5, Init(Concepts()));
    // Init() leaves the previous choice in the codes and the text, so without the reset a case
    // would add to the one before it.
    popup_.Reset();
    for (int index : c.clicks) Click(index);
    EXPECT_EQ(c.anchor, AnchorText());
    EXPECT_EQ(c.codes, codes_);
    EXPECT_EQ(c.chosen, Chosen());
  }
}

TEST_F(PopupWindowRmgnTest, RankingsPickTheTwoLeadingConceptsOfEach) {
  // Nine concepts, each ranking led by three of its own (limit c0-c2, hot c3-c5, main c6-c8) and
  // the rest at 0: a third pick of a ranking would be a concept no other ranking leads.
  std::vector<HotConceptRecord> nine;
  // Each group of three gets 9, 8 and 7 in its own ranking: limit for c0 to c2, hot for c3 to c5
  // (12 - i), main for c6 to c8 (15 - i). The third of a group is thus well above the zeros and
  // would be the first to appear if a ranking took one too many.
  for (int i = 0; i < 9; ++i)
    nine.push_back({L"88020" + std::to_wstring(i), L"c" + std::to_wstring(i), i >= 3 && i < 6 ? 12 - i : 0,
                    i < 3 ? 9 - i : 0, i >= 6 ? 15 - i : 0});
  const struct {
    const char* what;
    std::vector<HotConceptRecord> concepts;
    // The switches are thrown one after another, each pumped before the next, so a case also
    // covers the recalculation after each step.
    std::vector<const wchar_t*> on;  // rankings switched on, in this order
    std::vector<const wchar_t*> off;  // then switched off
    std::wstring anchor;
    // A ranking's picks are listed in button order, not by value: limit ranks concept 1 (20) above
    // 0 (9), yet the result is 880001, 880002. Concept 1 leads limit and hot alike, so those two
    // rankings together give three codes, not four.
    ChosenCodes codes;
  } cases[] = {
      {"limit, in button order", Concepts(), {L"op_limit"}, {}, L"AI/AI芯片", {"880001", "880002"}},
      {"hot", Concepts(), {L"op_hot"}, {}, L"AI芯片/光伏", {"880002", "880004"}},
      {"main, 64-bit", Concepts(), {L"op_main"}, {}, L"机AI/储能", {"880003", "880005"}},
      {"a concept leading two rankings is chosen once", Concepts(), {L"op_limit", L"op_hot"}, {},
       L"AI/AI芯片/光伏", {"880001", "880002", "880004"}},
      {"all three", Concepts(), {L"op_limit", L"op_hot", L"op_main"}, {},
       L"AI/AI芯片/机AI/光伏/储能", {"880001", "880002", "880003", "880004", "880005"}},
      {"two rankings choose four at most", nine, {L"op_limit", L"op_hot"}, {}, L"c0/c1/c3/c4",
       {"880200", "880201", "880203", "880204"}},
      {"three rankings choose six at most", nine, {L"op_limit", L"op_hot", L"op_main"}, {}, L"c0/c1/c3/c4/c6/c7",
       {"880200", "880201", "880203", "880204", "880206", "880207"}},
      {"one ranking off leaves the other's picks", Concepts(), {L"op_limit", L"op_main"}, {L"op_limit"},
       L"机AI/储能", {"880003", "880005"}},
      {"the last ranking off shows the placeholder", Concepts(), {L"op_hot"}, {L"op_hot"}, L"请选择热门概念",
       {"880002", "880004"}},
      {"a list of one", {Concepts()[3]}, {L"op_main"}, {}, L"光伏", {"880004"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The count is not checked here because the lists differ in length, down to a single concept,
    // where a ranking can pick only one.
    Init(c.concepts);
    popup_.Reset();
    Click(0);  // a choice of one's own, which a ranking replaces
    for (const wchar_t* name : c.on) Set(name, true);
    for (const wchar_t* name : c.off) Set(name, false);
    EXPECT_EQ(c.anchor, AnchorText());
    EXPECT_EQ(c.codes, codes_);
    EXPECT_FALSE(Option(L"op_select_all")->IsSelected());
  }
  // Two rankings whose leaders differ choose all four leaders, three all six.
  std::vector<HotConceptRecord> many;
  // Here the two leaders of each ranking are tied at 9: 0 and 1 for hot, 2 and 3 for limit, 4 and
  // 5 for main. Concepts 6 and 7 have nothing but zeros and must stay unchosen.
  for (int i = 0; i < 8; ++i)
    many.push_back({L"88010" + std::to_wstring(i), L"c" + std::to_wstring(i), i == 0 || i == 1 ? 9 : 0,
                    i == 2 || i == 3 ? 9 : 0, i == 4 || i == 5 ? 9 : 0});
  Init(many);
  popup_.Reset();
  Set(L"op_limit", true);
  Set(L"op_hot", true);
  // Limit was switched on first and brought 2 and 3; hot then adds 0 and 1 without taking them
  // away.
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Chosen());
  Set(L"op_main", true);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), Chosen());
  EXPECT_EQ(6u, codes_.size());
}

TEST_F(PopupWindowRmgnTest, SelectAllChoosesEveryConceptInOrderAndClearsTheRankings) {
  std::vector<HotConceptRecord> thirty;
  ChosenCodes all;
  std::wstring names;
  // Hot falls with the index while limit and main rise, so hot is led by the first two concepts
  // and limit by the last two. The expected codes and the joined names are built in the same loop,
  // with no slash before the first name.
  for (int i = 0; i < 30; ++i) {
    thirty.push_back({std::to_wstring(880100 + i), L"概念" + std::to_wstring(i), 30 - i, i, i});
    all.push_back(std::to_string(880100 + i));
    names += (i ? L"/" : L"") + thirty.back().name;
  }
  ASSERT_EQ(30, Init(thirty));
  // Switched on beforehand so that select-all has a ranking to clear.
  Set(L"op_hot", true);
  Set(L"op_select_all", true);
  EXPECT_EQ(30u, Chosen().size());
  EXPECT_EQ(all, codes_);
  EXPECT_EQ(names, AnchorText());
  // The button's caption names what the next press would do, so it changes with the state and must
  // change back when select-all ends for any reason tested here.
  EXPECT_EQ(L"取消全选", std::wstring(Option(L"op_select_all")->GetText().GetData()));
  EXPECT_FALSE(Option(L"op_hot")->IsSelected());

  // Switching it off empties the choice completely; the hot ranking that was on before does not
  // come back.
  Set(L"op_select_all", false);
  EXPECT_TRUE(Chosen().empty());
  EXPECT_TRUE(codes_.empty());
  EXPECT_EQ(L"请选择热门概念", AnchorText());
  EXPECT_EQ(L"全选", std::wstring(Option(L"op_select_all")->GetText().GetData()));

  // A ranking after select-all takes its place.
  Set(L"op_select_all", true);
  Set(L"op_limit", true);
  EXPECT_FALSE(Option(L"op_select_all")->IsSelected());
  EXPECT_EQ(L"全选", std::wstring(Option(L"op_select_all")->GetText().GetData()));
  // Limit equals the index, so the leaders are 29 and 28. Their codes come out in button order,
  // and the other 28 concepts of select-all are dropped.
  EXPECT_EQ((ChosenCodes{"880128", "880129"}), codes_);
  SavePng(popup_.GetHWND(), "compound_hot_concepts_picker");
}

TEST_F(PopupWindowRmgnTest, LosingTheActivationUnchecksTheAnchorAndTheResetClearsTheChoice) {
  Init(Concepts());
  // Stands for the state while the picker is open: the button it belongs to is checked.
  anchor_->Selected(true);
  Click(2);
  // The ranking replaces the concept just pressed with its own two leaders, 2 and 4, which is the
  // text expected after the closing.
  Set(L"op_main", true);
  ::SendMessage(popup_.GetHWND(), WM_ACTIVATE, WA_ACTIVE, 0);
  PumpUntilIdle();
  EXPECT_TRUE(anchor_->IsSelected()) << "becoming active changes nothing";
  EXPECT_TRUE(::IsWindowVisible(popup_.GetHWND()));
  ::SendMessage(popup_.GetHWND(), WM_ACTIVATE, WA_INACTIVE, 0);
  PumpUntilIdle();
  // The loss of activation does two things: it unchecks the anchor and hides the window. The
  // window still exists, so the reset below works on a hidden picker.
  EXPECT_FALSE(anchor_->IsSelected());
  EXPECT_FALSE(::IsWindowVisible(popup_.GetHWND()));
  EXPECT_EQ(L"机AI/储能", AnchorText()) << "the choice outlives the closing";

  popup_.Reset();
  EXPECT_EQ(L"请选择热门概念", AnchorText());
  EXPECT_TRUE(codes_.empty());
  EXPECT_TRUE(Chosen().empty());
  // The reset must also clear the switches themselves; a ranking left on would no longer match the
  // empty choice.
  for (const wchar_t* name : {L"op_limit", L"op_hot", L"op_main", L"op_select_all"})
    EXPECT_FALSE(Option(name)->IsSelected()) << name;
}

}  // namespace
}  // namespace longhubang
