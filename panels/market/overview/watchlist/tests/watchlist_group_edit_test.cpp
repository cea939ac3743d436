// The watch-list board's group edits as the user makes them, against the local web service:
// adding a group through the name dialog, renaming and deleting one through its tab's menu,
// the exact form bodies the service receives, the tab row thinned to its width with the
// hidden-group menu, and a drag of a tab. Message boxes are read and answered by the test.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "base/sys/exe_version.h"
#include "base/userdata/user_data_mgr.h"
#include "panels/market/overview/watchlist/group_name_dialog.h"
#include "panels/market/overview/watchlist/tests/modal_script.h"
#include "panels/market/overview/watchlist/tests/watchlist_page_fixture.h"
#include "platform/input.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/grid_ctrl.h"
#include "testing/web_server/canned_replies.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace watchlist_test {
namespace {

// Adding and renaming share this route, so a count under this key covers both. The form body tells
// them apart: a rename carries a groupId, an add does not.
constexpr const char* kGroupEditKey = "IDR_URL_EDIT_ZXG_GROUP";
constexpr const char* kGroupDeleteKey = "IDR_URL_DELETE_ZXG_GROUP";
// Menus are looked up by window class alone, so one left open by an earlier step would be found in
// place of the expected one. Close a menu before looking for the next.
constexpr const wchar_t* kMenuClass = L"QrvlMenuWnd";

// One group as a test describes it. The name and the server id are borrowed pointers: literals are
// fine, but built strings must stay alive until Load has copied them.
struct Group {
  // The local id, under which tabs and the manager are asked. Zero marks the default group.
  int plate_id;
  const wchar_t* name;
  // The id the service knows the group by, which goes out as groupId in the form bodies. The tests
  // keep it different from plate_id, so a body holding the wrong one of the two fails.
  const char* server_id;
  std::vector<ZxgStockInfo> stocks;
};

// Groups are put straight into the manager, the page is opened on them, and input is sent at
// screen positions taken from the controls. Results are read back from the tab row, the manager
// and the requests the local service recorded.
class GroupEditTest : public WatchListPageFixture {
 protected:
  // The base set-up runs first, then the manager, a singleton that outlives one test, is pointed
  // at this fixture's own web client.
  void SetUp() override {
    WatchListPageFixture::SetUp();
    ZxgMgrCenter::GetInstance()->SetWebClient(&web_client());
  }
  // The default group with one stock, a user group with two and an empty one.
  static std::vector<Group> ThreeGroups() {
    // With these stocks the tabs read 自选股(1), 长线(2) and 短线(0). Stock 600000 sits in two groups,
    // and the empty group is the one that can be deleted without a question.
    return {{0, L"自选股", "1", {Stock(1, L"600000")}},
            {1, L"长线", "77", {Stock(1, L"600000"), Stock(0, L"000001")}},
            {2, L"短线", "78", {}}};
  }
  // Fills the manager's local copy without asking the service. Calling it again while the board is
  // open stands for a reload, which some tests use on purpose.
  static void Load(const std::vector<Group>& groups) {
    std::vector<ZxgPlateRecord> records;
    std::map<int, std::vector<ZxgStockInfo>> stocks;
    for (const Group& g : groups) {
      ZxgPlateRecord record;
      record.plate_id = g.plate_id;
      record.name = g.name;
      record.position_key = std::to_wstring(g.plate_id);
      // Type follows from the id: plate 0 gets type 0, every other plate type 1.
      record.type = g.plate_id == 0 ? 0 : 1;
      record.group_id = g.server_id;
      records.push_back(record);
      // An empty group gets an entry too, with no stocks. Two groups with the same plate id would
      // leave two records but one stock list, the later one.
      stocks[g.plate_id] = g.stocks;
    }
    ZxgMgrCenter::GetInstance()->SetLocalCopy(records, stocks);
  }
  // The groups are loaded before the page opens, so the board starts with them. A failed opening
  // gives null, which callers have to assert on, because a fatal gtest assertion cannot be used in
  // a function that returns a value.
  MarketMinePanel* OpenBoard(const std::vector<Group>& groups) {
    Load(groups);
    if (!OpenWatchList()) return nullptr;
    PumpUntilIdle();
    return Board();
  }
  // The titles of the tabs the row shows.
  std::vector<std::wstring> ShownTabs() {
    std::vector<std::wstring> titles;
    for (CContainerzxgExUI* tab : Board()->group_tabs()) {
      if (tab->IsVisible()) titles.push_back(tab->option()->GetText().GetData());
    }
    return titles;
  }
  // Searches hidden tabs as well, so null means that the group has no tab, not that the tab is out
  // of sight.
  CContainerzxgExUI* TabOf(int plate_id) {
    for (CContainerzxgExUI* tab : Board()->group_tabs()) {
      if (tab->plate_id() == plate_id) return tab;
    }
    return nullptr;
  }
  // The rectangle is in the client coordinates of the given window, which therefore has to be the
  // window that hosts the control. From 10 to 50 across, the centre is 30 before the window's own
  // offset is added.
  static POINT ScreenCentre(HWND window, const RECT& r) {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window, &p);
    return p;
  }
  // A right click on the group's tab; the menu it opened (null: none).
  HWND RightClickTab(int plate_id) {
    CContainerzxgExUI* tab = TabOf(plate_id);
    if (!tab) return nullptr;
    // The position is read at the time of the click, since adding, deleting or dragging groups
    // moves the tabs.
    const POINT p = ScreenCentre(window(), tab->option()->GetPos());
    platform::input::Reset();
    platform::input::Move(p.x, p.y);
    platform::input::Click(p.x, p.y, platform::input::Button::kRight);
    PumpUntilIdle();
    return FindWindowW(kMenuClass, nullptr);
  }
  static DuiLib::CMenuUI* MenuRoot(HWND menu) {
    // Each step passes null on, so a missing window, an unpainted one or a root that is no menu
    // all end as null.
    DuiLib::CPaintManagerUI* pm = menu ? DuiLib::CPaintManagerUI::FromWindow(menu) : nullptr;
    DuiLib::CControlUI* root = pm ? pm->GetRoot() : nullptr;
    // GetInterface returns an untyped pointer, so the name asked for and the type cast to must
    // stay in step.
    return root ? static_cast<DuiLib::CMenuUI*>(root->GetInterface(L"Menu")) : nullptr;
  }
  static std::vector<std::wstring> MenuItems(HWND menu) {
    std::vector<std::wstring> items;
    DuiLib::CMenuUI* root = MenuRoot(menu);
    // The root is tested in the loop condition, so a null menu gives an empty list rather than a
    // crash.
    for (int i = 0; root && i < root->GetCount(); ++i) {
      DuiLib::CControlUI* item = root->GetItemAt(i);
      // The control's name and its text are joined, as in "menu_group_rename|重命名", so one
      // comparison covers both.
      items.push_back(std::wstring(item->GetName().GetData()) + L"|" + item->GetText().GetData());
    }
    return items;
  }
  // Clicks the menu's item |name| (by its control name, or by its text when |by_text|).
  void ChooseItem(HWND menu, const std::wstring& name, bool by_text = false) {
    // A failed assertion here leaves this helper but not the test that called it. The caller's
    // later checks still run and will fail too.
    DuiLib::CPaintManagerUI* pm = menu ? DuiLib::CPaintManagerUI::FromWindow(menu) : nullptr;
    ASSERT_NE(nullptr, pm);
    DuiLib::CMenuUI* root = MenuRoot(menu);
    ASSERT_NE(nullptr, root);
    DuiLib::CControlUI* item = nullptr;
    for (int i = 0; i < root->GetCount(); ++i) {
      DuiLib::CControlUI* candidate = root->GetItemAt(i);
      // The string picked by the condition is a temporary that lives to the end of the comparison,
      // so its data is still valid there. The search does not stop at a match: of two equal items
      // the last is clicked.
      if ((by_text ? candidate->GetText() : candidate->GetName()).GetData() == name) item = candidate;
    }
    ASSERT_NE(nullptr, item) << DuiLib::WideToUtf8(name.c_str());
    // Item positions belong to the menu's own window, so they are converted with the menu and not
    // with the page's window.
    const POINT p = ScreenCentre(menu, item->GetPos());
    platform::input::Move(p.x, p.y);
    platform::input::Click(p.x, p.y);
    PumpUntilIdle();
  }
  // |script|, when given, starts once the menu is open: its polling keeps the queue busy, and
  // the right click waits for an idle one.
  void ChooseFromTabMenu(int plate_id, const wchar_t* item, ModalScript* script = nullptr,
                         std::vector<ModalStep> steps = {}) {
    HWND menu = RightClickTab(plate_id);
    ASSERT_NE(nullptr, menu);
    // The script has to run before the item is clicked, because the box or dialog the click opens
    // is modal and would otherwise wait for an answer that nobody gives.
    if (script) script->Run(std::move(steps));
    ChooseItem(menu, item);
  }
  void CloseMenus() {
    // Closing is followed by a pump, so the menu window is gone before anyone looks for the next
    // menu by class.
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
  }
  // The count covers all requests recorded so far under the key. Tests that repeat a case take it
  // beforehand and compare the difference.
  size_t Sent(const char* key) { return web_service().RequestsFor(key).size(); }
  std::string LastBody(const char* key) {
    const std::vector<qrvl_testing::RecordedRequest> requests = web_service().RequestsFor(key);
    // The placeholder avoids reading the back of an empty list and makes a missing request
    // readable in the failure text.
    return requests.empty() ? std::string("(none)") : requests.back().body;
  }
  std::string LastTargetAndBody(const char* key) {
    const std::vector<qrvl_testing::RecordedRequest> requests = web_service().RequestsFor(key);
    // Target and body are searched as one text, so a check finds a value whether the request
    // carries it in its address or in its form.
    return requests.empty() ? std::string("(none)") : requests.back().target + " " + requests.back().body;
  }
  static std::string Tail() {
    // The blanks around the separators belong to the expected text. Bodies are compared whole, so
    // tidying them would break every exact comparison. The version is read from the running
    // program, which keeps the tests valid when it changes.
    return "&productId=7 &clientVersion=" + DuiLib::WideToUtf8(GetExeVersionShort().c_str()) + " & checkCode=3";
  }
  // A box's step: its text is recorded and it is answered with |button|.
  static ModalStep Box(std::vector<std::wstring>* seen, const wchar_t* button) {
    // The step keeps the pointer to the caller's list, so that list must outlive the script.
    return {kMsgBoxClass, nullptr, [seen, button](HWND w) {
              // Returning false leaves the step pending, to be tried again until the box is there.
              if (!w) return false;
              // The text is read before the button is pressed, as the press may take the box away.
              seen->push_back(ModalScript::TextOf(w, L"body"));
              return ModalScript::Press(w, button);
            }};
  }
};

