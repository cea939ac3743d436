// The update window with its real skin, driven by the workers' messages as they arrive, on the
// headless toolkit with a manual clock. A host stands in for the manager and counts the jobs
// the window starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/testing/ui_test.h"
#include "platform/x11/presenter.h"
#include "platform/testing/x11_test_support.h"
#include "tools/update/update_window.h"
#include "win32/winuser.h"

namespace {

using update::MainFrame;
using update::UpdateWindowState;

// The window reads the release and the file counts from this host. The start calls only count, so
// no worker runs and the tests send the workers' messages themselves.
class CountingHost : public update::UpdateWindowHost {
 public:
  const update::ServerVersionInfo& server_version() const override { return info; }
  int files_to_fetch() const override { return to_fetch; }
  int files_fetched() const override { return fetched; }
  void StartDownload() override { ++downloads; }
  void StartInstall() override { ++installs; }
  bool FinishUpdate() override {
    ++finishes;
    return true;
  }
  void AttachWindow(HWND hwnd) override { attached = hwnd; }

  // Set before Open(), because the window reads the release while it is being made.
  update::ServerVersionInfo info;
  int to_fetch = 0;
  int fetched = 0;
  int downloads = 0;
  int installs = 0;
  int finishes = 0;
  HWND attached = nullptr;
};

class UpdateWindowTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // One line of notes; tests that need another text or a forced release change the record before
    // Open().
    host_.info.description = L"修复了若干问题";
    host_.info.version_code = L"1.0.6";
    host_.info.upgrade_code = L"10";
  }
  void TearDown() override {
    if (hwnd_ != nullptr && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    // The window's last messages are handled before the base class tears down, and the quit
    // message its end posts is taken so that none is left over.
    PumpUntilIdle();
    TakeQuit();
    UiTest::TearDown();
  }
  void Open() {
    frame_ = new MainFrame(&host_);  // deletes itself with its window
    hwnd_ = frame_->Create(nullptr, L"LiveUpdate", WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU, 0);
    ASSERT_NE(hwnd_, nullptr);
    frame_->CenterWindow();
    frame_->ShowWindow(true);
    PumpUntilIdle();
  }
  // Takes the quit message the frame's end posts; its exit code, or -1 when none was posted.
  int TakeQuit() {
    MSG msg{};
    // The filter range holds WM_QUIT alone, so other queued messages stay in place. Returning -1
    // keeps "no quit" apart from the exit code 0.
    if (!PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return -1;
    return static_cast<int>(msg.wParam);
  }
  // Clicks the named button inside the named panel (both panels have a closebtn/confirmbtn).
  bool ClickIn(const wchar_t* panel, const wchar_t* button) {
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(hwnd_);
    DuiLib::CControlUI* owner = pm ? pm->FindControl(panel) : nullptr;
    DuiLib::CControlUI* c = owner ? pm->FindSubControlByName(owner, button) : nullptr;
    // A hidden button counts as missing, so a successful click also shows that its panel was the
    // one on display.
    if (c == nullptr || !c->IsVisible()) return false;
    const RECT rc = c->GetPos();
    return ClickAt(hwnd_, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  }
  std::wstring Text(const wchar_t* name) {
    DuiLib::CControlUI* c = Find(hwnd_, name);
    // The marker keeps a missing control apart from one whose text is empty.
    return c ? c->GetText().str() : L"<none>";
  }
  int Bar() {
    auto* bar = Find<DuiLib::CProgressUI>(hwnd_, L"progess");
    // A missing bar gives -1, a value that no case with a living window expects.
    return bar ? bar->GetValue() : -1;
  }
  // The visible bottom panel.
  std::wstring Panel() {
    std::wstring shown;
    // If two panels were visible at once the result would be, for example,
    // "updatepanel+loadpanel", which equals no expected name, so a comparison also proves that the
    // other panels are hidden.
    for (const wchar_t* name : {L"updatepanel", L"loadpanel", L"failpanel"}) {
      DuiLib::CControlUI* c = Find(hwnd_, name);
      if (c != nullptr && c->IsVisible()) shown += (shown.empty() ? L"" : L"+") + std::wstring(name);
    }
    return shown;
  }
  bool Flashing() { return platform::user::FlashState(hwnd_).requests > 0; }
  RECT WindowRect() {
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    return rc;
  }

  CountingHost host_;
  MainFrame* frame_ = nullptr;
  HWND hwnd_ = nullptr;
};

// The parameters are signed so that the tables can hold -1; they are cast to the Windows types
// when sent.
struct Message {
  UINT id;
  long long wparam;
  long long lparam;
};

// One run of the window: the messages to send and what must hold after the last of them. When
// closed is set, state, bar, phase and flash are not compared, since the window they would be read
// from is gone.
struct MessageCase {
  const char* name;
  std::vector<Message> messages;  // sent after "立即更新" was clicked
  UpdateWindowState state;
  int bar;                 // -1: not checked (the window is gone)
  const wchar_t* phase;    // progessdescribe
  int installs;
  int finishes;
  bool flash;
  bool closed;
};

// GoogleTest finds this by its name and prints the case name on a failure instead of a dump of the
// struct's bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class UpdateWindowMessageTest : public UpdateWindowTest, public ::testing::WithParamInterface<MessageCase> {};

// The start text stands from the click until a file or percent message arrives, so a list that
// could not be fetched fails with this text still in place.
constexpr wchar_t kDownloadStart[] = L"正在下载更新文件，请稍后...";
constexpr wchar_t kDownloading[] = L"正在下载文件，请稍后...";
constexpr wchar_t kInstalling[] = L"正在更新本地文件，请稍后...";
// The file, download and install-progress messages carry the total in wparam and the count done in
// lparam, where a download count of -1 means the list was not fetched. The percent message carries
// its value in wparam. The install-done message carries 0 in wparam for success and -1 for
// failure.
constexpr UINT kDone = update::kUmInstallDone, kInstall = update::kUmInstallProgress, kFile = update::kUmFileDone,
               kDownload = update::kUmDownloadDone, kPercent = update::kUmFilePercent;

// Every case starts with the click that leaves the asking state, so downloads is 1 before the
// first message. A complete download must start the installation once; an incomplete one must not,
// and a failure keeps the bar where it stood, as with 3 of 4 files at 75.
TEST_P(UpdateWindowMessageTest, MessagesMoveStateBarAndText) {
  const MessageCase& c = GetParam();
  Open();
  ASSERT_EQ(frame_->state(), UpdateWindowState::kAsk);
  ASSERT_TRUE(ClickIn(L"updatepanel", L"confirmbtn"));
  EXPECT_EQ(host_.downloads, 1);
  for (const Message& m : c.messages) {
    // Sent as the workers send them: the handler has run when the call returns.
    const LRESULT r = SendMessageW(hwnd_, m.id, static_cast<WPARAM>(m.wparam), static_cast<LPARAM>(m.lparam));
    // The last message may have closed the window, and then the return value is not checked.
    if (IsWindow(hwnd_)) {
      EXPECT_EQ(r, 0);
    }
    // Work that a message posted is finished before the next message, so each one meets a settled
    // window.
    PumpUntilIdle();
  }
  EXPECT_EQ(host_.installs, c.installs);
  EXPECT_EQ(host_.finishes, c.finishes);
  // A successful install destroys the window, so the controls can't be read any more and the case
  // ends here.
  if (c.closed) {
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_EQ(TakeQuit(), 0) << "the window's end ends the loop";
    return;
  }
  EXPECT_EQ(TakeQuit(), -1);
  EXPECT_EQ(frame_->state(), c.state);
  // Indexed by the numeric value of the state: asking, downloading, installing, failed. The two
  // middle states share the load panel, and the table must follow the order of the enum.
  const wchar_t* panels[] = {L"updatepanel", L"loadpanel", L"loadpanel", L"failpanel"};
  EXPECT_EQ(Panel(), panels[static_cast<int>(c.state)]);
  EXPECT_EQ(Bar(), c.bar);
  // The label must show the same whole number as the bar, such as "37%".
  EXPECT_EQ(Text(L"progesstxt"), std::to_wstring(c.bar) + L"%");
  EXPECT_EQ(Text(L"progessdescribe"), c.phase);
  EXPECT_EQ(Flashing(), c.flash);
  if (c.flash) {
    // With these flags and a count of 0, Windows flashes caption and taskbar button until the
    // window comes to the foreground, so a failure is noticed even behind other windows.
    EXPECT_EQ(platform::user::FlashState(hwnd_).flags, static_cast<DWORD>(FLASHW_ALL | FLASHW_TIMERNOFG));
    EXPECT_EQ(platform::user::FlashState(hwnd_).count, 0u);
  }
}

// The bars are whole numbers, cut and not rounded. One of four files gives 25; with half of the
// next file it is (100 + 50) / 4 = 37. One of three installed files gives 33. A percentage that
// comes before any file message leaves the bar at 0, as the total isn't known yet, and an install
// total of 0 also gives 0. The next file message drops the old percentage: 2 of 4 is 50, whatever
// the 90 before it was.
INSTANTIATE_TEST_SUITE_P(
    Messages, UpdateWindowMessageTest,
    ::testing::Values(
        MessageCase{"Confirmed", {}, UpdateWindowState::kDownloading, 0, kDownloadStart, 0, 0, false, false},
        MessageCase{"PercentBeforeFirstVerifiedFile", {{kPercent, 60, 0}}, UpdateWindowState::kDownloading, 0,
                    kDownloading, 0, 0, false, false},
        MessageCase{"FileOneOfFour", {{kFile, 4, 1}}, UpdateWindowState::kDownloading, 25, kDownloading, 0, 0, false,
                    false},
        MessageCase{"HalfOfFileTwo", {{kFile, 4, 1}, {kPercent, 50, 0}}, UpdateWindowState::kDownloading, 37,
                    kDownloading, 0, 0, false, false},
        MessageCase{"NextFileResetsTheFilePercent", {{kFile, 4, 1}, {kPercent, 90, 0}, {kFile, 4, 2}},
                    UpdateWindowState::kDownloading, 50, kDownloading, 0, 0, false, false},
        MessageCase{"NothingToFetch", {{kDownload, 0, 0}}, UpdateWindowState::kInstalling, 0, kInstalling, 1, 0,
                    false, false},
        MessageCase{"ListNotFetched", {{kDownload, 5, -1}}, UpdateWindowState::kFailed, 0, kDownloadStart, 0, 0, true,
                    false},
        MessageCase{"FilesMissing", {{kFile, 4, 3}, {kDownload, 4, 3}}, UpdateWindowState::kFailed, 75, kDownloading,
                    0, 0, true, false},
        MessageCase{"InstallProgress", {{kDownload, 0, 0}, {kInstall, 3, 1}}, UpdateWindowState::kInstalling, 33,
                    kInstalling, 1, 0, false, false},
        MessageCase{"InstallProgressOfNoFiles", {{kDownload, 0, 0}, {kInstall, 0, 0}}, UpdateWindowState::kInstalling,
                    0, kInstalling, 1, 0, false, false},
        MessageCase{"InstallFailed", {{kDownload, 2, 2}, {kInstall, 2, 1}, {kDone, -1, 0}},
                    UpdateWindowState::kFailed, 50, kInstalling, 1, 0, true, false},
        MessageCase{"InstallDone", {{kDownload, 2, 2}, {kInstall, 2, 2}, {kDone, 0, 0}},
                    UpdateWindowState::kInstalling, -1, kInstalling, 1, 1, false, true}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateWindowTest, ReleaseNotesSetTheHeightAndTheVersionShows) {
  struct Case {
    const wchar_t* description;
    // Expected heights. One line of notes takes 56, and each CR or LF adds 28: three LFs give 56 +
    // 84 = 140, and one CR LF pair counts twice, 56 + 56 = 112. The window is always the notes
    // plus 254, so 56 gives 310.
    int describe, window;
    const wchar_t* shown;  // the notes as the read-only edit holds them (line breaks as LF)
  } cases[] = {{L"修复了若干问题", 56, 310, L"修复了若干问题"},
               {L"一\n二\n三\n四", 140, 394, L"一\n二\n三\n四"},
               {L"一\r\n二", 112, 366, L"一\n二"}};
  for (const Case& c : cases) {
    host_.info.description = c.description;
    Open();
    EXPECT_EQ(host_.attached, hwnd_);
    DuiLib::CControlUI* describe = Find(hwnd_, L"describe");
    ASSERT_NE(describe, nullptr);
    // The fixed height, the minimum height and the laid-out height are checked apart, since layout
    // could still squeeze a control whose fixed height is right.
    EXPECT_EQ(describe->GetFixedHeight(), c.describe);
    EXPECT_EQ(describe->GetMinHeight(), c.describe);
    EXPECT_EQ(describe->GetPos().bottom - describe->GetPos().top, c.describe);
    const RECT rc = WindowRect();
    EXPECT_EQ(rc.right - rc.left, 530);
    EXPECT_EQ(rc.bottom - rc.top, c.window);
    EXPECT_EQ(Text(L"versioninfo"), c.shown);
    EXPECT_EQ(Text(L"version"), L"发现新版本 1.0.6");
    EXPECT_EQ(Panel(), L"updatepanel");
    // The counters run on through all the cases, so a start in any earlier pass would show here
    // too.
    EXPECT_EQ(host_.downloads + host_.installs, 0) << "nothing starts before the user answers";
    // Each pass makes its own frame and overwrites the handle, so the old window has to go first.
    DestroyWindow(hwnd_);
    PumpUntilIdle();
    // Taking the quit message here keeps it from being counted in the next pass.
    EXPECT_EQ(TakeQuit(), 0);
  }
}

TEST_F(UpdateWindowTest, CaptionEscapeAndBorderLeaveTheWindowAsItIs) {
  Open();
  const RECT before = WindowRect();
  // A double click on the caption would maximise a window that let it through.
  EXPECT_EQ(SendMessageW(hwnd_, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(before.left + 100, before.top + 10)), 0);
  PumpUntilIdle();
  EXPECT_FALSE(IsZoomed(hwnd_));
  const RECT after = WindowRect();
  EXPECT_TRUE(EqualRect(&before, &after));

  // The key is meant for this window, so it is brought to the foreground before Escape is pressed.
  SetForegroundWindow(hwnd_);
  Key(VK_ESCAPE);
  EXPECT_TRUE(IsWindow(hwnd_)) << "Escape does not close the window";
  EXPECT_EQ(TakeQuit(), -1);

  // No sizing border: the corners and edges are caption or client, never a sizing area.
  for (POINT p : {POINT{before.right - 1, before.bottom - 1}, POINT{before.left, before.top + 100},
                  POINT{before.left + 200, before.bottom - 1}, POINT{before.right - 1, before.top}}) {
    // The right and bottom of a RECT lie just outside the window, so the points tested use one
    // less to stay on its last pixels.
    const LRESULT hit = SendMessageW(hwnd_, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    EXPECT_TRUE(hit == HTCLIENT || hit == HTCAPTION) << p.x << "," << p.y << " gave " << hit;
  }
  // The same point as the double click above, which shows that the click really fell on the
  // caption.
  EXPECT_EQ(SendMessageW(hwnd_, WM_NCHITTEST, 0, MAKELPARAM(before.left + 100, before.top + 10)), HTCAPTION);
}

TEST_F(UpdateWindowTest, RetryFromTheFailedStateStartsTheDownloadAgain) {
  Open();
  ASSERT_TRUE(ClickIn(L"updatepanel", L"confirmbtn"));
  SendMessageW(hwnd_, kFile, 4, 2);
  // Two of four files is incomplete, so this puts the window in the failed state with the bar at
  // 50.
  SendMessageW(hwnd_, kDownload, 4, 2);
  PumpUntilIdle();
  ASSERT_EQ(frame_->state(), UpdateWindowState::kFailed);
  ASSERT_EQ(Bar(), 50);
  ASSERT_TRUE(ClickIn(L"failpanel", L"confirmbtn"));
  EXPECT_EQ(frame_->state(), UpdateWindowState::kDownloading);
  EXPECT_EQ(Panel(), L"loadpanel");
  // The 50 of the failed pass must be gone at once, before any message of the new pass comes in.
  EXPECT_EQ(Bar(), 0);
  EXPECT_EQ(Text(L"progesstxt"), L"0%");
  EXPECT_EQ(Text(L"progessdescribe"), kDownloadStart);
  // One start from the first confirmation and one from the retry.
  EXPECT_EQ(host_.downloads, 2);
  SendMessageW(hwnd_, kFile, 4, 1);  // the new pass counts from its own start
  PumpUntilIdle();
  EXPECT_EQ(Bar(), 25);
}

// A forced release is downloaded before the window exists, so the result reaches the window
// through the host's counts and not through a message.
struct ForcedCase {
  const char* name;
  // Only equal counts lead to installing, and 0 of 0 counts as complete. With 4 and 3 a file is
  // missing, and a fetched count of -1 stands for a list that was not obtained.
  int to_fetch, fetched;
  UpdateWindowState state;
  int installs;
  bool flash;
};

class UpdateWindowForcedTest : public UpdateWindowTest, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(UpdateWindowForcedTest, OpensInstallingOrFailedNeverAsking) {
  const ForcedCase& c = GetParam();
  // The flag and both counts have to be in place before Open(), because the window chooses its
  // first state from them as it opens.
  host_.info.forced = true;
  host_.to_fetch = c.to_fetch;
  host_.fetched = c.fetched;
  Open();
  EXPECT_EQ(frame_->state(), c.state);
  EXPECT_EQ(Panel(), c.state == UpdateWindowState::kInstalling ? L"loadpanel" : L"failpanel");
  EXPECT_EQ(host_.installs, c.installs);
  EXPECT_EQ(host_.downloads, 0) << "the download already ran";
  // A window that opens in the failed state asks for attention just as one that fails later does.
  EXPECT_EQ(Flashing(), c.flash);
  if (c.state == UpdateWindowState::kInstalling) {
    EXPECT_EQ(Text(L"progessdescribe"), kInstalling);
  }
}

INSTANTIATE_TEST_SUITE_P(Forced, UpdateWindowForcedTest,
                         ::testing::Values(ForcedCase{"EveryFileFetched", 4, 4, UpdateWindowState::kInstalling, 1, false},
                                           ForcedCase{"NothingToFetch", 0, 0, UpdateWindowState::kInstalling, 1, false},
                                           ForcedCase{"FilesMissing", 4, 3, UpdateWindowState::kFailed, 0, true},
                                           ForcedCase{"ListNotFetched", 0, -1, UpdateWindowState::kFailed, 0, true}),
                         [](const ::testing::TestParamInfo<ForcedCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateWindowTest, CloseAndCancelEndTheProgramInEveryState) {
  struct Case {
    const char* name;
    bool confirm;         // downloading (a worker busy) when the button is pressed
    const wchar_t* panel;
    const wchar_t* button;
  } cases[] = {{"cancel while asking", false, L"updatepanel", L"cancelbtn"},
               {"caption close while downloading", true, L"header", L"closebtn"},
               {"give up after a failure", true, L"failpanel", L"closebtn"}};
  for (const Case& c : cases) {
    Open();
    if (c.confirm) {
      ASSERT_TRUE(ClickIn(L"updatepanel", L"confirmbtn")) << c.name;
    }
    // The fail panel is hidden until a download ends short, here 1 of 3 files; without this
    // message the click would find no visible button.
    if (std::wstring(c.panel) == L"failpanel") SendMessageW(hwnd_, kDownload, 3, 1);
    PumpUntilIdle();
    // The handle is read before the click, because the frame deletes itself with its window and
    // can't be asked afterwards.
    HWND shadow = frame_->shadow() ? frame_->shadow()->GetHWND() : nullptr;
    EXPECT_NE(shadow, nullptr) << c.name;
    ASSERT_TRUE(ClickIn(c.panel, c.button)) << c.name;
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hwnd_)) << c.name;
    // The shadow is a window of its own, so its end is checked separately from the frame's.
    EXPECT_FALSE(IsWindow(shadow)) << c.name;
    EXPECT_EQ(TakeQuit(), 0) << c.name;
    // Leaving early ends the message loop but must not run the finishing step, which belongs to a
    // completed install.
    EXPECT_EQ(host_.finishes, 0) << c.name;
  }
  // The last window is already gone, so TearDown() is left no stale handle.
  hwnd_ = nullptr;
}

// Pictures of the window in each state under Xvfb with real fonts, for a person to
// look at; saved only with QRVL_TEST_PNG_DIR.
TEST_F(UpdateWindowTest, PicturesOfEveryState) {
  if (!std::getenv("QRVL_TEST_PNG_DIR")) GTEST_SKIP() << "QRVL_TEST_PNG_DIR not set: no pictures";
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: no pictures";
  // Declared before the presenter, so the display server is destroyed after it.
  qrvl_test::Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  // Set before Open(), so the window is laid out and drawn with the real fonts from the start.
  platform::gdi::SetBoxFontMode(false);
  host_.info.description = L"1. 分时图支持叠加指数\n2. 修复自选股排序问题";
  Open();
  SavePng(hwnd_, "update_window_ask");
  ASSERT_TRUE(ClickIn(L"updatepanel", L"confirmbtn"));
  SendMessageW(hwnd_, kFile, 4, 1);
  // One of four files and half of the next, so the picture shows the bar at 37.
  SendMessageW(hwnd_, kPercent, 50, 0);
  SavePng(hwnd_, "update_window_downloading");
  // All four files have arrived, which moves the window on to installing; the next message puts
  // the bar at 25.
  SendMessageW(hwnd_, kDownload, 4, 4);
  SendMessageW(hwnd_, kInstall, 4, 1);
  SavePng(hwnd_, "update_window_installing");
  SendMessageW(hwnd_, kDone, static_cast<WPARAM>(-1), 0);
  SavePng(hwnd_, "update_window_failed");
  DestroyWindow(hwnd_);
  // The window is destroyed and its messages handled while the presenter is still running.
  PumpUntilIdle();
  presenter.Stop();
}

}  // namespace
