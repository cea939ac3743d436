// MessageBoxW/A and ChooseColorW (win32/dialogs.h) and the handler in front of them
// (platform/dialogs.h).
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/log_sink.h"
#include "platform/utf8.h"
#include "win32/codepage.h"
#include "win32/errors.h"

namespace platform::dialogs {

namespace {

// Answers message boxes and colour choices through a replaceable handler instead of drawing a
// dialog here. Each call takes a copy of the handler under the mutex and runs it after the lock is
// released. With no message box function, or when that function answers 0, the box returns its
// default button; with no colour function the choice counts as cancelled. The ANSI message box
// converts its strings and goes through the wide one.
std::mutex& HandlerMutex() {
  static auto* mu = new std::mutex();
  return *mu;
}

Handler& CurrentHandler() {
  static auto* handler = new Handler();
  return *handler;
}

// A copy, so that the handler runs outside the lock and may itself open or replace dialogs.
Handler Current() {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  return CurrentHandler();
}

// The order matters, because DefaultButton uses the MB_DEFBUTTON value as an index into this list.
// An unknown type gives an empty list, which MessageBoxW reports as an invalid parameter.
std::vector<int> Buttons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {};
  }
}

std::wstring Ansi(LPCSTR text) {
  if (!text || !*text) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // The count includes the NUL, so "Yes" gives 4 and is cut to 3 below. A count of 0 is a failed
  // conversion and 1 an empty text.
  if (n <= 1) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

}  // namespace

Handler SetHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  // Taken out and replaced under one lock, so no caller sees the emptied handler. The old one is
  // returned so that it can be put back later.
  Handler previous = std::move(CurrentHandler());
  CurrentHandler() = std::move(handler);
  return previous;
}

int DefaultButton(UINT type) {
  const std::vector<int> buttons = Buttons(type);
  if (buttons.empty()) return 0;
  // MB_DEFBUTTON2 is 0x100, so the index is 1, and with MB_YESNO that picks IDNO. An index past
  // the last button falls back to the first.
  const size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

}  // namespace platform::dialogs

int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  namespace d = platform::dialogs;
  const int default_button = d::DefaultButton(uType);
  if (default_button == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  d::MessageBoxRequest request{hWnd, lpText ? lpText : L"", lpCaption ? lpCaption : L"Error", uType,
                               default_button};
  const d::Handler handler = d::Current();
  if (handler.message_box) {
    const int answer = handler.message_box(request);
    if (answer != 0) return answer;
  } else {
    // Nobody sees the dialog, so its text goes to the log rather than nowhere.
    platform::Log(platform::LogLevel::kInfo,
                  "dialogs: message box \"" + platform::kernel_text::ToUtf8(request.caption) + "\" answered " +
                      std::to_string(default_button) + ": " + platform::kernel_text::ToUtf8(request.text));
  }
  return default_button;
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const std::wstring text = platform::dialogs::Ansi(lpText);
  const std::wstring caption = platform::dialogs::Ansi(lpCaption);
  // A null caption has to stay null, because MessageBoxW turns it into "Error"; an empty caption
  // stays empty.
  return MessageBoxW(hWnd, text.c_str(), lpCaption ? caption.c_str() : nullptr, uType);
}

BOOL WINAPI ChooseColorW(LPCHOOSECOLORW lpcc) {
  if (!lpcc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const platform::dialogs::Handler handler = platform::dialogs::Current();
  if (!handler.choose_color) return FALSE;
  const platform::dialogs::ColorRequest request{
      lpcc->hwndOwner, (lpcc->Flags & CC_RGBINIT) ? lpcc->rgbResult : COLORREF{0}, lpcc->Flags};
  // Starts at the initial colour, so a handler that accepts without writing a choice returns that
  // colour. The caller's structure is changed only on success.
  COLORREF chosen = request.initial;
  if (!handler.choose_color(request, &chosen)) return FALSE;
  lpcc->rgbResult = chosen;
  return TRUE;
}
