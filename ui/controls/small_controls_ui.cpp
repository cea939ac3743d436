/*
 * Adds scrolling, text measuring, hover notices and resize notices to toolkit controls. The four
 * classes are independent of each other. In the scrolling row, DoInit appends a spacer and the
 * button region behind the items, SetPos chooses which items are visible starting at m_nFirst, and
 * a button click moves m_nFirst and runs SetPos again. The items must therefore be added before
 * DoInit, because the layout takes the last two children for the spacer and the region.
 */
#include "ui/controls/small_controls_ui.h"

#include <cwchar>

#include "ui/controls/chart_text.h"

using namespace DuiLib;

// ---- CHScrollLayoutUI -------------------------------------------------------------------------

const wchar_t* CHScrollLayoutUI::GetClass() const { return L"HScrollLayoutUI"; }

LPVOID CHScrollLayoutUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"HScrollLayout") == 0) return this;
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

void CHScrollLayoutUI::DoInit() {
  // Runs its body once, and not before a manager is set, because both builders need one.
  if (m_bInitDone || !m_pManager) return;
  m_bInitDone = true;
  CDialogBuilder spacerBuilder;
  // A control without a width stretches, which pushes the region to the right end of the row.
  if (CControlUI* spacer = spacerBuilder.Create(L"<Window><Control/></Window>", nullptr, nullptr, m_pManager, nullptr))
    Add(spacer);
  CDialogBuilder regionBuilder;
  m_pRegion = regionBuilder.Create(kRegionXml, nullptr, nullptr, m_pManager, nullptr);
  if (!m_pRegion) return;
  Add(m_pRegion);
  // Same rule as in ItemWidth: without a fixed width the maximum width counts.
  m_nRegionWidth = m_pRegion->GetFixedWidth() < 1 ? m_pRegion->GetMaxWidth() : m_pRegion->GetFixedWidth();
  auto* region = static_cast<CContainerUI*>(m_pRegion->GetInterface(L"Container"));
  if (!region) return;
  m_pPrev = dynamic_cast<CButtonUI*>(region->FindSubControl(L"btn_pre"));
  m_pNext = dynamic_cast<CButtonUI*>(region->FindSubControl(L"btn_next"));
  if (m_pPrev && m_pNext) {
    m_pPrev->OnNotify.Add(this, [this](void* p) { return OnButtonNotify(p); });
    m_pNext->OnNotify.Add(this, [this](void* p) { return OnButtonNotify(p); });
  }
}

// Padding counts towards the width: 5 + 5 around a fixed width of 80 gives 90.
int CHScrollLayoutUI::ItemWidth(CControlUI* item) const {
  RECT pad = item->GetPadding();
  int fixed = item->GetFixedWidth() < 1 ? item->GetMaxWidth() : item->GetFixedWidth();
  return pad.left + pad.right + fixed;
}

// Settles the visibility of the items first, because the base class then places the visible ones.
void CHScrollLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // Leaves out the spacer and the region at the end.
  int items = GetCount() - (m_pRegion ? 2 : 0);
  int width = rc.right - rc.left;
  int total = 0;
  for (int i = 0; i < items; ++i) total += ItemWidth(GetItemAt(i));
  if (items > 0 && m_pRegion) {
    if (total < width) {
      for (int i = 0; i < items; ++i) GetItemAt(i)->SetVisible(true);
      m_nFirst = 0;
      m_pRegion->SetVisible(false);
    } else {
      m_pRegion->SetVisible(true);
      // OnButtonNotify raises m_nFirst without an upper limit, and the number of items may have
      // shrunk, so the value is brought into range here.
      m_nFirst = std::max(0, std::min(m_nFirst, items - 1));
      int room = width - m_nRegionWidth;
      int used = 0;
      int last = m_nFirst;
      for (int i = m_nFirst; i < items; ++i) {
        int w = ItemWidth(GetItemAt(i));
        // The first item is shown even when it is wider than the room. With room 250 and items of
        // 100, two fit, as a third would make 300.
        if (used + w >= room && i > m_nFirst) break;
        used += w;
        last = i;
      }
      // With room 250 and m_nFirst on the last of five items of 100, one earlier item comes back
      // (200) and the next does not (300), so no needless gap remains at the end.
      if (last == items - 1) {
        // Everything to the end fits: bring earlier items back while they still fit.
        while (m_nFirst > 0 && used + ItemWidth(GetItemAt(m_nFirst - 1)) < room) {
          --m_nFirst;
          used += ItemWidth(GetItemAt(m_nFirst));
        }
      }
      for (int i = 0; i < items; ++i) GetItemAt(i)->SetVisible(i >= m_nFirst && i <= last);
      if (m_pPrev) m_pPrev->SetEnabled(m_nFirst != 0);
      if (m_pNext) m_pNext->SetEnabled(last != items - 1);
    }
  }
  CHorizontalLayoutUI::SetPos(rc, bNeedInvalidate);
}