TEST_F(GroupEditTest, AGroupAddedThroughTheDialogGetsItsTabBesideTheDefaultAndAMenuToEditIt) {
  MarketMinePanel* board = OpenBoard({{0, L"自选股", "1", {Stock(1, L"600000")}}});
  ASSERT_NE(nullptr, board);
  EXPECT_EQ(ShownTabs(), std::vector<std::wstring>{L"自选股(1)"});
  std::wstring proposed;
  ModalScript script;
  // Started before the add button is pressed: the dialog holds up that press until it is answered.
  script.Run({{kNameDialogClass, kNameDialogTitle,
               [&](HWND w) {
                 if (!w) return false;
                 // The proposed name is taken before the next line overwrites it.
                 proposed = ModalScript::TextOf(w, L"groupnameedit");
                 ModalScript::In(w, L"groupnameedit")->SetText(L"测试");
                 SaveWindowPng(w, "watchlist_group_name_dialog");
                 return ModalScript::Press(w, L"okbtn");
               }}});
  ASSERT_TRUE(InUiLoop([&] { Press(board, L"addzxggroupbtn"); }));
  // The last step may still wait for its next try once the flow has returned.
  EXPECT_TRUE(RunUntil([&] { return script.finished(); }));
  EXPECT_EQ(L"自选", proposed);
  // The new group shows a zero count and follows the default group.
  EXPECT_EQ(ShownTabs(), (std::vector<std::wstring>{L"自选股(1)", L"测试(0)"}));
  // The service made the group; the manager holds it under the service's id and asked nothing more.
  EXPECT_EQ("123", ZxgMgrCenter::GetInstance()->GetServerGroupId(1));
  EXPECT_EQ(1u, Sent(kGroupEditKey));

  HWND menu = RightClickTab(1);
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(MenuItems(menu), (std::vector<std::wstring>{L"menu_group_rename|重命名", L"menu_group_delete|删除分组"}));
  SaveWindowPng(menu, "watchlist_group_menu");
  // Without this the menu of group 1 would still be found by its class, and the check on the
  // default group below would fail.
  CloseMenus();
  // The default group has no menu.
  EXPECT_EQ(nullptr, RightClickTab(0));
}

