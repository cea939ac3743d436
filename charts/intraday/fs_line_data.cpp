// CFSLineChartPanelUI: the data pipeline. Subscriptions and their bookkeeping, the hub
// handlers and their merges, the multi-day batch, the history day file and the overlays. Every
// handler filters the answers of the bound security and ends in RefreshData.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "data_center/hq_request.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/file_records.h"
#include "data_center/structs/carried_answer_records.h"
#include "data_center/structs/quote_push_records.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/share_name_dlg.h"
#include "webapi/data_web.h"

using data_center::CPTDBEngine;
namespace structs = data_center::structs;

namespace {

// Prices arrive as doubles, some of them divided down from integers, so two of them count as
// different only beyond a millionth: 10.00 against 10.0000005 is the same price, 10.00 against
// 10.01 is a change.
bool Differs(double a, double b) { return std::fabs(a - b) > 1e-6; }
// A close of 0 means the answer carried none. FSLineDataResponse then keeps the previous close it
// has, and so does OverlayMerge for an overlay that already holds data.
bool NearZero(double v) { return std::fabs(v) <= 1e-6; }

// atoi drops leading zeros, so "000001" gives 1, and a code that begins with a letter gives 0. The
// number serves as a request id; it does not identify a security, which takes the market and the
// full code.
int32_t NumericCode(const std::string& code) { return static_cast<int32_t>(std::atoi(code.c_str())); }

// Puts the value together byte by byte, so neither the alignment of p nor the byte order of the
// host matters: 01 02 00 00 gives 513. Each byte is widened to unsigned before its shift, because
// a top byte of 0x80 or more would overflow a signed int.
uint32_t ReadU32Le(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Runs from the highest byte down, each step moving what is read so far up by eight bits. The work
// is done unsigned and only the finished value is read as signed, so the top bit becomes the sign.
int64_t ReadI64Le(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return static_cast<int64_t>(v);
}

}  // namespace

// ---- Subscriptions --------------------------------------------------------------------------

bool CFSLineChartPanelUI::SendKind10(int16_t market, const std::string& code, int32_t pushFlag, int32_t* reqId) {
  // Registering and cancelling share this one request, for the panel's own security as well as for
  // overlays. Only pushFlag tells the two apart, so a cancel has to name the same market and code
  // as the registration it ends.
  structs::RegStockHq_req req;
  req.vStock.push_back(structs::StkInfo{market, code});
  req.eStockDataEnv = 10;
  req.ePushFlag = pushFlag;
  return data_center::net::HQ_RegStockHq(req, reqId);
}

// The recovery step of MergeMinutes after a gap. It leaves m_registered alone, so the bookkeeping
// of FSLineHQDataReq and UnRegFSLineHQDataReq does not notice it.
bool CFSLineChartPanelUI::RequestWholeDay(int16_t market, const std::string& code) {
  // Uncounted: the service pushes the whole day again, and the one release of the panel's
  // registration still ends the feed.
  structs::GetMinData_req req;
  req.market = market;
  req.code = code;
  req.ePushFlag = structs::kPushRegister;
  int32_t id = NumericCode(code);
  return data_center::net::HQ_GetMinData(req, &id);
}

// Returns true for a new registration and for one already held, false for a code the store does
// not know or a request that could not be sent. The market index skips the check against the
// store.
bool CFSLineChartPanelUI::FSLineHQDataReq(int16_t market, const std::wstring& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  const std::string narrow = WideToAnsi(code);
  fw::log::LogInfo("[CFSLineChartPanelUI] Subscribe HQ market:%d shareCode:%s", market, narrow);
  if (market != kMarketIndexMarket && !CPTDBEngine::GetInstance()->IsStockCodeExist(market, narrow)) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineHQDataReq,非法的 market:%d shareCode:%s", market, narrow);
    return false;
  }
  // One registration per security while held: a second would leave a count that no release
  // of this panel ever takes back.
  if (m_registered.count({market, narrow})) return true;
  int32_t id = NumericCode(narrow);
  // The member takes the number before the call, which gets the address of the local copy:
  // whatever the call writes there does not reach m_nHqReqId.
  m_nHqReqId = id;
  if (!SendKind10(market, narrow, structs::kPushRegister, &id)) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineHQDataReq,订阅失败 market:%d shareCode:%s", market, narrow);
    return false;
  }
  // Entered only once the request is out. A failed one leaves no trace in the set, so the next
  // call tries again instead of returning early.
  m_registered.insert({market, narrow});
  return true;
}

bool CFSLineChartPanelUI::UnRegFSLineHQDataReq(int16_t market, const std::wstring& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  const std::string narrow = WideToAnsi(code);
  fw::log::LogInfo("[CFSLineChartPanelUI] Unsubscribe HQ market:%d shareCode:%s", market, narrow);
  if (market != kMarketIndexMarket && !CPTDBEngine::GetInstance()->IsStockCodeExist(market, narrow)) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::UnRegFSLineHQDataReq,非法的 market:%d shareCode:%s", market, narrow);
    return false;
  }
  bool ok = true;
  // erase reports whether the panel held this registration, so a cancel goes out at most once for
  // each one. A second release sends nothing and still returns true.
  if (m_registered.erase({market, narrow})) {
    // INT_MAX means that no quote request is pending, which is the state after the first quote has
    // been handled. The number is then worked out from the code again.
    int32_t id = m_nHqReqId == INT_MAX ? NumericCode(narrow) : m_nHqReqId;
    ok = SendKind10(market, narrow, structs::kPushCancel, &id);
  }
  m_nHqReqId = INT_MAX;
  return ok;
}

