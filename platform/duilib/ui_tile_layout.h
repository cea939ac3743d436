// CTileLayoutUI: children in rows of equal tiles, filled left to right. `columns` fixes the
// column count; `itemsize="w,h"` instead fits as many w-wide columns as the width allows
// (at least one) and gives every row the height h. Tiles share the width equally, with
// `childpadding` between them across and down. Without a tile height, each row is as tall as its
// tallest child's estimate. With `vscrollbar` the rows scroll.
#pragma once

#include "ui_container.h"

namespace DuiLib {

class CTileLayoutUI : public CContainerUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;

  SIZE GetItemSize() const { return m_szItem; }
  void SetItemSize(SIZE sz);
  int GetColumns() const { return m_nColumns; }
  void SetColumns(int nCols);

 private:
  SIZE m_szItem{0, 0};
  int m_nColumns = 1;
};

}  // namespace DuiLib
