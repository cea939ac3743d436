/*
 * Ties the dashboard's layout to its data, its charts and the openings the user asks for.
 * OnCreated builds the market side, charts, handlers and grid model first, and only then follows
 * the page's visibility, which starts and stops the model and the controller. Market quotes and
 * rankings come from the controller and are passed on to market_side_. Clicks arrive by control
 * name through the message map, and chart double-clicks through DoEvent; those that open a stock
 * meet in OpenStock, which pages over a list given by the caller. Changes of the main window's
 * state can pause the data, but only while the page itself is shown.
 */
#include "panels/market/overview/dashboard/dashboard_page.h"

#include <climits>
#include <cwchar>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/tool_stock_opener.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/bar_chart_ui.h"
#include "ui/controls/container_option_ui.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/controls/tick_list_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/detail_paging.h"
#include "watchlist/zxg_mgr_center.h"
#include "win32/winuser.h"

namespace {

constexpr const wchar_t* kLayout = L"panel_layout\\market_zonghekanpan_panel.xml";
constexpr const wchar_t* kGridFocusNotice = L"setzxggridfocus";
constexpr int kIntradayPeriod = 100;
constexpr int kDailyPeriod = 0;
// OpenStock chooses its route by this value: 18 goes through the shared tool opener, while another
// source, such as 12, builds the paging command itself and hands the number on to the detail page.
constexpr int kStockSource = 18;
constexpr int kTickDetailSource = 12;

struct IndexButton {
  const wchar_t* button;
  bool left_chart;
  int16_t market;
  const wchar_t* code;
};
// A new button needs a row here and a line in the message map: without the map line its click
// never reaches OnIndexButton, and without the row the handler finds no match. left_chart picks
// index_chart1_, otherwise index_chart2_.
constexpr IndexButton kIndexButtons[] = {
    {L"op_szzs", true, 1, L"000001"},  {L"op_sz50", true, 1, L"000016"},  {L"op_hs300", true, 1, L"000300"},
    {L"op_szcz", false, 0, L"399001"}, {L"op_cybz", false, 0, L"399006"}, {L"op_zxbz", false, 0, L"399005"},
};

struct PeriodOption {
  const wchar_t* option;
  int period;
};
// The first two periods must agree with kIntradayPeriod and kDailyPeriod, which
// OnChartPeriodChanged uses for the opposite direction, from chart to option.
constexpr PeriodOption kPeriodOptions[] = {
    {L"timeline", 100}, {L"klineday", 0}, {L"kline5", 2},     {L"kline15", 3},
    {L"kline30", 4},    {L"kline60", 5},  {L"kline1week", 7}, {L"kline1mon", 8},
};

// What a double-click on an index chart pages over.
const std::vector<ZxgStockInfo>& IndexPagingList() {
  // Built once at the first call and kept for the life of the process, so the returned reference
  // stays valid. The order of the entries is the paging order: after 000016 comes 000905.
  static const std::vector<ZxgStockInfo> kList = [] {
    const std::pair<int16_t, const char*> indexes[] = {{1, "000001"}, {1, "000016"}, {1, "000905"}, {0, "399001"},
                                                       {1, "000300"}, {0, "399005"}, {0, "399006"}};
    std::vector<ZxgStockInfo> list;
    for (const auto& index : indexes) {
      ZxgStockInfo stock;
      stock.market = index.first;
      stock.code = AnsiToWide(index.second);
      list.push_back(stock);
    }
    return list;
  }();
  return kList;
}

// Order and length are kept, because GetStockIndexInList finds the stock's position in this list
// and the paging command receives both.
std::vector<StockCodeItem> PagingItems(const std::vector<ZxgStockInfo>& list) {
  std::vector<StockCodeItem> items;
  items.reserve(list.size());
  for (const ZxgStockInfo& stock : list) items.push_back(StockCodeItem{static_cast<uint16_t>(stock.market), stock.code});
  return items;
}

// The ranges include both ends: 4 and 70 pass, while 5, 6 and 76 do not. OnTickDetail uses this to
// decide whether the trade details are opened.
bool IsStockType(int16_t type) { return (type >= 2 && type <= 4) || (type >= 7 && type <= 10) || (type >= 70 && type <= 75); }

}  // namespace

