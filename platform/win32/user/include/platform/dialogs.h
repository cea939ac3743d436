// The hook in front of the stock dialogs (MessageBoxW/A, ChooseColorW): tests answer them,
// and a display back end can show its own windows. Without a handler the dialogs are not shown
// and give their default answer (win32/dialogs.h).
// Thread safety: SetHandler and the dialogs may be called from any thread; the handler runs on
// the thread that opened the dialog, outside any platform lock.
#pragma once

#include <functional>
#include <string>

#include "win32/dialogs.h"
#include "win32/types.h"

namespace platform::dialogs {

struct MessageBoxRequest {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  UINT type;           // MB_* flags as passed
  int default_button;  // the answer without a handler (IDOK, IDYES, ...)
};

struct ColorRequest {
  HWND owner;
  COLORREF initial;  // 0 (black) unless CC_RGBINIT was given
  DWORD flags;       // CC_* flags as passed
};

// One function per dialog; an empty function leaves that dialog to its default.
struct Handler {
  // Returns the button id; 0 takes the default button. An id that is not one of the dialog's
  // buttons is returned as given (the handler knows what it answers).
  std::function<int(const MessageBoxRequest&)> message_box;
  // Returns true with *color set to choose a colour, false to cancel.
  std::function<bool(const ColorRequest&, COLORREF* color)> choose_color;
};

// Installs `handler` for the whole process and returns the one it replaces; Handler{} removes.
Handler SetHandler(Handler handler);

// The button MessageBox gives without a handler: MB_DEFBUTTONn of the type's buttons, the
// first button when n is past the last; 0 for an unknown button set.
int DefaultButton(UINT type);

}  // namespace platform::dialogs
