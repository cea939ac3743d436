// GridCtrl's painting: the full pass, single cells, drag pictures and the partial repaint of
// the cells a data change touched.
#include <algorithm>

#include "UIlib.h"
#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "ui/grid/grid_ctrl.h"
#include "win32/format.h"

namespace {

constexpr RECT kAscendingArrow{0, 0, 7, 9};
constexpr RECT kDescendingArrow{7, 0, 14, 9};

// Draws with the stock DC brush, so a fill creates no brush object, and puts the old brush colour
// back for the caller. An empty or inverted rectangle draws nothing, which lets callers pass
// computed edges without checking them.
void Fill(HDC dc, const RECT& r, COLORREF color) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const COLORREF old = SetDCBrushColor(dc, color);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(dc, old);
}

// Uses the pen selected in the device context. LineTo leaves out the end point, so a line from
// left to right covers left..right-1 and matches the half-open rectangles used for fills.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

// Compares every field of Frame. A new field has to be added here and in CurrentFrame; otherwise a
// change in it would go unnoticed and a partial repaint would leave old pixels on screen.
bool GridCtrl::Frame::operator==(const Frame& o) const {
  return EqualRect(&rect, &o.rect) && rows == o.rows && first == o.first && last == o.last &&
         per_page == o.per_page && first_scrolled == o.first_scrolled && last_column == o.last_column &&
         offset == o.offset && current == o.current && sort_column == o.sort_column && mode == o.mode &&
         frozen == o.frozen && ascending == o.ascending && restore == o.restore && drag == o.drag && hover == o.hover &&
         widths == o.widths && order == o.order && selection == o.selection && tip == o.tip &&
         no_data == o.no_data && button_states == o.button_states && vbar_pos == o.vbar_pos &&
         vbar_hot == o.vbar_hot && hbar_pos == o.hbar_pos && hbar_hot == o.hbar_hot;
}

GridCtrl::Frame GridCtrl::CurrentFrame() {
  Frame f;
  f.rect = rect_;
  f.rows = GetRowCount();
  f.first = first_visible_row_;
  f.last = last_visible_row_;
  f.per_page = rows_per_page_;
  f.first_scrolled = first_scrolled_column_;
  f.last_column = last_visible_column_;
  f.offset = horizontal_offset_;
  f.current = current_row_;
  f.sort_column = sort_column_;
  f.mode = mouse_mode_;
  f.frozen = last_frozen_column_;
  f.ascending = sort_ascending_;
  f.restore = restore_shown_;
  f.drag = drag_dc_ != nullptr;
  f.hover = hover_;
  f.widths = column_widths_;
  f.order = column_order_;
  f.selection = multi_selection_;
  f.tip = tip_text_;
  f.no_data = no_data_text_;
  // Each entry packs a button's state and one flag into a single number: state 1 with the flag set
  // gives 3, without it 2. The restore button comes first, then the tab buttons in order, so
  // adding or deleting a tab button also makes the frames differ.
  f.button_states.push_back(restore_->GetState() * 2 + (restore_->IsEnabled() ? 1 : 0));
  for (auto& b : tab_buttons_) f.button_states.push_back(b->GetState() * 2 + (b->IsChecked() ? 1 : 0));
  if (vbar_) {
    f.vbar_pos = vbar_->GetPos();
    f.vbar_hot = vbar_->GetHotState();
  }
  if (hbar_) {
    f.hbar_pos = hbar_->GetPos();
    f.hbar_hot = hbar_->GetHotState();
  }
  return f;
}

// Header cells (row -1) are never shown as selected, and a row drag switches the highlight off for
// the whole grid. In a multi-selection model with a non-empty list the list alone decides, so the
// current row stays plain unless it is listed; with an empty list the current row is highlighted.
bool GridCtrl::RowShownSelected(int row) {
  if (!(display_flags_ & kDisplayHighlight) || row < 0 || mouse_mode_ == kRowDrag) return false;
  if (compact_) return row == current_row_;  // multi-selected rows are not highlighted
  const bool listed = std::find(multi_selection_.begin(), multi_selection_.end(), row) != multi_selection_.end();
  if (IsMultiModel() && !multi_selection_.empty()) return listed;
  return row == current_row_ || listed;
}

// Hover covers the whole row, whichever column the pointer is over. While a multi-selection
// exists, only its own rows react to the pointer.
bool GridCtrl::RowShownHover(int row) {
  if (mouse_mode_ == kRowDrag || row < 0 || row != hover_.row) return false;
  if (IsMultiModel() && !multi_selection_.empty() &&
      std::find(multi_selection_.begin(), multi_selection_.end(), row) == multi_selection_.end()) {
    return false;
  }
  return true;
}

