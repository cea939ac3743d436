// CIndexStockController: the index detail panel's link to the quote service. It subscribes the
// index's own quote and the quotes of the eight main indexes (the index itself left out of the
// second list), asks for ten days of money flow, fills the panel's constituent grid with the
// index's components, and hands the answers to the panel's IIndexStockHandle. It also answers
// the big-board news page's "open.zx-info-list" command by opening the news list in its
// window's popup web window.
//
// When the quote link is lost both registrations are forgotten; every answer comes through the
// controller's SecurityFeed, whose one reconnect rule registers both again once the link is
// back (a hidden panel at its next start).
//
// Thread safety: UI thread only (the adapter emits every answer there; page commands arrive on
// the UI thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/stock/detail_host/detail_market_controller_base.h"
#include "panels/stock/index/index_stock_handle.h"
#include "platform/threading/thread_checker.h"
#include "web/cef_bridge.h"

class CGridCtrlUI;

namespace DuiLib {
class CControlUI;
}  // namespace DuiLib

class CIndexStockController : public CDetailMarketControllerBase, public cefrel::IOnjsDialogHandler {
 public:
  // The index quote: subtype (eStockHqData) 0 of kind (eStockDataEnv) 11; the main indexes:
  // subtype 1 of kind 0.
  static constexpr int32_t kIndexSubtype = 0;
  static constexpr int32_t kIndexKind = 11;
  static constexpr int32_t kMainIndexSubtype = 1;
  static constexpr int32_t kMainIndexKind = 0;
  static constexpr int32_t kMoneyFlowDays = 10;

  CIndexStockController();
  virtual ~CIndexStockController();
  CIndexStockController(const CIndexStockController&) = delete;
  CIndexStockController& operator=(const CIndexStockController&) = delete;

  // Not owned; set by the panel at every bind.
  void SetListener(IIndexStockHandle* listener) { listener_ = listener; }
  // The panel's constituent grid (not owned); null: no component list.
  void SetConstituentGrid(CGridCtrlUI* grid) { grid_ = grid; }

  // While connected: the trading status, the component list, both registrations (each once)
  // and the money-flow days. Disconnected: one error line, nothing sent.
  virtual void DoHQRequest();
  // Releases both registrations that are held.
  virtual void StopHQRequest();

  // Ten days of money flow for the index.
  void RequestMFlowByDay();
  int32_t GetMoneyFlowRequestId() const { return moneyFlowRequestId_; }

  // The page command of the big-board news page; |control| is the web control it came from.
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;
  // The same with the control it came from as any control of its window (what the popup needs).
  void HandlePageCommand(const cefrel::JsonInfo& info, DuiLib::CControlUI* control);

  bool IsIndexRegistered() const { return indexRegistered_; }
  bool IsMainIndexRegistered() const { return mainIndexRegistered_; }
  int32_t GetQuoteRequestId() const { return quoteRequestId_; }
  int32_t GetMarketStatus() const { return marketStatus_; }
  // The list the last main-index registration sent.
  const std::vector<data_center::structs::StkInfo>& GetRegisteredMainIndexes() const { return mainIndexSent_; }
  // The eight main indexes in their table order.
  static const std::vector<data_center::structs::StkInfo>& MainIndexTable();

 private:
  void RegIndexHq();
  void UnregIndexHq();
  void RegMainIndexHq();
  void UnregMainIndexHq();
  data_center::structs::RegStockHq_req Request(std::vector<data_center::structs::StkInfo> stocks, int32_t subtype,
                                               int32_t kind, int32_t pushFlag) const;
  bool IsOwn(int32_t setcode, const std::string& code) const { return setcode == setcode_ && code == code_; }
  void OnRegStockHqCallback(const data_center::structs::RegStockHq_ans& answer,
                            const data_center::structs::RegStockHq_req& request,
                            const data_center::structs::ResultMsg& result);
  void OnGetStockMFlowCallback(const data_center::structs::GetStockMFlow_ans& answer,
                               const data_center::structs::GetStockMFlow_req& request,
                               const data_center::structs::ResultMsg& result);
  void OnGetStockMFlowByDayCallback(const data_center::structs::GetStockMFlowByDay_ans& answer,
                                    const data_center::structs::GetStockMFlowByDay_req& request,
                                    const data_center::structs::ResultMsg& result);
  void OnRegCPTMinCallback(const data_center::structs::RegCPTMin_ans& answer,
                           const data_center::structs::RegCPTMin_req& request,
                           const data_center::structs::ResultMsg& result);
  void OnRegMarketStatusCallback(const data_center::structs::RegMarketStatus_ans& answer,
                                 const data_center::structs::RegMarketStatus_req& request,
                                 const data_center::structs::ResultMsg& result);
  void OnRegCodesCallBack(const data_center::structs::RegCodes_ans& answer,
                          const data_center::structs::RegCodes_req& request,
                          const data_center::structs::ResultMsg& result);

  IIndexStockHandle* listener_ = nullptr;
  int32_t quoteRequestId_ = 0;
  bool indexRegistered_ = false;
  bool mainIndexRegistered_ = false;
  std::vector<data_center::structs::StkInfo> mainIndexSent_;
  int32_t moneyFlowRequestId_ = 0;
  int32_t marketStatus_ = 0;
  CGridCtrlUI* grid_ = nullptr;
  platform::ThreadChecker threadChecker_;
};
