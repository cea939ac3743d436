// CKLineChartPanelUI: construction, binding, the hub connections, the connection status, the
// periods, the show modes and the configuration record.
#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/super_fs_line_chart.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_mark_receivers.h"
#include "charts/kline/kline_indicator_receivers.h"
#include "charts/kline/kline_side_data_receivers.h"
#include "charts/kline/kline_stock_compare.h"
#include "data_center/net/hq_connection.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/store_answer_records.h"
#include "shell/ui_data/link_watch.h"
#include "shell/ui_data/subscription.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "shell/ui_data/web_answer_receiver.h"

using data_center::CPTDBEngine;
namespace answers = data_center::answers;
namespace structs = data_center::structs;

// The chart's requests carry its security's numeric code or 0 as their id, which other charts
// of the same security share, so its subscriptions take every answer of their kind and the
// handlers pick the chart's by the request and the security, as they always have. Quotes and
// today's money flow are cut down in the kit to the chart's own security and the ones it
// watches.
struct CKLineChartPanelUI::StandingFeeds {
  // Lives from the chart's constructor to its destructor, while the quote and money feeds come and
  // go with Regist and UnRegist. That is how a chart without subscriptions still learns that the
  // link is up again.
  explicit StandingFeeds(CKLineChartPanelUI* chart)
      : link([chart](const structs::NetStatus& status) { chart->OnNetStatusChangedCb(status); }),
        chip(ui_data::DeliverTo<answers::GetChip>(chart, &CKLineChartPanelUI::OnChipAns), nullptr) {
    chip.TakeEveryAnswer();
  }

  ui_data::LinkStatusWatch link;
  ui_data::Subscription<answers::GetChip> chip;
};

// Exists between Regist and UnRegist. The security is read from the chart once, at construction,
// so a chart bound to another security needs a new object.
struct CKLineChartPanelUI::QuoteFeeds {
  explicit QuoteFeeds(CKLineChartPanelUI* chart)
      : quotes(ui_data::DeliverTo<answers::StockHq>(chart, &CKLineChartPanelUI::HQDataResponse), nullptr),
        minutes(ui_data::DeliverTo<answers::RtMinData>(chart, &CKLineChartPanelUI::MinDataResponse), nullptr),
        bars(ui_data::DeliverTo<answers::RegKLine>(chart, &CKLineChartPanelUI::KLineSyncResponse), nullptr),
        codes(ui_data::DeliverTo<answers::RegCodes>(chart, &CKLineChartPanelUI::RegCodesHandleData), nullptr) {
    quotes.TakeEveryAnswer();
    minutes.TakeEveryAnswer();
    bars.TakeEveryAnswer();
    codes.TakeEveryAnswer();
    quotes.Bind({chart->m_nMarket, chart->m_strCodeA});
  }

  ui_data::Subscription<answers::StockHq> quotes;
  ui_data::Subscription<answers::RtMinData> minutes;
  ui_data::Subscription<answers::RegKLine> bars;
  ui_data::Subscription<answers::RegCodes> codes;
};

struct CKLineChartPanelUI::MoneyFeeds {
  explicit MoneyFeeds(CKLineChartPanelUI* chart)
      : days(ui_data::DeliverTo<answers::StockMFlowByDay>(chart, &CKLineChartPanelUI::OnMFlowByDay), nullptr),
        daysEx(ui_data::DeliverTo<answers::StockMFlowByDayEx>(chart, &CKLineChartPanelUI::OnMFlowByDayEx), nullptr),
        today(ui_data::DeliverTo<answers::StockMFlow>(chart, &CKLineChartPanelUI::OnMFlow), nullptr),
        todayEx(ui_data::DeliverTo<answers::StockMFlowEx>(chart, &CKLineChartPanelUI::OnMFlowEx), nullptr) {
    // The days of any security's money flow go to its cache file (kline_data.cpp); today's
    // figures only the chart's own security's.
    days.TakeEveryAnswer();
    days.TakeEverySecurity();
    daysEx.TakeEveryAnswer();
    daysEx.TakeEverySecurity();
    const ui_data::Security own{chart->m_nMarket, chart->m_strCodeA};
    today.TakeEveryAnswer();
    today.Bind(own);
    todayEx.TakeEveryAnswer();
    todayEx.Bind(own);
  }

