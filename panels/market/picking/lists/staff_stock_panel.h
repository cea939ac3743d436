// MarketHuShenToolStaffStockPanel: the staff-holding list (page 79): the securities whose
// companies announced an employee shareholding plan within the chosen period, 100 a page. The
// selected row goes to a daily and an intraday chart, and its plan fills four labels. The
// first page is asked as soon as the page is made; later ones only by the period, the pager
// and the retry button.
//
// Tab pages: 0 the list, 1 loading, 2 no plan, 3 failed (with the retry button).
//
// Thread safety: UI thread only.
#pragma once

#include <memory>
#include <cstdint>
#include <map>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/picking/common/last_request.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "webapi/web_records.h"

class CCommonGridUI;
class CKLineChartPanelUI;

class MarketHuShenToolStaffStockPanel : public page_kit::KitPageWith<>,
                                        public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr uint16_t kType = 79;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_staff_stock_panel.xml";
  static constexpr int32_t kPageSize = 100;

  explicit MarketHuShenToolStaffStockPanel(const PageCreateContext& context);
  ~MarketHuShenToolStaffStockPanel() override;

  DuiLib::CTabLayoutUI* tab() const { return tab_main_; }
  CCommonGridUI* grid() const { return grid_; }
  CKLineChartPanelUI* daily_chart() const { return kchart_; }
  CKLineChartPanelUI* intraday_chart() const { return fchart_; }
  int64_t list_request_id() const { return list_.id(); }

  void OnMainWndState(int state, HWND window);
  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void OnPageNotify(DuiLib::TNotifyUI& msg);
  bool OnOwnNotify(void* param);
  void RequestList(int32_t page);
  void OnStaffStock(bool ok, const data_web_signal::GetStaffStockRsp& rsp);
  void UpdatePageInfo();
  void ShowSelected(int32_t security_id);
  void SetChartsActive(bool active);

  int period_index_ = 3;
  std::shared_ptr<MarketHuShenToolStaffStockPanel*> alive_;  // null once the page is going
  std::map<int32_t, data_web_signal::StaffStockItem> items_;
  data_web_signal::PagedRecord pages_;
  picker::LastRequest<ui_data::web_answers::GetStaffStock> list_;

  DuiLib::CTabLayoutUI* tab_main_ = nullptr;
  DuiLib::CComboUI* period_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  CKLineChartPanelUI* fchart_ = nullptr;
  DuiLib::CControlUI* page_layout_ = nullptr;
  DuiLib::CLabelUI* page_label_ = nullptr;
  DuiLib::CButtonUI* page_up_ = nullptr;
  DuiLib::CButtonUI* page_down_ = nullptr;
  DuiLib::CButtonUI* retry_ = nullptr;
  platform::ThreadChecker thread_checker_;

  DUI_DECLARE_MESSAGE_MAP()
};

namespace picking_lists {
// Registers the staff-holding list with the page kit; false when its type already had a page.
bool RegisterStaffStockPage();
}  // namespace picking_lists
