// Windows, message queues, timers, focus and monitors: the USER part of our Windows API
// stand-in. Message numbers and constants carry Windows' values. Windows are in-process
// objects; every thread gets a queue on its first call here.
#pragma once

#include "win32/types.h"
#include "win32/modules.h"

// ---------------------------------------------------------------------------------------------
// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
// GetMessage returns zero for this one, which ends the usual message loop.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_TIMECHANGE 0x001E
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_GETMINMAXINFO 0x0024
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_COPYDATA 0x004A
#define WM_NOTIFY 0x004E
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_DISPLAYCHANGE 0x007E
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
// The last message a window receives, and thus the place to release state attached to it.
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCMOUSELEAVE 0x02A2
// Shares its value with WM_KEYDOWN because it is a range bound. Filtering from WM_KEYFIRST to
// WM_KEYLAST covers 0x0100 to 0x0109, so the IME composition messages from 0x010D stay outside.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_UNICHAR 0x0109
#define WM_KEYLAST 0x0109
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORSTATIC 0x0138
// The client mouse range runs from 0x0200 to 0x020E, wheels included. WM_MOUSEHOVER, WM_MOUSELEAVE
// and the non-client messages have numbers outside it and need their own filter.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
// Wheel messages carry screen coordinates in lParam, unlike button and move messages, which carry
// client ones.
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#define WM_MOUSEHWHEEL 0x020E
#define WM_MOUSELAST 0x020E
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_CAPTURECHANGED 0x0215
#define WM_SIZING 0x0214
#define WM_MOVING 0x0216
#define WM_DEVICECHANGE 0x0219
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_IME_SETCONTEXT 0x0281
#define WM_IME_NOTIFY 0x0282
#define WM_IME_CHAR 0x0286
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_HOTKEY 0x0312
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
// Private messages split by range: WM_USER (0x0400) to 0x7FFF belongs to a window class, WM_APP
// (0x8000) to 0xBFFF to the application, and registered names start at 0xC000.
#define WM_APP 0x8000
#define WM_USER 0x0400

// WM_ACTIVATE states.
#define WA_INACTIVE 0
// The state is just the low word of wParam; the high word tells whether the window is minimised.
// Compare LOWORD(wParam), or a minimised window that loses activation looks active.
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SIZE types.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

// WM_MOUSEACTIVATE results.
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
// The two "EAT" results also discard the click that caused the activation, so the window doesn't
// see it as a button message.
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

// WM_NCHITTEST results.
#define HTERROR (-2)
// Tells the hit test to carry on with the windows underneath that belong to the same thread.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
// The eight sizing codes from HTLEFT to HTBOTTOMRIGHT run in the same order as the WMSZ_ edges,
// nine higher: HTLEFT 10 matches WMSZ_LEFT 1 and HTBOTTOMRIGHT 17 matches WMSZ_BOTTOMRIGHT 8.
// Renumbering either list would break that mapping.
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTCLOSE 20

// WM_SYSCOMMAND values.
// WM_SIZING's wParam: the edge being dragged.
#define WMSZ_LEFT 1
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8

// Windows uses the low four bits of the command for itself, so mask before comparing: 0xF012 &
// 0xFFF0 is 0xF010, SC_MOVE. The added part can name an edge, as in SC_SIZE + WMSZ_BOTTOMRIGHT =
// 0xF008.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120

// Mouse key flags.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040
// One notch of a classic wheel. Finer devices report smaller steps, so add deltas up until they
// reach 120 rather than dividing each one, which would round them to zero.
#define WHEEL_DELTA 120
// The cast to short restores the sign: a high word of 0xFF88 becomes -120, a turn towards the
// user. Without it the value would read 65416.
#define GET_WHEEL_DELTA_WPARAM(w) ((short)HIWORD(w))
#define GET_KEYSTATE_WPARAM(w) (LOWORD(w))

