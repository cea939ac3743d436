// CCommonGridUI: the grid control of pages that show securities. On top of the wrapper it acts
// on its own notifications: double click, Enter, F1, F5 and F10 open the row's detail page with
// the grid's rows as its paging list; Insert and Delete add the row to or remove it from the
// watch-list; a right click shows the CMenuHQ menu (or, with an empty menu layout, goes to the
// page) and the grid carries out the menu's command; a selection tells the owner page which
// security it was; a watch-list change repaints the grid from fresh cells.
//
// The watch-list and the detail paging are reached through grid_services.h; the detail pages
// open through the page-tag handler of the grid's top-level window (the default handler when
// that window has none).
//
// Thread safety: UI thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_data_model.h"

class CCommonGridUI : public CGridCtrlUI {
 public:
  static constexpr const wchar_t* kDefaultMenuLayout = L"menu_layout/menu_hq.xml";

  CCommonGridUI();
  ~CCommonGridUI() override;

  static DuiLib::CControlUI* CreateControl();
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;

  using CGridCtrlUI::Init;
  // The owner page: its paint manager and itself (null: no selection notifications). Called
  // once by the page after its layout is built.
  void Init(DuiLib::CPaintManagerUI* owner_manager, DuiLib::CControlUI* owner);
  // "menu_layout/menu_star.xml", or empty for no menu (the right click goes to the page).
  void SetMenuLayout(const std::wstring& layout) { menu_layout_ = layout; }

  // Opens the detail page of a security (narrow code and name) with the grid's rows as its
  // paging list. The first flag set of F1, F10, F5 picks the page.
  void ShowStockDetail(int market, const std::string& code, const std::string& name, bool f1, bool f10, bool f5);
  bool OnGridNotify(void* param);
  // (x, y): the click in the grid window's client coordinates.
  void ShowGridMenu(int market, const std::string& code, const std::string& name, int x, int y,
                    const std::vector<HQRowIndex>& rows);
  void OnGridMenuCommand(DuiLib::TNotifyUI& msg);
  void OnZxgStockChanged(int kind, int extra, int plate_id);

  // "序号" for a negative index, else the title of that row of the column table.
  static std::wstring GetColumnTitle(int column);

 private:
  // Sends to the owner page, asynchronously; nothing without an owner.
  void NotifyOwner(const wchar_t* type, WPARAM wparam);
  void ShowZxgError(WPARAM kind);

  DuiLib::CPaintManagerUI* owner_manager_ = nullptr;
  DuiLib::CControlUI* owner_ = nullptr;
  std::wstring menu_layout_ = kDefaultMenuLayout;
};