  ui_data::Subscription<answers::StockMFlowByDay> days;
  ui_data::Subscription<answers::StockMFlowByDayEx> daysEx;
  ui_data::Subscription<answers::StockMFlow> today;
  ui_data::Subscription<answers::StockMFlowEx> todayEx;
};

// `shown` points into the object itself, so copying it as it is would leave it on the source's
// maps. The copy takes its own map of the same role instead: when o.shown is &o.barsFwd, shown
// becomes &barsFwd, and whatever is neither adjusted map becomes &bars. The copy constructor goes
// through here too, so copying a whole container of overlays, as SetPeriod does, keeps each
// pointer inside its own element.
KLineOverlay& KLineOverlay::operator=(const KLineOverlay& o) {
  if (this == &o) return *this;
  market = o.market;
  code = o.code;
  name = o.name;
  bars = o.bars;
  barsFwd = o.barsFwd;
  barsBack = o.barsBack;
  shown = o.shown == &o.barsFwd ? &barsFwd : o.shown == &o.barsBack ? &barsBack : &bars;
  colorSlot = o.colorSlot;
  quote = o.quote;
  lastMerged = o.lastMerged;
  return *this;
}

CKLineChartPanelUI::CKLineChartPanelUI() {
  m_strKLineCacheDir = kline::InitKLineCacheDirs();
  m_strMFlowCacheDir = kline::GetMoneyFlowCacheDir(false);
  m_strMFlowExCacheDir = kline::GetMoneyFlowCacheDir(true);
  kline::InitKLineStaticTables();
  m_pFSLineChart = std::make_unique<CFSLineChartPanelUI>();
  m_pFSLineChart->SetOwnerChart(this);
  // The embedded chart holds a feed only while it is the one shown (periods 100 and 101).
  m_pFSLineChart->CBaseLine::SetVisible(kline::IsIntradayPeriod(m_bars.Period()));
  InitPeriodData();
  // The chart starts in a mode other than 0, which paints the compact header. SetShowMode(0) later
  // makes the connections that the full mode needs.
  m_nShowMode = 1;
  InitZB();
  m_pStandingFeeds = std::make_unique<StandingFeeds>(this);
  m_bCacheEnable = kline::ReadCacheSwitch();
  OnNotify.Add(this, [this](void* param) { return Notify(param); });
  m_drawObjMgr.SetOwner(this);
  m_drawObjMgr.SetFolder(GetAppDataDir() + L"Draw");
}

CKLineChartPanelUI::~CKLineChartPanelUI() {
  fw::log::LogInfo("CKLineChartPanelUI::~CKLineChartPanelUI");
  // The toolbar outlives the chart: it must not stay up over a chart that is gone.
  ShowDrawToolBar(false);
  OnDisConnect();
  UnRegisterShortcuts();
  FreeSubRegionButtons();
  if (m_pLabelSelector) m_pLabelSelector->Detach();
  // The handlers of the standing feeds call through a raw pointer to the chart, so the feeds are
  // dropped in the destructor's body, while the members those handlers read still exist.
  m_pStandingFeeds.reset();
  m_pIndicatorReceivers.reset();
  disconnect_all();
  ReleaseLayer();
}

LPVOID CKLineChartPanelUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, kClassName) == 0) return this;
  return CVerticalLayoutUI::GetInterface(name);
}

// Asks for a repaint only. The static layer is copied from its cached bitmap, so a change that
// shows there has to set m_bLayerDirty as well.
void CKLineChartPanelUI::Invalidate() {
  if (!::IsWindow(m_hWnd) || !IsVisible()) return;
  const RECT rc = GetPos();
  ::InvalidateRect(m_hWnd, &rc, FALSE);
}

// The owner is held as an integer, and reinterpret_cast adjusts no base-class offset: the value
// must have been made from a pointer of exactly this interface type. Zero gives null, which the
// callers test for.
IChartInfoChangedInterface* CKLineChartPanelUI::Listener() const {
  return reinterpret_cast<IChartInfoChangedInterface*>(m_nOwner);
}

void CKLineChartPanelUI::SetOwner(intptr_t value) {
  CBaseLine::SetOwner(value);
  if (m_pFSLineChart) m_pFSLineChart->SetOwner(value);
}