// ---------------------------------------------------------------------------------------------
// Virtual keys.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// Digits and letters have no VK_ name; on Windows their codes are the ASCII ones, '0' to '9' (0x30
// to 0x39) and 'A' to 'Z' (0x41 to 0x5A), which fill part of the gap before this value.
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
// The keypad digits are consecutive, so the digit is the code less VK_NUMPAD0: 0x65 - 0x60 = 5.
// They differ from the codes of the top-row digits.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// Function keys are consecutive too: key n is VK_F1 + n - 1, so F12 is 0x70 + 11 = 0x7B.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// Key messages carry the generic VK_SHIFT, VK_CONTROL and VK_MENU on Windows; the left and right
// codes are meant for key state queries.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
// What the OEM keys print depends on the keyboard layout. Only plus, comma, minus and period are
// named after their character.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
// Sent in place of the real key code when an input method has taken the key, so shortcut code
// should let it pass.
#define VK_PROCESSKEY 0xE5

// ---------------------------------------------------------------------------------------------
// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// A caption is WS_BORDER and WS_DLGFRAME together: 0x00800000 | 0x00400000. Test (style &
// WS_CAPTION) == WS_CAPTION, because a plain non-zero test also accepts a window that has just a
// border.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Same bit as WS_GROUP, and WS_MAXIMIZEBOX the same as WS_TABSTOP. Child controls read these bits
// as group and tab stop, top-level windows as caption buttons, so look at WS_CHILD first.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_SIZEBOX WS_THICKFRAME
#define WS_ICONIC WS_MINIMIZE
#define WS_CHILDWINDOW WS_CHILD
// Adds up to 0x00CF0000. WS_OVERLAPPED is zero and contributes nothing, so an overlapped window is
// recognised by the absence of WS_POPUP and WS_CHILD.
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
#define WS_EX_LEFT 0x00000000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000
#define WS_EX_NOINHERITLAYOUT 0x00100000L
#define WS_EX_LAYOUTRTL 0x00400000L
#define WS_EX_COMPOSITED 0x02000000L
#define WS_EX_NOACTIVATE 0x08000000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
// Without this class style a second quick click arrives as another button-down message instead of
// a double-click one.
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000
#define CS_DROPSHADOW 0x00020000

// The smallest int, which no sensible coordinate uses, so it can mark "let the system choose" in
// the position and size arguments.
#define CW_USEDEFAULT ((int)0x80000000)

// Special window handles.
#define HWND_DESKTOP ((HWND)0)
#define HWND_MESSAGE ((HWND)(intptr_t)-3)
#define HWND_BROADCAST ((HWND)(uintptr_t)0xffff)
// Zero here means "put on top", not "leave the order alone". Passing null as `insert_after`
// therefore raises the window unless SWP_NOZORDER is set.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)(uintptr_t)1)
// The values 1, -1, -2 and -3 are markers cast to a handle, not windows. Code that looks a handle
// up must compare with them first.
#define HWND_TOPMOST ((HWND)(intptr_t)-1)
#define HWND_NOTOPMOST ((HWND)(intptr_t)-2)

// Window longs.
#define GWL_WNDPROC (-4)
// The predefined indexes are negative so that zero and up can address the extra bytes reserved
// through cbWndExtra.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWL_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_USERDATA (-21)
#define GCLP_HBRBACKGROUND (-10)
// Class indexes overlap window indexes: -12 is the cursor here but the control id as GWLP_ID.
// Which is meant depends on calling the class or the window function.
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCL_STYLE (-26)
#define GCLP_WNDPROC (-24)
#define GCW_ATOM (-32)

#include "win32/show_commands.h"

// SetWindowPos flags.
#define SWP_NOSIZE 0x0001
// Most of these flags switch something off, so passing 0 moves, resizes, reorders and activates.
// To announce just a frame change, combine SWP_NOSIZE, SWP_NOMOVE, SWP_NOZORDER and
// SWP_FRAMECHANGED: 0x0027, plus SWP_NOACTIVATE to keep activation.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

// GetWindow relations.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6

// GetAncestor.
#define GA_PARENT 1
#define GA_ROOT 2
// GA_ROOT climbs the parent chain and stops at the top-level window; this one goes on through
// owners, so for a dialog owned by a main window it gives the main window.
#define GA_ROOTOWNER 3

