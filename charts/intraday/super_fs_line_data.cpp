// CSuperFSLineChartUI: construction, binding, the feed connection, the requests and their
// answers, the merge of pushed quotes into today's minutes, the trading clock and the periods.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "shell/ui_data/subscription.h"
#include "base/text/encoding.h"
#include "charts/common/chart_draw.h"
#include "charts/intraday/super_fs_line_chart.h"
#include "data_center/hq_request.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "data_center/structs/file_records.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/requests.h"
#include "src/logmgr/fw_log.h"

using data_center::CPTDBEngine;
namespace structs = data_center::structs;
namespace answers = data_center::answers;

// The chart's feed runs in a fixed chain: binding loads this clock, connecting sends the minute
// query, and the answer replaces the day's list and registers for quotes. Each pushed quote then
// updates or extends that list. Minute lists are stored by trading day, so a day of 0 blocks
// storing and registering until a clock answer brings a real one. A changed day clears the data
// and starts the query again.
SuperCptClock CSuperFSLineChartUI::s_cptClock;
std::map<int16_t, std::vector<int>> CSuperFSLineChartUI::s_mapTimeMarks;

namespace {

// Also holds against the DBL_MAX mark of an unset price: any real price differs from it, so the
// first value that arrives is always taken.
bool SfsDiffers(double a, double b) { return std::fabs(a - b) > 1e-6; }
bool SfsNearZero(double v) { return std::fabs(v) <= 1e-6; }
// A quote field that no push filled keeps the records' "no value" mark.
bool SfsHas(double v) { return v != structs::kInvalidDouble && v != DBL_MAX; }
// Leading zeros vanish, so "000001" gives 1. The result is not unique to a security, and an answer
// matched by it needs its market and code checked as well.
int32_t SfsNumericCode(const std::string& code) { return static_cast<int32_t>(std::atoi(code.c_str())); }

// Only the engine's current record is used. The trading day comes from dwTradeSequence and the
// calendar date from dwTradeDate; swapping the two would store minutes under the wrong day.
SuperCptClock SfsCurrentClock(int16_t market) {
  data_center::CPTMinInfo previous, current;
  CPTDBEngine::GetInstance()->GetCPTMin(market, previous, current);
  return SuperCptClock{static_cast<int>(current.dwTradeSequence), static_cast<int>(current.dwTradeDate),
                       static_cast<int>(current.dwTradeTime)};
}

// Registers and cancels alike; pushFlag decides which. Both go through the same request, so a
// cancel names exactly the market, code and kind that were registered.
bool SfsKind10(int16_t market, const std::string& code, int32_t pushFlag, int32_t* reqId) {
  structs::RegStockHq_req req;
  req.vStock.push_back(structs::StkInfo{market, code});
  req.eStockHqData = 0;
  req.eStockDataEnv = 10;
  req.ePushFlag = pushFlag;
  return data_center::net::HQ_RegStockHq(req, reqId);
}

}  // namespace

// ---- Construction and binding ---------------------------------------------------------------

CSuperFSLineChartUI::CSuperFSLineChartUI() {
  CBaseLine::m_bVisible = false;  // the owner's first OnVisible(true) connects
  ResetState(true);
  // The marks are shared by all compact charts, so only a chart that finds the map empty fills it.
  if (s_mapTimeMarks.empty()) {
    s_mapTimeMarks[1] = {630, 840};
    s_mapTimeMarks[0] = {630, 840};
  }
  ConnectSignals();
  m_linkWatch.emplace([this] { OnLinkBack(); });
}

CSuperFSLineChartUI::~CSuperFSLineChartUI() {
  // The link watch goes first so that a returning link cannot reconnect a chart being torn down.
  // OnDisConnect follows while market, code and registration id are still set, since the release
  // needs all three.
  m_linkWatch.reset();
  if (m_nSimpleMode == 0) HideFxtInfoFrame();
  OnDisConnect();
  DisconnectSignals();
  // The memory DC goes before the bitmap, because GDI does not delete a bitmap that is still
  // selected into a DC.
  if (m_hCacheDC) DeleteDC(m_hCacheDC);
  if (m_hCacheBitmap) DeleteObject(m_hCacheBitmap);
  if (m_hFont) DeleteObject(m_hFont);
}

void CSuperFSLineChartUI::ResetSharedStateForTests() {
  s_cptClock = SuperCptClock{};
  s_mapTimeMarks.clear();
}

