/*
 * Runs the behaviour of a grid whose rows come from a GridListDataModel that it owns: selection,
 * sorting, scrolling, column layout, keys and mouse drags. Input handlers change the current row,
 * the first visible row, the multi-selection or the column order, then Relayout clamps those
 * values and Invalidate asks for a repaint. mouse_mode_ carries a gesture from press through move
 * to release and decides what the release means. Columns are counted here in displayed order and
 * mapped by ModelColumn before the model sees them. A compact grid paints inside a fixed vertical
 * band, has its own paging keys and shows no scroll bars.
 */
#include "ui/grid/grid_ctrl.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "UIlib.h"
#include "platform/image.h"
#include "platform/log_sink.h"
#include "win32/format.h"

namespace {

// Each grid takes four consecutive timer ids from a process-wide counter; compact grids have a
// counter of their own.
int g_next_timer_id = 3699;
// The two ranges start 2000 ids apart, which is room for 500 ordinary grids at four ids each.
int g_next_compact_timer_id = 5699;

// GetKeyState sets the high bit of its SHORT while the key is down, which makes the value
// negative.
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

}  // namespace

GridCtrl::GridCtrl() : GridCtrl(false) {}

GridCtrl::GridCtrl(bool compact) : compact_(compact) {
  // The reference selects which counter moves on: the first ordinary grid gets ids 3699 to 3702
  // and the next one begins at 3703.
  int& next_timer_id = compact ? g_next_compact_timer_id : g_next_timer_id;
  for (int i = 0; i < 4; ++i) timer_ids_.push_back(next_timer_id + i);
  next_timer_id += 4;
  colors_[0] = RGB(9, 9, 16);
  if (compact) {
    colors_[0] = RGB(28, 29, 33);
    header_back_ = RGB(37, 40, 49);
    selected_back_ = RGB(47, 51, 56);
    hover_back_ = RGB(50, 51, 55);
    even_back_ = RGB(32, 36, 41);
    odd_back_ = RGB(28, 29, 33);
    row_height_ = 35;
  }
  // A negative height asks GDI for that character height, without the internal leading that a
  // positive cell height would include.
  header_font_ = CreateFontW(compact ? -14 : -15, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
  body_font_ = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
  drag_font_ = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
  line_pen_ = CreatePen(PS_SOLID, 1, compact ? RGB(23, 23, 23) : RGB(50, 51, 55));
  marker_pen_ = CreatePen(PS_SOLID, 1, RGB(59, 91, 143));
  frame_pen_ = CreatePen(PS_SOLID, 1, RGB(77, 92, 117));
  underline_pen_ = CreatePen(PS_SOLID, 1, RGB(41, 41, 41));

  restore_ = std::make_unique<GridButton>();
  // The restore button is kept apart from tab_buttons_ but reports through the same
  // OnButtonClicked. OnClickTab tells it from a tab by this id, so a tab must not use it.
  restore_->SetId(kRestoreButtonId);
  restore_->width = 35;
  restore_->height = 15;
  restore_->SetText(DuiLib::CResourceManager::GetInstance().GetText(L"IDR_TEXT_ZXG_RECOVER_BTN").GetData());
  restore_->SetEnabled(false);
  restore_->SetGridTextColors(RGB(166, 166, 166), RGB(204, 204, 204), RGB(204, 204, 204), RGB(229, 229, 229));
  restore_->SetFillColors(RGB(64, 70, 79), RGB(74, 81, 92), RGB(74, 81, 92), RGB(96, 96, 96));
  restore_->SetOwner(this);
  restore_->AddClickHandler(new MemHandler<GridCtrl>(this, &GridCtrl::OnButtonClicked));
  sort_column_ = default_sort_column_;
}

// Frees what the grid owns: the model, the sort arrows, the back buffer, the fonts and the pens. A
// model handed to setDataModel must therefore not be deleted by the caller.
GridCtrl::~GridCtrl() {
  DropDragPicture();
  restore_.reset();
  delete model_;
  model_ = nullptr;
  if (arrow_ascending_) DeleteObject(arrow_ascending_);
  if (arrow_descending_) DeleteObject(arrow_descending_);
  tab_buttons_.clear();
  if (back_dc_) {
    // GDI does not delete a bitmap while it is selected into a DC, so the original object goes
    // back in first.
    SelectObject(back_dc_, back_old_);
    DeleteObject(back_bitmap_);
    DeleteDC(back_dc_);
  }
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(header_font_), static_cast<HGDIOBJ>(body_font_),
                    static_cast<HGDIOBJ>(drag_font_), static_cast<HGDIOBJ>(line_pen_),
                    static_cast<HGDIOBJ>(marker_pen_), static_cast<HGDIOBJ>(frame_pen_),
                    static_cast<HGDIOBJ>(underline_pen_)}) {
    DeleteObject(o);
  }
}

bool GridCtrl::Create(int x, int y, int width, int height, HWND host, bool with_horizontal_bar) {
  // Replaces a row-number width set earlier; a grid that wants another width has to set it after
  // Create.
  row_number_width_ = 55;
  const bool ok = CMFGridBase::Create(x, y, width, height, host, with_horizontal_bar);
  restore_->CMFBase::Create(x, y, 35, 15, host);
  // Scrolling columns begin right behind the frozen ones; with nothing frozen the last frozen
  // index is -1 and this gives 0.
  first_scrolled_column_ = last_frozen_column_ + 1;
  return ok;
}

void GridCtrl::SetVisible(bool visible) {
  // Remembered even without a model, so that setDataModel can pass the state on to the next one.
  visible_ = visible;
  if (model_) model_->SetVisible(visible);
}

// Handlers of one event run in the order they were added. A null handler or an event outside 0 to
// kEventCount - 1 is ignored without notice.
void GridCtrl::AddHandler(Event event, IHandler* handler) {
  if (handler && event >= 0 && event < kEventCount) events_[event].emplace_back(handler);
}

void GridCtrl::Fire(Event event, INT_PTR first, INT_PTR second) {
  // Goes by index and rereads the size, so a handler may register another one for the same event
  // during the loop; iterators would be invalidated by the growing vector. The added handler is
  // called in the same round.
  for (size_t i = 0; i < events_[event].size(); ++i) events_[event][i]->Invoke(first, second);
}

// Takes over both bitmaps and deletes the pair held before, so callers have to pass new handles
// and must not delete them afterwards.
void GridCtrl::SetSortArrows(HBITMAP ascending, HBITMAP descending) {
  if (arrow_ascending_) DeleteObject(arrow_ascending_);
  if (arrow_descending_) DeleteObject(arrow_descending_);
  arrow_ascending_ = ascending;
  arrow_descending_ = descending;
}

bool GridCtrl::LoadSortArrows(const std::wstring& png_path) {
  std::string path;
  for (wchar_t c : png_path) path += static_cast<char>(c);  // skin paths are ASCII
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields no bytes, which the overload called below logs and answers
  // with false.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Pictures are tagged by their skin name.
  const size_t skin = path.rfind("skin/");
  // Skips the five characters of "skin/": a path ending in skin/dark/arrow.png is tagged
  // dark/arrow.png. A path without that folder is its own tag.
  return LoadSortArrows(bytes.data(), bytes.size(), skin == std::string::npos ? path : path.substr(skin + 5));
}

bool GridCtrl::LoadSortArrows(const uint8_t* png, size_t size, const std::string& tag) {
  platform::image::Image image;
  std::string error;
  // On failure the arrows in use stay as they are, because SetSortArrows is reached after a
  // successful decode alone.
  if (!png || size == 0 || !platform::image::Decode(png, size, &image, &error)) {
    platform::Log(platform::LogLevel::kWarn, "GridCtrl::LoadSortArrows|cannot read " + tag + " " + error);
    return false;
  }
  // Two separate bitmaps are made because SetSortArrows and the destructor delete the two handles
  // one by one; a shared handle would be deleted twice.
  SetSortArrows(platform::image::ToBitmap(image, tag), platform::image::ToBitmap(image, tag));
  return true;
}