// An empty code, as ClearAll leaves it, is refused before the store is asked.
bool CKLineChartPanelUI::CodeExists(int16_t market, const std::string& code) const {
  return !code.empty() && CPTDBEngine::GetInstance()->IsStockCodeExist(market, code);
}

bool CKLineChartPanelUI::CodeExists() const { return CodeExists(m_nMarket, m_strCodeA); }

bool CKLineChartPanelUI::IsOwnSecurity(int16_t market, const std::string& code) const {
  return m_bars.IsBound(market, code);
}

// ---- binding ---------------------------------------------------------------------------------

void CKLineChartPanelUI::ResetStockData() {
  m_bars.Reset();
  m_mapMFlowDay.clear();
  m_mapMFlowDayEx.clear();
  // The window, its keys and the overlays' comparison base go with the bars.
  m_view.Reset();
  // INT_MAX lies beyond the index of a real bar, so a position among the old security's bars
  // cannot be taken for one among the new.
  m_nCursorBar = INT_MAX;
  m_vecQXEventMarks.clear();
  ResetChipData();
  ResetCurShowData(false);
}

// Moves the chart to another security, or to none when market is -1 and the code is empty. An
// empty code with another market is ignored, and so is the security already bound, unless a date
// other than INT_MAX comes with it: then it is bound again so that the embedded intraday chart
// receives that date.
void CKLineChartPanelUI::SetStock(int16_t market, const std::wstring& code, bool connect, int date, int value) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  const std::string narrow = WideToAnsi(code);
  const bool unbind = market == -1 && code.empty();
  if (!unbind && (code.empty() || (IsOwnSecurity(market, narrow) && date == INT_MAX))) {
    fw::log::LogInfo(L"CKLineChartPanelUI::SetStock,同一股票，过滤 market:%d shareCode:%s", market, narrow);
    return;
  }
  fw::log::LogInfo("CKLineChartPanelUI::SetStock,market:%d shareCode:%s", market, narrow);
  m_nCursorBar = INT_MAX;
  // Must run while the members still hold the old market and code, because OnDisConnect works on
  // those. The data is reset next, and only then are the new names stored.
  OnDisConnect();
  ResetStockData();
  m_nMarket = market;
  m_strCode = code;
  m_strCodeA = narrow;
  m_bars.Bind(market, narrow);
  m_strName.clear();
  BindDrawStore(true);
  OnMarksRebound();
  m_bars.ForgetComposeMode();
  m_bHisDataEnd = false;
  InitPeriodData();
  // The embedded chart is given the security in the K-line periods too, so a later switch to an
  // intraday period finds it already set.
  if (m_pFSLineChart) m_pFSLineChart->SetStock(market, code, date, value != 0);
  // The listener runs before GetCurShareInfo, so during this call it can rely on the new market
  // and code but not yet on the name or the decimals.
  if (IChartInfoChangedInterface* listener = Listener()) listener->OnChartInfoChanged();
  if (!unbind) {
    // A code the store does not know stays bound, but nothing is subscribed or requested for it.
    if (!CodeExists()) {
      fw::log::LogInfo(L"CKLineChartPanelUI::SetStock,非法的 market:%d shareCode:%s", market, narrow);
      return;
    }
    GetCurShareInfo();
    RestartZBUsage();
    SelectShownBars();
    FitRegionsToSecurity();
    if (connect) {
      OnConnect();
      // In an intraday period OnConnect has handed the work to the embedded chart, so bars are
      // requested only for a K-line period.
      if (kline::IsKLinePeriod(m_bars.Period())) {
        m_bHisDataEnd = false;
        KLineDataReq(KLStruct::ePushRegist, true);
      }
    }
  }
  m_nZbFileReqID = Web() ? Web()->GetZbDataShx(unbind ? 0 : data_center::GetSecurityID(market, narrow)) : 0;
  Invalidate();
}

void CKLineChartPanelUI::GetStock(int16_t* market, std::wstring* code) {
  if (market) *market = m_nMarket;
  if (code) *code = m_strCode;
}

