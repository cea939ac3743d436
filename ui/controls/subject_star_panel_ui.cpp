/*
 * Draws items as bubbles on a grid whose axes show time, rank or a count, and reports hovering and
 * clicks on them. New items, modes or a new rectangle lead to SetupAxes, which derives the grid
 * and the scales, then to LayoutItems, which turns them into positions, sizes and colors, and
 * finally to DoPaint. That order is fixed, as the layout reads the scales. The mouse changes just
 * hovered_ and selected_, which are indexes into items_ or -1, and needs only the layout step
 * again.
 */
#include "ui/controls/subject_star_panel_ui.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "gdiplus.h"

namespace {

// Gives a radius of 20 at the floor amount and grows in proportion: 30 billion gives 30, and from
// 50 billion the limit of 50 holds.
constexpr double kAmountScale = 20.0 / 20000000000.0;
constexpr int64_t kAmountFloor = 20000000000LL;
// One entry per 15 units of timeValue, so 15 is 09:30 and 135, at index 9, is the midday label.
// Empty entries give a grid line without text.
const wchar_t* const kTimeLabels[] = {L"",      L"09:30", L"", L"10:00", L"",       L"10:30", L"", L"11:00",
                                      L"",      L"11:30/13:00", L"", L"13:30", L"", L"14:00", L"", L"14:30",
                                      L"",      L"15:00", L""};

DWORD WithAlpha(DWORD color, BYTE alpha) { return (color & 0x00FFFFFF) | (static_cast<DWORD>(alpha) << 24); }

}  // namespace

CSubjectStarPanelUI::~CSubjectStarPanelUI() = default;

// Greens for falls and reds for rises, in bands of 100. The bounds are not symmetric in form but
// in effect: -300 and 300 both fall in the band next to the strongest.
DWORD CSubjectStarPanelUI::ChangeColor(int c) {
  if (c < -300) return 0xB234CC5C;
  if (c < -200) return 0xB231AF55;
  if (c < -100) return 0xB233914E;
  if (c < 0) return 0xB2245A36;
  if (c == 0) return 0xB23B3D46;
  if (c <= 100) return 0xB2692F34;
  if (c <= 200) return 0xB2A5383D;
  if (c <= 300) return 0xB2EF3F47;
  return 0xB2FF383B;
}

void CSubjectStarPanelUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // The base class goes first because SetupAxes reads the m_rcItem it sets.
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
  hovered_ = selected_ = -1;
  Refresh();
}

void CSubjectStarPanelUI::SetStarItems(const std::vector<SubjectStarItem>& items) {
  // The indexes refer to the old items and would point at others, or past the end, in the new
  // list.
  hovered_ = selected_ = -1;
  items_ = items;
  SetupAxes();
  LayoutItems();
  Invalidate();
}

void CSubjectStarPanelUI::SetAxisModes(int x_mode, int y_mode, int size_mode) {
  xMode_ = x_mode;
  yMode_ = y_mode;
  sizeMode_ = size_mode;
  hovered_ = selected_ = -1;
  Refresh();
}

void CSubjectStarPanelUI::Refresh() {
  SetupAxes();
  LayoutItems();
  Invalidate();
}