void GridCtrl::AddTabButton(GridButton* button) {
  if (!button) return;
  button->SetOwner(this);
  button->AddClickHandler(new MemHandler<GridCtrl>(this, &GridCtrl::OnButtonClicked));
  tab_buttons_.emplace_back(button);
  // The button gets its place in Relayout. The first one can also raise the bottom strip, which
  // takes room from the rows.
  layout_dirty_ = true;
}

void GridCtrl::DeleteTabButtons() {
  tab_buttons_.clear();
  layout_dirty_ = true;
}

// The horizontal bar and the tabs share one strip, so the taller one counts and not their sum: a
// bar of 13 and tabs of 20 take 20.
int GridCtrl::BottomStripHeight() const {
  const int bar = hbar_ ? hbar_thickness_ : 0;
  const int tabs = tab_buttons_.empty() ? 0 : tab_strip_height_;
  return std::max(bar, tabs);
}

int GridCtrl::GetRowCount() { return model_ ? model_->GetRowCount() : 0; }

// Maps a displayed position to the model's column. With a column order of 0, 2, 1 after a drag,
// displayed column 1 is model column 2. A position outside the order, such as -1 from a miss,
// gives -1.
int GridCtrl::ModelColumn(int displayed_column) const {
  if (displayed_column < 0 || displayed_column >= static_cast<int>(column_order_.size())) return -1;
  return column_order_[static_cast<size_t>(displayed_column)];
}

// The switch in model_calls_ is tested before the model is asked, so IsMultiSelect is not called
// on a model whose switch is off.
bool GridCtrl::IsMultiModel() const { return model_ && model_calls_.multi_select && model_->IsMultiSelect(); }

// Chooses the row list handed to the model's Sort. With sort_with_selection off it is an emptied
// scratch list, so the model sees no selected rows and anything written to the list stays out of
// multi_selection_.
std::vector<int>& GridCtrl::SortSelection() {
  if (model_calls_.sort_with_selection) return multi_selection_;
  no_selection_.clear();
  return no_selection_;
}

// Takes ownership of the model and deletes the previous one; null leaves the grid empty. The
// columns, the change handlers and the visible state are set up when reset is true. A
// last_frozen_column outside -1 to column count - 1 leaves the frozen columns as they were.
void GridCtrl::setDataModel(GridListDataModel* model, bool reset, int last_frozen_column) {
  PaintBatch batch(this);
  if (model_) {
    platform::Log(platform::LogLevel::kInfo,
                  platform::FormatA("GridCtrl::setDataModel|***delete old model :%x", reinterpret_cast<uintptr_t>(model_)));
    // Has to run while the old model still exists, because it asks that model for its row count
    // and lays the grid out.
    ResetState();
    delete model_;
    model_ = nullptr;
  }
  model_ = model;
  back_valid_ = false;
  drawn_.clear();
  platform::Log(platform::LogLevel::kInfo,
                platform::FormatA("GridCtrl::setDataModel|***set new model :%x", reinterpret_cast<uintptr_t>(model)));
  if (reset && model_) {
    RebuildColumns();
    const int n = model_->GetColumnCount();
    if (last_frozen_column >= -1 && last_frozen_column < n) {
      last_frozen_column_ = last_frozen_column;
      // When the last column is frozen too, there is no scrolling column to point at and the old
      // index stays.
      if (last_frozen_column + 1 < n) first_scrolled_column_ = last_frozen_column + 1;
    }
    model_->AddDataChangedHandler(new MemHandler<GridCtrl>(this, &GridCtrl::OnModelDataChanged));
    model_->AddRowsChangedHandler(new MemHandler<GridCtrl>(this, &GridCtrl::OnModelRowsChanged));
    model_->SetVisible(visible_);
  }
  if (sort_column_ >= 0) SortByColumn(sort_column_, sort_ascending_, false);
  SelectRow(0, -1, false);
  // Set after SelectRow, which clears it. It marks that the grid itself picked row 0, and
  // OnModelDataChanged uses it to keep the selection at the top while the data is still arriving.
  first_pick_ = current_row_ == 0;
  Invalidate();
}

void GridCtrl::RebuildColumns() {
  column_widths_.clear();
  column_records_.clear();
  column_order_.clear();
  total_column_width_ = 0;
  // With -1 here, the SelectRow(0) at the end of setDataModel sees a change and reports it; with 0
  // it would return early.
  current_row_ = -1;
  const int n = model_->GetColumnCount();
  for (int i = 0; i < n; ++i) InsertColumn(i, model_->GetColumnWidth(i));
}

void GridCtrl::InsertColumn(int position, int width) {
  if (position < 0 || position > static_cast<int>(column_widths_.size())) return;
  column_widths_.insert(column_widths_.begin() + position, width);
  total_column_width_ += width;
  column_records_.push_back(ColumnRecord{L"", width});
  column_order_.push_back(position);
  layout_dirty_ = true;
}

// Drops what belongs to the old model: the gesture in progress, hover and anchor, scroll position
// and columns. The current row becomes 0 here; RebuildColumns sets it to -1 if the new model comes
// with a reset.
void GridCtrl::ResetState() {
  mouse_mode_ = kIdle;
  button_held_ = false;
  drag_source_ = hover_ = anchor_ = GridCell{};
  last_drag_point_ = POINT{-1, -1};
  current_row_ = 0;
  first_visible_row_ = last_visible_row_ = 0;
  first_scrolled_column_ = last_visible_column_ = last_frozen_column_ + 1;
  horizontal_offset_ = 0;
  if (hbar_) hbar_->SetPos(0);
  column_order_.clear();
  column_records_.clear();
  column_widths_.clear();
  total_column_width_ = 0;
  if (compact_) sort_column_ = default_sort_column_;  // a compact grid forgets its order
  if (GetRowCount() > 0) {
    layout_dirty_ = true;
    Relayout();
  }
}

// Sets no dirty flag and does not repaint; the new top row shows after the next layout. The row of
// -1 makes the next SelectRow of a valid row count as a change.
void GridCtrl::ResetScroll() {
  first_visible_row_ = 0;
  current_row_ = -1;
}

void GridCtrl::Invalidate() {
  // While painting is held, a request just leaves a mark, so a handler that sorts, selects and
  // scrolls does not ask for a repaint at each step.
  if (paint_hold_ > 0) {
    paint_pending_ = true;
    return;
  }
  CMFBase::Invalidate();
}

// Sorts again after the data changed. An ordinary grid returns to row 0 when the model asks for it
// or when row 0 was the grid's own first pick; otherwise it makes no new selection. A compact grid
// skips SortByColumn, so a multi-selection does not hold back its sort, and it ignores reselect.
void GridCtrl::OnModelDataChanged(INT_PTR reselect, INT_PTR /*unused*/) {
  PaintBatch batch(this);
  if (compact_) {
    if (model_ && sort_column_ >= 0) {
      const int column = ModelColumn(sort_column_);
      model_->SetSortColumn(column, sort_ascending_);
      model_->Sort(column, sort_ascending_, current_row_, SortSelection());
      Invalidate();
    }
    Invalidate();
    return;
  }
  if (model_ && sort_column_ >= 0) {
    // A row other than the first now selected was chosen through SetCurrentRow.
    const bool keep_top = first_pick_ && current_row_ == 0;
    SortByColumn(sort_column_, sort_ascending_, false);
    if (reselect != 0 || keep_top) SelectRow(0, -1, false);
    // SelectRow has just cleared the mark, so it is put back while row 0 is still current; the
    // next change then keeps the top as well.
    first_pick_ = keep_top && current_row_ == 0;
  }
  Invalidate();
}

