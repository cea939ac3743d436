/*
 * Drives one popup shared by the process: GetJhjjTip creates it, showing, hiding and moving act
 * only while its window exists, and the option's handler sets the flag that blocks Show.
 */
#include "charts/intraday/fs_jhjj_tip.h"

#include <windows.h>


DUI_BEGIN_MESSAGE_MAP(CFsJhjjTip, WindowImplBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CFsJhjjTip::OnSelectChanged)
DUI_END_MESSAGE_MAP()

CFsJhjjTip::~CFsJhjjTip() {
  if (Exists()) ::DestroyWindow(GetHWND());
}

// A non-null handle does not prove that the window still lives, so IsWindow is asked too.
bool CFsJhjjTip::Exists() const { return GetHWND() != nullptr && ::IsWindow(GetHWND()); }

void CFsJhjjTip::Show() {
  if (!m_bNoMore && Exists()) ::ShowWindow(GetHWND(), SW_SHOWNOACTIVATE);
}

void CFsJhjjTip::Hide() {
  if (Exists()) ::ShowWindow(GetHWND(), SW_HIDE);
}

bool CFsJhjjTip::IsShown() const { return Exists() && ::IsWindowVisible(GetHWND()); }

void CFsJhjjTip::MoveTo(int x, int y) {
  if (Exists()) ::SetWindowPos(GetHWND(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void CFsJhjjTip::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == nullptr || msg.pSender->GetName() != L"OptShowNomore") return;
  auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
  // Unticking clears the flag but shows nothing; the tip reappears only at the next Show.
  m_bNoMore = option != nullptr && option->IsSelected();
  if (m_bNoMore) Hide();
}

CFsJhjjTip* GetJhjjTip() {
  // Never deleted: the window system may be gone when statics are destroyed, and the window
  // ends with the process.
  static CFsJhjjTip* tip = [] {
    auto* t = new CFsJhjjTip();
    // The style lacks WS_VISIBLE, so the popup is not requested visible here; callers use Show.
    t->Create(nullptr, L"JhjjTip", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 330, 148);
    return t;
  }();
  return tip;
}