LPVOID CSuperFSLineChartUI::GetInterface(const wchar_t* name) {
  // The pointer returned is that of the whole class. With several base classes the caller must
  // cast it back to CSuperFSLineChartUI*, not straight to CBaseLine* or another base.
  if (name && wcscmp(name, kClassName) == 0) return this;
  return CVerticalLayoutUI::GetInterface(name);
}

// As in the intraday chart: the requests' ids are the security's numeric code and the clock
// and trading periods are the market's, so each subscription takes every answer of its kind and
// the handlers pick the bound security's; the quotes are cut down to it in the kit.
struct CSuperFSLineChartUI::Feeds {
  explicit Feeds(CSuperFSLineChartUI* chart)
      : clock(ui_data::DeliverTo<answers::RegCPTMin>(chart, &CSuperFSLineChartUI::FSLineCPTMinResponse), nullptr),
        quotes(ui_data::DeliverTo<answers::StockHq>(chart, &CSuperFSLineChartUI::OnStockHq), nullptr),
        periods(ui_data::DeliverTo<answers::GetPeriod>(chart, &CSuperFSLineChartUI::OnTradePeriod), nullptr),
        minutes(ui_data::DeliverTo<answers::RtMinData>(chart, &CSuperFSLineChartUI::FSLineDataResponse), nullptr) {
    clock.TakeEveryAnswer();
    quotes.TakeEveryAnswer();
    periods.TakeEveryAnswer();
    minutes.TakeEveryAnswer();
  }

  ui_data::Subscription<answers::RegCPTMin> clock;
  ui_data::Subscription<answers::StockHq> quotes;
  ui_data::Subscription<answers::GetPeriod> periods;
  ui_data::Subscription<answers::RtMinData> minutes;
};

void CSuperFSLineChartUI::ConnectSignals() {
  m_feeds = std::make_unique<Feeds>(this);
  // New subscriptions know no security, so the bound one is set again here. In the constructor the
  // code is still empty and SetStock does the binding later.
  if (!m_strCodeA2.empty()) m_feeds->quotes.Bind({m_nMarket, m_strCodeA2});
}

// Ends only the delivery of answers to this chart. The quote registration on the service stays
// counted until OnDisConnect releases it.
void CSuperFSLineChartUI::DisconnectSignals() { m_feeds.reset(); }

bool CSuperFSLineChartUI::CodeExists() const {
  // Market -1 means nothing has been bound yet.
  return m_nMarket != -1 && CPTDBEngine::GetInstance()->IsStockCodeExist(m_nMarket, m_strCodeA);
}

void CSuperFSLineChartUI::ResetState(bool full) {
  // DBL_MAX and INT_MAX stand for "not set" throughout this state. Forgetting the minute query's
  // id has two effects: a late answer to it is dropped, and FSLineDataReq may send a new query at
  // once.
  m_dPreClose = DBL_MAX;
  m_dRiseLimitPrice = m_dFallLimitPrice = 0;
  m_nSnapReqId = m_nMinReqId = INT_MAX;
  // A partial reset, as on a day change, keeps the registration id because the registration itself
  // goes on. A full reset forgets the id without releasing it, so a live registration must be
  // released beforehand.
  if (full) m_nHqReqId = INT_MAX;
  m_nDayNum = 1;
  m_bDataChanged = true;
  m_nCursorIndex = m_nInfoIndex = INT_MAX;
  m_dPriceStep = m_dVolStep = 2147483647.0;
  m_dAxisTop = m_dAxisBottom = m_dRowHeight = m_dMaxPrice = m_dMinPrice = DBL_MAX;
  m_llMaxVolume = m_llVolAxisMax = 50;
}

