// MarketLongHuBangXwjjPanel: the branch statistics of the top-trader list, sub-page 3 of the
// top-trader container. For one period (a week, a month, three months, a year) the brokerage
// branches that came onto the list, sorted and filtered by the service (all or only the user's
// followed branches, a name search) and loaded in chunks of twice the grid's page as the user
// scrolls. Below, the selected branch's listed stocks one page at a time; beside, the service's
// web page told of the selected branch.
//
// The page reports how long it was seen (module "lhjj", page "xwjj").
//
// Only the reply to the latest request of each list is shown: a list reply older than a reload
// and a branch-stocks reply of an earlier selection are dropped. The web page is told of the
// selection by a script whose texts go in as escaped literals (the branch code comes from the
// service and the token is the user's), and only while the control still shows the page the
// panel loaded into it.
//
// Thread safety: UI thread only; the web replies arrive there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "charts/kline/kline_defs.h"
#include "panels/market/common/duration_report.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/visible_time.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CCefWebUI;
class CGridCtrlUI;
class GridModelBranchSeat;
namespace cefrel {
struct LoadStateRecord;
}
namespace DuiLib {
class CTabLayoutUI;
}

namespace longhubang {

class MarketLongHuBangXwjjPanel : public page_kit::KitPageWith<>, public IChartInfoChangedInterface {
 public:
  static constexpr uint16_t kSubType = 3;
  static constexpr int kPageSize = 50;
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/market_hushen_longhubang_xwjj_panel.xml";
  static constexpr const wchar_t* kFocusNotify = L"setgridbranchseatfocus";

  // |seams|: the clock and sender of its visible-time reports.
  explicit MarketLongHuBangXwjjPanel(const PageCreateContext& context,
                                     market_common::DurationSeams seams = market_common::DefaultDurationSeams());
  ~MarketLongHuBangXwjjPanel() override;

  // Asks rows |start| to |end| (the last one) of the branch list as it is now chosen.
  void RequestBranchList(int start, int end);
  // The list again from its start; its first reply replaces the grid's model.
  void ReloadBranchList();
  // The next chunk when the rows in view come near the end of the loaded ones.
  void LoadMoreBranches();
  void OnBranchSelected(int row_id, const std::string& code);
  void RequestBranchStocks(int period, int page, const std::string& code);

  void OnChartInfoChanged() override {}
  void OnChartPeriodChanged(int period) override { (void)period; }
  void OnChartPageScroll(bool forward) override;

  int period() const { return period_; }
  int list_mode() const { return list_mode_; }
  const std::wstring& sort_field() const { return sort_field_; }
  bool sort_direction() const { return sort_direction_; }
  int chunk_rows() const { return chunk_rows_; }
  int loaded() const { return loaded_; }
  int total() const { return total_; }
  bool pending() const { return pending_; }
  int64_t list_request_id() const { return list_request_id_; }
  int64_t stocks_request_id() const { return stocks_request_id_; }
  const std::string& selected_code() const { return selected_code_; }
  int selected_row_id() const { return selected_row_id_; }
  const data_web_signal::GetLhbBranchSeatStockRsp& branch_stocks() const { return branch_stocks_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void OnBranchGridSized();
  void OnBranchListReply(bool ok, const data_web_signal::GetLhbHeroBranchStatRsp& reply);
  void OnBranchStocksReply(bool ok, const data_web_signal::GetLhbBranchSeatStockRsp& reply);
  void OnBranchSortField(const std::wstring& field);
  void UpdatePaging();
  void CallWebSelection();
  bool ShowsOwnPage() const;
  bool OnPageNotify(void* param);
  bool OnBranchGridNotify(void* param);
  bool OnStockGridNotify(void* param);
  int PageRows() const;
  static void SelectTab(DuiLib::CTabLayoutUI* tab, int page);
  static void OnWebLoading(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
  static void OnWebLoaded(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
  static void OnWebFailed(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);

  DUI_DECLARE_MESSAGE_MAP()
  void OnOptionSelected(DuiLib::TNotifyUI& msg);
  void OnPageButton(DuiLib::TNotifyUI& msg);
  void OnSearchClick(DuiLib::TNotifyUI& msg);
  void OnRetryLoad(DuiLib::TNotifyUI& msg);
  void OnRetrySub(DuiLib::TNotifyUI& msg);
  void OnReturn(DuiLib::TNotifyUI& msg);

  DuiLib::CTabLayoutUI* list_tab_ = nullptr;
  DuiLib::CTabLayoutUI* stocks_tab_ = nullptr;
  DuiLib::CTabLayoutUI* web_tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  CGridCtrlUI* stock_grid_ = nullptr;
  DuiLib::CControlUI* paging_ = nullptr;
  DuiLib::CControlUI* page_label_ = nullptr;
  DuiLib::CControlUI* page_up_ = nullptr;
  DuiLib::CControlUI* page_down_ = nullptr;
  CCefWebUI* web_ = nullptr;
  DuiLib::CControlUI* search_edit_ = nullptr;
  DuiLib::CControlUI* attention_layout_ = nullptr;

  int period_ = 1;
  int list_mode_ = 1;
  std::wstring sort_field_;
  bool sort_direction_ = false;
  int chunk_rows_ = 0;
  int loaded_ = 0;
  int total_ = 0;
  int64_t list_request_id_ = 0;
  bool pending_ = false;
  bool new_model_ = false;
  GridModelBranchSeat* model_ = nullptr;  // the grid owns it
  std::string selected_code_;
  int selected_row_id_ = -1;
  int failed_stage_ = 0;
  int64_t stocks_request_id_ = 0;
  data_web_signal::GetLhbBranchSeatStockRsp branch_stocks_;
  std::string web_page_;  // the address the panel loaded (UTF-8)
  bool web_loaded_ = false;
  market_common::DurationSeams duration_seams_;
  std::shared_ptr<page_kit::VisibleTimer> visible_time_;
  ui_data::WebAnswerReceiver<data_web_signal::GetLhbHeroBranchStatRsp> list_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::GetLhbBranchSeatStockRsp> stock_replies_;
};

}  // namespace longhubang