// ChildWindowFromPointEx flags.
#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// ---------------------------------------------------------------------------------------------
// Queue status, waits and peeking.
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_HOTKEY 0x0080
#define QS_ALLPOSTMESSAGE 0x0100
#define QS_RAWINPUT 0x0400
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY | QS_RAWINPUT)
// Works out to 0x04BF. It leaves out QS_SENDMESSAGE, the one bit by which QS_ALLINPUT (0x04FF)
// differs, so a wait that must also wake for sent messages needs the latter.
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE)

#define MWMO_WAITALL 0x0001
#define MWMO_ALERTABLE 0x0002
// Makes the wait return for input that is already in the queue, even if an earlier call has looked
// at it. Without it a message peeked at but not removed can leave the thread asleep.
#define MWMO_INPUTAVAILABLE 0x0004

// Zero, so it can't be tested with &; check for the absence of PM_REMOVE.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002
#define SMTO_NOTIMEOUTIFNOTHUNG 0x0008
#define SMTO_ERRORONEXIT 0x0020

// Message filter hooks.
#define WH_MSGFILTER (-1)
#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4
#define WH_CBT 5
#define WH_KEYBOARD 2
#define WH_MOUSE 7
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_SCROLLBAR 5
#define MSGF_NEXTWINDOW 6
#define MSGF_USER 4096
// Hook procedures act on codes of zero and above. A negative code has to go straight to
// CallNextHookEx.
#define HC_ACTION 0

#define USER_TIMER_MINIMUM 0x0000000A
// In milliseconds: 0x7FFFFFFF is about 24.8 days, and the minimum above it is 10 ms.
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// ---------------------------------------------------------------------------------------------
// Monitors and system metrics.
#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001
#define CCHDEVICENAME 32

#define SPI_GETWORKAREA 0x0030
#define SPI_GETNONCLIENTMETRICS 0x0029
#define SPI_GETWHEELSCROLLLINES 0x0068

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69
// The virtual screen's origin can be negative, when a monitor sits left of or above the primary
// one. Don't assume that valid coordinates start at zero.
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
// Size of the box around all monitors: for a 1920x1080 screen with a 1600x900 one at 1920,0 that
// is 3520 by 1080, including a corner that no monitor shows.
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80

// ---------------------------------------------------------------------------------------------
// Types.
typedef DWORD_PTR* PDWORD_PTR;
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);
typedef BOOL(CALLBACK* MONITORENUMPROC)(HMONITOR, HDC, LPRECT, LPARAM);
typedef void(CALLBACK* SENDASYNCPROC)(HWND, UINT, ULONG_PTR, LRESULT);

// Packs an atom into a string pointer. The WORD cast clears the upper bits, so 0xC001 becomes the
// pointer value 0xC001, and a class name argument must be checked for such small values before it
// is read as text.
#define MAKEINTATOM(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))

typedef struct tagWNDCLASSEXW {
  // Set to sizeof(WNDCLASSEXW) before the call. This field and hIconSm are what WNDCLASSW lacks,
  // so the two structures can't be cast into each other.
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Bytes reserved per window, reached with indexes from zero in the window long functions;
  // cbClsExtra is shared by the whole class.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXW, *PWNDCLASSEXW, *LPWNDCLASSEXW, WNDCLASSEX;

typedef struct tagWNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
} WNDCLASSW, *PWNDCLASSW, *LPWNDCLASSW, WNDCLASS;

// The fields mirror the CreateWindowExW arguments in reverse order, from `param` back to
// `ex_style`. As a result cy precedes cx and y precedes x, which is easy to get wrong when filling
// it by position.
typedef struct tagCREATESTRUCTW {
  // Carries the last argument of CreateWindowExW unchanged. A window procedure typically takes its
  // object pointer from here in WM_NCCREATE and stores it under GWLP_USERDATA.
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW, CREATESTRUCT, *LPCREATESTRUCT;

// Holds the arguments of SetWindowPos. A WM_WINDOWPOSCHANGING handler may edit them to alter the
// move; by WM_WINDOWPOSCHANGED the change has been made.
typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

// Arrives filled with defaults in WM_GETMINMAXINFO, and the handler overwrites just the limits it
// cares about. The maximised size and position are separate from the limits on dragging.
typedef struct tagMINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
} MINMAXINFO, *PMINMAXINFO, *LPMINMAXINFO;

