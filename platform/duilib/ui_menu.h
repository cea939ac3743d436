// Context menus: CMenuWnd is a popup window showing a CMenuUI built from markup; nested
// CMenuElementUI elements form sub-menus, shown when their parent item is hovered
// ("POP_CHILD_MENU"). A click on a leaf hands "itemclick" (sender = the element) to the top
// menu window's DeliverItemClick, which by default sends it through the paint manager of the
// window that opened the menu; then every menu level closes. Esc, a click elsewhere or focus
// leaving the menus closes them; a closed menu deletes itself, and it dies with the window that
// opened it.
// Menus can be built in code after Init: create CMenuElementUI items, style them with the menu's
// "MenuElement" default list, nest them, add them to GetMenuUI() and call ResizeMenu. A sub-menu
// can be filled when it opens: the "POP_CHILD_MENU" receiver gets the new CMenuWnd in wParam.
// Not thread safe: UI thread only.
#pragma once

#include <map>
#include <vector>

#include "ui_list.h"
#include "ui_window.h"

namespace DuiLib {

enum MenuAlignment {
  eMenuAlignment_Left = 1 << 1,    // the point is the menu's left edge
  eMenuAlignment_Top = 1 << 2,     // the point is the menu's top edge
  eMenuAlignment_Right = 1 << 3,   // the point is the menu's right edge
  eMenuAlignment_Bottom = 1 << 4,  // the point is the menu's bottom edge
};

typedef std::map<CDuiString, bool> CStdStringPtrMap_MenuCheck;

class CMenuWnd;

// Keeps the open menu windows so one click can close them all.
class ContextMenuObserver {
 public:
  static ContextMenuObserver& Get();
  void Add(CMenuWnd* w);
  void Remove(CMenuWnd* w);
  void CloseAll();
  bool IsMenuWindow(HWND h) const;
  size_t OpenCount() const { return menus_.size(); }

 private:
  std::vector<CMenuWnd*> menus_;
};

class CMenuUI : public CListUI {
 public:
  CMenuUI();
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  SIZE EstimateSize(SIZE szAvailable) override;
};

class CMenuElementUI : public CListContainerElementUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  bool HasSubMenu() const;
  std::vector<CMenuElementUI*> SubItems() const;
  bool IsChecked() const { return m_bChecked; }
  void SetChecked(bool b) { m_bChecked = b; Invalidate(); }
  SIZE EstimateSize(SIZE szAvailable) override;
  void DoEvent(TEventUI& event) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  // Opens this item's sub-menu window beside it and then sends "POP_CHILD_MENU" (sender = this
  // item, wParam = the new CMenuWnd*) through the item's paint manager, so a receiver can fill
  // the sub-menu or select its current item. Synchronous: the window is alive during the call.
  // Returns null when the item is not in an open menu or the window cannot be created.
  virtual CMenuWnd* CreateMenuWnd();
  CMenuWnd* m_pSubMenu = nullptr;

 private:
  bool m_bChecked = false;
  bool m_bExpand = false;
  CDuiString m_sIcon;
};

class CMenuWnd : public CWindowWnd, public IDialogBuilderCallback {
 public:
  CMenuWnd() = default;
  // `pOwner` null: a top menu from `xml`; else the sub-menu of that element. `point` is in
  // screen coordinates; `align` is MenuAlignment flags (6 = the point is the top-left corner).
  void Init(CMenuElementUI* pOwner, const wchar_t* xml, POINT point, CPaintManagerUI* pMainPaintManager,
            CStdStringPtrMap_MenuCheck* pMenuCheckInfo = nullptr,
            DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);
  CMenuUI* GetMenuUI() const { return m_pLayout; }
  CPaintManagerUI& GetPaintManager() { return m_pm; }
  void RemoveItem(CMenuElementUI* pItem);
  // Takes the check marks from the check map again, sizes the window to its items and fits it
  // into the work area; call it after adding or removing items in code.
  void ResizeMenu();
  // The open sub-menu of this level, if any.
  CMenuWnd* GetSubMenu() const { return m_pChild; }
  CControlUI* CreateControl(const wchar_t* pstrClass) override;

 protected:
  // Receives the "itemclick" of a leaf of this menu or of one of its sub-menus (sender = the
  // item), synchronously, before the menus close. The default sends it through the opener's
  // paint manager (the item's own when the menu was opened without one). Menus that route or
  // stamp their clicks override it; the item's own OnNotify delegates see the message only when
  // it is sent through a paint manager.
  virtual void DeliverItemClick(TNotifyUI& msg);
  const wchar_t* GetWindowClassName() const override { return L"QrvlMenuWnd"; }
  UINT GetClassStyle() const override { return CS_DBLCLKS | CS_DROPSHADOW; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  friend class CMenuElementUI;
  CMenuWnd* OpenSubMenu(CMenuElementUI* item);
  // The menu of the chain that was opened at the top (this one for a top menu).
  CMenuWnd* TopMenu();
  void CloseSubMenus();
  void ApplyChecks();

  CMenuElementUI* m_pOwner = nullptr;
  CDuiString m_xml;
  POINT m_BasedPoint{};
  DWORD m_dwAlignment = 0;
  CPaintManagerUI* m_pMainPM = nullptr;
  CStdStringPtrMap_MenuCheck* m_pCheckInfo = nullptr;
  CPaintManagerUI m_pm;
  CMenuUI* m_pLayout = nullptr;
  CMenuWnd* m_pChild = nullptr;
  bool m_bCreating = false;
};

}  // namespace DuiLib
