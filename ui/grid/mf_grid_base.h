// CMFGridBase: the geometry both grid controls share (row and column window, heights and
// widths, frozen columns, sort state), the vertical and optional horizontal scroll bar, the
// page-scroll handlers, double clicks and a default wheel. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/grid/grid_data_model.h"
#include "ui/grid/mf_base.h"
#include "ui/grid/mf_scrollbar.h"

class CMFGridBase : public CMFBase {
 public:
  CMFGridBase();
  ~CMFGridBase() override;

  virtual bool Create(int x, int y, int width, int height, HWND host, bool with_horizontal_bar);
  using CMFBase::Create;
  virtual int GetRowCount() { return row_count_; }
  virtual void Relayout();
  virtual void ComputeVisibleRows();
  virtual void ComputeVisibleColumns();
  virtual void ScrollToRow(int row, bool move_bar);
  virtual void ScrollToX(int offset, bool move_bar);
  virtual void OnSelChanged(int /*row*/) {}
  virtual void OnDbClick(int /*row*/) {}
  virtual void OnScrolled() {}
  virtual void OnSortColumn(int /*column*/, bool /*ascending*/) {}
  virtual bool DrawRowNumberCell(HDC, int, int, const RECT&) { return false; }
  virtual void DrawHeaderCell(HDC, int, const RECT&) {}
  virtual void GetCellText(int row, int column, std::wstring& text, COLORREF& color, UINT& format);
  virtual void GetHeaderText(int column, std::wstring& text, COLORREF& color, UINT& format);
  virtual void OnTabClicked(int id);

  int OnLButtonDblClk(UINT keys, int x, int y) override;
  int OnMouseWheel(UINT keys, int delta, int x, int y) override;
  int OnSize(int width, int height) override;

  int ColumnWidthAt(int index) const;
  int TotalWidth() const;
  virtual int BottomStripHeight() const;
  // Row in [0, row count) and column in [0, number of columns).
  bool IsValidCell(int row, int column);
  void AddPageScrollHandler(IHandler* handler) { page_scroll_handlers_.emplace_back(handler); }

  int GetCurrentRow() const { return current_row_; }
  // Stores the row only: no scrolling, repaint or notification.
  void SetCurrentRow(int row) { current_row_ = row; }
  int GetFirstVisibleRow() const { return first_visible_row_; }
  int GetLastVisibleRow() const { return last_visible_row_; }
  int GetRowsPerPage() const { return rows_per_page_; }
  int GetFirstScrolledColumn() const { return first_scrolled_column_; }
  int GetLastVisibleColumn() const { return last_visible_column_; }
  int GetHeaderHeight() const { return header_height_; }
  int GetRowHeight() const { return row_height_; }
  int GetRowNumberWidth() const { return row_number_width_; }
  int GetLastFrozenColumn() const { return last_frozen_column_; }
  int GetSortColumn() const { return sort_column_; }
  bool GetSortFlag() const { return sort_ascending_; }
  int GetHorizontalOffset() const { return horizontal_offset_; }
  MFScrollBarEx* VerticalBar() const { return vbar_.get(); }
  MFScrollBarEx* HorizontalBar() const { return hbar_.get(); }
  void SetRowHeight(int h) { row_height_ = h; layout_dirty_ = true; }
  void SetHeaderHeight(int h) { header_height_ = h; layout_dirty_ = true; }
  void SetRowNumberWidth(int w) { row_number_width_ = w; layout_dirty_ = true; }
  void SetGridLines(int on) { grid_lines_ = on; }
  void SetKeepCurrentInView(bool on) { keep_current_in_view_ = on; }
  void SetFixedRowsPerPage(bool on) { fixed_rows_per_page_ = on; }
  // The page size that layout keeps while the fixed page size is on; layout replaces it with
  // the height's rows otherwise.
  void SetRowsPerPage(int rows) {
    rows_per_page_ = rows > 0 ? rows : 0;
    layout_dirty_ = true;
  }
  // 0 hides the vertical bar and gives its strip to the columns: a grid paged by buttons only.
  void SetVScrollBarWidth(int width) {
    vbar_thickness_ = width > 0 ? width : 0;
    layout_dirty_ = true;
  }
  int GetVScrollBarWidth() const { return vbar_thickness_; }

 protected:
  int ColumnCount() const { return static_cast<int>(column_widths_.size()); }
  void FirePageScrolled();

  int row_count_ = 0;
  int current_row_ = -1;
  int first_visible_row_ = 0;
  int last_visible_row_ = 0;
  int rows_per_page_ = 0;
  int first_scrolled_column_ = 0;
  int last_visible_column_ = 0;
  int header_height_ = 28;
  int row_height_ = 28;
  int grid_lines_ = 1;
  int row_number_width_ = 40;
  int hbar_thickness_ = 8;
  int vbar_thickness_ = 8;
  int last_frozen_column_ = -1;
  int sort_column_ = -1;
  bool sort_ascending_ = false;
  bool layout_dirty_ = false;
  bool keep_current_in_view_ = false;
  int total_column_width_ = 50;
  int horizontal_offset_ = 0;
  std::vector<int> column_widths_;
  std::unique_ptr<MFScrollBarEx> vbar_;
  std::unique_ptr<MFScrollBarEx> hbar_;
  std::vector<std::unique_ptr<IHandler>> page_scroll_handlers_;
  bool fixed_rows_per_page_ = false;
};
