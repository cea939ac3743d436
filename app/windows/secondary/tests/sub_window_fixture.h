// Secondary main windows on the application fixture: the real skin and bundles, the local
// servers, a multi-screen manager over a temporary folder, and recording pages and detail
// panels behind the real controller, so that what a window shows can be read off the log.
// Windows a test opens are destroyed in TearDown unless the test closed them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/search_windows/keyboard_search_frame.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "app/windows/multi_screen/multi_screen_mgr.h"
#include "app/windows/secondary/sub_main_frame.h"
#include "app/windows/secondary/tests/sub_controller_harness.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/controls/tests/log_capture.h"

namespace subwnd_test {

// Keeps the states signalled for one window. The signal carries the window with each state, so a
// test sets only first; while it is null, a state sent for a real window is dropped.
class StateRecorder : public sigslot::has_slots<> {
 public:
  StateRecorder() { GetMainWndStateSignal().connect(this, &StateRecorder::On); }
  // Disconnects while the members still exist, so no later signal reaches a destroyed recorder.
  ~StateRecorder() override { disconnect_all(); }
  void On(int state, HWND window) {
    if (window == only) states.push_back(state);
  }
  HWND only = nullptr;
  std::vector<int> states;
};

// Pages, panels and the message box all append to the one log_, so their lines stand in the order
// things happened. They keep its address or the fixture's, which is why the windows must be gone
// before the fixture is.
class SubWindowTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    ASSERT_TRUE(DuiLib::CPaintManagerUI::LoadResourceIndex(L"index.xml"));
    RegisterCommonControls();
    RegisterSingleDetailTabLayout();
    ShortcutMgr::GetInstance()->LoadShortcut(ShortcutMgr::MakeShortcutIdList());
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/qrvl_subwnd_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    dir_ = dir;
    MultiScreenMgr::Options options;
    // Both folders lie under dir_, so removing that one directory in TearDown clears them too.
    options.app_data_dir = DuiLib::Utf8ToWide(dir_) + L"/";
    options.system_folder = DuiLib::Utf8ToWide(dir_) + L"/system/";
    options.account_name = [] { return std::wstring(L"tester"); };
    MultiScreenMgr::CreateInstance(std::move(options));
    // The creator is set on the instance, so this can only follow CreateInstance. Windows the
    // manager opens then get the same recording services as those from Make.
    MultiScreenMgr::GetInstance()->SetSubWindowCreator(SubMainWindowCreator(Services()));
    FillStore();
  }

  void TearDown() override {
    for (HWND w : windows_) {
      // A test may have closed the window already, so the handle is checked first.
      if (IsWindow(w)) DestroyWindow(w);
    }
    // Lets work posted by the destruction run while the manager, shortcuts and store still exist.
    PumpUntilIdle();
    windows_.clear();
    MultiScreenMgr::DeleteInstance();
    ShortcutMgr::GetInstance()->UnRegisterShortcut();
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
    AppFixture::TearDown();
    // Comes last, once the manager that was given these folders has been deleted.
    std::system(("rm -rf " + dir_).c_str());
  }

  // The program's controller with recording pages and detail panels.
  SubMainFrame::Services Services() {
    SubMainFrame::Services s;
    SubMainPanelController::Services& c = s.panel.controller;
    c.pageTypes = SubPageTypeTable();
    // Only the creator of each row is replaced; the table's other values stay as the program has
    // them. The reference matters, since a copied row would leave the real creators in place.
    for (PageTypeRow& row : c.pageTypes) {
      row.creator = [this](const PageCreateContext& ctx) -> std::unique_ptr<IMarketPage> {
        return std::make_unique<RecordingPage>(ctx.type, &log_, false);
      };
    }
    // Logs the body alone and returns 0 at once, so no test waits for a click.
    c.msgBox = [this](HWND, const wchar_t*, const wchar_t*, const wchar_t* body, int, int) {
      log_.push_back("box " + Narrow(body));
      return 0;
    };
    c.detailPanelCreator = [this](int32_t kind, const DetailPanelOwners& owners, DuiLib::CNotifyPump*) {
      auto* panel = new RecordingDetailPanel(owners.layout->GetManager(), kind, &log_);
      panel->consumesEscape = true;
      owners.layout->Add(panel);
      // Kind 5, for example, logs "5 created".
      log_.push_back(std::to_string(kind) + " created");
      return static_cast<SingleDetailPanelBase*>(panel);
    };
    c.webPanelCreator = [this](DuiLib::CContainerUI* parent, DuiLib::CNotifyPump*) -> IWebLayoutPage* {
      auto* panel = new RecordingWebPanel(&log_);
      parent->Add(panel);
      return panel;
    };
    return s;
  }

  // A window made by the program's creator, placed at 100,80 in 1000 x 640, not yet started.
  SubMainFrame* Make(SubMainFrame::Services services) {
    // The cast below relies on the creator returning a SubMainFrame behind the interface.
    multi_screen::ISubWindow* w = CreateSubMainWindow(L"sub", services);
    if (!w) return nullptr;
    // Recorded before anything else, so TearDown destroys the window even when the test stops at a
    // failed assertion.
    windows_.push_back(w->WindowHandle());
    SetWindowPos(w->WindowHandle(), nullptr, 100, 80, 1000, 640, SWP_NOZORDER);
    return static_cast<SubMainFrame*>(w);
  }
  SubMainFrame* Make() { return Make(Services()); }

  // Start(2) asks for panel type 2 in window 2, with set code 0, an empty code and option 0.
  static multi_screen::StartCmd Start(int32_t panelType, int32_t number = 2, int32_t setcode = 0,
                                      const std::wstring& code = L"", int32_t option = 0) {
    multi_screen::StartCmd s;
    s.panel_type = panelType;
    s.window_number = number;
    s.set_code = setcode;
    s.code = code;
    s.option_type = option;
    return s;
  }
  // Sends the start command and runs until the posted work is done.
  static void SendStart(SubMainFrame* frame, const multi_screen::StartCmd& start) {
    multi_screen::MultiScreenCommand command = multi_screen::MultiScreenCommand::Start(start);
    frame->panel()->OnCommand(0, &command);
  }
  // Matches a whole line: "created" does not find "5 created".
  bool LogHas(const std::string& line) { return std::find(log_.begin(), log_.end(), line) != log_.end(); }
  // A line logged earlier counts as well, so clear log_ before waiting for a repeat.
  bool WaitLog(const std::string& line) {
    return RunUntil([&] { return LogHas(line); }, 5000);
  }
  // An empty result means either no such label or a label without text.
  std::string WndName(SubMainFrame* frame) {
    DuiLib::CControlUI* label = frame->GetPaintManager().FindControl(L"sub_wnd_name");
    return label ? Narrow(label->GetText().str()) : "";
  }

  // Code 000001 is listed under set codes 0 and 1 with different names, so a lookup that ignores
  // the set code can show the wrong one.
  void FillStore() {
    FillCodeTable({{1, L"600000", L"浦发银行", 2}, {0, L"000001", L"平安银行", 2},
                   {0, L"399001", L"深证成指", 6}, {1, L"000001", L"上证指数", 1},
                   {8, L"880001", L"银行", 22}});
  }

  std::string dir_;
  std::vector<HWND> windows_;
  Strings log_;
};

}  // namespace subwnd_test
