/*
 * Keeps one hidden popup window and reuses it for whichever button asks. ShowAt records the
 * button, measures the list and shows the window; a selected item or a lost focus hides it again.
 * The recorded button stays in place after hiding, so it must outlive the popup's use of it.
 */
#include "ui/controls/drop_down_list_wnd.h"

#include <utility>

CDropDownListWnd::CDropDownListWnd(HWND parent, std::wstring skin_file)
    : m_hParent(parent), m_sSkinFile(std::move(skin_file)) {
  // Virtual calls made during construction reach this class's overrides, not those of a derived
  // class.
  Create(m_hParent, L"DownListWnd", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0, 0, 0, 0);
}

CDropDownListWnd::~CDropDownListWnd() {
  // The delegate captures this object, so it must not stay behind in the list.
  if (m_pList) m_pList->OnNotify.Remove(this);
}

void CDropDownListWnd::ShowAt(DuiLib::CControlUI* owner, int x, int y) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_pOwner = owner;
  SizeList();
  SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, m_nWidth, m_nHeight, SWP_NOREDRAW | SWP_NOACTIVATE);
  ShowWindow(true, false);
}

void CDropDownListWnd::SizeList() {
  if (m_pOwner) m_nWidth = m_pOwner->GetFixedWidth();
  m_pList = m_PaintManager.GetRoot();
  if (!m_pList) return;
  // Bound once: the event source ignores a delegate that is already there.
  m_pList->OnNotify.Add(this, [this](void* p) { return OnListNotify(*static_cast<DuiLib::TNotifyUI*>(p)); });
  auto* items = static_cast<DuiLib::IContainerUI*>(m_pList->GetInterface(L"IContainer"));
  m_nHeight = 0;
  // Five items of 24 pixels give a height of 120; without a container it stays 0.
  for (int i = 0; items && i < items->GetCount(); ++i) m_nHeight += items->GetItemAt(i)->GetFixedHeight();
}

bool CDropDownListWnd::OnListNotify(DuiLib::TNotifyUI& msg) {
  if (msg.sType != DUI_MSGTYPE_ITEMSELECT || !m_pOwner) return true;
  auto* items = static_cast<DuiLib::IContainerUI*>(m_pList->GetInterface(L"IContainer"));
  DuiLib::CControlUI* item = items ? items->GetItemAt(static_cast<int>(msg.wParam)) : nullptr;
  if (!item) return true;
  // The text is set before the notification, so listeners read the new one.
  m_pOwner->SetText(item->GetText());
  m_PaintManager.SendNotify(m_pOwner, DUI_MSGTYPE_ITEMSELECT, msg.wParam);
  ShowWindow(false, false);
  return true;
}

LRESULT CDropDownListWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_KILLFOCUS) OnKillFocus();  // and on to the default handling
  return FrameBase::HandleMessage(uMsg, wParam, lParam);
}

void CDropDownListWnd::OnKillFocus() {
  ShowWindow(false, false);
  if (!m_pOwner || !m_pOwner->GetManager()) return;
  POINT pt{};
  GetCursorPos(&pt);
  ScreenToClient(m_pOwner->GetManager()->GetPaintWindow(), &pt);
  const RECT rc = m_pOwner->GetPos();
  // Deselecting here as well would let that click select the button again.
  if (PtInRect(&rc, pt)) return;  // the button's own click follows
  if (auto* option = dynamic_cast<DuiLib::COptionUI*>(m_pOwner)) option->Selected(false);
}
