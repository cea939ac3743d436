// The general pop-up menu's contract, driven with real input: what Init drops and retitles, a
// click reaching the opener under the creator's name before the delegates hear it, a delegate
// stopping only the rest of one notification, and the menu freeing itself and its delegates.
#include "panels/market/custom_menu_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"

namespace {

using DuiLib::ContextMenuObserver;

const wchar_t* kMenu =
    L"<Window><Menu>"
    L"<MenuElement name=\"open\" text=\"打开\"/>"
    L"<MenuElement name=\"copy\" text=\"复制\"/>"
    L"<MenuElement name=\"more\" text=\"更多\">"
    L"<MenuElement name=\"sub1\" text=\"子项一\"/><MenuElement name=\"sub2\" text=\"子项二\"/>"
    L"</MenuElement>"
    L"<MenuElement name=\"close\" text=\"关闭\"/>"
    L"</Menu></Window>";

// One line per notification a receiver heard: "<who> <type>:<sender>[@<virtual window>]".
class Journal {
 public:
  void Add(const std::wstring& who, const DuiLib::TNotifyUI& msg, bool with_window = false) {
    std::wstring line = who + L" " + msg.sType.GetData() + L":" + (msg.pSender ? msg.pSender->GetName().GetData() : L"");
    if (with_window) line += L"@" + std::wstring(msg.sVirtualWnd.GetData());
    lines_.push_back(line);
  }
  // The lines of one notification type, in order.
  std::vector<std::wstring> Of(const std::wstring& type) const {
    std::vector<std::wstring> out;
    for (const std::wstring& line : lines_) {
      const size_t space = line.find(L' ');
      if (line.compare(space + 1, type.size() + 1, type + L":") == 0) out.push_back(line);
    }
    return out;
  }

 private:
  std::vector<std::wstring> lines_;
};

// The opener's side: every notification of the opening window's paint manager.
class Opener : public DuiLib::INotifyUI {
 public:
  Opener(DuiLib::CPaintManagerUI* pm, Journal* journal) : pm_(pm), journal_(journal) { pm_->AddNotifier(this); }
  ~Opener() override { pm_->RemoveNotifier(this); }
  void Notify(DuiLib::TNotifyUI& msg) override { journal_->Add(L"opener", msg, true); }

 private:
  DuiLib::CPaintManagerUI* pm_;
  Journal* journal_;
};

class CustomMenuWndTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    window_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(L"<Control name=\"c\"/>", 800, 600));
    window_->Open(0, 0, 800, 600);
    PumpUntilIdle();
  }
  void TearDown() override {
    ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
    window_.reset();
    PumpUntilIdle();
    UiTest::TearDown();
  }
  DuiLib::CPaintManagerUI* opener() { return &window_->pm(); }
  // A delegate that writes "<who> ..." to |journal| and answers |verdict| for notifications of
  // |stop_on| (true for every other).
  static void AddDelegate(CCustomMenuWnd* menu, const void* id, std::wstring who, Journal* journal,
                          std::wstring stop_on = L"") {
    menu->NotifyEvent().Add(id, [who, journal, stop_on](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      journal->Add(who, *msg);
      return msg->sType != stop_on.c_str();
    });
  }
  // The screen centre of the item |name| in any open menu level; false when none shows it.
  static bool CentreOf(const wchar_t* name, POINT* centre) {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (!ContextMenuObserver::Get().IsMenuWindow(h)) continue;
      DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(h);
      DuiLib::CControlUI* c = pm ? pm->FindControl(name) : nullptr;
      if (!c || c->GetManager() != pm) continue;
      const RECT r = c->GetPos();
      *centre = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ClientToScreen(h, centre);
      return true;
    }
    return false;
  }
  // Moves onto each of |path| in turn (opening its sub-menus) and clicks the last with |button|.
  bool ClickThrough(const std::vector<const wchar_t*>& path,
                    platform::input::Button button = platform::input::Button::kLeft) {
    POINT at{};
    for (const wchar_t* name : path) {
      PumpUntilIdle();
      if (!CentreOf(name, &at)) return false;
      platform::input::Move(at.x, at.y);
      PumpUntilIdle();
    }
    platform::input::Click(at.x, at.y, button);
    PumpUntilIdle();
    return true;
  }
  static std::vector<std::wstring> Items(CCustomMenuWnd* menu) {
    std::vector<std::wstring> out;
    DuiLib::CMenuUI* root = menu->GetMenuUI();
    for (int i = 0; root && i < root->GetCount(); ++i) {
      DuiLib::CControlUI* item = root->GetItemAt(i);
      out.push_back(std::wstring(item->GetName().GetData()) + L"|" + item->GetText().GetData());
    }
    return out;
  }
  static LONG Height(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r.bottom - r.top;
  }

  std::unique_ptr<duitest::MarkupWindow> window_;
};

