// The multi-screen manager over fake windows on two screens: screen numbers and placement, the
// command table, window numbering, saving and switching layouts, renaming and deleting them.
#include "app/windows/multi_screen/multi_screen_mgr.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <functional>

#include "shell/screen_focus.h"
#include "shell/ui_signals.h"
#include "app/windows/layouts/layout_folder_listing.h"
#include "app/windows/multi_screen/tests/fake_screen_windows.h"
#include "base/text/encoding.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/tests/log_capture.h"
#include "win32/profile.h"

namespace multi_screen_test {
namespace {

using multi_screen::MultiScreenCommand;
using multi_screen::WndInfo;

RECT WindowRectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Reads in binary mode, so a comparison sees the exact bytes, line ends included. A file that
// cannot be opened gives an empty string, not a failure.
std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(WideToUtf8(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// stat succeeds for a folder as well, so a folder standing at |path| counts as existing.
bool FileExists(const std::wstring& path) {
  struct stat st;
  return ::stat(WideToUtf8(path).c_str(), &st) == 0;
}

// Starts from WndInfo::New() and sets just the window's own fields. The stock fields and the
// layout name keep their defaults unless a test fills them in afterwards. A |rect| left out is all
// zero.
WndInfo Record(int32_t panel, bool maximised, int32_t screen, int32_t group, RECT rect = {0, 0, 0, 0}) {
  WndInfo r = WndInfo::New();
  r.cmd.panel_type = panel;
  r.maximised = maximised;
  r.screen = screen;
  r.group = group;
  r.rect = {rect.left, rect.top, rect.right, rect.bottom};
  return r;
}

// Gives each test two screens side by side, a folder of its own, a fake main window, and a manager
// whose secondary windows are fakes recorded in |subs_|. The main window is not handed to the
// manager here; a test that needs it calls SetMainWindow itself.
class MultiScreenMgrTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Screen 1 covers x 0 to 1920 and screen 2 x 1920 to 3520. They are set before the manager is
    // made, and the first test expects it to know both without a call to Init.
    platform::user::SetMonitors(platform::user::ParseScreens("1920x1080;1600x900@1920,0"));
    root_ = Utf8ToWide(TempDir()) + L"/";
    main_ = std::make_unique<FakeMainWindow>();
    MultiScreenMgr::Options options;
    options.app_data_dir = root_ + L"appdata/";
    options.system_folder = root_ + L"system/";
    options.account_name = [] { return std::wstring(L"trader"); };
    mgr_ = std::make_unique<MultiScreenMgr>(options);
    mgr_->SetSubWindowCreator(FakeSubWindowCreator(&subs_));
  }
  void TearDown() override {
    // Some tests destroy the manager themselves, hence the check. Otherwise the secondary windows
    // close while the manager is still there to hear of it, and the loop below then closes what a
    // test left open without one.
    if (mgr_) {
      mgr_->CloseSubWindows();
      mgr_.reset();
    }
    for (FakeSubWindow* w : subs_.made) {
      if (w) w->Close();
    }
    platform::user::SetMonitors(platform::user::ParseScreens(""));
    UiTest::TearDown();
  }

  // Writes a layout file of |records| as |name| under |folder|.
  void WriteLayout(const std::wstring& folder, const std::wstring& name, const std::vector<WndInfo>& records) {
    ::mkdir(WideToUtf8(folder).c_str(), 0755);
    // mkdir makes one level and its result is ignored, so an existing folder is fine but the
    // parent has to exist: call MakeUserFolder before writing to UserFolder().
    multi_screen::LayoutFromXml store;
    store.records = records;
    // ASSERT_TRUE in a helper leaves just the helper. A failed write is recorded, but the calling
    // test goes on.
    ASSERT_TRUE(store.Save(name, multi_screen::LayoutFilePath(folder, name)));
  }
  std::wstring UserFolder() const { return mgr_->UserLayoutFolder(); }
  std::wstring SystemFolder() const { return root_ + L"system/"; }
  // The account's folder, without its closing separator.
  std::wstring AccountFolder() const {
    // Cuts the 14 characters of "/customlayout/" off the end. If the manager's folder ended in
    // another name, this would cut in the wrong place, so the two have to change together.
    const std::wstring user = UserFolder();
    return user.substr(0, user.size() - std::wstring(L"/customlayout/").size());
  }
  void MakeUserFolder() {
    ::mkdir(WideToUtf8(root_ + L"appdata/").c_str(), 0755);
    ::mkdir(WideToUtf8(root_ + L"appdata/work/").c_str(), 0755);
    ::mkdir(WideToUtf8(AccountFolder()).c_str(), 0755);
    ::mkdir(WideToUtf8(UserFolder()).c_str(), 0755);
  }
  // The window numbers in order of creation, not sorted. A closed window leaves a null entry in
  // |made|, which is skipped here; the entries behind it keep their index, so a test can go on
  // using made[3] after made[1] has closed.
  std::vector<int32_t> OpenNumbers() const {
    std::vector<int32_t> numbers;
    for (FakeSubWindow* w : subs_.made) {
      if (w) numbers.push_back(w->handler.GetWndNo());
    }
    return numbers;
  }

  std::wstring root_;
  std::unique_ptr<FakeMainWindow> main_;  // outlives the manager, as the real one does
  // The window creator given to the manager holds a pointer to this. Members are destroyed in
  // reverse order, so it has to stay declared before |mgr_|.
  FakeSubWindows subs_;
  std::unique_ptr<MultiScreenMgr> mgr_;
};

TEST_F(MultiScreenMgrTest, ScreensAreNumberedInOrderAndPlaceWindows) {
  ASSERT_EQ(2u, mgr_->screens().size());
  EXPECT_EQ(1, mgr_->GetScreenOfPoint({100, 100}));
  EXPECT_EQ(2, mgr_->GetScreenOfPoint({1950, 10}));
  EXPECT_EQ(2, mgr_->GetScreenOfPoint({5000, 5000})) << "the nearest monitor";

  struct Case {
    const char* what;
    bool maximised;
    int32_t screen;
    POINT corner;
  };
  // The fake window is 800 by 600. On screen 2 it is centred at 1920 + 400 = 2320 and 150; an
  // unknown screen has width and height 0, which gives -800 / 2 = -400 and -600 / 2 = -300. A
  // maximised window is not centred: its corner goes to the screen's corner.
  const Case cases[] = {
      {"restored window centred on screen 2", false, 2, {1920 + (1600 - 800) / 2, (900 - 600) / 2}},
      {"restored window centred on screen 1", false, 1, {(1920 - 800) / 2, (1080 - 600) / 2}},
      {"restored window on an unknown screen: an all-zero monitor", false, 3, {-400, -300}},
      {"maximised window to screen 2's corner", true, 2, {1920, 0}},
      {"maximised window on an unknown screen: the origin", true, 3, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND window = OpenFakeTopWindow(L"placed");
    if (c.maximised) ShowWindow(window, SW_SHOWMAXIMIZED);
    // Taken after the window is maximised, so the size check below compares the maximised size
    // with itself and not with the restored one.
    const RECT before = WindowRectOf(window);
    mgr_->MoveToScreen(window, c.screen);
    const RECT after = WindowRectOf(window);
    EXPECT_EQ(c.corner.x, after.left);
    EXPECT_EQ(c.corner.y, after.top);
    EXPECT_EQ(before.right - before.left, after.right - after.left) << "size kept";
    EXPECT_EQ(GetTopWindow(nullptr), window) << "brought to the top";
    if (!c.maximised) {
      // On the unknown screen 3 the window ends up at -400,-300 and reaches to 400,300. It
      // overlaps screen 1 and nothing else, so it is reported there.
      EXPECT_EQ(c.screen == 3 ? 1 : c.screen, mgr_->GetScreenOfWindow(window));
    }
    DestroyWindow(window);
  }
}

TEST_F(MultiScreenMgrTest, CommandsReachTheirGroupsAsTheTableSays) {
  HWND a = OpenFakeTopWindow(L"a"), b = OpenFakeTopWindow(L"b"), c = OpenFakeTopWindow(L"c"),
       d = OpenFakeTopWindow(L"d");
  FakeScreenHandler ha(a, 1), hb(b, 2), hc(c, 3), hd(d, 4);
  // Windows a and b share group 3, c and d share group 0. The table and the stock checks below
  // rely on this split.
  ASSERT_TRUE(mgr_->AddToGroup(3, &ha));
  ASSERT_TRUE(mgr_->AddToGroup(3, &hb));
  ASSERT_FALSE(mgr_->AddToGroup(3, &hb)) << "a handler is in a group once";
  ASSERT_TRUE(mgr_->AddToGroup(0, &hc));
  ASSERT_TRUE(mgr_->AddToGroup(0, &hd));
  std::map<const FakeScreenHandler*, char> names = {{&ha, 'a'}, {&hb, 'b'}, {&hc, 'c'}, {&hd, 'd'}};

  // |receivers| holds the letters of the handlers that heard the command, in the order a, b, c, d
  // in which the loop below asks them. |result| is what Send returns: a send that nobody hears
  // still counts as a success, as the row with group 7 shows.
  struct Case {
    const char* what;
    int32_t target;
    HWND source;
    int32_t kind;
    bool null_command;
    bool result;
    std::string receivers;
  };
  const Case cases[] = {
      {"negative target", -1, a, multi_screen::kCmdLinkedStock, false, false, ""},
      {"no command", 3, a, multi_screen::kCmdLinkedStock, true, false, ""},
      {"stock in group 3 reaches the others of group 3", 3, a, multi_screen::kCmdLinkedStock, false, true, "b"},
      {"stock without a source reaches the whole group", 0, nullptr, multi_screen::kCmdLinkedStock, false, true, "cd"},
      {"start command only to the source", 3, b, multi_screen::kCmdStart, false, true, "b"},
      {"start command without a source reaches nobody", 3, nullptr, multi_screen::kCmdStart, false, true, ""},
      {"close to every window but the source", multi_screen::kBroadcastTarget, a, multi_screen::kCmdClose, false, true,
       "bcd"},
      {"window closed to every window but the source", multi_screen::kBroadcastTarget, c,
       multi_screen::kCmdWindowClosed, false, true, "abd"},
      {"a stock is never broadcast", multi_screen::kBroadcastTarget, a, multi_screen::kCmdLinkedStock, false, true, ""},
      {"close is only broadcast", 3, a, multi_screen::kCmdClose, false, true, ""},
      {"unknown group", 7, a, multi_screen::kCmdLinkedStock, false, true, ""},
  };
  // Holds the ids of the accepted sends. The two refused rows come first in the table, so the
  // unbroken run checked below says nothing about whether a refused send uses up an id.
  std::vector<int32_t> ids;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (auto* h : {&ha, &hb, &hc, &hd}) h->heard.clear();
    MultiScreenCommand command;
    command.kind = k.kind;
    EXPECT_EQ(k.result, mgr_->Send(k.target, k.source, k.null_command ? nullptr : &command));
    std::string heard;
    for (auto* h : {&ha, &hb, &hc, &hd}) {
      if (h->heard.empty()) continue;
      heard += names[h];
      // |targets| is not cleared between rows, so its last entry is the one that belongs to this
      // send.
      EXPECT_EQ(k.target, h->targets.back());
    }
    EXPECT_EQ(k.receivers, heard);
    // Send writes the id into the caller's command. The command is made anew for each row, so a
    // number carried over from the row before cannot be mistaken for a new one.
    if (k.result) ids.push_back(command.id);
  }
  // Ids grow by one per send, whatever the target.
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i - 1] + 1, ids[i]);
  EXPECT_EQ(ids.back() + 1, mgr_->NextCommandId());

