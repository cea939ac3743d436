/*
 * Keeps one floating popup and fills its rows from label and value pairs. GetFxtInfoFrame hands
 * back the current window or replaces it, and the object frees itself in OnFinalMessage, so
 * callers must not delete it or keep its pointer. SetInfoItems writes into the row container that
 * InitWindow looks up and does nothing without it. Dragging is done by hand in
 * HandleCustomMessage: a button press records the starting rectangles, mouse moves shift and clamp
 * the window, and release or leaving ends the drag and frees the cursor.
 */
#include "charts/common/fxt_info_frame.h"

#include <algorithm>

#include "charts/common/single_window.h"
#include "platform/respack/string_bundle.h"

namespace {
FxtInfoFrame* g_fxtInfoFrame = nullptr;
}  // namespace

FxtInfoFrame* GetFxtInfoFrame(HWND owner) {
  if (owner == nullptr) return g_fxtInfoFrame;
  if (g_fxtInfoFrame != nullptr && g_fxtInfoFrame->m_owner == owner) return g_fxtInfoFrame;
  EndSingleWindow(g_fxtInfoFrame);
  auto* frame = new FxtInfoFrame();
  frame->m_owner = owner;
  if (frame->Create(owner, L"", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, FxtInfoFrame::kWidth, FxtInfoFrame::kExtraHeight) ==
      nullptr) {
    delete frame;
    return nullptr;
  }
  // Stored only after Create has succeeded; on failure the caller gets null and must be ready for
  // it.
  g_fxtInfoFrame = frame;
  return frame;
}

void FxtInfoFrame::InitWindow() {
  m_rows = dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"fxtinfo_layout"));
}

void FxtInfoFrame::OnFinalMessage(HWND hWnd) {
  FrameBase::OnFinalMessage(hWnd);
  // The comparison keeps a window that has already been replaced from clearing the pointer to its
  // successor.
  if (g_fxtInfoFrame == this) g_fxtInfoFrame = nullptr;
  delete this;
}

void FxtInfoFrame::ShowFrame() {
  if (!IsWindow(m_hWnd)) return;
  ShowWindow(true, false);
  InvalidateRect(m_hWnd, nullptr, FALSE);
}

void FxtInfoFrame::MoveTo(int x, int y) {
  if (!IsWindow(m_hWnd)) return;
  SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FxtInfoFrame::SetInfoItems(const std::vector<FxtInfoItem>& items) {
  if (!IsWindow(m_hWnd) || m_rows == nullptr || items.empty() || m_rows->GetItemAt(0) == nullptr) return;
  auto label_of = [this](int row, int child) -> DuiLib::CLabelUI* {
    auto* r = dynamic_cast<DuiLib::CContainerUI*>(m_rows->GetItemAt(row));
    return r ? dynamic_cast<DuiLib::CLabelUI*>(r->GetItemAt(child)) : nullptr;
  };
  // Blank all rows first, so a shorter list leaves no text from the previous bar below its last
  // item.
  for (int row = 0; row < kMaxRows; ++row) {
    for (int child = 0; child < 2; ++child) {
      if (DuiLib::CLabelUI* l = label_of(row, child)) l->SetText(L"");
    }
  }
  const bool dated = items[0].label == StringBundle::GetText(L"IDR_TEXT_BIZ_DATE");
  m_rows->GetItemAt(0)->SetVisible(dated);
  const int row_count = static_cast<int>(items.size()) + (dated ? 1 : 0);
  if (row_count != m_rowCount) {
    m_rowCount = std::min(row_count, kMaxRows);
    // Five items without a date give 5 * 35 + 30 = 205 pixels.
    SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, m_rowCount * kRowHeight + kExtraHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  int row = dated ? 0 : 1;
  for (const FxtInfoItem& item : items) {
    if (row >= kMaxRows) break;
    const int this_row = row++;
    // A missing row uses up its item and filling goes on, while a row without both labels ends the
    // loop.
    if (m_rows->GetItemAt(this_row) == nullptr) continue;
    DuiLib::CLabelUI* label = label_of(this_row, 0);
    DuiLib::CLabelUI* value = label_of(this_row, 1);
    if (label == nullptr || value == nullptr) break;
    label->SetText(item.label.c_str());
    label->SetTextColor(kTextColor);
    value->SetText(item.value.c_str());
    value->SetTextColor(item.color == 0 ? kTextColor : item.color);
  }
  InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT FxtInfoFrame::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM lParam, bool& bHandled) {
  bHandled = false;
  // The short casts keep the sign: a low word of 0xFFFF means -1, not 65535.
  const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (uMsg) {
    case WM_LBUTTONDOWN:
      m_downPoint = pt;
      m_dragging = true;
      // The owner's rectangle is read only here, so the clamping below works with the owner's
      // position at the moment of the press.
      GetWindowRect(m_hWnd, &m_wndRect);
      GetWindowRect(m_owner, &m_ownerRect);
      GetClientRect(m_hWnd, &m_clientRect);
      break;
    case WM_MOUSEMOVE: {
      m_mouseOver = true;
      // Leave notices come only on request and each request yields one, so m_tracking avoids
      // asking on every move and WM_MOUSELEAVE clears it to allow the next request.
      if (!m_tracking) {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof tme;
        tme.dwFlags = TME_LEAVE | TME_HOVER;
        tme.hwndTrack = m_hWnd;
        tme.dwHoverTime = 10;
        m_tracking = TrackMouseEvent(&tme) != FALSE;
      }
      if (!m_dragging) break;
      // Points are relative to the window, which follows the cursor, so the difference from the
      // press point is just the newest step. Pressed at x = 10 and now at 15, the window shifts by
      // 5 and the cursor is at 10 again.
      OffsetRect(&m_wndRect, pt.x - m_downPoint.x, pt.y - m_downPoint.y);
      const int w = m_clientRect.right - m_clientRect.left;
      const int h = m_clientRect.bottom - m_clientRect.top;
      // Stay inside the owner window, flush with the edge it was dragged past.
      if (m_wndRect.left < m_ownerRect.left) m_wndRect = RECT{m_ownerRect.left, m_wndRect.top, m_ownerRect.left + w, m_wndRect.bottom};
      if (m_wndRect.top < m_ownerRect.top) m_wndRect = RECT{m_wndRect.left, m_ownerRect.top, m_wndRect.right, m_ownerRect.top + h};
      if (m_wndRect.right > m_ownerRect.right) m_wndRect = RECT{m_ownerRect.right - w, m_wndRect.top, m_ownerRect.right, m_wndRect.bottom};
      if (m_wndRect.bottom > m_ownerRect.bottom) m_wndRect = RECT{m_wndRect.left, m_ownerRect.bottom - h, m_wndRect.right, m_ownerRect.bottom};
      // Holding the cursor inside the window stops a fast move from leaving it and ending the
      // drag. The clip affects the whole desktop, so both ways out of a drag must release it.
      ClipCursor(&m_wndRect);
      SetWindowPos(m_hWnd, nullptr, m_wndRect.left, m_wndRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      break;
    }
    case WM_LBUTTONUP:
      m_dragging = false;
      ClipCursor(nullptr);
      break;
    case WM_MOUSELEAVE:
      m_mouseOver = false;
      m_tracking = false;
      m_dragging = false;
      ClipCursor(nullptr);
      break;
    case WM_MOUSEHOVER:
      m_tracking = true;
      break;
    case WM_LBUTTONDBLCLK:
      bHandled = true;  // no default handling: a double click would maximise the popup
      break;
    default:
      break;
  }
  return 0;
}
