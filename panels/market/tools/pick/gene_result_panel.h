// MarketHuShenToolGeneResultPanel: the gene analysis result page (page type 64). It takes a
// sample, 3 to 120 daily bars of one security boxed on a K-line chart, and asks the
// gene-extraction service twice: for past stretches of similar shape (the history side: their
// count, three statistics rows, a grid of matches with what followed them and a compact chart
// of the selected one) and for securities whose latest bars look alike (the recent side: a grid
// and a compact chart). The custom mode limits the history side to the compare pickers' range.
//
// Each side keeps the id of its newest request: a reply to an older one is dropped, and the
// waiting view goes only when both sides have answered their newest requests. A side that fails
// shows its own failure page; the other side is unaffected.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "UIlib.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/picking/common/last_request.h"
#include "shell/market_page_faces.h"
#include "platform/threading/thread_checker.h"
#include "webapi/web_records.h"

class CGridCtrlUI;
class CKLineChartPanelUI;

namespace DuiLib {
class CDateTimeExUI;
}

class MarketHuShenToolGeneResultPanel : public page_kit::KitPageOn<page_kit::KitPage, IMarketGeneResultPanel>,
                                        public DuiLib::INotifyUI {
 public:
  static constexpr uint16_t kType = 64;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_gene_result_panel.xml";
  static constexpr const wchar_t* kStatisticItem =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\gene_statistic_item.xml";
  // The pages of tab_main and of the two side tabs.
  static constexpr int kResultsPage = 0;
  static constexpr int kWaitingPage = 1;
  static constexpr int kNoMatchPage = 2;
  static constexpr int kFailedPage = 3;
  // What the single-stock page is told about where it was opened from.
  static constexpr uint16_t kOpenedFromGene = 18;

  static constexpr const wchar_t* kCreateFailure = L"MarketHuShenToolGeneResultPanel::Create创建“基因结果”窗格失败！！！";

  explicit MarketHuShenToolGeneResultPanel(const PageCreateContext& context);
  // On another layout (a skin file name or XML text).
  MarketHuShenToolGeneResultPanel(const PageCreateContext& context, std::wstring layout);
  ~MarketHuShenToolGeneResultPanel() override;

  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;

  // IMarketGeneResultPanel: bar times are yyyymmddHHMM.
  void ShowSampleResult(uint16_t market, const std::wstring& name, const std::wstring& code, int64_t first_time,
                        int64_t last_time) override;
  // 1 recent, 2 history, 3 custom range.
  void RequestGeneExtract(int32_t compared_type);

  int32_t compare_mode() const { return compare_mode_; }
  int64_t history_request_id() const { return history_.id(); }
  int64_t recent_request_id() const { return recent_.id(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  const wchar_t* CreateFailureText() const override { return kCreateFailure; }
  void Notify(DuiLib::TNotifyUI& msg) override;
  bool OnGridNotify(CGridCtrlUI* grid, void* param);
  void OnHistoryReply(bool ok, const data_web_signal::GetGeneExtractRsp& reply);
  void OnRecentReply(bool ok, const data_web_signal::GetGeneExtractRsp& reply);
  void FillStatistics(const data_web_signal::GeneExtractSummary& summary);
  void SetCompareMode(int32_t mode);
  void OpenStock(int16_t market, const std::wstring& code, const std::wstring& name);
  void LeaveWaitingWhenBothAnswered();

  int32_t compare_mode_ = 2;
  int16_t sample_market_ = 0;
  std::wstring sample_code_;
  std::wstring sample_name_;
  bool history_done_ = false;
  bool recent_done_ = false;
  picker::LastRequest<ui_data::web_answers::GetGeneExtract> history_;
  picker::LastRequest<ui_data::web_answers::GetGeneExtract> recent_;

  DuiLib::CTabLayoutUI* tab_main_ = nullptr;
  DuiLib::CTabLayoutUI* tab_left_ = nullptr;
  DuiLib::CTabLayoutUI* tab_right_ = nullptr;
  DuiLib::CControlUI* lb_stock_code_ = nullptr;
  DuiLib::CControlUI* lb_stock_name_ = nullptr;
  DuiLib::CControlUI* lb_total_ = nullptr;
  DuiLib::CDateTimeExUI* sample_from_ = nullptr;
  DuiLib::CDateTimeExUI* sample_to_ = nullptr;
  DuiLib::CDateTimeExUI* compare_from_ = nullptr;
  DuiLib::CDateTimeExUI* compare_to_ = nullptr;
  DuiLib::CControlUI* container_compare_date_ = nullptr;
  DuiLib::CControlUI* lb_interval_description_ = nullptr;
  DuiLib::CContainerUI* list_statistic_ = nullptr;
  CGridCtrlUI* grid_his_ = nullptr;
  CKLineChartPanelUI* kchart_his_ = nullptr;
  DuiLib::CControlUI* lb_name_code_his_ = nullptr;
  DuiLib::CControlUI* lb_interval_his_ = nullptr;
  DuiLib::CControlUI* lb_similarity_his_ = nullptr;
  CGridCtrlUI* grid_recent_ = nullptr;
  CKLineChartPanelUI* kchart_recent_ = nullptr;
  DuiLib::CControlUI* lb_name_code_recent_ = nullptr;
  DuiLib::CControlUI* lb_interval_recent_ = nullptr;
  DuiLib::CControlUI* lb_similarity_recent_ = nullptr;
  bool notifying_ = false;
  platform::ThreadChecker thread_checker_;
};

// Makes the page the page type 64 of every window.
void RegisterGeneResultPage();