// Starts over from what the store knows now. Markets that the store does not have yet are filled
// in later by OnTradePeriod.
void CFSLineChartPanelUI::LoadTradePeriods() {
  m_mapTradePeriod.clear();
  CPTDBEngine::GetInstance()->GetTradePeriods(m_mapTradePeriod);
}

void CFSLineChartPanelUI::OnTradePeriod(const structs::GetTradePeriod_ans& ans, const structs::GetTradePeriod_req&,
                                        const structs::ResultMsg&) {
  bool mine = false;
  for (const auto& market : ans) {
    // Known markets keep their periods and only missing ones are added. The chart is rebuilt only
    // if its own market was among those: a panel on market 1 that has its periods already stores
    // market 0 from the same answer without a refresh.
    if (m_mapTradePeriod.count(market.first)) continue;
    m_mapTradePeriod[market.first] = market.second;
    mine = mine || market.first == m_nMarket;
  }
  if (mine) RefreshData(true);
}

// ---- Refresh --------------------------------------------------------------------------------

void CFSLineChartPanelUI::RefreshData(bool withIndicators) {
  // The ranges come first and the indicator input last, because SetZBInput hands the axis bounds
  // on to the regions together with the minutes.
  CalcDataRange();
  ResetCurData();
  if (withIndicators) SetZBInput();
  // Asks for a whole rebuild at the next paint. FSLineDataHanding runs the same steps but puts the
  // flag back afterwards, to leave a smaller update possible.
  m_bDataChanged = true;
  Invalidate();
}

void CFSLineChartPanelUI::SetZBInput() {
  // With no day stored the regions are not touched and keep the input they had.
  if (!m_pZBRegionList || m_mapDayMin.empty()) return;
  std::vector<ZBIntradayDay> days;
  for (const auto& day : m_mapDayMin) {
    ZBIntradayDay d;
    d.date = day.first;
    for (const MinItem& m : day.second) {
      ZBMinuteBar bar;
      // shtMinute counts from midnight: 570 gives hour 9 and minute 30.
      bar.hour = static_cast<uint8_t>(m.shtMinute / 60);
      bar.minute = static_cast<uint8_t>(m.shtMinute % 60);
      bar.price = m.dPrice;
      bar.volume = m.lVolume;
      d.minutes.push_back(bar);
    }
    days.push_back(std::move(d));
  }
  m_pZBRegionList->SetKLineData(m_nPeriod, m_nMarket, m_strCodeA, days, m_nDayNum);
  m_pZBRegionList->CalcAllRanges(static_cast<int32_t>(m_mapDayMin.size()), m_nDayNum, m_dAxisTop, m_dAxisBottom);
  // Comes after both calls, so that it works on the outputs of this input. New input can bring the
  // zeros back, so it is repeated each time.
  DropEmptyMainValues();
}

// A price-average formula divides by the volume so far, which is 0 at the opening record: the
// kernel gives 0 there, far below the price axis. The main region's range already passes over
// values of 0, so they are no prices and are not drawn.
void CFSLineChartPanelUI::DropEmptyMainValues() {
  tagTREGION* main = m_pZBRegionList ? m_pZBRegionList->GetRegion(0) : nullptr;
  if (!main) return;
  for (ZBModul* o : main->objects) {
    // Only the objects flagged for the main region share the price axis. Others may hold a real 0,
    // which has to stay.
    if (!o || !(o->flags & fc::kMainRegion)) continue;
    for (std::vector<float>& values : o->outputs) {
      for (float& v : values) {
        // The comparison is exact on purpose: a small value such as 0.0001 is a result and
        // remains, while a plain 0 turns into the marker for no value.
        if (v == 0.0f) v = fc::InvalidFloat();
      }
    }
  }
}

// ---- Trading clock --------------------------------------------------------------------------

void CFSLineChartPanelUI::FSLineCPTMinResponse(const structs::RegCPTMin_ans& ans, const structs::RegCPTMin_req& req,
                                               const structs::ResultMsg&) {
  // A history chart stays on m_nTLineDate, so the market's clock must not move it to another day.
  if (IsHistory()) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineCPTMinResponse,历史分时 forbid market:%d shareCode:%s", m_nMarket,
                     m_strCodeA);
    return;
  }
  // A market of -1 means that no security is bound yet.
  if (m_nMarket == -1 || req.market != m_nMarket) return;
  if (!CodeExists()) {
    fw::log::LogInfo("CFSLineChartPanelUI::FSLineCPTMinResponse,illegal market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return;
  }
  // A trading day of 0 cannot be taken over, because m_nTradeDate uses 0 for a day that is not
  // known yet.
  if (ans.dwTradeSequence != 0) CPTMinHanding(ans);
}