void GridCtrl::OnModelRowsChanged(INT_PTR first, INT_PTR last) {
  // Rows that kept their place in the order only need their changed cells drawn again; one
  // that passed a neighbour's sort key moves, and the list sorts as on a whole change.
  if (model_ && sort_column_ >= 0 &&
      !model_->RowsInSortOrder(static_cast<int>(first), static_cast<int>(last), ModelColumn(sort_column_),
                               sort_ascending_)) {
    OnModelDataChanged(0, 0);
    return;
  }
  Invalidate();
}

void GridCtrl::OnButtonClicked(INT_PTR id, INT_PTR) { OnClickTab(static_cast<int>(id)); }

// An index past the last column is refused, but a negative one reaches the model as -1. With a
// multi-select model and two or more rows picked, the sort runs only under force: a header click
// passes true, while a data change passes false and leaves the picked rows where they are.
void GridCtrl::SortByColumn(int displayed_column, bool ascending, bool force) {
  if (!model_ || displayed_column >= static_cast<int>(column_order_.size())) return;
  if (IsMultiModel() && !force && multi_selection_.size() >= 2) return;
  const int column = displayed_column < 0 ? -1 : ModelColumn(displayed_column);
  model_->SetSortColumn(column, ascending);
  model_->Sort(column, ascending, current_row_, SortSelection());
  Invalidate();
}

// Changes the current row and reports it to the model and the handlers. A row out of range, or a
// missing model, becomes -1, and an unchanged row returns early unless force is set. Row -1 is
// reported too when it is a change, so listeners must expect it. Code that wants a silent change
// calls OnSelChanged instead.
int GridCtrl::SelectRow(int row, int column, bool force) {
  first_pick_ = false;
  if (!model_ || row < 0 || row >= GetRowCount()) row = -1;
  if (!force && row == current_row_) return current_row_;
  OnSelChanged(row);
  Invalidate();
  if (model_) {
    model_->OnSelect(row, column);
    Fire(kEventSelect, row, column);
  }
  return current_row_;
}

void GridCtrl::OnSelChanged(int row) {
  // In multi-select mode the picked rows survive a change of the current row; in the other modes
  // they are dropped.
  if (mouse_mode_ != kMultiSelect) multi_selection_.clear();
  current_row_ = row;
}

void GridCtrl::OnDbClick(int row) {
  if (model_) model_->OnDBClick(row, 0);
  Fire(kEventDoubleClick, row, 0);
}

void GridCtrl::GetHeaderText(int column, std::wstring& text, COLORREF&, UINT&) {
  if (column >= 0 && column < static_cast<int>(column_records_.size())) {
    text = column_records_[static_cast<size_t>(column)].title;
  }
}

// Adds the current row to multi_selection_ itself and not just to the result, so asking changes
// the state. Picked rows 4 and 2 with row 7 current give 4, 2, 7: the list is in picking order,
// not sorted.
int GridCtrl::GetSelectRows(std::vector<int>& out) {
  if (current_row_ >= 0 &&
      std::find(multi_selection_.begin(), multi_selection_.end(), current_row_) == multi_selection_.end()) {
    multi_selection_.push_back(current_row_);
  }
  out = multi_selection_;
  return static_cast<int>(out.size());
}

// For a multi-select model the list alone decides. Otherwise it counts in multi-select mode only,
// because a right click or a compact double click puts a row on the list without entering that
// mode.
bool GridCtrl::IsRowSelected(int row) {
  const bool listed = std::find(multi_selection_.begin(), multi_selection_.end(), row) != multi_selection_.end();
  if (IsMultiModel()) return listed;
  return mouse_mode_ == kMultiSelect && listed;
}

void GridCtrl::AddToSelection(int row) {
  if (std::find(multi_selection_.begin(), multi_selection_.end(), row) == multi_selection_.end()) {
    multi_selection_.push_back(row);
  }
}

std::shared_ptr<void> GridCtrl::GetRowUserData(int row) { return model_ ? model_->GetRowUserData(row) : nullptr; }

void GridCtrl::Refresh() {
  // The cache goes first, so that the repaint fetches the cells from the model again.
  if (model_) model_->ClearCache();
  Invalidate();
}

// Moves the first and the current row by the same page, so the highlight keeps its place on
// screen, and leaves the clamping to Relayout. With 100 rows, 10 per page and row 85 on top,
// paging forward asks for 95 and ends at 90.
void GridCtrl::PageScroll(bool forward) {
  PaintBatch batch(this);
  const int rows = GetRowCount();
  if (forward) {
    if (last_visible_row_ >= rows - 1) return;
    first_visible_row_ += rows_per_page_;
    current_row_ += rows_per_page_;
  } else {
    if (first_visible_row_ == 0) return;
    first_visible_row_ -= rows_per_page_;
    current_row_ -= rows_per_page_;
  }
  layout_dirty_ = true;
  Relayout();
  // Forced because current_row_ already holds the target; an unforced call would see no change and
  // send no event.
  SelectRow(current_row_, 0, true);
  Invalidate();
}

// The grid moves no rows itself: the model does the reordering and the event tells the rest. A
// target row of -2 means that the row was dropped on the header.
void GridCtrl::SwapRow(const GridCell& from, const GridCell& to) {
  if (model_) model_->OnSwapRow(from.row, to.row);
  Fire(kEventRowDragged, from.row, to.row);
  Invalidate();
}

// Brings back the default sort and selects the first row; columns moved by dragging stay where
// they are. Nothing happens while no column is sorted.
void GridCtrl::ResetColumnOrdering() {
  PaintBatch batch(this);
  if (!model_ || sort_column_ < 0) return;
  sort_column_ = default_sort_column_;
  sort_ascending_ = true;
  // The default column is a model column already: it is not mapped through the order.
  model_->Sort(default_sort_column_, true, current_row_, SortSelection());
  SelectRow(0, -1, true);
  Invalidate();
}

void GridCtrl::OnClickTab(int id) {
  if (!model_) return;
  if (id == kRestoreButtonId) {
    ResetColumnOrdering();
    return;
  }
  model_->OnClickTab(id);
  Fire(kEventTabClick, id, 0);
  // A tab that toggles becomes the one checked tab, and one that does not leaves the marks alone.
  // An id that matches no button keeps this default, so the marks on the tabs are cleared.
  bool toggle = true;
  for (auto& b : tab_buttons_) {
    if (b->GetId() == id) toggle = b->IsToggle();
  }
  if (toggle) {
    for (auto& b : tab_buttons_) b->SetChecked(b->GetId() == id);
  }
  Invalidate();
}

// ---- geometry ----

int GridCtrl::DataWidth() const { return rect_.right - rect_.left - vbar_thickness_ - row_number_width_; }

// Adds the widths between the frozen columns and the first one shown after them. With columns 0
// and 1 frozen, column 4 first and 80 px each, columns 2 and 3 give 160.
int GridCtrl::ScrolledOffWidth() const {
  int w = 0;
  for (int i = last_frozen_column_ + 1; i < first_scrolled_column_ && i < ColumnCount(); ++i) w += ColumnWidthAt(i);
  return w;
}

// Left edge relative to the grid, not the window. With 55 px of row numbers, 80 px columns, two of
// them frozen and column 4 shown first, column 5 starts at 55 + 160 + 80 = 295. A scrolled-off
// column gets the same value as the first shown one, so callers should ask about shown columns.
int GridCtrl::ColumnLeft(int displayed_column) const {
  int x = row_number_width_;
  if (displayed_column <= last_frozen_column_) {
    for (int i = 0; i < displayed_column; ++i) x += ColumnWidthAt(i);
    return x;
  }
  for (int i = 0; i <= last_frozen_column_; ++i) x += ColumnWidthAt(i);
  for (int i = first_scrolled_column_; i < displayed_column; ++i) x += ColumnWidthAt(i);
  return x;
}

