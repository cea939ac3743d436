// MarketHuShenToolExecPositionPerMonthPanel: the executives' monthly statistics page, sub-page
// type 3 of the executives' container. Once when it is made (and again on retry) it asks the
// month-by-month counts of holding increases and decreases and draws them in "linechart_add"
// and "linechart_dec"; either chart may be missing from the layout. Being shown or hidden
// fetches nothing.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "webapi/web_records.h"

class CLineChartUI;
class DataWeb;

namespace ui_data {
template <class Rsp>
class WebAnswerReceiver;
}

namespace exec_pages {

class MarketHuShenToolExecPositionPerMonthPanel : public page_kit::KitPageWith<> {
 public:
  static constexpr int kSubPageType = 3;
  static constexpr wchar_t kLayout[] =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_exec_position_per_month_panel.xml";
  // The items of "tab_main".
  static constexpr int kTabCharts = 0;
  static constexpr int kTabLoading = 1;
  static constexpr int kTabFailed = 3;

  explicit MarketHuShenToolExecPositionPerMonthPanel(const PageCreateContext& context);
  ~MarketHuShenToolExecPositionPerMonthPanel() override;

  // The months of the last successful reply, in reply order.
  const std::vector<data_web_signal::ExecPerMonthPositionItem>& months() const { return months_; }
  int64_t request_id() const { return request_id_; }

 protected:
  // |layout|: a skin file name or the layout's XML text; |web| null: the process's client.
  MarketHuShenToolExecPositionPerMonthPanel(const PageCreateContext& context, std::wstring layout, DataWeb* web);

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void OnNotify(DuiLib::TNotifyUI& msg);
  void Request();
  void OnReply(bool ok, const data_web_signal::GetExecPerMonthPositionRsp& reply);

  DataWeb* web_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  CLineChartUI* increase_chart_ = nullptr;
  CLineChartUI* decrease_chart_ = nullptr;
  std::vector<data_web_signal::ExecPerMonthPositionItem> months_;
  int64_t request_id_ = 0;
  std::unique_ptr<ui_data::WebAnswerReceiver<data_web_signal::GetExecPerMonthPositionRsp>> replies_;

  DUI_DECLARE_MESSAGE_MAP()
};

}  // namespace exec_pages
