// CFSLineChartPanelUI: construction, binding, the feed connection, the toolkit overrides, the
// notifications and the right-click menu.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "shell/auth_object_web.h"
#include "shell/cc_control_menu.h"
#include "base/text/encoding.h"
#include "charts/common/kline_zbset.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "shell/ui_data/subscription.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "data_center/structs/file_records.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/share_name_dlg.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/mf_button.h"

using data_center::CPTDBEngine;
namespace structs = data_center::structs;
namespace answers = data_center::answers;

namespace {

// The initialiser of the overlay palette, copied into m_vecOverlayColor by the constructor.
// COLORREF keeps red in the low byte and blue in the third, so 0xFF0000 here is pure blue and not
// red.
constexpr COLORREF kOverlayColors[10] = {0xCC00FF, 0xEA66A6, 0x87843B, 0x009AD6, 0x65C294,
                                         0x8E3E1F, 0x2570A1, 0xFF0000, 0x00FF00, 0x224B8F};

// One row of the header button table. The tag packs the action into the high 16 bits and leaves
// the low 16 for a region index, which is how OnHeaderButton takes it apart.
struct HeaderButtonDef {
  int tag;
  // Paths below the resource directory, in the order SetImage is given them: normal, hover, then
  // the third state, which several rows fill with the hover picture again.
  const wchar_t* images[3];
  // A key into StringBundle, not the text that is displayed.
  const wchar_t* tip_key;
};

constexpr HeaderButtonDef kHeaderButtons[5] = {
    {0x00000, {L"kline\\images\\drop_normal.png", L"kline\\images\\drop_hover.png", L"kline\\images\\drop_hover.png"},
     L"IDR_TEXT_KLINE_MAIN_DROP"},
    {0x10000, {L"kline\\images\\zbjs_nor.png", L"kline\\images\\zbjs_hover.png", L"kline\\images\\zbjs_sel.png"},
     L"IDR_TEXT_KLINE_ZBSET_COMM"},
    {0x20000,
     {L"kline\\images\\recover_normal.png", L"kline\\images\\recover_hover.png", L"kline\\images\\recover_hover.png"},
     L"IDR_TEXT_TLINE_DEFAULTNUM"},
    {0x30000, {L"kline\\images\\add_normal.png", L"kline\\images\\add_hover.png", L"kline\\images\\add_hover.png"},
     L"IDR_TEXT_TLINE_ADDNUM"},
    {0x40000, {L"kline\\images\\dec_normal.png", L"kline\\images\\dec_hover.png", L"kline\\images\\dec_hover.png"},
     L"IDR_TEXT_TLINE_DECNUM"},
};

// A header button's click reaches the panel with the button's tag.
class HeaderClick : public IHandler {
 public:
  // The panel is only borrowed: the handler keeps a raw pointer and never deletes it, so a click
  // must not arrive after the panel has gone.
  explicit HeaderClick(CFSLineChartPanelUI* panel) : panel_(panel) {}
  void Invoke(INT_PTR tag, INT_PTR) override { panel_->OnHeaderButton(static_cast<int>(tag)); }
  void* BoundObject() const override { return panel_; }
  bool HasFunction() const override { return true; }

 private:
  CFSLineChartPanelUI* panel_;
};

// Joins the two parts without adding a separator, so the resource path has to end in one already.
std::wstring SkinImage(const wchar_t* relative) {
  return DuiLib::CPaintManagerUI::GetResourcePath().str() + relative;
}

}  // namespace

// Puts the panel into its unbound state. ResetState runs before ConnectSignals so that the first
// answer delivered finds initialised fields. No window is needed yet; the buttons wait for DoInit.
CFSLineChartPanelUI::CFSLineChartPanelUI() {
  m_linkWatch.emplace([this] { OnLinkBack(); });
  m_drawObjMgr.SetOwner(this);
  ResetState();
  ConnectSignals();
  m_vecOverlayColor.assign(std::begin(kOverlayColors), std::end(kOverlayColors));
}

