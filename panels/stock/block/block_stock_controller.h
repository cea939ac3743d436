// CBlockStockController: the block detail panel's link to the quote service. It subscribes the
// block's own quote, asks for its daily money flow on every start and for its ticks while the
// panel shows the trade-detail page, fills the panel's constituent grid with the block's
// members, and hands the answers of its block to the panel's IBlockStockHandle.
//
// When the quote link is lost the service forgets every subscription (its login empties the
// counts and it replays none), so the controller forgets its own too. Every answer comes
// through the controller's SecurityFeed, whose one reconnect rule decides when it asks again
// (a shown panel once the link is back; a hidden one at its next start).
//
// Thread safety: UI thread only (the adapter emits every answer there).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "panels/stock/block/block_stock_handle.h"
#include "panels/stock/detail_host/detail_market_controller_base.h"
#include "platform/threading/thread_checker.h"

class CGridCtrlUI;

class CBlockStockController : public CDetailMarketControllerBase {
 public:
  // The block quote's registration: subtype (eStockHqData) 0 of kind (eStockDataEnv) 12.
  static constexpr int32_t kQuoteSubtype = 0;
  static constexpr int32_t kQuoteKind = 12;
  static constexpr int32_t kMoneyFlowDays = 10;
  // The handle's period code of the trade-detail page.
  static constexpr uint16_t kTradeDetailPeriod = 12;

  CBlockStockController();
  virtual ~CBlockStockController();
  CBlockStockController(const CBlockStockController&) = delete;
  CBlockStockController& operator=(const CBlockStockController&) = delete;

  // Not owned; null until the panel binds.
  void SetHandle(IBlockStockHandle* handle) { handle_ = handle; }
  // The panel's constituent grid (not owned); null: no member list.
  void SetConstituentGrid(CGridCtrlUI* grid) { grid_ = grid; }

  // While connected: the trading status, the member list, the quote subscription (once), the
  // ticks on the trade-detail page and the money-flow days. Disconnected: one error line.
  virtual void DoHqDataRequest();
  // Releases the subscription when there is one and forgets the ticks.
  virtual void StopHQRequest();
  bool ReqTickData();
  void ReqMoneyFlowDays();

  bool IsRegistered() const { return registered_; }
  int32_t GetQuoteRequestId() const { return quoteRequestId_; }
  int32_t GetTickRequestId() const { return tickRequestId_; }
  // The id of the last money-flow days request (0 when it could not be sent).
  int32_t GetMoneyFlowRequestId() const { return moneyFlowRequestId_; }
  int32_t GetMarketStatus() const { return marketStatus_; }
  const std::map<int32_t, data_center::structs::TickItem>& GetTicks() const { return ticks_; }

 private:
  data_center::structs::RegStockHq_req QuoteRequest(int32_t pushFlag) const;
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
  void OnGetTickDataCallback(const data_center::structs::GetTickData_ans& answer,
                             const data_center::structs::GetTickData_req& request,
                             const data_center::structs::ResultMsg& result);

  IBlockStockHandle* handle_ = nullptr;
  int32_t quoteRequestId_ = 0;
  bool registered_ = false;
  int32_t tickRequestId_ = 0;
  int32_t moneyFlowRequestId_ = 0;
  CGridCtrlUI* grid_ = nullptr;
  int32_t marketStatus_ = 0;
  std::map<int32_t, data_center::structs::TickItem> ticks_;
  platform::ThreadChecker threadChecker_;
};