RECT GridCtrl::GridArea() const {
  RECT r = rect_;
  r.right -= vbar_thickness_;
  r.bottom -= BottomStripHeight();
  return r;
}

// Leaves out the header, and gives up the bar's width only while the bar has a place on screen;
// GridArea subtracts that width in either case.
RECT GridCtrl::BodyArea() const {
  RECT r = rect_;
  const RECT bar = vbar_ ? vbar_->GetRect() : RECT{};
  if (!IsRectEmpty(&bar)) r.right -= vbar_thickness_;
  r.top += header_height_;
  r.bottom -= BottomStripHeight();
  return r;
}

void GridCtrl::Relayout() {
  // Rows and columns come first: the scroll bars below take their page, position and visibility
  // from what these two calls work out.
  ComputeVisibleRows();
  ComputeVisibleColumns();
  int x = rect_.left;
  for (auto& b : tab_buttons_) {
    b->Move(x, rect_.bottom - 20, b->width, 20);
    x += b->width + 1;
  }
  const int strip_x = tab_buttons_active_ ? x : rect_.left;
  if (restore_shown_) restore_->Move(strip_x + 12, rect_.top + 7, 35, 15);
  // Cleared before the compact return, otherwise a compact grid would stay marked for layout.
  layout_dirty_ = false;
  if (compact_) return;  // a compact grid shows no scroll bars
  const int rows = GetRowCount();
  if (vbar_) {
    if (rows_per_page_ < rows) {
      vbar_->SetRect(RECT{rect_.right - vbar_thickness_, rect_.top + header_height_, rect_.right,
                          rect_.bottom - (hbar_ ? hbar_thickness_ : 0)});
    } else {
      // An empty rectangle is how a bar is hidden; BodyArea tests for it and lets the cells use
      // that width.
      vbar_->SetRect(RECT{});
    }
    vbar_->SetRange(rows);
    vbar_->SetPage(rows_per_page_);
    vbar_->SetPos(std::min(first_visible_row_, rows - rows_per_page_));
  }
  if (hbar_) {
    hbar_->SetRect(RECT{strip_x, rect_.bottom - hbar_thickness_, rect_.right, rect_.bottom});
    hbar_->SetRange(TotalWidth());
    hbar_->SetPage(rect_.right - rect_.left - hbar_thickness_);
  }
  layout_dirty_ = false;
}

// Confines a compact grid to a fixed part of the window, whatever its own rectangle. A grid from
// 26 to 826 with a header of 28 is painted from 96 to 623; one from 100 to 400 lies inside the
// band and is painted whole.
RECT GridCtrl::PaintedBand() const {
  if (!compact_) return rect_;
  return RECT{rect_.left, std::max<LONG>(rect_.top, kCompactBandTop), rect_.right,
              std::min<LONG>(rect_.bottom, kCompactBandBottomLimit - header_height_)};
}

void GridCtrl::ComputeVisibleRows() {
  const int rows = GetRowCount();
  if (compact_) {
    // Rows of a grid that reaches above the band count as scrolled off.
    const RECT band = PaintedBand();
    rows_per_page_ = row_height_ > 0 ? (band.bottom - band.top - header_height_) / row_height_ : 0;
    // The tip text takes the room of one row.
    if (!tip_text_.empty()) --rows_per_page_;
    rows_per_page_ = std::max(0, rows_per_page_);
    // Position comes from how far the grid reaches above the band. With 40 rows of 35 px in a grid
    // from 26 to 826, (623 - 96 - 28) / 35 gives 14 rows per page and (96 - 26) / 35 gives first
    // row 2, so row 15 is the last visible one.
    first_visible_row_ = row_height_ > 0 ? (band.top - rect_.top) / row_height_ : 0;
    if (first_visible_row_ + rows_per_page_ > rows) first_visible_row_ = rows - rows_per_page_;
    first_visible_row_ = std::max(0, first_visible_row_);
    if (band.bottom < rect_.bottom) {
      last_visible_row_ = std::max(0, std::min(rows - 1, first_visible_row_ + rows_per_page_ - 1));
    } else {
      // The grid ends inside the band, so the end of the list is shown. Six rows on a page of
      // seven give first row 0 and last row 5.
      first_visible_row_ = std::max(0, rows - rows_per_page_);
      last_visible_row_ = rows - 1;
    }
    current_row_ = std::max(-1, std::min(current_row_, rows - 1));
    if (rows == 0 && current_row_ != -1) OnSelChanged(-1);
    return;
  }
  const int old_first = first_visible_row_, old_last = last_visible_row_;
  const int old_current = current_row_;
  if (!fixed_rows_per_page_) {
    const int height = rect_.bottom - rect_.top;
    rows_per_page_ = height - BottomStripHeight() - header_height_ > 0 && row_height_ > 0
                         ? (height - header_height_) / row_height_
                         : 0;
    if (!tip_text_.empty()) --rows_per_page_;
    rows_per_page_ = std::max(0, rows_per_page_);
  }
  if (keep_current_in_view_ && current_row_ >= 0 && rows_per_page_ > 0) {
    // Moves the window just far enough to show the current row: with row 0 on top and 10 rows per
    // page, current row 12 puts row 3 on top.
    if (current_row_ < first_visible_row_) first_visible_row_ = current_row_;
    if (current_row_ >= first_visible_row_ + rows_per_page_) first_visible_row_ = current_row_ - rows_per_page_ + 1;
  }
  if (first_visible_row_ + rows_per_page_ > rows) first_visible_row_ = rows - rows_per_page_;
  first_visible_row_ = std::max(0, first_visible_row_);
  last_visible_row_ = std::max(0, std::min(rows - 1, first_visible_row_ + rows_per_page_ - 1));
  // An empty list turns the current row into -1, the value for no row.
  current_row_ = std::max(-1, std::min(current_row_, rows - 1));
  if (rows == 0 && current_row_ != -1) OnSelChanged(-1);
  const bool window_moved = old_first != first_visible_row_ || old_last != last_visible_row_;
  if ((!painting_ || window_moved) && current_row_ != old_current && old_first == current_row_) {
    OnSelChanged(first_visible_row_);
  }
}

// Finds the first and last scrolling column to show. When the columns fit, scrolling is reset;
// otherwise it walks right from the first scrolled column, and the one crossing the right edge
// counts as last visible although it is cut off.
void GridCtrl::ComputeVisibleColumns() {
  const int n = ColumnCount();
  const int data_width = DataWidth();
  int all = row_number_width_;
  for (int w : column_widths_) all += w;
  if (all <= data_width) {
    first_scrolled_column_ = last_frozen_column_ + 1;
    last_visible_column_ = n - 1;
    horizontal_offset_ = 0;
    if (hbar_) hbar_->SetPos(0);
    return;
  }
  int frozen = 0;
  for (int i = 0; i <= last_frozen_column_ && i < n; ++i) frozen += ColumnWidthAt(i);
  first_scrolled_column_ = std::max(first_scrolled_column_, last_frozen_column_ + 1);
  int x = row_number_width_ + frozen;
  last_visible_column_ = n - 1;
  bool passed = false;
  for (int i = first_scrolled_column_; i < n; ++i) {
    x += ColumnWidthAt(i);
    if (x > data_width) {
      last_visible_column_ = i;
      passed = true;
      break;
    }
  }
  if (!passed && n > 0) {
    // The last column ends inside: pull in scrolled-off columns while all remaining ones fit.
    int used = row_number_width_ + frozen;
    // Walks back from the last column to see how many fit beside the frozen part. With a data
    // width of 400, 55 px of row numbers, one frozen and five other columns of 80 px, columns 5, 4
    // and 3 bring the sum to 375 and the next would pass 400. So first is 3, and a grid scrolled
    // to column 4 moves back to 3.
    int first = n;
    for (int i = n - 1; i > last_frozen_column_; --i) {
      if (used + ColumnWidthAt(i) > data_width) break;
      used += ColumnWidthAt(i);
      first = i;
    }
    first_scrolled_column_ = std::min(first_scrolled_column_, first);
    horizontal_offset_ = ScrolledOffWidth();
    if (hbar_) {
      hbar_->SetPos(horizontal_offset_);
    }
  }
}