// The index buttons share one handler, which tells them apart by the sender's name. The selection
// change is mapped without a name, so OnPeriodChanged hears from every option that reaches the
// page and filters by itself.
DUI_BEGIN_MESSAGE_MAP(MarketZongHeKanPanPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"op_szzs", MarketZongHeKanPanPanel::OnIndexButton)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"op_sz50", MarketZongHeKanPanPanel::OnIndexButton)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"op_szcz", MarketZongHeKanPanPanel::OnIndexButton)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"op_hs300", MarketZongHeKanPanPanel::OnIndexButton)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"op_cybz", MarketZongHeKanPanPanel::OnIndexButton)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"op_zxbz", MarketZongHeKanPanPanel::OnIndexButton)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"klinemore", MarketZongHeKanPanPanel::OnKlineMore)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"bt_tick_detail", MarketZongHeKanPanPanel::OnTickDetail)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"bt_bk_detail", MarketZongHeKanPanPanel::OnBlockDetail)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"bt_add_zxg", MarketZongHeKanPanPanel::OnAddStock)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"mineMonitorBtn", MarketZongHeKanPanPanel::OnMonitor)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"refresh_btn", MarketZongHeKanPanPanel::OnRefreshGroups)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketZongHeKanPanPanel::OnPeriodChanged)
DUI_END_MESSAGE_MAP()

MarketZongHeKanPanPanel::MarketZongHeKanPanPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout), controller_(std::make_unique<MarketZonghekanpanController>()) {
  // These connections call into the page, so the destructor ends them with disconnect_all. Stock
  // and plate changes share one slot, which sorts them by kind.
  GetMainWndStateSignal().connect(this, &MarketZongHeKanPanPanel::OnMainWndState);
  GetZxgStockChangedSignal().connect(this, &MarketZongHeKanPanPanel::OnZxgChanged);
  GetZxgPlateChangedSignal().connect(this, &MarketZongHeKanPanPanel::OnZxgChanged);
  // The page registers no minute clock itself: it reads the answers other pages' registrations
  // bring.
  clock_ = std::make_unique<ui_data::Subscription<data_center::answers::RegCPTMin>>(
      ui_data::DeliverTo<data_center::answers::RegCPTMin>(this, &MarketZongHeKanPanPanel::OnMinuteClock), nullptr);
  clock_->TakeEveryAnswer();
}

// The shared self pointer is nulled first, since the visibility callbacks given to Follow outlive
// these members and test it before calling the page. The clock and controller go next, while the
// members their callbacks touch still exist.
MarketZongHeKanPanPanel::~MarketZongHeKanPanPanel() {
  *self_ = nullptr;
  if (m_pManager) m_pManager->KillTimer(this, dashboard::kRankFlashTimer);
  clock_.reset();
  // Nothing of the controller may reach the page's members while they go.
  if (controller_) controller_->SetHandlers(nullptr, nullptr);
  controller_.reset();
  disconnect_all();
}

