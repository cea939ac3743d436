// MarketHuShenToolDynamicSelectStockPanel: the dynamic stock selection page (page type 75). Its
// web page ("web") is the condition editor; when the user runs a selection there it hands the
// conditions over with "user.info" (dynamic_select_conditions.h), and the page posts them to the
// dynamic-selection service. The matches fill a quote grid 200 a page, with the selected row in
// a daily K-line chart beside it; they can be narrowed to the watch-list's securities and the
// current page handed to visual stock picking.
//
// Only the reply to the latest request is shown. The result tab ("tab_main") shows the grid (0),
// loading (1), no securities (2) or a failure with its retry (3). The filter only re-shows the
// stored result, and while a request is out it changes nothing but the flag: the reply is
// shown with it. The pager follows every reply that holds securities, also when the filter
// leaves none of them on screen, so that the user can page on to the watch-list's securities.
//
// Thread safety: UI thread only.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <vector>

#include "panels/market/overview/webpages/web_page_base.h"
#include "panels/market/picking/common/last_request.h"
#include "panels/market/picking/common/picker_hand_over.h"
#include "panels/market/picking/common/picker_record.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/page_number_model.h"

class CCommonGridUI;
class CKLineChartPanelUI;

namespace dynamic_select {

// The result tab's items.
enum ResultState : int { kResultGrid = 0, kResultLoading = 1, kResultEmpty = 2, kResultFailed = 3 };

class MarketHuShenToolDynamicSelectStockPanel : public webpages::WebPageOf<> {
 public:
  static constexpr uint16_t kType = 75;
  static const picker::PickerRecord kRecord;

  explicit MarketHuShenToolDynamicSelectStockPanel(const PageCreateContext& context);
  ~MarketHuShenToolDynamicSelectStockPanel() override;

  // The main window's state (0 minimised, 3 hidden): the chart runs only while it is seen.
  void OnMainWndStateChanged(int state, HWND window);

  // What the page holds now: the accepted conditions (null before the first), the latest
  // request's id (0 before), whether its reply is awaited, the filter, the pager and the
  // stored page of the latest successful reply.
  const Json::Value& conditions() const { return conditions_; }
  int64_t request_id() const { return selection_.id(); }
  bool loading() const { return loading_; }
  bool only_watch_list() const { return only_watch_list_; }
  const PageNumberModel& paging() const { return paging_; }
  const std::vector<data_center::structs::StkInfo>& result() const { return hand_over_.stocks(); }

 protected:
  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnImport(DuiLib::TNotifyUI& msg);
  void OnRetry(DuiLib::TNotifyUI& msg);
  void OnPageUp(DuiLib::TNotifyUI& msg);
  void OnPageDown(DuiLib::TNotifyUI& msg);

 private:
  std::vector<page_kit::RoleBinding> PageRoles() override;
  bool InitPage() override;
  bool OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) override;
  GridListDataModel* MakeGridModel() override;

  void SendSelection();
  void OnSelection(bool ok, const data_web_signal::GetDynamicStockRsp& reply);
  void FillGrid();
  void ShowPager();
  void ShowState(int state);
  void AskPage(int32_t page);

  DuiLib::CTabLayoutUI* tab_main_ = nullptr;
  DuiLib::CTabLayoutUI* tab_bottom_ = nullptr;
  CCommonGridUI* grid_stock_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CControlUI* page_up_ = nullptr;
  DuiLib::CControlUI* page_down_ = nullptr;
  DuiLib::CControlUI* page_label_ = nullptr;
  DuiLib::CControlUI* page_layout_ = nullptr;

  bool first_conditions_ = true;
  Json::Value conditions_;
  bool loading_ = false;
  bool only_watch_list_ = false;
  PageNumberModel paging_;
  // The latest successful reply's figures; its securities are the hand-over's.
  int32_t reply_total_ = 0;
  int32_t reply_page_ = 0;
  // The grid's securities: the stored ones the filter lets through.
  std::vector<data_center::structs::StkInfo> shown_;
  picker::PickerHandOver hand_over_{kRecord};
  picker::LastRequest<ui_data::web_answers::GetDynamicStock> selection_;
  platform::ThreadChecker thread_checker_;
};

// Registers page type 75 with the page kit.
void RegisterDynamicSelectStockPage();

}  // namespace dynamic_select
