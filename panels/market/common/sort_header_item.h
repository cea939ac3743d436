// CSortHeaderItemUI ("SortHeaderItem" in layouts): a list header item that draws its fore image,
// which the list header sort sets to the sort arrow of the sorted column (an item without a
// "sort_img" child gets the arrow as its fore image, placed at its right end).
//
// Thread safety: UI thread only.
#pragma once

#include "UIlib.h"

class CSortHeaderItemUI : public DuiLib::CListHeaderItemUI {
 public:
  const wchar_t* GetClass() const override { return L"SortHeaderItemUI"; }
  void PaintStatusImage(HDC hDC) override {
    if (GetForeImage() && *GetForeImage()) DrawImage(hDC, GetForeImage());
  }
};

// Registers the control with the dialog builder; safe to call again.
void RegisterSortHeaderItem();