CFSLineChartPanelUI::~CFSLineChartPanelUI() {
  // The watch's callback captures this and would run OnLinkBack, which registers feeds again, so
  // it goes before the teardown begins.
  m_linkWatch.reset();
  HideInfo();
  // Needs m_nMarket and m_strCode as they were when the quotes were registered. For a code the
  // store does not know it returns early and releases nothing.
  OnDisConnect();
  // Overlays hold registrations of their own; a panel going away gives them back.
  ClearOverlays();
  DisconnectSignals();
  ReleasePaintBuffers();
  if (m_hFont) ::DeleteObject(m_hFont);
  if (m_pShareNameDlg) {
    // The window goes before the object behind it, and the IsWindow test covers a dialog whose
    // window has already been closed.
    if (::IsWindow(m_pShareNameDlg->GetHWND())) ::DestroyWindow(m_pShareNameDlg->GetHWND());
    delete m_pShareNameDlg;
  }
  delete m_pZBRegionList;
}

// The result is a CFSLineChartPanelUI pointer turned into void*, so a caller must cast it back to
// exactly that type; names other than kClassName, null included, go to the base class.
LPVOID CFSLineChartPanelUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, kClassName) == 0) return this;
  return CVerticalLayoutUI::GetInterface(name);
}

void CFSLineChartPanelUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
  // A copy of the rectangle in window client coordinates. ShowRightMenu adds left and top to a
  // point relative to the panel, so these must follow each move.
  left = rc.left;
  top = rc.top;
  right = rc.right;
  bottom = rc.bottom;
  Layout(rc, true);
}

// The window handle is taken first because CreateIt gives up without one.
void CFSLineChartPanelUI::DoInit() {
  fw::log::LogInfo("CFSLineChartPanelUI::Init");
  if (m_pPaintManager) m_hWnd = m_pPaintManager->GetPaintWindow();
  fw::log::LogInfo("CFSLineChartPanelUI::CreateIt");
  CreateIt();
}

void CFSLineChartPanelUI::DoEvent(DuiLib::TEventUI& event) {
  // With mouse input on, the host's window messages carry the input (the input part).
  if (IsMouseEnabled()) return;
  if (event.Type > DuiLib::UIEVENT__MOUSEBEGIN && event.Type < DuiLib::UIEVENT__MOUSEEND) {
    if (GetParent()) GetParent()->DoEvent(event);
    else CVerticalLayoutUI::DoEvent(event);
  }
}


void CFSLineChartPanelUI::Invalidate() {
  // Embedded in the K-line chart, the intraday chart is switched off (GetVisible) while a
  // K-line period is shown: its ticks must not repaint the K-line chart over it.
  if (!::IsWindow(m_hWnd) || !IsVisible() || !GetVisible()) return;
  // Only the panel's own rectangle is marked dirty, and FALSE asks for no background erase, which
  // would flicker before the cached picture is drawn.
  const RECT rc = GetPos();
  ::InvalidateRect(m_hWnd, &rc, FALSE);
}

// The chart's requests carry its security's numeric code as their id, which every chart of the
// same security shares, and the market's clock and trading periods are everyone's: so each
// subscription takes every answer of its kind and the handlers pick the bound security's by
// the request. The quotes are cut down to the bound security in the kit.
struct CFSLineChartPanelUI::Feeds {
  // The subscriptions deliver to members of the chart through a plain pointer, so a Feeds object
  // must be dropped before its chart is destroyed. DisconnectSignals does this in the destructor.
  explicit Feeds(CFSLineChartPanelUI* chart)
      : clock(ui_data::DeliverTo<answers::RegCPTMin>(chart, &CFSLineChartPanelUI::FSLineCPTMinResponse), nullptr),
        quotes(ui_data::DeliverTo<answers::StockHq>(chart, &CFSLineChartPanelUI::FSLineHQDataResponse), nullptr),
        periods(ui_data::DeliverTo<answers::GetPeriod>(chart, &CFSLineChartPanelUI::OnTradePeriod), nullptr),
        auction(ui_data::DeliverTo<answers::StockHqSnap>(chart, &CFSLineChartPanelUI::OnJhjjSnap), nullptr),
        minutes(ui_data::DeliverTo<answers::RtMinData>(chart, &CFSLineChartPanelUI::FSLineDataResponse), nullptr),
        overlays(ui_data::DeliverTo<answers::OverlayMinData>(chart, &CFSLineChartPanelUI::OnOverlayMinData), nullptr),
        days(ui_data::DeliverTo<answers::HisMinBatch>(chart, &CFSLineChartPanelUI::FSLineMultiDayMinResponse),
             nullptr) {
    clock.TakeEveryAnswer();
    quotes.TakeEveryAnswer();
    periods.TakeEveryAnswer();
    auction.TakeEveryAnswer();
    minutes.TakeEveryAnswer();
    overlays.TakeEveryAnswer();
    days.TakeEveryAnswer();
  }

