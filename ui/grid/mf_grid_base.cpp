/*
 * Keeps a grid's window of visible rows and columns in step with its size, row count and scroll
 * bars. Relayout derives the row window, then the column window, and clears the dirty flag. Scroll
 * requests come from the wheel or from a bar and end in a repaint; a vertical one also reaches the
 * page-scroll handlers and OnScrolled. Since the bars call ScrollToRow and ScrollToX, those
 * methods move a bar only through SetPos, which does not call the grid back.
 */
#include "ui/grid/mf_grid_base.h"

#include <algorithm>

CMFGridBase::CMFGridBase() {
  font_ = CreateFontW(-21, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
  visible_ = true;
}

CMFGridBase::~CMFGridBase() = default;

bool CMFGridBase::Create(int x, int y, int width, int height, HWND host, bool with_horizontal_bar) {
  host_ = host;
  rect_ = RECT{x, y, x + width, y + height};
  vbar_ = std::make_unique<MFScrollBarEx>();
  vbar_->CMFBase::Create(0, 0, 0, 0, host);
  vbar_->SetOwnerGrid(this);
  vbar_->SetOwner(this);
  vbar_->SetArrowSize(0);
  if (with_horizontal_bar) {
    hbar_ = std::make_unique<MFScrollBarEx>();
    hbar_->CMFBase::Create(0, 0, 0, 0, host);
    hbar_->SetOwnerGrid(this);
    hbar_->SetOwner(this);
    hbar_->SetArrowSize(0);
    hbar_->SetHorizontal(true);
  }
  last_frozen_column_ = -1;
  return true;
}

void CMFGridBase::Relayout() {
  ComputeVisibleRows();
  ComputeVisibleColumns();
  layout_dirty_ = false;
}

void CMFGridBase::ComputeVisibleRows() {
  const int rows = GetRowCount();
  const int body = rect_.bottom - rect_.top - header_height_ - BottomStripHeight();
  if (!fixed_rows_per_page_) rows_per_page_ = body > 0 && row_height_ > 0 ? body / row_height_ : 0;
  // Pulls the window back from the end: with 25 rows, 10 per page and first row 20, the first
  // becomes 15 and the last 24. An empty grid leaves first and last both at 0, so check the row
  // count before using them.
  if (first_visible_row_ + rows_per_page_ > rows) first_visible_row_ = rows - rows_per_page_;
  first_visible_row_ = std::max(0, first_visible_row_);
  last_visible_row_ = std::max(0, std::min(rows - 1, first_visible_row_ + rows_per_page_ - 1));
  current_row_ = std::max(-1, std::min(current_row_, rows - 1));
}

void CMFGridBase::ComputeVisibleColumns() {
  first_scrolled_column_ = std::max(first_scrolled_column_, last_frozen_column_ + 1);
  last_visible_column_ = ColumnCount() - 1;
}

void CMFGridBase::ScrollToRow(int row, bool move_bar) {
  const int rows = GetRowCount();
  // A target past the last full page is dropped, not clamped: with 25 rows and 10 per page, 15 is
  // the furthest.
  if (row > rows - rows_per_page_) return;
  if (row < 0 || rows == 0) row = 0;
  if (row == first_visible_row_) return;
  if (move_bar && vbar_) vbar_->SetPos(row);
  first_visible_row_ = row;
  ComputeVisibleRows();
  layout_dirty_ = true;
  FirePageScrolled();
  OnScrolled();
  Invalidate();
}

void CMFGridBase::ScrollToX(int offset, bool /*move_bar*/) {
  if (offset == horizontal_offset_) return;
  if (hbar_) {
    hbar_->SetPos(offset);  // the grid keeps whatever the bar accepts
    horizontal_offset_ = hbar_->GetPos();
  } else {
    horizontal_offset_ = std::max(0, offset);
  }
  // Sideways scrolling goes by whole columns.
  int first = last_frozen_column_ + 1;
  int sum = 0;
  // Skips columns whose right edge lies before the offset: with widths of 80, offset 100 skips one
  // column and 80 skips none.
  for (int i = last_frozen_column_ + 1; i < ColumnCount(); ++i) {
    sum += ColumnWidthAt(i);
    if (sum >= horizontal_offset_) break;
    ++first;
  }
  if (horizontal_offset_ <= 1) first = last_frozen_column_ + 1;
  first_scrolled_column_ = first;
  layout_dirty_ = true;
  Relayout();
  Invalidate();
}

void CMFGridBase::GetCellText(int, int, std::wstring& text, COLORREF&, UINT&) { text = L"没有内容"; }
void CMFGridBase::GetHeaderText(int, std::wstring& text, COLORREF&, UINT&) { text = L"列"; }
void CMFGridBase::OnTabClicked(int) { Invalidate(); }

int CMFGridBase::OnLButtonDblClk(UINT keys, int x, int y) {
  for (MFScrollBarEx* bar : {vbar_.get(), hbar_.get()}) {
    if (bar && bar->Contains(x, y)) {
      // The bar takes a double click as a press, which can start a drag or auto-repeat; the
      // release ends it at once.
      bar->OnLButtonDblClk(keys, x, y);
      bar->OnLButtonUp(keys, x, y);
      return 1;
    }
  }
  RECT body = rect_;
  body.top += header_height_;
  if (rows_per_page_ < GetRowCount()) body.right -= vbar_thickness_;
  if (hbar_) body.bottom -= hbar_thickness_;
  const POINT p{x, y};
  if (!PtInRect(&body, p) || row_height_ <= 0) return 0;
  // With top 0, header and rows of 28 and first row 5, y = 90 gives 62 / 28 = 2, so row 7.
  const int row = (y - rect_.top - header_height_) / row_height_ + first_visible_row_;
  if (row > last_visible_row_ || row >= GetRowCount()) return 1;
  const bool was_current = row == current_row_;
  current_row_ = row;
  OnDbClick(row);
  if (!was_current) Invalidate();
  return 0;
}

int CMFGridBase::OnMouseWheel(UINT, int delta, int, int) {
  // One wheel notch is 120 and moves one row; ScrollToRow turns a negative target into 0.
  ScrollToRow(first_visible_row_ - delta / 120, true);
  return 1;
}

int CMFGridBase::OnSize(int, int) {
  layout_dirty_ = true;
  Relayout();
  return 0;
}

int CMFGridBase::ColumnWidthAt(int index) const {
  if (index < 0 || index >= ColumnCount()) return 0;
  return column_widths_[static_cast<size_t>(index)];
}

int CMFGridBase::TotalWidth() const {
  int total = row_number_width_;
  for (int w : column_widths_) total += w;
  return total;
}

int CMFGridBase::BottomStripHeight() const { return hbar_ ? hbar_thickness_ : 0; }

bool CMFGridBase::IsValidCell(int row, int column) {
  return row >= 0 && row < GetRowCount() && column >= 0 && column < ColumnCount();
}

void CMFGridBase::FirePageScrolled() {
  // Indexing, with the size read anew each round, lets a handler add another while the loop runs.
  for (size_t i = 0; i < page_scroll_handlers_.size(); ++i) page_scroll_handlers_[i]->Invoke(0, 0);
}