void CSuperFSLineChartUI::SetStock(int16_t market, const std::wstring& code, int) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Binding the same security again keeps its data and its feed; nothing is reloaded.
  if (market == m_nMarket && code == m_strCode) return;
  if (m_nSimpleMode == 0) HideFxtInfoFrame();
  // A shown chart holds the old security's registration: a re-bind that only forgot it would
  // leave it counted on the service, and the new security would get nothing until the owner
  // toggled the visibility, which the order-book pane does not do on a re-bind.
  const bool shown = CBaseLine::m_bVisible;
  // Must come before the reset and before the new market and code are stored: the release uses the
  // old security and the old registration id.
  if (shown) OnDisConnect();
  // ResetState puts the day count back to 1, so it is carried across the reset.
  const int days = m_nDayNum;
  ResetState(true);
  m_mapPreClose.clear();
  m_mapDayMin.clear();
  m_vecJhjj.clear();
  m_nDayNum = days;

  const std::string narrow = WideToAnsi(code);
  m_nMarket = market;
  m_strCode = code;
  m_strCodeA = m_strCodeA2 = narrow;
  if (m_feeds) m_feeds->quotes.Bind({market, narrow});
  m_bIsIndex = stockcategory::IsZhiShu_Ansi(market, narrow);
  m_bIsBlock = stockcategory::IsBlock_Ansi(market, narrow);
  // Only A and B shares have call-auction points here. For other securities the area is switched
  // off and HqDataHanding skips the auction branch.
  m_bHasJhjj = stockcategory::Is_A_stock_Ansi(market, narrow) || stockcategory::Is_B_stock_Ansi(market, narrow);
  if (!m_bHasJhjj) m_bShowJhjj = false;
  // An unknown security stays bound with its old data cleared, but gets no clock, periods or feed.
  // A later OnConnect refuses it through CodeExists.
  if (!CPTDBEngine::GetInstance()->IsStockCodeExist(market, narrow)) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::SetStock,非法的 market:%d shareCode:%s", market, narrow);
    return;
  }
  fw::log::LogInfo("[CSuperFSLineChartUI] FSLineCPTMinResponse data_center::GetCPTMin,market:[%d],code:[%s]", market,
                   narrow);
  // The clock must be loaded before OnConnect below, since the minute query looks up the stored
  // day by it.
  s_cptClock = SfsCurrentClock(market);
  GetTradePeriod();
  m_bDataChanged = true;
  Invalidate();
  if (shown) OnConnect();
}

// ---- Connection -----------------------------------------------------------------------------

bool CSuperFSLineChartUI::OnConnect() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // A hidden chart asks for nothing.
  if (!CBaseLine::m_bVisible) return false;
  if (!CodeExists()) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::OnConnect,非法的 market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return false;
  }
  fw::log::LogInfo("CSuperFSLineChartUI::OnConnect");
  // A query still pending from before would make FSLineDataReq return without asking. The new
  // query carries the same numeric id, so whichever answer comes first is taken and a second one
  // is dropped.
  m_nSnapReqId = m_nMinReqId = INT_MAX;
  if (m_nSimpleMode == 0) FSLineJHJJDataReq(m_nMarket, m_strCode);
  // The quote registration is not made here. It follows from the minute answer, or directly from
  // FSLineDataReq when the day is already complete.
  FSLineDataReq(m_nMarket, m_strCode);
  return true;
}

bool CSuperFSLineChartUI::OnDisConnect() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!CodeExists()) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::OnDisConnect,非法的 market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return false;
  }
  fw::log::LogInfo("CSuperFSLineChartUI::OnDisConnect");
  // Only the quote registration is released. The stored minutes remain, so a chart shown again
  // with a full day needs no new query.
  UnRegFSLineHQDataReq(m_nMarket, m_strCode);
  return true;
}

void CSuperFSLineChartUI::OnLinkBack() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // The login emptied the service's counts, and the old connection will never answer the
  // query: both ids are forgotten without a release, or every later request would wait on them.
  m_nHqReqId = m_nMinReqId = m_nSnapReqId = INT_MAX;
  // A hidden chart only forgets its ids; it has nothing to restore until it is shown.
  if (m_nMarket == -1 || !CBaseLine::m_bVisible) return;
  OnConnect();
}

// ---- Requests -------------------------------------------------------------------------------

void CSuperFSLineChartUI::FSLineJHJJDataReq(int16_t market, const std::wstring& code) {
  if (!m_bHasJhjj || m_nSnapReqId != INT_MAX) return;
  // A list that ends in the 92500 point is kept. One that stopped earlier, say at 92000, is
  // emptied, and pushed quotes start it afresh.
  if (!m_vecJhjj.empty()) {
    if (m_vecJhjj.back().time == 92500) return;  // the auction is complete
    m_vecJhjj.clear();
  }
  // The points come only from pushed quotes: nothing is asked of the service.
  fw::log::LogInfo(L"CSuperFSLineChartUI::FSLineJHJJDataReq 准备请求当日分时集合竞价历史数据 market:%d shareCode:%s 日期:%d",
                   market, WideToAnsi(code), s_cptClock.tradeDay);
}