  ui_data::Subscription<answers::RegCPTMin> clock;
  ui_data::Subscription<answers::StockHq> quotes;
  ui_data::Subscription<answers::GetPeriod> periods;
  ui_data::Subscription<answers::StockHqSnap> auction;
  ui_data::Subscription<answers::RtMinData> minutes;
  ui_data::Subscription<answers::OverlayMinData> overlays;
  ui_data::Subscription<answers::HisMinBatch> days;
};

void CFSLineChartPanelUI::ConnectSignals() {
  m_feeds = std::make_unique<Feeds>(this);
  // With no code there is nothing to narrow the quotes to. SetStock binds them itself once it has
  // the new security.
  if (!m_strCodeA2.empty()) m_feeds->quotes.Bind({m_nMarket, m_strCodeA2});
}

void CFSLineChartPanelUI::DisconnectSignals() {
  disconnect_all();
  m_feeds.reset();
}

void CFSLineChartPanelUI::ResetState() {
  m_rcOpenPrice = RECT{};
  m_dRiseLimitPrice = m_dFallLimitPrice = 0;
  m_clrOpenDot = 0xFFFF5555;
  m_clrTipText = 0xFFFFFFFF;
  // DBL_MAX marks prices and scale values that have not been worked out, since zero could pass for
  // a computed one.
  m_dPreClose = m_dOpen = m_dAxisTop = m_dAxisBottom = m_dRowHeight = m_dMaxPrice = m_dMinPrice = DBL_MAX;
  m_dPriceStep = m_dVolStep = 2147483647.0;
  m_llMaxVolume = m_llVolAxisMax = 50;
  // INT_MAX is the value for no outstanding request; OnLinkBack puts both ids back to it as well.
  m_nBatchReqId = m_nHqReqId = INT_MAX;
  // This also undoes the user's choice of days, so a caller that wants to keep it must save it
  // first, as SetStock does.
  m_nDayNum = 1;
  // Asks for a whole rebuild of the cached layer. While it is set, TakeTailSnapshot refuses to
  // take a snapshot, so no partial repaint is worked out from stale data.
  m_bDataChanged = true;
  m_nJhjjCursorIndex = m_nCursorIndex = m_nInfoIndex = INT_MAX;
  m_nCursorZone = 0;
  ResetIntervalSel();
}

void CFSLineChartPanelUI::CreateIt() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // A call without a window leaves m_bCreated unset, so a later one can still build the buttons;
  // once they exist, further calls do nothing.
  if (!m_hWnd || m_bCreated) return;
  m_bCreated = true;
  for (int i = 0; i < 5; ++i) {
    const HeaderButtonDef& def = kHeaderButtons[i];
    auto button = std::make_unique<EvntButton>();
    // Created with an empty rectangle and hidden below, so a button does not appear until it has
    // been placed and shown.
    button->Create(m_hWnd, 0, 0, 0, 0, "");
    button->SetId(def.tag);
    button->AddClickHandler(new HeaderClick(this));
    button->SetImage(SkinImage(def.images[0]).c_str(), SkinImage(def.images[1]).c_str(),
                     SkinImage(def.images[2]).c_str());
    button->SetTipText(StringBundle::GetText(def.tip_key));
    button->SetVisible(false);
    m_btnHeader[i] = std::move(button);
  }
  m_btnZB = std::make_unique<EvntButton>();
  m_btnZB->Create(m_hWnd, 0, 0, 0, 0, "");
  m_btnZB->SetText(L"指标");
  // Shifted right by 16 this is 24, the case in OnHeaderButton that opens the quick menu.
  m_btnZB->SetId(0x180000);
  m_btnZB->AddClickHandler(new HeaderClick(this));
  // The button keeps three text colours: normal, hover and pressed.
  m_btnZB->SetTextColors(0xC4BFBC, 0xFF7E2C, 0xFFFFFF);
  m_btnZB->SetColors(0x443834, 0x292423, 0x292423);
  m_btnZB->SetTipText(StringBundle::GetText(L"IDR_TEXT_KLINE_MAIN_DROP"));
  m_btnZB->SetVisible(false);
}