// Binds the security afresh even if it is the one already shown, as nothing here compares the two.
// It registers the feeds directly instead of through OnConnect, so neither visibility nor the link
// is tested, and HQReq is not called.
void CKLineChartPanelUI::LoadStockKLine(int16_t market, const std::wstring& code, int64_t dateKey, int) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  const std::string narrow = WideToAnsi(code);
  fw::log::LogInfo("CKLineChartPanelUI::LoadStockKLine,market:%d shareCode:%s", market, narrow);
  ResetStockData();
  m_nMarket = market;
  m_strCode = code;
  m_strCodeA = narrow;
  m_bars.Bind(market, narrow);
  OnMarksRebound();
  m_bHisDataEnd = false;
  // Sets the request kind to none, so it has to come before the assignment of the kind further
  // down.
  InitPeriodData();
  if (!CodeExists()) {
    fw::log::LogInfo(L"CKLineChartPanelUI::LoadStockKLine,非法的 market:%d shareCode:%s", market, narrow);
    return;
  }
  GetCurShareInfo();
  UnRegist();
  Regist();
  // The bars of a bind fill the view when they come: without a request kind the answer would be
  // stored and never shown.
  m_eHisDataType = KLStruct::ePushRegist;
  KLineSyncReq(dateKey, 200, false);
  Invalidate();
}

// Reads the security's facts from the store, on binding and again when the code table changes.
// Each lookup has its own fallback: an empty name with 2 decimals, and INT_MAX and DBL_MAX for the
// listing date and issue price, extremes that no real value reaches. The ex-rights and
// share-change data are fetched whether or not the lookups succeed.
void CKLineChartPanelUI::GetCurShareInfo() {
  auto* store = CPTDBEngine::GetInstance();
  data_center::MarketCodeInfo info;
  if (store->GetMarketCodeInfo(m_nMarket, m_strCodeA, info)) {
    m_strName = AnsiToWide(info.sName);
    m_nDecimals = m_nDecimals2 = info.cDecimals;
  } else {
    fw::log::LogError("CKLineChartPanelUI::GetCurShareInfo,GetMarketCodeInfoByCode failed!");
    m_strName.clear();
    m_nDecimals = m_nDecimals2 = 2;
  }
  data_center::CWDataItem cw;
  if (store->GetCWData(m_nMarket, m_strCodeA, cw)) {
    m_nListDate = cw.iListDate;
    m_dIssuePrice = cw.dIssuePrice;
  } else {
    fw::log::LogWarning("CKLineChartPanelUI::GetCurShareInfo,GetCWData failed!");
    m_nListDate = INT_MAX;
    m_dIssuePrice = DBL_MAX;
  }
  GetQXData();
  GetShareChgData();
}

// Two separate flags must agree: the DuiLib control's visibility and the chart's own. DuiLib's
// control class has a member of the same name, hence the qualified CBaseLine::m_bVisible.
bool CKLineChartPanelUI::IsShowing() { return IsVisible() && CBaseLine::m_bVisible; }

// The index counts entries from the start of the current period's map; one out of range, or no
// current period, gives null. The pointer looks into the map itself and is good only as long as
// that entry stays there.
const KLineBar* CKLineChartPanelUI::GetCurPeriodBar(int index) const {
  if (!m_bars.Current() || index < 0 || index >= static_cast<int>(m_bars.Current()->bars.size())) return nullptr;
  return &std::next(m_bars.Current()->bars.begin(), index)->second;
}

// ---- hub connections -------------------------------------------------------------------------

KLineSideDataReceivers::KLineSideDataReceivers(CKLineChartPanelUI* chart)
    : holdings_(ui_data::web_answers::GetHSGTZB{},
                [chart](bool ok, const data_web_signal::GetHSGTZBRsp& rsp) { chart->OnHSGTZB(ok ? 1 : 0, rsp); }),
      money_(ui_data::web_answers::GetHSGTMoney{},
             [chart](bool ok, const data_web_signal::GetHSGTMoneyRsp& rsp) { chart->OnHSGTMoney(ok ? 1 : 0, rsp); }) {}

void CKLineChartPanelUI::Regist() {
  fw::log::LogInfo("CKLineChartPanelUI::Regist");
  m_pQuoteFeeds = std::make_unique<QuoteFeeds>(this);
  WatchQuoteSecurities();
  // Without money flow the compact modes stop here. Money feeds from an earlier registration would
  // then survive with their old security, which is why the callers run UnRegist first.
  if (m_nShowMode == 1 && !m_bMoneyFlowWanted) return;
  m_pMoneyFeeds = std::make_unique<MoneyFeeds>(this);
  m_pSideReceivers = std::make_unique<KLineSideDataReceivers>(this);
  // Requests sent before the registration are answered to it as well.
  if (m_nHSGTZBReqID != 0) m_pSideReceivers->ExpectHoldings(m_nHSGTZBReqID);
  if (m_nHSGTMoneyReqID != 0) m_pSideReceivers->ExpectMoney(m_nHSGTMoneyReqID);
}

