// CDrawToolBar: the floating drawing toolbar. The user picks a drawing tool (from nine groups,
// each showing one button and a menu of the rest), a line colour and width, shows or hides all
// drawings, and deletes the selected drawing or all of them. It drives the store of one chart
// at a time: the chart that shows it binds it to its own store (Bind).
//
// The main window owns two instances for its whole life, created hidden: a CDrawToolBar for
// the K-line charts (MainDrawToolBar()) and a CDrawToolBarFS with its own layout that stays
// hidden. The chart's context menu reaches the toolbar as the posted messages
// kMsgChooseColor, kMsgConfirmDeleteAll and kMsgEditText.
//
// Colours: the store's are COLORREF (0x00BBGGRR); the colour button shows 0xFFRRGGBB.
//
// Thread safety: UI thread only (the commands check it in debug builds).
#pragma once

#include <set>
#include <string>

#include "UIlib.h"
#include "charts/drawing/draw_obj_mgr.h"
#include "platform/threading/thread_checker.h"

class CDrawToolBar;

// The small child windows that show the current width and colour on the toolbar.
class CDrawToolBarSwatch : public DuiLib::WindowImplBase {
 public:
  CDrawToolBarSwatch(CDrawToolBar* owner, const wchar_t* class_name, const wchar_t* layout, const wchar_t* control,
                     const wchar_t* forwards_to);

 protected:
  const wchar_t* GetWindowClassName() const override { return class_name_; }
  DuiLib::CDuiString GetSkinFile() override { return layout_; }
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  CDrawToolBar* owner_;
  const wchar_t* class_name_;
  const wchar_t* layout_;
  const wchar_t* control_;
  const wchar_t* forwards_to_;  // a click on the swatch is a click on this toolbar button
};

class CDrawToolBar : public DuiLib::WindowImplBase, public IDrawToolBar {
 public:
  static constexpr UINT kMsgChooseColor = 1229;
  static constexpr UINT kMsgConfirmDeleteAll = 1230;
  static constexpr UINT kMsgEditText = 1231;

  CDrawToolBar();
  // Releases every store that points at it, closes the window when it exists, then frees the
  // two swatches.
  ~CDrawToolBar() override;

  // Creates the window (once) as a popup owned by `parent`, sized by its layout, with the width
  // and colour swatches; "stop" starts disabled. Returns the window.
  HWND CreateToolBar(HWND parent);

  // Binds the toolbar to a chart's store (and the store to it), then shows its colour and width.
  void Bind(CDrawObjMgr* store);
  CDrawObjMgr* store() const { return m_pStore; }

  // IDrawToolBar.
  bool IsToolBarVisible() override;
  void UpdateColorWidthBtn() override;
  void OnStoreReleased(CDrawObjMgr* store) override;

  // The toolbar's commands, by button name (any case).
  using DuiLib::WindowImplBase::OnClick;
  void OnClick(const std::wstring& name);
  // Picks the tool of a tool button; "stop" is enabled by any name.
  void SelectTool(const std::wstring& name);
  // A group menu's item "menu_<button>": the button becomes its group's visible one and its tool
  // is picked. False for an item without a button of groups 1-9.
  bool SelectFromMenu(const std::wstring& item);
  void SetLineWidth(const std::wstring& text);
  void ChooseLineColor();
  void ConfirmDeleteAll();
  // Enables the tool, group and delete buttons while the drawings are shown.
  void EnableToolButtons();

  // The visible button of group g (1-9); null for groups without buttons.
  DuiLib::CControlUI* GroupButton(int g) const { return g >= 1 && g <= 9 ? m_pGroupBtn[g] : nullptr; }
  HWND ColorBarWindow() const { return m_colorBar.GetHWND(); }
  HWND WidthBarWindow() const { return m_widthBar.GetHWND(); }

 protected:
  CDrawToolBar(const wchar_t* class_name, const wchar_t* layout, int bars_y);
  const wchar_t* GetWindowClassName() const override { return m_className; }
  DuiLib::CDuiString GetSkinFile() override { return m_layout; }
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 private:
  void ShowToolMenu(const std::wstring& name, int group);
  void ShowWidthMenu();
  void OpenMenu(const std::wstring& layout, POINT screen);
  void RepaintChart();
  DuiLib::CControlUI* Control(const wchar_t* name) const;

  CDrawObjMgr* m_pStore = nullptr;
  // Every store bound so far that still points here: a store keeps its toolbar after another
  // chart takes it over, and each must forget the toolbar when it goes.
  std::set<CDrawObjMgr*> m_stores;
  DuiLib::CControlUI* m_pGroupBtn[10] = {};
  CDrawToolBarSwatch m_colorBar;
  CDrawToolBarSwatch m_widthBar;
  int m_barsY;
  const wchar_t* m_className;
  const wchar_t* m_layout;
  platform::ThreadChecker m_uiThread;
};

class CDrawToolBarFS : public CDrawToolBar {
 public:
  CDrawToolBarFS();
};

// The main window's two toolbars, set when it creates them (null before and after).
void SetMainDrawToolBars(CDrawToolBar* toolbar, CDrawToolBarFS* toolbar_fs);
CDrawToolBar* MainDrawToolBar();
CDrawToolBarFS* MainDrawToolBarFS();

// A chart's side of the main window's toolbar: binds it to the chart's `store` and shows it
// without activating it when `show` (the chart in full mode, on a K-line period, with its
// toolbar switch on), hiding the second toolbar; otherwise hides it. Returns the toolbar, or
// null when the main window has none.
CDrawToolBar* AttachMainDrawToolBar(CDrawObjMgr* store, bool show);