// Moves the panel to a new trading day. Clocks that repeat the current day end at the comparison
// below, so the stored minutes are thrown away only when the day really changes.
void CFSLineChartPanelUI::CPTMinHanding(const structs::RegCPTMin_ans& clock) {
  if (IsHistory()) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::CPTMinHanding,历史分时 forbid market:%d shareCode:%s", m_nMarket,
                     m_strCodeA);
    return;
  }
  // The trading day decides: a market that trades past midnight changes its calendar date
  // within one trading day.
  if (static_cast<int>(clock.dwTradeSequence) == m_nTradeDate) return;
  // Read before the next line overwrites the day; afterwards the first clock could not be told
  // from a later change of day.
  const bool first = m_nTradeDate == 0;
  m_nTradeDate = static_cast<int>(clock.dwTradeSequence);
  m_nClockDate = static_cast<int>(clock.dwTradeDate);
  m_nClockTime = static_cast<int>(clock.dwTradeTime);
  // A one-day view starts empty. A multi-day view gives up only its oldest day, the first key of
  // the date-ordered map: of five days four stay, and the new day's minutes make it five again.
  if (m_nDayNum <= 1) {
    m_mapPreClose.clear();
    m_mapDayMin.clear();
  } else {
    if (!m_mapPreClose.empty()) m_mapPreClose.erase(m_mapPreClose.begin());
    if (!m_mapDayMin.empty()) m_mapDayMin.erase(m_mapDayMin.begin());
  }
  // The call auction and the index minutes belong to the day that has just ended, whatever the
  // number of days shown.
  m_vecJhjj.clear();
  m_mapMarketIdx.clear();
  // The first clock connects a shown chart only: a hidden one (the K-line chart's intraday view
  // while it shows a day period) holds no subscription and takes none until it is shown, or the
  // minute pushes would be registered for a chart that draws none of them. It connects with the
  // trading day already known, so that a multi-day view chosen before the clock asks for its
  // past days now, counted back from the market's day.
  if (first && CBaseLine::m_bVisible) {
    // A registration that is still held makes FSLineHQDataReq return without sending, so the old
    // connection is dropped before the new one is made.
    OnDisConnect();
    OnConnect();
  }
  RefreshData(true);
}

// ---- Minutes --------------------------------------------------------------------------------

template <class Record>
bool CFSLineChartPanelUI::MergeMinutes(std::vector<Record>& day, const std::vector<Record>& answer, int16_t market,
                                       const std::string& code) {
  // Any answer that is not exactly one record replaces the day, and an empty one clears it. Only a
  // single record that meets a filled day is checked against the last minute. The result is true
  // when the day can be used and false when it had to be emptied.
  if (day.empty() || answer.size() != 1) {
    day = answer;
    return true;
  }
  const int t = answer[0].shtMinute;
  const int l = day.back().shtMinute;
  // The minute after the last one of a session is the first of the next: the lunch break is
  // no gap.
  bool next = t == l + 1;
  // With a session that ends at 690 (11:30) and a next one that begins at 780 (13:00), a record
  // for 780 follows on from a last minute of 689 as well as 690. The last session has no
  // successor, so the loop stops one short of it.
  const auto periods = m_mapTradePeriod.find(m_nMarket);
  if (!next && periods != m_mapTradePeriod.end()) {
    for (size_t i = 0; i + 1 < periods->second.size(); ++i) {
      const TradePeriod& p = periods->second[i];
      if ((l == p.iEnd - 1 || l == p.iEnd) && t == periods->second[i + 1].iBegin) next = true;
    }
  }
  // After a last minute of 600 a record for 603 shows that 601 and 602 were lost; a record older
  // than the last minute ends here too. Patching is not possible, so the day is asked for again
  // and false tells the caller to stop, as there is nothing left to draw.
  if (!next && t != l) {
    day.clear();
    RequestWholeDay(market, code);
    return false;
  }
  // The running minute is sent again while it changes. A second record for 600 takes the place of
  // the first, and the day keeps its length.
  if (t == l) day.pop_back();
  day.push_back(answer[0]);
  return true;
}

// Averages run from the start of the day, so the whole day is gone through after a merge. With 100
// shares for 1000 and then 300 shares for 3300 the second average is 4300 / 400 = 10.75.
void CFSLineChartPanelUI::RecalcAverages(std::vector<MinItem>& day) const {
  int64_t volume = 0;
  double amount = 0;
  for (MinItem& m : day) {
    volume += m.lVolume;
    amount += m.dAmount;
    // Until something has traded there is nothing to divide by, and the record keeps the average
    // it came with.
    if (volume <= 0) continue;
    // For an index or a block, amount over volume is no point on the scale of its level, so the
    // average follows the price.
    m.dAvgPrice = (m_bIsIndex || m_bIsBlock) ? m.dPrice : amount / static_cast<double>(volume);
  }
}

