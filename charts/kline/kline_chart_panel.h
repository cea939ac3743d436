// CKLineChartPanelUI: the K-line chart of one security. This part is its data side: binding a
// security, the per-period bar stores and the period switch, the K-line requests with paging
// and up to three overlaid securities, the disk caches, the quote subscriptions with the side
// data of the sub-charts (money flow, Stock Connect figures), and the newest bar that follows
// the pushed quote. For the intraday periods 100 and 101 it embeds an intraday chart and hands
// the security to it; that chart reaches back only through IFSLineChartOwner.
//
// Painting, layout, input, menus, indicator regions, ex-rights adjustment and the event marks
// come with later parts. Their entry points that this part calls are declared below; until they
// land the shown bar map is the period's raw map.
//
// Connection bookkeeping: on "lost" every period forgets its pending request ids without
// sending anything (their answers will never come on the new connection), the chart releases
// its quote subscription, and "connected" subscribes again and sends the push request anew.
//
// Thread safety: UI thread only (checked in debug builds); the hubs emit on the UI thread.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "app/shell/shortcut_handler.h"
#include "charts/intraday/base_line.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/kline/kline_cache.h"
#include "charts/kline/kline_defs.h"
#include "charts/kline/kline_live_bar.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/money_flow_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/requests.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

class DataWeb;
namespace data_web_signal {
struct GetHSGTZBRsp;
struct GetHSGTMoneyRsp;
}  // namespace data_web_signal

namespace data_center::structs {
struct RegCodes_ans;
struct RegCodes_req;
struct RegStockHq_ans;
struct GetStockMFlow_req;
}  // namespace data_center::structs

// One overlaid security with its own bars. The list of overlays is keyed by
// market * 1000000 + the code's number, which is also the id of its K-line requests.
struct KLineOverlay {
  int16_t market = 0;
  std::string code;
  KLineBarMap bars;      // as received
  KLineBarMap barsFwd;   // forward-adjusted
  KLineBarMap barsBack;  // backward-adjusted
  KLineBarMap* shown = &bars;
  int colorSlot = 0;
  kline::BarQuote quote;
  KLineBar lastMerged;

  KLineOverlay() = default;
  KLineOverlay(const KLineOverlay& o) { *this = o; }
  KLineOverlay& operator=(const KLineOverlay& o);
};

// The day bars' dates, highs and lows of the chart's security (from the last completed day
// answer and the live bar).
struct DayBarCache {
  int16_t market = -1;
  std::string code;
  std::map<int32_t, data_center::structs::KLineDayRange> days;
};

