/*
 * Draws a strip of tabs and tracks its selected and hovered tab without having a window of its
 * own. The caller passes mouse messages to HandleMessage and calls Paint with a device context;
 * changes in between only ask for a repaint through RequestPaint. Tab rectangles are not stored:
 * TabRect computes them from the widths for both hit testing and painting, so the two agree.
 * ConfigurePeriodTabBar sets a bar up with the chart periods.
 */
#include "charts/common/kline_tab_bar.h"

#include <cstdlib>

#include "charts/common/chart_draw.h"
#include "gdiplus.h"
#include "platform/respack/string_bundle.h"
#include "win32/winuser.h"

namespace {

void FillArgb(HDC hdc, const RECT& rc, uint32_t argb) {
  if ((argb >> 24) == 0) return;  // transparent: nothing to paint
  // GDI+ honours the alpha byte, so a partly transparent colour blends with what is already drawn.
  Gdiplus::Graphics graphics(hdc);
  Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
  graphics.FillRectangle(&brush, static_cast<Gdiplus::REAL>(rc.left), static_cast<Gdiplus::REAL>(rc.top),
                         static_cast<Gdiplus::REAL>(rc.right - rc.left), static_cast<Gdiplus::REAL>(rc.bottom - rc.top));
}

}  // namespace

CKLineTabBar::CKLineTabBar() = default;

int CKLineTabBar::selected_id() const {
  // The index can be 0 with no tabs, as after RemoveAll, so it is checked against the list and -1
  // stands for no selection.
  if (selected_ < 0 || static_cast<size_t>(selected_) >= tabs_.size()) return -1;
  return tabs_[selected_].id;
}

void CKLineTabBar::AddItem(int id, const std::wstring& text, int width, int height) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  for (const Tab& tab : tabs_) {
    // The first tab with an id wins; adding the id again changes neither its text nor its size.
    if (tab.id == id) return;
  }
  tabs_.push_back(Tab{text, id, width, height});
}

void CKLineTabBar::RemoveAll() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  const bool had_tabs = !tabs_.empty();
  tabs_.clear();
  hover_ = -1;
  // In callback mode this calls out at once, while selected_ still holds the old index;
  // selected_id() gives -1 then because the list is already empty.
  if (had_tabs) RequestPaint();
  selected_ = 0;
}

// An unknown id leaves the selection as it was. Neither a repaint nor a click callback follows, so
// a caller that needs one must see to it.
void CKLineTabBar::SelectById(int id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  for (size_t i = 0; i < tabs_.size(); ++i) {
    if (tabs_[i].id == id) {
      selected_ = static_cast<int>(i);
      return;
    }
  }
}

void CKLineTabBar::SetPos(int x, int y, int width, int height) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  rect_ = RECT{x, y, x + width, y + height};
  RequestPaint();
}

RECT CKLineTabBar::TabRect(size_t index) const {
  int x = origin_x_;
  // The result is relative to the bar's corner. With origin 0, widths of 60 and no spacing, index
  // 2 spans x = 120 to 180. The index must be valid, as it is not checked.
  for (size_t i = 0; i < index; ++i) x += tabs_[i].width + spacing_;
  return RECT{x, origin_y_, x + tabs_[index].width, origin_y_ + tabs_[index].height};
}

int CKLineTabBar::TabAt(POINT pt) const {
  if (!PtInRect(&rect_, pt)) return -1;
  for (size_t i = 0; i < tabs_.size(); ++i) {
    RECT r = TabRect(i);
    // TabRect is relative to the bar but the point is in the same coordinates as rect_, hence the
    // shift. PtInRect leaves out the right and bottom edges, so with touching tabs 60 wide x = 60
    // belongs to the second tab.
    OffsetRect(&r, rect_.left, rect_.top);
    if (PtInRect(&r, pt)) return static_cast<int>(i);
  }
  return -1;
}

void CKLineTabBar::RequestPaint() {
  // Mode 0 invalidates the host window and mode 1 asks through the callback; with any other value
  // nothing is repainted.
  if (paint_mode_ == 0) {
    if (host_ != nullptr && IsWindow(host_)) InvalidateRect(host_, &rect_, FALSE);
  } else if (paint_mode_ == 1 && callback_ != nullptr) {
    callback_(kPaintRequest, kPaintRequestId, context_);
  }
}

LRESULT CKLineTabBar::HandleMessage(UINT message, WPARAM, LPARAM lParam) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_PAINT:
      if (enabled_) RequestPaint();
      break;
    case WM_MOUSELEAVE:
      if (hover_ != -1) {
        hover_ = -1;
        RequestPaint();
      }
      break;
    case WM_MOUSEMOVE: {
      if (!enabled_) break;
      const int tab = TabAt(pt);
      // Moving into a gap between tabs keeps the last hover; only WM_MOUSELEAVE or RemoveAll
      // resets it.
      if (tab >= 0 && tab != hover_) {
        hover_ = tab;
        RequestPaint();
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      if (!enabled_) break;
      const int tab = TabAt(pt);
      if (tab < 0) break;
      // The selection changes before either callback, so both can read the new selected_id().
      // Clicking the tab already selected is reported again.
      selected_ = tab;
      // In callback mode this runs the callback before tabs_[tab] is read below, so a handler of
      // the paint request must not remove tabs.
      RequestPaint();
      if (callback_ != nullptr) callback_(kClicked, tabs_[tab].id, context_);
      break;
    }
    default:
      break;
  }
  return 0;
}