void CFSLineChartPanelUI::FSLineDataResponse(const structs::GetMinData_ans& ans, const structs::GetMinData_req& req,
                                             const structs::ResultMsg&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Overlays are fed by their own registrations; their minutes come here like any other.
  auto overlay = m_mapOverlay.find(req.code);
  // Both code and market have to match, as one code can exist in two markets. There is no return
  // here: the overlaid security may also be the one the panel is bound to.
  if (overlay != m_mapOverlay.end() && overlay->second == req.market) OverlayMerge(req.code, ans.vItems, ans.dPreClose);
  if (req.market == kMarketIndexMarket && req.code == kMarketIndexCode) {
    // The index brings its records in vPairs and has its own map. It leaves here even when it is
    // not shown, so that it cannot reach the price line.
    if (m_bShowMarketIndex) FSLineMarketIdxHanding(ans.vPairs);
    return;
  }
  if (req.market != m_nMarket || req.code != m_strCodeA) return;
  if (IsHistory()) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineDataResponse,历史分时 FSLineDataResponse forbid market:%d shareCode:%s",
                     m_nMarket, m_strCodeA);
    // In history mode the live feed is used only while the chosen day is the current trading day;
    // older days come from the file. A missing previous close is refused, because HisTLineHanding
    // would store it as the close of that day.
    if (NearZero(ans.dPreClose) || !IsHisTLineDateLatest()) return;
    if (m_bPlayback) {
      // The answer is const and the averages are written into the records, so playback works on
      // its own copy.
      m_vecPlaybackMin = ans.vItems;
      CalcPlaybackAverage();
      HisTLineHanding(ans.dPreClose, m_vecPlaybackMin);
    } else {
      HisTLineHanding(ans.dPreClose, ans.vItems);
    }
    return;
  }
  bool pre_close_changed = false;
  // The close is stored before the minutes are handled, so that the scales worked out there
  // already use it. The refresh at the end is still needed: FSLineDataHanding may return early or
  // mark only the tail, while a new reference price moves the whole chart.
  if (!NearZero(ans.dPreClose) && Differs(ans.dPreClose, m_dPreClose)) {
    m_dPreClose = ans.dPreClose;
    if (m_nTradeDate != 0) m_mapPreClose[m_nTradeDate] = ans.dPreClose;
    pre_close_changed = true;
  }
  FSLineDataHanding(ans);
  if (pre_close_changed) RefreshData(true);
}

void CFSLineChartPanelUI::FSLineDataHanding(const structs::GetMinData_ans& ans) {
  // The minutes are filed under the trading day. Without it there is no key, and the answer is
  // dropped.
  if (m_nTradeDate == 0) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineDataHanding:当前交易日期已请求但尚未获得)");
    return;
  }
  TailSnapshot before;
  // Has to be taken before the merge, and before the next line can create an empty day, or there
  // would be no earlier state to compare with.
  const bool tail = !ans.vItems.empty() && TakeTailSnapshot(&before);
  std::vector<MinItem>& day = m_mapDayMin[m_nTradeDate];
  if (!MergeMinutes(day, ans.vItems, m_nMarket, m_strCodeA)) return;
  RecalcAverages(day);
  // The cursor stands on the newest record shown, the one a push changes, so its figures are
  // brought up to date although the mouse has not moved.
  if (s_bCrossCursorOn && m_nCursorIndex == GetShownDataCount()) {
    if (m_pZBRegionList) {
      for (int i = 0; i < m_pZBRegionList->GetRegionCount(); ++i) m_pZBRegionList->GetRegion(i)->cursor_bar = m_nCursorIndex;
    }
    ShowPriceInfo();
  }
  if (!ans.vItems.empty()) {
    // The scales are worked out again; whether that calls for a whole rebuild is decided
    // below, against the snapshot.
    const bool whole = m_bDataChanged;
    CalcDataRange();
    ResetCurData();
    SetZBInput();
    // A whole rebuild that was already asked for must survive, and one that CalcDataRange or
    // ResetCurData might ask for does not count here.
    m_bDataChanged = whole;
    MarkTailChanged(tail ? &before : nullptr);
  }
  Invalidate();
}

void CFSLineChartPanelUI::FSLineMarketIdxHanding(const std::vector<MinPairItem>& records) {
  if (m_nTradeDate == 0) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineDataHanding:当前交易日期已请求但尚未获得)");
    return;
  }
  std::vector<MinPairItem>& day = m_mapMarketIdx[m_nTradeDate];
  // The index market and code go in, so that a gap asks for the index day again and not for the
  // day of the bound security.
  if (!MergeMinutes(day, records, kMarketIndexMarket, kMarketIndexCode)) return;
  if (records.empty()) Invalidate();
  else RefreshData(true);
}

// ---- Quote and call auction -----------------------------------------------------------------

void CFSLineChartPanelUI::FSLineHQDataResponse(const structs::RegStockHq_ans& ans, const structs::RegStockHq_req&,
                                               const structs::ResultMsg&) {
  if (IsHistory()) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineHQDataResponse,历史分时 hq forbid market:%d shareCode:%s", m_nMarket,
                     m_strCodeA);
    return;
  }
  for (const structs::HStockHq& quote : ans) {
    if (quote.sCode != m_strCodeA2 || quote.shtMarket != m_nMarket) continue;
    HqDataHanding(quote);
    // The first matching quote ends the search and marks the request as answered. A later cancel
    // then derives its id from the code.
    m_nHqReqId = INT_MAX;
    return;
  }
}