void CKLineChartPanelUI::UnRegist() {
  fw::log::LogInfo("CKLineChartPanelUI::UnRegist");
  m_pQuoteFeeds.reset();
  m_pMoneyFeeds.reset();
  m_pSideReceivers.reset();
}

// Replaces the watch list with the related security, if there is one, and the overlays; the
// chart's own security is bound separately in QuoteFeeds. While there are no feeds the call does
// nothing, and the next Regist builds the list from the members as they are by then.
void CKLineChartPanelUI::WatchQuoteSecurities() {
  if (!m_pQuoteFeeds) return;
  std::vector<ui_data::Security> watched;
  if (m_nRelatedSecurity != 0) watched.push_back(data_center::SecurityIDToStock(m_nRelatedSecurity));
  for (const auto& entry : m_mapOverlay) watched.push_back({entry.second.market, entry.second.code});
  m_pQuoteFeeds->quotes.Watch(std::move(watched));
}

// Does nothing and returns false while the chart is hidden, the link is down or the code is
// unknown. When the link comes up, OnNetStatusChangedCb calls it again for a visible chart.
bool CKLineChartPanelUI::OnConnect() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!CBaseLine::m_bVisible) return false;
  if (!data_center::net::HqConnection::GetInstance()->connected()) {
    fw::log::LogInfo(L"CKLineChartPanelUI::OnConnect, 行情还未连接，这里不进行数据获取");
    return false;
  }
  if (!CodeExists()) {
    fw::log::LogInfo(L"CKLineChartPanelUI::OnConnect,非法的 market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return false;
  }
  if (kline::IsIntradayPeriod(m_bars.Period())) return m_pFSLineChart->OnConnect();
  fw::log::LogInfo("CKLineChartPanelUI::OnConnect");
  // Assigning a new feed object builds it before the old one is destroyed, so dropping the old
  // ones first keeps two sets from being subscribed at once.
  UnRegist();
  Regist();
  HQReq();
  return true;
}

// Undoes OnConnect for the security and period the members hold at this moment, so callers run it
// before they change either.
bool CKLineChartPanelUI::OnDisConnect() {
  if (!CodeExists()) {
    fw::log::LogInfo(L"CKLineChartPanelUI::OnDisConnect,非法的 market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return false;
  }
  fw::log::LogInfo("CKLineChartPanelUI::OnDisConnect");
  if (kline::IsIntradayPeriod(m_bars.Period())) return m_pFSLineChart->OnDisConnect();
  UnRegist();
  HQUnReq();
  return true;
}

void CKLineChartPanelUI::OnNetStatusChangedCb(const structs::NetStatus& status) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (status.eNetStatusCode == structs::kNetConnected) {
    fw::log::LogInfo("CKLineChartPanelUI::OnNetStatusChangedCb connected,reviewer:tamsen");
    if (!CBaseLine::m_bVisible) return;
    OnConnect();
    if (kline::IsKLinePeriod(m_bars.Period())) {
      m_bHisDataEnd = false;
      KLineDataReq(KLStruct::ePushRegist, true);
    }
    OverlayHQReqAll();
  } else if (status.eNetStatusCode == structs::kNetLost) {
    fw::log::LogInfo("CKLineChartPanelUI::OnNetStatusChangedCb disconnected,reviewer:tamsen");
    // The answers of the old connection never come: a pending id kept would refuse every
    // request of its kind on the new one.
    m_bars.ForgetPendingRequests();
    m_nChipReqOut = 0;
    // The pending ids are forgotten before this test, so a hidden chart does not carry them over
    // to the new connection.
    if (!CBaseLine::m_bVisible) return;
    OnDisConnect();
    OverlayHQUnReq();
  }
}