// Every role is optional, so any of these pointers can stay null with a layout that lacks the
// control; the methods below test them for that reason.
std::vector<page_kit::RoleBinding> MarketZongHeKanPanPanel::Roles() {
  std::vector<page_kit::RoleBinding> roles = {
      page_kit::OptionalRole("grid", L"zxg_grid", &grid_),
      page_kit::OptionalRole("no_data", L"zxg_no_data", &no_data_),
      page_kit::OptionalRole("normal", L"zxg_normal", &normal_),
      page_kit::OptionalRole("index_chart1", L"fchart_zhishu1", &index_chart1_),
      page_kit::OptionalRole("index_chart2", L"fchart_zhishu2", &index_chart2_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("barchart", L"barchart", &barchart_),
      page_kit::OptionalRole("tick_list", L"level1_tickList", &tick_list_),
      page_kit::OptionalRole("tick_container", L"level1_tickListContainer", &tick_container_),
      page_kit::OptionalRole("monitor", L"mineMonitorBtn", &monitor_btn_),
  };
  // Control names count from 1 and the arrays from 0: level1_vSellp1 is bound to sell_price_[0].
  for (int i = 1; i <= kLevels; ++i) {
    const std::string n = std::to_string(i);
    const std::wstring w = std::to_wstring(i);
    roles.push_back(page_kit::OptionalRole("sell_price" + n, L"level1_vSellp" + w, &sell_price_[i - 1]));
    roles.push_back(page_kit::OptionalRole("sell_volume" + n, L"level1_vSellv" + w, &sell_volume_[i - 1]));
    roles.push_back(page_kit::OptionalRole("buy_price" + n, L"level1_vBuyp" + w, &buy_price_[i - 1]));
    roles.push_back(page_kit::OptionalRole("buy_volume" + n, L"level1_vBuyv" + w, &buy_volume_[i - 1]));
  }
  return roles;
}

// The const_cast is there because the lookup takes a non-const parent. The result is null when the
// page has no paint manager yet or the name is not found.
DuiLib::CControlUI* MarketZongHeKanPanPanel::Find(const std::wstring& name) const {
  return m_pManager ? m_pManager->FindSubControlByName(const_cast<MarketZongHeKanPanPanel*>(this), name.c_str())
                    : nullptr;
}

HWND MarketZongHeKanPanPanel::Window() const { return m_pManager ? m_pManager->GetPaintWindow() : nullptr; }

// Looks for the handler of the top-level window that holds the page, and falls back to the default
// one when there is no window or no handler for it. The fallback can be null too, so callers test
// the result.
global::IPageTagHandler* MarketZongHeKanPanPanel::MainPageHandler() const {
  HWND window = Window();
  HWND root = window ? ::GetAncestor(window, GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = root ? FindPageTagHandler(root) : nullptr;
  return handler ? handler : GetDefaultPageTagHandler();
}

bool MarketZongHeKanPanPanel::OnCreated() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Made before SetHandlers below, because the market answers the controller delivers are
  // forwarded to this object.
  market_side_ = std::make_unique<dashboard::DashboardMarketSide>(this);
  PrepareOrderBook();
  BindChart(index_chart1_);
  // The starting indexes are those of the op_szzs and op_szcz buttons, so each chart begins on an
  // index the user can return to.
  if (index_chart1_) index_chart1_->SetStock(1, L"000001", true, INT_MAX, 0);
  BindChart(index_chart2_);
  if (index_chart2_) index_chart2_->SetStock(0, L"399001", true, INT_MAX, 0);
  BindChart(kchart_);
  // The page is both the stock handler and the market handler. From here on the controller's
  // answers reach it, so the order book has been prepared above.
  controller_->SetHandlers(this, this);
  InitGrid();
  OnNotify.Add(this, [this](void* param) { return OnNotifyThis(param); });
  AttachTileOpeners();
  // The kit runs a last hide after this class's members have gone: it must find no page then.
  Follow([self = self_] { if (*self) (*self)->OnVisibleSet(true); },
         [self = self_] { if (*self) (*self)->OnVisibleSet(false); }, self_);
  return true;
}

// Setup shared by the two index charts and the main chart; a chart missing from the layout is
// skipped.
void MarketZongHeKanPanPanel::BindChart(CKLineChartPanelUI* chart) {
  if (!chart) return;
  chart->SetPeriod(kIntradayPeriod);
  chart->SetWatchListKeys(true);
  // The cast to the interface comes before the cast to an integer: with several bases the
  // interface part may lie at another address than the page, and a receiver turning the number
  // back into the interface pointer needs that address.
  chart->SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(this)));
  // The dashboard's charts draw their compact form.
  chart->SetLineFlag(0);
}