void CFSLineChartPanelUI::HqDataHanding(const structs::HStockHq& quote) {
  if (IsHistory()) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::HqDataHanding,历史分时 hq forbid market:%d shareCode:%s", m_nMarket,
                     m_strCodeA);
    return;
  }
  // A quote without a price, as before the first trade, rebuilds the chart each time but does not
  // overwrite the last good price below. Other fields count only when they differ from what is
  // stored, so a repeated quote costs no rebuild.
  bool changed = NearZero(quote.dNowPrice);
  if (Differs(quote.dNowPrice, m_dLivePrice) && quote.dNowPrice > 0) {
    m_dLiveChangePct = quote.dChangePercent;
    m_dLivePrice = quote.dNowPrice;
    changed = true;
  }
  if (Differs(quote.dPreClose, m_dPreClose) && quote.dPreClose > 0) {
    m_dPreClose = quote.dPreClose;
    // A quote without its trading day (the invalid value) belongs to the clock's day.
    const int day = quote.depth.iDate >= 19000101 && quote.depth.iDate <= 29991231 ? quote.depth.iDate : m_nTradeDate;
    // While neither the quote nor the clock names a day, the close goes to m_dPreClose only; an
    // entry under 0 would sort before the real days.
    if (day != 0) m_mapPreClose[day] = quote.dPreClose;
    changed = true;
  }
  if (Differs(quote.dOpen, m_dOpen) && quote.dPreClose >= 0) {
    // DBL_MAX stands for an opening price that does not exist yet, so that 0 is not taken for a
    // price.
    m_dOpen = NearZero(quote.dOpen) ? DBL_MAX : quote.dOpen;
    changed = true;
  }
  if (Differs(quote.dHigh, m_dHigh) && quote.dHigh > 0) {
    m_dHigh = quote.dHigh;
    changed = true;
  }
  if (Differs(quote.dLow, m_dLow) && quote.dLow > 0) {
    m_dLow = quote.dLow;
    changed = true;
  }
  data_center::StockBaseInfo base;
  if (CPTDBEngine::GetInstance()->GetBaseInfo(quote.shtMarket, quote.sCode, base)) {
    // The limits are not taken from the quote but from the store's base record, fields 4 and 5. A
    // security without a record, or with a limit of 0, leaves the stored limits as they are.
    const double ceiling = base.dExtra[4], floor = base.dExtra[5];
    if (Differs(ceiling, m_dRiseLimitPrice) && ceiling > 0) {
      m_dRiseLimitPrice = ceiling;
      changed = true;
    }
    if (Differs(floor, m_dFallLimitPrice) && floor > 0) {
      m_dFallLimitPrice = floor;
      changed = true;
    }
  }
  if (changed) RefreshData(true);
}

void CFSLineChartPanelUI::OnJhjjSnap(const structs::GetStockHqSnap_ans& ans, const structs::GetStockHqSnap_req& req,
                                     const structs::ResultMsg&) {
  if (req.market != m_nMarket || req.code != m_strCodeA || ans.vItems.empty()) return;
  // Several records are a full list and replace the stored one. A single record is added if it is
  // later than the last point, and otherwise updates the point of the same time: with a last time
  // of 100, a record for 103 is added and one for 100 replaces. The test for an empty list comes
  // first because back() needs an element.
  const bool append = m_vecJhjj.empty() || ans.vItems.size() > 1 || ans.vItems.front().iTime > m_vecJhjj.back().time;
  if (append && ans.vItems.size() > 1) m_vecJhjj.clear();
  for (const structs::StockHqSnapItem& snap : ans.vItems) {
    FSJhjjPoint point;
    point.time = snap.iTime;
    point.price = snap.dPrice;
    point.matched = snap.lVolume;
    if (append) {
      m_vecJhjj.push_back(point);
      continue;
    }
    for (FSJhjjPoint& stored : m_vecJhjj)
      if (stored.time == point.time) stored = point;
  }
}

// ---- Multi-day batch ------------------------------------------------------------------------

bool CFSLineChartPanelUI::FSLineMultiDayMinReq(int date, int count) {
  if (IsHistory()) {
    fw::log::LogWarning(L"CFSLineChartPanelUI::FSLineMultiDayMinReq,历史分时模式  forbid market:%d shareCode:%s",
                        m_nMarket, m_strCodeA);
    return false;
  }
  // A shrinking day count needs no days; the service has no answer for such a request.
  if (count <= 0) return false;
  structs::GetHisMinBatchData_req req;
  req.market = m_nMarket;
  req.code = m_strCodeA;
  req.iDate = date;
  req.iNum = count;
  int32_t id = NumericCode(m_strCodeA);
  // Marks the batch as pending before it is sent. INT_MAX, no request out, comes back when sending
  // fails or when the answer arrives.
  m_nBatchReqId = id;
  if (!data_center::net::HQ_GetHisMinBatchData(req, &id)) {
    m_nBatchReqId = INT_MAX;
    return false;
  }
  return true;
}

void CFSLineChartPanelUI::FSLineMultiDayMinResponse(const structs::GetHisMinBatchData_ans& ans,
                                                    const structs::GetHisMinBatchData_req& req,
                                                    const structs::ResultMsg& result) {
  if (m_nSimpleMode != 0) return;
  if (req.market != m_nMarket || req.code != m_strCodeA) return;
  // Cleared ahead of the checks that follow, so an answer with an error or without days ends the
  // waiting too.
  m_nBatchReqId = INT_MAX;
  if (IsHistory()) {
    fw::log::LogWarning(L"CFSLineChartPanelUI::FSLineMultiDayMinResponse,历史分时模式  forbid market:%d shareCode:%s",
                        m_nMarket, m_strCodeA);
    return;
  }
  if (result.code != 0 || ans.mapItems.empty()) return;
  // emplace leaves a close that is already stored alone, so one from the live feed outranks the
  // batch. The minutes below are replaced instead, and each day's averages start from zero.
  for (const auto& pre : ans.mapPreClose) m_mapPreClose.emplace(pre.first, pre.second);
  for (const auto& day : ans.mapItems) {
    std::vector<MinItem>& minutes = m_mapDayMin[day.first];
    minutes = day.second;
    RecalcAverages(minutes);
  }
  RefreshData(true);
}