void CSuperFSLineChartUI::FSLineDataReq(int16_t market, const std::wstring& code) {
  const std::string narrow = WideToAnsi(code);
  if (!CPTDBEngine::GetInstance()->IsStockCodeExist(market, narrow)) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::FSLineDataReq,非法的 market:%d shareCode:%s", market, narrow);
    return;
  }
  // One minute query at a time: the id is cleared by its answer, by a failed send or by a reset.
  if (m_nMinReqId != INT_MAX) return;
  fw::log::LogInfo(L"CSuperFSLineChartUI::FSLineDataReq 准备请求当日分时历史数据 market:%d shareCode:%s 日期:%d", market,
                   narrow, s_cptClock.tradeDay);
  auto today = m_mapDayMin.find(s_cptClock.tradeDay);
  // With, say, 240 minutes in the day and 240 stored, no query is sent. The quotes must then be
  // registered here, because the answer handler that normally does it will not run.
  if (today != m_mapDayMin.end() && static_cast<int>(today->second.size()) >= TotalMinutes()) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::FSLineDataReq 当日分时历史数据已拉满，无需重新请求 market:%d shareCode:%s",
                     market, narrow);
    FSLineHQDataReq(market, code);
    return;
  }
  // Flag 1: the service sends only an uncounted minute-line request, answered with the whole
  // day under the numeric code, which is the id the answer carries.
  structs::GetMinData_req req;
  req.market = market;
  req.code = narrow;
  req.ePushFlag = structs::kPushRegister;
  int32_t id = SfsNumericCode(narrow);
  // The id is stored before the call, so an answer is recognised however early it arrives. The
  // call gets a local copy, and whatever it writes there leaves the stored id alone.
  m_nMinReqId = id;
  if (!data_center::net::HQ_GetMinData(req, &id)) {
    // Without this a failed send would look like a pending query and block every later one.
    m_nMinReqId = INT_MAX;
    fw::log::LogInfo(L"CSuperFSLineChartUI::FSLineDataReq 当日分时历史数据请求返回错误! market:%d shareCode:%s", market,
                     narrow);
  }
}

void CSuperFSLineChartUI::FSLineHQDataReq(int16_t market, const std::wstring& code) {
  // The chart holds at most one registration; asking again while it is held does nothing.
  if (m_nHqReqId != INT_MAX) return;
  const std::string narrow = WideToAnsi(code);
  if (!CPTDBEngine::GetInstance()->IsStockCodeExist(market, narrow)) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::FSLineHQDataReq,非法的 market:%d shareCode:%s", market, narrow);
    return;
  }
  m_nHqReqId = SfsNumericCode(narrow);
  int32_t id = m_nHqReqId;
  if (!SfsKind10(market, narrow, structs::kPushRegister, &id)) m_nHqReqId = INT_MAX;
}

void CSuperFSLineChartUI::UnRegFSLineHQDataReq(int16_t market, const std::wstring& code) {
  const std::string narrow = WideToAnsi(code);
  if (!CPTDBEngine::GetInstance()->IsStockCodeExist(market, narrow)) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::UnRegFSLineHQDataReq,非法的 market:%d shareCode:%s", market, narrow);
    return;
  }
  // With no registration held there is nothing to cancel, so a repeated disconnect sends no second
  // release.
  if (m_nHqReqId == INT_MAX) return;
  int32_t id = m_nHqReqId;
  SfsKind10(market, narrow, structs::kPushCancel, &id);
  // The id is forgotten whatever the cancel returned, which lets the next connect register again.
  m_nHqReqId = INT_MAX;
}

// ---- Minute answer --------------------------------------------------------------------------

void CSuperFSLineChartUI::FSLineDataResponse(const structs::GetMinData_ans& ans, const structs::GetMinData_req& req,
                                             const structs::ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // The id is the numeric code, which Shanghai and Shenzhen share: the request's market and
  // code must name this chart's security too.
  if (m_nMinReqId == INT_MAX || result.nReqId != m_nMinReqId) return;
  if (req.market != m_nMarket || req.code != m_strCodeA) return;
  // From here a duplicate answer is ignored, and HqDataHanding is free to ask for the day again if
  // it finds a gap.
  m_nMinReqId = INT_MAX;
  const double p = ans.dPreClose;
  const int day = s_cptClock.tradeDay;
  bool changed = false;
  if (SfsDiffers(m_dPreClose, p)) {
    m_dPreClose = p;
    if (day != 0) m_mapPreClose[day] = p;
    changed = true;
  }
  fw::log::LogInfo(
      L"CSuperFSLineChartUI::FSLineDataResponse:收到分时当日历史数据了,TradeDate=%d,LineDataCount=%d,currentClose=%f,"
      "recvClose=%f)",
      day, static_cast<int>(ans.vItems.size()), m_dPreClose, p);
  // With the trading day still unknown nothing is registered. The first clock answer then repeats
  // the query, and that query's answer registers.
  if (day != 0) FSLineHQDataReq(m_nMarket, m_strCode);
  if (!ans.vItems.empty()) {
    FSLineDataHanding(ans);
    return;
  }
  // An empty answer with the same previous close changes nothing on screen. With a new previous
  // close the day gets an empty list, which pushed quotes need before they can be merged.
  if (!changed) return;
  if (day != 0 && m_mapDayMin.count(day) == 0) m_mapDayMin[day];
  Refresh();
}

