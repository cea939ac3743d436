// CWndBase: the base of the program's small modal windows (the message boxes). A borderless,
// skinned popup built from a layout, run over its owner by a message loop of its own that keeps
// the owner disabled until the window closes. Lighter than duilib_base::FrameBase: it owns its
// paint manager, registers no notifier and has no message map; subclasses bind handlers to
// their controls' OnNotify directly.
//
// Ownership: always allocated with new; the object deletes itself when its window is destroyed
// (OnFinalMessage), which may happen inside ShowModal (Alt+F4, the system menu) or later in the
// caller's loop (Close). So a caller keeps whatever it needs after ShowModal outside the object.
//
// Thread safety: UI thread only.
#pragma once

#include "UIlib.h"
#include "platform/threading/thread_checker.h"

class CWndBase : public DuiLib::CWindowWnd {
 public:
  CWndBase() = default;

  // Creates the window owned by `parent` at (x, y), size 0 x 0; the skin is built while the
  // window is created. False when no window was made.
  virtual bool CreateWnd(HWND parent, int x, int y);
  virtual const wchar_t* GetWindowTitle() const = 0;
  virtual const wchar_t* GetSkinFile() const = 0;
  virtual DWORD GetStyle() const { return 0x96CA0000; }  // popup, visible, caption, sysmenu, minimise box
  virtual DWORD GetExStyle() const { return 0x60000; }   // app window, static edge
  // Shows the window and serves the thread's messages until it closes, with the owner disabled.
  // Returns the code of a WM_CLOSE seen in the loop, else 0. Does not touch this object once the
  // window is gone.
  virtual int ShowModal();
  // Posts WM_CLOSE with wParam = `result`; while modal the loop ends after the current message.
  virtual void Close(int result);

  DuiLib::CPaintManagerUI& GetPaintManager() { return m_pm; }

 protected:
  ~CWndBase() override = default;  // only OnFinalMessage deletes

  virtual const wchar_t* GetSuperClassName() const { return nullptr; }
  UINT GetClassStyle() const override { return 0x80B; }  // V/H redraw, double clicks, save bits
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

  virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcCalcSize(UINT, WPARAM, LPARAM, bool&) { return 0; }
  virtual LRESULT OnNcPaint(UINT, WPARAM, LPARAM, bool&) { return 0; }
  // Called once the skin is attached.
  virtual void InitWindow() {}
  virtual bool CanClose() { return true; }

  DuiLib::CPaintManagerUI m_pm;
  bool m_bModal = false;
  bool m_bCloseRequested = false;

 private:
  platform::ThreadChecker m_threadChecker;
};
