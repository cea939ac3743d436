// GridCtrl: the windowless quote grid. A rectangle inside a host window that draws a header
// row, a row-number column, frozen and sideways-scrolled columns and two scroll bars, and turns
// mouse and keyboard input into selection, sorting, paging, column resizing and row and column
// dragging. Everything it shows comes from its GridListDataModel, which it owns.
//
// Painting keeps a back buffer, what each visible cell showed and each visible row's fill. When
// only data, the row order or the selection changed since the last pass (geometry, scroll, hover
// and the rest of the frame as they were), a repaint redraws the cells whose content changed and
// whole the rows whose fill changed, and copies just those rows' changed parts; anything else is
// a full pass. UI thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/grid/cell_picture_cache.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid/mf_button.h"
#include "ui/grid/mf_grid_base.h"

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
}  // namespace DuiLib

struct GridCell {
  int row = -1;
  int column = -1;
  bool operator==(const GridCell& o) const { return row == o.row && column == o.column; }
  bool operator!=(const GridCell& o) const { return !(*this == o); }
};

class GridCtrl : public CMFGridBase {
 public:
  enum Event {
    kEventSelect = 0,
    kEventDoubleClick,
    kEventSpare1,
    kEventPaintHook,
    kEventSpare2,
    kEventRightClick,
    kEventVkReturn,
    kEventVkF10,
    kEventVkF1,
    kEventRowDragged,
    kEventTabClick,
    kEventVkInsert,
    kEventVkDelete,
    kEventVkF5,
    kEventCount
  };
  enum MouseMode { kIdle = 0, kRowDrag = 1, kMultiSelect = 2, kOnBorder = 3, kResizing = 4, kColumnDrag = 5 };
  enum InputFlags { kInputSelect = 1, kInputRowDrag = 2, kInputColumnDrag = 4, kInputResize = 0x10 };
  enum DisplayFlags { kDisplayUnderline = 4, kDisplayHighlight = 8 };
  static constexpr int kRestoreButtonId = 10001;

  GridCtrl();
  ~GridCtrl() override;

  // The painted band of a compact grid: from y = kCompactBandTop (or the grid's top, if lower)
  // to the band bottom limit less a header height (or the grid's bottom, if higher), in host
  // coordinates. A full grid's band is its rectangle.
  static constexpr int kCompactBandTop = 96;
  static constexpr int kCompactBandBottomLimit = 651;
  RECT PaintedBand() const;
  bool IsCompact() const { return compact_; }

  // Takes ownership of `model` and deletes the previous one.
  void setDataModel(GridListDataModel* model, bool reset, int last_frozen_column);
  GridListDataModel* GetDataModel() const { return model_; }
  void ClickTab(int id) { OnClickTab(id); }
  void InsertColumn(int position, int width);
  int DrawCellAt(HDC dc, int row, int displayed_column, const RECT& rect, bool selected);
  void OnRightClick(UINT keys, int x, int y);
  void OnKeyUp(UINT vk);
  void OnClickTab(int id);
  void BeginRowDrag(int x, int y);
  void RowDragMove(int x, int y);
  void EndRowDrag(int x, int y);
  void BeginColumnDrag(int x, int y);
  void ColumnDragMove(int x, int y);
  void EndColumnDrag(int x, int y);
  bool HitColumnBorder(int x, int y);
  // Grid-relative coordinates.
  bool HitHeaderColumn(int x, int y);
  void ResetScroll();

  // Overrides of the bases.
  bool Create(int x, int y, int width, int height, HWND host, bool with_horizontal_bar) override;
  using CMFGridBase::Create;
  void SetVisible(bool visible) override;
  int ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Paint(HDC dc, int x_offset, int y_offset) override;
  // Repaints now, or once at the end of a step that would otherwise repaint several times.
  void Invalidate() override;
  int OnMouseWheel(UINT keys, int delta, int x, int y) override;
  int OnLButtonDown(UINT keys, int x, int y) override;
  int OnLButtonUp(UINT keys, int x, int y) override;
  int OnMouseMove(UINT keys, int x, int y) override;
  int OnTimer(UINT_PTR id) override;
  int OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
  POINT GetDragPoint() override { return last_drag_point_; }
  int GetRowCount() override;
  void Relayout() override;
  void ComputeVisibleRows() override;
  void ComputeVisibleColumns() override;
  void OnSelChanged(int row) override;
  // The model hears of every vertical scroll and of the rows now in view.
  void OnScrolled() override;
  void OnDbClick(int row) override;
  void GetHeaderText(int column, std::wstring& text, COLORREF& color, UINT& format) override;
  int BottomStripHeight() const override;