int GridCtrl::HeaderColumnAt(int x) const {
  // Frozen columns where they stand, the others as if nothing were scrolled off.
  int gx = x - rect_.left;
  int frozen_right = row_number_width_;
  for (int i = 0; i <= last_frozen_column_ && i < ColumnCount(); ++i) frozen_right += ColumnWidthAt(i);
  // Adding the hidden width lets one loop serve both parts. With no row numbers, 80 px columns,
  // two frozen and column 2 scrolled off, x = 170 becomes 250 and falls into column 3. A point
  // exactly on a column edge gives -1.
  if (gx > frozen_right) gx += ScrolledOffWidth();
  int left = row_number_width_;
  for (int i = 0; i < ColumnCount(); ++i) {
    const int right = left + ColumnWidthAt(i);
    if (gx > left && gx < right) return i;
    left = right;
  }
  return -1;
}

// Finds row and column separately, so a header hit has row -2 together with its column, and a
// point beside the last column still has its row. A part that was not hit keeps GridCell's
// default.
GridCell GridCtrl::HitTest(int x, int y) {
  GridCell hit;
  RECT area = GridArea();
  const RECT band = PaintedBand();
  if (compact_) area = RECT{band.left, band.top, band.right - 8, band.bottom};
  const POINT p{x, y};
  if (!PtInRect(&area, p)) return hit;
  if (y > band.top && y < band.top + header_height_) {
    hit.row = -2;
  } else if (GetRowCount() > 0) {
    for (int k = first_visible_row_; k <= last_visible_row_; ++k) {
      const int top = band.top + header_height_ + (k - first_visible_row_) * row_height_;
      // Both edges count as inside. On the line shared by two rows the upper one wins, because the
      // loop runs downwards and stops at its first match.
      if (y >= top && y <= top + row_height_) {
        hit.row = k;
        break;
      }
    }
  }
  int left = rect_.left + row_number_width_;
  for (int i = 0; i <= last_frozen_column_ && i < ColumnCount(); ++i) {
    const int right = left + ColumnWidthAt(i);
    if (x > left && x < right) {
      hit.column = i;
      return hit;
    }
    left = right;
  }
  for (int i = first_scrolled_column_; i <= last_visible_column_ && i < ColumnCount(); ++i) {
    const int right = left + ColumnWidthAt(i);
    if (x > left && x < right) {
      hit.column = i;
      return hit;
    }
    left = right;
  }
  return hit;
}

// Knows just the cells recorded in cell_rects_; for another cell the rectangle is empty, and
// callers test it with IsRectEmpty.
RECT GridCtrl::GetCellRect(const GridCell& cell) const {
  auto it = cell_rects_.find({cell.row, cell.column});
  return it == cell_rects_.end() ? RECT{} : it->second.rect;
}

// Also stores the column found and its left edge, which the press and release handlers need for
// resizing. It refuses while a resize is running, so those two values stay fixed during the
// gesture.
bool GridCtrl::HitColumnBorder(int x, int y) {
  if (mouse_mode_ == kResizing) return false;
  if (y < rect_.top || y >= rect_.top + row_height_) return false;
  int border = rect_.left + row_number_width_;
  auto check = [&](int i) {
    border += ColumnWidthAt(i);
    // The grip reaches 5 px to the left and 4 px to the right of the border: a border at 200
    // answers from 195 to 204.
    if (x >= border - 5 && x <= border + 4) {
      resize_column_ = i;
      resize_column_left_ = border - ColumnWidthAt(i);
      return true;
    }
    return false;
  };
  for (int i = 0; i <= last_frozen_column_ && i < ColumnCount(); ++i) {
    if (check(i)) return true;
  }
  for (int i = first_scrolled_column_; i < ColumnCount(); ++i) {
    if (check(i)) return true;
  }
  return false;
}

// Takes coordinates relative to the grid, unlike HitTest, so callers subtract rect_ first. The
// frozen columns are passed over, which keeps a column drag from starting on them.
bool GridCtrl::HitHeaderColumn(int x, int y) {
  if (x < row_number_width_ || y <= 0 || y > header_height_) return false;
  int left = row_number_width_;
  for (int i = 0; i <= last_frozen_column_ && i < ColumnCount(); ++i) left += ColumnWidthAt(i);
  for (int i = first_scrolled_column_; i <= last_visible_column_ && i < ColumnCount(); ++i) {
    const int right = left + ColumnWidthAt(i);
    if (x > left && x < right - 1) {
      resize_column_ = i;
      return true;
    }
    left = right;
  }
  return false;
}

// ---- input ----

int GridCtrl::DoubleClickCompact(LPARAM lparam) {
  if (!model_) return 0;
  const int x = mf_internal::XOf(lparam), y = mf_internal::YOf(lparam);
  if (!Contains(x, y)) return 1;
  const GridCell hit = HitTest(x, y);
  if (IsValidCell(hit.row, hit.column)) {
    // Changes the row without SelectRow, so the double click sends no select event of its own; the
    // first click of the pair has already sent one. The row is added to the list afterwards
    // because this call empties it outside multi-select mode.
    OnSelChanged(hit.row);
    AddToSelection(hit.row);
    Invalidate();
    model_->OnDBClick(hit.row, 0);
    Fire(kEventDoubleClick, hit.row, 0);
  }
  return 1;
}

int GridCtrl::ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam) {
  if (compact_ && message == WM_LBUTTONDBLCLK) return DoubleClickCompact(lparam);
  // The resize line is drawn on the screen by inversion. A repaint in between would wipe it, and
  // the next inversion meant to remove it would draw a stray line.
  if (mouse_mode_ == kResizing && message == WM_PAINT) return 0;
  if (message == WM_RBUTTONUP) {
    if (visible_ && Contains(mf_internal::XOf(lparam), mf_internal::YOf(lparam))) {
      OnRightClick(static_cast<UINT>(wparam), mf_internal::XOf(lparam), mf_internal::YOf(lparam));
      return 1;
    }
    return 0;
  }
  if (message == WM_KEYUP) {
    OnKeyUp(static_cast<UINT>(wparam));
    return 1;
  }
  const int result = CMFBase::ProcessMsg(message, wparam, lparam);
  if (message == WM_PAINT) return result;  // the buttons are painted by the grid's own pass
  // The buttons see the message whatever the base answered, and what they return does not change
  // the result.
  if (tab_buttons_active_) {
    for (size_t i = 0; i < tab_buttons_.size(); ++i) tab_buttons_[i]->ProcessMsg(message, wparam, lparam);
  }
  if (restore_shown_ && restore_) restore_->ProcessMsg(message, wparam, lparam);
  return result;
}

