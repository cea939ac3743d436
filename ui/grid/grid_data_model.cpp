/*
 * Supplies the grid model's default answers, its change notices and the shared cell painter.
 * DrawCell asks QueryCell to describe a cell, hands that description to the drawn-cell sink if one
 * is set, then either copies a kept picture or lets PaintCell draw. PaintCell works from the
 * description alone and never asks the model again, so what was reported and what is drawn agree.
 * Derived models mainly supply data through the virtual getters that QueryCell calls.
 */
#include "ui/grid/grid_data_model.h"

#include <gdiplus.h>

#include <algorithm>

#include "ui/grid/cell_picture_cache.h"
#include "ui_render.h"

using namespace grid_colors;

// Deletes the handlers in both lists; the sink and the picture offer are plain pointers and are
// left alone.
GridListDataModel::~GridListDataModel() = default;

// Leaves the image path untouched, so it stays empty and PaintCell takes the text branch. A model
// that shows pictures overrides this method instead of GetCellData.
int GridListDataModel::GetCellDataEx(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                                     COLORREF& background, UINT& format, std::wstring& /*image*/, bool& rich) {
  return GetCellData(row, column, selected, text, text_color, background, format, rich);
}

std::shared_ptr<void> GridListDataModel::GetRowUserData(int /*row*/) { return nullptr; }

int GridListDataModel::SetSortColumn(int /*column*/, bool /*ascending*/) { return 0; }

int GridListDataModel::Sort(int /*column*/, bool /*ascending*/, int& /*current_row*/,
                            std::vector<int>& /*multi_selection*/) {
  return 0;
}

void GridListDataModel::FireDataChanged(int first, int second) {
  // A handler may not add handlers while the list is walked; index so that it could.
  for (size_t i = 0; i < handlers_.size(); ++i) handlers_[i]->Invoke(first, second);
}

// The model deletes the handler, so pass one made with new, and add each pointer only once. Null
// is dropped here, which lets the firing loops dereference without a check.
void GridListDataModel::AddDataChangedHandler(IHandler* handler) {
  if (handler) handlers_.emplace_back(handler);
}

void GridListDataModel::FireRowsChanged(int first, int last) {
  if (rows_handlers_.empty()) {
    FireDataChanged(0, 0);
    return;
  }
  for (size_t i = 0; i < rows_handlers_.size(); ++i) rows_handlers_[i]->Invoke(first, last);
}

void GridListDataModel::AddRowsChangedHandler(IHandler* handler) {
  if (handler) rows_handlers_.emplace_back(handler);
}

GridCellContent GridListDataModel::QueryCell(int row, int column, bool selected, bool hover) {
  GridCellContent c;
  // The header test comes first, so the corner cell (-1, -1) goes to GetHeaderData with column -1.
  if (row == -1) {
    GetHeaderData(column, c.text, c.text_color, c.background, c.format);
  } else if (column == -1) {
    GetRowNumberData(row, selected, c.text, c.text_color, c.background, c.format);
  } else {
    GetCellDataEx(row, column, selected, c.text, c.text_color, c.background, c.format, c.image, c.rich);
  }
  // The grid has painted the hover row's background; only a flash shows through it.
  if (row >= 0 && hover && !selected && c.background != kRiseFlash && c.background != kFallFlash) {
    // This replaces kMarkFill too, so a marked cell loses its fill while hovered.
    c.background = kRowBack;
  }
  return c;
}

namespace {

int TextWidth(HDC dc, const std::wstring& text) {
  SIZE size{};
  if (!text.empty()) GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Where single-line text of `width` ends inside `rect` under `format`.
int TextEnd(const RECT& rect, UINT format, int width) {
  // For example, a rect from 5 to 105 with text 40 wide gives 5 + 30 + 40 = 75.
  if (format & DT_CENTER) return rect.left + (rect.right - rect.left - width) / 2 + width;
  return rect.left + width;
}

void DrawArrow(HDC dc, HBITMAP arrow, const RECT& source, int x, int y, int width) {
  const int height = source.bottom - source.top;
  if (width <= 0 || height <= 0) return;
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, arrow);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, x, y, width, height, src, source.left, source.top, width, height, blend);
  // The bitmap belongs to the caller and must be out of the temporary context before that is
  // deleted.
  SelectObject(src, old);
  DeleteDC(src);
}

void DrawPlain(HDC dc, const std::wstring& text, RECT rect, UINT format) {
  if (!text.empty()) DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

}  // namespace

int GridListDataModel::DrawCell(int row, int column, HDC dc, const RECT& rect, bool selected, int /*reserved*/,
                                bool hover, int sort_state, HBITMAP arrow, const RECT* arrow_source,
                                DuiLib::CPaintManagerUI* pm) {
  const GridCellContent cell = QueryCell(row, column, selected, hover);
  if (drawn_sink_) {
    drawn_sink_->valid = true;
    drawn_sink_->content = cell;
  }
  // Header cells stay out: their look also depends on the sort arrow, which the key does not hold.
  if (pictures_ && row >= 0 && dc == pictures_->dc && CellPictureCache::Keepable(cell) &&
      pictures_->cache->OnSurface(rect)) {
    CellPictureCache::Key key{cell, rect.right - rect.left, rect.bottom - rect.top, pictures_->ground,
                              pictures_->line, GetCurrentObject(dc, OBJ_FONT)};
    if (!pictures_->cache->Put(key, rect)) {
      // The cell must be painted before Keep, which takes its picture from the surface.
      PaintCell(cell, row, column, dc, rect, sort_state, arrow, arrow_source, pm);
      pictures_->cache->Keep(std::move(key), rect);
    }
    return 0;
  }
  PaintCell(cell, row, column, dc, rect, sort_state, arrow, arrow_source, pm);
  return 0;
}