// A full pass and PaintChanges must get the same answer for the same state, since the flags stored
// by one are compared with those computed by the other. Both pass false for `caller_selected`; the
// drag pictures pass true to show their cells selected whatever the selection is.
void GridCtrl::CellFlags(int row, bool caller_selected, bool* selected, bool* hover) {
  *selected = (display_flags_ & kDisplayHighlight) && (caller_selected || RowShownSelected(row));
  *hover = RowShownHover(row);
}

// Selection wins over hover, and hover over the alternating row colours. PaintChanges compares
// this result with row_grounds_ to find rows to redraw whole, so anything that changes a row's
// fill has to go through here.
COLORREF GridCtrl::RowBackground(int row) {
  if (RowShownSelected(row)) return selected_back_;
  if (RowShownHover(row)) return hover_back_;
  return row % 2 ? odd_back_ : even_back_;
}

std::vector<int> GridCtrl::ShownColumns() const {
  std::vector<int> shown;
  for (int c = 0; c <= last_frozen_column_ && c < ColumnCount(); ++c) shown.push_back(c);
  for (int c = first_scrolled_column_; c <= last_visible_column_ && c < ColumnCount(); ++c) shown.push_back(c);
  return shown;
}

// `left`, `right` and `y` are in the coordinates of `dc`. The order matters: the fill and the
// bottom line come first because together they are the ground that kept cell pictures are made on,
// and the vertical lines come last because a cell's rectangle includes its own last pixel column.
// A column at x = 100 and 60 wide has its line at x = 159.
void GridCtrl::PaintBodyRow(HDC dc, int row, int left, int right, int y, const std::vector<int>& shown, bool lines) {
  const int bottom = y + row_height_;
  const COLORREF ground = RowBackground(row);
  // Only what really lands in the back buffer is recorded, indexed from the first visible row.
  // With first_visible_row_ = 30, row 32 goes to entry 2.
  if (into_back_buffer_ && dc == back_dc_) {
    const size_t at = static_cast<size_t>(row - first_visible_row_);
    if (row_grounds_.size() <= at) row_grounds_.resize(at + 1);
    row_grounds_[at] = ground;
  }
  Fill(dc, RECT{left, y, right, bottom}, ground);
  if (lines) Line(dc, left, bottom - 1, right, bottom - 1);
  const RECT number{left, y, left + row_number_width_ - 1, bottom};
  DrawCellAt(dc, row, -1, number, false);
  if (lines) Line(dc, number.right, y, number.right, bottom);
  for (int c : shown) {
    const int x = left + ColumnLeft(c), w = ColumnWidthAt(c);
    DrawCellAt(dc, row, c, RECT{x, y, x + w, bottom}, false);
    if (lines) Line(dc, x + w - 1, y, x + w - 1, bottom);
  }
}

// kept_out_ is filled only during a partial repaint, so in a full pass every cell passes. Ordinary
// drawing is held off those parts by the clip region; kept pictures are held off by this test.
bool GridCtrl::PictureAllowed(const RECT& rect) const {
  RECT overlap{};
  for (const RECT& out : kept_out_) {
    if (IntersectRect(&overlap, &rect, &out)) return false;
  }
  return true;
}

