/*
 * Converts a scroll position into thumb geometry, and pointer input back into a position that
 * scrolls the owning grid. Setters only mark the geometry dirty; Layout rebuilds it at the next
 * paint, press or rectangle query. Drags and track clicks store the position first and then tell
 * the grid, whereas a held arrow has a timer ask the grid to scroll, and the grid sets the bar.
 * The held bar and its timer id are process-wide because the timer callback receives no bar. The
 * derived bar updates its hover state before the base class handles a mouse message, and its
 * colours follow from that state.
 */
#include "ui/grid/mf_scrollbar.h"

#include <gdiplus.h>

#include <algorithm>
#include <cmath>

#include "ui/grid/mf_grid_base.h"

using mf_internal::XOf;
using mf_internal::YOf;

namespace {
// One pointer, one held arrow in the whole process.
CMFScrollBar* g_held = nullptr;
UINT_PTR g_held_timer = 0;
constexpr int kMinThumb = 20;
}  // namespace

CMFScrollBar* CMFScrollBar::HeldBar() { return g_held; }

CMFScrollBar::~CMFScrollBar() {
  if (g_held == this) StopRepeat();
}

void CMFScrollBar::StopRepeat() {
  if (g_held == this) {
    // The timer must be killed under the id it was started with, so this comes before the id is
    // cleared.
    if (host_) KillTimer(host_, g_held_timer);
    g_held = nullptr;
    g_held_timer = 0;
  }
  arrow1_held_ = arrow2_held_ = false;
}

bool CMFScrollBar::SetPos(int position) {
  // When the page covers the range the upper limit is zero or negative, and the outer max makes
  // the position 0.
  position = std::max(0, std::min(position, range_ - page_));
  if (position == position_) return false;
  position_ = position;
  dirty_ = true;
  return true;
}

void CMFScrollBar::SetRange(int range) {
  if (range != range_) dirty_ = true;
  // The position is not clamped here; if it now lies past the end, Layout draws the thumb at the
  // far end until the position is next set.
  range_ = range;
}

void CMFScrollBar::SetPage(int page) {
  if (page != page_) dirty_ = true;
  page_ = page;
}

int CMFScrollBar::OnSize(int, int) {
  dirty_ = true;
  return 0;
}

int CMFScrollBar::TrackStart() const { return (horizontal_ ? rect_.left : rect_.top) + arrow_size_; }

int CMFScrollBar::TrackLength() const {
  const int extent = horizontal_ ? rect_.right - rect_.left : rect_.bottom - rect_.top;
  return std::max(0, extent - 2 * arrow_size_);
}

int CMFScrollBar::ThumbLength() const {
  if (page_ >= range_ || range_ <= 0) return 0;
  // The product is widened because page times pixels can exceed an int. Page 10 of range 100 on a
  // 300-pixel track gives 30; of range 1000 it gives 3, which is raised to 20 but never beyond the
  // track.
  const int t = static_cast<int>(static_cast<long long>(page_) * TrackLength() / range_);
  return std::min(std::max(t, kMinThumb), TrackLength());
}

void CMFScrollBar::Layout() {
  if (!dirty_) return;
  dirty_ = false;
  const int a = arrow_size_;
  if (horizontal_) {
    arrow1_ = RECT{rect_.left, rect_.top, rect_.left + a, rect_.bottom};
    arrow2_ = RECT{rect_.right - a, rect_.top, rect_.right, rect_.bottom};
  } else {
    arrow1_ = RECT{rect_.left, rect_.top, rect_.right, rect_.top + a};
    arrow2_ = RECT{rect_.left, rect_.bottom - a, rect_.right, rect_.bottom};
  }
  // An empty thumb is the sign for nothing to scroll: hit tests miss it and Paint skips it.
  thumb_ = RECT{};
  if (page_ >= range_ || IsRectEmpty(&rect_)) return;
  const int length = TrackLength();
  const int t = ThumbLength();
  const int travel = range_ - page_;
  int start;
  if (position_ >= travel) {
    start = TrackStart() + length - t;  // flush against the second arrow
  } else {
    // A thumb raised to the minimum no longer matches the page's share, so its free travel is
    // spread over the positions instead. Page 10, range 1000, track 300 and position 495 give 495
    // / 990 * 280 = 140. The proportional case, with range 100 and position 50, gives 150. The
    // tiny amount subtracted before rounding up keeps floating-point noise from adding a pixel.
    const bool min_rule = static_cast<long long>(page_) * length / range_ < kMinThumb;
    const double offset = min_rule ? static_cast<double>(position_) / travel * (length - t)
                                   : static_cast<double>(position_) / range_ * length;
    // Sideways the fraction goes to the next whole pixel.
    start = TrackStart() + (horizontal_ ? static_cast<int>(std::ceil(offset - 1e-9)) : static_cast<int>(offset));
  }
  if (horizontal_) {
    thumb_ = RECT{start, rect_.top, start + t, rect_.bottom};
  } else {
    thumb_ = RECT{rect_.left, start, rect_.right, start + t};
  }
}