void CSuperFSLineChartUI::FSLineDataHanding(const structs::GetMinData_ans& ans) {
  const int day = s_cptClock.tradeDay;
  if (day == 0) {
    fw::log::LogDebug(L"CSuperFSLineChartUI::FSLineDataHanding:当前交易日期已请求但尚未获得)");
    return;
  }
  // The answer replaces the whole day, including minutes built from pushed quotes, so gaps are
  // filled and nothing is counted twice.
  m_mapDayMin[day] = ans.vItems;
  if (!ans.vItems.empty()) Refresh();
  else Invalidate();
}

void CSuperFSLineChartUI::Refresh() {
  // For data that changed as a whole. HqDataHanding keeps the highest and lowest price and the
  // largest volume itself, and calls only ResetCurData when the axes must move.
  CalcRange();
  ResetCurData();
  m_bDataChanged = true;
  Invalidate();
}

// ---- Pushed quotes --------------------------------------------------------------------------

void CSuperFSLineChartUI::OnStockHq(const structs::RegStockHq_ans& ans, const structs::RegStockHq_req&,
                                    const structs::ResultMsg&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Quotes that still arrive after the release are dropped, since the id is unset by then.
  if (ans.empty() || m_nHqReqId == INT_MAX) return;
  for (const structs::HStockHq& quote : ans) {
    if (quote.sCode != m_strCodeA2 || quote.shtMarket != m_nMarket) continue;
    HqDataHanding(quote);
    return;
  }
}

bool CSuperFSLineChartUI::IsInTradeTime(int minute) const {
  auto periods = m_mapTradePeriod.find(m_nMarket);
  if (periods == m_mapTradePeriod.end() || periods->second.empty()) return false;
  for (const TradePeriod& p : periods->second) {
    // Both ends of a period belong to it.
    if (minute >= p.iBegin && minute <= p.iEnd) return true;
  }
  // The time from 09:15 (555) to the first period counts too, so auction quotes get through. With
  // a first period from 570, minute 560 passes and 550 does not; a midday break fails because it
  // lies after the first begin.
  return minute < periods->second.front().iBegin && minute >= 555;
}

bool CSuperFSLineChartUI::IsNextMinute(int minute, const std::vector<MinItem>& list, int* last) const {
  auto periods = m_mapTradePeriod.find(m_nMarket);
  // Without periods the answer is false and *last is not written, so the caller must initialise
  // it.
  if (periods == m_mapTradePeriod.end() || periods->second.empty()) return false;
  const std::vector<TradePeriod>& ps = periods->second;
  if (list.empty()) {
    *last = ps.front().iBegin;
    // An empty list can only start with the first period's begin minute; any later minute means
    // that earlier ones are absent.
    return minute == *last;
  }
  *last = list.back().shtMinute;
  if (minute == *last + 1) return true;
  for (size_t i = 1; i < ps.size(); ++i) {
    // Bridges the break between periods. With periods ending at 690 and beginning at 780, minute
    // 781 follows a list that ends at 690 or at 689.
    if ((*last == ps[i - 1].iEnd || *last == ps[i - 1].iEnd - 1) && minute == ps[i].iBegin + 1) return true;
  }
  return false;
}

