// What the event-mark pop-ups share: the copy menu with its clipboard step, the placement in
// the middle of the screen, and typed control lookups that skip a missing control.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <string>

#include "UIlib.h"

namespace kline_marks {

// Opens "menu_layout/menu_common_copy.xml" with one "复制" item at |client| (a point in
// |manager|'s window), aligned left and top; its "itemclick" runs |onCopy|.
void OpenCopyMenu(DuiLib::CPaintManagerUI* manager, POINT client, std::function<void()> onCopy);
// Puts |text| on the clipboard as CF_TEXT in the ANSI code page.
bool CopyAsAnsiText(const std::wstring& text);
// Moves the window (size and z-order kept) to the middle of the full-screen area for a window
// of |width| x |height|.
void MoveToScreenMiddle(HWND hwnd, int width, int height);

template <class T>
T* FindIn(DuiLib::CPaintManagerUI& manager, const wchar_t* name) {
  return dynamic_cast<T*>(manager.FindControl(name));
}
// The first control named |name| below |parent| (itself included), found by walking the tree,
// so rows not yet added to a window are searched too.
DuiLib::CControlUI* FindByName(DuiLib::CControlUI* parent, const wchar_t* name);
template <class T>
T* FindSub(DuiLib::CControlUI* parent, const wchar_t* name) {
  return dynamic_cast<T*>(FindByName(parent, name));
}

}  // namespace kline_marks