void CKLineChartPanelUI::RegCodesHandleData(const structs::RegCodes_ans& ans, const structs::RegCodes_req&,
                                            const structs::ResultMsg&) {
  // The answer concerns a whole market. When it reports a change, the name and decimals may
  // differ, so the security's facts are read again.
  if (ans.shtMarket != m_nMarket || ans.shtFlag == 0) return;
  fw::log::LogInfo("CKLineChartPanelUI::RegCodesHandleData,market:%d code changed", m_nMarket);
  GetCurShareInfo();
  Invalidate();
}

// ---- periods ---------------------------------------------------------------------------------

void CKLineChartPanelUI::InitPeriodData() {
  m_eHisDataType = KLStruct::eHisDataNone;
  m_bars.CreatePeriods();
  // The periods have just been created, so the bars to show are chosen again from them.
  SelectShownBars();
}

// Choosing the current period again loads nothing and only tells the listener. A real switch
// disconnects under the old period, changes it, exchanges the overlays, then connects and requests
// bars under the new one.
void CKLineChartPanelUI::SetPeriod(int period, int) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  IChartInfoChangedInterface* listener = Listener();
  if (period == m_bars.Period()) {
    if (listener) listener->OnChartPeriodChanged(m_bars.Period());
    return;
  }
  fw::log::LogInfo("CKLineChartPanelUI::SetPeriod from %d --> %d", m_bars.Period(), period);
  HideHisTimeline();
  if (m_nShowMode == 0) m_nCursorBar = INT_MAX;
  // Needs the old period still in place. Going from day bars to period 100, a call after
  // m_bars.SetPeriod would disconnect the embedded chart and leave the quote feeds of the day
  // chart standing.
  OnDisConnect();
  m_view.SetRange(0, 0);
  m_bars.SetPeriod(period);
  if (m_bTabBarPresent) m_tabBar.SelectById(period);
  if (listener) listener->OnChartPeriodChanged(period);
  if (m_pFSLineChart) {
    // The intraday periods go through the panel's own switch, which sets its day count.
    if (kline::IsIntradayPeriod(period)) m_pFSLineChart->SetTimelinePeriod(period);
    else m_pFSLineChart->SetPeriod(period);
    m_pFSLineChart->CBaseLine::SetVisible(kline::IsIntradayPeriod(period));
  }
  // Overlays are shown with day bars only. m_mapOverlaySaved keeps them while another period is
  // up, and returning to day copies them back. OverlayHQUnReq is given no list, so it runs while
  // the map still holds its entries.
  if (period == kline::kPeriodDay) {
    m_mapOverlay = m_mapOverlaySaved;
    OverlayHQReqAll();
  } else {
    OverlayHQUnReq();
    m_mapOverlay.clear();
  }
  SelectShownBars();
  if (!m_bars.Current()) {
    fw::log::LogInfo("CKLineChartPanelUI::SetPeriod,m_pCurPeriodData = NULL");
    return;
  }
  m_bars.TrimCurrent();
  // A reference, so the test for empty further down sees the map as the steps in between have left
  // it.
  const KLineBarMap& bars = m_bars.Current()->bars;
  ResetQXData();
  SelectShownBars();
  OnConnect();
  if (kline::IsKLinePeriod(period)) {
    m_bHisDataEnd = false;
    KLineDataReq(KLStruct::ePushRegist, true);
    // Bars already in memory are shown at once from the newest end, without waiting for the answer
    // to the request.
    if (!bars.empty() && m_bars.Shown()) {
      const int n = static_cast<int>(m_bars.Shown()->size());
      m_view.ShowNewest(n, ShownCount());
      ResetCurShowData(true);
    }
  }
  AttachDrawToolBar();
  BindDrawStore(true);
  BuildMainHeaderButtons();
  AdjustMFButtons();
  RefreshZBTabs();
  Invalidate();
}

void CKLineChartPanelUI::SetShowMode(int mode) {
  m_nShowMode = mode;
  if (mode == 0) {
    // The slots are connected before the marks are requested, so that an answer finds its
    // receiver.
    ConnectMarkSlots();
    RequestMarks(false);
  }
  if (m_pFSLineChart) m_pFSLineChart->SetSimpleMode(mode);
  if (mode == 0) ConnectWebReplySlots();
  BuildZBTabs();
  InitZB();
  AttachDrawToolBar();
  BindDrawStore(true);
}

