// Our ATL window layer: CWindow (a thin HWND wrapper) and CWindowImpl<T>, which gives a C++
// object a window and routes its messages through a message map (BEGIN_MSG_MAP /
// MESSAGE_HANDLER / CHAIN_MSG_MAP ... END_MSG_MAP). There are no thunks: the object is found in
// a process-wide HWND table, filled when the window's first message (WM_NCCREATE) arrives
// during Create, and emptied after WM_NCDESTROY, when OnFinalMessage is called.
//
// Thread safety: a window and its object belong to the thread that created them; the HWND
// table itself is safe to use from any thread.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>

namespace ATL {

class CMessageMap {
 public:
  virtual ~CMessageMap() = default;
  virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                    LRESULT& lResult, DWORD dwMsgMapID) = 0;
};

namespace internal {
// Records the object whose Create is running on this thread, so that the window's first
// message can bind the new HWND to it.
void SetCreatingObject(CMessageMap* object);
CMessageMap* TakeCreatingObject();
void RegisterWindowObject(HWND hwnd, CMessageMap* object);
void UnregisterWindowObject(HWND hwnd, CMessageMap* object);
CMessageMap* LookupWindowObject(HWND hwnd);
}  // namespace internal

// Accepts either a RECT or a pointer to one (null = default placement).
struct _U_RECT {
  _U_RECT(const RECT& rect) : m_lpRect(const_cast<RECT*>(&rect)) {}  // NOLINT
  _U_RECT(RECT* rect) : m_lpRect(rect) {}                            // NOLINT
  _U_RECT(std::nullptr_t) : m_lpRect(nullptr) {}                     // NOLINT
  RECT* m_lpRect;
};

class CWindow {
 public:
  static RECT rcDefault;

  CWindow(HWND hWnd = nullptr) : m_hWnd(hWnd) {}  // NOLINT
  operator HWND() const { return m_hWnd; }
  void Attach(HWND hWnd) { m_hWnd = hWnd; }
  HWND Detach() {
    HWND h = m_hWnd;
    m_hWnd = nullptr;
    return h;
  }

  BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
  BOOL DestroyWindow() { return ::DestroyWindow(m_hWnd); }
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageW(m_hWnd, msg, wParam, lParam);
  }
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::PostMessageW(m_hWnd, msg, wParam, lParam);
  }
  BOOL GetClientRect(LPRECT rect) const { return ::GetClientRect(m_hWnd, rect); }
  BOOL GetWindowRect(LPRECT rect) const { return ::GetWindowRect(m_hWnd, rect); }
  HWND GetParent() const { return ::GetParent(m_hWnd); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse) { return ::SetTimer(m_hWnd, id, elapse, nullptr); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

  HWND m_hWnd;
};

// The window class a CWindowImpl registers: once per process, on first Create.
struct CWndClassInfo {
  LPCWSTR className;  // null: a generated name
  UINT style;
  int background;  // a COLOR_* index; the brush is that index + 1
  ATOM atom;
  std::once_flag once;
  std::wstring generatedName;
};

// Window styles applied when Create is not given any.
template <DWORD style, DWORD ex_style>
class CWinTraits {
 public:
  static DWORD GetWndStyle(DWORD dwStyle) { return dwStyle == 0 ? style : dwStyle; }
  static DWORD GetWndExStyle(DWORD dwExStyle) { return dwExStyle == 0 ? ex_style : dwExStyle; }
};
typedef CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0> CControlWinTraits;
typedef CWinTraits<0, 0> CNullTraits;

