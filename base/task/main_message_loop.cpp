/*
 * Hooks into the UI pump around each dispatched message. System commands still queued behind the
 * current one are pulled out before its dispatch and sent on after it, with held_back_ carrying
 * them between the two calls.
 */
#include "base/task/main_message_loop.h"

#include <cwchar>

namespace {

constexpr wchar_t kTaskWindowClass[] = L"MyFenlo";
constexpr wchar_t kBrowserRenderClass[] = L"Chrome_RenderWidgetHostHWND";

bool HasClass(HWND hwnd, const wchar_t* class_name, int buffer_size) {
  wchar_t buffer[MAX_PATH] = {};
  if (GetClassNameW(hwnd, buffer, buffer_size) == 0) return false;
  return std::wcscmp(buffer, class_name) == 0;
}

}  // namespace

// Runs before the base destructor, so pending tasks are deleted before the destruction observers
// are told.
MainMessageLoopForUI::~MainMessageLoopForUI() { DeletePendingTasksUnrun(); }

MainMessageLoopWrapper::MainMessageLoopWrapper(ShortcutHandler shortcut_handler)
    : shortcut_handler_(std::move(shortcut_handler)) {}

void MainMessageLoopWrapper::WillProcessMessage(const MSG& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (msg.hwnd && HasClass(msg.hwnd, kTaskWindowClass, MAX_PATH)) return;

  if (shortcut_handler_) shortcut_handler_(msg);

  if (msg.message == WM_MOUSEWHEEL) ForwardWheelToBrowserPage(msg);

  held_back_.clear();
  held_back_flag_ = false;
  if (msg.message == WM_SYSCOMMAND) {
    MSG queued;
    // The filter takes only WM_SYSCOMMAND, for any window of this thread; other messages keep
    // their place in the queue.
    while (PeekMessageW(&queued, nullptr, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) {
      held_back_.push_back(queued);
      held_back_flag_ = true;
    }
  }
}

void MainMessageLoopWrapper::DidProcessMessage(const MSG& /*msg*/) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!held_back_flag_) return;
  // A copy: dispatching may run a modal loop whose messages pass through here again.
  std::vector<MSG> messages = held_back_;
  for (MSG& queued : messages) {
    TranslateMessage(&queued);
    DispatchMessageW(&queued);
  }
}

void MainMessageLoopWrapper::ForwardWheelToBrowserPage(const MSG& msg) {
  POINT pt;
  // The signed macros matter: screen coordinates are negative on a monitor left of or above the
  // primary one.
  pt.x = GET_X_LPARAM(msg.lParam);
  pt.y = GET_Y_LPARAM(msg.lParam);
  HWND under_cursor = WindowFromPoint(pt);
  if (!under_cursor || !HasClass(under_cursor, kBrowserRenderClass, MAX_PATH - 1)) return;
  HWND focused = GetFocus();
  HWND parent = GetParent(under_cursor);
  // Focus goes to the page window's grandparent, while the wheel message is posted to the page
  // window itself.
  HWND control = parent ? GetParent(parent) : nullptr;
  if (control && control != focused) {
    SetFocus(control);
    PostMessageW(under_cursor, WM_MOUSEWHEEL, msg.wParam, msg.lParam);
  }
}
