// CWindowWnd: a native window whose messages go to a C++ object (HandleMessage), with modal
// showing. WindowImplBase: a toolkit window built from a skin file, with the default caption
// hit testing, key handling and the close/min/max/restore buttons.
// Not thread safe: a window lives on the thread that created it. The object is bound to the
// thread that constructs it; creating, showing, sizing and running it modally check that thread
// in builds with thread checks (SendMessage, PostMessage and Close go through the message queue
// and may come from any thread).
#pragma once

#include "ui_manager.h"
#include "ui_notify_pump.h"

#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif

namespace DuiLib {

class CWindowWnd {
 public:
  CWindowWnd() = default;
  virtual ~CWindowWnd() = default;

  HWND GetHWND() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT

  bool RegisterWindowClass();
  HWND Create(HWND hwndParent, const wchar_t* pstrName, DWORD dwStyle, DWORD dwExStyle,
              const RECT& rc, HMENU hMenu = nullptr);
  HWND Create(HWND hwndParent, const wchar_t* pstrName, DWORD dwStyle, DWORD dwExStyle,
              int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT,
              int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
  HWND CreateDuiWindow(HWND hwndParent, const wchar_t* pstrWindowName, DWORD dwStyle = 0,
                       DWORD dwExStyle = 0);

  void ShowWindow(bool bShow = true, bool bTakeFocus = true);
  // Runs a modal loop until the window closes: the owner is disabled meanwhile, then enabled
  // and focused again. Returns the code given to Close. A WM_QUIT ends the loop and is posted
  // again so the outer loop ends too.
  UINT ShowModal();
  // Posts WM_CLOSE with wParam = nRet.
  void Close(UINT nRet = IDOK);
  // Centres on the owner (or the work area), kept inside the work area.
  void CenterWindow();
  void ResizeClient(int cx = -1, int cy = -1);
  LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

 protected:
  virtual const wchar_t* GetWindowClassName() const = 0;
  virtual UINT GetClassStyle() const { return CS_DBLCLKS; }
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // Called at WM_NCDESTROY, after the window is gone; may delete this.
  virtual void OnFinalMessage(HWND hWnd);

  static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;

 private:
  platform::ThreadChecker m_threadChecker;
};

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
 public:
  WindowImplBase() = default;
  ~WindowImplBase() override = default;

  virtual void InitWindow() {}
  void OnFinalMessage(HWND hWnd) override;
  void Notify(TNotifyUI& msg) override;
  CPaintManagerUI& GetPaintManager() { return m_PaintManager; }

  DUI_DECLARE_MESSAGE_MAP()
  virtual void OnClick(TNotifyUI& msg);

 protected:
  virtual CDuiString GetSkinFolder() { return CDuiString(); }
  virtual CDuiString GetSkinFile() = 0;
  virtual UILIB_RESOURCETYPE GetResourceType() const { return UILIB_FILE; }
  virtual const wchar_t* GetResourceID() const { return L""; }
  CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  // Enter and Esc; return true when handled.
  virtual LRESULT ResponseDefaultKeyEvent(WPARAM) { return FALSE; }
  virtual LRESULT HandleCustomMessage(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
  }
  virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnClose(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
  virtual LRESULT OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
  virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  // WM_SYSCOMMAND; left unhandled, it goes on to the default handling (minimise, restore, move...).
  virtual LRESULT OnSysCommand(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
  virtual LRESULT OnSize(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
  virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

  CPaintManagerUI m_PaintManager;
};

}  // namespace DuiLib