void CSuperFSLineChartUI::HqDataHanding(const structs::HStockHq& q) {
  const structs::HStockHqDepth& d = q.depth;
  auto entry = m_mapDayMin.find(d.iDate);
  // A quote is merged only into an existing list for its own date. The minute answer or the clock
  // handler creates that list; until then quotes are dropped, as are those without a price.
  if (SfsNearZero(q.dNowPrice) || entry == m_mapDayMin.end()) return;
  std::vector<MinItem>& list = entry->second;
  bool rescale = false;
  // The previous close and both price limits are taken before the trading-time test, so a quote
  // outside trading hours can still correct the scale.
  if (q.dPreClose > 0 && SfsHas(q.dPreClose) && SfsDiffers(q.dPreClose, m_dPreClose)) {
    m_dPreClose = q.dPreClose;
    m_mapPreClose[d.iDate] = q.dPreClose;
    rescale = true;
  }
  if (d.dZTPrice > 0 && SfsHas(d.dZTPrice) && SfsDiffers(d.dZTPrice, m_dRiseLimitPrice)) {
    m_dRiseLimitPrice = d.dZTPrice;
    rescale = true;
  }
  if (d.dDTPrice > 0 && SfsHas(d.dDTPrice) && SfsDiffers(d.dDTPrice, m_dFallLimitPrice)) {
    m_dFallLimitPrice = d.dDTPrice;
    rescale = true;
  }
  fw::log::LogDebug("CSuperFSLineChartUI::HqDataHanding,market:%d shareCode:%s TradeMin:%d NowPrice:%f", m_nMarket,
                    m_strCodeA, d.iMinute, q.dNowPrice);
  // Must be read before the merge, since an appended minute raises the count the cursor is
  // compared with.
  const bool cursor_at_end =
      s_bCrossCursorOn && m_nCursorIndex != INT_MAX && m_nCursorIndex == TotalDataCount();
  if (!IsInTradeTime(d.iMinute)) {
    if (rescale) ResetCurData();
  } else {
    int64_t auction_volume = 0;
    if (m_bHasJhjj) {
      const int t = d.iMinute;
      // Levels the quote does not carry count as 0: a registration of kind 10 does not bring
      // the book, so the first levels may be missing altogether.
      auto level = [](const auto& v, size_t i) { return i < v.size() ? v[i] : 0; };
      if (t >= 555 && t <= 564) {
        // The first buy level gives price and matched volume, the second level the unmatched rest.
        // Buy volumes of 500 and 40 give 500 matched and 40 unmatched on the buy side; if the
        // second buy volume is 0, the second sell volume is used.
        SuperJhjjPoint point;
        point.time = d.iTime;
        point.price = level(d.vBuyp, 0);
        point.matched = level(d.vBuyv, 0);
        if (level(d.vBuyv, 1) != 0) {
          point.unmatched = level(d.vBuyv, 1);
          point.buySide = true;
        } else {
          point.unmatched = level(d.vSellv, 1);
          point.buySide = false;
        }
        m_vecJhjj.push_back(point);
        // Adds a tenth of headroom for the volume scale: 500 matched and 40 unmatched count as
        // 594.
        auction_volume = static_cast<int64_t>(static_cast<double>(point.matched + point.unmatched) * 1.1);
      } else if (t >= 565 && t <= 569 && q.dNowPrice > 0 && q.lVolume >= 0) {
        // An empty list receives the closing point like a list that stopped before it.
        if (!m_vecJhjj.empty() && m_vecJhjj.back().time == 92500) {
          // Quotes from 09:25 to 09:29 all rewrite one closing point instead of adding more. Its
          // time of 92500 is what FSLineJHJJDataReq recognises as a complete auction.
          m_vecJhjj.back().price = q.dNowPrice;
          m_vecJhjj.back().matched = q.lVolume;
        } else if (m_vecJhjj.empty() || m_vecJhjj.back().time < 92500) {
          m_vecJhjj.push_back(SuperJhjjPoint{92500, q.dNowPrice, q.lVolume, 0, false});
        }
      }
    }
    // The day so far in lots and in amount, from the stored minutes (shares).
    uint32_t lots_so_far = 0;
    double amount_so_far = 0;
    auto today = m_mapDayMin.find(s_cptClock.tradeDay);
    if (today != m_mapDayMin.end()) {
      for (const MinItem& m : today->second) {
        // Each minute is cut to whole lots before it is added: 12345 shares count as 123 lots.
        lots_so_far += static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(m.lVolume) * 0.01));
        amount_so_far += m.dAmount;
      }
    }
    const int minute = BarEndMinute(m_nMarket, m_strCodeA2, d.iTime);
    // Quotes carry totals for the day, so the part not yet stored belongs to the current bar. A
    // total of 1250 lots against 1200 stored leaves 50 lots, or 5000 shares. If the total is
    // behind the stored sum, no volume is added and the amount difference is held at 0.
    const int64_t lot_delta = q.lVolume - static_cast<int64_t>(lots_so_far);
    const double amount_delta = std::max(q.dAmount - amount_so_far, 0.0);
    int64_t bar_lots = 0;
    auto found = list.rend();
    // Searched from the end, where the current minute normally sits; rend() means that there is no
    // bar for it yet.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (it->shtMinute == minute) {
        found = it;
        break;
      }
    }
    if (found != list.rend()) {
      found->dPrice = q.dNowPrice;
      found->dAvgPrice = d.dAvgPrice;
      // The stored minutes are shares and the quote counts lots: the lot difference is scaled.
      if (lot_delta > 0) found->lVolume += lot_delta * 100;
      found->dAmount += amount_delta;
      bar_lots = static_cast<int64_t>(static_cast<double>(found->lVolume) * 0.01);
    } else {
      int last = 0;
      if (!IsNextMinute(minute, list, &last)) {
        // The minute neither exists nor follows the last one, so minutes are absent between them.
        // The whole day is asked for again, unless a query is already on its way whose answer will
        // replace the list.
        if (m_nMinReqId == INT_MAX) {
          fw::log::LogInfo(
              "CSuperFSLineChartUI::HqDataHanding,FSLine missing data, last HisData TradeMin is:%d, current HQ TradeMin:%d",
              last, minute);
          // Releasing first clears the registration id; the minute answer that follows OnConnect
          // then registers anew.
          OnDisConnect();
          OnConnect();
        }
        return;
      }
      MinItem m;
      m.shtMinute = static_cast<int16_t>(minute);
      m.dPrice = q.dNowPrice;
      m.dAvgPrice = d.dAvgPrice;
      m.lVolume = lot_delta > 0 ? lot_delta * 100 : 0;
      m.dAmount = amount_delta;
      list.push_back(m);
      bar_lots = static_cast<int64_t>(static_cast<double>(m.lVolume) * 0.01);
      // A cursor on the last minute moves along with it: at slot 57 of 57 it goes to 58 when a bar
      // is appended.
      if (cursor_at_end) ++m_nCursorIndex;
    }
    if (SfsHas(q.dHigh) && q.dHigh - m_dMaxPrice > 1e-6) {
      m_dMaxPrice = q.dHigh;
      // A new high inside the axis only updates the maximum. With the axis top at 10.70, a high of
      // 10.60 needs no new scale, while 10.80 does. The low is treated the same way against the
      // axis bottom.
      if (q.dHigh - m_dAxisTop > 1e-6) rescale = true;
    } else if (SfsHas(q.dLow) && !SfsNearZero(q.dLow) && m_dMinPrice - q.dLow > 1e-6) {
      m_dMinPrice = q.dLow;
      if (m_dAxisBottom - q.dLow > 1e-6) rescale = true;
    }
    // Both values are in lots. With a largest volume of 900 and an axis reaching 1000, a bar of
    // 950 only raises the maximum; one of 1050 rebuilds the axes.
    const int64_t x = std::max(auction_volume, bar_lots);
    if (x > m_llMaxVolume) {
      m_llMaxVolume = x;
      if (x > m_llVolAxisMax || rescale) ResetCurData();
    } else if (rescale) {
      ResetCurData();
    }
  }
  m_bDataChanged = true;
  Invalidate();
  // Comes last so that the information window is shown for the merged minute and the moved cursor.
  if (cursor_at_end) ShowFxtInfoFrame();
}