void CKLineTabBar::Paint(HDC hdc) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (hdc == nullptr) return;
  const int width = std::abs(rect_.right - rect_.left);
  const int height = std::abs(rect_.bottom - rect_.top);
  // Everything is drawn into a bitmap and copied over in one step, so the half-drawn strip never
  // shows on screen.
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP bitmap = CreateCompatibleBitmap(hdc, width, height);
  HGDIOBJ old_bitmap = SelectObject(mem, bitmap);
  SetBkMode(mem, TRANSPARENT);
  HFONT font = CreateChartFont(font_height_, FW_NORMAL, font_face_.c_str());
  HGDIOBJ old_font = SelectObject(mem, font);

  FillArgb(mem, RECT{0, 0, width, height}, background_);
  for (size_t i = 0; i < tabs_.size(); ++i) {
    // Selection outranks hover, so the selected tab keeps its colours under the mouse.
    const StateColors& c = colours_[static_cast<int>(i) == selected_ ? kSelected
                                    : static_cast<int>(i) == hover_  ? kHovered
                                                                     : kNormal];
    // No shift is needed here because the bitmap starts at the bar's own corner; BitBlt adds the
    // position.
    RECT r = TabRect(i);
    FillArgb(mem, r, c.background);
    DrawChartText(mem, &r, tabs_[i].text, DT_SINGLELINE | DT_CENTER | DT_VCENTER, static_cast<int>(c.text & 0xFFFFFF));
    const int border = static_cast<int>(c.border & 0xFFFFFF);
    // The right and bottom lines lie just outside the filled area. With no spacing, a tab's right
    // line falls on the left line of the next tab, so neighbours share one border.
    DrawStyleLine(mem, r.left, r.top, r.right, r.top, border, PS_SOLID);
    DrawStyleLine(mem, r.left, r.bottom, r.right, r.bottom, border, PS_SOLID);
    DrawStyleLine(mem, r.left, r.top, r.left, r.bottom, border, PS_SOLID);
    DrawStyleLine(mem, r.right, r.top, r.right, r.bottom, border, PS_SOLID);
  }
  BitBlt(hdc, rect_.left, rect_.top, width, height, mem, 0, 0, SRCCOPY);

  // The original font and bitmap go back first, because GDI objects must not be deleted while
  // still selected into a device context.
  SelectObject(mem, old_font);
  DeleteObject(font);
  SelectObject(mem, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

void ConfigurePeriodTabBar(CKLineTabBar& bar, HWND host, CKLineTabBar::Callback callback, void* context,
                           int period) {
  struct PeriodTab {
    int id;
    const wchar_t* key;
  };
  // The array order is the order on screen, and the ids are what the click callback receives and
  // what period is matched against.
  static const PeriodTab kTabs[] = {
      {100, L"IDR_TEXT_KLINE_CYCLE_TLINE"}, {101, L"IDR_TEXT_KLINE_CYCLE_MOREDAYS"},
      {0, L"IDR_TEXT_KLINE_CYCLE_DAY"},     {1, L"IDR_TEXT_KLINE_CYCLE_1MIN"},
      {2, L"IDR_TEXT_KLINE_CYCLE_5MIN"},    {3, L"IDR_TEXT_KLINE_CYCLE_15MIN"},
      {4, L"IDR_TEXT_KLINE_CYCLE_30MIN"},   {5, L"IDR_TEXT_KLINE_CYCLE_60MIN"},
      {7, L"IDR_TEXT_KLINE_CYCLE_WEEK"},    {8, L"IDR_TEXT_KLINE_CYCLE_MONTH"},
      {9, L"IDR_TEXT_KLINE_CYCLE_SEASON"},  {10, L"IDR_TEXT_KLINE_CYCLE_YEAR"},
  };
  bar.SetHost(host);
  bar.SetCallback(callback, context);
  bar.SetOrigin(0, 0);
  bar.SetSpacing(0);
  bar.SetPaintMode(1);
  bar.SetBackground(0xFF2A2D36);
  bar.SetStateColors(CKLineTabBar::kNormal, {0xFF2A2D36, 0xFF949494, 0xFF000000});
  bar.SetStateColors(CKLineTabBar::kHovered, {0xFF373C44, 0xFFE5E5E5, 0xFF000000});
  bar.SetStateColors(CKLineTabBar::kSelected, {0xFF40464F, 0xFFE5E5E5, 0xFF000000});
  // Clearing first makes a second call rebuild the list, since AddItem would skip the known ids
  // and keep their old texts. If there were tabs, the callback set above gets a paint request
  // here.
  bar.RemoveAll();
  // Twelve tabs of 60 pixels make a strip 720 wide.
  for (const PeriodTab& tab : kTabs) bar.AddItem(tab.id, StringBundle::GetText(tab.key), 60, 30);
  // A period without a tab leaves index 0 from RemoveAll, which is the tab with id 100.
  bar.SelectById(period);
}