// ---- History day ----------------------------------------------------------------------------

bool CFSLineChartPanelUI::IsHisTLineDateLatest() {
  if (!IsHistory()) {
    fw::log::LogError(L"CFSLineChartPanelUI::IsHisTLineDateLatest,非法调用 market:%d shareCode:%s", m_nMarket,
                      m_strCodeA);
    // The answer for a panel outside history mode is true, which keeps a caller from asking for a
    // file.
    return true;
  }
  data_center::CPTMinInfo previous, current;
  CPTDBEngine::GetInstance()->GetCPTMin(m_nMarket, previous, current);
  // The trading day is compared, not the calendar date, in line with CPTMinHanding. Only the
  // current clock counts; the previous one is fetched because the call returns both.
  return static_cast<int>(current.dwTradeSequence) == m_nTLineDate;
}

void CFSLineChartPanelUI::FSLineHisTLineDataReq() {
  if (!IsHistory()) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineHisTLineDataReq,非历史分时模式 forbid market:%d shareCode:%s",
                     m_nMarket, m_strCodeA);
    return;
  }
  if (!CodeExists()) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineHisTLineDataReq,非法的 market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return;
  }
  fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineHisTLineDataReq 准备请求his_Tline分时历史数据 market:%d shareCode:%s 日期:%d",
                   m_nMarket, m_strCodeA, m_nTLineDate);
  auto day = m_mapDayMin.find(m_nTLineDate);
  // Only a complete day saves the download; one with fewer records than the market's day has
  // minutes is asked for again.
  if (day != m_mapDayMin.end() && static_cast<int>(day->second.size()) >= GetDayMinuteCount(m_nMarket)) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineHisTLineDataReq 分时历史数据已拉满，无需重新请求 market:%d shareCode:%s",
                     m_nMarket, m_strCodeA);
    return;
  }
  // The current trading day is filled by the live feed through FSLineDataResponse, so no file is
  // asked for.
  if (IsHisTLineDateLatest()) return;
  RequestPlaybackFile(m_nMarket, m_strCode, m_nTLineDate);
}

void CFSLineChartPanelUI::RequestPlaybackFile(int16_t market, const std::wstring& code, int date) {
  DataWeb* web = m_pWeb ? m_pWeb : DataWeb::GetInstance();
  m_nPlaybackReqId = web->NextRequestId();
  // Markets 0, 1 and 8 have a prefix of their own, and the remaining ones share the last. The same
  // name is used on the server and, behind the day, on the disk.
  const wchar_t* prefix = market == 0 ? L"min_200" : market == 1 ? L"min_100" : market == 8 ? L"min_800" : L"min_000";
  const std::wstring name = prefix + code + L".dat";
  wchar_t folder[64];
  // The date is one number of year, month and day: / 10000 leaves the year, / 100 % 100 the month
  // and % 100 the day. Month 3 is written as 03, which the folder names depend on.
  std::swprintf(folder, 64, L"/playback_data/%d/%02d/%02d/", date / 10000, date / 100 % 100, date % 100);
  wchar_t day[32];
  std::swprintf(day, 32, L"%d%02d%02d_", date / 10000, date / 100 % 100, date % 100);
  const std::wstring dir = GetAppDataDir() + L"work/min/";
  std::error_code ec;
  // With an error_code the call does not throw, and a folder that exists already is no error.
  std::filesystem::create_directories(WideToUtf8(dir), ec);
  HttpRequestFileCDNFirstInfo info;
  info.id = m_nPlaybackReqId;
  info.path = folder + name;
  // On the server the day is in the folder and the file name is the same for each day. Locally the
  // files share one folder, so the day goes into the name or one day would overwrite another.
  info.fileName = day + name;
  info.localPath = dir + info.fileName;
  info.cdnFirst = true;
  web->GetFileCdnFirst(info);
}