void CSubjectStarPanelUI::SetupAxes() {
  // The margins leave room for the row labels on the left and the column labels below.
  plot_ = RECT{m_rcItem.left + 66, m_rcItem.top + 30, m_rcItem.right - 20, m_rcItem.bottom - 36};
  const int plot_height = plot_.bottom - plot_.top;
  const int plot_width = plot_.right - plot_.left;
  bool ranks_done = false;
  // With no items the highest rank stays 1 and the lowest 10000, so the line counts turn negative
  // and the painting loops do not run.
  auto compute_ranks = [&] {
    highestRank_ = 1;
    lowestRank_ = 10000;
    for (const auto& item : items_) {
      highestRank_ = std::max(highestRank_, item.rank);
      lowestRank_ = std::min(lowestRank_, item.rank);
    }
    ranks_done = true;
  };
  bool row_labels_by_rank = false;
  if (yMode_ == 1) {
    rowCount_ = 10;
    rowStep_ = plot_height / 9;
    // The step is rounded down, so the edge moves to a whole number of steps: a height of 400
    // gives steps of 44 and a plot of 396.
    plot_.bottom = plot_.top + 9 * rowStep_;
    int most = 0;
    for (const auto& item : items_) most = std::max(most, item.countValue);
    // A highest count of 20 gives ceil(2.5) + 1 = 4 per row and the labels 1, 5, 9 up to 33, so
    // the largest count still lies inside the grid.
    const int per_row = static_cast<int>(std::ceil(most * 0.125)) + 1;
    verticalScale_ = static_cast<float>(rowStep_) / per_row;
    rowLabels_ = {L"", L"1"};
    for (int i = 2; i <= 9; ++i) rowLabels_.push_back(std::to_wstring((i - 1) * per_row + 1));
  } else if (yMode_ == 2) {
    compute_ranks();
    const int d = highestRank_ - lowestRank_;
    // One unlabelled line is added at both ends. Ranks 3 to 7 give d = 4 and seven lines: blank,
    // 7, 6, 5, 4, 3, blank.
    rowCount_ = d + 3;
    // The guard covers the empty list, where d + 2 is below zero.
    rowStep_ = d + 2 > 0 ? plot_height / (d + 2) : 0;
    plot_.bottom = plot_.top + (d + 2) * rowStep_;
    verticalScale_ = static_cast<float>(rowStep_);
    rowLabels_.clear();
    for (int i = 0; i < rowCount_; ++i)
      rowLabels_.push_back(i == 0 || i == rowCount_ - 1 ? L"" : std::to_wstring(highestRank_ - i + 1));
    row_labels_by_rank = true;
  }
  if (xMode_ == 0) {
    highestTime_ = 134;
    for (const auto& item : items_) highestTime_ = std::max(highestTime_, item.timeValue);
    // The last line lies beyond the latest item: 134 gives 10 lines, the last at 135. There are at
    // least 10, so the division below cannot be by zero.
    columnCount_ = highestTime_ / 15 + 2;
    highestTime_ = columnCount_ * 15;
    columnStep_ = plot_width / (columnCount_ - 1);
    plot_.right = plot_.left + (columnCount_ - 1) * columnStep_;
    horizontalScale_ = columnStep_ / 15.0f;
    columnLabels_.assign(std::begin(kTimeLabels), std::end(kTimeLabels));
  } else if (xMode_ == 2) {
    if (!ranks_done) compute_ranks();
    const int d = highestRank_ - lowestRank_;
    columnCount_ = d + 3;
    columnStep_ = d + 2 > 0 ? plot_width / (d + 2) : 0;
    plot_.right = plot_.left + (d + 2) * columnStep_;
    horizontalScale_ = static_cast<float>(columnStep_);
    if (row_labels_by_rank) {
      // Rows run from the highest rank down and columns from the lowest up, so the row labels
      // serve in reverse.
      columnLabels_.assign(rowLabels_.rbegin(), rowLabels_.rend());
    } else {
      columnLabels_.clear();
      for (int i = 0; i < columnCount_; ++i)
        columnLabels_.push_back(i == 0 || i == columnCount_ - 1 ? L"" : std::to_wstring(lowestRank_ + i - 1));
    }
  }
}