typedef struct tagWINDOWPLACEMENT {
  // Set to sizeof(WINDOWPLACEMENT) before passing the structure in.
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
} WINDOWPLACEMENT, *PWINDOWPLACEMENT, *LPWINDOWPLACEMENT;
// Marks a minimised window that goes back to maximised, rather than to its normal rectangle, when
// restored.
#define WPF_RESTORETOMAXIMIZED 0x0002

typedef struct tagMONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;

// Starts with the same fields as MONITORINFO, so it can be passed to GetMonitorInfoW through a
// cast. cbSize tells the callee which of the two it got and whether szDevice may be written.
typedef struct tagMONITORINFOEXW {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
  WCHAR szDevice[CCHDEVICENAME];
} MONITORINFOEXW, *LPMONITORINFOEXW, MONITORINFOEX;

// Use with SendMessage, not PostMessage: the receiver may read lpData just while it handles
// WM_COPYDATA and has to copy what it wants to keep. cbData counts bytes, not characters.
typedef struct tagCOPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  PVOID lpData;
} COPYDATASTRUCT, *PCOPYDATASTRUCT;

typedef struct tagSTYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;

// ---------------------------------------------------------------------------------------------
// Queue and messages.
BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max);
// Returns at once, with FALSE when nothing matches, while GetMessageW waits. The result here says
// whether there was a message; WM_QUIT also counts as one, so check for it by number.
BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
// Call before DispatchMessageW: it turns key-down messages into character messages posted to the
// queue, and leaves the original message as it was.
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageW(const MSG* msg);
// Returns before the message is handled, so wParam and lParam must not point to the caller's
// locals.
BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The message has no window, so DispatchMessageW can't route it to a procedure; the receiving loop
// has to handle it itself.
BOOL WINAPI PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exit_code);
// Waits for the result. If the window belongs to another thread, that thread must be processing
// messages, or the caller hangs; SendMessageTimeoutW bounds the wait.
LRESULT WINAPI SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The message's own answer comes back through `result`; the return value just says whether it was
// delivered in time, zero meaning failure or timeout.
LRESULT WINAPI SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT flags, UINT timeout_ms, PDWORD_PTR result);
BOOL WINAPI SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI InSendMessage();
// Releases a sender waiting in another thread before the handler has finished, for instance ahead
// of a modal loop.
BOOL WINAPI ReplyMessage(LRESULT result);
BOOL WINAPI WaitMessage();
DWORD WINAPI GetQueueStatus(UINT flags);
BOOL WINAPI GetInputState();
// A result below `count` is the index of a signalled handle, and `count` itself means that input
// arrived: with two handles, 2 says "run the message loop".
DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all,
                                       DWORD timeout_ms, DWORD wake_mask);
// Has no `wait_all` parameter; pass MWMO_WAITALL in `flags` instead.
DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeout_ms,
                                         DWORD wake_mask, DWORD flags);
LPARAM WINAPI GetMessageExtraInfo();
LPARAM WINAPI SetMessageExtraInfo(LPARAM extra_info);
DWORD WINAPI GetMessageTime();
DWORD WINAPI GetMessagePos();
UINT WINAPI RegisterWindowMessageW(LPCWSTR name);  // from 0xC000, case-insensitive

HHOOK WINAPI SetWindowsHookExW(int id, HOOKPROC proc, HINSTANCE module, DWORD thread_id);
BOOL WINAPI UnhookWindowsHookEx(HHOOK hook);
LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL WINAPI CallMsgFilterW(LPMSG msg, int code);

