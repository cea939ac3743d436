// The program's prompts: skinned modal message boxes built on CWndBase. Callers use the show
// functions only; each creates its window on the heap, runs it modally over `parent` (disabled
// meanwhile) and returns the answer: 0 for OK, 1 for cancel. Closing without a button (the close
// button, Alt+F4) gives the default result: the show-cancel flag when it is 0 or 1, else 1.
// Texts are resolved by the caller (the text bundle) before the call; null or empty texts leave
// their controls as the layout has them.
//
// The window deletes itself when destroyed, possibly inside the modal loop, so the result and
// the entered name live in the show function; the window writes them there and forgets them
// once the show function returns.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <string>

#include "win32/types.h"

// show_cancel: 0 only OK, 1 or 2 OK and cancel. icon_kind: 0 none, 1 OK, 2 info, 3 warning,
// 4 error; any kind other than 0 reserves the icon row.
int ShowMsgBox(HWND parent, const wchar_t* title, const wchar_t* subtitle, const wchar_t* body, int show_cancel,
               int icon_kind);
// What ShowMsgBox was asked to show, with the parent's window.
struct MsgBoxShown {
  HWND parent = nullptr;
  std::wstring title, subtitle, body;
  int show_cancel = 0;
  int icon_kind = 0;
  bool large = false;  // ShowLargeMsgBox's layout
};
// Shows ShowMsgBox's and ShowLargeMsgBox's boxes in place of the modal window while set, answering for the user: a
// test records what a page said without a modal loop that nobody closes. Empty restores the
// real box. Returns the presenter it replaces.
using MsgBoxPresenter = std::function<int(const MsgBoxShown& box)>;
MsgBoxPresenter SetMsgBoxPresenter(MsgBoxPresenter presenter);

// The large layout, no subtitle, the warning icon.
int ShowLargeMsgBox(HWND parent, const wchar_t* title, const wchar_t* body, int show_cancel);
// The boss-key prompt: OK and cancel, the warning icon, and a check box whose every change is
// stored at once (SetNoRemindBossKey), whatever the answer.
int ShowBossKeyMsgBox(HWND parent, const wchar_t* title, const wchar_t* body);
// Asks for a layout name; `name` proposes one and receives the field's text however the box
// closes. 0 for OK, 1 for cancel or close.
int ShowSaveLayoutMsgBox(HWND parent, std::wstring& name);

// "noremindbosskey" in section "bosskey" of the per-user custom.ini.
bool GetNoRemindBossKey();
void SetNoRemindBossKey(bool no_remind);