// Non-template part of every CWindowImpl.
class CWindowImplRoot : public CWindow, public CMessageMap {
 public:
  ~CWindowImplRoot() override;
  // The message being processed (valid inside a handler).
  const MSG* GetCurrentMessage() const { return m_pCurrentMsg; }
  // Called after WM_NCDESTROY, when the window is gone and no message of it is being handled
  // any more (a handler that destroys its own window gets it once that handler returned); the
  // object may delete itself here.
  virtual void OnFinalMessage(HWND /*hWnd*/) {}
  // Messages the map leaves unhandled.
  virtual LRESULT DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam);

  const MSG* m_pCurrentMsg = nullptr;

 protected:
  // WM_NCDESTROY came while an outer message of the window was still being handled.
  bool m_bFinalMessagePending = false;

  static ATOM RegisterClassOnce(CWndClassInfo& info);
  HWND CreateImpl(LPCWSTR className, HWND hWndParent, _U_RECT rect, LPCWSTR szWindowName, DWORD dwStyle,
                  DWORD dwExStyle, UINT nID, LPVOID lpCreateParam);
  static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
};

template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplRoot {
 public:
  HWND Create(HWND hWndParent, _U_RECT rect = nullptr, LPCWSTR szWindowName = nullptr,
              DWORD dwStyle = 0, DWORD dwExStyle = 0, UINT nID = 0,
              LPVOID lpCreateParam = nullptr) {
    ATOM atom = RegisterClassOnce(T::GetWndClassInfo());
    if (atom == 0) return nullptr;
    return CreateImpl(T::GetWndClassInfo().className, hWndParent, rect, szWindowName, TWinTraits::GetWndStyle(dwStyle),
                      TWinTraits::GetWndExStyle(dwExStyle), nID, lpCreateParam);
  }
  static LPCWSTR GetWndClassName() { return T::GetWndClassInfo().className; }
};

}  // namespace ATL

using namespace ATL;  // NOLINT: the program uses the ATL names unqualified

// Declares the class a CWindowImpl registers. The class name null gives a generated name.
#define DECLARE_WND_CLASS_EX(WndClassName, classStyle, bkgnd)                          \
  static ATL::CWndClassInfo& GetWndClassInfo() {                                       \
    static ATL::CWndClassInfo wc{WndClassName, (classStyle), (bkgnd), 0, {}, {}};       \
    return wc;                                                                         \
  }
#define DECLARE_WND_CLASS(WndClassName) \
  DECLARE_WND_CLASS_EX(WndClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, 5 /* COLOR_WINDOW */)

// Message maps. A handler has the form
//   LRESULT OnX(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
// bHandled is TRUE on entry; a handler that clears it lets the map (and then DefWindowProc)
// carry on with the message.
#define BEGIN_MSG_MAP(theClass)                                                          \
 public:                                                                                 \
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,          \
                            LRESULT& lResult, DWORD dwMsgMapID = 0) override {           \
    BOOL bHandled = TRUE;                                                                \
    (void)hWnd;                                                                          \
    (void)uMsg;                                                                          \
    (void)wParam;                                                                        \
    (void)lParam;                                                                        \
    (void)lResult;                                                                       \
    (void)bHandled;                                                                      \
    switch (dwMsgMapID) {                                                                \
      case 0:

#define ALT_MSG_MAP(msgMapID) \
  break;                      \
  case msgMapID:

#define MESSAGE_HANDLER(msg, func)                    \
  if (uMsg == (msg)) {                                \
    bHandled = TRUE;                                  \
    lResult = func(uMsg, wParam, lParam, bHandled);   \
    if (bHandled) return TRUE;                        \
  }

#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)      \
  if (uMsg >= (msgFirst) && uMsg <= (msgLast)) {            \
    bHandled = TRUE;                                        \
    lResult = func(uMsg, wParam, lParam, bHandled);         \
    if (bHandled) return TRUE;                              \
  }

#define CHAIN_MSG_MAP(theChainClass)                                                 \
  {                                                                                  \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0)) \
      return TRUE;                                                                   \
  }

#define CHAIN_MSG_MAP_MEMBER(theChainMember)                                          \
  {                                                                                   \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0)) \
      return TRUE;                                                                    \
  }

#define END_MSG_MAP() \
  break;              \
  default:            \
    break;            \
    }                 \
    return FALSE;     \
    }