// With a null window Windows ignores `id` and returns a new one, which must be kept for KillTimer.
// With a window, reusing an id replaces the running timer.
UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id);

// ---------------------------------------------------------------------------------------------
// Classes and windows.
ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc);
ATOM WINAPI RegisterClassW(const WNDCLASSW* wc);
BOOL WINAPI UnregisterClassW(LPCWSTR class_name, HINSTANCE instance);
BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR class_name, LPWNDCLASSEXW wc);
int WINAPI GetClassNameW(HWND hwnd, LPWSTR buffer, int max_count);
ULONG_PTR WINAPI GetClassLongPtrW(HWND hwnd, int index);
ULONG_PTR WINAPI SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value);

HWND WINAPI CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name,
                            DWORD style, int x, int y, int width, int height, HWND parent,
                            HMENU menu, HINSTANCE instance, LPVOID param);
// Fixes the extended style at 0 and forwards the rest. The CreateWindow macro further down
// resolves to this function.
inline HWND CreateWindowW(LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                          LPVOID param) {
  return CreateWindowExW(0, class_name, window_name, style, x, y, width, height, parent, menu,
                         instance, param);
}
BOOL WINAPI DestroyWindow(HWND hwnd);
BOOL WINAPI IsWindow(HWND hwnd);
BOOL WINAPI IsWindowUnicode(HWND hwnd);
LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Subclassing code calls the procedure it replaced through this, passing the value that
// SetWindowLongPtrW returned for GWLP_WNDPROC.
LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam,
                               LPARAM lParam);
LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
// LONG is narrower than a pointer on 64-bit Windows, so read procedures and user data with
// GetWindowLongPtrW and keep this for styles and ids.
LONG WINAPI GetWindowLongW(HWND hwnd, int index);
LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value);
DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id);
HWND WINAPI FindWindowW(LPCWSTR class_name, LPCWSTR window_name);
HWND WINAPI FindWindowExW(HWND parent, HWND child_after, LPCWSTR class_name,
                          LPCWSTR window_name);
BOOL WINAPI SetPropW(HWND hwnd, LPCWSTR name, HANDLE data);
HANDLE WINAPI GetPropW(HWND hwnd, LPCWSTR name);
HANDLE WINAPI RemovePropW(HWND hwnd, LPCWSTR name);
BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text);
int WINAPI GetWindowTextW(HWND hwnd, LPWSTR buffer, int max_count);
// The length excludes the terminating null, while `max_count` of GetWindowTextW includes it: for a
// length of 5 pass a buffer of 6.
int WINAPI GetWindowTextLengthW(HWND hwnd);

// Tree.
HWND WINAPI GetDesktopWindow();
HWND WINAPI GetParent(HWND hwnd);
HWND WINAPI SetParent(HWND child, HWND new_parent);
HWND WINAPI GetWindow(HWND hwnd, UINT relation);
HWND WINAPI GetAncestor(HWND hwnd, UINT flags);
HWND WINAPI GetTopWindow(HWND hwnd);
BOOL WINAPI IsChild(HWND parent, HWND hwnd);
// The callback returns TRUE to continue and FALSE to stop; `lParam` is handed through to it
// unchanged.
BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL WINAPI EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM lParam);

// Geometry (no non-client area: the client rect is the window rect).
BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect);
BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect);
BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL WINAPI SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
BOOL WINAPI BringWindowToTop(HWND hwnd);
BOOL WINAPI ShowWindow(HWND hwnd, int command);
BOOL WINAPI IsWindowVisible(HWND hwnd);
BOOL WINAPI IsIconic(HWND hwnd);
BOOL WINAPI IsZoomed(HWND hwnd);
// With no non-client area the conversion is an offset by the window's corner: client (10, 5) in a
// window at (100, 50) is screen (110, 55).
BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point);
BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point);
// `count` is in points, so a RECT is converted by passing it as two. A null window on either side
// stands for the screen.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
HWND WINAPI WindowFromPoint(POINT point);
// Takes the point in the parent's client coordinates, whereas WindowFromPoint takes screen
// coordinates.
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
HWND WINAPI RealChildWindowFromPoint(HWND parent, POINT point);
// No non-client area: the window rect equals the client rect, so these leave `rect` as is.
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style);
int WINAPI GetDlgCtrlID(HWND hwnd);
HWND WINAPI GetDlgItem(HWND parent, int id);
#define GetNextWindow(hwnd, relation) GetWindow(hwnd, relation)
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND hwnd);