void MarketZongHeKanPanPanel::AttachTileOpeners() {
  const dashboard::RankList lists[] = {dashboard::RankList::kHotBlocks, dashboard::RankList::kShanghaiA,
                                       dashboard::RankList::kShenzhenA};
  for (dashboard::RankList list : lists) {
    // Tile names count from 1 up to and including the list's size. Tiles absent from the layout
    // are skipped, so a shorter list in the layout does no harm.
    for (int i = 1; i <= dashboard::RankListSize(list); ++i) {
      DuiLib::CControlUI* tile = Find(dashboard::RankTileName(list, i));
      if (!tile) continue;
      tile->OnNotify.Add(this, [this](void* param) {
        auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
        // market_side_ is looked up at each notification, not captured, and without it the
        // notification simply passes.
        return msg && market_side_ ? market_side_->OpenRankStock(*msg) : true;
      });
    }
  }
}

void MarketZongHeKanPanPanel::OnIndexButton(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  for (const IndexButton& b : kIndexButtons) {
    if (name != b.button) continue;
    CKLineChartPanelUI* chart = b.left_chart ? index_chart1_ : index_chart2_;
    if (chart) chart->SetStock(b.market, b.code, true, INT_MAX, 0);
    return;
  }
}

// Names are compared without regard to case. An option not in the table, from any other group on
// the page, leaves the period as it is.
void MarketZongHeKanPanPanel::OnPeriodChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || !kchart_) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  for (const PeriodOption& o : kPeriodOptions) {
    if (wcscasecmp(name.c_str(), o.option) == 0) {
      kchart_->SetPeriod(o.period);
      return;
    }
  }
}

// Brings the period options in line after a change made on the chart. The focus test limits this
// to the main chart while the user is working on it, so period changes of the index charts do not
// move the options. Only daily (0) and intraday (100) are followed: a change to 2 returns here,
// although kline5 has that period.
void MarketZongHeKanPanPanel::OnChartPeriodChanged(int period) {
  if (!m_pManager || !kchart_ || m_pManager->GetFocus() != kchart_) return;
  if (period != kDailyPeriod && period != kIntradayPeriod) return;
  auto* option = dynamic_cast<DuiLib::COptionUI*>(Find(period == kDailyPeriod ? L"klineday" : L"timeline"));
  if (option) option->Selected(true);
}

// Paging on a chart moves the watch-list grid, not the chart.
void MarketZongHeKanPanPanel::OnChartPageScroll(bool forward) {
  if (grid_ && grid_->GetGrid()) grid_->GetGrid()->PageScroll(forward);
}

void MarketZongHeKanPanPanel::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_DBLCLICK && event.pSender) {
    auto* chart = dynamic_cast<CKLineChartPanelUI*>(event.pSender);
    // The sender is matched against the page's three charts. The main chart pages over the grid's
    // order, the index charts over the fixed index list.
    if (chart && (chart == index_chart1_ || chart == index_chart2_ || chart == kchart_)) {
      int16_t market = 0;
      std::wstring code;
      chart->GetStock(&market, &code);
      OpenStock(market, WideToAnsi(code), chart == kchart_ ? GridOrder() : IndexPagingList());
    }
  }
  // The base class sees the event in every case, also after a double-click has opened a stock.
  KitPageWith::DoEvent(event);
}

// The stocks in the order the model has them sorted, so that paging in the detail view follows the
// grid. Empty without a model.
std::vector<ZxgStockInfo> MarketZongHeKanPanPanel::GridOrder() const {
  std::vector<ZxgStockInfo> list;
  if (model_) model_->GetSortedStockList(list);
  return list;
}