// ---- Trading clock and periods --------------------------------------------------------------

void CSuperFSLineChartUI::FSLineCPTMinResponse(const structs::RegCPTMin_ans&, const structs::RegCPTMin_req& req,
                                               const structs::ResultMsg&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (m_nMarket == -1 || req.market != m_nMarket || !CodeExists()) return;
  // The answer only signals a change; the clock itself is read from the engine, through the same
  // mapping that SetStock uses.
  const SuperCptClock clock = SfsCurrentClock(m_nMarket);
  fw::log::LogInfo("[CSuperFSLineChartUI] FSLineCPTMinResponse data_center::GetCPTMin,market:[%d],code:[%s]",
                   m_nMarket, m_strCodeA);
  // A record without a trading day must not overwrite a day already known.
  if (clock.tradeDay != 0) CPTMinHanding(clock);
}

void CSuperFSLineChartUI::CPTMinHanding(const SuperCptClock& clock) {
  const int prev = s_cptClock.tradeDay;
  const int prev_date = s_cptClock.date;
  s_cptClock = clock;
  bool new_day = false;
  if (prev == 0) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::CPTMinHanding:首次获取交易时间,TradeDate:%d", clock.tradeDay);
    // An answer that came while the day was unknown was not stored, so the query is sent again.
    // One still pending needs no repeat: its answer will be stored under the day just learned.
    if (m_nMinReqId == INT_MAX) {
      fw::log::LogInfo(
          L"CSuperFSLineChartUI::CPTMinHanding:首次获取交易时间时，如果已处理历史分时数据请求回调，为保证数据完整性，"
          "需要重新请求一遍历史分时,TradeDate:%d",
          clock.tradeDay);
      FSLineDataReq(m_nMarket, m_strCode);
      if (m_nSimpleMode == 0) FSLineJHJJDataReq(m_nMarket, m_strCode);
    }
  } else if (prev != clock.tradeDay) {
    new_day = true;
    fw::log::LogInfo(L"CSuperFSLineChartUI::CPTMinHanding:清盘处理,market:%d shareCode:%s TradeDatePre:%d TradeDateNow:%d",
                     m_nMarket, m_strCodeA, prev_date, clock.date);
    // Must be read before DayChange empties the minute lists.
    float last_price = 0;
    auto previous = m_mapDayMin.find(prev);
    if (previous != m_mapDayMin.end() && !previous->second.empty())
      last_price = static_cast<float>(previous->second.back().dPrice);
    // Keeps the quote registration, which carries on into the new day, but forgets any pending
    // minute query so that the next line can ask for the new day.
    DayChange(true);
    FSLineDataReq(m_nMarket, m_strCode);
    if (m_nSimpleMode == 0) FSLineJHJJDataReq(m_nMarket, m_strCode);
    // Yesterday's last price stands in as the previous close until an answer or a quote brings the
    // real one. It is set after DayChange, which would otherwise reset it.
    if (last_price > 0) m_dPreClose = last_price;
  }
  bool added = false;
  // Gives the day an empty list at once, because HqDataHanding drops quotes whose date has none.
  if (m_mapDayMin.count(clock.tradeDay) == 0) {
    m_mapDayMin[clock.tradeDay];
    added = true;
  }
  if (new_day) Refresh();
  else if (added) Invalidate();
}