// Splits the tag into action and region index: 0x10002 gives action 1 with n = 2 and explains the
// indicator of region 2. Tags out of range and unlisted actions are ignored, and the result is 0
// in all cases.
int CFSLineChartPanelUI::OnHeaderButton(int tag) {
  if (tag > 0x18FFFF || tag < 0) return 0;
  const int n = tag & 0xFFFF;
  switch (tag >> 16) {
    case 1: ShowZBExplain(n); break;
    case 2: SetDefaultDayNum(); break;
    case 3: AddDayNum(); break;
    case 4: DecDayNum(); break;
    case 0: ShowRegionZBMenu(n); break;
    case 8: RemoveRegionZB(n); break;
    case 24: ShowQuickZBMenu(); break;
    default: break;
  }
  return 0;
}

void CFSLineChartPanelUI::ShowZBExplain(int n) {
  // The region must exist, so n = 2 needs at least three regions. A button can outlive the region
  // it was meant for, and then the click does nothing.
  if (!m_pZBRegionList || m_pZBRegionList->GetRegionCount() < n + 1) return;
  tagTREGION* region = m_pZBRegionList->GetRegion(n);
  // Only the first indicator of the region is explained, even where several are drawn in it.
  ZBModul* module = region ? region->GetZBAt(0) : nullptr;
  if (!module) return;
  const fc::FormulaRecord* record = ZBMgr::GetInstance().GetZB(module->group, module->name.c_str());
  if (!record || !m_pPaintManager) return;
  if (KLine_ZBSet* window = KLine_ZBSet::ShowWindowFor(m_pPaintManager->GetPaintWindow()))
    window->ShowIntro(AnsiToWide(record->name), AnsiToWide(record->explanation));
}

// Writes the converted code to out even when the result is false, so the return value, not the
// string, tells whether the store knows the security.
bool CFSLineChartPanelUI::CodeA(std::string* out) const {
  *out = WideToAnsi(m_strCode);
  return CPTDBEngine::GetInstance()->IsStockCodeExist(m_nMarket, *out);
}

bool CFSLineChartPanelUI::CodeExists() const {
  std::string code;
  return CodeA(&code);
}

void CFSLineChartPanelUI::SetHistoryDay(int date, double preClose, double high, double low, double close,
                                        double amount) {
  // SetStock compares against this date too: called afterwards with the same security and the same
  // date, it returns at once without loading anything.
  m_nTLineDate = date;
  m_dHisPreClose = preClose;
  m_dHisHigh = high;
  m_dHisLow = low;
  m_dHisClose = close;
  m_dHisAmount = amount;
}

