// TranslateMessage, DispatchMessageW and message-filter hooks.
#include <algorithm>
#include <cwctype>

#include "platform/win32/user/user_state.h"
#include "platform/win32/user/window_hooks.h"

using namespace platform::user;

namespace {

// The character a key gives on a US layout, or 0.
wchar_t UsLayoutChar(UINT vk, bool shift, bool caps, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives the control codes 1 to 26: 'C' (0x43) minus 'A' (0x41) plus 1 is 3.
    if (ctrl) return static_cast<wchar_t>(vk - 'A' + 1);
    // Shift undoes Caps Lock for letters, so with both on the result is lower case.
    bool upper = shift != caps;
    return static_cast<wchar_t>(upper ? vk : vk + ('a' - 'A'));
  }
  if (ctrl) return 0;
  if (vk >= '0' && vk <= '9') {
    // Indexed by the digit's value, so the string starts with the shifted 0: Shift+2 reads element
    // 2, '@'.
    static const wchar_t shifted[] = L")!@#$%^&*(";
    return shift ? shifted[vk - '0'] : static_cast<wchar_t>(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<wchar_t>(L'0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return L' ';
    case VK_RETURN: return L'\r';
    case VK_BACK: return L'\b';
    case VK_TAB: return L'\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return L'*';
    case VK_ADD: return L'+';
    case VK_SUBTRACT: return L'-';
    case VK_DECIMAL: return L'.';
    case VK_DIVIDE: return L'/';
    case VK_OEM_1: return shift ? L':' : L';';
    case VK_OEM_PLUS: return shift ? L'+' : L'=';
    case VK_OEM_COMMA: return shift ? L'<' : L',';
    case VK_OEM_MINUS: return shift ? L'_' : L'-';
    case VK_OEM_PERIOD: return shift ? L'>' : L'.';
    case VK_OEM_2: return shift ? L'?' : L'/';
    case VK_OEM_3: return shift ? L'~' : L'`';
    case VK_OEM_4: return shift ? L'{' : L'[';
    case VK_OEM_5: return shift ? L'|' : L'\\';
    case VK_OEM_6: return shift ? L'}' : L']';
    case VK_OEM_7: return shift ? L'"' : L'\'';
    default: return 0;
  }
}

struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC proc;
  DWORD thread_id;
};

std::mutex g_hook_mu;
std::vector<Hook>& Hooks() {
  // Never deleted, so the list stays usable however late in process exit a hook call comes.
  static auto* hooks = new std::vector<Hook>;  // newest first
  return *hooks;
}

// Runs the first hook at or after `start` that matches both type and thread, or returns 0 if there
// is none. Nothing loops over the rest: an older hook runs only if the newer one calls
// CallNextHookEx.
LRESULT CallHookFrom(size_t start, int type, DWORD thread_id, int code, WPARAM wParam, LPARAM lParam) {
  Hook next{};
  {
    std::lock_guard<std::mutex> lock(g_hook_mu);
    const std::vector<Hook>& hooks = Hooks();
    size_t i = start;
    while (i < hooks.size() && (hooks[i].type != type || hooks[i].thread_id != thread_id)) ++i;
    if (i >= hooks.size()) return 0;
    next = hooks[i];
  }
  // Called from a copy with the lock released, because the hook may itself call CallNextHookEx or
  // UnhookWindowsHookEx, which take the same non-recursive mutex.
  return next.proc(code, wParam, lParam);
}

}  // namespace

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  const UINT char_message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  ThreadQueue& q = CurrentQueue();
  std::wstring text;
  // The stored text belongs to the last input message PeekInternal removed, so it is used only
  // when the caller passes that very message. Otherwise the character is worked out from the key
  // state.
  if (q.last_key_msg.hwnd == msg->hwnd && q.last_key_msg.message == msg->message &&
      q.last_key_msg.wParam == msg->wParam && q.last_key_msg.lParam == msg->lParam &&
      q.last_key_msg.time == msg->time) {
    text = q.last_key_text;
  }
  if (msg->wParam == VK_PROCESSKEY) return TRUE;  // the IME commits its text separately
  if (text.empty()) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    // Ctrl does not count while Alt is down, so Ctrl+Alt+letter gives the letter and not a control
    // code.
    bool ctrl = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    wchar_t c = UsLayoutChar(static_cast<UINT>(msg->wParam), shift, caps, ctrl);
    if (!c) return FALSE;
    text.assign(1, c);
  }
  // One message per wchar_t, in order. PeekInternal looks at posted messages before input, so an
  // unfiltered loop gets these characters before the next key.
  for (wchar_t c : text) {
    PostMessageWithExtraInfo(msg->hwnd, char_message, static_cast<WPARAM>(c), msg->lParam,
                             static_cast<ULONG_PTR>(GetMessageExtraInfo()));
  }
  return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // PeekInternal puts the timer's callback in lParam. This test comes before the null window test
  // because thread timers have a callback but no window. Without a callback, WM_TIMER goes on to
  // the window procedure.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (MoveSizeLoopTakes(*msg)) return 0;
  WNDPROC proc;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(msg->hwnd);
    if (!w || w->dead) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->thread_id != GetCurrentThreadId()) {
      SetLastError(ERROR_MESSAGE_SYNC_ONLY);
      return 0;
    }
    // Copied so that the procedure runs without UserLock, which it needs free to call back into
    // functions such as SendMessageW.
    proc = w->proc;
  }
  if (!proc) return DefWindowProcW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

HHOOK WINAPI SetWindowsHookExW(int id, HOOKPROC proc, HINSTANCE, DWORD thread_id) {
  if (!proc || id != WH_MSGFILTER) {
    // Only the message-filter hook exists in this process-local implementation.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Hook hook{};
  hook.handle = reinterpret_cast<HHOOK>(static_cast<uintptr_t>(platform::kernel::AllocateId()));
  hook.type = id;
  hook.proc = proc;
  // Zero means the calling thread here, so each stored hook belongs to exactly one thread and
  // CallHookFrom can compare ids directly.
  hook.thread_id = thread_id ? thread_id : GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(g_hook_mu);
  Hooks().insert(Hooks().begin(), hook);
  return hook.handle;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard<std::mutex> lock(g_hook_mu);
  std::vector<Hook>& hooks = Hooks();
  auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  hooks.erase(it);
  return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  size_t start;
  int type;
  DWORD thread_id;
  {
    std::lock_guard<std::mutex> lock(g_hook_mu);
    const std::vector<Hook>& hooks = Hooks();
    auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
    if (it == hooks.end()) return 0;
    // The search resumes just past the current hook, which is the next older one. If the hook was
    // removed meanwhile its place is unknown, and the chain ends with 0 above.
    start = static_cast<size_t>(it - hooks.begin()) + 1;
    type = it->type;
    thread_id = it->thread_id;
  }
  return CallHookFrom(start, type, thread_id, code, wParam, lParam);
}

BOOL WINAPI CallMsgFilterW(LPMSG msg, int code) {
  if (!msg) return FALSE;
  return CallHookFrom(0, WH_MSGFILTER, GetCurrentThreadId(), code, 0, reinterpret_cast<LPARAM>(msg))
             ? TRUE
             : FALSE;
}