int CMFScrollBar::PositionFromOffset(int offset) const {
  const int length = TrackLength();
  const int t = ThumbLength();
  const int travel = range_ - page_;
  if (travel <= 0 || length <= 0) return 0;
  double pos;
  // Must use the same test as Layout, or the thumb would jump under the pointer. It inverts that
  // example: 140 * 990 / 280 = 495.
  if (static_cast<long long>(page_) * length / range_ < kMinThumb) {
    pos = length > kMinThumb ? static_cast<double>(offset) * travel / (length - kMinThumb) : 0;
  } else {
    pos = static_cast<double>(offset) * range_ / length;
  }
  // A thumb touching the far end means the last position, whatever the rounding gave.
  if (offset >= length - t) pos = travel;
  return std::max(0, std::min(travel, static_cast<int>(std::lround(pos))));
}

void CMFScrollBar::MoveThumbTo(int edge) {
  const int t = ThumbLength();
  edge = std::max(TrackStart(), std::min(edge, TrackStart() + TrackLength() - t));
  const int position = PositionFromOffset(edge - TrackStart());
  if (position != position_) {
    // Stored before the grid is called, so the SetPos that ScrollToX makes finds nothing to
    // change. The grid's own scroll does the repainting.
    position_ = position;
    dirty_ = true;
    if (grid_) {
      if (horizontal_) {
        grid_->ScrollToX(position, false);
      } else {
        grid_->ScrollToRow(position, false);
      }
    }
  } else {
    Invalidate();
  }
}

int CMFScrollBar::OnLButtonDown(UINT, int x, int y) {
  if (!Contains(x, y)) return 0;
  // Hit tests need current rectangles, and a setter may have run since the last paint.
  Layout();
  const POINT p{x, y};
  if (PtInRect(&arrow1_, p) || PtInRect(&arrow2_, p)) {
    const bool first = PtInRect(&arrow1_, p) != FALSE;
    // Only one bar can be held, so another one gives up its timer before the shared state is
    // overwritten.
    if (g_held && g_held != this) g_held->StopRepeat();
    StopRepeat();
    (first ? arrow1_held_ : arrow2_held_) = true;
    const UINT_PTR id = horizontal_ ? (first ? kTimerLeft : kTimerRight) : (first ? kTimerUp : kTimerDown);
    g_held = this;
    g_held_timer = id;
    // The press itself does not scroll; the first step comes with the first tick.
    SetTimer(host_, id, kRepeatMs, &CMFScrollBar::RepeatTimer);
    return 1;
  }
  if (PtInRect(&thumb_, p)) {
    dragging_ = true;
    // Keeps the grabbed point under the pointer: a thumb at 50 pressed at 62 stores 12, so moving
    // to 82 puts its edge at 70.
    drag_offset_x_ = x - thumb_.left;
    drag_offset_y_ = y - thumb_.top;
    return 1;
  }
  if (page_ >= range_) return 1;  // no thumb, nothing to scroll
  const int t = ThumbLength();
  // Centres the thumb on the click: at 150 with a 30-pixel thumb the edge goes to 135.
  MoveThumbTo((horizontal_ ? x : y) - t / 2);
  return 1;
}

void CALLBACK CMFScrollBar::RepeatTimer(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  CMFScrollBar* bar = g_held;
  // A tick already queued can still arrive after KillTimer, or belong to an earlier hold; it must
  // not scroll the current bar.
  if (!bar || g_held_timer != id) {
    KillTimer(hwnd, id);
    return;
  }
  CMFGridBase* grid = bar->grid_;
  if (!grid) return;
  switch (id) {
    case kTimerUp: grid->ScrollToRow(bar->position_ - 1, true); break;
    case kTimerDown: grid->ScrollToRow(bar->position_ + 1, true); break;
    case kTimerLeft: grid->ScrollToX(bar->position_ - 10, true); break;
    case kTimerRight: grid->ScrollToX(bar->position_ + 10, true); break;
    default: break;
  }
}