  int SelectRow(int row, int column, bool force);
  void PageScroll(bool forward);
  void SortByColumn(int displayed_column, bool ascending, bool force);
  void SwapRow(const GridCell& from, const GridCell& to);
  int GetSelectRows(std::vector<int>& out);
  std::shared_ptr<void> GetRowUserData(int row);
  void Refresh();
  // A full pass now, whatever changed (the host lost its pixels, or a test wants every op).
  void RepaintAll() {
    back_valid_ = false;
    Invalidate();
  }
  // A full pass into a device context the host paints (its own paint cycle), clipped as
  // SetClipRect says. Nothing while the grid is hidden.
  void PaintInto(HDC dc) {
    if (!dc || !visible_) return;
    back_valid_ = false;
    PaintToHost(dc);
  }
  void ResetColumnOrdering();
  void ResetState();
  GridCell HitTest(int x, int y);
  RECT GetCellRect(const GridCell& cell) const;
  bool IsRowSelected(int row);
  void AddToSelection(int row);

  // Takes ownership of the handler.
  void AddHandler(Event event, IHandler* handler);
  // Two owned pictures, each holding both 7 x 9 arrows; the ascending arrow is (0,0,7,9) of the
  // first, the descending one (7,0,14,9) of the second.
  void SetSortArrows(HBITMAP ascending, HBITMAP descending);
  // Loads both arrow pictures from one PNG file (the skin's "common/grid_arrow.png").
  bool LoadSortArrows(const std::wstring& png_path);
  // The same from the PNG's bytes; `tag` names the picture's source.
  bool LoadSortArrows(const uint8_t* png, size_t size, const std::string& tag);
  // Takes ownership; the button becomes part of the tab strip along the bottom edge.
  void AddTabButton(GridButton* button);
  void DeleteTabButtons();
  GridButton* RestoreButton() { return restore_.get(); }

  void SetInputFlags(unsigned flags) { input_flags_ = flags; }
  unsigned GetInputFlags() const { return input_flags_; }
  // Turns one of the InputFlags on or off, leaving the others.
  void SetInputFlag(unsigned flag, bool on) { input_flags_ = on ? input_flags_ | flag : input_flags_ & ~flag; }
  void SetDisplayFlags(unsigned flags) { display_flags_ = flags; }
  void SetDefaultSortColumn(int column) { default_sort_column_ = column; }
  void SetSortColumn(int column, bool ascending) { sort_column_ = column; sort_ascending_ = ascending; }
  void SetHqTips(const std::wstring& text) { tip_text_ = text; layout_dirty_ = true; }
  void SetNoDataTips(const std::wstring& text) { no_data_text_ = text; }
  void SetPageLabel(DuiLib::CControlUI* label) { page_label_ = label; }
  void SetPaintManager(DuiLib::CPaintManagerUI* pm) { pm_ = pm; }
  void SetSortable(bool on) { sortable_ = on; }
  void ShowRestoreButton(bool show) { restore_shown_ = show; layout_dirty_ = true; }
  void SetTabButtonsActive(bool on) { tab_buttons_active_ = on; }
  // What the grid asks of its model beyond cells, rows and events. A grid shipped to outside
  // hosts uses a narrower contract: the standard painter for every cell, a single-selection
  // model, no F5 callback and sorting without the selected rows.
  struct ModelCalls {
    bool custom_painting = true;
    bool multi_select = true;
    bool f5 = true;
    bool sort_with_selection = true;
  };
  void SetModelCalls(const ModelCalls& calls) { model_calls_ = calls; }

  int GetMouseMode() const { return mouse_mode_; }
  const std::vector<int>& MultiSelection() const { return multi_selection_; }
  void ClearMultiSelection() { multi_selection_.clear(); }
  const std::vector<int>& ColumnOrder() const { return column_order_; }
  const std::vector<int>& ColumnWidths() const { return column_widths_; }
  GridCell HoverCell() const { return hover_; }
  const std::vector<int>& TimerIds() const { return timer_ids_; }
  // How the last repaint through the back buffer went: a full pass, or the number of cells
  // redrawn alone (0 when nothing had changed).
  bool LastPaintWasFull() const { return last_paint_full_; }
  int LastPaintCellCount() const { return last_paint_cells_; }
  // The rows redrawn whole (their fill changed) by the last partial repaint, and the rectangles
  // it copied to the host, grid-relative, top to bottom.
  const std::vector<int>& LastPaintWholeRows() const { return last_whole_rows_; }
  const std::vector<RECT>& LastPaintCopies() const { return last_copies_; }
  // Body cells the last full pass copied from their kept pictures instead of drawing them.
  int LastPaintPictureCells() const { return last_picture_cells_; }
  HDC BackBufferDC() const { return back_dc_; }

