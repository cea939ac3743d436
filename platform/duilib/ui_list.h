// The list family: CListUI (a header over a scrolling body of elements) and its parts.
// "itemselect" (wParam = new, lParam = old) is synchronous and fires on every SelectItem, also
// when the same item is selected again; elements send "itemclick", "itemactivate" (double-click
// or Enter) and "itemrclick"; header items send "headerclick" and, when checkable,
// "listheaditemchecked" (wParam = column, lParam = state).
// Not thread safe: UI thread only.
#pragma once

#include <vector>

#include "ui_container.h"

namespace DuiLib {

typedef int(CALLBACK* PULVCompareFunc)(UINT_PTR, UINT_PTR, UINT_PTR);

constexpr int UILIST_MAX_COLUMNS = 64;

// The look every element of a list shares.
struct TListInfoUI {
  int nColumns = 0;
  RECT rcColumn[UILIST_MAX_COLUMNS]{};
  int nFont = -1;
  UINT uTextStyle = DT_VCENTER | DT_SINGLELINE;
  RECT rcTextPadding{};
  DWORD dwTextColor = 0;
  DWORD dwBkColor = 0;
  DWORD dwSelectedTextColor = 0;
  DWORD dwSelectedBkColor = 0;
  DWORD dwHotTextColor = 0;
  DWORD dwHotBkColor = 0;
  DWORD dwDisabledTextColor = 0;
  DWORD dwDisabledBkColor = 0;
  DWORD dwLineColor = 0;
  bool bAlternateBk = false;
  bool bShowHtml = false;
  bool bShowRowLine = false;
  bool bShowColumnLine = false;
  // Image strings drawn over the item colours: the plain one first, then the state's own.
  CDuiString sBkImage;
  CDuiString sHotImage;
  CDuiString sSelectedImage;
  CDuiString sDisabledImage;
};

// Sets an item* look attribute shared by lists and combos; false when `name` is not one.
bool SetListInfoAttribute(TListInfoUI* info, const wchar_t* name, const wchar_t* value);

class IListOwnerUI {
 public:
  virtual ~IListOwnerUI() = default;
  virtual TListInfoUI* GetListInfo() = 0;
  virtual int GetCurSel() const = 0;
  virtual bool SelectItem(int iIndex, bool bTakeFocus = false) = 0;
  virtual bool SelectMultiItem(int iIndex, bool bTakeFocus = false) = 0;
  virtual bool UnSelectItem(int iIndex, bool bOthers = false) = 0;
  virtual bool IsMultiSelect() const = 0;
  virtual void DoEvent(TEventUI& event) = 0;
};

class IListItemUI {
 public:
  virtual ~IListItemUI() = default;
  virtual int GetIndex() const = 0;
  virtual void SetIndex(int iIndex) = 0;
  virtual IListOwnerUI* GetOwner() = 0;
  virtual void SetOwner(CControlUI* pOwner) = 0;
  virtual bool IsSelected() const = 0;
  virtual bool Select(bool bSelect = true) = 0;
};

class CListHeaderUI : public CHorizontalLayoutUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  SIZE EstimateSize(SIZE szAvailable) override;
};