int CMFScrollBar::OnLButtonUp(UINT, int, int) {
  if (g_held == this) StopRepeat();
  if (!dragging_) return 0;
  dragging_ = false;
  return 1;
}

int CMFScrollBar::OnMouseMove(UINT, int x, int y) {
  if (!dragging_) return 0;
  MoveThumbTo(horizontal_ ? x - drag_offset_x_ : y - drag_offset_y_);
  return 1;
}

int CMFScrollBar::OnLButtonDblClk(UINT keys, int x, int y) { return OnLButtonDown(keys, x, y); }

int MFScrollBarEx::ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam) {
  const bool mouse = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
                     message == WM_LBUTTONDBLCLK;
  if (mouse && grid_) {
    const POINT p{XOf(lparam), YOf(lparam)};
    const RECT g = grid_->GetRect();
    const bool in_grid = PtInRect(&g, p) != FALSE;
    const bool on_bar = Contains(p.x, p.y);
    const int before = hot_;
    if (in_grid && hot_ == kAway) hot_ = kOverGrid;
    // A pressed bar stays pressed while the pointer moves, even outside the grid, until the button
    // is released.
    if (message == WM_MOUSEMOVE && hot_ != kPressed) hot_ = in_grid ? (on_bar ? kOverBar : kOverGrid) : kAway;
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && on_bar) hot_ = kPressed;
    if (message == WM_LBUTTONUP && hot_ == kPressed) hot_ = on_bar ? kOverBar : in_grid ? kOverGrid : kAway;
    if (hot_ != before) Invalidate();
  }
  return CMFScrollBar::ProcessMsg(message, wparam, lparam);
}

void MFScrollBarEx::DrawTrack(HDC dc, int left, int top, int right, int bottom) {
  const RECT r{left, top, right, bottom};
  const COLORREF old = SetDCBrushColor(dc, RGB(21, 22, 28));
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(dc, old);
}

void MFScrollBarEx::DrawArrow(HDC, int, int, int, int, int) {}

void MFScrollBarEx::DrawThumb(HDC dc, int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  if (horizontal_) {
    --bottom;
  } else {
    --right;
  }
  const float l = static_cast<float>(left), t = static_cast<float>(top);
  const float w = static_cast<float>(right - left), h = static_cast<float>(bottom - top);
  Gdiplus::GraphicsPath path;
  if (horizontal_) {
    // Each end is a half circle as wide as the thumb is thick, and closing the figure joins them.
    // A thumb 100 long and 7 thick has its second arc start 93 pixels along.
    path.AddArc(l, t, h, h, 90, 180);
    path.AddArc(l + w - h, t, h, h, 270, 180);
  } else {
    path.AddArc(l, t, w, w, 180, 180);
    path.AddArc(l, t + h - w, w, w, 0, 180);
  }
  path.CloseFigure();
  const COLORREF c = hot_ == kOverBar ? RGB(72, 76, 84) : hot_ == kPressed ? RGB(48, 51, 56) : RGB(67, 68, 72);
  const Gdiplus::Color color(255, GetRValue(c), GetGValue(c), GetBValue(c));
  Gdiplus::Graphics g(dc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::SolidBrush brush(color);
  Gdiplus::Pen pen(color, 1.0f);
  g.FillPath(&brush, &path);
  g.DrawPath(&pen, &path);
}

void MFScrollBarEx::Paint(HDC dc, int x_offset, int y_offset) {
  if (!dc || IsRectEmpty(&rect_)) return;
  Layout();
  if (grid_) {
    // With no rows not even the track is painted, so whatever is already in the target stays
    // visible.
    if (!horizontal_ && grid_->GetRowCount() == 0) return;
    if (horizontal_ && grid_->TotalWidth() - grid_->GetRowNumberWidth() <= 0) return;
  }
  DrawTrack(dc, rect_.left - x_offset, rect_.top - y_offset, rect_.right - x_offset, rect_.bottom - y_offset);
  DrawArrow(dc, arrow1_.left - x_offset, arrow1_.top - y_offset, arrow1_.right - x_offset, arrow1_.bottom - y_offset,
            horizontal_ ? 0 : 2);
  DrawArrow(dc, arrow2_.left - x_offset, arrow2_.top - y_offset, arrow2_.right - x_offset, arrow2_.bottom - y_offset,
            horizontal_ ? 1 : 3);
  if (!IsRectEmpty(&thumb_)) {
    DrawThumb(dc, thumb_.left - x_offset, thumb_.top - y_offset, thumb_.right - x_offset, thumb_.bottom - y_offset);
  }
}