// Focus, activation, capture, keys.
HWND WINAPI SetFocus(HWND hwnd);
HWND WINAPI GetFocus();
HWND WINAPI SetActiveWindow(HWND hwnd);
HWND WINAPI GetActiveWindow();
BOOL WINAPI SetForegroundWindow(HWND hwnd);
// Restores a minimised window when `restore` is set (and it is minimised), then brings it to
// the foreground.
void WINAPI SwitchToThisWindow(HWND hwnd, BOOL restore);
HWND WINAPI GetForegroundWindow();
HWND WINAPI SetCapture(HWND hwnd);
BOOL WINAPI ReleaseCapture();
HWND WINAPI GetCapture();
// On Windows the top bit means "down", which makes the SHORT negative, and the lowest bit is the
// toggle state of keys such as VK_CAPITAL. Test for less than zero rather than non-zero.
SHORT WINAPI GetKeyState(int virtual_key);
// Only MAPVK_VK_TO_CHAR, with the US layout: the unshifted character of a virtual key (capital
// letters for A to Z), 0 for keys without one and for other map types.
#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2
UINT WINAPI MapVirtualKeyW(UINT code, UINT map_type);
BOOL WINAPI AttachThreadInput(DWORD attach, DWORD attach_to, BOOL do_attach);  // no-op

// Flashing is recorded (platform::user::FlashState); the X11 presenter turns it into
// demands-attention.
#define FLASHW_STOP 0
#define FLASHW_CAPTION 0x00000001
#define FLASHW_TRAY 0x00000002
#define FLASHW_ALL (FLASHW_CAPTION | FLASHW_TRAY)
#define FLASHW_TIMER 0x00000004
// Includes the FLASHW_TIMER bit: 0x0C & 0x04 is not zero. Compare the masked value with 0x0C to
// tell the two apart.
#define FLASHW_TIMERNOFG 0x0000000C
typedef struct {
  UINT cbSize;
  HWND hwnd;
  DWORD dwFlags;
  UINT uCount;
  DWORD dwTimeout;
} FLASHWINFO, *PFLASHWINFO;
BOOL WINAPI FlashWindowEx(PFLASHWINFO info);
BOOL WINAPI FlashWindow(HWND hwnd, BOOL invert);

// Monitors and metrics.
HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags);
HMONITOR WINAPI MonitorFromRect(LPCRECT rect, DWORD flags);
// Set cbSize before the call; it selects between MONITORINFO and MONITORINFOEXW.
BOOL WINAPI GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);
BOOL WINAPI EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data);
BOOL WINAPI SystemParametersInfoW(UINT action, UINT ui_param, PVOID pv_param, UINT win_ini);
int WINAPI GetSystemMetrics(int index);
UINT WINAPI GetDoubleClickTime();

// Rectangle helpers.
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL WINAPI SetRectEmpty(LPRECT rect);
BOOL WINAPI CopyRect(LPRECT dst, const RECT* src);
BOOL WINAPI IsRectEmpty(const RECT* rect);
// Left and top are inside, right and bottom outside: (0, 0, 10, 10) contains (9, 9) but not (10,
// 10). Width is thus simply right minus left.
BOOL WINAPI PtInRect(const RECT* rect, POINT point);
BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy);
// Moves each side, so the size changes by twice the amount: (10, 10, 20, 20) by 2 gives (8, 8, 22,
// 22). Negative amounts shrink.
BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy);
BOOL WINAPI IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
// Gives the smallest rectangle around both, which may cover area that is in neither.
BOOL WINAPI UnionRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL WINAPI EqualRect(const RECT* a, const RECT* b);
// The result must remain one rectangle, so `b` is removed just where it spans `a` fully in one
// direction. From (0, 0, 100, 100), (60, 0, 200, 100) leaves (0, 0, 60, 100), while (60, 0, 200,
// 50) changes nothing.
BOOL WINAPI SubtractRect(LPRECT dst, const RECT* a, const RECT* b);