// Draws one cell for full passes, partial repaints and drag pictures alike. Row -1 is the header
// and displayed column -1 the row numbers; other displayed columns are mapped through the column
// order before the model is asked. The cell's ground must already be filled. Returns the model's
// result, or 0 without a model.
int GridCtrl::DrawCellAt(HDC dc, int row, int displayed_column, const RECT& rect, bool selected) {
  if (!model_) return 0;
  int sort_state = 0;
  HBITMAP arrow = nullptr;
  const RECT* source = nullptr;
  if (sort_column_ >= 0 && displayed_column == sort_column_) {
    // The painter is told -1 for ascending, 1 for descending and 0 for a column that is not the
    // sort column. The source rectangle has to match the picture chosen with it, since each
    // picture holds both arrows.
    sort_state = sort_ascending_ ? -1 : 1;
    arrow = sort_ascending_ ? arrow_ascending_ : arrow_descending_;
    source = sort_ascending_ ? &kAscendingArrow : &kDescendingArrow;
  }
  bool shown_selected = false, hover = false;
  CellFlags(row, selected, &shown_selected, &hover);
  // Drag pictures are drawn outside a pass and use coordinates of their own, so they must not
  // overwrite the records of what the back buffer shows.
  const bool remember = painting_ && into_back_buffer_;
  DrawnCell* record = remember ? &drawn_[{row, displayed_column}] : nullptr;
  if (record) {
    // Cleared before the model draws, so a cell whose painter reports nothing stays invalid and
    // PaintChanges redraws it each time instead of trusting old content.
    record->drawn.valid = false;
    record->selected = shown_selected;
    record->hover = hover;
    record->rect = rect;
    record->pass = pass_;
  }
  const int column = displayed_column < 0 ? -1 : ModelColumn(displayed_column);
  // The sink points into drawn_ and the offer below lives on this stack frame, so both are taken
  // back from the model right after the call.
  model_->SetDrawnCellSink(record ? &record->drawn : nullptr);
  CellPictureCache::Offer offer{&pictures_, back_dc_, 0, picture_line_};
  const bool pictures = picture_pass_ && row >= 0 && dc == back_dc_ && PictureAllowed(rect);
  if (pictures) {
    offer.ground = RowBackground(row);
    model_->SetCellPictures(&offer);
  }
  // The qualified call bypasses virtual dispatch: without custom painting, the standard painter
  // runs even if the model overrides DrawCell.
  const int result =
      model_calls_.custom_painting
          ? model_->DrawCell(row, column, dc, rect, shown_selected, 0, hover, sort_state, arrow, source, pm_)
          : model_->GridListDataModel::DrawCell(row, column, dc, rect, shown_selected, 0, hover, sort_state, arrow,
                                                source, pm_);
  if (pictures) model_->SetCellPictures(nullptr);
  model_->SetDrawnCellSink(nullptr);
  // A partial repaint does not advance pass_, so cells redrawn alone carry the same stamp as the
  // untouched ones from the last full pass, and none is dropped by mistake.
  if (painting_ && displayed_column >= 0) {
    StampedRect& slot = cell_rects_[{row, displayed_column}];
    slot.rect = rect;
    slot.pass = pass_;
  }
  // The default display flags are 11 (8 + 2 + 1), so the underline bit 4 is off and the highlight
  // bit 8 is on unless SetDisplayFlags changes them.
  if (display_flags_ & kDisplayUnderline) {
    HGDIOBJ old = SelectObject(dc, underline_pen_);
    Line(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
    SelectObject(dc, old);
  }
  return result;
}

// Draws everything in one pass. The offsets turn host coordinates into those of `dc`: passing the
// grid's own left and top puts its corner at (0,0). Later steps draw over earlier ones: header,
// rows, drop markers, tip and no-data text, scroll bars, buttons, drag picture and finally the
// paint hook.
void GridCtrl::Paint(HDC dc, int x_offset, int y_offset) {
  if (!dc || !model_) return;
  // The two painting flags are raised only after the early return and lowered near the end, so
  // they stay paired. A new return in between would leave the model and the grid believing that a
  // pass is still running.
  model_->SetPainting(true);
  painting_ = true;
  layout_dirty_ = true;
  Relayout();
  ++pass_;

  // A compact grid draws its band: the header always at the band's top.
  const RECT area = PaintedBand();
  const int left = area.left - x_offset, top = area.top - y_offset;
  const int width = area.right - area.left, height = area.bottom - area.top;
  const int right = left + width;
  const bool header_lines = compact_ || grid_lines_ > 0;
  const bool lines = !compact_ && grid_lines_ > 0;
  const int rows = GetRowCount();
  // The grid's background shows where the header, the rows and the lines leave a gap: with
  // grid lines on that is only the part under the last row, so only that is filled.
  const int covered_rows = rows > 0 ? std::max(0, std::min(last_visible_row_, rows - 1) - first_visible_row_ + 1) : 0;
  // With top 0, a header of 24 and 10 covered rows of 20, the fill starts at 0 + 24 + 1 + 200 =
  // 225. Without lines it starts at the top, as the pixels left free for lines must show the
  // background.
  const int ground_top = lines ? top + header_height_ + 1 + covered_rows * row_height_ : top;
  Fill(dc, RECT{left, ground_top, right, top + height}, colors_[0]);
  // Every body cell's ground is its row's fill and, with lines, the line along its bottom.
  picture_pass_ = into_back_buffer_ && dc == back_dc_ && back_bits_ && !platform::gdi::Recorder::Current();
  picture_line_ = lines;
  const COLORREF old_color = SetTextColor(dc, RGB(102, 102, 102));
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_font = SelectObject(dc, header_font_);
  HGDIOBJ old_pen = SelectObject(dc, line_pen_);

  // Header row.
  const int hh = header_height_;
  const RECT corner{left, top, left + row_number_width_ - 1, top + hh};
  Fill(dc, corner, header_back_);
  DrawCellAt(dc, -1, -1, corner, false);
  if (header_lines) Line(dc, corner.right, top, corner.right, top + hh);
  const std::vector<int> shown = ShownColumns();
  int header_end = left + row_number_width_;
  int drop_x = -1;
  for (int c : shown) {
    const int x = left + ColumnLeft(c), w = ColumnWidthAt(c);
    const RECT cell{x, top, x + w, top + hh};
    Fill(dc, RECT{x, top, x + w - 1, top + hh}, header_back_);
    DrawCellAt(dc, -1, c, cell, false);
    if (header_lines) Line(dc, x + w - 1, top, x + w - 1, top + hh);
    // Stays -1 when the hovered column is not among those drawn, and then no drop marker appears.
    if (mouse_mode_ == kColumnDrag && c == hover_.column) drop_x = x + w - 1;
    header_end = x + w;
  }
  // Fills the header to the right of the last column. header_end starts behind the row-number
  // column, so this also works when no column is shown.
  Fill(dc, RECT{header_end, top, right, top + hh}, header_back_);

  // Body.
  SelectObject(dc, body_font_);
  int body_top = top + hh;
  if (header_lines) Line(dc, left, top + hh, right, top + hh);
  if (header_lines) ++body_top;
  // Emptied first so that its size ends up as the number of rows drawn; PaintChanges refuses to
  // work when that number no longer matches.
  if (into_back_buffer_) row_grounds_.clear();
  if (rows > 0) {
    for (int k = first_visible_row_; k <= last_visible_row_ && k < rows; ++k) {
      const int y = body_top + (k - first_visible_row_) * row_height_;
      const int bottom = y + row_height_;
      PaintBodyRow(dc, k, left, right, y, shown, lines);
      if (mouse_mode_ == kRowDrag && k == hover_.row) {
        SelectObject(dc, marker_pen_);
        Line(dc, left, bottom - 1, right, bottom - 1);
        SelectObject(dc, line_pen_);
      }
    }
    // Drawn after all rows so that no row fill covers it. Hovering over a frozen column gives no
    // marker.
    if (mouse_mode_ == kColumnDrag && hover_.column > last_frozen_column_ && drop_x >= 0) {
      SelectObject(dc, marker_pen_);
      Line(dc, drop_x, top, drop_x, top + height);
      SelectObject(dc, line_pen_);
    }
  }

  const int strip_top = top + height - BottomStripHeight();
  if (!tip_text_.empty()) {
    RECT tip{left + 15, strip_top - row_height_, right, strip_top};
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextW(dc, tip_text_.c_str(), static_cast<int>(tip_text_.size()), &tip, DT_SINGLELINE | DT_VCENTER);
  }
  if (rows == 0 && !no_data_text_.empty() && !compact_) {
    RECT all{left, top, right, top + height};
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextW(dc, no_data_text_.c_str(), static_cast<int>(no_data_text_.size()), &all,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  SelectObject(dc, old_pen);
  SelectObject(dc, old_font);
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_color);

  if (vbar_ && !compact_) vbar_->Paint(dc, x_offset, y_offset);
  if (hbar_ && !compact_) hbar_->Paint(dc, x_offset, y_offset);
  for (auto& b : tab_buttons_) b->Paint(dc, x_offset, y_offset);
  // The button is enabled only while it is shown and a sort column is set. This changes its state
  // in the middle of a pass, and that state is part of Frame.
  if (restore_shown_ && sort_column_ >= 0) {
    restore_->SetEnabled(true);
    restore_->Paint(dc, x_offset, y_offset);
  } else {
    restore_->SetEnabled(false);
  }

  if (drag_dc_ && CursorInside()) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(host_, &cursor);
    int x, y;
    // A row picture is centred on the pointer vertically and shifted sideways by the distance
    // moved since the press; a column picture does the reverse. For a row picture 20 high with the
    // pointer at y = 100 and no offset, y is 90.
    if (mouse_mode_ == kRowDrag) {
      x = left + (cursor.x - drag_start_.x);
      y = cursor.y - y_offset - drag_size_.cy / 2;
    } else {
      x = cursor.x - x_offset - drag_size_.cx / 2;
      y = top + (cursor.y - drag_start_.y);
    }
    // A constant alpha of 230 out of 255 makes the picture about 90% opaque, so the rows shine
    // through slightly. The last 0 means that the picture's own pixels carry no alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 230, 0};
    AlphaBlend(dc, x, y, drag_size_.cx, drag_size_.cy, drag_dc_, 0, 0, drag_size_.cx, drag_size_.cy, blend);
  }

  // The handlers run only in a full pass and may draw over anything, so PaintToHost makes no
  // partial repaint while one is registered.
  Fire(kEventPaintHook, reinterpret_cast<INT_PTR>(dc), static_cast<INT_PTR>(MAKELONG(x_offset, y_offset)));

  if (picture_pass_) pictures_.EndPass();
  last_picture_cells_ = picture_pass_ ? pictures_.PutsLastPass() : 0;
  picture_pass_ = false;
  layout_dirty_ = false;
  painting_ = false;
  ForgetUndrawnCells();
  model_->SetPainting(false);

  if (page_label_ && !compact_ && rows_per_page_ > 0 && rows > 0) {
    // Both divisions round up. With 95 rows, 20 per page and row 39 the last in view, 40 shown
    // rows give page 2, and 95 / 20 leaves a rest, so the label reads "2/5".
    const int shown_rows = last_visible_row_ + 1;
    const int page = shown_rows / rows_per_page_ + (shown_rows % rows_per_page_ ? 1 : 0);
    const int pages = rows / rows_per_page_ + (rows % rows_per_page_ ? 1 : 0);
    const std::wstring text = platform::FormatW(L"%d/%d", page, pages);
    if (page_label_->GetText().GetData() != text) page_label_->SetText(text.c_str());
  }
}

// Erases entries whose stamp is not from this pass. drawn_ is left alone when the pass went
// elsewhere, because its entries still describe the back buffer.
void GridCtrl::ForgetUndrawnCells() {
  for (auto it = cell_rects_.begin(); it != cell_rects_.end();) {
    it = it->second.pass == pass_ ? std::next(it) : cell_rects_.erase(it);
  }
  if (!into_back_buffer_) return;
  for (auto it = drawn_.begin(); it != drawn_.end();) {
    it = it->second.pass == pass_ ? std::next(it) : drawn_.erase(it);
  }
}

bool GridCtrl::CursorInside() const {
  POINT cursor{};
  if (!host_ || !GetCursorPos(&cursor)) return false;
  ScreenToClient(host_, &cursor);
  return PtInRect(&rect_, cursor) != FALSE;
}

HDC GridCtrl::MakePicture(int width, int height, HBITMAP* bitmap) {
  // The bitmap is made from the host's device context, not the new memory one: a fresh memory
  // context holds a monochrome bitmap, and a bitmap compatible with it would be monochrome too.
  HDC host_dc = GetDC(host_);
  if (!host_dc) return nullptr;
  HDC dc = CreateCompatibleDC(host_dc);
  *bitmap = CreateCompatibleBitmap(host_dc, width, height);
  ReleaseDC(host_, host_dc);
  // There is one drag_old_ for one picture, so callers drop the previous picture before making a
  // new one. The returned context and the bitmap belong to the caller and are released by
  // DropDragPicture.
  drag_old_ = SelectObject(dc, *bitmap);
  Fill(dc, RECT{0, 0, width, height}, selected_back_);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, drag_font_);
  return dc;
}