bool CHScrollLayoutUI::OnButtonNotify(void* param) {
  auto* msg = static_cast<TNotifyUI*>(param);
  if (msg->sType != DUI_MSGTYPE_CLICK) return true;
  if (msg->pSender == m_pPrev && m_nFirst > 0) --m_nFirst;
  else if (msg->pSender == m_pNext) ++m_nFirst;
  else return true;
  // Lays out again in the unchanged rectangle; the limits on m_nFirst are applied there.
  SetPos(m_rcItem, true);
  return true;
}

// ---- CAutoHeightLabelUI -----------------------------------------------------------------------

const wchar_t* CAutoHeightLabelUI::GetClass() const { return L"AutoCalcHeightUI"; }

LPVOID CAutoHeightLabelUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"AutoCalcHeight") == 0) return this;
  return CLabelUI::GetInterface(pstrName);
}

void CAutoHeightLabelUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  if (wcscmp(pstrName, L"autocalcheight") == 0) m_bAutoCalcHeight = charts::IsTrueText(pstrValue);
  CLabelUI::SetAttribute(pstrName, pstrValue);
}

// Stores the measured size in m_cxyFixed, so a measured side acts as a fixed one from then on. A
// fixed width of 200 with padding of 10 on both sides wraps the text at 180.
SIZE CAutoHeightLabelUI::EstimateSize(SIZE szAvailable) {
  if (!m_pManager || (!IsAutoCalcWidth() && !m_bAutoCalcHeight)) return CLabelUI::EstimateSize(szAvailable);
  // A label of fixed width wraps its text within that width, not within the parent's.
  int width = !IsAutoCalcWidth() && m_cxyFixed.cx > 0 ? m_cxyFixed.cx - m_rcTextPadding.left - m_rcTextPadding.right
                                                      : szAvailable.cx;
  // 9999 stands for no limit, also when the padding uses up the whole width.
  RECT rc{0, 0, width > 0 ? width : 9999, 9999};
  CalcTextRect(rc, m_uTextStyle);
  if (IsAutoCalcWidth()) m_cxyFixed.cx = rc.right - rc.left + m_rcTextPadding.left + m_rcTextPadding.right;
  if (m_bAutoCalcHeight) m_cxyFixed.cy = rc.bottom - rc.top + m_rcTextPadding.top + m_rcTextPadding.bottom;
  // With both sides known the basic control's version is enough, and the label's own measuring is
  // skipped.
  if (m_cxyFixed.cx > 0 && m_cxyFixed.cy > 0) return CControlUI::EstimateSize(szAvailable);
  // With a height but no width the measured height is what callers rely on; the width is
  // left to the layout (0 stretches).
  TFontInfo* font = m_pManager->GetFontInfo(m_iFont);
  int textHeight = (font ? font->tm.tmHeight : 12) + 4;
  return SIZE{m_cxyFixed.cx, m_cxyFixed.cy > 0 ? m_cxyFixed.cy : textHeight};
}

// ---- CButtonExUI ------------------------------------------------------------------------------

const wchar_t* CButtonExUI::GetClass() const { return L"HButtonExUI"; }

void CButtonExUI::DoEvent(TEventUI& event) {
  // With the mouse disabled, mouse events go to the parent, so the button does not react to them.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }
  if (event.Type == UIEVENT_MOUSEENTER || event.Type == UIEVENT_MOUSELEAVE) {
    // A disabled button changes neither its hot state nor sends a notice.
    if (!IsEnabled()) return;
    bool enter = event.Type == UIEVENT_MOUSEENTER;
    if (enter) m_uButtonState |= UISTATE_HOT;
    else m_uButtonState &= ~static_cast<UINT>(UISTATE_HOT);
    Invalidate();
    // Posted rather than sent, so the receiver runs after this event is done.
    if (m_pManager) m_pManager->SendNotify(this, enter ? DUI_MSGTYPE_MOUSEENTER : DUI_MSGTYPE_MOUSELEAVE, 0, 0, true);
    return;
  }
  CButtonUI::DoEvent(event);
}

// ---- CDaPanRollTextContainerUI ----------------------------------------------------------------

const wchar_t* CDaPanRollTextContainerUI::GetClass() const { return L"DaPanRollTextContainerUI"; }

void CDaPanRollTextContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // Calls the basic control's version, so children are not laid out here.
  CControlUI::SetPos(rc, bNeedInvalidate);
  const RECT& now = GetPos();
  if (now.left != m_rcLast.left || now.top != m_rcLast.top || now.right != m_rcLast.right ||
      now.bottom != m_rcLast.bottom) {
    // Stored before the event is raised, so a handler that sets the same rectangle again does not
    // raise it a second time.
    m_rcLast = now;
    OnResize(&m_rcLast);
  }
}