 protected:
  // The compact grid (MiniGridCtrl) is this grid with a few switches: a painted band cut to the
  // compact window, its own colours, row height and timer ids, header lines only, no scroll
  // bars, plainer keys and sorting, and narrower column limits.
  explicit GridCtrl(bool compact);
  void PaintToHost(HDC host_dc) override;
  // The compact grid's double-buffered paint of its band.
  void PaintBand(HDC dc);
  int DoubleClickCompact(LPARAM lparam);

 private:
  struct ColumnRecord {
    std::wstring title;
    int width = 0;
  };
  // What one visible cell showed in the last pass into the back buffer.
  struct DrawnCell {
    GridListDataModel::DrawnCell drawn;
    bool selected = false;
    bool hover = false;
    RECT rect{};  // grid-relative
    unsigned pass = 0;
  };
  struct StampedRect {
    RECT rect{};
    unsigned pass = 0;
  };
  // Drops the cells the last pass did not draw. Entries are kept from pass to pass so that
  // their nodes and text buffers are reused.
  void ForgetUndrawnCells();
  // Everything of a pass besides the cells' own content; equal frames allow a partial repaint.
  struct Frame {
    RECT rect{};
    int rows = 0, first = 0, last = 0, per_page = 0, first_scrolled = 0, last_column = 0, offset = 0;
    int current = -1, sort_column = -1, mode = 0, frozen = -1;
    bool ascending = false, restore = false, drag = false;
    GridCell hover;
    std::vector<int> widths, order, selection;
    std::wstring tip, no_data;
    std::vector<int> button_states;
    int vbar_pos = 0, vbar_hot = 0, hbar_pos = 0, hbar_hot = 0;
    bool operator==(const Frame& o) const;
  };

  friend class MiniGridCtrl;
  void OnModelDataChanged(INT_PTR reselect, INT_PTR unused);
  // The model's rows first..last changed (FireRowsChanged).
  void OnModelRowsChanged(INT_PTR first, INT_PTR last);
  void RebuildColumns();
  // Holds the repaints of the steps in between and repaints once when the outermost ends.
  class PaintBatch {
   public:
    explicit PaintBatch(GridCtrl* grid) : grid_(grid) { ++grid_->paint_hold_; }
    ~PaintBatch() {
      if (--grid_->paint_hold_ == 0 && grid_->paint_pending_) {
        grid_->paint_pending_ = false;
        grid_->Invalidate();
      }
    }
    PaintBatch(const PaintBatch&) = delete;
    PaintBatch& operator=(const PaintBatch&) = delete;

   private:
    GridCtrl* grid_;
  };
  // The restore button and the tab buttons report their clicks here.
  void OnButtonClicked(INT_PTR id, INT_PTR caption);
  void Fire(Event event, INT_PTR first, INT_PTR second);
  int ModelColumn(int displayed_column) const;
  // The displayed column under a header point's x (host coordinates), or -1.
  int HeaderColumnAt(int x) const;
  bool IsMultiModel() const;
  // The selected rows a sort moves with their items: none under the narrower contract.
  std::vector<int>& SortSelection();
  // Row drawn as selected in a pass (display flag 8, current or multi-selected, no row drag).
  bool RowShownSelected(int row);
  bool RowShownHover(int row);
  // The selected and hover flags a pass hands the painter for a cell of `row`.
  void CellFlags(int row, bool caller_selected, bool* selected, bool* hover);
  COLORREF RowBackground(int row);
  // Grid-relative left edge of a displayed column as drawn now.
  int ColumnLeft(int displayed_column) const;
  int ScrolledOffWidth() const;
  int DataWidth() const;
  RECT BodyArea() const;
  RECT GridArea() const;  // less the vertical bar's thickness and the bottom strip
  bool CursorInside() const;
  void DropDragPicture();
  HDC MakePicture(int width, int height, HBITMAP* bitmap);
  void FramePicture(HDC dc, int width, int height);
  Frame CurrentFrame();
  void EnsureBackBuffer(HDC host_dc);
  // Redraws one cell of the back buffer; false when the cell is not on screen any more.
  bool RedrawCell(HDC dc, int row, int displayed_column, const RECT& rect);
  // The displayed columns a pass draws, frozen ones first.
  std::vector<int> ShownColumns() const;
  // One body row as a full pass draws it: its fill across the grid, its lines and its cells.
  void PaintBodyRow(HDC dc, int row, int left, int right, int y, const std::vector<int>& shown, bool lines);
  // The partial repaint of a pass whose frame equals the last one but for the selection; false,
  // having drawn nothing, when the changes reach something it cannot redraw alone.
  bool PaintChanges(HDC host_dc);
  // Whether a cell may be put from its kept picture: nothing drawn after the rows covers it.
  bool PictureAllowed(const RECT& rect) const;
  void BlitToHost(HDC host_dc, const RECT& grid_relative);