TEST_F(CustomMenuWndTest, InitDropsTheListedItemsAndRetitlesOthersSkippingNamesTheLayoutLacks) {
  auto* full = new CCustomMenuWnd();
  full->Init(nullptr, kMenu, POINT{100, 100}, opener());
  PumpUntilIdle();
  const LONG loaded = Height(full->GetHWND());
  ContextMenuObserver::Get().CloseAll();
  PumpUntilIdle();

  auto* menu = new CCustomMenuWnd();
  menu->RemoveItems({L"copy", L"nowhere"});
  menu->RemoveItem(L"close");
  menu->SetItemText(L"open", L"查看");
  menu->SetItemText(L"missing", L"无");
  menu->Init(nullptr, kMenu, POINT{100, 100}, opener());
  PumpUntilIdle();
  EXPECT_EQ(Items(menu), (std::vector<std::wstring>{L"open|查看", L"more|更多"}));
  // The window keeps the loaded size until its creator fits it.
  EXPECT_EQ(Height(menu->GetHWND()), loaded);
  menu->ResizeMenu();
  EXPECT_LT(Height(menu->GetHWND()), loaded);
}

TEST_F(CustomMenuWndTest, AClickReachesTheOpenerUnderTheNameAndThenEachDelegateInOrder) {
  struct Case {
    const char* label;
    const wchar_t* name;
    std::vector<const wchar_t*> path;
    std::vector<std::wstring> heard;
  };
  const Case cases[] = {
      {"a top item", L"watch_board", {L"open"},
       {L"opener itemclick:open@watch_board", L"first itemclick:open", L"second itemclick:open"}},
      {"a sub-menu item", L"watch_board", {L"more", L"sub2"},
       {L"opener itemclick:sub2@watch_board", L"first itemclick:sub2", L"second itemclick:sub2"}},
      // Without a name the click still goes out; only maps without a filter take it.
      {"no name", L"", {L"open"}, {L"opener itemclick:open@", L"first itemclick:open", L"second itemclick:open"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Journal journal;
    Opener spy(opener(), &journal);
    auto* menu = new CCustomMenuWnd();
    menu->SetName(c.name);
    AddDelegate(menu, &journal, L"first", &journal);
    AddDelegate(menu, &c, L"second", &journal);
    menu->Init(nullptr, kMenu, POINT{100, 100}, opener());
    ASSERT_TRUE(ClickThrough(c.path));
    EXPECT_EQ(journal.Of(L"itemclick"), c.heard);
    EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 0u);
  }
}

TEST_F(CustomMenuWndTest, ADelegateAnsweringFalseStopsTheLaterOnesForThatNotificationOnly) {
  Journal journal;
  Opener spy(opener(), &journal);
  auto* menu = new CCustomMenuWnd();
  menu->SetName(L"board");
  const int ids[3] = {};
  AddDelegate(menu, &ids[0], L"first", &journal);
  AddDelegate(menu, &ids[1], L"second", &journal, L"itemrclick");
  AddDelegate(menu, &ids[2], L"third", &journal);
  menu->Init(nullptr, kMenu, POINT{100, 100}, opener());
  // A right press on an item selects it and tells of the right click, both in the menu itself.
  ASSERT_TRUE(ClickThrough({L"copy"}, platform::input::Button::kRight));
  EXPECT_EQ(journal.Of(L"itemselect"),
            (std::vector<std::wstring>{L"first itemselect:", L"second itemselect:", L"third itemselect:"}));
  EXPECT_EQ(journal.Of(L"itemrclick"), (std::vector<std::wstring>{L"first itemrclick:copy", L"second itemrclick:copy"}));
  ASSERT_TRUE(ClickThrough({L"copy"}));
  EXPECT_EQ(journal.Of(L"itemclick"), (std::vector<std::wstring>{L"opener itemclick:copy@board", L"first itemclick:copy",
                                                                 L"second itemclick:copy", L"third itemclick:copy"}));
}

TEST_F(CustomMenuWndTest, TheMenuFreesItselfAndItsDelegatesWhenItGoes) {
  struct Case {
    const char* label;
    const wchar_t* layout;
  };
  const Case cases[] = {
      {"closed by Esc", kMenu},
      {"a layout without a menu", L"<Window><Label name=\"x\"/></Window>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> held = token;
    auto* menu = new CCustomMenuWnd();
    menu->RemoveItem(L"copy");
    menu->SetItemText(L"open", L"查看");
    menu->NotifyEvent().Add(&c, [token](void*) { return true; });
    token.reset();
    menu->Init(nullptr, c.layout, POINT{100, 100}, opener());
    PumpUntilIdle();
    if (ContextMenuObserver::Get().OpenCount() > 0) {
      ASSERT_FALSE(held.expired());
      platform::input::Key(VK_ESCAPE);
      PumpUntilIdle();
    }
    EXPECT_EQ(ContextMenuObserver::Get().OpenCount(), 0u);
    EXPECT_TRUE(held.expired());
  }
}

}  // namespace