void GridCtrl::FramePicture(HDC dc, int width, int height) {
  HGDIOBJ old_pen = SelectObject(dc, frame_pen_);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 0, 0, width, height);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
}

void GridCtrl::DropDragPicture() {
  if (!drag_dc_) return;
  // A bitmap cannot be deleted while it is selected, so the old one goes back in first. A null
  // drag_dc_ is what tells the rest of the painting that no picture is being dragged.
  SelectObject(drag_dc_, drag_old_);
  DeleteObject(drag_bitmap_);
  DeleteDC(drag_dc_);
  drag_dc_ = nullptr;
  drag_bitmap_ = nullptr;
}

void GridCtrl::BeginRowDrag(int x, int y) {
  const int row = drag_source_.row;
  if (row < 0 || !host_ || !model_) return;
  DropDragPicture();
  const int width = rect_.right - rect_.left;
  HDC dc = MakePicture(width, row_height_, &drag_bitmap_);
  if (!dc) return;
  drag_dc_ = dc;
  drag_size_ = SIZE{width, row_height_};
  // The cells use the picture's own coordinates, with y from 0, and the same column positions as
  // the grid, so the picture lines up with the row it was taken from.
  DrawCellAt(dc, row, -1, RECT{0, 0, row_number_width_ - 1, row_height_}, true);
  for (int c = 0; c <= last_frozen_column_ && c < ColumnCount(); ++c) {
    const int cx = ColumnLeft(c);
    DrawCellAt(dc, row, c, RECT{cx, 0, cx + ColumnWidthAt(c), row_height_}, true);
  }
  for (int c = first_scrolled_column_; c <= last_visible_column_ && c < ColumnCount(); ++c) {
    const int cx = ColumnLeft(c);
    DrawCellAt(dc, row, c, RECT{cx, 0, cx + ColumnWidthAt(c), row_height_}, true);
  }
  FramePicture(dc, width, row_height_);
  drag_start_ = POINT{x, y};
  mouse_mode_ = kRowDrag;
  Invalidate();
}