class CListHeaderItemUI : public CControlUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  UINT GetControlFlags() const override;
  bool IsCheckable() const { return m_bCheckable; }
  bool GetCheck() const { return m_bChecked; }
  void SetCheck(bool bCheck, bool bNotify = true);
  void DoEvent(TEventUI& event) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void PaintText(HDC hDC) override;

 private:
  int ColumnIndex() const;
  bool m_bCheckable = false;
  bool m_bChecked = false;
  int m_iFont = -1;
  DWORD m_dwTextColor = 0;
  UINT m_uTextStyle = DT_VCENTER | DT_CENTER | DT_SINGLELINE;
};

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
 public:
  CListUI();
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  UINT GetControlFlags() const override { return UIFLAG_TABSTOP; }

  CListHeaderUI* GetHeader() const { return m_pHeader; }
  CVerticalLayoutUI* GetList() const { return m_pList; }
  TListInfoUI* GetListInfo() override { return &m_ListInfo; }

  // Items are the body's elements; a header added here replaces the header.
  CControlUI* GetItemAt(int iIndex) const override;
  int GetItemIndex(CControlUI* pControl) const override;
  bool SetItemIndex(CControlUI* pControl, int iIndex) override;
  int GetCount() const override;
  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  int GetCurSel() const override { return m_iCurSel; }
  bool SelectItem(int iIndex, bool bTakeFocus = false) override;
  bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override;
  bool UnSelectItem(int iIndex, bool bOthers = false) override;
  bool IsMultiSelect() const override { return m_bMultiSel; }
  void SetMultiSelect(bool b);
  std::vector<int> GetSelectedItems() const { return m_aSelItems; }
  // Sorts the elements with `cmp(a, b, data)` (< 0 puts a first) and renumbers them.
  bool SortItems(PULVCompareFunc pfnCompare, UINT_PTR dwData);
  // Puts the rows in |order|, which must hold exactly the list's rows (a sort whose order is
  // already known); false, with the rows as they were, otherwise.
  bool SetItemOrder(const std::vector<CControlUI*>& order);
  // The same with the rows' present indexes (each of 0..count-1 once), checked without a sort.
  bool SetItemOrderByIndex(const std::vector<int>& order);
  void EnsureVisible(int iIndex);
  // True while the rows wait for a layout (after a reorder, an add or a remove): the next paint
  // lays out and repaints every visible row.
  bool IsLayoutPending() const;

  void DoEvent(TEventUI& event) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;

 private:
  void Renumber(int from = 0);
  int m_iCurSel = -1;
  bool m_bMultiSel = false;
  std::vector<int> m_aSelItems;
  CListHeaderUI* m_pHeader;
  CVerticalLayoutUI* m_pList;
  TListInfoUI m_ListInfo;
};

// Shared behaviour of list elements: selection, hot state, click notifications.
class CListElementUI : public CControlUI, public IListItemUI {
 public:
  LPVOID GetInterface(const wchar_t* pstrName) override;
  int GetIndex() const override { return m_iIndex; }
  void SetIndex(int i) override { m_iIndex = i; }
  IListOwnerUI* GetOwner() override { return m_pOwner; }
  void SetOwner(CControlUI* pOwner) override;
  bool IsSelected() const override { return m_bSelected; }
  bool Select(bool bSelect = true) override;
  void DoEvent(TEventUI& event) override;
  void PaintBkColor(HDC hDC) override;
  // The item's background: its state colour, then the item images. Elements that draw their
  // selection themselves override it and leave the selected image out.
  virtual void DrawItemBk(HDC hDC, const RECT& rcItem);

 protected:
  void DrawItemBkImages(HDC hDC, const RECT& rcItem, bool bSelectedImage);
  int m_iIndex = -1;
  bool m_bSelected = false;
  bool m_bHot = false;
  IListOwnerUI* m_pOwner = nullptr;
};

class CListLabelElementUI : public CListElementUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void PaintText(HDC hDC) override;
};

class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  int GetIndex() const override { return m_iIndex; }
  void SetIndex(int i) override { m_iIndex = i; }
  IListOwnerUI* GetOwner() override { return m_pOwner; }
  void SetOwner(CControlUI* pOwner) override;
  bool IsSelected() const override { return m_bSelected; }
  bool Select(bool bSelect = true) override;
  void DoEvent(TEventUI& event) override;
  void PaintBkColor(HDC hDC) override;
  // As CListElementUI::DrawItemBk.
  virtual void DrawItemBk(HDC hDC, const RECT& rcItem);

 protected:
  void DrawItemBkImages(HDC hDC, const RECT& rcItem, bool bSelectedImage);

 private:
  int m_iIndex = -1;
  bool m_bSelected = false;
  bool m_bHot = false;
  IListOwnerUI* m_pOwner = nullptr;
};

}  // namespace DuiLib