void CFSLineChartPanelUI::SetStock(int16_t market, const std::wstring& code, int date, bool showMarketIndex) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (market == m_nMarket && code == m_strCode && date == m_nTLineDate) return;
  const std::string narrow = WideToAnsi(code);
  CPTDBEngine* store = CPTDBEngine::GetInstance();
  // An unknown code is turned down before anything is changed, so the chart keeps showing the
  // security it already had.
  if (!store->IsStockCodeExist(market, narrow)) {
    fw::log::LogInfo("CFSLineChartPanelUI::SetStock,illegal market:%d shareCode:%s", market, narrow);
    return;
  }
  m_nTLineDate = date;
  if (date != INT_MAX)
    fw::log::LogInfo(L"CFSLineChartPanelUI::SetStock,历史分时nTLineDate:%d market:%d shareCode:%s", date, market,
                     narrow);
  m_bShowMarketIndex = showMarketIndex;
  HideInfo();
  // A re-bind keeps the day count; everything else of the old security goes. Its feed goes too:
  // a registration left behind would keep the old security's pushes coming.
  const int days = m_nDayNum;
  // Must come before ClearData, which blanks the market and code that the release is addressed
  // with.
  OnDisConnect();
  DisconnectSignals();
  ClearData();
  ResetIntervalSel();
  ConnectSignals();
  // ClearData went through ResetState, which set the count to 1; without this line a five-day
  // chart would fall back to one day on each change of security.
  m_nDayNum = days;

  m_nMarket = market;
  m_strCode = code;
  m_strCodeA = m_strCodeA2 = narrow;
  if (m_feeds) m_feeds->quotes.Bind({market, narrow});
  data_center::MarketCodeInfo info;
  m_strName = store->GetMarketCodeInfo(market, narrow, info) ? AnsiToWide(info.sName) : std::wstring();
  m_bIsIndex = stockcategory::IsZhiShu_Ansi(market, narrow);
  m_bIsBlock = stockcategory::IsBlock_Ansi(market, narrow);
  m_bHasJhjj = stockcategory::Is_A_stock_Ansi(market, narrow) || stockcategory::Is_B_stock_Ansi(market, narrow);
  // Only A and B shares have the auction part. For other securities the option is switched off;
  // for shares the user's earlier choice carries over.
  if (!m_bHasJhjj) m_bShowJhjj = false;
  if (!store->IsStockCodeExist(market, narrow)) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::SetStock,非法的 market:%d shareCode:%s", market, narrow);
    return;
  }
  if (!IsHistory()) {
    data_center::CPTMinInfo previous, current;
    store->GetCPTMin(market, previous, current);
    fw::log::LogInfo("[CFSLineChartPanelUI] FSLineCPTMinResponse data_center::GetCPTMin,market:[%d],code:[%s]",
                     market, narrow);
    // A zero sequence means the store has no clock for this market yet, and the three values stay
    // as they were. The sequence is the trading day, the key used to find today in m_mapDayMin,
    // while dwTradeDate is the clock's calendar day; the two are kept apart because they can
    // differ.
    if (current.dwTradeSequence != 0) {
      m_nTradeDate = static_cast<int>(current.dwTradeSequence);
      m_nClockDate = static_cast<int>(current.dwTradeDate);
      m_nClockTime = static_cast<int>(current.dwTradeTime);
    }
  } else {
    // A past day has no running clock, so the chosen date serves as both trading day and clock
    // day.
    m_nTradeDate = m_nClockDate = date;
    m_nClockTime = 0;
  }
  LoadTradePeriods();
  PlaceRegions();
  LayoutAreas();
  // Comes last, when the security, its dates, the trading periods and the layout are all those of
  // the new binding.
  RefreshData(true);
}

// Requests what the bound security needs and returns false only when the store does not know its
// code. A past day that is not the latest gets a single history request and no live feed.
bool CFSLineChartPanelUI::OnConnect() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!CodeExists()) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::OnConnect,非法的 market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return false;
  }
  if (IsHistory() && !IsHisTLineDateLatest()) {
    FSLineHisTLineDataReq();
    return true;
  }
  FSLineHQDataReq(m_nMarket, m_strCode);
  if (m_bShowMarketIndex) FSLineHQDataReq(kMarketIndexMarket, Utf8ToWide(kMarketIndexCode));
  FSLineRequestOverlay();
  const int loaded = static_cast<int>(m_mapDayMin.size());
  // Skipped for a one-day chart, when enough days are loaded, or while the trading day or the
  // clock is unknown, since the request needs a date to start from.
  if (m_nDayNum > 1 && loaded < m_nDayNum && m_nTradeDate != 0 && m_nClockDate != INT_MAX) {
    // Complete days from the newest back, the calendar day of the clock not counted; the first
    // incomplete day stops the count and names the date of the request.
    int complete = 0;
    int date = m_nTradeDate;
    for (auto it = m_mapDayMin.rbegin(); it != m_mapDayMin.rend(); ++it) {
      date = it->first;
      if (it->second.size() < 240) break;
      if (it->first != m_nClockDate) ++complete;
    }
    // With five days wanted and three loaded, say today full, yesterday full and an older day of
    // 100 minutes, only yesterday counts: complete is 1, date is the older day and count is 4.
    // With nothing loaded, date stays at the trading day and count is 5.
    const int count = m_nDayNum - complete;
    if (count > 5) SetDefaultDayNum();
    FSLineMultiDayMinReq(date, count);
  }
  return true;
}