void GridCtrl::BeginColumnDrag(int x, int y) {
  const int column = drag_source_.column;
  if (!model_ || GetRowCount() == 0 || column < last_frozen_column_ || column < 0 || !host_) return;
  DropDragPicture();
  const int width = model_->GetColumnWidth(column);
  const int height = rect_.bottom - rect_.top;
  if (width <= 0 || height <= 0) return;
  HDC dc = MakePicture(width, height, &drag_bitmap_);
  if (!dc) return;
  drag_dc_ = dc;
  drag_size_ = SIZE{width, height};
  DrawCellAt(dc, -1, column, RECT{0, 0, width, header_height_}, false);
  for (int k = first_visible_row_; k <= last_visible_row_ && k < GetRowCount(); ++k) {
    // Rows sit where the grid shows them: with a header of 24 and rows of 20, the third visible
    // row starts at 24 + 1 + 40 = 65.
    const int cy = header_height_ + 1 + (k - first_visible_row_) * row_height_;
    DrawCellAt(dc, k, column, RECT{0, cy, width, cy + row_height_}, true);
  }
  FramePicture(dc, width, height);
  drag_start_ = POINT{x, y};
  mouse_mode_ = kColumnDrag;
  Invalidate();
}

void GridCtrl::EnsureBackBuffer(HDC host_dc) {
  const SIZE size{rect_.right - rect_.left, rect_.bottom - rect_.top};
  // Only a change of size rebuilds the buffer; moving the grid keeps it. A rebuild clears
  // back_valid_, which forces a full pass before anything is copied from the new, still blank
  // pixels.
  if (back_dc_ && size.cx == back_size_.cx && size.cy == back_size_.cy) return;
  if (back_dc_) {
    SelectObject(back_dc_, back_old_);
    DeleteObject(back_bitmap_);
    DeleteDC(back_dc_);
  }
  back_dc_ = CreateCompatibleDC(host_dc);
  // Its pixels are open to the cell pictures; tagged as before, so recordings name it alike.
  void* bits = nullptr;
  back_bitmap_ = platform::gdi::CreateTopDownBitmap32(host_dc, size.cx, size.cy, &bits);
  platform::gdi::SetBitmapTag(back_bitmap_, "bitmap");
  back_bits_ = static_cast<uint32_t*>(bits);
  // Has to follow every rebuild, since the pixels known to the pictures until now went with the
  // old bitmap.
  pictures_.SetSurface(back_bits_, size.cx, size.cy, size.cx);
  back_old_ = SelectObject(back_dc_, back_bitmap_);
  back_size_ = size;
  back_valid_ = false;
}