// Appends the records to m_vecPlaybackMin, which the caller has emptied, and clears it again on
// failure: the result is a whole file or nothing. An empty file succeeds with no records, and
// HisTLineHanding then turns it down.
bool CFSLineChartPanelUI::ReadPlaybackFile(const std::wstring& path) {
  std::FILE* file = std::fopen(WideToUtf8(path).c_str(), "rb");
  if (!file) return false;
  unsigned char record[kPlaybackRecordSize];
  int32_t last_index = -1;
  size_t records = 0;
  bool ok = true;
  for (;;) {
    // With an element size of 1 the result is a number of bytes, which tells the clean end of the
    // file, 0, from a record that was cut off.
    const size_t got = std::fread(record, 1, sizeof(record), file);
    if (got == 0) break;
    // A cut record, more records than a day has or indexes that do not climb through the day
    // are not a minute file (an error page, a damaged download).
    if (got != sizeof(record) || ++records > static_cast<size_t>(kPlaybackLastIndex) + 1) {
      ok = false;
      break;
    }
    // Read as signed, so a value with the top bit set turns negative and fails the range check.
    // Gaps between the indexes are accepted; repeats and steps back are not.
    const int32_t index = static_cast<int32_t>(ReadU32Le(record + 4));
    if (index < 0 || index > kPlaybackLastIndex || index <= last_index) {
      ok = false;
      break;
    }
    last_index = index;
    // Index 0 yields two items: an opening one with the price at byte 12, then the ordinary
    // minute. A full file therefore gives one item more than it has records.
    if (index == 0 && m_vecPlaybackMin.empty()) {
      MinItem open;
      open.dPrice = ReadU32Le(record + 12) / 10000.0;
      m_vecPlaybackMin.push_back(open);
    }
    MinItem m;
    // The index counts trading minutes without the lunch break: 0 gives 570 (9:30), 119 gives 689
    // (11:29) and 120 gives 780 (13:00).
    m.shtMinute = static_cast<int16_t>(index < 120 ? 570 + index : 660 + index);
    // Prices are stored in ten-thousandths, so 123400 is 12.34, and amounts in hundredths. The
    // volume is taken as it is.
    m.dPrice = ReadU32Le(record + 24) / 10000.0;
    m.lVolume = ReadI64Le(record + 28);
    m.dAmount = static_cast<double>(ReadI64Le(record + 36)) / 100.0;
    m_vecPlaybackMin.push_back(m);
  }
  std::fclose(file);
  if (!ok) m_vecPlaybackMin.clear();
  return ok;
}

void CFSLineChartPanelUI::LoadPlaybackFile(const std::wstring& path) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_nPlaybackReqId = INT_MAX;
  // Needed before reading, because ReadPlaybackFile appends and adds the opening item only to an
  // empty list.
  m_vecPlaybackMin.clear();
  if (!ReadPlaybackFile(path)) {
    fw::log::LogWarning(L"CFSLineChartPanelUI::LoadPlaybackFile,not a minute file:%s", path);
    // A day that could not be read is not left on the chart from an earlier load. If none was
    // stored, nothing changes and no refresh is needed.
    if (m_mapDayMin.erase(m_nTLineDate)) RefreshData(true);
    return;
  }
  // No average is read from the file, and HisTLineHanding copies the records, so the averages have
  // to be in place before it. The previous close is not read from there either and comes from
  // m_dHisPreClose.
  CalcPlaybackAverage();
  HisTLineHanding(m_dHisPreClose, m_vecPlaybackMin);
}

void CFSLineChartPanelUI::CalcPlaybackAverage() {
  int64_t volume = 0;
  double amount = 0;
  for (MinItem& m : m_vecPlaybackMin) {
    // Unlike RecalcAverages, this gives each record its own price first, so the opening item
    // without volume has an average to draw.
    m.dAvgPrice = m.dPrice;
    volume += m.lVolume;
    amount += m.dAmount;
    if (volume > 0 && !m_bIsIndex && !m_bIsBlock) m.dAvgPrice = amount / static_cast<double>(volume);
  }
}

// The common end of both sources of a history day, the file and the live answer. It files the
// close and the minutes under m_nTLineDate.
void CFSLineChartPanelUI::HisTLineHanding(double preClose, const std::vector<MinItem>& minutes) {
  if (!IsHistory()) {
    fw::log::LogError(L"CFSLineChartPanelUI::HisTLineHanding:非历史分时模式,Date=%d)", m_nTLineDate);
    return;
  }
  const double received = preClose;
  if (Differs(preClose, m_dPreClose)) {
    m_dPreClose = preClose;
    if (m_nTLineDate != 0) m_mapPreClose[m_nTLineDate] = preClose;
  }
  fw::log::LogInfo(
      L"CFSLineChartPanelUI::HisTLineHanding:收到分时历史数据了,TradeDate=%d,LineDataCount=%d,currentClose=%f,recvClose=%f)",
      m_nTLineDate, static_cast<int>(minutes.size()), m_dPreClose, received);
  // An empty answer leaves the minutes already stored for the day in place.
  if (minutes.empty()) {
    fw::log::LogError(L"CFSLineChartPanelUI::HisTLineHanding:收到空的分时历史数据了,Date=%d)", m_nTLineDate);
    return;
  }
  m_mapDayMin[m_nTLineDate] = minutes;
  RefreshData(true);
}

// ---- Overlays -------------------------------------------------------------------------------

void CFSLineChartPanelUI::PickOverlay() {
  if (!m_pShareNameDlg) m_pShareNameDlg = new CShare_Name_Dlg();
  // The dialog object is kept between calls, but its window may have been destroyed, so it is
  // created again when the handle is no longer valid.
  if (!::IsWindow(m_pShareNameDlg->GetHWND())) {
    m_pShareNameDlg->Create(m_hWnd, L"Main", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 800, 572);
  }
  m_pShareNameDlg->CenterWindow();
  // Only the result 2 goes on to read the selection; any other way of closing the dialog changes
  // nothing.
  if (m_pShareNameDlg->ShowModal() != 2) return;
  data_center::StkNameInfo chosen;
  m_pShareNameDlg->GetSelectedStock(chosen);
  // OK with no stock focused chooses nothing; an empty code is no security to overlay.
  if (chosen.sCode.empty()) return;
  AddOverlay(chosen.shtMarket, chosen.sCode);
}

