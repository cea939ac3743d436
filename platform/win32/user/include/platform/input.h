// The input router: X events and test injection take this one path into the windows' input
// queues. Mouse input goes to the capture window, else to the deepest visible enabled window
// under the cursor; wheel and keys go to the focus window, else the active one.
// Thread safety: call from the thread that owns the windows (the UI thread), as X input and
// tests do; the router's own state is guarded by a mutex.
#pragma once

#include <string>

#include "win32/types.h"

namespace platform::input {

enum class Button { kLeft, kRight, kMiddle };

// Screen coordinates. `extra` becomes GetMessageExtraInfo of the posted messages.
void Move(int x, int y, ULONG_PTR extra = 0);
void Down(Button button, ULONG_PTR extra = 0);  // at the cursor
void Up(Button button, ULONG_PTR extra = 0);
void Click(int x, int y, Button button = Button::kLeft, ULONG_PTR extra = 0);
void Wheel(int delta, ULONG_PTR extra = 0);  // multiples of WHEEL_DELTA; + is away from the user
// A key press and release; `text` is what the press types (TranslateMessage turns it into
// WM_CHAR), empty = the US layout decides.
void KeyDown(UINT vk, ULONG_PTR extra = 0, const std::wstring& text = L"");
void KeyUp(UINT vk, ULONG_PTR extra = 0);
void Key(UINT vk, ULONG_PTR extra = 0);
// Types each character as a key press carrying it.
void Type(const std::wstring& text, ULONG_PTR extra = 0);
// An IME commit: VK_PROCESSKEY, then one WM_CHAR per character.
void ImeCommit(const std::wstring& text, ULONG_PTR extra = 0);
// Delivers a registered hot key; false when none matches.
bool HotKey(UINT modifiers, UINT vk, ULONG_PTR extra = 0);

// The presenter may grab hot keys on the X server; a failed grab refuses the registration.
using HotKeyGrabFn = bool (*)(UINT modifiers, UINT vk, bool grab);
void SetHotKeyGrabber(HotKeyGrabFn fn);

// Cursor shapes, for tests and the presenter: which stock cursor a handle is.
enum class PointerShape { kNone, kArrow, kHand, kIBeam, kSizeWE, kSizeNS, kSizeAll, kCross, kWait, kOther };
PointerShape ShapeOfCursor(HCURSOR cursor);
// "arrow", "hand", "ibeam", "sizewe", "sizens", "sizeall", "cross", "wait"; "none", "other".
const char* PointerShapeName(PointerShape shape);
// The stock cursor of a shape name (any case), as markup's `cursor` attribute writes it; null
// for an unknown name.
HCURSOR StockCursorByName(const wchar_t* name);
// Called on the thread that changed the cursor, each time it changes (the X11 presenter).
using CursorChangedFn = void (*)(HCURSOR cursor);
void SetCursorObserver(CursorChangedFn fn);

// Forgets buttons, keys, clicks and tracking (tests).
void Reset();

}  // namespace platform::input
