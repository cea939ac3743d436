// TrayIconMenuWnd: the small menu of the notification-area icon. Each item posts a message to
// the main window, which acts; the menu closes after a known item, on Esc and when it loses
// the focus, and deletes itself after its last message. The item that hides new-message
// notices shows only while messages are pending.
//
// Thread safety: UI thread only.
#pragma once

#include "shell/frame_base.h"

class TrayIconMenuWnd : public duilib_base::FrameBase {
 public:
  // |owner| receives the items' messages; (x, y) is the cursor in screen coordinates.
  TrayIconMenuWnd(HWND owner, int x, int y, bool messagesPending);

  // Moves the window, topmost, so that its bottom-left corner lies at the cursor (unclamped).
  void PlaceAtCursor();

 protected:
  const wchar_t* GetWindowClassName() const override { return L"TrayIconMenuWnd"; }
  DuiLib::CDuiString GetSkinFile() override { return L"menu_layout/trayicon_menu.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  HWND m_owner;
  int m_x;
  int m_y;
  bool m_messagesPending;
};
