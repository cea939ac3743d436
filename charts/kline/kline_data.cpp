// CKLineChartPanelUI: the bar requests and their answers (with overlays and paging), the quote
// subscriptions, the side data of the sub-charts and the live bar.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_side_data_receivers.h"
#include "data_center/hq_request.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/quote_push_records.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"

using data_center::CPTDBEngine;
namespace structs = data_center::structs;

namespace {

// Leading zeros vanish, so "000001" gives 1, and a code that starts with a letter gives 0. The
// result is an id, not a way back to the code.
int32_t NumericCode(const std::string& code) { return static_cast<int32_t>(std::strtol(code.c_str(), nullptr, 10)); }

// Market and code must match together: "000001" in market 0 is a different security and does not
// qualify.
bool IsConnectIndex(int16_t market, const std::string& code) {
  return (market == 1 && code == "000001") || (market == 0 && code == "399001");
}

// The request comes back with its answer, and KLineSyncResponse reads these fields again:
// ePushFlag tells which pending id to compare, iWantNum whether the page was full.
structs::RegKLine_req KLineRequest(int16_t market, const std::string& code, int period, int64_t key, int32_t count,
                                   int32_t pushFlag) {
  structs::RegKLine_req req;
  req.market = market;
  req.code = code;
  req.eLineType = period;
  req.lDate = key;
  req.iWantNum = count;
  req.ePushFlag = pushFlag;
  req.bFlag = true;
  return req;
}

}  // namespace

// Market 1 with "600000" gives 1600000. The key serves both as the index of m_mapOverlay and as
// the request id of overlay bars, so an answer finds its overlay by nReqId alone. Codes of up to
// six digits keep clear of the market part.
int32_t CKLineChartPanelUI::MakeCompareKey(int16_t market, const std::string& code) {
  return market * 1000000 + NumericCode(code);
}

// ---- requests --------------------------------------------------------------------------------

void CKLineChartPanelUI::KLineDataReq(KLStruct::Type type, bool bKLineSyncPush) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!CodeExists()) {
    fw::log::LogInfo(L"CKLineChartPanelUI::KLineDataReq,非法的 market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return;
  }
  fw::log::LogInfo(L"CKLineChartPanelUI::KLineDataReq, market:%d shareCode:%s，bKLineSyncPush：%d", m_nMarket, m_strCodeA,
                   bKLineSyncPush ? 1 : 0);
  // Kept for the answer: DisposeHisData reads it to decide how the visible range and the cursor
  // move once older bars have been merged. Cached bars go through it within this same call.
  m_eHisDataType = type;
  ReqMFlowByDay();
  ReqMFlowByDayEx();
  ReqHSGTZB();
  if (IsConnectIndex(m_nMarket, m_strCodeA)) ReqHSGTMoney(m_nMarket);
  int32_t n = kline::RequestCount(m_bars.Period());
  CycleData* data = GetPeriodData(m_bars.Period());
  if (!data) return;
  if (bKLineSyncPush) {
    // Bar keys hold the date times 10000 plus hour and minute, which is why dividing a key by
    // 10000 gives its date again.
    int64_t k = kline::DayKey(kline::Today());
    if (kline::IsLongPeriod(m_bars.Period())) {
      if (!m_bars.Shown()) return;
      bool olderDay = false;
      if (!m_bars.Shown()->empty()) {
        const int32_t oldest = static_cast<int32_t>(m_bars.Shown()->begin()->first / 10000);
        // Long periods also need daily ranges that start before the oldest shown bar. If they
        // reach that far the bars are asked for directly; otherwise the daily bars are fetched
        // first, and their last page makes KLineSyncResponse send the period's own request.
        olderDay = !m_bars.DayRanges().days.empty() && m_bars.DayRanges().days.begin()->first < oldest;
      }
      if (m_bars.Shown()->empty() || !olderDay) {
        KLineDayBaseReq(k);
      } else {
        KLineSyncReq(k, n, true);
      }
      return;
    }
    // Runs before the cache read below, which takes k and n by address and may change them. The
    // overlays need the unchanged values, as each one reads its own cache.
    if (m_bOverlayEnable) KLineOverlaySyncReq(k, n, true);
    KLineBarMap cached;
    if (m_bars.Period() == kline::kPeriodDay && m_bCacheEnable) {
      kline::ReadKLineCache(m_strKLineCacheDir, m_nMarket, m_strCodeA, &k, &n, &cached);
    }
    // When the cache read leaves n at zero or less, there is nothing to ask the server for.
    if (n > 0 && !m_bHisDataEnd) KLineSyncReq(k, n, true);
    // Cached bars are shown without waiting for the server. Its answer is merged later through the
    // same InitData.
    if (!cached.empty()) InitData(m_bars.Period(), cached, false);
    return;
  }
  // One history page per period at a time: INT_MAX marks a free slot, and any other value is the
  // id of a request still out. Without this check, repeated scrolling would ask for the same page
  // again.
  if (data->nHisReqID != INT_MAX) return;
  int64_t k = 0;
  if (!data->bars.empty()) {
    const KLineBar& oldest = data->bars.begin()->second;
    // The next page starts at the oldest bar held. shtMinute counts minutes from midnight, so 570
    // becomes 930, that is 9 * 100 + 30, added to the day's key. Without bars k stays 0.
    k = kline::DayKey(oldest.iDate) + oldest.shtMinute / 60 * 100 + oldest.shtMinute % 60;
  }
  if (m_bOverlayEnable) KLineOverlaySyncReq(k, kline::kPageSize, false);
  KLineBarMap cached;
  if (m_bars.Period() == kline::kPeriodDay && m_bCacheEnable) {
    kline::ReadKLineCache(m_strKLineCacheDir, m_nMarket, m_strCodeA, &k, &n, &cached);
  }
  if (n > 0 && !m_bHisDataEnd) KLineSyncReq(k, n, false);
  // The flag marks these as older bars, so the view is moved according to m_eHisDataType instead
  // of jumping to the newest bar.
  if (!cached.empty()) InitData(m_bars.Period(), cached, true);
}