class CKLineChartPanelUI : public DuiLib::CVerticalLayoutUI,
                           public CBaseLine,
                           public sigslot::has_slots<sigslot::multi_threaded_local>,
                           public shortcut_rel::IShortCutHandler,
                           public IKLineConfigInterface,
                           public IFSLineChartOwner {
 public:
  using MoneyFlowMap = kline::MoneyFlowMap;
  static constexpr const wchar_t* kClassName = L"CKLineChartPanelUI";

  CKLineChartPanelUI();
  ~CKLineChartPanelUI() override;

  const wchar_t* GetClass() const override { return kClassName; }
  LPVOID GetInterface(const wchar_t* name) override;
  // Repaints the control's own rectangle of the host window, only while the host is a live
  // window and the control is visible. Serves both bases.
  void Invalidate() override;

  // ---- CBaseLine
  // The host's listener (an IChartInfoChangedInterface address); passed on to the embedded chart.
  void SetOwner(intptr_t value) override;
  bool OnConnect() override;
  bool OnDisConnect() override;

  // ---- added operations, in slot order
  virtual bool Notify(void* param);
  virtual bool OnSelectChanged(void* param);
  virtual bool OnClick(void* param);
  virtual void SetStock(int16_t market, const std::wstring& code, bool connect, int date, int value);
  virtual void GetStock(int16_t* market, std::wstring* code);
  virtual bool Reserved() { return false; }
  virtual void GetCurShareInfo();
  virtual void Regist();
  virtual void UnRegist();
  virtual bool IsShowing();

  void LoadStockKLine(int16_t market, const std::wstring& code, int64_t dateKey, int unused);
  void OnNetStatusChangedCb(const data_center::structs::NetStatus& status);
  void RegCodesHandleData(const data_center::structs::RegCodes_ans& ans, const data_center::structs::RegCodes_req& req,
                          const data_center::structs::ResultMsg& result);
  const KLineBar* GetShowBar(int index) const;
  const KLineBar* GetCurPeriodBar(int index) const;
  int64_t GetShowBarKey(int index) const;

  // ---- periods
  // The second value, passed by the embedded intraday chart and by hosts, is not read.
  void SetPeriod(int period, int unused = 0) override;
  void SetShowMode(int mode);
  void ClearAll();
  bool IsDayPeriod() const { return kline::IsDayLikePeriod(m_nPeriod); }
  CycleData* GetPeriodData(int period);
  void InitPeriodData();
  bool GetConfig(KLineConfig* config) override;
  bool SetConfig(const KLineConfig& config) override;
  int OnPeriodTabEvent(int event, int period, CKLineChartPanelUI* chart);

  // ---- bar requests and replies
  void KLineDataReq(KLStruct::Type type, bool bKLineSyncPush);
  void KLineSyncReq(int64_t key, int32_t count, bool push);
  void KLineOverlaySyncReq(int64_t key, int32_t count, bool push);
  void KLineDayBaseReq(int64_t key);
  void KLineSyncResponse(const data_center::structs::RegKLine_ans& ans, const data_center::structs::RegKLine_req& req,
                         const data_center::structs::ResultMsg& result);
  void InitData(int period, const KLineBarMap& bars, bool history);
  void DisposeHisData(int period, bool history);
  void OnOverlayKLine(const data_center::structs::RegKLine_ans& ans, const data_center::structs::RegKLine_req& req,
                      const data_center::structs::ResultMsg& result);
  void RekeyPeriodBars(KLineBarMap& bars);
  // Adds an overlay in a free colour slot; false at three overlays or for the chart's own
  // security. Subscribes its quote and asks for its bars at the day period.
  bool AddOverlay(int16_t market, const std::string& code);
  void ClearOverlays();
  static int32_t MakeCompareKey(int16_t market, const std::string& code);

  // ---- quote subscriptions and side data
  void HQReq();
  void HQUnReq();
  void OverlayHQReq(int16_t market, const std::string& code);
  void OverlayHQReqAll();
  void OverlayHQUnReq();
  void ReqMFlowByDay();
  void ReqMFlowByDayEx();
  void ReqHSGTZB();
  void ReqHSGTMoney(int16_t market);
  void HQDataResponse(const data_center::structs::RegStockHq_ans& ans, const data_center::structs::RegStockHq_req& req,
                      const data_center::structs::ResultMsg& result);
  void MinDataResponse(const data_center::structs::GetMinData_ans& ans, const data_center::structs::GetMinData_req& req,
                       const data_center::structs::ResultMsg& result);
  void OnMFlowByDay(const data_center::structs::GetStockMFlowByDay_ans& ans,
                    const data_center::structs::GetStockMFlowByDay_req& req,
                    const data_center::structs::ResultMsg& result);
  void OnMFlowByDayEx(const data_center::structs::GetStockMFlowByDay_ans& ans,
                      const data_center::structs::GetStockMFlowByDay_req& req,
                      const data_center::structs::ResultMsg& result);
  void OnMFlow(const data_center::structs::GetStockMFlow_ans& ans, const data_center::structs::GetStockMFlow_req& req,
               const data_center::structs::ResultMsg& result);
  void OnMFlowEx(const data_center::structs::GetStockMFlow_ans& ans, const data_center::structs::GetStockMFlow_req& req,
                 const data_center::structs::ResultMsg& result);
  void OnHSGTZB(int success, const data_web_signal::GetHSGTZBRsp& rsp);
  void OnHSGTMoney(int success, const data_web_signal::GetHSGTMoneyRsp& rsp);
  // The web client of the Stock Connect requests (tests give their own); null: the process's.
  void SetWebClient(DataWeb* web) { m_pWeb = web; }

  // ---- live bar
  void OnStockHq(const data_center::structs::HStockHq& hq);
  void OnOverlayHq(const data_center::structs::HStockHq& hq);
  void OnMinData(const data_center::structs::GetMinData_ans& ans);
  bool UpdateLastBar();
  bool UpdateOverlayLastBar(KLineOverlay& overlay);
  int64_t BarBucketOf(int64_t t) const { return kline::BarBucketOf(m_nPeriod, t); }

  // ---- declared here, built with the later parts (until then: the shown map is the raw map)
  void ResetCurShowData(bool recalc);
  void SelectShownBars();
  void AddQXData(const KLineBarMap& bars);
  void ResetStockData();

  // ---- state; the later parts read and set it directly.
  int16_t m_nMarket = -1;
  std::wstring m_strCode;
  std::string m_strCodeA;
  std::wstring m_strName;
  uint8_t m_nDecimals = 2, m_nDecimals2 = 2;
  int32_t m_nListDate = INT_MAX;
  double m_dIssuePrice = DBL_MAX;
  int m_nPeriod = kline::kPeriodIntraday;
  int m_nQXType = 1;
  int m_nShowMode = 1;
  int m_nHostKind = 0;
  int32_t m_nHqReqID = INT_MAX;
  KLStruct::Type m_eHisDataType = KLStruct::eHisDataNone;
  bool m_bHisDataEnd = false;
  int m_nComposeMode = 0;
  int64_t m_nHSGTZBReqID = 0, m_nHSGTMoneyReqID = 0, m_nZbFileReqID = 0;
  bool m_bCacheEnable = false;
  std::wstring m_strKLineCacheDir, m_strMFlowCacheDir, m_strMFlowExCacheDir;
  int32_t m_nRelatedSecurity = 0;
  bool m_bOverlayEnable = true;
  bool m_bMoneyFlowWanted = false;
  std::deque<int> m_overlayColorSlots{0, 1, 2};

  std::map<uint16_t, CycleData> m_mapPeriodData;
  CycleData* m_pCurPeriodData = nullptr;
  CycleData m_intradayData;  // the bar store of the periods 100 and 101
  const KLineBarMap* m_pShowBars = nullptr;
  DayBarCache m_dayBarCache;
  KLineBarMap m_mapMinute;  // today's minute bars
  MoneyFlowMap m_mapMFlowDay, m_mapMFlowDayEx;
  std::map<int32_t, KLineOverlay> m_mapOverlay, m_mapOverlaySaved;
  kline::BarQuote m_quote;
  KLineBar m_lastMerged;
  int m_nFirstShow = 0, m_nLastShow = 0;
  int m_nCursorBar = INT_MAX;
  std::unique_ptr<CFSLineChartPanelUI> m_pFSLineChart;

 private:
  IChartInfoChangedInterface* Listener() const;
  bool CodeExists() const;
  bool CodeExists(int16_t market, const std::string& code) const;
  bool IsOwnSecurity(int16_t market, const std::string& code) const;
  int ShownCount() const { return m_nShowMode == 0 ? kline::kShownFull : kline::kShownCompact; }
  // Every period forgets its pending request ids (the connection that carried them is gone).
  void ForgetPendingRequests();
  bool SendStockHq(const std::vector<data_center::structs::StkInfo>& stocks, int32_t pushFlag, int32_t reqId);
  void ReqMFlow(bool extended);
  // Hands the chart's daily money-flow map to the indicator manager's store of the security.
  void PublishMoneyFlow(bool extended);
  void OnMFlowDays(bool extended, const data_center::structs::GetStockMFlowByDay_ans& ans,
                   const data_center::structs::ResultMsg& result);
  void OnMFlowToday(bool extended, const data_center::structs::GetStockMFlow_ans& ans,
                    const data_center::structs::ResultMsg& result);
  void StoreOverlayBars(KLineOverlay& overlay, const KLineBarMap& bars);
  DataWeb* Web() const;

  DataWeb* m_pWeb = nullptr;
  platform::ThreadChecker m_threadChecker;
};

// Puts the chart (and the intraday chart it embeds) into the toolkit's control factory.
void RegisterKLineChartControls();
