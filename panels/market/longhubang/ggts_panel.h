// MarketLongHuBangGgtsPanel: the general statistics of the top-trader list, sub-page 5 of the
// top-trader container. For one period (a week, a month, three months, a year) the stocks that
// were listed, with how often and how they moved afterwards, from the period's statistics file
// behind its md5 gate (a period read once is shown again from memory while its stamp holds).
// Below, the selected stock's listings one page at a time, and the service's web page told of the
// selected stock. Double-click or Enter opens the stock's detail with paging over the grid.
//
// The page reports how long it was seen (module "lhjj", page "ggts").
//
// Only the reply to the latest listings request is shown: a slow reply of an earlier selection
// never replaces the current stock's listings. The search matches codes and names as text, so a
// match never straddles two characters.
//
// Thread safety: UI thread only; the web replies arrive there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charts/kline/kline_defs.h"
#include "panels/market/common/stat_file_gate.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/visible_time.h"
#include "panels/market/longhubang/shown_grid_model.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "ui/grid_models/lhb_records.h"
#include "webapi/web_records.h"

class CCefWebUI;
class CGridCtrlUI;
struct HQRowIndex;
namespace cefrel {
struct LoadStateRecord;
}
namespace DuiLib {
class CTabLayoutUI;
}

namespace longhubang {

class MarketLongHuBangGgtsPanel : public page_kit::KitPageWith<>, public IChartInfoChangedInterface {
 public:
  static constexpr uint16_t kSubType = 5;
  static constexpr int kPeriods = 4;
  static constexpr int kPageSize = 50;
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/market_hushen_longhubang_ggts_panel.xml";
  static constexpr const wchar_t* kFocusNotify = L"setgridstockseatfocus";

  // |seams|: the clock and sender of its visible-time reports.
  explicit MarketLongHuBangGgtsPanel(const PageCreateContext& context,
                                     market_common::DurationSeams seams = market_common::DefaultDurationSeams());
  ~MarketLongHuBangGgtsPanel() override;

  // Period 1 to 4 becomes the current one and its files are checked.
  void SelectPeriod(int period);
  // The row of the current period with (market, narrow code) becomes the selected stock.
  void OnStockSelected(int market, const std::string& code);
  void RequestSummary(int period, int page, const std::string& code);
  void SearchStock();

  void OnChartInfoChanged() override {}
  void OnChartPeriodChanged(int period) override { (void)period; }
  void OnChartPageScroll(bool forward) override;

  int period() const { return period_; }
  const std::vector<HeroStockStatItem>& rows(int period) const { return rows_[static_cast<size_t>(period - 1)]; }
  const std::string& selected_code() const { return selected_code_; }
  int selected_id() const { return selected_id_; }
  int parses() const { return parses_; }
  int64_t summary_request_id() const { return summary_request_id_; }
  const data_web_signal::GetLhbStockSeatStockRsp& summary() const { return summary_; }
  market_common::StatFileGate* gate() const { return gate_.get(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void ShowStockList(const std::vector<HeroStockStatItem>& rows);
  void OnStockSummaryReply(bool ok, const data_web_signal::GetLhbStockSeatStockRsp& reply);
  void UpdatePaging();
  void CallWebSelection();
  void OpenStock(const HQRowIndex& row);
  bool OnPageNotify(void* param);
  bool OnGridNotify(void* param);
  void OnShown();
  void OnHidden();
  static void SelectTab(DuiLib::CTabLayoutUI* tab, int page);
  static void OnWebLoading(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
  static void OnWebLoaded(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
  static void OnWebFailed(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);

  DUI_DECLARE_MESSAGE_MAP()
  void OnPeriodSelected(DuiLib::TNotifyUI& msg);
  void OnPageButton(DuiLib::TNotifyUI& msg);
  void OnRetryLoad(DuiLib::TNotifyUI& msg);
  void OnRetrySummary(DuiLib::TNotifyUI& msg);
  void OnSearchClick(DuiLib::TNotifyUI& msg);
  void OnReturn(DuiLib::TNotifyUI& msg);

  struct Shown {
    MarketLongHuBangGgtsPanel* page = nullptr;
  };

  DuiLib::CTabLayoutUI* list_tab_ = nullptr;
  DuiLib::CTabLayoutUI* summary_tab_ = nullptr;
  DuiLib::CTabLayoutUI* web_tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  CGridCtrlUI* summary_grid_ = nullptr;
  DuiLib::CControlUI* paging_ = nullptr;
  DuiLib::CControlUI* page_label_ = nullptr;
  DuiLib::CControlUI* page_up_ = nullptr;
  DuiLib::CControlUI* page_down_ = nullptr;
  CCefWebUI* web_ = nullptr;
  DuiLib::CControlUI* search_edit_ = nullptr;

  int period_ = 1;
  std::vector<std::vector<HeroStockStatItem>> rows_ = std::vector<std::vector<HeroStockStatItem>>(kPeriods);
  int parses_ = 0;
  std::string selected_code_;
  int selected_id_ = -1;
  bool web_loaded_ = false;
  int64_t summary_request_id_ = 0;
  data_web_signal::GetLhbStockSeatStockRsp summary_;
  ShownGridModel list_;
  std::shared_ptr<Shown> shown_ = std::make_shared<Shown>();
  market_common::DurationSeams duration_seams_;
  std::shared_ptr<page_kit::VisibleTimer> visible_time_;
  ui_data::WebAnswerReceiver<data_web_signal::GetLhbStockSeatStockRsp> summary_replies_;
  std::unique_ptr<market_common::StatFileGate> gate_;  // last: its replies stop first
};

}  // namespace longhubang