// Releases the quotes under the current market and code, so it has to run before either changes.
bool CFSLineChartPanelUI::OnDisConnect() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!CodeExists()) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::OnDisConnect,非法的 market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return false;
  }
  fw::log::LogInfo("CFSLineChartPanelUI::OnDisConnect");
  UnRegFSLineHQDataReq(m_nMarket, m_strCode);
  if (m_bShowMarketIndex) UnRegFSLineHQDataReq(kMarketIndexMarket, Utf8ToWide(kMarketIndexCode));
  return true;
}

// Acts only on hiding. The info window goes with the chart except in simple mode, where it is left
// alone; the interval selection is reset either way.
void CFSLineChartPanelUI::OnVisibleHook(bool visible) {
  if (visible) return;
  if (m_nSimpleMode == 0) HideInfo();
  ResetIntervalSel();
}

// Forgets the old registrations before asking again, so OnConnect starts from empty records. A
// panel that is unbound or hidden stops after the forgetting.
void CFSLineChartPanelUI::OnLinkBack() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // The login emptied the service's counts: what this panel held is gone without a release.
  m_registered.clear();
  m_overlayRegistered.clear();
  m_nHqReqId = m_nBatchReqId = INT_MAX;
  // A past day read from a file holds no feed; today's history chart is fed live like the rest.
  if (m_nMarket == -1 || !CBaseLine::m_bVisible || (IsHistory() && !IsHisTLineDateLatest())) return;
  OnConnect();
}

// Drops the loaded data together with the binding itself. Whatever still needs the old market or
// code, such as OnDisConnect, must be done first.
void CFSLineChartPanelUI::ClearData() {
  ResetState();
  m_dLiveChangePct = m_dLivePrice = 0;
  m_mapPreClose.clear();
  m_mapDayMin.clear();
  m_vecJhjj.clear();
  m_mapMarketIdx.clear();
  m_nMarket = 0;
  m_strCode.clear();
  m_strCodeA.clear();
}

bool CFSLineChartPanelUI::Notify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return false;
  if (msg->sType == L"ZB_BTN_CLICK") {
    // wParam carries the same packed tag that a direct button click passes.
    OnHeaderButton(static_cast<int>(msg->wParam));
    return true;
  }
  // The message is acted on but still reported as not handled; only the indicator button's click
  // returns true.
  if (msg->sType == L"single_fs_share_name") PickOverlay();
  return false;
}