void GridListDataModel::PaintCell(const GridCellContent& cell, int row, int column, HDC dc, const RECT& rect,
                                  int sort_state, HBITMAP arrow, const RECT* arrow_source,
                                  DuiLib::CPaintManagerUI* pm) {
  if (!dc || rect.left >= rect.right) return;

  RECT text_rect = rect;
  text_rect.left += 5;
  text_rect.right -= 5;
  COLORREF color = cell.text_color;
  // A flash overrides the model's text colour; kMarkFill does not.
  if (cell.background == kRiseFlash) color = kRiseFlashText;
  if (cell.background == kFallFlash) color = kFallFlashText;
  const COLORREF old_color = GetTextColor(dc);
  const int old_mode = SetBkMode(dc, TRANSPARENT);

  const bool sorted_header = row == -1 && column >= 0 && sort_state != 0 && arrow && arrow_source;
  if (sorted_header) {
    SetTextColor(dc, color);
    const int arrow_w = arrow_source->right - arrow_source->left;
    const int arrow_h = arrow_source->bottom - arrow_source->top;
    const int y = text_rect.top + (text_rect.bottom - text_rect.top - arrow_h) / 2 + 2;
    // TextWidth measures one line and cannot tell where wrapped text ends, so the arrow is pinned
    // to the right edge and the text gives way. With text_rect 5 to 95 and an arrow 10 wide, the
    // arrow starts at 85 and the text stops at 80.
    if (cell.format & (DT_RIGHT | DT_WORDBREAK)) {
      const int x = text_rect.right - arrow_w;
      RECT shortened = text_rect;
      shortened.right -= arrow_w + 5;
      DrawPlain(dc, cell.text, shortened, cell.format);
      DrawArrow(dc, arrow, *arrow_source, x, y, arrow_w);
    } else {
      const int end = TextEnd(text_rect, cell.format, TextWidth(dc, cell.text));
      const int x = end + 5;
      DrawPlain(dc, cell.text, text_rect, cell.format);
      DrawArrow(dc, arrow, *arrow_source, x, y, std::min(arrow_w, text_rect.right - end - 5));
    }
  } else if (!cell.image.empty()) {
    SetTextColor(dc, color);
    Gdiplus::Image* picture = Gdiplus::Image::FromFile(cell.image.c_str());
    // Without a picture both sizes are 0: the text is still drawn and DrawImage is skipped.
    const int pw = picture ? static_cast<int>(picture->GetWidth()) : 0;
    const int ph = picture ? static_cast<int>(picture->GetHeight()) : 0;
    RECT drawn = text_rect;
    int x;
    if (cell.format & DT_RIGHT) {
      x = text_rect.right - pw;
      drawn.right -= pw + 5;
    } else {
      x = TextEnd(text_rect, cell.format, TextWidth(dc, cell.text)) + 5;
    }
    const int y = text_rect.top + (text_rect.bottom - text_rect.top - ph) / 2 + 1;
    DrawPlain(dc, cell.text, drawn, cell.format);
    if (picture && pw > 0 && ph > 0) {
      // Scoped to this block so that GDI+ releases the context and the picture before the delete
      // below.
      Gdiplus::Graphics g(dc);
      g.DrawImage(picture, x, y, pw, ph);
    }
    delete picture;
  } else {
    const bool filled = cell.background == kRiseFlash || cell.background == kFallFlash || cell.background == kMarkFill;
    if (row >= 0 && column >= 0 && filled) {
      // FillRect excludes the right and bottom edges, so a cell 100 wide fills columns 0 to 98 and
      // its last pixel column and row keep what was there.
      RECT fill{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
      const COLORREF old_brush = SetDCBrushColor(dc, cell.background);
      FillRect(dc, &fill, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
      SetDCBrushColor(dc, old_brush);
    }
    if (cell.rich) {
      const COLORREF c = cell.text_color;
      // COLORREF holds red in the low byte, ARGB in the third, so the channels are swapped and
      // alpha made opaque: 0x000001FF becomes 0xFFFF0100.
      const DWORD argb = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      int links = 0;
      DuiLib::CRenderEngine::DrawHtmlText(dc, pm, text_rect, cell.text.c_str(), argb, nullptr, nullptr, links,
                                          cell.format);
    } else {
      SetTextColor(dc, color);
      DrawPlain(dc, cell.text, text_rect, cell.format);
    }
  }
  // The context is shared with the caller, so every branch must reach these restores; an early
  // return added above would leak the cell's colour and mode into later drawing.
  SetTextColor(dc, old_color);
  SetBkMode(dc, old_mode);
}
