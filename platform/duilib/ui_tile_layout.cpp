/*
 * Arranges visible children in a grid of equal columns, row by row, and passes the total height on
 * for the scroll bar. SetPos does the work: the base call first, because m_rcItem feeds the
 * content rectangle, then the columns, then the rows. Floating children are placed by SetFloatPos
 * and take no cell.
 */
#include "ui_tile_layout.h"

#include <algorithm>
#include <cwchar>

namespace DuiLib {

const wchar_t* CTileLayoutUI::GetClass() const { return L"TileLayoutUI"; }

LPVOID CTileLayoutUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"TileLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

void CTileLayoutUI::SetItemSize(SIZE sz) {
  m_szItem = SIZE{std::max<LONG>(0, sz.cx), std::max<LONG>(0, sz.cy)};
  NeedUpdate();
}

void CTileLayoutUI::SetColumns(int nCols) {
  // SetPos divides by the column count, so it may not fall below 1.
  m_nColumns = std::max(1, nCols);
  NeedUpdate();
}

void CTileLayoutUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  if (wcscmp(pstrName, L"itemsize") == 0) SetItemSize(ParseSize(pstrValue));
  else if (wcscmp(pstrName, L"columns") == 0) SetColumns(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  else CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CTileLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  const RECT content = ContentRect(m_rcItem);
  const int width = std::max<int>(0, content.right - content.left);
  const int gap = m_iChildPadding;
  int cols = m_nColumns;
  // The extra gap makes up for the last tile having none after it: width 350, gap 10 and item
  // width 100 give 360 / 110 = 3 columns, and tileW then stretches to (350 - 20) / 3 = 110.
  if (m_szItem.cx > 0) cols = std::max(1, (width + gap) / (m_szItem.cx + gap));
  const int tileW = std::max(0, (width - (cols - 1) * gap) / cols);

  std::vector<CControlUI*> tiles;
  for (size_t i = 0; i < m_items.size(); ++i) {
    CControlUI* c = m_items[i];
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) SetFloatPos(static_cast<int>(i));
    else tiles.push_back(c);
  }
  int y = content.top - m_szScrollPos.cy;
  int needed = 0;
  for (size_t row = 0; row * cols < tiles.size(); ++row) {
    const size_t first = row * cols, last = std::min(tiles.size(), first + cols);
    int rowH = m_szItem.cy;
    // Without a fixed height, the tallest estimate plus its own vertical padding sets the row's
    // height.
    if (rowH <= 0) {
      for (size_t i = first; i < last; ++i) {
        const RECT pad = tiles[i]->GetPadding();
        SIZE est = tiles[i]->EstimateSize(SIZE{tileW, content.bottom - content.top});
        rowH = std::max<int>(rowH, est.cy + pad.top + pad.bottom);
      }
    }
    if (row > 0) {
      y += gap;
      needed += gap;
    }
    for (size_t i = first; i < last; ++i) {
      const int x = content.left + static_cast<int>(i - first) * (tileW + gap);
      const RECT pad = tiles[i]->GetPadding();
      RECT tile{x + pad.left, y + pad.top, x + tileW - pad.right, y + rowH - pad.bottom};
      // Padding larger than the tile would turn the rectangle inside out; it collapses to zero
      // size instead.
      if (tile.right < tile.left) tile.right = tile.left;
      if (tile.bottom < tile.top) tile.bottom = tile.top;
      tiles[i]->SetPos(tile, false);
    }
    y += rowH;
    needed += rowH;
  }
  // The height in needed leaves out the scroll offset that y carries, so scrolling does not change
  // it.
  ProcessScrollBar(content, width, needed);
}

}  // namespace DuiLib