// Each period has two independent slots, one for the push registration and one for history pages,
// so one of each may be out together. A second request of the same kind is refused until
// KLineSyncResponse frees the slot.
void CKLineChartPanelUI::KLineSyncReq(int64_t key, int32_t count, bool push) {
  if (!CodeExists()) {
    fw::log::LogInfo(L"CKLineChartPanelUI::KLineSyncReq,非法的 market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return;
  }
  CycleData* data = GetPeriodData(m_bars.Period());
  if (!data) return;
  if (push && data->nSyncPushReqID != INT_MAX) {
    fw::log::LogWarning(
        L"CKLineChartPanelUI::KLineSyncReq, market:%d shareCode:%s,当前周期:%d pCycleData->nSyncPushReqID:%d "
        "有效，这里不予进行注册",
        m_nMarket, m_strCodeA, m_bars.Period(), data->nSyncPushReqID);
    return;
  }
  if (!push && data->nHisReqID != INT_MAX) {
    fw::log::LogWarning(
        L"CKLineChartPanelUI::KLineSyncReq, market:%d shareCode:%s,当前周期:%d pCycleData->nHisReqID:%d "
        "有效，这里不予进行历史数据拉取",
        m_nMarket, m_strCodeA, m_bars.Period(), data->nHisReqID);
    return;
  }
  const structs::RegKLine_req req =
      KLineRequest(m_nMarket, m_strCodeA, m_bars.Period(), key, count, push ? structs::kPushRegister : 0);
  int32_t id = 0;
  if (data_center::net::HQ_RegKLine(req, &id)) {
    fw::log::LogInfo("CKLineChartPanelUI::KLineSyncReq succ, reqID:%d,market:%d shareCode:%s,date:%lld,period:%d,Num:%d",
                     id, m_nMarket, m_strCodeA, static_cast<long long>(key), m_bars.Period(), count);
  } else {
    fw::log::LogError(
        "CKLineChartPanelUI::KLineSyncReq failed, reqID:%d,market:%d shareCode:%s,date:%lld,period:%d,Num:%d", id,
        m_nMarket, m_strCodeA, static_cast<long long>(key), m_bars.Period(), count);
    // The call failed, so no answer will free the slot. Storing INT_MAX leaves it open for the
    // next attempt.
    id = INT_MAX;
  }
  (push ? data->nSyncPushReqID : data->nHisReqID) = id;
}

// Asks for daily bars whatever period is shown. The id is not stored in a slot; KLineSyncResponse
// recognises the answer by its daily type, its last-page mark and the long period on display.
void CKLineChartPanelUI::KLineDayBaseReq(int64_t key) {
  const structs::RegKLine_req req =
      KLineRequest(m_nMarket, m_strCodeA, kline::kPeriodDay, key, kline::kDayBaseCount, structs::kPushRegister);
  int32_t id = 0;
  data_center::net::HQ_RegKLine(req, &id);
}

// emplace keeps a bar that is already there, so a late page or the cache cannot overwrite today's
// live bar from UpdateOverlayLastBar. All three bar maps must be updated together, since without
// qx records the other two are plain copies.
void CKLineChartPanelUI::StoreOverlayBars(KLineOverlay& overlay, const KLineBarMap& bars) {
  for (const auto& entry : bars) overlay.bars.emplace(entry.first, entry.second);
  if (overlay.qx.empty()) {
    overlay.barsFwd = overlay.bars;
    overlay.barsBack = overlay.bars;
  } else {
    AddQXDataOverLay(overlay, bars);
  }
}

// Sends one request per overlay, each with its own start and count, because the caches of the
// securities may reach back differently.
void CKLineChartPanelUI::KLineOverlaySyncReq(int64_t key, int32_t count, bool push) {
  for (auto& entry : m_mapOverlay) {
    KLineOverlay& overlay = entry.second;
    // An overlay can be the chart's own security after a switch. Its bars already come through
    // KLineSyncReq.
    if (IsOwnSecurity(overlay.market, overlay.code)) continue;
    int64_t k = key;
    int32_t n = count;
    KLineBarMap cached;
    if (m_bars.Period() == kline::kPeriodDay && m_bCacheEnable) {
      kline::ReadKLineCache(m_strKLineCacheDir, overlay.market, overlay.code, &k, &n, &cached);
    }
    // Larger counts are cut to one page. OnOverlayKLine asks for further pages itself while full
    // pages arrive and the chart reaches further back.
    n = std::min(n, kline::kPageSize);
    if (n > 0) {
      const structs::RegKLine_req req =
          KLineRequest(overlay.market, overlay.code, m_bars.Period(), k, n, push ? structs::kPushRegister : 0);
      // The map key goes in as the request id, and OnOverlayKLine looks the overlay up by the id
      // in the answer.
      int32_t id = entry.first;
      if (data_center::net::HQ_RegKLineOverlay(req, &id)) {
        fw::log::LogInfo(
            "CKLineChartPanelUI::KLineOverlaySyncReq succ, reqID:%d,market:%d shareCode:%s,date:%lld,period:%d,Num:%d",
            id, overlay.market, overlay.code, static_cast<long long>(k), m_bars.Period(), n);
      } else {
        fw::log::LogError(
            "CKLineChartPanelUI::KLineOverlaySyncReq failed, reqID:%d,market:%d shareCode:%s,date:%lld,period:%d,"
            "Num:%d",
            id, overlay.market, overlay.code, static_cast<long long>(k), m_bars.Period(), n);
      }
    }
    if (!cached.empty()) {
      StoreOverlayBars(overlay, cached);
      ResetCurShowData(true);
    }
  }
}

// Each overlay uses up one colour slot, and with none left the call returns false. All checks come
// before the slot is taken, so a refused overlay costs nothing.
bool CKLineChartPanelUI::AddOverlay(int16_t market, const std::string& code) {
  const int32_t key = MakeCompareKey(market, code);
  if (m_overlayColorSlots.empty() || IsOwnSecurity(market, code) || m_mapOverlay.count(key) ||
      !CodeExists(market, code)) {
    return false;
  }
  KLineOverlay overlay;
  overlay.market = market;
  overlay.code = code;
  overlay.colorSlot = m_overlayColorSlots.front();
  overlay.qx = kline::LoadQXRecords(market, code);
  m_overlayColorSlots.pop_front();
  m_mapOverlay[key] = overlay;
  // A separate copy, not a reference: later changes to the overlay reach it only where the code
  // writes it again, as OnOverlayKLine does.
  m_mapOverlaySaved[key] = overlay;
  OverlayHQReq(market, code);
  // For other periods only the quotes are subscribed here; their bars need KLineOverlaySyncReq,
  // called by the chart's next data request.
  if (m_bars.Period() == kline::kPeriodDay && m_bOverlayEnable) {
    int32_t id = key;
    const structs::RegKLine_req req = KLineRequest(market, code, m_bars.Period(), kline::DayKey(kline::Today()),
                                                   kline::kPageSize, structs::kPushRegister);
    data_center::net::HQ_RegKLineOverlay(req, &id);
  }
  return true;
}

void CKLineChartPanelUI::ClearOverlays() {
  m_overlayColorSlots = {0, 1, 2};
  // Must come before the map is cleared: the cancel request takes its list of securities from
  // m_mapOverlay and does nothing when that is empty.
  OverlayHQUnReq();
  m_mapOverlay.clear();
  m_mapOverlaySaved.clear();
}

// ---- answers ---------------------------------------------------------------------------------

void CKLineChartPanelUI::KLineSyncResponse(const structs::RegKLine_ans& ans, const structs::RegKLine_req& req,
                                           const structs::ResultMsg& result) {
  // The order of the steps counts: a failure frees its slot, a good daily answer is cached whoever
  // it belongs to, other securities go to the overlays, and only then is the answer compared with
  // the pending ids of its own period.
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (result.code != 0) {
    fw::log::LogError("CKLineChartPanelUI::KLineSyncResponse,ErrCode:%d", result.code);
    // A failed answer ends its request: an id left pending would refuse every later request
    // of its kind.
    if (CycleData* data = GetPeriodData(req.eLineType)) {
      if (data->nHisReqID == result.nReqId) data->nHisReqID = INT_MAX;
      if (data->nSyncPushReqID == result.nReqId) data->nSyncPushReqID = INT_MAX;
    }
    return;
  }
  // Done before the security is checked, so overlay bars, and bars of a security the user has just
  // left, are cached as well.
  if (m_bCacheEnable && req.eLineType == kline::kPeriodDay) {
    kline::WriteKLineCache(m_strKLineCacheDir, req.market, req.code, ans.mapBars, kline::Today());
  }
  if (!IsOwnSecurity(req.market, req.code)) {
    OnOverlayKLine(ans, req, result);
    fw::log::LogInfo(L"CKLineChartPanelUI::KLineSyncResponse,非当前股票请求，过滤,reqID:%d", result.nReqId);
    return;
  }
  // This ends the detour begun by KLineDayBaseReq. The daily ranges are now complete, so the bars
  // of the long period itself can be requested; the daily answer is not merged as chart bars.
  if (result.bLastPage && kline::IsLongPeriod(m_bars.Period()) && req.eLineType == kline::kPeriodDay) {
    m_bars.TakeDayRanges(ans.dayExtra.shtMarket, ans.dayExtra.sCode, ans.dayExtra.mapDays);
    KLineSyncReq(0, kline::kPageSize, true);
    return;
  }
  // Must see the bars under the server's keys, before RekeyPeriodBars works on the copy.
  if (kline::IsLongPeriod(req.eLineType)) m_bars.NoteLongPeriodAnswer(req.eLineType, ans.mapBars);
  KLineBarMap bars = ans.mapBars;
  RekeyPeriodBars(bars);
  CycleData* data = GetPeriodData(req.eLineType);
  if (!data) return;
  // A history answer must match the history id and a push answer the push id. The INT_MAX tests
  // keep an idle slot from matching.
  const bool expected = (req.ePushFlag == 0 && data->nHisReqID != INT_MAX && data->nHisReqID == result.nReqId) ||
                        (req.ePushFlag == structs::kPushRegister && data->nSyncPushReqID != INT_MAX &&
                         data->nSyncPushReqID == result.nReqId);
  // Only the answer the period waits for tells that the history is complete: a stray answer
  // would otherwise stop the paging.
  if (expected && req.eLineType == kline::kPeriodDay) {
    // A short page means that nothing older exists: 320 bars for 500 wanted sets the flag, a full
    // 500 clears it. KLineDataReq then stops asking for this security's bars.
    m_bHisDataEnd = static_cast<int32_t>(ans.mapBars.size()) < req.iWantNum;
  }
  if (req.ePushFlag == 0) {
    // A late answer to a replaced request is dropped here and leaves the slot to the request still
    // out.
    if (data->nHisReqID == INT_MAX || data->nHisReqID != result.nReqId) return;
    fw::log::LogInfo("CKLineChartPanelUI::KLineSyncResponse,nReqId:%d,get data num :%d", result.nReqId,
                     static_cast<int>(bars.size()));
    if (m_strName.empty()) GetCurShareInfo();
    // Frees the slot, so that KLineDataReq may ask for the next page and ApplyLiveTicks may change
    // the last bar again.
    data->nHisReqID = INT_MAX;
    InitData(req.eLineType, bars, true);
  } else if (req.ePushFlag == structs::kPushRegister) {
    if (data->nSyncPushReqID == INT_MAX || data->nSyncPushReqID != result.nReqId) return;
    fw::log::LogInfo("CKLineChartPanelUI::KLineSyncResponse,nReqId:%d,get data num :%d", result.nReqId,
                     static_cast<int>(bars.size()));
    SelectShownBars();
    if (m_strName.empty()) GetCurShareInfo();
    data->nSyncPushReqID = INT_MAX;
    InitData(req.eLineType, bars, false);
  } else {
    fw::log::LogInfo(L"CKLineChartPanelUI::KLineSyncResponse,E_HQ_PUSH_CANCEL k线反注册回应包");
  }
}

// Merges a page, then puts the live quote on top, brings the adjusted bars up to date, chooses the
// map to show and moves the view last. The view works with bar counts, so it must not move before
// the bars are final.
void CKLineChartPanelUI::InitData(int period, const KLineBarMap& bars, bool history) {
  if (!m_bars.MergeBars(period, bars)) {
    fw::log::LogError("CKLineChartPanelUI::InitData,pCurPeriodData = NULL");
    return;
  }
  // The page may be older than the last quote, so today's bar is built again from the quote after
  // the merge.
  UpdateLastBar();
  // Only the period on display is adjusted here, and only if there are records to adjust by.
  if (period == m_bars.Period() && m_bars.Current() == GetPeriodData(period) && !m_bars.QXRecords().empty()) {
    AddQXData(bars);
    MergeNewestAdjusted();
  }
  SelectShownBars();
  DisposeHisData(period, history);
}

void CKLineChartPanelUI::DisposeHisData(int period, bool history) {
  CycleData* data = GetPeriodData(m_bars.Period());
  if (!data) {
    fw::log::LogError("CKLineChartPanelUI::DisposeHisData,pCurPeriodData = NULL");
    return;
  }
  // An answer for a period the user has left is merged but must not move the view of the current
  // one.
  if (period != m_bars.Period() || !m_bars.Current()) return;
  const int d = static_cast<int>(m_bars.Current()->bars.size()) - 1;
  if (history) {
    switch (m_eHisDataType) {
      case KLStruct::eHisDataNone:
        fw::log::LogError("CKLineChartPanelUI::DisposeHisData,GetHisDataType = KLStruct::eHisDataNone");
        return;
      case KLStruct::eShiftLeft:
      case KLStruct::eDragLeft:
        fw::log::LogInfo("CKLineChartPanelUI::DisposeHisData,GetHisDataType = KLStruct::eShiftLeft or eDragLeft");
        // Shifting and dragging keep the range the user moved to; it is only limited to the bars
        // that exist.
        m_view.ClampTo(d);
        if (m_nCursorBar != INT_MAX) m_nCursorBar = std::min(m_nCursorBar, m_view.Last());
        break;
      default: {
        fw::log::LogInfo("CKLineChartPanelUI::DisposeHisData,GetHisDataType = KLStruct::ePushRegist or eZoomIn");
        // The old range has to be read before SetRange replaces it, because the cursor shift below
        // is computed from it.
        const int oldFirst = m_view.First(), oldLast = m_view.Last();
        m_view.SetRange(0, d);
        // Older bars go in front, so the same bar gets a higher index. With a view of 0 to 99, the
        // cursor on 40 and 50 bars added, d is 149 and the cursor becomes 40 + 0 + 149 - 99 = 90,
        // the bar it was on.
        if (m_nCursorBar != INT_MAX) m_nCursorBar = std::min(m_nCursorBar + oldFirst + d - oldLast, d);
        break;
      }
    }
  } else {
    // Push answers bring the newest bars, so the view jumps to the end. The count comes from the
    // shown map, which is the one drawn, and is 0 when there is none.
    const int n = m_bars.Shown() ? static_cast<int>(m_bars.Shown()->size()) : 0;
    m_view.ShowNewest(n, ShownCount());
  }
  ResetCurShowData(true);
}

void CKLineChartPanelUI::OnOverlayKLine(const structs::RegKLine_ans& ans, const structs::RegKLine_req& req,
                                        const structs::ResultMsg& result) {
  // The overlay may have been removed while its request was out; its answer is then ignored.
  const auto it = m_mapOverlay.find(result.nReqId);
  if (it == m_mapOverlay.end()) return;
  KLineOverlay& overlay = it->second;
  StoreOverlayBars(overlay, ans.mapBars);
  ResetCurShowData(true);
  // Follows the merge, so the saved copy includes the new bars.
  if (m_mapOverlaySaved.count(it->first)) m_mapOverlaySaved[it->first] = overlay;
  UpdateCompareChanges(it->first);
  // The overlay's history is younger than the chart's: a full page asks for the next one.
  if (req.iWantNum >= kline::kPageSize && static_cast<int32_t>(ans.mapBars.size()) >= req.iWantNum &&
      m_bars.Current() && !m_bars.Current()->bars.empty() && !overlay.bars.empty() &&
      m_bars.Current()->bars.begin()->first < overlay.bars.begin()->first) {
    // The copy keeps security, period and page size; only the start moves to the overlay's oldest
    // bar. The push flag is cleared because the first request has already registered. The chain
    // ends with a short page or once the overlay reaches as far back as the chart.
    structs::RegKLine_req next = req;
    next.lDate = overlay.bars.begin()->first;
    next.ePushFlag = 0;
    int32_t id = it->first;
    data_center::net::HQ_RegKLineOverlay(next, &id);
  }
}

// ---- quote subscriptions ---------------------------------------------------------------------

bool CKLineChartPanelUI::SendStockHq(const std::vector<structs::StkInfo>& stocks, int32_t pushFlag, int32_t reqId) {
  // reqId is passed by value, so whatever the call writes to it stays here. Callers must keep the
  // id they chose.
  structs::RegStockHq_req req;
  req.vStock = stocks;
  req.eStockHqData = 0;
  req.eStockDataEnv = 10;
  req.ePushFlag = pushFlag;
  return data_center::net::HQ_RegStockHq(req, &reqId);
}

void CKLineChartPanelUI::HQReq() {
  if (!CodeExists()) {
    fw::log::LogInfo(L"CKLineChartPanelUI::HQReq,非法的 market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return;
  }
  // INT_MAX means not subscribed. A second registration is refused until HQUnReq has reset the id.
  if (m_nHqReqID != INT_MAX) {
    fw::log::LogWarning(L"CKLineChartPanelUI::HQReq, market:%d shareCode:%s,hqID:%d 有效，这里不予进行行情注册", m_nMarket,
                        m_strCodeA, m_nHqReqID);
    return;
  }
  fw::log::LogInfo("CKLineChartPanelUI::HQReq, market:%d shareCode:%s", m_nMarket, m_strCodeA);
  // Set before sending, because HQDataResponse drops every quote while the id is INT_MAX. A failed
  // call takes it back.
  m_nHqReqID = NumericCode(m_strCodeA);
  if (!SendStockHq({{m_nMarket, m_strCodeA}}, structs::kPushRegister, m_nHqReqID)) {
    fw::log::LogError("CKLineChartPanelUI::HQReq HQReq failed");
    m_nHqReqID = INT_MAX;
  }
}

// The cancel request names m_nMarket and m_strCodeA, so call this before they change to the next
// security.
void CKLineChartPanelUI::HQUnReq() {
  if (!CodeExists()) {
    fw::log::LogInfo(L"CKLineChartPanelUI::HQUnReq,非法的 market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return;
  }
  if (m_nHqReqID == INT_MAX) return;
  fw::log::LogInfo("CKLineChartPanelUI::HQUnReq market:%d shareCode:%s", m_nMarket, m_strCodeA);
  if (!SendStockHq({{m_nMarket, m_strCodeA}}, structs::kPushCancel, NumericCode(m_strCodeA))) {
    fw::log::LogWarning("CKLineChartPanelUI::HQUnReq HQ_RegStockHq failed");
  }
  // Reset even if the cancel call failed; otherwise HQReq would refuse to subscribe again.
  m_nHqReqID = INT_MAX;
}

void CKLineChartPanelUI::OverlayHQReq(int16_t market, const std::string& code) {
  WatchQuoteSecurities();
  if (!CodeExists(market, code)) {
    fw::log::LogInfo(L"CKLineChartPanelUI::OverlayHQReq,非法的 market:%d shareCode:%s", market, code);
    return;
  }
  fw::log::LogInfo("CKLineChartPanelUI::OverlayHQReq, market:%d shareCode:%s", market, code);
  // The id is 0 because nothing waits for it: OnOverlayHq matches quotes by market and code.
  if (!SendStockHq({{market, code}}, structs::kPushRegister, 0)) {
    fw::log::LogError("CKLineChartPanelUI::OverlayHQReq HQReq failed");
  }
}

void CKLineChartPanelUI::OverlayHQReqAll() {
  if (m_mapOverlay.empty()) return;
  WatchQuoteSecurities();
  std::vector<structs::StkInfo> stocks;
  for (const auto& entry : m_mapOverlay) {
    if (!CodeExists(entry.second.market, entry.second.code)) {
      fw::log::LogInfo(L"CKLineChartPanelUI::OverlayHQReqAll,非法的 market:%d shareCode:%s", entry.second.market,
                       entry.second.code);
      break;
    }
    stocks.push_back({entry.second.market, entry.second.code});
  }
  if (!SendStockHq(stocks, structs::kPushRegister, 0)) fw::log::LogError("CKLineChartPanelUI::OverlayHQReq HQReq failed");
}

void CKLineChartPanelUI::OverlayHQUnReq() {
  if (m_mapOverlay.empty()) return;
  std::vector<structs::StkInfo> stocks;
  for (const auto& entry : m_mapOverlay) {
    if (!CodeExists(entry.second.market, entry.second.code)) {
      fw::log::LogInfo(L"CKLineChartPanelUI::OverlayHQUnReq,非法的 market:%d shareCode:%s", entry.second.market,
                       entry.second.code);
      break;
    }
    stocks.push_back({entry.second.market, entry.second.code});
  }
  if (!SendStockHq(stocks, structs::kPushCancel, 0)) {
    fw::log::LogWarning("CKLineChartPanelUI::OverlayHQUnReq HQ_RegStockHq failed");
  }
}

// ---- side data -------------------------------------------------------------------------------

void CKLineChartPanelUI::ReqMFlow(bool extended) {
  // Money flow exists only beside daily bars; other periods leave without a request.
  if (!(m_nShowMode == 0 || m_bMoneyFlowWanted) || m_bars.Period() != kline::kPeriodDay ||
      !GetPeriodData(kline::kPeriodDay)) {
    return;
  }
  MoneyFlowMap& map = extended ? m_mapMFlowDayEx : m_mapMFlowDay;
  // Pages backwards: the first call starts from today, later ones from the oldest day held.
  int32_t date = map.empty() ? kline::Today() : map.begin()->first;
  int32_t count = kline::kPageSize;
  MoneyFlowMap cached;
  if (m_bCacheEnable) {
    // Date and count go in by address, so the cache can shorten the request. A count of zero or
    // less sends none.
    kline::ReadMoneyFlowCache(extended ? m_strMFlowExCacheDir : m_strMFlowCacheDir, m_nMarket, m_strCodeA, &date,
                              &count, &cached);
  }
  if (count > 0) {
    structs::GetStockMFlowByDay_req req;
    req.market = m_nMarket;
    req.code = m_strCodeA;
    req.iDate = date;
    req.shtNum = static_cast<int16_t>(count);
    int32_t id = 0;
    if (extended) {
      data_center::net::HQ_GetStockMFlowByDayEx(req, &id);
    } else {
      data_center::net::HQ_GetStockMFlowByDay(req, &id);
    }
  }
  if (!cached.empty()) {
    // emplace lets records already in the map win over cached ones. OnMFlowDays does the opposite,
    // so that a server answer replaces what the cache supplied.
    for (const auto& entry : cached) map.emplace(entry.first, entry.second);
    PublishMoneyFlow(extended);
  }
}

// Hands over the whole map, not just the new days, so it must run after every change to either
// map.
void CKLineChartPanelUI::PublishMoneyFlow(bool extended) {
  if (extended) {
    ZBMgr::GetInstance().SetMFlowDayExData(m_nMarket, m_strCode, m_mapMFlowDayEx);
  } else {
    ZBMgr::GetInstance().SetMFlowDayData(m_nMarket, m_strCode, m_mapMFlowDay);
  }
}

void CKLineChartPanelUI::ReqMFlowByDay() { ReqMFlow(false); }
void CKLineChartPanelUI::ReqMFlowByDayEx() { ReqMFlow(true); }

void CKLineChartPanelUI::ReqHSGTZB() {
  if (m_nShowMode != 0 || m_bars.Period() != kline::kPeriodDay || !GetPeriodData(kline::kPeriodDay)) return;
  int32_t date = kline::Today();
  // Earlier answers are kept in ZBMgr, not in the chart, so the oldest date held there is where
  // the next page starts.
  const auto& held = ZBMgr::GetInstance().GetHSGTZBData(m_nMarket, m_strCode);
  if (!held.empty()) date = held.begin()->first;
  CParamTemplate params;
  params.SetParam(L"STOCKCODE", m_strCode.c_str());
  params.SetParamInt(L"DATE", date);
  params.SetParamInt(L"LIMIT", kline::kPageSize);
  DataWeb* web = Web();
  if (!web) return;
  const HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_HSGTZB", params);
  // The id is stored and passed to the receivers before the request is sent, so the reply finds it
  // in place. A newer request replaces the id, and OnHSGTZB then ignores the older reply.
  m_nHSGTZBReqID = request.id;
  if (m_pSideReceivers) m_pSideReceivers->ExpectHoldings(m_nHSGTZBReqID);
  web->GetHSGTZB(request);
}

void CKLineChartPanelUI::ReqHSGTMoney(int16_t market) {
  if (m_nShowMode != 0 || m_bars.Period() != kline::kPeriodDay || !GetPeriodData(kline::kPeriodDay)) return;
  // Only markets 0 and 1 have a type to ask for: 1 sends "001" and 0 sends "003".
  if (market != 0 && market != 1) return;
  CParamTemplate params;
  params.SetParam(L"MARKETTYPE", market == 1 ? L"001" : L"003");
  DataWeb* web = Web();
  if (!web) return;
  const HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_HSGTMONEY", params);
  m_nHSGTMoneyReqID = request.id;
  if (m_pSideReceivers) m_pSideReceivers->ExpectMoney(m_nHSGTMoneyReqID);
  web->GetHSGTMoney(request, market);
}

void CKLineChartPanelUI::OnMFlowDays(bool extended, const structs::GetStockMFlowByDay_ans& ans,
                                     const structs::ResultMsg& result) {
  if (result.code != 0 || ans.empty()) return;
  // The length is limited to the field's size, since a code that fills the array may have no
  // terminating zero. Market and code of the first record stand for the whole answer.
  const std::string code(ans.front().szCode, strnlen(ans.front().szCode, sizeof(ans.front().szCode)));
  const int16_t market = static_cast<int16_t>(ans.front().iMarket);
  // Saved before the check for the current security, so an answer that arrives after a switch
  // still serves the next visit.
  if (m_bCacheEnable) {
    kline::WriteMoneyFlowCache(extended ? m_strMFlowExCacheDir : m_strMFlowCacheDir, market, code, ans,
                               kline::Today());
  }
  if (market != m_nMarket || code != m_strCodeA) return;
  MoneyFlowMap& map = extended ? m_mapMFlowDayEx : m_mapMFlowDay;
  for (const auto& record : ans) map[record.iDate] = record;
  PublishMoneyFlow(extended);
  ResetCurShowData(true);
}

void CKLineChartPanelUI::OnMFlowByDay(const structs::GetStockMFlowByDay_ans& ans, const structs::GetStockMFlowByDay_req&,
                                      const structs::ResultMsg& result) {
  OnMFlowDays(false, ans, result);
}

void CKLineChartPanelUI::OnMFlowByDayEx(const structs::GetStockMFlowByDay_ans& ans,
                                        const structs::GetStockMFlowByDay_req&, const structs::ResultMsg& result) {
  OnMFlowDays(true, ans, result);
}

// A single day's record replaces that day in the map. Unlike the history answers it goes through
// PaceLiveRebuild, so frequent updates do not each rebuild the chart.
void CKLineChartPanelUI::OnMFlowToday(bool extended, const structs::GetStockMFlow_ans& ans,
                                      const structs::ResultMsg& result) {
  const std::string code(ans.szCode, strnlen(ans.szCode, sizeof(ans.szCode)));
  if (result.code != 0 || ans.iMarket != m_nMarket || code != m_strCodeA) return;
  MoneyFlowMap& map = extended ? m_mapMFlowDayEx : m_mapMFlowDay;
  map[ans.iDate] = ans;
  PublishMoneyFlow(extended);
  PaceLiveRebuild(true);
}

void CKLineChartPanelUI::OnMFlow(const structs::GetStockMFlow_ans& ans, const structs::GetStockMFlow_req&,
                                 const structs::ResultMsg& result) {
  OnMFlowToday(false, ans, result);
}

void CKLineChartPanelUI::OnMFlowEx(const structs::GetStockMFlow_ans& ans, const structs::GetStockMFlow_req&,
                                   const structs::ResultMsg& result) {
  OnMFlowToday(true, ans, result);
}

void CKLineChartPanelUI::OnHSGTZB(int success, const data_web_signal::GetHSGTZBRsp& rsp) {
  // A reply counts only if it belongs to the latest request and still names the chart's security.
  // Empty data leaves the records held so far untouched.
  if (!success || rsp.id != m_nHSGTZBReqID || rsp.stockCode != m_strCode || rsp.data.empty()) return;
  ZBDateMap<HSGTZBRecord> records;
  for (const auto& entry : rsp.data) records[entry.first] = HSGTZBRecord{entry.second.holdNum, entry.second.aStkPctCor};
  ZBMgr::GetInstance().SetHSGTZBData(m_nMarket, rsp.stockCode, records);
  ResetCurShowData(true);
}

void CKLineChartPanelUI::OnHSGTMoney(int success, const data_web_signal::GetHSGTMoneyRsp& rsp) {
  if (!success || rsp.id != m_nHSGTMoneyReqID || rsp.data.empty()) return;
  ZBDateMap<HSGTMoneyRecord> records;
  for (const auto& entry : rsp.data) records[entry.first] = HSGTMoneyRecord{entry.second, 0};
  // Stored by the direction in the reply and not by security, as the request names only a market
  // type.
  ZBMgr::GetInstance().SetHSGTMoneyData(rsp.direction, records);
  ResetCurShowData(true);
}

// ---- live bar --------------------------------------------------------------------------------

void CKLineChartPanelUI::HQDataResponse(const structs::RegStockHq_ans& ans, const structs::RegStockHq_req&,
                                        const structs::ResultMsg& result) {
  if (result.code != 0) {
    fw::log::LogError("CKLineChartPanelUI::HQDataResponse,ErrCode:%d", result.code);
    return;
  }
  // Without an own subscription the whole batch is dropped, overlay quotes included.
  if (m_nHqReqID == INT_MAX || ans.empty()) return;
  // One batch may mix securities. An own quote changes the last bar, a related one only asks for a
  // rebuild, and the rest are offered to the overlays.
  for (const structs::HStockHq& hq : ans) {
    if (IsOwnSecurity(hq.shtMarket, hq.sCode)) {
      OnStockHq(hq);
    } else if (IsRelatedSecurity(hq.shtMarket, hq.sCode)) {
      PaceLiveRebuild(true);
    } else if (m_bOverlayEnable && !m_mapOverlay.empty()) {
      OnOverlayHq(hq);
    }
  }
}

void CKLineChartPanelUI::MinDataResponse(const structs::GetMinData_ans& ans, const structs::GetMinData_req& req,
                                         const structs::ResultMsg&) {
  if (IsOwnSecurity(req.market, req.code)) OnMinData(ans);
}

void CKLineChartPanelUI::OnStockHq(const structs::HStockHq& hq) {
  // Only stores the quote; the bar is built later in ApplyLiveTicks. Of several ticks between two
  // rebuilds the last one counts.
  m_bars.SetQuote(kline::BarQuoteFrom(hq));
  PaceLiveRebuild(false);
}

void CKLineChartPanelUI::PaceLiveRebuild(bool otherSeries) {
  // Stays set until the next rebuild, so a later tick of the chart's own security cannot erase the
  // note that another series changed.
  m_bSeriesTickHeld = m_bSeriesTickHeld || otherSeries;
  DuiLib::CPaintManagerUI* manager = GetManager();
  // Without a paint manager there is no timer to wait for, so the tick is applied at once.
  if (!manager) {
    ApplyLiveTicks();
    return;
  }
  const int64_t now = static_cast<int64_t>(GetTickCount64());
  int64_t wait = 0;
  // The pacer decides whether to rebuild now, after the wait it returns, or not for this tick. In
  // the last two cases the tick is not lost: quote and flag are already stored.
  switch (m_livePacer.OnTick(now, &wait)) {
    case kline::RebuildPacer::Action::kRebuildNow: ApplyLiveTicks(); break;
    case kline::RebuildPacer::Action::kArmTimer:
      manager->SetTimer(this, kLiveRebuildTimerId, static_cast<UINT>(wait));
      break;
    case kline::RebuildPacer::Action::kNothing: break;
  }
}

void CKLineChartPanelUI::ApplyLiveTicks() {
  const bool otherSeries = m_bSeriesTickHeld;
  // Cleared before the rebuild, so a change noted from here on counts for the next one.
  m_bSeriesTickHeld = false;
  const CycleData* data = GetPeriodData(m_bars.Period());
  // While a bar request is out the last bar is left alone; InitData builds it from the stored
  // quote when the answer comes. Changes in other series are still drawn meanwhile.
  if (data && data->nHisReqID == INT_MAX && data->nSyncPushReqID == INT_MAX) {
    UpdateLastBar();
    MergeNewestAdjusted();
  } else if (!otherSeries) {
    return;
  }
  ResetCurShowData(true);
}

void CKLineChartPanelUI::OnOverlayHq(const structs::HStockHq& hq) {
  bool any = false;
  for (auto& entry : m_mapOverlay) {
    KLineOverlay& overlay = entry.second;
    if (overlay.market != hq.shtMarket || overlay.code != hq.sCode) continue;
    overlay.quote = kline::BarQuoteFrom(hq);
    if (!UpdateOverlayLastBar(overlay)) continue;
    any = true;
    // A comparison whose interval ends today waits for this bar of the second security.
    UpdateCompareChanges(entry.first);
  }
  // The overlay's bar is kept current in every period, but a quote yields a daily bar, so only the
  // daily chart has something new to draw.
  if (any && m_bars.Period() == kline::kPeriodDay) ResetCurShowData(true);
}

void CKLineChartPanelUI::OnMinData(const structs::GetMinData_ans& ans) {
  m_bars.TakeMinutes(ans.mapBars);
  PaceLiveRebuild(false);
}

bool CKLineChartPanelUI::UpdateLastBar() {
  size_t before = 0, after = 0;
  if (m_bars.UpdateLastBar(&before, &after)) {
    // A new day adds a bar, and the view needs the counts before and after to move along with it.
    m_view.FollowGrowth(before, after, ShownCount());
  }
  return true;
}

bool CKLineChartPanelUI::UpdateOverlayLastBar(KLineOverlay& overlay) {
  KLineBar today;
  if (!kline::BarFromQuote(overlay.quote, &today)) return false;
  const auto existing = overlay.bars.find(kline::DayKey(today.iDate));
  // A quote without volume must not wipe out a bar that has traded: with 1200 held and 0 in the
  // quote, the old bar stays.
  if (existing != overlay.bars.end() && existing->second.lVolume != 0 && today.lVolume == 0) return false;
  // Assigned, not emplaced as in StoreOverlayBars, because today's bar changes with each quote.
  // The adjusted maps get the same bar, or go through AddQXDataOverLay when there are qx records,
  // so all three stay in step.
  overlay.bars[kline::DayKey(today.iDate)] = today;
  if (overlay.qx.empty()) {
    overlay.barsFwd[kline::DayKey(today.iDate)] = today;
    overlay.barsBack[kline::DayKey(today.iDate)] = today;
  } else {
    AddQXDataOverLay(overlay, KLineBarMap{{kline::DayKey(today.iDate), today}});
  }
  return true;
}
