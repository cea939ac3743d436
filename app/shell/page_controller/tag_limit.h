// The open-tag limit as both window controllers enforce it: before a new page takes a tag, a
// full tag bar refuses it and tells the user in a warning box over the window.
#pragma once

#include <functional>
#include <string>

#include "UIlib.h"

class CTagTabLayoutUI;

// ShowMsgBox (owner, title, subtitle, body, show cancel, icon).
using PageMsgBox = std::function<int(HWND, const wchar_t*, const wchar_t*, const wchar_t*, int, int)>;

// The warning box with the program's notice title over |owner|.
void ShowPageWarning(const PageMsgBox& msgBox, HWND owner, const std::wstring& body);
// True (after the warning box) when |bar| already holds the most tags; false without a bar.
bool RefuseTagOverLimit(CTagTabLayoutUI* bar, const PageMsgBox& msgBox, HWND owner);
