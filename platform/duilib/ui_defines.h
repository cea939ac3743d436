// Shared toolkit definitions: event numbers, control flags, find flags, the event and
// notification records, and the small callback interfaces windows implement.
#pragma once

#include <functional>
#include <vector>

#include <windows.h>

#include "ui_string.h"

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;

enum EVENTTYPE_UI {
  UIEVENT__FIRST = 1,
  UIEVENT__KEYBEGIN = 2,
  UIEVENT_KEYDOWN = 3,
  UIEVENT_KEYUP = 4,
  UIEVENT_CHAR = 5,
  UIEVENT_SYSKEY = 6,
  UIEVENT__KEYEND = 7,
  UIEVENT__MOUSEBEGIN = 8,
  UIEVENT_MOUSEMOVE = 9,
  UIEVENT_MOUSELEAVE = 10,
  UIEVENT_MOUSEENTER = 11,
  UIEVENT_MOUSEHOVER = 12,
  UIEVENT_BUTTONDOWN = 13,
  UIEVENT_BUTTONUP = 14,
  UIEVENT_RBUTTONDOWN = 15,
  UIEVENT_RBUTTONUP = 16,
  UIEVENT_MBUTTONDOWN = 17,
  UIEVENT_MBUTTONUP = 18,
  UIEVENT_DBLCLICK = 19,
  UIEVENT_CONTEXTMENU = 20,
  UIEVENT_SCROLLWHEEL = 21,
  UIEVENT__MOUSEEND = 22,
  UIEVENT_KILLFOCUS = 23,
  UIEVENT_SETFOCUS = 24,
  UIEVENT_WINDOWSIZE = 25,
  UIEVENT_SETCURSOR = 26,
  UIEVENT_TIMER = 27,
  UIEVENT__LAST = 28,
};

// Control flags (GetControlFlags).
#define UIFLAG_TABSTOP 0x00000001
#define UIFLAG_SETCURSOR 0x00000002
#define UIFLAG_WANTRETURN 0x00000004

// FindControl flags.
#define UIFIND_ALL 0x00000000
#define UIFIND_VISIBLE 0x00000001
#define UIFIND_ENABLED 0x00000002
#define UIFIND_HITTEST 0x00000004
#define UIFIND_UPDATETEST 0x00000008
#define UIFIND_TOP_FIRST 0x00000010
#define UIFIND_ME_FIRST 0x80000000

// Control states (used by buttons and options).
#define UISTATE_FOCUSED 0x00000001
#define UISTATE_SELECTED 0x00000002
#define UISTATE_DISABLED 0x00000004
#define UISTATE_HOT 0x00000008
#define UISTATE_PUSHED 0x00000010
#define UISTATE_READONLY 0x00000020
#define UISTATE_CAPTURED 0x00000040

// Window message the paint manager posts to itself to deliver async notifications.
#define WM_DUI_ASYNC_NOTIFY (WM_APP + 0x3F01)
// Message a button with clickreportid sends to its window after "click".
#define WM_DUI_CLICKREPORT 1626

#define DUI_MSGTYPE_CLICK L"click"
#define DUI_MSGTYPE_SELECTCHANGED L"selectchanged"
#define DUI_MSGTYPE_ITEMSELECT L"itemselect"
#define DUI_MSGTYPE_ITEMCLICK L"itemclick"
#define DUI_MSGTYPE_ITEMACTIVATE L"itemactivate"
#define DUI_MSGTYPE_ITEMRCLICK L"itemrclick"
#define DUI_MSGTYPE_HEADERCLICK L"headerclick"
#define DUI_MSGTYPE_TABSELECT L"tabselect"
#define DUI_MSGTYPE_TEXTCHANGED L"textchanged"
#define DUI_MSGTYPE_RETURN L"return"
#define DUI_MSGTYPE_SETFOCUS L"setfocus"
#define DUI_MSGTYPE_KILLFOCUS L"killfocus"
#define DUI_MSGTYPE_TIMER L"timer"
#define DUI_MSGTYPE_WINDOWINIT L"windowinit"
#define DUI_MSGTYPE_LINK L"link"
#define DUI_MSGTYPE_SCROLL L"scroll"
#define DUI_MSGTYPE_VISIBLESETED L"visibleseted"
#define DUI_MSGTYPE_MOUSEENTER L"mouseenter"
#define DUI_MSGTYPE_MOUSELEAVE L"mouseleave"
#define DUI_MSGTYPE_DBCLICK L"dbclick"
#define DUI_MSGTYPE_MOUSEWHEEL L"mousewheel"
#define DUI_MSGTYPE_MENU L"menu"

struct TEventUI {
  int Type = 0;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse{};
  wchar_t chKey = 0;
  WORD wKeyState = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

struct TNotifyUI {
  CDuiString sType;
  CDuiString sVirtualWnd;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse{};
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Receives every notification of a paint manager, after the sender's own OnNotify.
class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees window messages before the paint manager handles them; setting bHandled stops them.
class IMessageFilterUI {
 public:
  virtual ~IMessageFilterUI() = default;
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

// Creates controls for element names the builder does not know.
class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  virtual CControlUI* CreateControl(const wchar_t* pstrClass) = 0;
};

// A list of delegates that an event is offered to in order. Adding a delegate that is already
// attached (same id) does nothing; dispatch stops at the first delegate that returns false.
// Not thread safe: UI thread only.
class CEventSource {
 public:
  using Fn = std::function<bool(void*)>;
  // `id` identifies a delegate so it can be removed and not added twice (e.g. an object's
  // address combined with a method).
  void Add(const void* id, Fn fn);
  void Remove(const void* id);
  bool operator()(void* param);
  bool IsEmpty() const { return items_.empty(); }
  // Static-function delegates, identified by the function itself.
  CEventSource& operator+=(bool (*fn)(void*));
  CEventSource& operator-=(bool (*fn)(void*));

 private:
  struct Item {
    const void* id;
    Fn fn;
  };
  std::vector<Item> items_;
};

}  // namespace DuiLib
