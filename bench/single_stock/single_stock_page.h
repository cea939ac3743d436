// The single-stock page both single-stock benchmarks measure: the program's controls, skin and
// strings, 600000 in the code table, and its page opened by the main panel's controller in the
// page area on a host window.
#pragma once

#include <fstream>
#include <sstream>

#include <windows.h>

#include "UIlib.h"
#include "app/shell/page_controller/main_panel_controller.h"
#include "bench/common/page_area.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "panels/stock/single/single_stock_panel.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace single_stock_bench {

// The controls, the skin folder and the string bundle, as the program loads them.
inline void LoadSkinAndStrings() {
  RegisterCommonControls();
  RegisterSingleDetailTabLayout();
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::Utf8ToWide(QRVL_SOURCE_DIR "/res/skin").c_str());
  std::ifstream in(QRVL_SOURCE_DIR "/res/skin/i18n/string_bundle.xml");
  std::stringstream text;
  text << in.rdbuf();
  DuiLib::CResourceManager::GetInstance().LoadText(DuiLib::Utf8ToWide(text.str()).c_str());
}

// 600000 in the code table, so that the page opens on a known stock.
inline void AddBenchStock() {
  data_center::MarketCodeInfo info;
  info.sCode = "600000";
  info.sName = "PF";
  info.shtType = 2;
  info.cDecimals = 2;
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", {info});
}

// The page area on |host| (1600 x 900) with 600000's single-stock page open. Returns the
// controller (one reference held; give it to CloseSingleStockPage) and sets |panel|, null when
// the page did not open.
inline MainPanelController* OpenSingleStockPage(HWND host, DuiLib::CPaintManagerUI& pm, SingleStockPanel** panel) {
  pm.Init(host);
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.Create(qrvl_bench::kPageAreaMarkup, nullptr, nullptr, &pm);
  pm.AttachDialog(root);
  root->SetPos(RECT{0, 0, 1600, 900}, false);
  MainPanelController::Services services;
  services.usage = [](int, int) {};
  services.msgBox = [](HWND, const wchar_t*, const wchar_t*, const wchar_t*, int, int) { return 0; };
  auto* controller = new MainPanelController(nullptr, services);
  controller->AddRef();
  controller->SetContainers(static_cast<DuiLib::CTabLayoutUI*>(pm.FindControl(L"global_page_tag_tablayout")),
                            static_cast<DuiLib::CTabLayoutUI*>(pm.FindControl(L"main_market_tab")));
  controller->SetPageTagBar(static_cast<CTagTabLayoutUI*>(pm.FindControl(L"global_page_tag")));
  controller->ShowSingleStock(1, L"600000", L"", 0, nullptr, 18, {});
  *panel = static_cast<SingleStockPanel*>(controller->GetDetailPanel(kDetailSingleStock));
  return controller;
}

inline void CloseSingleStockPage(MainPanelController* controller) {
  if (!controller) return;
  controller->Detach();
  controller->Release();
}

}  // namespace single_stock_bench