void CKLineChartPanelUI::ClearAll() {
  fw::log::LogInfo("CKLineChartPanelUI::ClearAll");
  HideHisTimeline();
  if (m_nShowMode == 0) m_nCursorBar = INT_MAX;
  // Comes before the code is cleared: with an empty code OnDisConnect would return at its
  // CodeExists test and drop nothing.
  OnDisConnect();
  m_nMarket = -1;
  m_strCode.clear();
  m_strCodeA.clear();
  m_bars.Bind(-1, std::string());
  m_strName.clear();
  OnMarksRebound();
  ResetStockData();
  InitPeriodData();
  if (kline::IsIntradayPeriod(m_bars.Period()) && m_pFSLineChart) {
    // The earlier OnDisConnect reaches the embedded chart only for a code the store knows; this
    // call reaches it in either case.
    m_pFSLineChart->OnDisConnect();
    m_pFSLineChart->ClearData();
  }
  Invalidate();
}

bool CKLineChartPanelUI::GetConfig(KLineConfig* config) {
  config->nDayNum = m_pFSLineChart ? m_pFSLineChart->DayNum() : 1;
  config->nQXType = m_bars.QXType();
  config->nPeriod = m_bars.Period();
  config->bCrossCursor = CBaseLine::s_bCrossCursorOn ? 1 : 0;
  return true;
}

bool CKLineChartPanelUI::SetConfig(const KLineConfig& config) {
  if (m_pFSLineChart) m_pFSLineChart->RestoreDayNum(config.nDayNum);
  SetQXType(config.nQXType);
  SetPeriod(config.nPeriod);
  // The cross cursor flag is static and thus shared by the charts, and ToggleCross flips it, so it
  // is called only on a difference: a record of 1 with the cursor already on changes nothing.
  if ((config.bCrossCursor != 0) != CBaseLine::s_bCrossCursorOn) ToggleCross();
  return true;
}

// Works on the chart passed as the last argument. Events other than the two tested are ignored,
// and the result is 0 in every case.
int CKLineChartPanelUI::OnPeriodTabEvent(int event, int period, CKLineChartPanelUI* chart) {
  if (!chart) return 0;
  if (event == 15) chart->Invalidate();
  if (event == 513) chart->SetPeriod(period);
  return 0;
}


// A source set on this chart takes precedence over the shared instance. SetStock tests the result
// for null before using it.
DataWeb* CKLineChartPanelUI::Web() const { return m_pWeb ? m_pWeb : DataWeb::GetInstance(); }

// Makes the chart controls known to DuiLib by class name, so it has to run before a skin that
// names them is loaded. The factory function returns a new control on each call, and ownership
// passes to whoever asked for it.
void RegisterKLineChartControls() {
  RegisterIntradayChartControls();
  RegisterSuperFSLineChartControl();
  DuiLib::CControlFactory::GetInstance()->RegistControl(
      CKLineChartPanelUI::kClassName, []() -> DuiLib::CControlUI* { return new CKLineChartPanelUI(); });
}

// ---- what the detail panels set --------------------------------------------------------------

void CKLineChartPanelUI::ApplyUserSettings(int32_t intervalStat, int32_t compare, bool alignBars) {
  // The first two settings are only stored. The alignment of the bars is drawn into the cached
  // layer, so a change of it, and nothing else here, marks the layer for rebuilding.
  m_nIntervalStatSetting = intervalStat;
  m_nCompareSetting = compare;
  if (m_bAlignBars == alignBars) return;
  m_bAlignBars = alignBars;
  m_bLayerDirty = true;
  Invalidate();
}

// The parameter is a reference to an array of exactly three, so the compiler rejects another
// length. A repaint is requested once, however many switches differ, and not at all when none
// does.
void CKLineChartPanelUI::SetDisplaySwitches(const bool (&wanted)[3]) {
  bool changed = false;
  for (int i = 0; i < 3; ++i) {
    if (m_bShowOption[i] == wanted[i]) continue;
    m_bShowOption[i] = wanted[i];
    changed = true;
  }
  if (changed) Invalidate();
}

// Stores the flags without asking for a repaint, so a change shows no earlier than the next one.
void CKLineChartPanelUI::SetEventMarks(const bool (&marks)[7]) {
  for (int i = 0; i < 7; ++i) m_bEventMarks[i] = marks[i];
}