// Takes a point relative to the panel, moves it to client and then screen coordinates, and adapts
// the items of the layout to the security and the current settings. Returns false in simple mode
// or when the menu did not come up.
bool CFSLineChartPanelUI::ShowRightMenu(int x, int y) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (m_nSimpleMode != 0) return false;
  auto* menu = new CCControlMenu();
  POINT pt{x + left, y + top + 1};
  ::ClientToScreen(m_hWnd, &pt);
  menu->Init(nullptr, L"menu_layout/menu_fsLine_right.xml", pt, m_pPaintManager, nullptr, 6);
  const std::shared_ptr<const bool> alive = menu->AliveFlag();
  if (!*alive || !menu->GetMenuUI()) return false;
  m_pRightMenu = menu;
  // Kept beside the raw pointer because the shared flag outlives the menu: it can still be read
  // when m_pRightMenu no longer points to anything.
  m_rightMenuAlive = alive;
  menu->OnItemEvent.Add(this, [this](void* p) { return OnRightMenuNotify(p); });

  const bool a_share = stockcategory::Is_A_stock(m_nMarket, m_strCode);
  const bool level2 = CAuthObjectWeb::Level2State() != 0;
  IGridWatchList* zxg = GetGridWatchList();
  // Without a watch-list service the security counts as not held and the list of plates is empty.
  const bool held = zxg && zxg->IsInZxg(m_nMarket, m_strCode, -1);
  const std::vector<ZxgPlateInfo> plates = zxg ? zxg->GetPlateList() : std::vector<ZxgPlateInfo>();

  // Every item reports to the menu's one event, which the menu actions listen to.
  auto forward_to_menu = [menu](DuiLib::CMenuElementUI* item) {
    item->OnNotify.Add(menu, [menu](void* param) {
      menu->OnItemEvent(param);
      return true;
    });
  };
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* item = static_cast<DuiLib::CMenuElementUI*>(list->GetItemAt(i)->GetInterface(L"MenuElement"));
    // Entries that are not menu elements, such as separators, give null here.
    if (!item) continue;
    // Items are recognised by their caption, so the captions in the layout file must match the
    // literals below exactly. One that matches none keeps the tag and visibility the layout gave
    // it.
    const std::wstring text = item->GetText().str();
    forward_to_menu(item);
    // The tag is the action number, 0 to 10. The two crosshair items test the same flag, so
    // exactly one of them shows; the item that opens the auction has further conditions, so both
    // auction items can be hidden.
    auto set = [&](UINT_PTR tag, bool visible) {
      item->SetTag(tag);
      item->SetVisible(visible);
    };
    if (text == L"添加自选") {
      set(0, !held);
      // With fewer than two plates there is nothing to choose, so the item stays a plain command
      // and carries the id of the single plate, if there is one.
      if (plates.size() < 2) {
        if (!plates.empty()) item->SetUserData(std::to_wstring(plates[0].plate_id).c_str());
        continue;
      }
      item->SetAttribute(L"expland", L"true");
      // The parent now only opens the submenu, so its tag is replaced by one outside the action
      // numbers. For plates 3 and 7 it gets two children, both with tag 0 and with user data "3"
      // and "7".
      item->SetTag(static_cast<UINT_PTR>(-1));
      const wchar_t* defaults = menu->GetPaintManager().GetDefaultAttributeList(L"MenuElement");
      for (const ZxgPlateInfo& plate : plates) {
        auto* sub = new DuiLib::CMenuElementUI();
        // Elements made in code do not pass through the layout builder, which would apply these
        // defaults. They go on first so that the values set below win.
        if (defaults) sub->ApplyAttributeList(defaults);
        sub->SetText(plate.name.c_str());
        sub->SetUserData(std::to_wstring(plate.plate_id).c_str());
        sub->SetTag(0);
        sub->SetOwner(list);
        sub->SetInternVisible(false);
        forward_to_menu(sub);
        item->Add(sub);
      }
    } else if (text == L"删除自选") {
      set(1, held);
    } else if (text == L"多日分时图" || text == L"分析周期") {
      const UINT_PTR tag = text == L"多日分时图" ? 2 : 3;
      set(tag, true);
      // The outer loop reaches only the top level, so the children are wired here. They share
      // their parent's tag, which therefore does not tell them apart; the choice has to be read
      // from the item itself.
      for (DuiLib::CMenuElementUI* sub : item->SubItems()) {
        sub->SetTag(tag);
        forward_to_menu(sub);
      }
    } else if (text == L"显示十字线") {
      set(4, !s_bCrossCursorOn);
    } else if (text == L"隐藏十字线") {
      set(5, s_bCrossCursorOn);
    } else if (text == L"开启集合竞价") {
      set(6, !m_bShowJhjj && m_bHasJhjj && m_nPeriod != 101);
    } else if (text == L"关闭集合竞价") {
      set(7, m_bShowJhjj);
    } else if (text == L"超级盘口") {
      set(8, level2 && a_share);
    } else if (text == L"叠加") {
      set(9, true);
    } else if (text == L"删除叠加") {
      set(10, true);
    }
  }
  // Has to follow the loop, because hiding items changes the height that the menu needs.
  menu->ResizeMenu();
  return true;
}

void RegisterIntradayChartControls() {
  // Lets a layout file create the panel by its class name, so this must run before such a layout
  // is built. The creator hands over a new object that the caller then owns.
  DuiLib::CControlFactory::GetInstance()->RegistControl(
      CFSLineChartPanelUI::kClassName, []() -> DuiLib::CControlUI* { return new CFSLineChartPanelUI(); });
}