void CSuperFSLineChartUI::DayChange(bool keepDays) {
  // The flag decides only whether the quote registration id survives. The minutes, previous closes
  // and auction points are dropped either way.
  ResetState(!keepDays);
  m_mapPreClose.clear();
  m_mapDayMin.clear();
  m_vecJhjj.clear();
}

void CSuperFSLineChartUI::GetTradePeriod() {
  std::map<int16_t, std::vector<TradePeriod>> periods;
  CPTDBEngine::GetInstance()->GetTradePeriods(periods);
  for (int16_t market : {int16_t{0}, int16_t{1}}) {
    auto it = periods.find(market);
    // For markets 0 and 1 a first period that does not begin at 570, which is 09:30, is logged as
    // an error. The periods are still taken over below as they are.
    if (it == periods.end() || it->second.empty() || it->second.front().iBegin == 570) continue;
    fw::log::LogError("CSuperFSLineChartUI::GetTradePeriod Data error: market:%d shareCode:%s TradeTime Count=%d",
                      m_nMarket, m_strCodeA, static_cast<int>(it->second.size()));
    int n = 1;
    for (const TradePeriod& p : it->second)
      fw::log::LogError("TradePeriod Data error: TradeTime%d BeginTime=%d EndTime=%d ", n++, p.iBegin, p.iEnd);
  }
  m_mapTradePeriod = std::move(periods);
}

void CSuperFSLineChartUI::OnTradePeriod(const structs::GetTradePeriod_ans& ans, const structs::GetTradePeriod_req&,
                                        const structs::ResultMsg&) {
  bool mine = false;
  for (const auto& market : ans) {
    // An answer only fills in markets without periods; those already known are not replaced. The
    // chart is refreshed only if its own market was among the new ones.
    if (m_mapTradePeriod.count(market.first)) continue;
    m_mapTradePeriod[market.first] = market.second;
    mine = mine || market.first == m_nMarket;
  }
  if (mine) Refresh();
}

void RegisterSuperFSLineChartControl() {
  // The class name is the key under which the factory finds the creator, so this must run before a
  // layout that names the control is built.
  DuiLib::CControlFactory::GetInstance()->RegistControl(
      CSuperFSLineChartUI::kClassName, []() -> DuiLib::CControlUI* { return new CSuperFSLineChartUI(); });
}