bool CFSLineChartPanelUI::AddOverlay(int16_t market, const std::string& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (static_cast<int>(m_mapOverlay.size()) >= kMaxOverlays) {
    ::MessageBoxW(m_hWnd, L"叠加个数超过4个，请先删除", L"警告", MB_OK);
    return false;
  }
  // A code that is already overlaid keeps its entry, and FSLineRequestOverlay skips it as
  // registered, so adding it twice does no more than lay the chart out again.
  m_mapOverlay.emplace(code, market);
  // OnOverlayMinData gets back only a request id, and this map leads from it to the code.
  m_mapOverlayReq.emplace(NumericCode(code), code);
  m_bOverlayReq = true;
  FSLineRequestOverlay();
  PlaceRegions();
  LayoutAreas();
  CalcDataRange();
  ResetCurData();
  m_bDataChanged = true;
  Invalidate();
  return true;
}

// Can be called again at any time: securities already registered are passed over, and one whose
// request failed is not entered in the set, so the next call tries it once more.
void CFSLineChartPanelUI::FSLineRequestOverlay() {
  if (!m_bOverlayReq) return;
  for (const auto& overlay : m_mapOverlay) {
    if (m_overlayRegistered.count(overlay.first)) continue;
    // A counted registration of its own: a minute-line cancel would cut the minutes of every
    // other chart that shows this security.
    int32_t id = NumericCode(overlay.first);
    if (!SendKind10(overlay.second, overlay.first, structs::kPushRegister, &id)) {
      fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineRequestOverlay 当日分时历史数据请求返回错误! market:%d shareCode:%d",
                       overlay.second, NumericCode(overlay.first));
      continue;
    }
    m_overlayRegistered.insert(overlay.first);
  }
}

bool CFSLineChartPanelUI::ReleaseOverlay(const std::string& code) {
  auto overlay = m_mapOverlay.find(code);
  // The order of the two tests matters: a code without an overlay is turned down before anything
  // is erased. As with the panel's own registration, only one that is held sends a cancel.
  if (overlay == m_mapOverlay.end() || !m_overlayRegistered.erase(code)) return false;
  int32_t id = NumericCode(code);
  return SendKind10(overlay->second, code, structs::kPushCancel, &id);
}

void CFSLineChartPanelUI::ClearOverlays() {
  // ReleaseOverlay needs the market from m_mapOverlay, so the cancels go out before the maps are
  // cleared. It must not erase from that map, which this loop is walking.
  for (const auto& overlay : m_mapOverlay) ReleaseOverlay(overlay.first);
  m_overlayRegistered.clear();
  m_mapOverlayData.clear();
  m_mapOverlay.clear();
  m_mapOverlayReq.clear();
  m_mapOverlayPreClose.clear();
  m_mapOverlayMax.clear();
  m_mapOverlayMin.clear();
}

void CFSLineChartPanelUI::OverlayMerge(const std::string& code, const std::vector<MinItem>& minutes, double preClose) {
  if (!m_mapOverlay.count(code) || minutes.empty()) return;
  auto data = m_mapOverlayData.find(code);
  // The first answer stores its close as it comes, even a 0; later ones replace it only when they
  // bring a real value.
  if (data == m_mapOverlayData.end()) {
    data = m_mapOverlayData.emplace(code, std::map<int, MinItem>()).first;
    m_mapOverlayPreClose[code] = preClose;
  } else if (!NearZero(preClose)) {
    m_mapOverlayPreClose[code] = preClose;
  }
  // The live feed repeats the open minute with new values: the newest record of a minute wins.
  for (const MinItem& m : minutes) data->second[m.shtMinute] = m;
  auto hi = m_mapOverlayMax.find(code);
  auto lo = m_mapOverlayMin.find(code);
  // The extremes start from a real price, not from 0, and only widen: a range of 10.1 to 10.5
  // becomes 10.1 to 10.7 with a minute at 10.7. A minute that is later revised does not narrow
  // them.
  double high = hi != m_mapOverlayMax.end() ? hi->second : minutes.front().dPrice;
  double low = lo != m_mapOverlayMin.end() ? lo->second : minutes.front().dPrice;
  for (const MinItem& m : minutes) {
    high = std::max(high, m.dPrice);
    low = std::min(low, m.dPrice);
  }
  m_mapOverlayMax[code] = high;
  m_mapOverlayMin[code] = low;
  m_bDataChanged = true;
  Invalidate();
}

void CFSLineChartPanelUI::OnOverlayMinData(const structs::GetOverlayMinData_ans& ans, const structs::GetMinData_req&,
                                           const structs::ResultMsg& result) {
  // An id that is not in the map belongs to no overlay of this panel, and the answer is ignored.
  auto req = m_mapOverlayReq.find(result.nReqId);
  if (req == m_mapOverlayReq.end()) return;
  std::vector<MinItem> minutes;
  for (const auto& m : ans.mapMinutes) minutes.push_back(m.second);
  OverlayMerge(req->second, minutes, ans.dPreClose);
}