  // A picked stock: group 0 reaches nobody, group 3 the others with the stock's fields.
  for (auto* h : {&ha, &hb, &hc, &hd}) h->heard.clear();
  // Unlike Send, which reached c and d in group 0 in the table above, SendGroupStock stays silent
  // for a source in group 0, and for a window that is in no group.
  mgr_->SendGroupStock(c, 1, L"600000");
  mgr_->SendGroupStock(OpenFakeTopWindow(L"in no group"), 1, L"600001");
  EXPECT_TRUE(hd.heard.empty());
  mgr_->SendGroupStock(b, 0, L"399001");
  ASSERT_EQ(1u, ha.heard.size());
  EXPECT_TRUE(hb.heard.empty());
  EXPECT_EQ(multi_screen::kCmdLinkedStock, ha.heard[0].kind);
  EXPECT_EQ(0, ha.heard[0].stock.set_code);
  EXPECT_EQ(L"399001", ha.heard[0].stock.code);
  EXPECT_EQ(0, ha.heard[0].stock.entry_id);

  // Moving a window to another group.
  EXPECT_EQ(3, mgr_->GetGroupOfWindow(b));
  // The move takes the handler out of group 3 as well as putting it into group 5. Were it left in
  // both, the stock sent from a below would still reach b.
  ASSERT_TRUE(mgr_->SetWindowGroup(5, &hb));
  EXPECT_EQ(5, mgr_->GetGroupOfWindow(b));
  EXPECT_EQ(&hb, mgr_->FindHandlerOfWindow(b));
  hb.heard.clear();
  mgr_->SendGroupStock(a, 1, L"600000");
  EXPECT_TRUE(hb.heard.empty()) << "left group 3";
  EXPECT_EQ(-1, mgr_->GetGroupOfWindow(OpenFakeTopWindow(L"none")));
  for (HWND w : {a, b, c, d}) DestroyWindow(w);
}