// Returns false when there is no page handler, and on the direct route also when the database does
// not know the stock; nothing is opened then.
bool MarketZongHeKanPanPanel::OpenStock(int16_t market, const std::string& code, const std::vector<ZxgStockInfo>& list,
                                        int source) {
  global::IPageTagHandler* handler = MainPageHandler();
  if (!handler) return false;
  const std::vector<StockCodeItem> items = PagingItems(list);
  if (source == kStockSource) {
    return market_tools::OpenToolStock(handler, dashboard::DashboardOpenerRules(), market, code, &items);
  }
  data_center::structs::MarketCodeInfo info;
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, info)) return false;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  // The position is looked up with the code from the database record, not the caller's, and in the
  // same items the command receives, so index and list belong together.
  CreateSingleDetailListEnterCommand(GetStockIndexInList(market, info.sCode, items), items, &command);
  // The handler takes over the command and returns an id for it. This has to come before
  // ShowSingleStock, which is given that id.
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  handler->ShowSingleStock(market, AnsiToWide(info.sCode), AnsiToWide(info.sName), id, 0,
                           static_cast<uint16_t>(source), global::ZBConfigs());
  fw::log::LogInfo(L"[MarketZongHeKanPanPanel] OnTickDetail ShowSingleStock[%d]...", id);
  return true;
}

void MarketZongHeKanPanPanel::OnKlineMore(DuiLib::TNotifyUI&) {
  if (!grid_ || !kchart_) return;
  int16_t market = 0;
  std::wstring code;
  // The stock is the one on the main chart, which need not be the selected grid row.
  kchart_->GetStock(&market, &code);
  OpenStock(market, WideToAnsi(code), GridOrder());
}

void MarketZongHeKanPanPanel::OnTickDetail(DuiLib::TNotifyUI&) {
  if (!grid_ || !kchart_) return;
  int16_t market = 0;
  std::wstring code;
  kchart_->GetStock(&market, &code);
  const std::string narrow = WideToAnsi(code);
  data_center::structs::MarketCodeInfo info;
  // The type is read only after a successful lookup. A stock unknown to the database therefore
  // counts as no stock and takes the kStockSource route.
  const bool stock = data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, narrow, info) &&
                     IsStockType(info.shtType);
  // Only a stock opens on its trade details; the rest opens as any other opening does.
  OpenStock(market, narrow, GridOrder(), stock ? kTickDetailSource : kStockSource);
}

void MarketZongHeKanPanPanel::OnBlockDetail(DuiLib::TNotifyUI&) {
  if (global::IPageTagHandler* handler = MainPageHandler()) handler->ShowBlockPanel(0);
}

void MarketZongHeKanPanPanel::OnMonitor(DuiLib::TNotifyUI&) {
  if (global::IPageTagHandler* handler = MainPageHandler()) handler->ShowOptionalStockPanel();
}

void MarketZongHeKanPanPanel::OnAddStock(DuiLib::TNotifyUI&) {
  // Acts as if the key had been pressed in the window, so the button and the key share one path.
  // SendMessageW returns only after the window has handled it.
  if (HWND window = Window()) SendMessageW(window, WM_KEYDOWN, kAddStockKey, 0);
}

void MarketZongHeKanPanPanel::OnRefreshGroups(DuiLib::TNotifyUI&) { ZxgMgrCenter::GetInstance()->RequestGroupList(); }

// Runs on each show and hide the kit reports. Model, charts and controller are switched together,
// so that a hidden page holds no subscriptions through the controller.
void MarketZongHeKanPanPanel::OnVisibleSet(bool shown) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (model_) {
    shown ? model_->StartGetData() : model_->StopGetData();
    model_->SetShowFlag(shown);
  }
  // A reselection asked for while the grid was not ready is made up for here, after the model has
  // been started again.
  if (shown) ReselectIfPending();
  for (CKLineChartPanelUI* chart : {index_chart1_, index_chart2_, kchart_}) {
    if (chart) chart->OnVisible(shown);
  }
  if (shown) {
    // Sent asynchronously, so the focus moves in OnNotifyThis once this call is over and not in
    // the middle of showing the page.
    if (m_pManager) m_pManager->SendNotify(this, kGridFocusNotice, 0, 0, true);
    controller_->Start(false);
  } else {
    controller_->Stop();
  }
  // Records the page's own visibility. OnMainWndState reads it but does not write it, so a
  // minimised window keeps the page marked as shown and restoring it starts the data again.
  shown_ = shown;
}

