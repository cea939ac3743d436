// MarketHuShenToolBlockMoneyFlowPanel: the sector money-flow page (page type 57). It shows the
// main-force money of the SW level-1 sectors as bars or of the level-2 sectors as a ranked list,
// the selected sector's stocks and its big orders, either live from the money-flow controller
// or, in history mode, for a chosen trading day from the web service. The user switches mode,
// level and period, filters the stocks, resets everything, picks a day and opens sectors and
// stocks. The lists and chart are the view's (BlockMoneyFlowView); this page owns the
// controller and the view, its controls' state and the history requests.
//
// Every control may be missing from a layout: whatever uses one checks it first.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/tools/sector/block_money_flow_controller.h"
#include "panels/market/tools/sector/block_money_flow_view.h"
#include "shell/page_request.h"
#include "shell/shortcut_handler.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CBarChartExUI;
namespace DuiLib {
class CDateTimeExUI;
}

class MarketHuShenToolBlockMoneyFlowPanel : public page_kit::KitPageWith<>,
                                            public shortcut_rel::IShortCutHandler,
                                            public IBlockMoneyFlowHandle,
                                            public DuiLib::INotifyUI {
 public:
  static constexpr uint16_t kType = 57;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_block_moneyflow_panel.xml";
  static constexpr const wchar_t* kAllSectors = L"全部行业";
  static constexpr const wchar_t* kNoSector = L"---";
  static constexpr const wchar_t* kExplainKey = L"PCZJLX";
  // The indicator a stock opened from the page shows.
  static constexpr const wchar_t* kMainForceName = L"主力资金";
  static constexpr const wchar_t* kPlayImages[3] = {
      L"res='res\\tool\\switch_play.png' source='0,0,30,30'", L"res='res\\tool\\switch_play.png' source='30,0,60,30'",
      L"res='res\\tool\\switch_play.png' source='60,0,90,30'"};
  static constexpr const wchar_t* kPauseImages[3] = {
      L"res='res\\tool\\switch_pause.png' source='0,0,30,30'", L"res='res\\tool\\switch_pause.png' source='30,0,60,30'",
      L"res='res\\tool\\switch_pause.png' source='60,0,90,30'"};

  // |controller|: for tests; null makes the real one.
  explicit MarketHuShenToolBlockMoneyFlowPanel(const PageCreateContext& context,
                                               std::unique_ptr<MarketBlockMoneyFlowController> controller = nullptr);
  ~MarketHuShenToolBlockMoneyFlowPanel() override;

  // IBlockMoneyFlowHandle: handed on to the view.
  void OnSwyjBlockData(const std::vector<BlockMoneyFlowItem>& items) override;
  void OnSwejBlockData(const std::vector<BlockMoneyFlowItem>& items) override;
  void OnBlockStockData(const std::vector<BlockMoneyFlowItem>& items, short flag) override;
  void OnBigOrderData(std::map<short, std::vector<TickRecord>> groups) override;
  void RequestBlockStockHisMFlow() override;

  void SetPos(RECT rc, bool needInvalidate = true) override;
  void EnableControls(bool enable);

  // The history requests.
  void RequestTradeDates(bool many);
  void RequestBlockHisMFlow();
  void RequestFunctionExplain();

  // State, for the tests.
  bool real_time() const { return m_bRealTime; }
  bool level_one() const { return m_bSwyj; }
  int period() const { return m_nPeriod; }
  int32_t trade_date() const { return m_nTradeDate; }
  double net_inflow_filter() const { return m_dNetInflowFilter; }
  double ratio_filter() const { return m_dRatioFilter; }
  const BlockMoneyFlowView& view() const { return *view_; }
  MarketBlockMoneyFlowController& controller() { return *m_pController; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void InitControls();
  void Notify(DuiLib::TNotifyUI& msg) override;

  void OnLevel(bool level_one);
  void OnModeSwitch(bool real_time);
  void OnPeriodChange();
  void OnReset();
  void OnSearch(bool clear);
  void OnTextChanged();
  void OnTradeDayChosen();
  void OnPlaySwitch();
  void OnItemActivate(DuiLib::TNotifyUI& msg);
  void SelectBar(int index);
  void OpenSector(const std::string& code);
  // A stock row of the stock or big-order lists, paging over the held stock rows.
  void OpenStockRow(const std::wstring& user_data);
  // The indicator request of a stock opened from the page: the main-force money.
  static global::ZBConfigs MainForceConfigs();
  void ShowTab(DuiLib::CTabLayoutUI* tab, int page);

  void OnTradeDateListRsp(bool ok, const data_web_signal::GetDayListRsp& rsp);
  void OnBlockHisMFlowRsp(bool ok, const data_web_signal::GetBlockHisMFlowRsp& rsp);
  void OnBlockStockHisMFlowRsp(bool ok, const data_web_signal::GetBlockStockHisMFlowRsp& rsp);
  void OnFunctionExplainRsp(bool ok, const data_web_signal::GetFunctionExplainInfoRsp& rsp);

  template <class T = DuiLib::CControlUI>
  T* Find(const wchar_t* name) const;

  DuiLib::CTabLayoutUI* m_pNetInflowTab = nullptr;
  DuiLib::CTabLayoutUI* m_pBlockTab = nullptr;
  DuiLib::CTabLayoutUI* m_pBlockStockTab = nullptr;
  DuiLib::CTabLayoutUI* m_pSwBlockTab = nullptr;
  DuiLib::CTabLayoutUI* m_pWatchingTab = nullptr;
  DuiLib::CComboUI* m_pPeriodCombo = nullptr;
  DuiLib::CDateTimeExUI* m_pDatePicker = nullptr;
  DuiLib::CControlUI* m_pDateLayout = nullptr;
  CBarChartExUI* m_pSwyjChart = nullptr;
  DuiLib::CControlUI* m_pSwejList = nullptr;
  DuiLib::CControlUI* m_pBlockNameLabel = nullptr;
  DuiLib::CButtonUI* m_pPlaySwitch = nullptr;
  DuiLib::CControlUI* m_pOpenFilter = nullptr;
  DuiLib::CControlUI* m_pCloseFilter = nullptr;
  DuiLib::CControlUI* m_pSearch = nullptr;
  DuiLib::CControlUI* m_pFilterLayout = nullptr;
  DuiLib::CControlUI* m_pEditNetInflow = nullptr;
  DuiLib::CControlUI* m_pEditRatio = nullptr;
  DuiLib::CControlUI* m_pSwejHeader = nullptr;

  int m_nPeriod = 1;
  std::unique_ptr<MarketBlockMoneyFlowController> m_pController;
  std::unique_ptr<BlockMoneyFlowView> view_;
  double m_dNetInflowFilter = 7654321.0;
  double m_dRatioFilter = 7654321.0;
  int32_t m_nTradeDate = 0;
  bool m_bSwyj = true;
  bool m_bRealTime = true;
  int64_t m_nBlockHisReqId = 0;
  int64_t m_nBlockStockHisReqId = 0;
  int64_t m_nTradeDateReqId = 0;
  int64_t m_nExplainReqId = 2147483647;
  bool notifying_ = false;
  int laid_width_ = -1, laid_height_ = -1;
  std::shared_ptr<MarketHuShenToolBlockMoneyFlowPanel*> alive_;

  ui_data::WebAnswerReceiver<data_web_signal::GetDayListRsp> days_;
  ui_data::WebAnswerReceiver<data_web_signal::GetBlockHisMFlowRsp> blocks_;
  ui_data::WebAnswerReceiver<data_web_signal::GetBlockStockHisMFlowRsp> stocks_;
  ui_data::WebAnswerReceiver<data_web_signal::GetFunctionExplainInfoRsp> explain_;
};

// Gives page type 57 its page.
void RegisterBlockMoneyFlowPage();
