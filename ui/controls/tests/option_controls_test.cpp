// The option container, the option with an optional selection notice and the extended menu
// element, in headless windows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "ui/controls/container_option_ui.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/menu_element_ex_ui.h"
#include "ui/controls/option_select_no_event_ui.h"
#include "ui/controls/tests/chart_host.h"
#include "ui/controls/tests/common_control_test.h"

using platform::testing::NotifySpy;
using Names = std::vector<std::wstring>;

namespace {

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class OptionControlsTest : public controls_test::CommonControlTest {
 protected:
};

// Three grouped cards (a starts selected from the layout), one ungrouped card, three grouped
// quiet options and one ungrouped quiet option.
constexpr const wchar_t* kOptionsMarkup =
    L"<VerticalLayout name=\"c\"><HorizontalLayout height=\"40\">"
    L"<ContainerOption name=\"a\" group=\"g\" selected=\"TRUE\" width=\"80\" selectedbkcolor=\"#FF3366CC\" hoveredbkcolor=\"#FF222222\"/>"
    L"<ContainerOption name=\"b\" group=\"g\" width=\"80\"/>"
    L"<ContainerOption name=\"cc\" group=\"g\" width=\"80\"/>"
    L"<ContainerOption name=\"free\" width=\"80\"/></HorizontalLayout>"
    L"<HorizontalLayout height=\"30\">"
    L"<OptionSelectNoEvent name=\"x\" group=\"zb\" selected=\"true\" width=\"60\" text=\"MA\"/>"
    L"<OptionSelectNoEvent name=\"y\" group=\"zb\" width=\"60\" text=\"VOL\"/>"
    L"<OptionSelectNoEvent name=\"z\" group=\"zb\" width=\"60\" text=\"MACD\"/>"
    L"<OptionSelectNoEvent name=\"u\" selected=\"true\" width=\"60\" text=\"KDJ\"/>"
    L"</HorizontalLayout></VerticalLayout>";

// One row of the selection table: an action on a freshly opened window, the controls that are on
// afterwards and the notices sent meanwhile, in order.
struct OptionCase {
  const char* what;
  std::function<void(HWND)> act;
  Names selected;       // of a, b, cc, free, x, y, z, u
  Names killfocus;      // "killfocus:<sender>"
  Names selectchanged;  // "selectchanged:<sender>"
};

// The markup mixes two kinds of control. A card answers to the ContainerOption interface and is
// asked first; whatever does not is taken to be an Option, so the name must belong to one of the
// two.
bool IsOn(HWND hwnd, const wchar_t* name) {
  DuiLib::CControlUI* c = DuiLib::CPaintManagerUI::FromWindow(hwnd)->FindControl(name);
  if (auto* card = static_cast<CContainerOptionUI*>(c->GetInterface(L"ContainerOption"))) return card->IsSelected();
  return static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option"))->IsSelected();
}

// Fixes who is selected and who is told for clicks and for direct calls. A click on a grouped card
// sends killfocus from the other cards of its group, including cc, which was not selected, and
// selectchanged from the new one only. Clicking the card already selected is silent, while an
// ungrouped card toggles and reports both times.
TEST_F(OptionControlsTest, GroupSelectionTable) {
  // The second argument of Selected decides whether a selectchanged notice is sent. Even with true
  // there is none if the state does not change, as the row selecting x again shows.
  auto quiet = [](HWND h, const wchar_t* name) {
    return static_cast<COptionSelectNoEventUI*>(DuiLib::CPaintManagerUI::FromWindow(h)->FindControl(name));
  };
  const std::vector<OptionCase> cases = {
      {"click a grouped card", [this](HWND h) { Click(h, L"b"); },
       {L"b", L"x", L"u"}, {L"killfocus:a", L"killfocus:cc"}, {L"selectchanged:b"}},
      {"click the selected grouped card", [this](HWND h) { Click(h, L"a"); },
       {L"a", L"x", L"u"}, {}, {}},
      {"click an ungrouped card twice", [this](HWND h) { Click(h, L"free"); Click(h, L"free"); },
       {L"a", L"x", L"u"}, {}, {L"selectchanged:free", L"selectchanged:free"}},
      {"press on a card, release outside",
       [](HWND h) {
         // Client point 120,20 lies in card b, which spans 80 to 160 in a row 40 high. The release
         // at y 120 is below the window's height of 100, so the press must not turn into a click.
         POINT p{120, 20};
         ClientToScreen(h, &p);
         platform::input::Move(p.x, p.y);
         platform::input::Down(platform::input::Button::kLeft);
         platform::input::Move(p.x, p.y + 100);
         platform::input::Up(platform::input::Button::kLeft);
       },
       {L"a", L"x", L"u"}, {}, {}},
      {"quiet select in a group", [quiet](HWND h) { quiet(h, L"y")->Selected(true, false); },
       {L"a", L"y", L"u"}, {}, {}},
      {"quiet select of the current state", [quiet](HWND h) { quiet(h, L"x")->Selected(true, true); },
       {L"a", L"x", L"u"}, {}, {}},
      {"the user clicks a quiet option", [this](HWND h) { Click(h, L"z"); },
       {L"a", L"z", L"u"}, {}, {L"selectchanged:z"}},
      {"notified clear of an ungrouped quiet option", [quiet](HWND h) { quiet(h, L"u")->Selected(false, true); },
       {L"a", L"x"}, {}, {L"selectchanged:u"}},
      {"quiet clear of an ungrouped quiet option", [quiet](HWND h) { quiet(h, L"u")->Selected(false, false); },
       {L"a", L"x"}, {}, {}},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the input state of the case before, such as the pointer position left outside by the
    // press-and-release row.
    platform::input::Reset();
    Open<DuiLib::CControlUI>(kOptionsMarkup, 400, 100);
    HWND h = win_->GetHWND();
    // Attached after the window is open, so selections made by the layout itself are not counted
    // as notices.
    NotifySpy spy(&win_->pm());
    c.act(h);
    PumpUntilIdle();
    Names on;
    // Queried in the order used by the expected lists, since the vectors are compared element by
    // element.
    for (const wchar_t* n : {L"a", L"b", L"cc", L"free", L"x", L"y", L"z", L"u"})
      if (IsOn(h, n)) on.push_back(n);
    EXPECT_EQ(on, c.selected);
    EXPECT_EQ(spy.Seen(L"killfocus"), c.killfocus);
    EXPECT_EQ(spy.Seen(L"selectchanged"), c.selectchanged);
  }
}

// Both a selected and a hover colour are set on card a. While it is selected the selected colour
// wins, with or without the pointer; once it is cleared, hovering paints the hover colour.
TEST_F(OptionControlsTest, SelectedCardKeepsItsColourWhileHovered) {
  Open<DuiLib::CControlUI>(kOptionsMarkup, 400, 100);
  HWND h = win_->GetHWND();
  NotifySpy spy(&win_->pm());
  // Repaints the window and keeps the brushes of the filled rectangles drawn for one control.
  // Comparing the whole vector also catches a second fill laid over the first.
  auto fills = [&](const char* name) {
    std::vector<COLORREF> out;
    const platform::gdi::DrawOps ops = Repaint(h).In(name).Of("fill_rect");
    for (const auto& op : ops.ops()) out.push_back(op.brush);
    return out;
  };
  const COLORREF selected = charts_test::Ref(0xFF3366CC);
  ASSERT_TRUE(MoveTo(h, L"a"));
  EXPECT_EQ(fills("a"), std::vector<COLORREF>{selected});
  // Below both rows, which end at 40 + 30 = 70, and right of the last card, which ends at 320, so
  // the pointer leaves the card without entering another.
  MoveTo(h, POINT{390, 90});
  EXPECT_EQ(fills("a"), std::vector<COLORREF>{selected});
  // One notice each way, carrying the card's name.
  std::vector<std::wstring> notices;
  // The spy sees notices from the whole window, so they are filtered by sender. For these hover
  // notices wParam points to a string object with the card's name, hence the cast.
  for (const auto& e : spy.entries())
    if (e.control == win_->Get<CContainerOptionUI>(L"a"))
      notices.push_back(e.type + L":" + reinterpret_cast<const DuiLib::CDuiString*>(e.wParam)->str());
  EXPECT_EQ(notices, (Names{L"mouseenter:a", L"mouseleave:a"}));
  // Hovering an unselected card with a hover colour paints that colour.
  auto* a = win_->Get<CContainerOptionUI>(L"a");
  // Clears the card by a direct call; the pointer is moved back onto it afterwards to make it
  // hovered again.
  a->Selected(false);
  ASSERT_TRUE(MoveTo(h, L"a"));
  EXPECT_EQ(fills("a"), std::vector<COLORREF>{charts_test::Ref(0xFF222222)});
}

// ---- menu element ----------------------------------------------------------------------------

const wchar_t* kExMenu =
    L"<Window><Menu itemselectedimage=\"common/button_bg.png\" itemselectedbkcolor=\"#FF445566\">"
    L"<MenuElementEx name=\"plain\" text=\"默认\"/>"
    L"<MenuElementEx name=\"off\" text=\"不画\" drawselectedimage=\"false\"/>"
    L"<MenuElementEx name=\"cap\" text=\"大写\" drawselectedimage=\"True\"/>"
    L"<MenuElementEx name=\"more\" text=\"周期\"><MenuElementEx name=\"d1\" text=\"日线\"/></MenuElementEx>"
    L"</Menu></Window>";

// Listens for the notice a menu sends when it opens a sub menu, whose window arrives in wParam.
struct PopLog : DuiLib::INotifyUI {
  void Notify(DuiLib::TNotifyUI& msg) override {
    if (msg.sType != L"POP_CHILD_MENU") return;
    subs.push_back(reinterpret_cast<DuiLib::CMenuWnd*>(msg.wParam));
    // Checked while the notice is being handled, to show that the window already exists at that
    // moment. One failure keeps alive false for good.
    alive = alive && IsWindow(subs.back()->GetHWND());
  }
  std::vector<DuiLib::CMenuWnd*> subs;
  bool alive = true;
};

// Covers two features of the extended element: switching off the selected image for a single item,
// and announcing its sub menu when it opens.
TEST_F(OptionControlsTest, MenuElementExSubMenuAndSelectedImage) {
  Open<DuiLib::CControlUI>(L"<Control name=\"c\"/>", 800, 600);
  auto* menu = new DuiLib::CMenuWnd();
  menu->Init(nullptr, kExMenu, POINT{100, 100}, &win_->pm(), nullptr, 6);
  PopLog log;
  menu->GetPaintManager().AddNotifier(&log);
  PumpUntilIdle();
  DuiLib::CPaintManagerUI& pm = menu->GetPaintManager();
  auto* more = dynamic_cast<CMenuElementExUI*>(pm.FindControl(L"more"));
  ASSERT_NE(more, nullptr);
  EXPECT_TRUE(dynamic_cast<CMenuElementExUI*>(pm.FindControl(L"plain"))->IsDrawSelectedImage());
  EXPECT_FALSE(dynamic_cast<CMenuElementExUI*>(pm.FindControl(L"off"))->IsDrawSelectedImage());
  // Without the attribute the image is drawn, as for plain. The value "True" with a capital reads
  // as false, just like "false".
  EXPECT_FALSE(dynamic_cast<CMenuElementExUI*>(pm.FindControl(L"cap"))->IsDrawSelectedImage());

  // Each selected item: its colour always, the selected image only when allowed.
  for (const char* name : {"plain", "off", "cap"}) {
    SCOPED_TRACE(name);
    auto* item = dynamic_cast<CMenuElementExUI*>(pm.FindControl(DuiLib::Utf8ToWide(name).c_str()));
    // Selects through the menu and not by hovering, so the painting is checked apart from pointer
    // input.
    menu->GetMenuUI()->SelectItem(item->GetIndex());
    auto ops = Repaint(menu->GetHWND()).In(name);
    bool image = false;
    // The image and the colour are looked for separately: all three items must fill with the
    // selected colour, but only plain may also draw the image.
    for (const auto& op : ops.ops()) image = image || op.image == "common/button_bg.png";
    bool colour = false;
    const platform::gdi::DrawOps fills = ops.Of("fill_rect");
    for (const auto& op : fills.ops()) colour = colour || op.brush == charts_test::Ref(0xFF445566);
    EXPECT_TRUE(colour);
    EXPECT_EQ(image, std::string(name) == "plain");
  }

  // Moving the pointer to the middle of the item, without a click, is enough to open its sub menu.
  // Exactly one notice must come, and it must carry the window the element itself holds in
  // m_pSubMenu.
  RECT r = more->GetPos();
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(menu->GetHWND(), &p);
  platform::input::Move(p.x, p.y);
  PumpUntilIdle();
  ASSERT_EQ(log.subs.size(), 1u);
  EXPECT_EQ(log.subs[0], more->m_pSubMenu);
  EXPECT_TRUE(log.alive);
  // The menu's paint manager still refers to log, a local of this test, so the menus are closed
  // and the messages pumped before log goes out of scope.
  DuiLib::ContextMenuObserver::Get().CloseAll();
  PumpUntilIdle();
}

const wchar_t* kIconMenu =
    L"<Window><Menu>"
    L"<MenuElementEx name=\"save\" text=\"保存\" height=\"25\" iconsize=\"12,12\""
    L" iconnormal=\"file='menu/menu_icon_save_layout.png' source='0,0,12,12'\""
    L" iconhot=\"file='menu/menu_icon_save_layout.png' source='12,0,24,12'\"/>"
    L"<MenuElementEx name=\"line\" lineitem=\"true\" linepadding=\"1,0,2,1\" linecolor=\"#FF171717\" height=\"1\"/>"
    L"<MenuElementEx name=\"after\" text=\"之后\" height=\"25\"/>"
    L"</Menu></Window>";

// Checks that the icon attributes reach the drawing, and that a line item is painted as a bare
// rule and swallows a click.
TEST_F(OptionControlsTest, MenuElementExDrawsItsIconAndASeparatorThatTakesNoClick) {
  Open<DuiLib::CControlUI>(L"<Control name=\"c\"/>", 800, 600);
  auto* menu = new DuiLib::CMenuWnd();
  menu->Init(nullptr, kIconMenu, POINT{100, 100}, &win_->pm(), nullptr, 6);
  PumpUntilIdle();
  DuiLib::CPaintManagerUI& pm = menu->GetPaintManager();
  auto* save = dynamic_cast<CMenuElementExUI*>(pm.FindControl(L"save"));
  auto* line = dynamic_cast<CMenuElementExUI*>(pm.FindControl(L"line"));
  ASSERT_NE(save, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(12, save->GetIconSize().cy);
  EXPECT_TRUE(line->IsLineType());
  // The padding is given as left, top, right, bottom, so "1,0,2,1" puts 2 on the right.
  EXPECT_EQ(2, line->GetLinePadding().right);

  bool drawn = false;
  const platform::gdi::DrawOps saveOps = Repaint(menu->GetHWND()).In("save");
  for (const auto& op : saveOps.ops())
    drawn = drawn || op.image.find("menu_icon_save_layout.png") != std::string::npos;
  EXPECT_TRUE(drawn) << "the icon";
  // The separator: one line of its colour inside its padding, no text.
  const RECT r = line->GetPos();
  bool lined = false;
  const platform::gdi::DrawOps lineOps = Repaint(menu->GetHWND()).In("line").Of("fill_rect");
  // The rule is inset by 1 on the left and 2 on the right: an element from 0 to 100 must show a
  // fill from 1 to 98.
  for (const auto& op : lineOps.ops())
    lined = lined || (op.brush == charts_test::Ref(0xFF171717) && op.rect.left == r.left + 1 && op.rect.right == r.right - 2);
  EXPECT_TRUE(lined);

  NotifySpy spy(&pm);
  // The separator is one pixel high, so its top row is the only row that hits it; bottom already
  // belongs to what follows.
  POINT p{(r.left + r.right) / 2, r.top};
  ClientToScreen(menu->GetHWND(), &p);
  platform::input::Move(p.x, p.y);
  platform::input::Click(p.x, p.y);
  PumpUntilIdle();
  // The spy was attached to the menu's own paint manager before the click, so an itemclick sent
  // from the separator would be counted here.
  EXPECT_EQ(0u, spy.Count(L"itemclick")) << "a separator is no item";
  spy.Attach(nullptr);  // closing frees the menu's paint manager before the spy goes
  DuiLib::ContextMenuObserver::Get().CloseAll();
  PumpUntilIdle();
}

}  // namespace
