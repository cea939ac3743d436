// Internal seam between the window/queue code and the painting and input-router code that
// live in the same library. Not for program code.
#pragma once

#include <string>

#include <windows.h>

namespace platform::user {
void SetNeedsPaint(HWND hwnd, bool needs);   // thread safe; drives the generated WM_PAINT
bool NeedsPaint(HWND hwnd);
using DefaultPaintFn = void (*)(HWND);      // DefWindowProcW(WM_PAINT) calls it to validate;
void SetDefaultPaintHandler(DefaultPaintFn); // default handler just clears NeedsPaint
using WindowDestroyedFn = void (*)(HWND);    // after WM_NCDESTROY, before the HWND dies
void AddWindowDestroyedObserver(WindowDestroyedFn);
// Router input: append to the input FIFO of hwnd's thread (QS_MOUSE/QS_KEY status), with
// the extra-info returned by GetMessageExtraInfo when removed. The message keeps the time the
// router gave it (msg.time), or the current tick count when that is 0.
bool PostInputMessage(const MSG& msg, ULONG_PTR extra_info);
// The same for a key press that carries the characters it types (X: Xutf8LookupString;
// tests: Type); TranslateMessage turns them into WM_CHAR instead of using the US layout.
// The procedure of the built-in "tooltips_class32" class.
LRESULT CALLBACK TooltipWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
bool PostInputKeyMessage(const MSG& msg, ULONG_PTR extra_info, const std::wstring& text);
// The move and size loop (DefWindowProcW's SC_MOVE and SC_SIZE): starts for `hit` (HTCAPTION
// or a border code) pressed at `pressed` (screen); false when it cannot start. The press's own
// point, not the cursor's, anchors the drag: moves queued behind it have moved the cursor on.
bool StartMoveSizeLoop(HWND hwnd, int hit, POINT pressed);
// DispatchMessageW asks it first: true when the loop consumed `msg` (the captured pointer's
// moves and the release).
bool MoveSizeLoopTakes(const MSG& msg);
}
