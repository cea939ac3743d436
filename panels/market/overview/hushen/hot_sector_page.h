// MarketHushenHangqingRMBKPanel: the hot-sector page (page type 40). The sectors of one kind
// (main grid, GridModelRMBK), the member stocks of the selected sector (sub grid,
// GridModelHSHQ category 9), an intraday chart of the selected sector and one of the selected
// member. The navigation chooses the kind through IMarketBlockBoardPanel; the sector model
// stays across hide and show and is replaced only for another kind. F1 opens the selected
// member's detail while the page is in front; the style-sector button asks the web service for
// the explanation page and opens its http(s) link in the system browser.
//
// Thread safety: UI thread only; the web reply arrives on the UI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/overview/market_page_base.h"
#include "shell/market_page_faces.h"
#include "shell/shortcut_handler.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CCommonGridUI;
class CKLineChartPanelUI;
class DataWeb;

class MarketHushenHangqingRMBKPanel : public market_overview::MarketPageOf<IMarketBlockBoardPanel>,
                                      public shortcut_rel::IShortCutHandler {
 public:
  static constexpr uint16_t kPageType = 40;
  // F1.
  static constexpr uint16_t kDetailShortcut = 4;
  static constexpr int kIntradayPeriod = 100;
  // The kind whose sectors have an explanation page.
  static constexpr int kStyleKind = 4;
  static constexpr int64_t kNoRequest = 0x7FFFFFFF;

  explicit MarketHushenHangqingRMBKPanel(const PageCreateContext& context);
  ~MarketHushenHangqingRMBKPanel() override;

  // IMarketBlockBoardPanel: the sectors of |kind| in the main grid.
  void SwitchBlock(int32_t kind) override;

  // The sector chart follows the sector; the sub grid lists its members.
  void SelectBlock(int16_t market, const std::string& code);

  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;

  // The charts' notices act on the grid whose chart has the focus.
  void OnChartInfoChanged() override;
  void OnChartPageScroll(bool forward) override;

  // For tests: the web client the explanation is asked of (the program's by default).
  void SetWebClient(DataWeb* web) { web_ = web; }
  int64_t detail_request() const { return detail_request_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;
  void* HandlerInterface() override { return static_cast<IMarketBlockBoardPanel*>(this); }

  bool OnPageEvent(void* param);
  bool OnGridNotify(void* param);
  // What a show and a hide act on. The kit keeps it with the page's feeds, which stop after
  // this class's members have gone.
  struct Views {
    CKLineChartPanelUI* block_chart = nullptr;
    CKLineChartPanelUI* stock_chart = nullptr;
    CGridCtrlUI* main_grid = nullptr;
    CGridCtrlUI* sub_grid = nullptr;
    void Show();
    void Hide();
  };
  void FocusMainGrid();
  void PostFocus();
  CGridCtrlUI* GridOfFocusedChart() const;

  DUI_DECLARE_MESSAGE_MAP()
  void OnStyleDetailClick(DuiLib::TNotifyUI& msg);
  void OnStyleDetailReply(bool ok, const data_web_signal::GetFunctionExplainInfoRsp& reply);

  CCommonGridUI* main_grid_ = nullptr;
  CCommonGridUI* sub_grid_ = nullptr;
  CKLineChartPanelUI* block_chart_ = nullptr;
  CKLineChartPanelUI* stock_chart_ = nullptr;
  DuiLib::CControlUI* detail_button_ = nullptr;
  int64_t detail_request_ = kNoRequest;
  DataWeb* web_ = nullptr;
  bool shortcut_registered_ = false;
  std::shared_ptr<Views> views_ = std::make_shared<Views>();
  // Last: it stops delivering before the rest goes.
  ui_data::WebAnswerReceiver<data_web_signal::GetFunctionExplainInfoRsp> explain_;
};