bool GridCtrl::RedrawCell(HDC dc, int row, int displayed_column, const RECT& rect) {
  // The same fills the pass made under this cell, its grid lines left alone; without lines the
  // row's fill reaches the cell's last column and bottom row too.
  if (row == -1) {
    Fill(dc, displayed_column < 0 ? rect : RECT{rect.left, rect.top, rect.right - 1, rect.bottom}, header_back_);
  } else {
    // With lines on, a cell at x 100..160 and y 50..70 is filled over 100..159 and 50..69. The
    // row-number cell's rectangle already ends before its line, so its right edge is not moved in.
    // The caller has set the transparent text background.
    const int inset = !compact_ && grid_lines_ > 0 ? 1 : 0;
    const int right = displayed_column < 0 ? rect.right : rect.right - inset;
    Fill(dc, RECT{rect.left, rect.top, right, rect.bottom - inset}, RowBackground(row));
  }
  HGDIOBJ old_font = SelectObject(dc, row == -1 ? header_font_ : body_font_);
  DrawCellAt(dc, row, displayed_column, rect, false);
  SelectObject(dc, old_font);
  return true;
}

void GridCtrl::BlitToHost(HDC host_dc, const RECT& r) {
  RECT on_host{r.left + rect_.left, r.top + rect_.top, r.right + rect_.left, r.bottom + rect_.top};
  RECT part{};
  // The clipping is done in host coordinates and the source is shifted back by the grid's corner.
  // For a grid at (100,50), the cell edge x = 10 is copied to x = 110.
  const RECT visible = VisiblePart();
  if (!IntersectRect(&part, &on_host, &visible)) return;
  BitBlt(host_dc, part.left, part.top, part.right - part.left, part.bottom - part.top, back_dc_,
         part.left - rect_.left, part.top - rect_.top, SRCCOPY);
}

