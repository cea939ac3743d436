// Lists that pages create in code or name in layouts:
// - CKeyListUI: a list that, while the mouse is over it and it has the focus, keeps PgUp and
//   PgDn from the global shortcut actions, so the keys page the list instead.
// - CListScrollFocusUI: a list whose arrow keys move the selection one row and stop at both
//   ends, which takes the focus when wheeled, and whose selection does not scroll.
// - CListContainerElementExUI: a list row that reports right releases ("itemclick", then
//   "itemrclick") and double clicks ("dbclick"), raises OnResize (with the row) when its width
//   changes, and keeps one VARIANT per column for sorting and filtering (ListRowValues); the
//   row owns them and frees their strings.
// UI thread only.
#pragma once

#include <string>

#include "UIlib.h"
#include "shell/shortcut_handler.h"
#include "ui/controls/list_row_values.h"
#include "win32/oleauto.h"

class CKeyListUI : public DuiLib::CListUI, public shortcut_rel::IShortCutHandler {
 public:
  // The shortcut ids of PgUp and PgDn.
  static constexpr uint16_t kPageUpShortcut = 16;
  static constexpr uint16_t kPageDownShortcut = 17;

  ~CKeyListUI() override;
  // Registers the list for the two keys; the toolkit's init steps do not run for this list.
  void Init() override;
  // False (stop the global action) for PgUp and PgDn while the list is focused, visible, under
  // the cursor and in a visible window.
  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;

 private:
  bool m_bRegistered = false;
};

class CListScrollFocusUI : public CKeyListUI {
 public:
  const wchar_t* GetClass() const override;
  void DoEvent(DuiLib::TEventUI& event) override;
  // Clears the selection and selects `iIndex` without scrolling to it; the list takes the focus
  // only when the mouse was last inside it. "itemselect" (wParam = index) when the current
  // index changed.
  bool SelectItem(int iIndex, bool bTakeFocus = false) override;
  int GetCurSel() const override { return m_iCurrent; }

 private:
  int m_iCurrent = -1;
};

// Values to store in a row: a VT_I4 or VT_R4 VARIANT, which owns nothing.
VARIANT MakeIntVariant(LONG value);
VARIANT MakeFloatVariant(FLOAT value);

class CListContainerElementExUI : public DuiLib::CListContainerElementUI {
 public:
  ~CListContainerElementExUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  // Column index -> value, owned by the row, which clears them (freeing BSTRs) when it is
  // destroyed. `Values()[key] = heap_variant` hands a heap VARIANT to the row.
  ListRowValues& Values() { return m_values; }

  // Stores a copy of `value` under `key`: VT_BSTR (the string copied), VT_I4 or VT_R4; any
  // other type leaves the stored value as it was. The key takes the type of the value stored
  // last. A string that cannot be copied leaves a key's previous value (a new key holds a null
  // string).
  void SetItemValue(int key, const VARIANT& value);
  // The value under `key`, or null for a key never set; valid until the key is set again or
  // the row is destroyed (setting other keys moves nothing).
  const VARIANT* GetItemValue(int key) const;
  // SetItemValue with a VT_BSTR copy of |text|.
  void SetItemText(int key, const std::wstring& text);

  DuiLib::CEventSource OnResize;

 private:
  ListRowValues m_values;
};

// |control| as an extended row, null for any other control. A row of exactly this class is told
// by its type alone, which spares a dynamic_cast per row when a list of thousands is sorted.
CListContainerElementExUI* AsListRowEx(DuiLib::CControlUI* control);
