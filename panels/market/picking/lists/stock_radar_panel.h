// MarketHuShenToolStockRadarPanel: the stock radar (page 61). The user ticks risk conditions
// and the web service lists the stocks that carry them, 200 a page, market-wide or only the
// user's watch-list; one stock can be looked up by name or code. The grid shows each stock's
// risk count and risk items as pictures. Nothing is asked until the user acts.
//
// Status tab pages: 0 at rest (no condition, a failed request, cleared conditions), 1 while a
// request is out, 2 the result, 3 no stock.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "panels/market/common/function_explain.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/picking/common/last_request.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/page_number_model.h"
#include "webapi/web_records.h"

class CCommonGridUI;

class MarketHuShenToolStockRadarPanel : public page_kit::KitPageWith<> {
 public:
  static constexpr uint16_t kType = 61;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_stock_radar_panel.xml";
  static constexpr int32_t kPageSize = 200;
  static constexpr int kIdlePage = 0;
  static constexpr int kWaitingPage = 1;
  static constexpr int kResultPage = 2;
  static constexpr int kNoStockPage = 3;

  explicit MarketHuShenToolStockRadarPanel(const PageCreateContext& context);

  DuiLib::CTabLayoutUI* status_tab() const { return status_tab_; }
  CCommonGridUI* grid() const { return grid_; }
  int32_t current_page() const { return current_page_; }
  int scope() const { return scope_; }
  int64_t radar_request_id() const { return radar_.id(); }
  int64_t explain_request_id() const { return explain_.request_id(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void OnNotify(DuiLib::TNotifyUI& msg);

  std::set<std::string> TickedRiskItems() const;
  void RequestStockRadar(int32_t page, bool search);
  void OnExecuteClick();
  void OnSingleStockClick();
  void OnScopeClick(int scope);
  void OnPageButtonClick(DuiLib::CControlUI* sender);
  void OnClearSearchClick();
  void OnClearConditionClick();
  void OnStockRadar(bool ok, const data_web_signal::GetStockRadarRsp& rsp);
  void ShowResult();
  void UpdatePageInfo();
  void ShowStatus(int page);

  std::set<std::string> risk_items_;
  int scope_ = 0;
  bool search_ = false;
  int32_t current_page_ = 0;
  PageNumberModel pager_;
  int32_t kept_total_ = 0;
  std::vector<data_web_signal::StockRadarItem> kept_rows_;
  picker::LastRequest<ui_data::web_answers::GetStockRadar> radar_;
  market_common::FunctionExplainOpener explain_;

  std::vector<DuiLib::CCheckBoxUI*> checkboxes_;
  DuiLib::CTabLayoutUI* status_tab_ = nullptr;
  DuiLib::CEditUI* search_edit_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  DuiLib::CControlUI* page_layout_ = nullptr;
  DuiLib::CLabelUI* page_label_ = nullptr;
  DuiLib::CButtonUI* page_up_ = nullptr;
  DuiLib::CButtonUI* page_down_ = nullptr;
  platform::ThreadChecker thread_checker_;

  DUI_DECLARE_MESSAGE_MAP()
};

namespace picking_lists {
// Registers the radar with the page kit; false when its type already had a page.
bool RegisterStockRadarPage();
}  // namespace picking_lists