TEST_F(MultiScreenMgrTest, SecondaryWindowsAreNumberedAndRenumberedWhenOneCloses) {
  FakeMainWindow& main_window = *main_;
  mgr_->SetMainWindow(&main_window);
  // The main window joins a group so that a broadcast could reach it. Without that, the check
  // below that it heard nothing would hold for the wrong reason.
  mgr_->AddToGroup(0, &main_window.handler);
  for (int i = 0; i < 3; ++i) {
    WndInfo record = Record(1, false, 0, 2, {2000, 50, 2800, 650});
    ASSERT_TRUE(mgr_->CreateSubWindow(record));
  }
  // Secondary windows are numbered from 2 in the order in which they are made.
  EXPECT_EQ((std::vector<int32_t>{2, 3, 4}), OpenNumbers());
  EXPECT_EQ(L"QuorvelSendrik版-多屏窗口", subs_.titles[0]);
  EXPECT_EQ(3, mgr_->open_sub_windows());
  FakeSubWindow* first = subs_.made[0];
  // A restored window takes the place in its record, x 2000 here, and is not centred as
  // MoveToScreen would do.
  EXPECT_EQ(2000, WindowRectOf(first->WindowHandle()).left);
  EXPECT_EQ(1, first->button_updates);
  EXPECT_EQ(2, first->handler.group);

  // The second window has number 3. When it closes, the window numbered 4 moves down to 3, so the
  // open numbers stay without a gap. The broadcast names the closed window by the number it had,
  // 3, which now belongs to another window.
  subs_.made[1]->Close();
  EXPECT_EQ((std::vector<int32_t>{2, 3}), OpenNumbers());
  EXPECT_EQ(2, mgr_->open_sub_windows());
  // The news goes to the windows that stay, from the main window.
  EXPECT_TRUE(main_window.handler.heard.empty());
  ASSERT_FALSE(subs_.made[0]->handler.heard.empty());
  EXPECT_EQ(multi_screen::kCmdWindowClosed, subs_.made[0]->handler.heard.back().kind);
  EXPECT_EQ(3, subs_.made[0]->handler.heard.back().closed_window);
  EXPECT_EQ(multi_screen::kBroadcastTarget, subs_.made[0]->handler.targets.back());
  // The next window takes the number after the open ones.
  ASSERT_TRUE(mgr_->CreateSubWindow(Record(1, true, 0, 2, {1950, 10, 1960, 20})));
  EXPECT_EQ((std::vector<int32_t>{2, 3, 4}), OpenNumbers());
  // This is the fourth window made, so it is at index 3 although three are open: the closed window
  // keeps its entry. Its record names screen 0, and the corner at 1950,10 decides for screen 2.
  HWND maximised = subs_.made[3]->WindowHandle();
  EXPECT_TRUE(IsZoomed(maximised));
  EXPECT_EQ(2, mgr_->GetScreenOfWindow(maximised)) << "on the screen under the record's corner";
}

