/*
 * Brings the UI up in stages and takes it down again on a single path, whether or not the user
 * logged in. RunApplicationUi builds and publishes the loops first, because the login window
 * already runs while others may post to them. ShowLoginWindow then blocks in a modal run, and its
 * result decides whether the main window is created and the UI loop entered. Teardown unpublishes
 * the loops before destroying them and releases the resources last.
 */
#include "app/main/ui_start.h"

#include <windows.h>

#include "app/login/modal_run.h"
#include "app/main/stop_target.h"
#include "shell/frame_base.h"
#include "base/task/app_loops.h"
#include "base/task/logic_thread.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

using fw::log::LogError;
using fw::log::LogInfo;

namespace {

constexpr DWORD kLoginStyle =
    WS_POPUPWINDOW | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr int kLoginWidth = 360;
constexpr int kLoginHeight = 534;

std::unique_ptr<duilib_base::FrameBase> MakeFrame(const UiStartOptions& options,
                                                  const std::wstring& class_name) {
  auto it = options.frames.find(class_name);
  // An empty creator is skipped, since calling it would throw; one that returns null also falls
  // through to the placeholder.
  if (it != options.frames.end() && it->second) {
    if (auto frame = it->second()) return frame;
  }
  LogInfo("[RunApplicationUi] %s not built, a placeholder opens", class_name);
  return duilib_base::MakePlaceholderFrame(class_name);
}

}  // namespace

bool ShowLoginWindow(const UiStartOptions& options) {
  std::unique_ptr<duilib_base::FrameBase> frame = MakeFrame(options, L"WeChatLoginFrame");
  const std::wstring title = options.login_title.empty()
                                ? StringBundle::GetText(L"IDR_TEXT_LOGIN_FRAME_NAME")
                                : options.login_title;
  HWND hwnd = frame->Create(nullptr, title.c_str(), kLoginStyle, 0, 0, 0,
                            kLoginWidth, kLoginHeight);
  if (!hwnd) {
    LogError("[ShowLoginWindow] the login window could not be created");
    return false;
  }
  if (options.before_login) options.before_login(hwnd);
  frame->CenterWindow();
  // Raised only when another window is ahead of it in the Z order.
  if (GetWindow(hwnd, GW_HWNDFIRST) != hwnd) BringWindowToTop(hwnd);
  LogInfo("[ShowLoginWindow] the login window is open");
  // A stop request can reach the login window only during the modal run; the target is cleared
  // before the frame is destroyed on return.
  SetStopTargetWindow(hwnd, 0);
  const UINT result = RunModalInLoop(*frame);
  SetStopTargetWindow(nullptr, 0);
  if (result != 1 && options.on_login_cancelled) options.on_login_cancelled();
  return result == 1;
}

bool RunApplicationUi(IMainWndDestroyHandler* destroy_handler, const UiStartOptions& options) {
  if (options.load_resources) options.load_resources();
  auto observer = std::make_unique<MainMessageLoopWrapper>(options.shortcut_handler);
  auto ui_loop = std::make_unique<MainMessageLoopForUI>();
  // The loop gets a raw pointer, so the observer must outlive it; hence the reset order at the
  // end.
  ui_loop->AddObserver(observer.get());
  auto logic = std::make_unique<CLogicThread>("logic_thread");
  logic->Start();
  async_task::AppLoops::Register(ui_loop.get(), logic.get());
  if (options.on_loops_ready) options.on_loops_ready();

  const bool logged_in = ShowLoginWindow(options);
  if (logged_in) {
    if (options.after_login) options.after_login();
    // A missing creator counts the same as one that returns false.
    const bool created = options.create_main_frame && options.create_main_frame(destroy_handler);
    if (!created) {
      LogInfo("[CreateMainFrame] MainFrame is not built; the program ends");
      // The quit waits in this thread's queue, so Run below ends when it picks it up.
      PostQuitMessage(0);
    }
    ui_loop->Run();
    // The pump posts the quit again for an enclosing loop; this one is the outermost.
    MSG quit;
    // A WM_QUIT left in the queue would end the next message loop on this thread, such as the
    // login of a second run.
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  // Nothing may post to the loops once they are going.
  async_task::AppLoops::ClearLoops();
  logic->Stop();
  logic.reset();
  ui_loop.reset();
  observer.reset();
  if (options.release_resources) options.release_resources();
  return logged_in;
}