TEST_F(GroupEditTest, TheServiceReceivesEachEditsFormValuesEncoded) {
  LoginUserRecord user;
  // The token holds a plus and an ampersand on purpose. Unencoded, the plus would be read as a
  // blank and the ampersand would end the value.
  user.centralToken = L"a+b&c";
  user.userId = 4321;
  user.productId = 7;
  UserDataMgr::GetInstance().SetLoginUser(user, 1, true, L"", L"", false);
  ASSERT_NE(nullptr, OpenBoard(ThreeGroups()));
  // The plus becomes %2B and the ampersand %26, so a+b&c arrives as a%2Bb%26c.
  const std::string token = "clientCentralToken=a%2Bb%26c";
  struct Case {
    int mode;
    const wchar_t* name;
    std::string body;
  };
  // A blank is sent as a plus, so "a b" gives a+b. Each of the two characters of 中文 takes three
  // UTF-8 bytes, six escapes in all, and the character outside the basic plane takes four. The
  // rename adds groupId=77, the service's id of plate 1.
  const Case cases[] = {
      {GroupName::kAdd, L"a b", token + "&groupName=a+b&defaultGroup=1" + Tail()},
      {GroupName::kAdd, L"中文", token + "&groupName=%E4%B8%AD%E6%96%87&defaultGroup=1" + Tail()},
      // Beyond GBK: straight to UTF-8, not through the ANSI code page.
      {GroupName::kAdd, L"\U0001F600", token + "&groupName=%F0%9F%98%80&defaultGroup=1" + Tail()},
      {GroupName::kRename, L"长 线", token + "&groupName=%E9%95%BF+%E7%BA%BF&defaultGroup=1&groupId=77" + Tail()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DuiLib::WideToUtf8(c.name));
    // Taken anew for each case, since the adds and the rename are counted under one key.
    const size_t before = Sent(kGroupEditKey);
    // The dialog is driven directly, without the tab's menu. An add has no group yet and passes
    // -1; the rename names plate 1.
    GroupName dialog(window(), c.mode, c.mode == GroupName::kAdd ? -1 : 1);
    ModalScript script;
    script.Run({{kNameDialogClass, kNameDialogTitle, [&](HWND w) {
                   if (!w) return false;
                   ModalScript::In(w, L"groupnameedit")->SetText(c.name);
                   return ModalScript::Press(w, L"okbtn");
                 }}});
    GroupNameResult result;
    ASSERT_TRUE(InUiLoop([&] { result = dialog.DoModal(); }));
    EXPECT_EQ(1, result.code);
    // Asserted before the body is read, so the comparison below is made with this case's request
    // and not with the one before it.
    ASSERT_EQ(before + 1, Sent(kGroupEditKey));
    EXPECT_EQ(c.body, LastBody(kGroupEditKey));
  }
  // The empty group goes without a question.
  ASSERT_TRUE(InUiLoop([&] { ChooseFromTabMenu(2, L"menu_group_delete"); }));
  ASSERT_TRUE(RunUntil([&] { return Sent(kGroupDeleteKey) == 1; }));
  // The delete puts groupId before defaultGroup, the reverse of the rename. The comparison is
  // exact, so field order matters. 78 is the service's id of plate 2.
  EXPECT_EQ(token + "&groupId=78&defaultGroup=1" + Tail(), LastBody(kGroupDeleteKey));
}

TEST_F(GroupEditTest, ARenameThroughTheTabsMenuStartsFromTheNameAndRetitlesTheTabWithOneRequest) {
  ASSERT_NE(nullptr, OpenBoard(ThreeGroups()));
  std::wstring proposed;
  ModalScript script;
  // The steps are built outside the UI loop and copied into the call, while their lambda writes to
  // the local above by reference.
  const std::vector<ModalStep> steps({{kNameDialogClass, kNameDialogTitle,
               [&](HWND w) {
                 if (!w) return false;
                 proposed = ModalScript::TextOf(w, L"groupnameedit");
                 ModalScript::In(w, L"groupnameedit")->SetText(L"波段");
                 return ModalScript::Press(w, L"okbtn");
               }}});
  ASSERT_TRUE(InUiLoop([&] { ChooseFromTabMenu(1, L"menu_group_rename", &script, steps); }));
  // The last step may still wait for its next try once the flow has returned.
  EXPECT_TRUE(RunUntil([&] { return script.finished(); }));
  EXPECT_EQ(L"长线", proposed);
  // The title takes the new name and keeps the count of two stocks: a rename leaves the group's
  // content and place alone.
  EXPECT_EQ(ShownTabs(), (std::vector<std::wstring>{L"自选股(1)", L"波段(2)", L"短线(0)"}));
  EXPECT_EQ(L"波段", ZxgMgrCenter::GetInstance()->GetPlateName(1));
  // A barrier: a later request of the same client arrives after any rename the manager sent.
  ASSERT_TRUE(Press(Board(), L"refresh_btn"));
  ASSERT_TRUE(RunUntil([&] { return Sent("IDR_URL_GET_ZXG_GROUP") > 0; }));
  // One request in all: the dialog sent the rename, and the manager took over the new name without
  // sending it again.
  EXPECT_EQ(1u, Sent(kGroupEditKey));
}