void CSubjectStarPanelUI::LayoutItems() {
  // The largest change gets radius 50, but the scale assumes at least 200, so small changes are
  // not blown up. With a largest change of 400, 240 gives 30, and 100 gives 12, raised to 20.
  int largest_change = 200;
  for (const auto& item : items_) largest_change = std::max(largest_change, item.change);
  const double ratio = 50.0 / largest_change;
  for (size_t i = 0; i < items_.size(); ++i) {
    SubjectStarItem& item = items_[i];
    // A count of 1 lies on the first labelled row, and larger counts lie further down.
    if (yMode_ == 1) item.y = static_cast<int>((item.countValue - 1) * verticalScale_ + rowStep_ + plot_.top);
    else if (yMode_ == 2) item.y = static_cast<int>(plot_.bottom - rowStep_ - (item.rank - lowestRank_) * verticalScale_);
    if (xMode_ == 0) item.x = static_cast<int>(item.timeValue * horizontalScale_ + plot_.left);
    else if (xMode_ == 2) item.x = static_cast<int>((item.rank - lowestRank_) * horizontalScale_ + columnStep_ + plot_.left);
    if (sizeMode_ == 0) {
      item.radius = item.change > 2 ? std::max(20, static_cast<int>(item.change * ratio)) : 20;
    } else {
      item.radius = item.amount > kAmountFloor
                        ? std::clamp(static_cast<int>(static_cast<double>(item.amount) * kAmountScale), 20, 50)
                        : 20;
    }
    // Color and border start afresh on each pass, so earlier highlighting does not linger.
    item.color = ChangeColor(item.change);
    item.border = 0;
    const int index = static_cast<int>(i);
    // While an item is selected the others fade, and the selected one becomes opaque.
    if (selected_ >= 0) {
      const bool picked = index == selected_;
      item.color = WithAlpha(item.color, picked ? 0xFF : 0x33);
      item.border = picked ? 5 : 0;
    }
    // Comes after the selection, so a hovered bubble is opaque even when another is selected. The
    // border is set and not added, so an item that is both grows by 5 once.
    if (index == hovered_) {
      item.color = WithAlpha(item.color, 0xFF);
      item.border = 5;
    }
    item.radius += item.border;
    // Half the side of the square that fits inside the circle: radius 20 gives 14, so the name
    // gets a box of 28 by 28.
    const int e = static_cast<int>(item.radius / std::sqrt(2.0));
    item.textRect = RECT{item.x - e, item.y - e, item.x + e, item.y + e};
    item.boundRect = RECT{item.x - item.radius, item.y - item.radius, item.x + item.radius, item.y + item.radius};
  }
}

void CSubjectStarPanelUI::Notify(const wchar_t* type, WPARAM wparam, POINT pt, bool async) {
  if (GetManager()) GetManager()->SendNotify(this, type, wparam, MAKELPARAM(pt.x, pt.y), async);
}

void CSubjectStarPanelUI::DoEvent(DuiLib::TEventUI& event) {
  const POINT pt = event.ptMouse;
  switch (event.Type) {
    case DuiLib::UIEVENT_MOUSEMOVE: {
      int candidate = -1;
      // Where bubbles overlap, the one whose center is nearest to the pointer wins.
      int nearest = 50;
      for (size_t i = 0; i < items_.size(); ++i) {
        const double dx = pt.x - items_[i].x, dy = pt.y - items_[i].y;
        const int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
        if (distance <= items_[i].radius && distance < nearest) {
          nearest = distance;
          candidate = static_cast<int>(i);
        }
      }
      if (candidate >= 0 && candidate != hovered_) {
        hovered_ = candidate;
        // Sent at once, because the pointer leads into items_ and is valid only until the items
        // are replaced.
        Notify(L"dui_msgtype_star_mouse_enter", reinterpret_cast<WPARAM>(&items_[candidate]), pt, false);
        LayoutItems();
        Invalidate();
      } else if (candidate < 0 && hovered_ >= 0) {
        hovered_ = -1;
        Notify(L"dui_msgtype_star_mouse_leave", event.wParam, pt, true);
        LayoutItems();
        Invalidate();
      }
      break;
    }
    case DuiLib::UIEVENT_BUTTONUP:
      // A click beside the bubbles sets -1 and so clears the selection.
      selected_ = hovered_;
      // Posted, so it carries the id as a number instead of a pointer into items_. An id that does
      // not start with a number gives 0.
      if (selected_ >= 0) Notify(L"dui_msgtype_star_click", wcstoul(items_[selected_].id.c_str(), nullptr, 10), pt, true);
      LayoutItems();
      Invalidate();
      break;
    case DuiLib::UIEVENT_DBLCLICK:
      selected_ = hovered_;
      if (selected_ >= 0) Notify(L"dui_msgtype_star_dbclk", wcstoul(items_[selected_].id.c_str(), nullptr, 10), pt, true);
      break;
    case DuiLib::UIEVENT_KEYDOWN:
      if (event.chKey == VK_RETURN) return;  // Enter would activate the page's default button
      break;
    default:
      break;
  }
  CVerticalLayoutUI::DoEvent(event);
}

void CSubjectStarPanelUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT dirty{};
  if (!IntersectRect(&dirty, &rcPaint, &m_rcItem)) return;
  // The base class paints first, then the grid, then the bubbles, so that later layers cover
  // earlier ones.
  CVerticalLayoutUI::DoPaint(hDC, rcPaint);
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"微软雅黑");
  HGDIOBJ old_font = SelectObject(hDC, font);
  const int old_mode = SetBkMode(hDC, TRANSPARENT);
  const COLORREF old_color = SetTextColor(hDC, RGB(0xBC, 0xBF, 0xC4));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x1E, 0x21, 0x27));
  HGDIOBJ old_pen = SelectObject(hDC, pen);
  for (int i = 0; i < rowCount_; ++i) {
    const int y = plot_.top + i * rowStep_;
    MoveToEx(hDC, plot_.left, y, nullptr);
    LineTo(hDC, plot_.right, y);
    if (i >= static_cast<int>(rowLabels_.size()) || rowLabels_[i].empty()) continue;
    // The label of the last row sits above its line, the others are centered on theirs.
    RECT rc = i == rowCount_ - 1 ? RECT{plot_.left - 30, y - 10, plot_.left - 5, y} : RECT{plot_.left - 30, y - 5, plot_.left - 5, y + 5};
    DrawTextW(hDC, rowLabels_[i].c_str(), -1, &rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  for (int i = 0; i < columnCount_; ++i) {
    const int x = plot_.left + i * columnStep_;
    MoveToEx(hDC, x, plot_.top, nullptr);
    LineTo(hDC, x, plot_.bottom);
    if (i >= static_cast<int>(columnLabels_.size()) || columnLabels_[i].empty()) continue;
    RECT rc{x - 20, plot_.bottom + 5, x + 20, plot_.bottom + 25};
    if (i == 9) {  // the long "11:30/13:00"
      // On the last column the box moves left but keeps its width of 100, ending 20 to the right
      // of the line, which is the plot's right margin.
      rc.left = i == columnCount_ - 1 ? x - 80 : x - 50;
      rc.right = i == columnCount_ - 1 ? x + 20 : x + 50;
    }
    DrawTextW(hDC, columnLabels_[i].c_str(), -1, &rc, DT_CENTER | DT_SINGLELINE);
  }
  // The previous objects go back into the device context first, since a pen or font must not be
  // deleted while selected.
  SelectObject(hDC, old_pen);
  DeleteObject(pen);
  SetTextColor(hDC, old_color);
  SetBkMode(hDC, old_mode);
  SelectObject(hDC, old_font);
  DeleteObject(font);

  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::Font name_font(L"微软雅黑", 8, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  format.SetTrimming(Gdiplus::StringTrimmingCharacter);
  auto bubble = [&](const SubjectStarItem& item) {
    const RECT& b = item.boundRect;
    Gdiplus::SolidBrush fill{Gdiplus::Color(item.color)};
    g.FillEllipse(&fill, static_cast<float>(b.left), static_cast<float>(b.top), static_cast<float>(b.right - b.left),
                  static_cast<float>(b.bottom - b.top));
    // The name takes the bubble's alpha, so it fades along with it.
    Gdiplus::SolidBrush text{Gdiplus::Color(WithAlpha(0xFFFFFFFF, static_cast<BYTE>(item.color >> 24)))};
    const RECT& t = item.textRect;
    g.DrawString(item.name.c_str(), -1, &name_font,
                 Gdiplus::RectF(static_cast<float>(t.left), static_cast<float>(t.top), static_cast<float>(t.right - t.left),
                                static_cast<float>(t.bottom - t.top)),
                 &format, &text);
  };
  // The selected bubble and then the hovered one come last, so they lie on top of their
  // neighbours.
  for (size_t i = 0; i < items_.size(); ++i)
    if (static_cast<int>(i) != selected_ && static_cast<int>(i) != hovered_) bubble(items_[i]);
  if (selected_ >= 0) bubble(items_[selected_]);
  if (hovered_ >= 0 && hovered_ != selected_) bubble(items_[hovered_]);
}
