// CVirtualListUI: a vertical list of very many equal-height items that keeps only as many item
// containers as fit in its height plus one. While the user scrolls it recycles them and asks an
// adapter to fill each for the data index it now shows; the scroll range is that of the whole
// list (count x item height), so the bar behaves as if every item existed. Without an adapter,
// or while the adapter has no items, it is a plain vertical layout.
// Not thread safe: UI thread only.
#pragma once

#include "ui_container.h"

namespace DuiLib {

// Supplies the data of a virtual list; not owned by the list.
class IVirtualAdapter {
 public:
  virtual ~IVirtualAdapter() = default;
  virtual int GetCount() = 0;
  virtual int GetItemHeight() = 0;
  // Shows data item `index` in `pItem`. `pFirstChild` is the item's child at index 0, or null
  // while the item has none: the adapter creates the item's content then, and only then, since
  // every relayout refills every item.
  virtual void FillItem(int index, CControlUI* pFirstChild, CContainerUI* pItem) = 0;
};

class CVirtualListUI : public CVerticalLayoutUI {
 public:
  CVirtualListUI();
  ~CVirtualListUI() override;

  const wchar_t* GetClass() const override;
  UINT GetControlFlags() const override { return UIFLAG_TABSTOP; }

  void SetAdapter(IVirtualAdapter* pAdapter);
  IVirtualAdapter* GetAdapter() const { return m_pAdapter; }
  // The data index the first item container shows.
  int GetTopIndex() const { return m_nTopIndex; }

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetScrollPos(SIZE szPos, bool bNotify = true) override;

  // Sizes the pool to the height, recycles items that scrolled out of view to the other end,
  // and refills every item. Forced, every item is placed again from the scroll position.
  void Relayout(bool bForce);

 private:
  // The adapter's count and item height when it has items to show; false otherwise.
  bool Active(int* count, int* itemHeight) const;
  void PlaceAll(const RECT& client, int offset, int itemHeight);

  IVirtualAdapter* m_pAdapter = nullptr;
  int m_nTopIndex = 0;
  int m_nPrevScrollPos = 0;
};

}  // namespace DuiLib