// Unicode-only build: the unsuffixed names are the W functions.
#define GetMessage GetMessageW
#define PeekMessage PeekMessageW
#define DispatchMessage DispatchMessageW
#define PostMessage PostMessageW
#define PostThreadMessage PostThreadMessageW
// A macro, not an overload: a C++ method called SendMessage is renamed too, so its declaration and
// its callers must both see this header or neither.
#define SendMessage SendMessageW
#define SendMessageTimeout SendMessageTimeoutW
#define SendNotifyMessage SendNotifyMessageW
#define RegisterWindowMessage RegisterWindowMessageW
#define SetWindowsHookEx SetWindowsHookExW
#define CallMsgFilter CallMsgFilterW
#define RegisterClassEx RegisterClassExW
#define RegisterClass RegisterClassW
#define UnregisterClass UnregisterClassW
#define GetClassInfoEx GetClassInfoExW
#define GetClassName GetClassNameW
#define GetClassLongPtr GetClassLongPtrW
#define SetClassLongPtr SetClassLongPtrW
#define CreateWindowEx CreateWindowExW
#define CreateWindow CreateWindowW
#define DefWindowProc DefWindowProcW
#define CallWindowProc CallWindowProcW
#define GetWindowLongPtr GetWindowLongPtrW
#define SetWindowLongPtr SetWindowLongPtrW
#define GetWindowLong GetWindowLongW
#define SetWindowLong SetWindowLongW
#define FindWindow FindWindowW
#define FindWindowEx FindWindowExW
#define SetProp SetPropW
#define GetProp GetPropW
#define RemoveProp RemovePropW
#define SetWindowText SetWindowTextW
#define GetWindowText GetWindowTextW
#define GetWindowTextLength GetWindowTextLengthW
#define GetMonitorInfo GetMonitorInfoW
#define SystemParametersInfo SystemParametersInfoW

// ---------------------------------------------------------------------------------------------
// Our own additions (no Windows twin).
#include <string>
#include <vector>

namespace platform::user {

// Posts like PostMessageW; GetMessageExtraInfo() returns `extra_info` once it is removed.
BOOL PostMessageWithExtraInfo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              ULONG_PTR extra_info);

// The screens, in order; the first is the primary. Read from QRVL_SCREENS (default
// "1920x1080", e.g. "1920x1080;1600x900@1920,0") with a 40 px taskbar at the bottom of the
// primary; the X11 presenter replaces them with what Xrandr reports.
struct MonitorDesc {
  RECT monitor;
  // The monitor less its taskbar. For the default screen that is (0, 0, 1920, 1040) against a
  // monitor of (0, 0, 1920, 1080).
  RECT work;
};
// Returned by value, so a caller holds a snapshot that a later SetMonitors doesn't update. Fetch
// it again rather than caching it.
std::vector<MonitorDesc> Monitors();
// Keep the primary screen first in the list, since position is what marks it; MonitorDesc has no
// flag for that.
void SetMonitors(const std::vector<MonitorDesc>& monitors);
// Parses a QRVL_SCREENS value; an empty or malformed value gives the default screen.
std::vector<MonitorDesc> ParseScreens(const std::string& screen_layout);

// The last FlashWindowEx request for `hwnd`: flags (FLASHW_STOP when none or stopped) and
// how many requests were made.
struct FlashRecord {
  DWORD flags = FLASHW_STOP;
  UINT count = 0;
  // Counts calls, not flashes. Comparing it before and after an action shows that a new request
  // came in even when the flags are the same.
  int requests = 0;
};
FlashRecord FlashState(HWND hwnd);

// Number of windows alive in the process; lets tests catch leaks.
size_t LiveWindowCount();

}  // namespace platform::user