TEST_F(GroupEditTest, ADeleteAsksForAGroupWithStocksAndHandlesTheServicesRefusals) {
  // One delete with the answers of the service and of the user. The list of boxes pins both their
  // texts and their number, so an extra question fails the case.
  struct Case {
    const char* name;
    int plate_id;
    const char* status;  // the service's first answer; "1" accepts
    std::vector<const wchar_t*> buttons;  // the boxes' answers, in order
    std::vector<std::wstring> boxes;
    bool deleted;
    // How many delete requests the case causes: none when the user declines the question, two when
    // a refused delete is retried.
    size_t requests;
  };
  const std::wstring ask = L"删除分组将同时删除分组内的股票，是否删除？";
  // A group with stocks is asked about first, an empty one is not. Status 400009 ends with a
  // notice and keeps the group; 400007 offers a retry. Pressing OK there sends the second request,
  // so that case expects one box, two requests and a deleted group.
  const Case cases[] = {
      {"stocks, declined", 1, "1", {L"btn_cancel"}, {ask}, false, 0},
      {"stocks, confirmed", 1, "1", {L"btn_ok"}, {ask}, true, 1},
      {"empty", 2, "1", {}, {}, true, 1},
      {"busy", 2, "400009", {L"btn_ok"}, {L"系统繁忙,请稍后重试"}, false, 1},
      {"refused, retried", 2, "400007", {L"btn_ok"}, {L"删除分组失败，是否重试"}, true, 2},
      {"refused, given up", 2, "400007", {L"btn_cancel"}, {L"删除分组失败，是否重试"}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A scripted refusal stays in force until it is cleared, and would otherwise answer the next
    // case too.
    web_service().ClearScripts();
    ASSERT_NE(nullptr, OpenBoard(ThreeGroups()));
    // The group to delete is the one shown, so the last check can tell whether the grid moved to
    // the default group.
    Board()->SelectGroup(c.plate_id);
    const size_t before = Sent(kGroupDeleteKey);
    // For an accepting status nothing is scripted, and the service's canned answer is used.
    if (std::string(c.status) != "1") {
      ASSERT_TRUE(web_service().Script(kGroupDeleteKey, qrvl_testing::web::WatchListStatusReply(c.status)));
    }
    std::vector<std::wstring> seen;
    std::vector<ModalStep> steps;
    for (const wchar_t* button : c.buttons) steps.push_back(Box(&seen, button));
    // The retry gets the canned acceptance.
    if (c.requests == 2) {
      // Wraps the last step so the scripted refusal is dropped just before the button is pressed.
      // The press sends the retry, so clearing later could let it be refused again. The old action
      // is copied into the capture before the new one replaces it.
      steps.back().act = [this, inner = steps.back().act](HWND w) {
        if (w) web_service().ClearScripts();
        return inner(w);
      };
    }
    ModalScript script;
    // Created inside the loop, so the count of timing lines below belongs to this case alone.
    ui_controls_test::ClientLogCapture log;
    ASSERT_TRUE(InUiLoop([&] {
      ChooseFromTabMenu(c.plate_id, L"menu_group_delete", steps.empty() ? nullptr : &script, steps);
    }));
    // Waits until no delete is outstanding and the boxes are answered. The case without boxes does
    // not run the script at all, so this counts on an unused script reporting itself finished.
    ASSERT_TRUE(RunUntil([&] { return Board()->awaited_delete() == 0 && script.finished(); }));
    EXPECT_EQ(c.boxes, seen);
    // The menu's choice is timed once, the question included; a retry is not a new choice.
    EXPECT_EQ(1u, log.Holding("PerfLog|MarketMinePanel::DeleteGroupOption|cost = ")) << log.Joined();
    EXPECT_EQ(c.requests, Sent(kGroupDeleteKey) - before);
    // Tab and manager are checked apart, so a tab removed while the group stays stored, or the
    // reverse, shows up.
    EXPECT_EQ(!c.deleted, TabOf(c.plate_id) != nullptr);
    EXPECT_EQ(!c.deleted, !ZxgMgrCenter::GetInstance()->GetPlateName(c.plate_id).empty());
    // A deleted group leaves the grid on the default group.
    EXPECT_EQ(c.deleted ? 0 : c.plate_id, Board()->current_group());
  }
}

// A forged reply is delivered while the real request is still out, after an interruption that
// could change which group the board has in mind. The group removed must be the one the reply
// names.
TEST_F(GroupEditTest, AnAcceptedDeleteRemovesTheRepliedGroupWhateverHappenedWhileItWasOut) {
  enum Meanwhile { kNothing, kOtherRightClick, kReload };
  for (Meanwhile meanwhile : {kNothing, kOtherRightClick, kReload}) {
    SCOPED_TRACE(meanwhile);
    web_service().ClearScripts();
    ASSERT_NE(nullptr, OpenBoard(ThreeGroups()));
    // The service's own answer comes late: the board takes the forged one first.
    qrvl_testing::HttpReply slow = qrvl_testing::web::WatchListStatusReply("1");
    // Long enough for the interruption and the forged reply to come before the real answer.
    slow.stall = std::chrono::milliseconds(800);
    ASSERT_TRUE(web_service().Script(kGroupDeleteKey, slow));
    int answers = 0;
    ui_data::WebAnswerReceiver<data_web_signal::EditZxgGroupRsp> tap(
        ui_data::web_answers::DeleteZxgGroup{}, [&answers](bool, const data_web_signal::EditZxgGroupRsp&) { ++answers; });
    // The tap made no request of its own, yet it has to count both answers: the forged one and the
    // service's.
    tap.TakeEveryRecord();
    const size_t before = Sent(kGroupDeleteKey);
    ASSERT_TRUE(InUiLoop([&] {
      ChooseFromTabMenu(2, L"menu_group_delete");
      // Read before the interruption, so the forged reply carries the id of the request that was
      // sent, whatever happens next.
      const int64_t out = Board()->awaited_delete();
      if (meanwhile == kOtherRightClick) {
        // The menu is now opened for group 1 while the delete of group 2 is out. A board that went
        // by the last clicked tab would remove the wrong one.
        RightClickTab(1);
        CloseMenus();
      } else if (meanwhile == kReload) {
        // The same groups are loaded again under the same plate ids, so group 2 is there anew when
        // the reply comes.
        Load(ThreeGroups());
        PumpUntilIdle();
      }
      data_web_signal::EditZxgGroupRsp reply;
      reply.id = out;
      reply.plateId = 2;
      reply.statusText = L"1";
      data_web_signal::GetZxgSignalHub()->m_sigDeleteZxgGroup(1, reply);
      PumpUntilIdle();
    }));
    EXPECT_EQ(nullptr, TabOf(2));
    EXPECT_NE(nullptr, TabOf(1));
    // An empty name is how the manager reports a plate it does not hold.
    EXPECT_EQ(L"", ZxgMgrCenter::GetInstance()->GetPlateName(2));
    EXPECT_EQ(ShownTabs(), (std::vector<std::wstring>{L"自选股(1)", L"长线(2)"}));
    // The service's answer to the same request changes nothing more; the manager sent no delete.
    ASSERT_TRUE(RunUntil([&] { return answers == 2; }));
    // The tap may count the second answer before the board has dealt with it, so the queue is
    // emptied before the row is compared again.
    PumpUntilIdle();
    EXPECT_EQ(ShownTabs(), (std::vector<std::wstring>{L"自选股(1)", L"长线(2)"}));
    EXPECT_EQ(before + 1, Sent(kGroupDeleteKey));
    web_service().ClearScripts();
  }
}

TEST_F(GroupEditTest, TheTabsThatDoNotFitWaitInTheHiddenGroupMenuAndAChosenOneComesIntoSight) {
  std::vector<Group> groups = {{0, L"自选股", "1", {Stock(1, L"600000")}}};
  for (int id = 1; id < 10; ++id) groups.push_back({id, nullptr, "", {}});
  std::vector<std::wstring> names;
  for (int id = 1; id < 10; ++id) names.push_back(L"分组" + std::to_wstring(id));
  // The pointers are taken only now that the list of names is complete. Taken while it grew, they
  // could dangle, because a growing vector moves its strings. Group 3 gets names[2], which is 分组3.
  for (int id = 1; id < 10; ++id) groups[static_cast<size_t>(id)].name = names[static_cast<size_t>(id - 1)].c_str();
  MarketMinePanel* board = OpenBoard(groups);
  ASSERT_NE(nullptr, board);
  // A window too narrow for ten tabs.
  SetWindowPos(window(), nullptr, 0, 0, 1100, 700, SWP_NOMOVE | SWP_NOZORDER);
  PumpUntilIdle();
  auto* row = In(board, L"userzxggrouplayout");
  DuiLib::CControlUI* more = In(board, L"usercustomzxggrouphide");
  ASSERT_TRUE(row && more);
  const std::vector<std::wstring> shown = ShownTabs();
  // These two bounds keep the test meaningful: at least two tabs stay in sight and at least one is
  // hidden.
  ASSERT_GT(shown.size(), 1u);
  ASSERT_LT(shown.size(), 10u) << "the row is wide enough for every tab";
  EXPECT_TRUE(more->IsVisible());
  // The tabs shown are the first ones, and they fit the row.
  std::vector<std::wstring> hidden;
  // Every tab is checked against the number shown, which proves that the visible ones form an
  // unbroken run from the start. With six shown, tabs 0 to 5 must be visible and 6 to 9 hidden.
  for (size_t i = 0; i < board->group_tabs().size(); ++i) {
    CContainerzxgExUI* tab = board->group_tabs()[i];
    if (i < shown.size()) {
      EXPECT_TRUE(tab->IsVisible()) << i;
      EXPECT_LE(tab->GetPos().right, row->GetPos().right) << i;
    } else {
      EXPECT_FALSE(tab->IsVisible()) << i;
      hidden.push_back(tab->option()->GetText().GetData());
    }
  }
  SavePagePng("watchlist_group_tabs_hidden");
  // The menu lists the hidden groups, in the row's order; one chosen is shown in the grid and in
  // the row, which keeps its number of tabs.
  HWND menu = nullptr;
  // The menu is looked up within the loop, right after the press that opens it. It stays open
  // after the loop ends, for the reading and the click below.
  ASSERT_TRUE(InUiLoop([&] {
    Press(board, L"usercustomzxggrouphide");
    menu = FindWindowW(kMenuClass, nullptr);
  }));
  ASSERT_NE(nullptr, menu);
  std::vector<std::wstring> listed;
  // Cuts the control's name and the bar off, leaving the text that is compared with the tab
  // titles.
  for (const std::wstring& item : MenuItems(menu)) listed.push_back(item.substr(item.find(L'|') + 1));
  EXPECT_EQ(hidden, listed);
  SaveWindowPng(menu, "watchlist_hidden_group_menu");
  // Chosen by text, since the titles of the hidden tabs are what the test knows about these items.
  ChooseItem(menu, hidden.back(), true);
  // The last hidden tab is the last of the ten groups, plate 9.
  EXPECT_EQ(9, board->current_group());
  const std::vector<std::wstring> after = ShownTabs();
  // The chosen tab takes the last visible place, so the row shows as many tabs as before.
  EXPECT_EQ(shown.size(), after.size());
  EXPECT_EQ(hidden.back(), after.back());
  EXPECT_TRUE(TabOf(9)->option()->IsSelected());

  // The guest's row is not thinned, and offers no hidden groups.
  UserDataMgr& user = UserDataMgr::GetInstance();
  const std::wstring account = user.current_account_id;
  user.current_account_id = UserDataMgr::kGuestId;
  // Loading again makes the board lay out its row under the guest's id.
  Load(groups);
  PumpUntilIdle();
  const size_t guest_tabs = ShownTabs().size();
  const bool guest_more = more->IsVisible();
  // The account is put back before anything is checked. The user data is a singleton, so the
  // guest's id would otherwise carry over into later tests.
  user.current_account_id = account;
  EXPECT_EQ(10u, guest_tabs);
  EXPECT_FALSE(guest_more);
}

TEST_F(GroupEditTest, ATabDraggedOntoAnotherTakesItsPlaceButNeverTheDefaultGroups) {
  MarketMinePanel* board = OpenBoard(ThreeGroups());
  ASSERT_NE(nullptr, board);
  // Left button down on one tab, moved and released over another.
  const auto drag = [&](int from, int onto) {
    // Both centres are read for each drag, because an earlier drag may have moved the tabs.
    const POINT a = ScreenCentre(window(), TabOf(from)->option()->GetPos());
    const POINT b = ScreenCentre(window(), TabOf(onto)->option()->GetPos());
    platform::input::Reset();
    platform::input::Move(a.x, a.y);
    platform::input::Down(platform::input::Button::kLeft);
    // A stop halfway gives the row a movement with the button held before the pointer reaches the
    // target.
    platform::input::Move((a.x + b.x) / 2, b.y);
    platform::input::Move(b.x, b.y);
    platform::input::Up(platform::input::Button::kLeft);
    PumpUntilIdle();
  };
  // The manager's order is compared besides the row's, so a tab that moved without its group being
  // reordered would fail.
  const auto plates = [] {
    std::vector<int> ids;
    for (const ZxgPlateInfo& plate : ZxgMgrCenter::GetInstance()->GetPlateList()) ids.push_back(plate.plate_id);
    return ids;
  };
  // Dropping on the default group changes nothing, neither the row nor the stored order.
  drag(2, 0);
  EXPECT_EQ(ShownTabs(), (std::vector<std::wstring>{L"自选股(1)", L"长线(2)", L"短线(0)"}));
  EXPECT_EQ(plates(), (std::vector<int>{0, 1, 2}));
  // Group 2 takes the place of group 1, which moves one to the right: 0, 1, 2 becomes 0, 2, 1.
  drag(2, 1);
  EXPECT_EQ(ShownTabs(), (std::vector<std::wstring>{L"自选股(1)", L"短线(0)", L"长线(2)"}));
  EXPECT_EQ(plates(), (std::vector<int>{0, 2, 1}));
}

TEST_F(GroupEditTest, TheDeleteKeyTakesTheWholeSelectionOutOfTheGroupShownOnly) {
  // Both groups hold the same three stocks, so a removal that reached the default group as well
  // would be seen there.
  const std::vector<ZxgStockInfo> three = {Stock(1, L"600000"), Stock(0, L"000001"), Stock(1, L"600519")};
  MarketMinePanel* board = OpenBoard({{0, L"自选股", "1", three}, {1, L"长线", "77", three}});
  ASSERT_NE(nullptr, board);
  board->SelectGroup(1);
  PumpUntilIdle();
  GridCtrl* inner = board->grid()->GetGrid();
  ASSERT_NE(nullptr, inner);
  ASSERT_EQ(3, board->model()->GetRowCount());
  // The first and the last row.
  inner->SelectRow(0, -1, true);
  // Rows 0 and 2 are now selected with row 1 left out, so 000001 must be the one stock that
  // remains.
  inner->AddToSelection(2);
  DuiLib::TNotifyUI key;
  key.sType = L"notify_grid_vk_delete";
  key.pSender = board->grid();
  key.wParam = 0;
  // Reads the plate without a null check; both plates asked for here were loaded above.
  const auto codes = [](int plate) {
    std::vector<std::wstring> out;
    for (const ZxgStockInfo& stock : GetZxgPlate(plate)->stocks()) out.push_back(stock.code);
    return out;
  };
  const size_t before = Sent("IDR_URL_DELETE_ZXG_FROM_GROUP");
  std::vector<std::wstring> left, default_left;
  // The stocks are read in the same turn of the loop as the key, before a reload following the
  // service's answer can replace them.
  ASSERT_TRUE(InUiLoop([&] {
    board->grid()->OnNotify(&key);
    // The rows leave the plate at once; the service's answer (and the list loaded after it)
    // comes later.
    left = codes(1);
    default_left = codes(0);
  }));
  EXPECT_EQ(left, std::vector<std::wstring>{L"000001"});
  EXPECT_EQ(default_left, (std::vector<std::wstring>{L"600000", L"000001", L"600519"}));
  // The service is asked to take exactly the selected stocks out of that one group.
  ASSERT_TRUE(RunUntil([&] { return Sent("IDR_URL_DELETE_ZXG_FROM_GROUP") == before + 1; }));
  const std::string body = LastBody("IDR_URL_DELETE_ZXG_FROM_GROUP");
  EXPECT_NE(std::string::npos, body.find("600000.XSHG")) << body;
  EXPECT_NE(std::string::npos, body.find("600519.XSHG")) << body;
  // Searched without its market suffix, so any mention of the unselected stock fails.
  EXPECT_EQ(std::string::npos, body.find("000001")) << body;
  EXPECT_NE(std::string::npos, body.find("&groupId=77")) << body;
}


// ---- the grid menu

// One line per item of the open grid menu: "name|text|e" (enabled) or "|d", "|h" when hidden,
// then the texts of its group sub-items.
std::vector<std::string> GridMenuLines(HWND menu) {
  std::vector<std::string> lines;
  DuiLib::CPaintManagerUI* pm = menu ? DuiLib::CPaintManagerUI::FromWindow(menu) : nullptr;
  DuiLib::CControlUI* root_control = pm ? pm->GetRoot() : nullptr;
  auto* root = root_control ? static_cast<DuiLib::CMenuUI*>(root_control->GetInterface(L"Menu")) : nullptr;
  for (int i = 0; root && i < root->GetCount(); ++i) {
    // A child that is no menu element yields null and is skipped, so it gets no line.
    auto* item = static_cast<DuiLib::CMenuElementUI*>(root->GetItemAt(i)->GetInterface(L"MenuElement"));
    if (!item) continue;
    // Hidden goes before disabled: an item that is both reads "h". A usable entry gives
    // "menu_remove|从当前分组移除|e".
    std::string line = DuiLib::WideToUtf8(item->GetName().GetData()) + "|" +
                       DuiLib::WideToUtf8(item->GetText().GetData()) + "|" +
                       (!item->IsVisible() ? "h" : item->IsEnabled() ? "e" : "d");
    // Each sub-item adds its text and its tag, as in " 短线:2". The tag is the plate id of the
    // target group.
    for (DuiLib::CMenuElementUI* sub : item->SubItems()) {
      line += " " + DuiLib::WideToUtf8(sub->GetText().GetData()) + ":" + std::to_string(sub->GetTag());
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::wstring> PlateCodes(int plate) {
  std::vector<std::wstring> out;
  // A missing plate gives an empty list, the same as a plate without stocks.
  if (const auto* zxg = GetZxgPlate(plate)) {
    for (const ZxgStockInfo& stock : zxg->stocks()) out.push_back(stock.code);
  }
  return out;
}

HQRowIndex RowOf(short market, const wchar_t* code) {
  HQRowIndex row;
  row.market = market;
  row.code = code;
  return row;
}

TEST_F(GroupEditTest, TheGridMenuOffersWhatTheShownGroupAndTheSelectionAllow) {
  struct Case {
    const char* label;
    std::vector<Group> groups;
    int shown;
    std::vector<HQRowIndex> rows;
    std::vector<std::string> lines;
  };
  // With one group there is nowhere to copy or move to, so both items are absent. With plate 1
  // shown, the targets are 0 and 2, and the shown group itself is not offered. Three rows turn off
  // the details and the move to the top, which take one stock.
  const std::vector<Case> cases = {
      {"the default group alone: no copy or move",
       {{0, L"自选股", "1", {Stock(1, L"600000")}}},
       0,
       {RowOf(1, L"600000")},
       {"menu_check|查看详情|e", "menu_move_to_top|置顶|e", "menu_remove|从当前分组移除|e", "menu_delete|删除自选|e",
        "menu_warn|预警|h"}},
      {"three rows of a user group: one-stock items off, every other group offered",
       {{0, L"自选股", "1", {Stock(1, L"600000")}},
        {1, L"长线", "77", {Stock(1, L"600000"), Stock(0, L"000001"), Stock(1, L"600519")}},
        {2, L"短线", "78", {}}},
       1,
       {RowOf(1, L"600000"), RowOf(0, L"000001"), RowOf(1, L"600519")},
       {"menu_check|查看详情|d", "menu_move_to_top|置顶|d", "menu_add|复制到|e 自选股:0 短线:2",
        "menu_move|移动到|e 自选股:0 短线:2", "menu_remove|从当前分组移除|e", "menu_delete|删除自选|e",
        "menu_warn|预警|h"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MarketMinePanel* board = OpenBoard(c.groups);
    ASSERT_NE(nullptr, board);
    board->SelectGroup(c.shown);
    PumpUntilIdle();
    // The rows are handed to the menu directly, so no selection has to be made in the grid first.
    ASSERT_TRUE(InUiLoop([&] { board->ShowGridMenu(1, "600000", "", 20, 60, 0, c.rows); }));
    HWND menu = FindWindowW(kMenuClass, nullptr);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(GridMenuLines(menu), c.lines);
    if (c.shown == 1) SaveWindowPng(menu, "watchlist_grid_menu");
    // The next case finds its menu by class and must not meet this one.
    CloseMenus();
  }
}

// A right click on the shown group's last row after a left click on its first, each on a board
// of its own: the service's answer to one remove reloads the groups.
struct RightClickCase {
  const char* label;
  bool ctrl_click;  // the right-clicked row joins the first one with ctrl first
  // Tells how many rows the menu was given: the details item is enabled for one and disabled for
  // several.
  const char* check_line;
  std::vector<std::wstring> left;
};

// gtest finds this by the argument's namespace and prints the label in place of the raw bytes of
// the case.
void PrintTo(const RightClickCase& c, std::ostream* os) { *os << c.label; }

class RightClickSelectionTest : public GroupEditTest, public testing::WithParamInterface<RightClickCase> {};

TEST_P(RightClickSelectionTest, HandsTheMenuTheRowsTheUserSelected) {
  const RightClickCase& c = GetParam();
  const std::vector<ZxgStockInfo> three = {Stock(1, L"600000"), Stock(0, L"000001"), Stock(1, L"600519")};
  MarketMinePanel* board = OpenBoard({{0, L"自选股", "1", three}, {1, L"长线", "77", three}});
  ASSERT_NE(nullptr, board);
  board->SelectGroup(1);
  // The row positions below mean something only once the grid is shown and holds its three rows.
  ASSERT_TRUE(RunUntil([&] { return board->GridShown() && board->model()->GetRowCount() == 3; }));
  GridCtrl* inner = board->grid()->GetGrid();
  ASSERT_NE(nullptr, inner);
  // The grid keeps its cells' rectangles from its own corner.
  const HWND host = board->grid()->GetManager()->GetPaintWindow();
  const RECT at = board->grid()->GetPos();
  const auto centre_of_row = [&](int row) {
    RECT cell = inner->GetCellRect(GridCell{row, 1});
    // The cell is moved by the grid's corner to become relative to the host window: a cell at 40
    // in a grid at 10 lies at 50.
    OffsetRect(&cell, at.left, at.top);
    return ScreenCentre(host, cell);
  };
  const POINT first = centre_of_row(0);
  const POINT last = centre_of_row(2);
  platform::input::Reset();
  platform::input::Move(first.x, first.y);
  platform::input::Click(first.x, first.y);
  PumpUntilIdle();
  if (c.ctrl_click) {
    // Ctrl is held for the click alone and let go before the right click, so that one is a plain
    // right click in both cases.
    platform::input::KeyDown(VK_CONTROL);
    platform::input::Move(last.x, last.y);
    platform::input::Click(last.x, last.y);
    platform::input::KeyUp(VK_CONTROL);
    PumpUntilIdle();
  }
  platform::input::Move(last.x, last.y);
  platform::input::Click(last.x, last.y, platform::input::Button::kRight);
  PumpUntilIdle();
  HWND menu = FindWindowW(kMenuClass, nullptr);
  ASSERT_NE(nullptr, menu);
  const std::vector<std::string> lines = GridMenuLines(menu);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), c.check_line);
  // The plain right click drops the first row from the selection, so one stock goes and two
  // remain. After the ctrl click the first and last rows go, and 000001 remains.
  ChooseItem(menu, L"menu_remove");
  EXPECT_EQ(PlateCodes(1), c.left);
  EXPECT_EQ(PlateCodes(0), (std::vector<std::wstring>{L"600000", L"000001", L"600519"}));
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, RightClickSelectionTest,
    testing::Values(
        RightClickCase{"a plain right click takes that row only", false, "menu_check|查看详情|e",
                       {L"600000", L"000001"}},
        RightClickCase{"on a row of a multi selection every selected row", true, "menu_check|查看详情|d", {L"000001"}}),
    [](const testing::TestParamInfo<RightClickCase>& info) {
      // A gtest parameter name may hold letters, digits and underscores, and has to be unique
      // within the suite. Blanks and hyphens are dropped, so labels must differ in more than
      // those.
      std::string name;
      for (const char* p = info.param.label; *p; ++p) {
        // The cast matters: isalnum is undefined for a negative char.
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

// One answer of the grid menu, each on a board of its own.
struct AnswerCase {
  const char* label;
  const wchar_t* item;
  // The plate id of the chosen target group, handed on in the command. Delete and remove have no
  // target and pass 0.
  int tag;
  bool handled;
  const char* route;  // the one route asked, none when null
  std::vector<const char*> in_body;
  std::vector<const char*> not_in_body;
};

class GridMenuAnswerTest : public GroupEditTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(GridMenuAnswerTest, AsksTheServiceForWhatTheItemSays) {
  const AnswerCase& c = GetParam();
  const std::vector<ZxgStockInfo> two = {Stock(1, L"600000"), Stock(0, L"000001")};
  // Every route is watched in every case, so a request sent to the wrong one is caught even when
  // the right one was asked too.
  const std::vector<const char*> routes = {"IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS", "IDR_URL_ADD_ZXG_TO_GROUP",
                                           "IDR_URL_DELETE_ZXG_FROM_GROUP", "IDR_URL_DELETE_ZXG",
                                           "IDR_URL_SORT_GROUP_ZXG"};
  MarketMinePanel* board = OpenBoard({{0, L"自选股", "1", two}, {1, L"长线", "77", two}, {2, L"短线", "78", {}}});
  ASSERT_NE(nullptr, board);
  board->SelectGroup(1);
  ASSERT_TRUE(RunUntil([&] { return board->GridShown(); }));
  std::map<std::string, size_t> before;
  for (const char* route : routes) before[route] = Sent(route);
  GridMenuCommand command;
  command.market = 1;
  command.code = "600000";
  command.command = c.item;
  command.plate_id = c.tag;
  std::vector<HQRowIndex> rows = {RowOf(1, L"600000"), RowOf(0, L"000001")};
  DuiLib::TNotifyUI answer;
  answer.sType = L"gridlist_menu";
  answer.pSender = board;
  // The notification carries plain addresses. Both the rows and the command must live until
  // OnNotify returns, and their types must match what the board casts them back to.
  answer.wParam = reinterpret_cast<WPARAM>(&rows);
  answer.lParam = reinterpret_cast<LPARAM>(&command);
  bool handled = false;
  ASSERT_TRUE(InUiLoop([&] { handled = board->OnNotify(&answer); }));
  EXPECT_EQ(c.handled, handled);
  if (c.route) {
    // Waits for the request to arrive, as it is sent off without blocking the handler. A case that
    // expects none has nothing to wait for and goes straight to the pump.
    ASSERT_TRUE(RunUntil([&] { return Sent(c.route) == before[c.route] + 1; }));
  }
  PumpUntilIdle();
  for (const char* route : routes) {
    const bool asked = c.route && std::string(route) == c.route;
    // The expected route grows by exactly one and the others stay as they were.
    EXPECT_EQ(before[route] + (asked ? 1 : 0), Sent(route)) << route;
  }
  if (!c.route) return;
  const std::string body = LastTargetAndBody(c.route);
  for (const char* part : c.in_body) EXPECT_NE(std::string::npos, body.find(part)) << part << " in " << body;
  for (const char* part : c.not_in_body) EXPECT_EQ(std::string::npos, body.find(part)) << part << " in " << body;
}

// Plate 1 is shown, so a move with tag 1 has the same source and target and is reported as not
// handled. Delete and remove differ in the group: a remove must name groupId=77, while a delete
// must not, since it concerns the whole watch-list.
INSTANTIATE_TEST_SUITE_P(
    Items, GridMenuAnswerTest,
    testing::Values(
        AnswerCase{"move onto the shown group does nothing", L"menu_move", 1, false, nullptr, {}, {}},
        AnswerCase{"move to another group", L"menu_move", 2, true, "IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS",
                   {"600000.XSHG", "000001.XSHE", "77", "78"}, {}},
        AnswerCase{"copy to another group", L"menu_add", 2, true, "IDR_URL_ADD_ZXG_TO_GROUP",
                   {"600000.XSHG", "000001.XSHE", "78"}, {}},
        AnswerCase{"delete takes them out of the watch-list", L"menu_delete", 0, true, "IDR_URL_DELETE_ZXG",
                   {"600000.XSHG", "000001.XSHE"}, {"groupId=77"}},
        AnswerCase{"remove takes them out of the shown group", L"menu_remove", 0, true,
                   "IDR_URL_DELETE_ZXG_FROM_GROUP", {"600000.XSHG", "000001.XSHE", "&groupId=77"}, {}}),
    [](const testing::TestParamInfo<AnswerCase>& info) {
      std::string name;
      for (const char* p = info.param.label; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

TEST_F(GroupEditTest, MoveToTopPutsTheRecordsStockFirstInTheShownGroup) {
  MarketMinePanel* board = OpenBoard({{0, L"自选股", "1", {Stock(1, L"600000"), Stock(0, L"000001")}},
                                      {1, L"长线", "77", {Stock(1, L"600000"), Stock(0, L"000001")}}});
  ASSERT_NE(nullptr, board);
  board->SelectGroup(1);
  PumpUntilIdle();
  // The record names the second stock, market 0 and code 000001. No target group is set, because
  // the move stays within the group shown.
  GridMenuCommand command;
  command.market = 0;
  command.code = "000001";
  command.command = L"menu_move_to_top";
  std::vector<HQRowIndex> rows = {RowOf(0, L"000001")};
  DuiLib::TNotifyUI answer;
  answer.sType = L"gridlist_menu";
  answer.pSender = board;
  answer.wParam = reinterpret_cast<WPARAM>(&rows);
  answer.lParam = reinterpret_cast<LPARAM>(&command);
  std::vector<std::wstring> shown, others;
  // Both plates are read right after the handler returns, before an answer from the service could
  // reload them.
  ASSERT_TRUE(InUiLoop([&] {
    board->OnNotify(&answer);
    shown = PlateCodes(1);
    others = PlateCodes(0);
  }));
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"000001", L"600000"}));
  // The default group holds the same two stocks in the same order, and its order must not change.
  EXPECT_EQ(others, (std::vector<std::wstring>{L"600000", L"000001"}));
}

TEST_F(GroupEditTest, RemovingMoreThanFiftyStocksThroughTheGridMenuShowsTheLimitAndKeepsThem) {
  std::vector<HQRowIndex> rows;
  // The codes run from 600100 to 600150, one more than the limit of 50. None of them is in the
  // group, so it is the number of rows handed over that sets off the message.
  for (int i = 0; i < 51; ++i) rows.push_back(RowOf(1, std::to_wstring(600100 + i).c_str()));
  const std::vector<ZxgStockInfo> two = {Stock(1, L"600000"), Stock(0, L"000001")};
  MarketMinePanel* board = OpenBoard({{0, L"自选股", "1", two}, {1, L"长线", "77", two}});
  ASSERT_NE(nullptr, board);
  board->SelectGroup(1);
  ASSERT_TRUE(RunUntil([&] { return board->GridShown(); }));
  // The menu's own click on "menu_remove" carries its 51 rows to the board.
  const size_t before = Sent("IDR_URL_DELETE_ZXG_FROM_GROUP");
  std::vector<std::wstring> seen;
  ModalScript script;
  ASSERT_TRUE(InUiLoop([&] {
    board->ShowGridMenu(1, "600100", "", 20, 60, 0, rows);
    HWND menu = FindWindowW(kMenuClass, nullptr);
    ASSERT_NE(nullptr, menu);
    // Started once the menu is open and before the click, since the message box keeps the click
    // from returning until it is answered.
    script.Run({Box(&seen, L"btn_ok")});
    ChooseItem(menu, L"menu_remove");
  }));
  ASSERT_TRUE(RunUntil([&] { return script.finished(); }));
  EXPECT_EQ(seen, std::vector<std::wstring>{L"单次最多删除50只股票"});
  EXPECT_EQ(PlateCodes(1), (std::vector<std::wstring>{L"600000", L"000001"}));
  // The limit is applied before anything is sent, so the request count has not moved.
  EXPECT_EQ(before, Sent("IDR_URL_DELETE_ZXG_FROM_GROUP"));
}

}  // namespace
}  // namespace watchlist_test
