#include "ui_virtual_list.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ui_manager.h"
#include "ui_scrollbar.h"

namespace DuiLib {

CVirtualListUI::CVirtualListUI() { EnableScrollBar(true, false); }

CVirtualListUI::~CVirtualListUI() { m_pAdapter = nullptr; }

const wchar_t* CVirtualListUI::GetClass() const { return L"VirtualListUI"; }

void CVirtualListUI::SetAdapter(IVirtualAdapter* pAdapter) {
  m_pAdapter = pAdapter;
  NeedUpdate();
}

bool CVirtualListUI::Active(int* count, int* itemHeight) const {
  if (!m_pAdapter) return false;
  *count = m_pAdapter->GetCount();
  *itemHeight = m_pAdapter->GetItemHeight();
  // A height below one pixel would make every index computation divide by zero.
  return *count >= 1 && *itemHeight >= 1;
}

void CVirtualListUI::SetPos(RECT rc, bool bNeedInvalidate) {
  int count = 0, d = 0;
  if (!Active(&count, &d)) {
    CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
    return;
  }
  CControlUI::SetPos(rc, bNeedInvalidate);
  Relayout(true);
  const int64_t required = static_cast<int64_t>(count) * d;
  ProcessScrollBar(ContentRect(m_rcItem), m_rcItem.right - m_rcItem.left,
                   static_cast<int>(std::min<int64_t>(required, INT_MAX)));
}

void CVirtualListUI::SetScrollPos(SIZE szPos, bool bNotify) {
  int count = 0, d = 0;
  if (!Active(&count, &d)) {
    CVerticalLayoutUI::SetScrollPos(szPos, bNotify);
    return;
  }
  int dx = 0, dy = 0;
  if (m_bVBarShown && m_pVerticalScrollBar) {
    const LONG old = m_szScrollPos.cy;
    m_szScrollPos.cy = std::max<LONG>(0, std::min(szPos.cy, m_szScrollRange.cy));
    m_pVerticalScrollBar->SetScrollPos(m_szScrollPos.cy, false);
    dy = m_szScrollPos.cy - old;
  }
  if (m_bHBarShown && m_pHorizontalScrollBar) {
    const LONG old = m_szScrollPos.cx;
    m_szScrollPos.cx = std::max<LONG>(0, std::min(szPos.cx, m_szScrollRange.cx));
    m_pHorizontalScrollBar->SetScrollPos(m_szScrollPos.cx, false);
    dx = m_szScrollPos.cx - old;
  }
  if (dx == 0 && dy == 0) return;
  for (CControlUI* c : m_items) {
    if (!c->IsVisible() || c->IsFloat()) continue;
    RECT r = c->GetPos();
    OffsetRect(&r, -dx, -dy);
    c->SetPos(r, false);
  }
  Relayout(false);
  Invalidate();
  if (m_pVerticalScrollBar && m_pManager && bNotify) {
    const int line = std::max(1, m_pVerticalScrollBar->GetLineSize());
    const int at = m_pVerticalScrollBar->GetScrollPos();
    m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL, static_cast<WPARAM>((at + line) / line), 0);
  }
}

void CVirtualListUI::PlaceAll(const RECT& client, int offset, int itemHeight) {
  int y = client.top - offset;
  for (CControlUI* c : m_items) {
    if (!c->IsVisible() || c->IsFloat()) continue;
    c->SetPos(RECT{client.left, y, client.right, y + itemHeight}, false);
    y += itemHeight;
  }
}

void CVirtualListUI::Relayout(bool bForce) {
  int count = 0, d = 0;
  if (!Active(&count, &d)) return;
  const RECT client = ContentRect(m_rcItem);
  const int height = client.bottom - client.top;
  int needed = 0;
  if (static_cast<int64_t>(height) >= static_cast<int64_t>(d) * count) {
    needed = count;
  } else {
    needed = height / d + (height % d != 0 ? 1 : 0) + 1;
  }

  while (static_cast<int>(m_items.size()) < needed) {
    auto* item = new CContainerUI;
    item->SetFixedHeight(d);
    Add(item);
    bForce = true;  // a new item has no place yet
  }
  while (static_cast<int>(m_items.size()) > needed) RemoveAt(static_cast<int>(m_items.size()) - 1);

  const int p = (m_bVBarShown && m_pVerticalScrollBar) ? m_szScrollPos.cy : 0;
  m_nTopIndex = p / d;
  const int offset = p % d;
  const int delta = p - m_nPrevScrollPos;
  m_nPrevScrollPos = p;

  // Items that left the view at one end move to the other, keeping the pool contiguous. Only
  // the order of m_items changes: the items stay children of this list throughout.
  const size_t n = m_items.size();
  if (!bForce && n > 0) {
    if (delta >= 1) {
      size_t taken = 0;
      while (taken < n && m_items[taken]->GetPos().bottom <= client.top) ++taken;
      if (taken < n) {
        RECT r = m_items[n - 1]->GetPos();
        for (size_t i = 0; i < taken; ++i) {
          OffsetRect(&r, 0, d);
          m_items[i]->SetPos(r, false);
        }
        std::rotate(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(taken), m_items.end());
      }
    } else if (delta < 0) {
      // Recycle from the bottom only while the first item leaves a gap at the top. Counting
      // the items below the bottom edge instead would also move the spare item a whole-line
      // position keeps there, and every item would then show the index of the one below it.
      for (size_t moved = 0; moved < n && m_items[0]->GetPos().top > client.top; ++moved) {
        RECT r = m_items[0]->GetPos();
        OffsetRect(&r, 0, -d);
        m_items[n - 1]->SetPos(r, false);
        std::rotate(m_items.rbegin(), m_items.rbegin() + 1, m_items.rend());
      }
    }
  }
  // A jump further than the pool reaches leaves the items out of step with the position.
  if (bForce || (n > 0 && m_items[0]->GetPos().top != client.top - offset)) PlaceAll(client, offset, d);

  if (static_cast<int>(n) != needed) return;
  for (size_t i = 0; i < n; ++i) {
    auto* item = static_cast<CContainerUI*>(m_items[i]->GetInterface(L"Container"));
    if (!item) continue;
    const int before = item->GetCount();
    m_pAdapter->FillItem(m_nTopIndex + static_cast<int>(i), item->GetItemAt(0), item);
    // Content made on first use is laid out now rather than on the next paint.
    if (item->GetCount() != before) item->SetPos(item->GetPos(), false);
  }
}

}  // namespace DuiLib