// Builds a new bitmap for each paint and leaves into_back_buffer_ off, so a compact grid keeps no
// record of its cells and is redrawn in full each time. Does nothing while the grid or its host is
// hidden.
void GridCtrl::PaintBand(HDC dc) {
  if (!dc || !visible_ || !host_ || !IsWindowVisible(host_)) return;
  const RECT band = PaintedBand();
  const int w = band.right - band.left, h = band.bottom - band.top;
  if (w <= 0 || h <= 0) return;
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old = SelectObject(mem, bitmap);
  Fill(mem, RECT{0, 0, w, h}, RGB(1, 1, 1));
  Paint(mem, band.left, band.top);
  BitBlt(dc, band.left, band.top, w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

void GridCtrl::PaintToHost(HDC host_dc) {
  if (compact_) {
    PaintBand(host_dc);
    return;
  }
  const int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  if (w <= 0 || h <= 0) return;
  if (!model_) {
    back_valid_ = false;
    CMFBase::PaintToHost(host_dc);
    return;
  }
  EnsureBackBuffer(host_dc);
  painting_ = true;  // the comparison lays out as the pass would
  layout_dirty_ = true;
  Relayout();
  painting_ = false;
  // The drag picture and the hook's drawing exist only in a full pass and lie over the rows, so
  // cells redrawn alone would punch holes in them.
  bool data_only = back_valid_ && !(display_flags_ & kDisplayUnderline) && !drag_dc_ &&
                   events_[kEventPaintHook].empty();
  if (data_only) {
    // The current row and the selection move with their items on a re-sort: the rows whose
    // fill that changes are redrawn whole.
    const Frame now = CurrentFrame();
    Frame then = last_frame_;
    then.current = now.current;
    then.selection = now.selection;
    data_only = now == then;
  }
  // last_frame_ may stay as it is after a partial repaint: the frames can differ only in the
  // current row and the selection, which the comparison above leaves out.
  if (data_only && PaintChanges(host_dc)) return;
  // No RGB(1,1,1) ground here: the pass fills the whole grid first.
  into_back_buffer_ = true;
  Paint(back_dc_, rect_.left, rect_.top);
  into_back_buffer_ = false;
  // Taken after the pass, because Paint may itself switch the restore button on or off; a frame
  // taken before would look changed next time.
  last_frame_ = CurrentFrame();
  back_valid_ = true;
  paint_rect_ = RECT{0, 0, w, h};
  const RECT part = VisiblePart();
  if (!IsRectEmpty(&part)) {
    BitBlt(host_dc, part.left, part.top, part.right - part.left, part.bottom - part.top, back_dc_,
           part.left - rect_.left, part.top - rect_.top, SRCCOPY);
  }
  last_paint_full_ = true;
  last_paint_cells_ = 0;
  last_whole_rows_.clear();
  last_copies_.assign(1, RECT{0, 0, w, h});
}

// Works in three stages: compare every recorded cell and row fill with the present state, check
// that nothing drawn over the rows gets in the way, then redraw the back buffer and copy the
// changed parts. Returning false leaves the back buffer untouched, and the caller makes a full
// pass.
bool GridCtrl::PaintChanges(HDC host_dc) {
  const int rows = GetRowCount();
  const int first = first_visible_row_;
  const int count = rows > 0 ? std::max(0, std::min(last_visible_row_, rows - 1) - first + 1) : 0;
  if (static_cast<int>(row_grounds_.size()) != count) return false;
  const int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  const bool lines = !compact_ && grid_lines_ > 0;
  const int body_top = header_height_ + (grid_lines_ > 0 ? 1 : 0);

  std::vector<char> whole(static_cast<size_t>(count), 0);
  std::vector<int> whole_rows;
  for (int i = 0; i < count; ++i) {
    // If a re-sort moves the selected item from row 3 to row 7, row 3 still has the selection fill
    // recorded and row 7 a plain one, so both are redrawn whole.
    if (row_grounds_[static_cast<size_t>(i)] != RowBackground(first + i)) {
      whole[static_cast<size_t>(i)] = 1;
      whole_rows.push_back(first + i);
    }
  }
  model_->SetPainting(true);
  painting_ = true;
  std::vector<std::pair<std::pair<int, int>, RECT>> changed;
  for (const auto& [key, cell] : drawn_) {
    const int row = key.first, column = key.second;
    // Cells of these rows are redrawn by PaintBodyRow anyway. Header cells (row -1) are still
    // compared like the rest.
    if (row >= first && row < first + count && whole[static_cast<size_t>(row - first)]) continue;
    bool selected = false, hover = false;
    CellFlags(row, false, &selected, &hover);
    if (!cell.drawn.valid || selected != cell.selected || hover != cell.hover) {
      changed.push_back({key, cell.rect});
      continue;
    }
    const GridCellContent now = model_->QueryCell(row, column < 0 ? -1 : ModelColumn(column), selected, hover);
    if (now != cell.drawn.content) changed.push_back({key, cell.rect});
  }
  // What the pass draws after the rows is left as it is; text drawn over them (the tip, the
  // no-data line) is not, so a change under it takes a full pass.
  std::vector<RECT> regions;
  for (const auto& entry : changed) regions.push_back(entry.second);
  for (int row : whole_rows) {
    const int y = body_top + (row - first) * row_height_;
    regions.push_back(RECT{0, y, w, y + row_height_});
  }
  auto hits = [&](const RECT& r) {
    RECT overlap{};
    for (const RECT& region : regions) {
      if (IntersectRect(&overlap, &region, &r)) return true;
    }
    return false;
  };
  bool drawable = true;
  if (!tip_text_.empty()) {
    const int strip_top = h - BottomStripHeight();
    drawable = !hits(RECT{15, strip_top - row_height_, w, strip_top});
  }
  if (rows == 0 && !no_data_text_.empty() && !regions.empty()) drawable = false;
  kept_out_.clear();
  auto keep_out = [&](const RECT& on_host) {
    RECT r = on_host;
    OffsetRect(&r, -rect_.left, -rect_.top);
    // Only parts that a changed region touches are kept, so when none does, no clip region is
    // needed and every cell may use its kept picture.
    if (!IsRectEmpty(&r) && hits(r)) kept_out_.push_back(r);
  };
  if (vbar_) keep_out(vbar_->GetRect());
  if (hbar_ && TotalWidth() - row_number_width_ > 0) keep_out(hbar_->GetRect());
  for (auto& b : tab_buttons_) {
    if (!b->IsVisible()) continue;
    RECT r = b->GetRect();
    OffsetRect(&r, -rect_.left, -rect_.top);
    if (b->HasCustomPaint() && hits(r)) drawable = false;  // it may leave the rows showing through
    keep_out(b->GetRect());
  }
  if (restore_shown_ && sort_column_ >= 0) keep_out(restore_->GetRect());
  // Nothing has been drawn yet, so it is enough to undo the flags and the kept-out list before
  // handing over to the full pass.
  if (!drawable) {
    kept_out_.clear();
    painting_ = false;
    model_->SetPainting(false);
    return false;
  }

  // From here on DrawCellAt updates drawn_. The comparison loop is over by then, and `changed`
  // holds copies of the keys and rectangles.
  into_back_buffer_ = true;
  picture_pass_ = back_bits_ && !platform::gdi::Recorder::Current();
  picture_line_ = lines;
  if (!kept_out_.empty()) {
    IntersectClipRect(back_dc_, 0, 0, w, h);
    for (const RECT& r : kept_out_) ExcludeClipRect(back_dc_, r.left, r.top, r.right, r.bottom);
  }
  SetBkMode(back_dc_, TRANSPARENT);
  if (!whole_rows.empty()) {
    const std::vector<int> shown = ShownColumns();
    const COLORREF old_color = SetTextColor(back_dc_, RGB(102, 102, 102));
    HGDIOBJ old_font = SelectObject(back_dc_, body_font_);
    HGDIOBJ old_pen = SelectObject(back_dc_, line_pen_);
    for (int row : whole_rows) PaintBodyRow(back_dc_, row, 0, w, body_top + (row - first) * row_height_, shown, lines);
    SelectObject(back_dc_, old_pen);
    SelectObject(back_dc_, old_font);
    SetTextColor(back_dc_, old_color);
  }
  for (const auto& [key, r] : changed) RedrawCell(back_dc_, key.first, key.second, r);
  if (picture_pass_) pictures_.EndPass();
  picture_pass_ = false;
  // The back buffer's context outlives this repaint; a clip region left in it would keep the next
  // full pass from drawing the bars and buttons.
  if (!kept_out_.empty()) SelectClipRgn(back_dc_, nullptr);
  kept_out_.clear();
  into_back_buffer_ = false;
  painting_ = false;
  model_->SetPainting(false);

  // The changed cells of a row that touch joined into one copy (the unchanged cells between
  // two changed ones are not copied: the host shows them already), and rows below each other
  // with the same span joined.
  std::sort(regions.begin(), regions.end(), [](const RECT& a, const RECT& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  std::vector<RECT> copies;
  for (const RECT& r : regions) {
    // In one row, changed cells at 0..40, 40..100 and 160..200 become two copies, 0..100 and
    // 160..200. The sort by top and then left puts neighbours next to each other.
    if (!copies.empty() && copies.back().top == r.top && copies.back().bottom == r.bottom &&
        r.left <= copies.back().right) {
      UnionRect(&copies.back(), &copies.back(), &r);
    } else {
      copies.push_back(r);
    }
  }
  std::vector<RECT> bands;
  for (const RECT& r : copies) {
    // Only the last band is compared: 0..100 at y 50..70 followed by 0..100 at y 70..90 becomes
    // one copy of y 50..90.
    if (!bands.empty() && bands.back().left == r.left && bands.back().right == r.right &&
        bands.back().bottom == r.top) {
      bands.back().bottom = r.bottom;
    } else {
      bands.push_back(r);
    }
  }
  for (const RECT& r : bands) BlitToHost(host_dc, r);
  last_copies_ = std::move(bands);
  last_whole_rows_ = std::move(whole_rows);
  last_paint_full_ = false;
  last_paint_cells_ = static_cast<int>(changed.size());
  return true;
}