void MarketZongHeKanPanPanel::OnMainWndState(int state, HWND window) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Acts only for the window that holds this page, and only while the page is shown; restoring the
  // window must not start a page that lies behind another tab.
  if (!Window() || window != Window() || !shown_) return;
  // Minimised (0) and hidden (3) stop the data; moves and resizes count as shown.
  const bool visible = state != 0 && state != 3;
  if (model_) {
    visible ? model_->StartGetData() : model_->StopGetData();
    model_->SetShowFlag(visible);
  }
  for (CKLineChartPanelUI* chart : {index_chart1_, index_chart2_, kchart_}) {
    if (chart) chart->OnVisible(visible);
  }
  // Moves and resizes reach this line often. That is fine because Start asks for nothing that is
  // already held.
  visible ? controller_->Start(false) : controller_->Stop();
}

void MarketZongHeKanPanPanel::OnMinuteClock(const data_center::structs::RegCPTMin_ans& answer,
                                            const data_center::structs::RegCPTMin_req&,
                                            const data_center::structs::ResultMsg&) {
  // A new trading day clears the order book and the ranking lists. With a stored date of 0 the
  // first answer is only remembered; a second one with the same date clears nothing, and the first
  // with a different date clears both.
  if (last_clock_.dwTradeDate != 0 && answer.dwTradeDate != last_clock_.dwTradeDate) {
    ClearOrderBook();
    if (market_side_) market_side_->ResetRankLists();
  }
  last_clock_ = answer;
}

void MarketZongHeKanPanPanel::OnZxgChanged(int kind, int, int) {
  // Of all the change kinds the two signals report, only 2 and 3 reload the grid over every plate.
  if (kind != 2 && kind != 3) return;
  fw::log::LogInfo(L"[MarketZongHeKanPanPanel] OnZxgChanged 收到分组变化[%d]", kind);
  if (model_) model_->SwitchPlate(ZiXuanGuDataModel::kAllPlates);
}

// This handler and the four after it only pass the controller's market answers on. market_side_
// exists from OnCreated on; without it an answer is dropped.
void MarketZongHeKanPanPanel::OnUpDownStatQuote(const data_center::structs::HStockHq& quote) {
  if (market_side_) market_side_->OnUpDownStatQuote(quote);
}
void MarketZongHeKanPanPanel::OnUpDownDistQuote(const data_center::structs::HStockHq& quote) {
  if (market_side_) market_side_->OnUpDownDistQuote(quote);
}
void MarketZongHeKanPanPanel::OnHotBlockRank(const data_center::structs::GetZhRank_ans& answer) {
  if (market_side_) market_side_->OnHotBlockRank(answer);
}
void MarketZongHeKanPanPanel::OnShAgRank(const data_center::structs::GetZhRank_ans& answer) {
  if (market_side_) market_side_->OnShAgRank(answer);
}
void MarketZongHeKanPanPanel::OnSzAgRank(const data_center::structs::GetZhRank_ans& answer) {
  if (market_side_) market_side_->OnSzAgRank(answer);
}

namespace dashboard {

// Registers the page twice, by its page type and by its class name, and returns how many of the
// two succeeded: 2 when both did, 1 when one was refused.
int RegisterDashboardPage() {
  int n = page_kit::RegisterKitPage<MarketZongHeKanPanPanel>(MarketZongHeKanPanPanel::kType) ? 1 : 0;
  n += page_kit::RegisterClassCreator("MarketZongHeKanPanPanel", page_kit::KitPageCreator<MarketZongHeKanPanPanel>())
           ? 1
           : 0;
  return n;
}

}  // namespace dashboard