int GridCtrl::OnLButtonDown(UINT keys, int x, int y) {
  RECT press_area = rect_;
  press_area.right -= 8;
  press_area.bottom -= BottomStripHeight();
  const POINT p{x, y};
  if (PtInRect(&press_area, p)) {
    press_point_ = p;
    button_held_ = true;
  }
  const GridCell hit = HitTest(x, y);
  // The preceding mouse move set this mode together with the column and its left edge, so a resize
  // starts from what that move found.
  if (mouse_mode_ == kOnBorder) {
    mouse_mode_ = kResizing;
    last_drag_point_ = p;
    POINT tl{resize_column_left_, rect_.top}, br{rect_.right, rect_.bottom - BottomStripHeight()};
    ClientToScreen(host_, &tl);
    ClientToScreen(host_, &br);
    RECT clip{tl.x, tl.y, br.x, br.y};
    // In a mirrored window the client's left edge has the larger screen x; swapping puts the
    // smaller value back on the left, as ClipCursor needs.
    if (GetWindowLongW(host_, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) std::swap(clip.left, clip.right);
    ClipCursor(&clip);
    SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
    return 1;
  }
  if ((input_flags_ & kInputSelect) && (mouse_mode_ == kIdle || mouse_mode_ == kMultiSelect)) {
    if (IsValidCell(hit.row, hit.column)) {
      const int row = hit.row;
      if (keys & MK_CONTROL) {
        mouse_mode_ = kMultiSelect;
        // With a multi-select model a Ctrl click toggles the row; with another model it adds the
        // row and cannot take it away.
        if (IsMultiModel()) {
          auto it = std::find(multi_selection_.begin(), multi_selection_.end(), row);
          if (it != multi_selection_.end()) {
            multi_selection_.erase(it);
          } else {
            // The first Ctrl click takes the current row along: with row 3 current, a Ctrl click
            // on row 5 selects 3 and 5.
            if (multi_selection_.empty() && current_row_ >= 0) multi_selection_.push_back(current_row_);
            multi_selection_.push_back(row);
          }
        } else {
          if (current_row_ >= 0) AddToSelection(current_row_);
          AddToSelection(row);
        }
      } else if (keys & MK_SHIFT) {
        mouse_mode_ = kMultiSelect;
        int from, to;
        // Shift rebuilds the range from the rows already picked: with 4 and 8 picked, Shift on 6
        // selects 4 to 6, and Shift on 2 selects 2 to 8.
        if (IsMultiModel() && !multi_selection_.empty()) {
          const int lo = *std::min_element(multi_selection_.begin(), multi_selection_.end());
          const int hi = *std::max_element(multi_selection_.begin(), multi_selection_.end());
          multi_selection_.clear();
          if (row > lo) {
            from = lo;
            to = row;
          } else {
            from = row;
            to = hi;
          }
        } else {
          if (!IsMultiModel() && current_row_ >= 0) AddToSelection(current_row_);
          // anchor_ still holds the cell of the previous press, as it is set at the end of this
          // method. A previous press on row 5 and Shift on row 3 give the range 3 to 5.
          const int anchor = anchor_.row >= 0 ? anchor_.row : row;
          from = std::min(anchor, row);
          to = std::max(anchor, row);
        }
        for (int r = from; r <= to; ++r) AddToSelection(r);
      } else {
        mouse_mode_ = kIdle;
        multi_selection_.clear();
      }
    } else if (IsMultiModel() && hit.row == -2 && !multi_selection_.empty()) {
      mouse_mode_ = kMultiSelect;  // a header press keeps the rows for the sort
    }
    Invalidate();
  }
  for (MFScrollBarEx* bar : {vbar_.get(), hbar_.get()}) {
    if (bar && bar->ProcessMsg(WM_LBUTTONDOWN, keys, MAKELPARAM(x, y))) return 1;
  }
  // The release compares its own cell with this one, so pressing in one cell and letting go in
  // another does not select.
  anchor_ = hit;
  return 1;
}

int GridCtrl::OnMouseMove(UINT keys, int x, int y) {
  const GridCell hit = HitTest(x, y);
  const bool hover_changed = hit != hover_;
  if (hover_changed) {
    previous_hover_ = hover_;
    hover_ = hit;
  }
  if (mouse_mode_ == kResizing) {
    SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
    HDC dc = GetDC(host_);
    if (dc) {
      const int height = rect_.bottom - rect_.top - 13;
      // Inverting the same strip twice restores it: this call removes the line at the old place,
      // and the next one draws it at the new place.
      if (last_drag_point_.x >= 0) PatBlt(dc, last_drag_point_.x, rect_.top, 2, height, DSTINVERT);
      PatBlt(dc, x, rect_.top, 2, height, DSTINVERT);
      ReleaseDC(host_, dc);
    }
    last_drag_point_ = POINT{x, y};
    return 1;
  }
  if (mouse_mode_ == kColumnDrag) {
    ColumnDragMove(x, y);
    return 1;
  }
  if (mouse_mode_ == kRowDrag) {
    RowDragMove(x, y);
    return 1;
  }
  if (button_held_) {
    // A drag needs more than 4 px on one axis: from a press at x = 100, 104 is not enough and 105
    // is. The pointer must also still be in the pressed cell, which is the one that becomes the
    // drag source.
    const bool moved = std::abs(x - press_point_.x) > 4 || std::abs(y - press_point_.y) > 4;
    if ((input_flags_ & kInputColumnDrag) && HitHeaderColumn(x - rect_.left, y - rect_.top) && moved &&
        hover_ == anchor_) {
      drag_source_ = anchor_;
      BeginColumnDrag(x, y);
    } else if ((input_flags_ & kInputRowDrag) && IsValidCell(anchor_.row, anchor_.column) && moved &&
               hover_ == anchor_) {
      drag_source_ = anchor_;
      BeginRowDrag(x, y);
    }
  } else {
    if (input_flags_ & kInputResize) {
      if (HitColumnBorder(x, y)) {
        mouse_mode_ = kOnBorder;
        SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
      } else if (mouse_mode_ == kOnBorder) {
        mouse_mode_ = kIdle;
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      }
    }
    // The highlight covers a row, so moving between cells of the same row needs no repaint.
    if (mouse_mode_ == kIdle && hover_changed && hover_.row != previous_hover_.row) Invalidate();
  }
  if (IsValidCell(hover_.row, hover_.column) && mouse_mode_ == kIdle && hover_changed) {
    if (IsValidCell(previous_hover_.row, previous_hover_.column) && model_ && host_) {
      const RECT cell = GetCellRect(previous_hover_);
      const int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
      HDC host_dc = GetDC(host_);
      if (host_dc && w > 0 && h > 0 && !IsRectEmpty(&cell)) {
        HDC mem = CreateCompatibleDC(host_dc);
        // The bitmap is as large as the grid, so the cell's grid-relative rectangle can be used in
        // it unchanged. It reaches the screen only if the model reports that it drew the cell.
        HBITMAP bmp = CreateCompatibleBitmap(host_dc, w, h);
        HGDIOBJ old = SelectObject(mem, bmp);
        FillRect(mem, &cell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        POINT pt{x, y}, rel{x - rect_.left, y - rect_.top};
        if (model_->DrawLeaveCell(previous_hover_.row, ModelColumn(previous_hover_.column), mem, keys, cell, pt,
                                  rel) &&
            visible_ && IsWindowVisible(host_)) {
          BitBlt(host_dc, rect_.left + cell.left, rect_.top + cell.top, cell.right - cell.left,
                 cell.bottom - cell.top, mem, cell.left, cell.top, SRCCOPY);
          back_valid_ = false;  // the screen no longer shows the back buffer there
        }
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
      }
      if (host_dc) ReleaseDC(host_, host_dc);
    }
    hover_copy_ = hover_;
    hover_point_ = POINT{x, y};
    hover_rect_ = GetCellRect(hover_);
  }
  pointer_inside_ = true;
  for (MFScrollBarEx* bar : {vbar_.get(), hbar_.get()}) {
    if (bar && bar->ProcessMsg(WM_MOUSEMOVE, keys, MAKELPARAM(x, y))) return 1;
  }
  return 0;
}

int GridCtrl::OnLButtonUp(UINT keys, int x, int y) {
  button_held_ = false;
  press_point_ = POINT{-1, -1};
  // Ends the confinement set when a resize began; it runs on each release, whatever the mode, so
  // the pointer cannot stay locked in.
  ClipCursor(nullptr);
  const GridCell hit = HitTest(x, y);
  if (mouse_mode_ == kRowDrag) {
    hover_ = hit;
    EndRowDrag(x, y);
  } else if (mouse_mode_ == kResizing) {
    if (resize_column_ >= 0 && resize_column_ < ColumnCount()) {
      // Limits the width to 50 and 2000, or 500 in a compact grid. With the column's left edge at
      // 0, a release at x = 590 gives 500 in a compact grid, and one left of the column gives 50.
      const int width = std::max(50, std::min(compact_ ? 500 : 2000, x - resize_column_left_));
      // The total is corrected by the difference, so this has to come before the old width is
      // overwritten.
      total_column_width_ += width - column_widths_[static_cast<size_t>(resize_column_)];
      column_widths_[static_cast<size_t>(resize_column_)] = width;
    }
    mouse_mode_ = kIdle;
    resize_column_ = -1;
    if (!HitColumnBorder(x, y)) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // Cleared a second time because HitColumnBorder sets it again when the pointer is let go on a
    // border.
    resize_column_ = -1;
    layout_dirty_ = true;
    Relayout();
    Invalidate();
  } else if (mouse_mode_ == kColumnDrag) {
    hover_ = hit;
    EndColumnDrag(x, y);
  } else if (mouse_mode_ == kIdle || (mouse_mode_ == kMultiSelect && IsMultiModel())) {
    const bool in_header = header_height_ > 0 && y - rect_.top <= header_height_ && y >= rect_.top &&
                           x > rect_.left && x < rect_.right;
    const RECT body = BodyArea();
    const POINT p{x, y};
    PaintBatch batch(this);
    if (compact_ && in_header && model_) {
      const int column = HeaderColumnAt(x);
      if (column >= 0) {
        // A second click on the sorted column turns the order round; a click on another column
        // keeps the direction in use.
        if (column == sort_column_) sort_ascending_ = !sort_ascending_;
        sort_column_ = column;
        model_->SetSortColumn(ModelColumn(column), sort_ascending_);
        model_->Sort(ModelColumn(column), sort_ascending_, current_row_, SortSelection());
        SelectRow(0, -1, false);
        Invalidate();
        ScrollToRow(0, true);
        Invalidate();
      }
    } else if (!compact_ && in_header && hit == anchor_ && sortable_ && model_) {
      const int column = HeaderColumnAt(x);
      if (column >= 0) {
        if (column == sort_column_) sort_ascending_ = !sort_ascending_;
        sort_column_ = column;
        // Forced, so a click on the header sorts even with several rows picked. The next line then
        // leaves those rows selected instead of jumping to row 0.
        SortByColumn(column, sort_ascending_, true);
        if (!(IsMultiModel() && multi_selection_.size() >= 2)) SelectRow(0, -1, false);
        ScrollToRow(0, true);
        Invalidate();
        model_->OnSortChanged(sort_column_);
      }
    } else if (PtInRect(&body, p) && hit == anchor_) {
      const int model_column = ModelColumn(hit.column);
      if (IsValidCell(hit.row, hit.column)) {
        SelectRow(hit.row, model_column, false);
      } else {
        // The press was in the body but not on a cell. Beside the last column the row is still
        // found and gets selected with column -1. Below the last row SelectRow finds -1 already
        // current and returns, so the selection goes without an event.
        OnSelChanged(-1);
        SelectRow(hit.row, -1, false);
      }
      if (!compact_ && model_ && model_column > 0 && hit.row >= 0) {
        // Bottom edge of the clicked row, counted from the first visible one: with the grid at 0
        // and header and rows of 28, the third visible row ends at 28 + 3 * 28 = 112. The model
        // gets it in screen coordinates.
        const int row_bottom =
            rect_.top + header_height_ + (hit.row - first_visible_row_ + 1) * row_height_;
        POINT screen{rect_.left + 360, row_bottom};
        ClientToScreen(host_, &screen);
        model_->OnCellClick(hit.row, model_column, screen.x, screen.y);
      }
    }
  }
  int taken = 0;
  for (MFScrollBarEx* bar : {vbar_.get(), hbar_.get()}) {
    if (!bar) continue;
    // Has to be read before the release is passed on, since that message ends the drag.
    const bool dragging = bar->IsDragging();  // a bar takes the release only when it ends a drag
    bar->ProcessMsg(WM_LBUTTONUP, keys, MAKELPARAM(x, y));
    if (dragging) taken = 1;
  }
  return taken;
}

void GridCtrl::OnRightClick(UINT, int x, int y) {
  const GridCell hit = HitTest(x, y);
  if (!IsValidCell(hit.row, hit.column)) return;
  // Makes the row current without a select event; the right-click event carries the row instead.
  // In multi-select mode the rows picked before stay and this one joins them.
  OnSelChanged(hit.row);
  AddToSelection(hit.row);
  Invalidate();
  POINT point{x, y};
  // The handlers get the address of a local variable, so they must copy the point during the call.
  Fire(kEventRightClick, hit.row, reinterpret_cast<INT_PTR>(&point));
  if (model_) model_->OnRightClick(hit.row, hit.column, x, y);
}

int GridCtrl::OnMouseWheel(UINT keys, int delta, int x, int y) {
  if (page_label_) return 0;  // paged grids do not scroll by wheel
  return CMFGridBase::OnMouseWheel(keys, delta, x, y);
}

void GridCtrl::OnScrolled() {
  if (!model_) return;
  model_->OnScroll();
  if (!compact_ && first_visible_row_ > 0) model_->SetVisibleRows(sort_column_, first_visible_row_, rows_per_page_);
}

int GridCtrl::OnTimer(UINT_PTR id) {
  // Nothing starts the four timers; a stray one is stopped.
  if (std::find(timer_ids_.begin(), timer_ids_.end(), static_cast<int>(id)) == timer_ids_.end()) return 0;
  KillTimer(host_, id);
  return 1;
}

int GridCtrl::OnKeyDown(UINT vk, UINT, UINT) {
  // A return of 1 means the key was used and 0 leaves it to others. Compact grids treat paging, up
  // and down, F5 and 'A' in their own switch; their other keys go on to the common one below.
  PaintBatch batch(this);
  const int rows = GetRowCount();
  auto page_moved = [&]() {
    layout_dirty_ = true;
    // Clamps the first and current row before the events go out, so listeners read the final
    // position.
    Relayout();
    FirePageScrolled();
    OnScrolled();
    Invalidate();
  };
  if (compact_) {
    // Paging moves the rows without scroll events; the arrows scroll by one row at the edges;
    // F5 and Ctrl+A do nothing.
    auto page = [&](int by) {
      first_visible_row_ += by;
      current_row_ += by;
      layout_dirty_ = true;
      Relayout();
      Invalidate();
    };
    switch (vk) {
      case VK_PRIOR:
        if (first_visible_row_ != 0) page(-rows_per_page_);
        return 1;
      case VK_NEXT:
        if (last_visible_row_ < rows - 1) page(rows_per_page_);
        return 1;
      case VK_UP:
      case VK_DOWN: {
        const int next = current_row_ + (vk == VK_DOWN ? 1 : -1);
        if (next < 0 || next >= rows) return 1;
        // Like the ordinary grid, it moves the row silently on key down; the select event follows
        // in OnKeyUp, so holding an arrow key sends one event at the end and not one for each row.
        OnSelChanged(next);
        if (next < first_visible_row_) {
          ScrollToRow(first_visible_row_ - 1, true);
        } else if (next > last_visible_row_) {
          ScrollToRow(first_visible_row_ + 1, true);
        } else {
          Invalidate();
        }
        return 1;
      }
      case VK_F5:
        return 1;
      case 'A':
        return CtrlDown() ? 1 : 0;
      default:
        break;
    }
  }
  switch (vk) {
    case VK_PRIOR:
      if (first_visible_row_ == 0) return 1;
      current_row_ -= rows_per_page_;
      first_visible_row_ -= rows_per_page_;
      page_moved();
      return 1;
    case VK_NEXT:
      if (last_visible_row_ >= rows - 1) return 1;
      current_row_ += rows_per_page_;
      first_visible_row_ += rows_per_page_;
      page_moved();
      return 1;
    case VK_DOWN: {
      const int next = current_row_ + 1;
      if (next >= rows) return 1;
      if (next == last_visible_row_ + 1) {
        ScrollToRow(first_visible_row_ + 1, true);
        OnSelChanged(next);
      } else if (next > last_visible_row_ + 1 || next < first_visible_row_) {
        // The current row is out of view, so Down brings it back to the last visible row instead
        // of stepping on from a hidden one: with rows 10 to 19 shown and row 40 current, row 19
        // becomes current. Up does the same with the first visible row.
        OnSelChanged(last_visible_row_);
      } else {
        OnSelChanged(next);
      }
      Invalidate();
      return 1;
    }
    case VK_UP: {
      const int prev = current_row_ - 1;
      if (prev < 0) return 1;
      if (prev == first_visible_row_ - 1) {
        ScrollToRow(first_visible_row_ - 1, true);
        OnSelChanged(prev);
      } else if (prev < first_visible_row_ - 1 || prev > last_visible_row_) {
        OnSelChanged(first_visible_row_);
      } else {
        OnSelChanged(prev);
      }
      Invalidate();
      return 1;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      if (!hbar_) return 0;
      const int n = ColumnCount();
      if (vk == VK_LEFT) {
        if (first_scrolled_column_ <= std::max(0, last_frozen_column_ + 1)) return 1;
        --first_scrolled_column_;
        // The index has just been lowered, so this is the width of the column that comes back into
        // view.
        horizontal_offset_ = std::max(0, horizontal_offset_ - ColumnWidthAt(first_scrolled_column_));
      } else {
        int fit = 0, used = row_number_width_;
        for (int i = 0; i <= last_frozen_column_ && i < n; ++i) used += ColumnWidthAt(i);
        for (int i = n - 1; i > last_frozen_column_; --i) {
          if (used + ColumnWidthAt(i) > DataWidth()) break;
          used += ColumnWidthAt(i);
          ++fit;
        }
        // Stops once the last columns fit in full: with 10 columns of which the last 3 fit, column
        // 7 is the furthest that can stand first.
        if (first_scrolled_column_ >= n - fit) return 1;
        horizontal_offset_ += ColumnWidthAt(first_scrolled_column_);
        ++first_scrolled_column_;
      }
      hbar_->SetPos(horizontal_offset_);
      layout_dirty_ = true;
      Relayout();
      Invalidate();
      return 1;
    }
    case VK_RETURN:
      if (current_row_ >= 0) {
        Fire(kEventVkReturn, current_row_, 0);
        if (model_) model_->OnVKReturn(current_row_);
      }
      return 1;
    case 'A':
      if (!CtrlDown()) return 0;
      multi_selection_.clear();
      // Filled directly: the list was just emptied and the rows are distinct, so the search in
      // AddToSelection is not needed.
      for (int r = 0; r < rows; ++r) multi_selection_.push_back(r);
      // Needed for the rows to count: IsRowSelected reads the list in this mode even without a
      // multi-select model, and OnSelChanged keeps it.
      mouse_mode_ = kMultiSelect;
      Invalidate();
      return 1;
    case VK_F1:
      if (current_row_ >= 0) Fire(kEventVkF1, current_row_, 0);
      return 1;
    case VK_F5:
      if (current_row_ >= 0) {
        Fire(kEventVkF5, current_row_, 0);
        if (model_ && model_calls_.f5) model_->OnVKF5(current_row_);
      }
      return 1;
    case VK_F10:
      if (current_row_ >= 0) {
        Fire(kEventVkF10, current_row_, 0);
        if (model_) model_->OnVKF10(current_row_);
      }
      return 1;
    default:
      return 0;
  }
}

// Sends the select event that the key down left out. It is forced because current_row_ already has
// its new value. Paging keys report column 0 and the arrows -1.
void GridCtrl::OnKeyUp(UINT vk) {
  PaintBatch batch(this);
  switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
      SelectRow(current_row_, 0, true);
      Invalidate();
      break;
    case VK_UP:
    case VK_DOWN:
      SelectRow(current_row_, -1, true);
      Invalidate();
      break;
    case VK_INSERT:
      if (current_row_ >= 0) Fire(kEventVkInsert, current_row_, 0);
      break;
    case VK_DELETE:
      if (current_row_ >= 0) Fire(kEventVkDelete, current_row_, 0);
      break;
    default:
      break;
  }
}

// ---- dragging ----

void GridCtrl::RowDragMove(int, int) { Invalidate(); }
void GridCtrl::ColumnDragMove(int, int) { Invalidate(); }

// Expects hover_ to hold the drop cell, which OnLButtonUp sets just before. A drop on a cell
// selects that row; a drop on the header passes -2 to the model and selects row 0. The mode is
// reset last, so SelectRow still runs in drag mode and empties the multi-selection.
void GridCtrl::EndRowDrag(int, int) {
  DropDragPicture();
  if (IsValidCell(hover_.row, hover_.column) && drag_source_.row >= 0 && drag_source_.row < GetRowCount()) {
    SwapRow(drag_source_, hover_);
    current_row_ = hover_.row;
    SelectRow(hover_.row, -1, true);
  } else if (hover_.row == -2 && drag_source_.row >= 0 && drag_source_.row < GetRowCount()) {
    SwapRow(drag_source_, GridCell{-2, hover_.column});
    SelectRow(0, -1, true);
  }
  mouse_mode_ = kIdle;
  Invalidate();
}

void GridCtrl::EndColumnDrag(int, int) {
  DropDragPicture();
  const int n = ColumnCount();
  const int from = drag_source_.column, to = hover_.column;
  if (from >= 0 && from < n && to >= 0 && to < n && from != to && from > last_frozen_column_ &&
      to > last_frozen_column_) {
    // Dragged to the left, a column lands behind the one it is dropped on; to the right, it takes
    // that one's index. In A B C D, D dropped on B gives A B D C, and B dropped on D gives A C D
    // B.
    const int dest = to < from ? to + 1 : to;
    // The sort stays on the column it was on.
    if (sort_column_ == from) {
      sort_column_ = dest;
    } else if (from < sort_column_ && sort_column_ <= dest) {
      // Columns between the old and new place shift by one, and the sort index shifts with them:
      // in A B C D sorted by C, moving B behind D puts C at index 1, and moving D in front of C
      // puts it at 3.
      --sort_column_;
    } else if (dest <= sort_column_ && sort_column_ < from) {
      ++sort_column_;
    }
    const int order = column_order_[static_cast<size_t>(from)];
    const int width = column_widths_[static_cast<size_t>(from)];
    // Order and widths are both indexed by displayed position, so they have to be moved in the
    // same way or a column would show with another's width. Erasing comes first, and dest is meant
    // for the shortened lists.
    column_order_.erase(column_order_.begin() + from);
    column_widths_.erase(column_widths_.begin() + from);
    column_order_.insert(column_order_.begin() + dest, order);
    column_widths_.insert(column_widths_.begin() + dest, width);
  }
  resize_column_ = -1;
  layout_dirty_ = true;
  Relayout();
  mouse_mode_ = kIdle;
  Invalidate();
}