// Covers the layout file down to its bytes, and what a save changes besides: the saved layout
// becomes the selected one, it is listed, and the choice is written to the selection file.
TEST_F(MultiScreenMgrTest, SavingWalksTheZOrderAndLeavesOutWindowsInNoGroup) {
  FakeMainWindow& main_window = *main_;
  mgr_->SetMainWindow(&main_window);
  // No window in a group: an empty layout.
  ASSERT_TRUE(mgr_->SaveLayout(L"空"));
  EXPECT_NE(std::string::npos, ReadFileBytes(multi_screen::LayoutFilePath(UserFolder(), L"空")).find("count=\"0\""));

  mgr_->AddToGroup(1, &main_window.handler);
  main_window.handler.group = 1;
  // SetWindowPos takes a width and a height. The saved right and bottom edges are therefore 10 +
  // 1210 = 1220 and 20 + 820 = 840.
  SetWindowPos(main_window.MainWindowHandle(), nullptr, 10, 20, 1210, 820, SWP_NOZORDER);
  // The record asks for no screen, yet the file is expected to say 2, where the window really is.
  // The position of a maximised window is saved as zeroes, so the rectangle given here does not
  // come back.
  WndInfo stock = Record(1, true, 0, 4, {1950, 10, 1960, 20});
  stock.cmd.set_code = 1;
  stock.cmd.code = L"600000";
  stock.cmd.option_type = 2;
  ASSERT_TRUE(mgr_->CreateSubWindow(stock));
  HWND outsider = OpenFakeTopWindow(L"in no group");
  // Top to bottom: the outsider, the main window, the secondary window.
  SetWindowPos(subs_.made[0]->WindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Each call puts its window above those raised before it, so the calls run from the lowest
  // window to the highest.
  SetWindowPos(main_window.MainWindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(outsider, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  ASSERT_TRUE(mgr_->SaveLayout(L"看盘"));
  // The main window comes first because it lies above the secondary one, not because it is the
  // main window. The outsider is on top of both and has no record. The singledetail tag appears
  // just for the record that carries a stock.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
      "<wndlayout count=\"2\" name=\"看盘\">\n"
      "<wndinfo>\n<startcmd><paneltype>0</paneltype></startcmd>\n"
      "<postion><left>10</left><top>20</top><right>1220</right><bottom>840</bottom></postion>\n"
      "<ismax>0</ismax>\n<screenseq>1</screenseq>\n<groupseq>1</groupseq>\n</wndinfo>\n"
      "<wndinfo>\n<startcmd><paneltype>1</paneltype><singledetail setcode=\"1\" code=\"600000\" optype=\"2\"/>"
      "</startcmd>\n"
      "<postion><left>0</left><top>0</top><right>0</right><bottom>0</bottom></postion>\n"
      "<ismax>1</ismax>\n<screenseq>2</screenseq>\n<groupseq>4</groupseq>\n</wndinfo>\n"
      "</wndlayout>\n";
  EXPECT_EQ(expected, ReadFileBytes(multi_screen::LayoutFilePath(UserFolder(), L"看盘")));
  EXPECT_EQ(L"看盘", mgr_->GetSelectedLayoutName());
  EXPECT_EQ(multi_screen::kUserLayouts, mgr_->current_layout_type());
  EXPECT_TRUE(mgr_->HasLayoutName(L"看盘"));
  EXPECT_TRUE(mgr_->HasLayoutName(L"空"));
  wchar_t selected[64] = {};
  GetPrivateProfileStringW(L"common", L"select_layout_name", L"", selected, 64, mgr_->SelectionFilePath().c_str());
  EXPECT_EQ(std::wstring(L"看盘"), selected);
  // The default 9 is neither of the two layout types, so a missing key cannot pass for a stored
  // value.
  EXPECT_EQ(1u, GetPrivateProfileIntW(L"common", L"type", 9, mgr_->SelectionFilePath().c_str()));
  DestroyWindow(outsider);
}

TEST_F(MultiScreenMgrTest, AFolderThatCannotBeMadeSavesNothing) {
  ::mkdir(WideToUtf8(root_ + L"appdata/").c_str(), 0755);
  ::mkdir(WideToUtf8(root_ + L"appdata/work/").c_str(), 0755);
  EXPECT_EQ(0u, AccountFolder().find(root_ + L"appdata/work/dHJhZGVy")) << "the foundation's per-user name";
  // With a plain file at the account folder's path, neither that folder nor the layout folder
  // below it can be made.
  std::ofstream(WideToUtf8(AccountFolder())) << "a file where the folder goes";
  ui_controls_test::ClientLogCapture log;
  EXPECT_FALSE(mgr_->SaveLayout(L"看盘"));
  EXPECT_TRUE(log.Contains("[MultiScreenMgr] GetUserDir失败，用户目录不存在！！")) << log.Joined();
  // A failed save leaves the selection where it was, on the default system layout, and lists no
  // new name.
  EXPECT_EQ(multi_screen::kDefaultLayoutName, mgr_->GetSelectedLayoutName());
  EXPECT_EQ(multi_screen::kSystemLayouts, mgr_->current_layout_type());
  EXPECT_FALSE(mgr_->HasLayoutName(L"看盘"));
}

TEST_F(MultiScreenMgrTest, SwitchingOpensTheLayoutsWindows) {
  FakeMainWindow& main_window = *main_;
  mgr_->SetMainWindow(&main_window);
  WndInfo main_restored = Record(0, false, 1, 1, {40, 30, 1240, 830});
  main_restored.cmd.layout_name = L"三窗";
  MakeUserFolder();
  WriteLayout(UserFolder(), L"三窗",
              {main_restored, Record(1, true, 2, 1), Record(2, false, 1, 5, {100, 100, 900, 700})});
  // Five secondary records against two screens. The expected count of 2 comes from the number of
  // screens, not from the file.
  std::vector<WndInfo> five;
  for (int i = 0; i < 5; ++i) five.push_back(Record(3, true, 1, 0));
  WriteLayout(SystemFolder(), L"五窗", five);
  WriteLayout(SystemFolder(), L"最大", {Record(0, true, 2, 6)});

  struct Case {
    const char* what;
    int32_t type;
    std::wstring name;
    size_t windows;
  };
  // The rows run on one manager and build on each other. The third expects 0 windows after the
  // second has opened 2, so it also shows that they were closed. The last expects the main window
  // in no group after the third has put it into group 6.
  const Case cases[] = {
      {"a user layout opens every secondary record", 1, L"三窗", 2},
      {"a system layout opens at most one record per screen", 0, L"五窗", 2},
      {"a main-window record opens nothing more", 0, L"最大", 0},
      {"a missing file opens nothing", 1, L"没有", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mgr_->SwitchLayout(c.type, c.name);
    // Lets the message loop run dry before anything is checked, so that work the switch left in
    // the queue has been done.
    PumpUntilIdle();
    EXPECT_EQ(c.windows, subs_.Open()) << "the windows of the layout before are closed";
    EXPECT_EQ(static_cast<int32_t>(c.windows), mgr_->open_sub_windows());
    // This holds for the missing file as well: the name and type are selected and written even
    // though nothing could be opened.
    EXPECT_EQ(c.name, mgr_->GetSelectedLayoutName());
    EXPECT_EQ(c.type, mgr_->current_layout_type());
    wchar_t selected[64] = {};
    GetPrivateProfileStringW(L"common", L"select_layout_name", L"", selected, 64, mgr_->SelectionFilePath().c_str());
    EXPECT_EQ(c.name, selected) << "the selection is written";
    EXPECT_EQ(static_cast<UINT>(c.type), GetPrivateProfileIntW(L"common", L"type", 9, mgr_->SelectionFilePath().c_str()));

    HWND main = main_window.MainWindowHandle();
    if (c.name == L"三窗") {
      EXPECT_FALSE(IsZoomed(main));
      // The record's rectangle holds edges, so the window comes back with the same four numbers,
      // 1200 wide and 800 high.
      const RECT r = WindowRectOf(main);
      EXPECT_EQ(40, r.left);
      EXPECT_EQ(30, r.top);
      EXPECT_EQ(1240, r.right);
      EXPECT_EQ(830, r.bottom);
      EXPECT_EQ(std::vector<bool>{true}, main_window.max_button_shown) << "maxbtn shown";
      EXPECT_EQ(1, main_window.handler.group);
      ASSERT_FALSE(main_window.handler.heard.empty());
      EXPECT_EQ(multi_screen::kCmdStart, main_window.handler.heard.back().kind);
      EXPECT_EQ(L"三窗", main_window.handler.start.layout_name);
      std::vector<int32_t> groups;
      for (FakeSubWindow* w : subs_.made) {
        if (w) groups.push_back(w->handler.group);
      }
      // The groups of the second and third records. The first record is the main window's, which
      // has no entry in |made|.
      EXPECT_EQ((std::vector<int32_t>{1, 5}), groups);
      EXPECT_EQ((std::vector<int32_t>{2, 3}), OpenNumbers());
    }
    if (c.name == L"最大") {
      EXPECT_TRUE(IsZoomed(main));
      EXPECT_EQ(2, mgr_->GetScreenOfWindow(main));
      // Earlier switches have left their own entries in the list, so the last one is read.
      EXPECT_EQ(false, main_window.max_button_shown.back()) << "restorebtn shown";
      EXPECT_EQ(6, mgr_->GetGroupOfWindow(main));
    }
    if (c.name == L"没有") {
      EXPECT_EQ(-1, mgr_->GetGroupOfWindow(main)) << "groups are cleared";
    }
  }
}

TEST_F(MultiScreenMgrTest, ClosingTheMainWindowClosesTheSecondaryWindowsBeforeTheManagerGoes) {
  FakeMainWindow& main_window = *main_;
  mgr_->SetMainWindow(&main_window);
  ASSERT_TRUE(mgr_->CreateSubWindow(Record(1, false, 0, 0, {0, 0, 400, 300})));
  ASSERT_TRUE(mgr_->CreateSubWindow(Record(2, false, 0, 0, {0, 0, 400, 300})));
  ASSERT_FALSE(mgr_->linkage_enabled()) << "closing does not wait for linkage";
  // The main frame's close, then its destruction.
  mgr_->CloseSubWindows();
  EXPECT_EQ(0u, subs_.Open());
  EXPECT_EQ(0, mgr_->open_sub_windows());
  mgr_.reset();

  // A window still open when the manager goes closes later without calling into it.
  mgr_ = std::make_unique<MultiScreenMgr>();
  mgr_->SetSubWindowCreator(FakeSubWindowCreator(&subs_));
  ASSERT_TRUE(mgr_->CreateSubWindow(Record(1, false, 0, 0, {0, 0, 400, 300})));
  mgr_.reset();
  // The window's closed event fires now, with the manager gone. The manager has to have detached
  // itself from the windows still open, or this would call into freed memory.
  subs_.made.back()->Close();
  EXPECT_EQ(0u, subs_.Open());
}

TEST_F(MultiScreenMgrTest, LinkSourceOnlyWhileLinkageIsOnAndAWindowIsOpen) {
  DuiLib::CControlUI control;
  mgr_->SetLinkageEnabled(true);
  mgr_->SetLinkSource(&control);
  EXPECT_EQ(nullptr, mgr_->link_source()) << "no secondary window";
  // The source refused above is not remembered: opening the window does not bring it back, and the
  // test has to set it again.
  ASSERT_TRUE(mgr_->CreateSubWindow(Record(1, false, 0, 0, {0, 0, 400, 300})));
  mgr_->SetLinkSource(&control);
  EXPECT_EQ(&control, mgr_->link_source());
  subs_.made[0]->Close();
  EXPECT_EQ(nullptr, mgr_->link_source()) << "cleared with the last window";
  mgr_->SetLinkageEnabled(false);
  // The record is in group 0, which leaves linkage off. LinkageStartsWhenAWindowJoinsAGroup shows
  // a record with a group turning it on, and with such a record this check would no longer test
  // the disabled state.
  ASSERT_TRUE(mgr_->CreateSubWindow(Record(1, false, 0, 0, {0, 0, 400, 300})));
  mgr_->SetLinkSource(&control);
  EXPECT_EQ(nullptr, mgr_->link_source());
}

// A detail panel's unforced focus request goes to the main window only while linkage is on and
// the main window lives; otherwise the panel's chart keeps it.
TEST_F(MultiScreenMgrTest, ChartFocusGoesToTheMainWindowOnlyWhileLinkageIsOnAndItLives) {
  HWND other = OpenFakeTopWindow(L"other");
  struct Case {
    const char* name;
    bool linkage;
    bool main_window;
    bool taken;
  };
  const Case cases[] = {
      {"linkage on, main window", true, true, true},
      {"linkage off", false, true, false},
      {"no main window", true, false, false},
  };
  ASSERT_TRUE(mgr_->Init());
  // Each row first gives the focus back to |other|, so the focus that the first row moves to the
  // main window does not carry over into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::SetFocus(other);
    mgr_->SetLinkageEnabled(c.linkage);
    mgr_->SetMainWindow(c.main_window ? main_.get() : nullptr);
    EXPECT_EQ(c.taken, screen_focus::GiveFocusToScreenWindow());
    EXPECT_EQ(c.taken ? main_->MainWindowHandle() : other, ::GetFocus());
  }
  // The last row left the manager without a main window. Both conditions are met again here, so
  // the refusal below can come from nothing but the manager's end.
  mgr_->SetMainWindow(main_.get());
  mgr_->SetLinkageEnabled(true);
  mgr_.reset();
  EXPECT_FALSE(screen_focus::GiveFocusToScreenWindow()) << "a gone manager still answers";
  DestroyWindow(other);
}

// Linked selections start when a window joins a group: the focus rule then gives the main
// window the focus a detail chart asks for, and a new login stops them.
TEST_F(MultiScreenMgrTest, LinkageStartsWhenAWindowJoinsAGroup) {
  ASSERT_TRUE(mgr_->Init());
  mgr_->SetMainWindow(main_.get());
  HWND other = CreateWindowExW(0, L"#32770", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  // |linked| is the state expected after |act|, read twice: from the manager's flag, and from
  // whether the focus really moves to the main window.
  struct Case {
    const char* event;
    std::function<void()> act;
    bool linked;
  };
  // The rows depend on their order. The window made in the first is the one that the last moves to
  // group 4, which turns linkage on again after the login has turned it off. An ASSERT_TRUE in a
  // lambda leaves the lambda and not the test.
  const Case cases[] = {
      {"a window without a group", [&] { ASSERT_TRUE(mgr_->CreateSubWindow(Record(1, false, 0, 0, {0, 0, 400, 300}))); },
       false},
      {"a window in group 2", [&] { ASSERT_TRUE(mgr_->CreateSubWindow(Record(2, false, 0, 2, {0, 0, 400, 300}))); },
       true},
      {"a new login", [&] { GetUserLoginSignal().emit(5); }, false},
      {"the first window moves to group 4", [&] { ASSERT_TRUE(mgr_->SetWindowGroup(4, subs_.made[0] ? &subs_.made[0]->handler : nullptr)); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    c.act();
    EXPECT_EQ(c.linked, mgr_->linkage_enabled());
    ::SetFocus(other);
    EXPECT_EQ(c.linked, screen_focus::GiveFocusToScreenWindow());
    EXPECT_EQ(c.linked ? main_->MainWindowHandle() : other, ::GetFocus());
  }
  mgr_->CloseSubWindows();
  DestroyWindow(other);
}

TEST_F(MultiScreenMgrTest, RenamesKeepALayoutWhoseNewFileCannotBeWritten) {
  MakeUserFolder();
  WriteLayout(UserFolder(), L"甲", {Record(0, true, 1, 1)});
  WriteLayout(UserFolder(), L"乙", {Record(0, true, 1, 2)});
  WriteLayout(UserFolder(), L"丙", {});
  // The files were written behind the manager's back. Login status 5 makes it list the user's
  // folder, and without that it would know none of the three names.
  mgr_->OnUserLoginStatusChanged(5);
  ASSERT_EQ(3u, mgr_->store().user_layouts.names.size());
  // The new file's place is taken by a folder: the write fails.
  const std::wstring blocked = multi_screen::LayoutFilePath(UserFolder(), L"丁");
  ASSERT_EQ(0, ::mkdir(WideToUtf8(blocked).c_str(), 0755));

  ui_controls_test::ClientLogCapture log;
  // "丁" cannot be written; an empty name has no file at all.
  mgr_->RenameLayouts({{L"甲", L"丁"}, {L"乙", L"新乙"}, {L"丙", L""}});
  // Compared as sets, since the order of the names after a rename is not what is tested here.
  std::set<std::wstring> names(mgr_->store().user_layouts.names.begin(), mgr_->store().user_layouts.names.end());
  EXPECT_EQ((std::set<std::wstring>{L"甲", L"新乙", L"丙"}), names);
  EXPECT_TRUE(FileExists(multi_screen::LayoutFilePath(UserFolder(), L"甲")));
  EXPECT_TRUE(FileExists(multi_screen::LayoutFilePath(UserFolder(), L"丙")));
  EXPECT_TRUE(log.Contains("renaming layout")) << log.Joined();
  EXPECT_FALSE(FileExists(multi_screen::LayoutFilePath(UserFolder(), L"乙")));
  // Loaded into a store of its own, so the checks see what is in the file and not what the manager
  // keeps in memory.
  multi_screen::LayoutFromXml renamed;
  ASSERT_TRUE(renamed.Load(multi_screen::LayoutFilePath(UserFolder(), L"新乙")));
  ASSERT_EQ(1u, renamed.records.size());
  EXPECT_EQ(L"新乙", renamed.records[0].cmd.layout_name) << "the name attribute follows";
  EXPECT_EQ(2, renamed.records[0].group);

  // Just the new name of a pair is looked up. 甲 is still in use, while 乙 became free when it was
  // renamed.
  EXPECT_TRUE(mgr_->IsNewNameTaken({{L"x", L"甲"}}));
  EXPECT_FALSE(mgr_->IsNewNameTaken({{L"甲", L"乙"}}));

  // A name that is not listed is passed over, and the known one loses both its entry and its file.
  mgr_->DeleteLayouts({L"新乙", L"无此"});
  names = std::set<std::wstring>(mgr_->store().user_layouts.names.begin(), mgr_->store().user_layouts.names.end());
  EXPECT_EQ((std::set<std::wstring>{L"甲", L"丙"}), names);
  EXPECT_FALSE(FileExists(multi_screen::LayoutFilePath(UserFolder(), L"新乙")));
}

TEST_F(MultiScreenMgrTest, InitListsTheSystemLayoutsOnceAndLoginListsTheUsersAgain) {
  WriteLayout(SystemFolder(), multi_screen::kDefaultLayoutName, {Record(0, true, 1, 0)});
  MakeUserFolder();
  WriteLayout(UserFolder(), L"上次", {});
  ASSERT_TRUE(mgr_->Init());
  EXPECT_FALSE(mgr_->Init());
  EXPECT_EQ(std::vector<std::wstring>{multi_screen::kDefaultLayoutName}, mgr_->store().system_layouts.names);
  // The user's folder already holds a layout, but Init does not list it: that waits for the login.
  EXPECT_TRUE(mgr_->store().user_layouts.names.empty());
  mgr_->SetLinkageEnabled(true);
  // Status 3 changes nothing here. Status 5 turns linkage off and lists the user's layouts.
  GetUserLoginSignal().emit(3);
  EXPECT_TRUE(mgr_->linkage_enabled());
  GetUserLoginSignal().emit(5);
  EXPECT_FALSE(mgr_->linkage_enabled());
  EXPECT_EQ(std::vector<std::wstring>{L"上次"}, mgr_->store().user_layouts.names);
  // The user's layouts come before the system's. The first number of an entry is its type, 1 for
  // user and 0 for system.
  EXPECT_EQ((std::vector<multi_screen::LayoutEntry>{{1, L"上次"}, {0, multi_screen::kDefaultLayoutName}}),
            mgr_->Layouts());
  // Listing a user layout does not select it; the default stays chosen.
  EXPECT_EQ((multi_screen::LayoutEntry{0, multi_screen::kDefaultLayoutName}), mgr_->SelectedLayout());
}

}  // namespace
}  // namespace multi_screen_test

namespace multi_screen_test {
namespace {

// The layout the program ships and starts with: one main-window record, handed to the main
// window once its panel exists.
TEST_F(MultiScreenMgrTest, TheShippedLayoutHandsTheMainWindowItsRecord) {
  MultiScreenMgr::Options options;
  options.app_data_dir = root_ + L"appdata/";
  // Reads the layout folder in the source tree, not a copy written by the test, so a change to the
  // shipped file shows up here.
  options.system_folder = Utf8ToWide(SourceDir()) + L"/config/systemlayout/";
  options.account_name = [] { return std::wstring(L"trader"); };
  // Replaces the fixture's manager. This one gets no window creator, which is enough as long as
  // the shipped layout holds just the main window's record.
  mgr_ = std::make_unique<MultiScreenMgr>(options);
  ASSERT_TRUE(mgr_->Init());
  EXPECT_EQ(std::vector<std::wstring>{multi_screen::kDefaultLayoutName}, mgr_->store().system_layouts.names);

  FakeMainWindow& main_window = *main_;
  // A call without a main window does not use the record up: the second call still hands it over,
  // once.
  mgr_->HandMainWindowItsRecord();
  EXPECT_TRUE(main_window.handler.heard.empty()) << "no main window yet";
  mgr_->SetMainWindow(&main_window);
  mgr_->HandMainWindowItsRecord();
  ASSERT_EQ(1u, main_window.handler.heard.size());
  EXPECT_EQ(multi_screen::kCmdStart, main_window.handler.heard[0].kind);
  EXPECT_EQ(multi_screen::kPanelMainWindow, main_window.handler.start.panel_type);
  EXPECT_EQ(multi_screen::kDefaultLayoutName, main_window.handler.start.layout_name);
  EXPECT_EQ(0, mgr_->GetGroupOfWindow(main_window.MainWindowHandle()));
  // Where SwitchLayout sets the maximise button, handing over the record leaves the buttons alone
  // and just sends the start command and joins the group.
  EXPECT_TRUE(main_window.max_button_shown.empty()) << "the window is not placed again";
}

}  // namespace
}  // namespace multi_screen_test