  const bool compact_ = false;
  // The selection is the first row the grid picked itself when given its rows, not one the user
  // or the page chose: until then a sort keeps it on the top row, since the rows are seldom in
  // their order before the quotes that sort them arrive.
  bool first_pick_ = false;
  GridListDataModel* model_ = nullptr;
  std::vector<ColumnRecord> column_records_;
  std::vector<std::unique_ptr<GridButton>> tab_buttons_;
  int tab_strip_height_ = 20;
  GridCell hover_, previous_hover_, anchor_, drag_source_, last_stay_;
  POINT press_point_{-1, -1};
  POINT last_drag_point_{-1, -1};
  int mouse_mode_ = kIdle;
  bool button_held_ = false;
  std::map<std::pair<int, int>, StampedRect> cell_rects_;
  unsigned pass_ = 0;
  int paint_hold_ = 0;
  bool paint_pending_ = false;
  std::vector<int> multi_selection_;
  std::vector<int> column_order_;
  unsigned input_flags_ = 0;
  unsigned display_flags_ = 11;
  int resize_column_ = -1;
  int resize_column_left_ = -1;
  std::vector<int> timer_ids_;
  GridCell hover_copy_;
  POINT hover_point_{-1, -1};
  RECT hover_rect_{};
  bool pointer_inside_ = false;
  bool painting_ = false;
  COLORREF header_back_ = RGB(37, 38, 42);
  COLORREF selected_back_ = RGB(45, 50, 69);
  COLORREF hover_back_ = RGB(29, 32, 44);
  COLORREF even_back_ = RGB(9, 9, 16);
  COLORREF odd_back_ = RGB(9, 9, 16);
  bool tab_buttons_active_ = true;
  int default_sort_column_ = -1;
  std::wstring tip_text_;
  std::wstring no_data_text_;
  std::unique_ptr<GridButton> restore_;
  bool restore_shown_ = false;
  DuiLib::CControlUI* page_label_ = nullptr;
  DuiLib::CPaintManagerUI* pm_ = nullptr;
  bool sortable_ = true;
  ModelCalls model_calls_;
  std::vector<int> no_selection_;
  std::vector<std::unique_ptr<IHandler>> events_[kEventCount];
  HDC drag_dc_ = nullptr;
  HBITMAP drag_bitmap_ = nullptr;
  HGDIOBJ drag_old_ = nullptr;
  SIZE drag_size_{};
  POINT drag_start_{-1, -1};
  HBITMAP arrow_ascending_ = nullptr;
  HBITMAP arrow_descending_ = nullptr;

  HFONT header_font_ = nullptr;
  HFONT body_font_ = nullptr;
  HFONT drag_font_ = nullptr;
  HPEN line_pen_ = nullptr;
  HPEN marker_pen_ = nullptr;
  HPEN frame_pen_ = nullptr;
  HPEN underline_pen_ = nullptr;

  // The back buffer and what each visible cell of it shows.
  HDC back_dc_ = nullptr;
  HBITMAP back_bitmap_ = nullptr;
  HGDIOBJ back_old_ = nullptr;
  SIZE back_size_{};
  bool back_valid_ = false;
  bool into_back_buffer_ = false;
  Frame last_frame_;
  std::map<std::pair<int, int>, DrawnCell> drawn_;
  bool last_paint_full_ = false;
  int last_paint_cells_ = 0;
  std::vector<int> last_whole_rows_;
  std::vector<RECT> last_copies_;
  // The fill of each visible row as the back buffer shows it, from the first visible row on.
  std::vector<COLORREF> row_grounds_;
  // While a partial repaint draws: the grid-relative parts it leaves as they are (scroll bars
  // and buttons, painted after the rows), which a kept picture must not be put over.
  std::vector<RECT> kept_out_;
  // The body cells' pictures; used by full passes into the back buffer while no recorder
  // watches (a recorded pass names every text it draws).
  uint32_t* back_bits_ = nullptr;
  CellPictureCache pictures_;
  bool picture_pass_ = false;
  bool picture_line_ = false;  // the pass draws a grid line along each row's bottom
  int last_picture_cells_ = 0;
};
