/*
 * Builds the board's working parts and steers them while it lives. Once the layout exists,
 * OnCreated wires the web area, charts, grid model, group tabs and signals, then loads the current
 * group's rows. From then on shown_ and current_group_ decide what runs: showing or hiding the
 * board starts or stops the data and tells the manager which plate is current. Keys from the grid
 * and notifications the board posts to itself return through OnNotifyGrid and OnNotifyThis, which
 * pass them on to the opening, deleting and group methods.
 */
#include "panels/market/overview/watchlist/market_mine_panel.h"

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/store/stock_category.h"
#include "platform/respack/string_bundle.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_data/link_watch.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_holder.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/stock_detail_opening.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "web/cef_web_ui.h"
#include "watchlist/zxg_mgr_center.h"
#include "watchlist/zxg_object.h"
#include "panels/market/overview/webpages/page_address.h"
#include "win32/winuser.h"

namespace {

constexpr const wchar_t* kBoardLayout = L"panel_layout\\market_optional_stock_panel\\market_mine_panel.xml";
constexpr const wchar_t* kFocusNotify = L"setzxggridfocus";
constexpr int kIntradayPeriod = 100;
constexpr int kDailyPeriod = 0;

// The monitor web area's two states: the area's left and right edge as fractions of the board.
struct MonitorWebState {
  bool web_shown;
  const wchar_t* web_float;
  const wchar_t* data_float;
};
constexpr MonitorWebState kWebFolded{false, L"0,0,0,1", L"0,0,1,1"};
// The value 0.25 is both the web area's right edge and the data area's left edge, so the two
// strings must change together or the areas overlap or leave a gap.
constexpr MonitorWebState kWebUnfolded{true, L"0,0,0.25,1", L"0.25,0,1,1"};

}  // namespace

// Entries with a control name depend on that name in the layout. Those without one take the
// message from any control, so the handler has to tell senders apart, as OnMenuItemClick does by
// name.
DUI_BEGIN_MESSAGE_MAP(MarketMinePanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMCLICK, MarketMinePanel::OnMenuItemClick)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"addzxggroupbtn", MarketMinePanel::OnAddGroupBtnClicked)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"usercustomzxggrouphide", MarketMinePanel::ShowHiddenGroupsMenu)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketMinePanel::OnGroupSelected)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_TABSELECT, L"simple_analysis_tab", MarketMinePanel::OnAnalysisTabSelect)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"analysis_panel_switch", MarketMinePanel::OnAnalysisSwitchNotify)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"simple_analysis_tab_news", MarketMinePanel::OnAnalysisTabClicked)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"simple_analysis_tab_notice", MarketMinePanel::OnAnalysisTabClicked)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"simple_analysis_tab_report", MarketMinePanel::OnAnalysisTabClicked)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"bt_add_zxg", MarketMinePanel::OnAddStockBtn)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"fold_web_btn", MarketMinePanel::OnFoldWeb)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"unfold_web_btn", MarketMinePanel::OnUnfoldWeb)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"refresh_btn", MarketMinePanel::OnRefreshGroups)
DUI_END_MESSAGE_MAP()

MarketMinePanel::MarketMinePanel(const PageCreateContext& context)
    : KitPageWith(context, kBoardLayout), controller_(std::make_unique<MarketMineController>()) {
  // Stock views and pages the default listener opens appear in the board's window.
  if (context.manager) set_owner_window(context.manager->GetPaintWindow());
}

// The shared self pointer is cleared first: the show and hide callbacks given to Follow hold their
// own copy of it and do nothing once it is null.
MarketMinePanel::~MarketMinePanel() {
  *self_ = nullptr;
  // No delete reply may reach a board on its way out.
  group_receivers_.reset();
  // The shared control may outlive the board inside a tree until it is released: nothing of
  // it may call the controller afterwards.
  if (IAnalysisWeb* web = analysis_web()) {
    // This has to happen in the destructor's body, where controller_ still holds its object;
    // members are destroyed only after the body ends.
    web->Control()->UnRegOnjsCallback(controller_.get());
    web->Control()->UnRegOnjsCallback(this);
    web->Control()->title_handler = nullptr;
  }
  if (monitor_web_) monitor_web_->UnRegOnjsCallback(this);
  web_holder_.reset();
  // Ends the signal connections made in OnCreated while the members their slots use still exist.
  disconnect_all();
}

// Pairs control names in the layout with the members that receive them. All of them are optional,
// so a pointer may stay null after the lookup, which is why the methods test it before use.
std::vector<page_kit::RoleBinding> MarketMinePanel::Roles() {
  return {
      page_kit::OptionalRole("web_unfold", L"web_unfold_layout", &web_unfold_),
      page_kit::OptionalRole("web_fold", L"web_fold_layout", &web_fold_),
      page_kit::OptionalRole("data", L"mine_data_layout", &data_layout_),
      page_kit::OptionalRole("monitor_web", L"market_mine_monitor_web", &monitor_web_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("fchart", L"fchart", &fchart_),
      page_kit::OptionalRole("status_tab", L"zxg_status_tab", &status_tab_),
      page_kit::OptionalRole("grid", L"zxg_grid", &grid_),
      page_kit::OptionalRole("group_tabs", L"userzxggrouplayout", &group_tabs_),
      page_kit::OptionalRole("add_group", L"addzxggroupbtn", &add_group_),
      page_kit::OptionalRole("hidden_groups", L"usercustomzxggrouphide", &hidden_groups_),
      page_kit::OptionalRole("news_area", L"zx_list_zixun_layout", &news_area_),
  };
}

// Searches below the board only, so a control of the same name elsewhere in the window is not
// found. The cast is needed because the manager takes a non-const parent. Null before the board
// has a manager.
DuiLib::CControlUI* MarketMinePanel::Find(const wchar_t* name) const {
  return m_pManager ? m_pManager->FindSubControlByName(const_cast<MarketMinePanel*>(this), name) : nullptr;
}

// The board's Create: every step once the layout is built and its controls found.
bool MarketMinePanel::OnCreated() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The start differs from OnFoldWeb: the data area takes the full width in both, but here
  // web_fold_ is hidden too.
  if (web_unfold_ && web_fold_ && data_layout_) {
    web_unfold_->SetVisible(false);
    web_fold_->SetVisible(false);
    web_unfold_->SetAttribute(L"float", kWebFolded.web_float);
    data_layout_->SetAttribute(L"float", kWebFolded.data_float);
  }
  InitMonitorWeb();
  BindChart(fchart_, kIntradayPeriod);
  BindChart(kchart_, kDailyPeriod);
  InitGrid();
  InitGroupTabs();
  OnNotify.Add(this, [this](void* param) { return OnNotifyThis(param); });
  // A failure here is logged and creation goes on, so the grid and charts work without the
  // analysis area.
  if (!InitSimpleAnalysis()) fw::log::LogError(L"[MarketMinePanel] InitSimpleAnalysis 初始化我的分析面板失败！！！");
  GetMainWndStateSignal().connect(this, &MarketMinePanel::OnMainWndState);
  if (news_area_) news_area_->OnSize.Add(this, [this](void* param) { return OnNewsAreaSize(param); });
  net_status_ = std::make_unique<ui_data::LinkStatusWatch>(
      [this](const data_center::structs::NetStatus& status) { OnNetStatusChanged(status); });
  // Both signals share one slot, which goes by its first argument: 0 retitles one tab, another
  // value builds the row again. They are connected before the call below, or the board would miss
  // that first recount.
  GetZxgStockChangedSignal().connect(this, &MarketMinePanel::OnZxgPlateDateUpdate);
  GetZxgPlateChangedSignal().connect(this, &MarketMinePanel::OnZxgPlateDateUpdate);
  // Every listener, the board included, recounts and redraws.
  GetZxgStockChangedSignal()(0, 0, 0);
  // The group's rows once the analysis area can follow their current stock.
  if (model_) model_->SwitchPlate(current_group_);
  // The kit runs a last hide after this class's members have gone: it must find no board then.
  Follow([self = self_] { if (*self) (*self)->OnVisibleSet(true); },
         [self = self_] { if (*self) (*self)->OnVisibleSet(false); }, self_);
  return true;
}

void MarketMinePanel::InitMonitorWeb() {
  if (!monitor_web_) return;
  // Registered before the page loads, so a command sent during loading finds its listener. If
  // registration fails, the page is loaded all the same.
  js_registered_ = monitor_web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_WEB), this);
  if (!js_registered_) fw::log::LogError(L"[MarketMinePanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败");
  monitor_web_->LoadUrl(webpages::PageAddress(L"IDR_URL_MINE_MONITOR", webpages::kUserId));
}

void MarketMinePanel::BindChart(CKLineChartPanelUI* chart, int period) {
  if (!chart) return;
  chart->SetPeriod(period);
  chart->SetWatchListKeys(true);
  // The inner cast matters: the address of the interface part can differ from the board's own, and
  // the integer can be turned back only into the type it was made from.
  chart->SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(this)));
}

// Creates the model and joins it to the grid, the charts and the board. Without a grid no model is
// made, so the other methods must allow for a null model_.
void MarketMinePanel::InitGrid() {
  if (!grid_) return;
  model_ = new ZiXuanGuDataModel(
      [this](int16_t market, const std::string& code, const std::string& name, int x, int y, int flags,
             const std::vector<HQRowIndex>& rows) { ShowGridMenu(market, code, name, x, y, flags, rows); },
      [this](unsigned rows) { RefreshGrid(rows); });
  model_->SetGridControl(grid_);
  model_->SetPanelHandler(this);
  grid_->SetDataModel(model_, 1);
  // A missing chart gives an empty function, which can be tested, instead of one that would call
  // through a null pointer.
  auto chart_of = [](CKLineChartPanelUI* chart) -> ZiXuanGuDataModel::ChartStock {
    if (!chart) return nullptr;
    return [chart](int16_t market, const std::wstring& code, bool connect, int date, int value) {
      chart->SetStock(market, code, connect, date, value);
    };
  };
  model_->SetCharts(chart_of(kchart_), chart_of(fchart_));
  grid_->EnableSwapRow(true);
  grid_->EnableSwapColumn(true);
  if (GridCtrl* inner = grid_->GetGrid()) inner->ShowRestoreButton(true);
  grid_->OnNotify.Add(this, [this](void* param) { return OnNotifyGrid(param); });
  model_->SetModalHandler(this);
  model_->SetShowFlag(true);
  // Comes last, so that the selection it may make finds the charts and handlers already connected.
  ReselectIfPending();
}

// Makes up for a selection that could not be made while the board was hidden: OnZxgPlateDateUpdate
// sets the flag when rows arrive then. If the grid is not ready the flag stays set for the next
// call.
void MarketMinePanel::ReselectIfPending() {
  if (!model_ || !model_->pending_reselect() || !grid_ || !grid_->GetGrid()) return;
  // Cleared before the row is selected, so a call back into this method during the selection does
  // not select again.
  model_->SetPendingReselect(false);
  grid_->GetGrid()->SelectRow(0, -1, true);
}

HWND MarketMinePanel::ModalParent() const { return m_pManager ? m_pManager->GetPaintWindow() : nullptr; }

// The row count is not used, as the whole grid is repainted. A hidden grid is skipped.
void MarketMinePanel::RefreshGrid(unsigned) {
  if (!grid_ || !grid_->IsVisible() || !model_) return;
  // The cache goes first, or the repaint could draw the old values.
  model_->ClearCache();
  if (GridCtrl* inner = grid_->GetGrid()) inner->RepaintAll();
  grid_->Invalidate();
}

void MarketMinePanel::OnGridDeleteKey() {
  if (!grid_ || !grid_->GetGrid() || !model_) return;
  std::vector<int> selected;
  grid_->GetGrid()->GetSelectRows(selected);
  std::vector<ZxgStockInfo> stocks;
  for (int row : selected) {
    // The local pointer keeps the row's data alive while it is read. A selected row without data
    // is passed over, and if none has data nothing is sent.
    const std::shared_ptr<void> data = grid_->GetRowUserData(row);
    if (!data) continue;
    const auto* index = static_cast<const HQRowIndex*>(data.get());
    ZxgStockInfo stock;
    stock.market = index->market;
    stock.code = index->code;
    stocks.push_back(stock);
  }
  if (stocks.empty()) return;
  // The group comes from the model, whose rows are the ones selected.
  const int result = ZxgMgrCenter::GetInstance()->DelFromPlateBatch(stocks, model_->plate_id());
  // A refusal leaves the selection in place, so the user can try again with the same rows.
  if (result != 0) return PostZxgRefusal(result);
  grid_->ClearSelectRows();
  grid_->Invalidate();
}

// The last argument posts the notification, so the message box opens after the calling handler has
// returned. The code travels in wParam and comes back through OnNotifyThis.
void MarketMinePanel::PostZxgRefusal(int code) {
  if (m_pManager) m_pManager->SendNotify(this, L"errorforioptionzxgmine", static_cast<WPARAM>(code), 0, true);
}

void MarketMinePanel::OnChartPageScroll(bool forward) {
  if (grid_ && grid_->GetGrid()) grid_->GetGrid()->PageScroll(forward);
}

void MarketMinePanel::OnPlateEmpty(bool empty) {
  if (status_tab_) status_tab_->SelectItem(empty ? 1 : 0);
}

void MarketMinePanel::OnVisibleSet(bool shown) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Set before anything else, because SelectGroup and OnZxgPlateDateUpdate go by it if they are
  // called during the steps below.
  shown_ = shown;
  if (model_) shown ? model_->StartGetData() : model_->StopGetData();
  // SelectGroup tells the manager of a change only while the board is shown, so a group chosen
  // while hidden is reported here. Hiding reports plate 0: with group 3 current, the manager gets
  // 3 on show and 0 on hide.
  ZxgMgrCenter::GetInstance()->SetCurrentPlate(shown ? current_group_ : 0);
  if (model_) model_->SetShowFlag(shown);
  // Runs after the data has started, and selects the first row only if rows came in while the
  // board was hidden.
  if (shown) ReselectIfPending();
  for (CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart) chart->OnVisible(shown);
  }
  // Posted, so the focus moves to the grid after the work of showing is over.
  if (shown && m_pManager) m_pManager->SendNotify(this, kFocusNotify, 0, 0, true);
}

void MarketMinePanel::OnMainWndState(int state, HWND window) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The signal carries the window it is about; a change of another window must not stop this
  // board's data.
  if (!m_pManager || !m_pManager->GetPaintWindow() || window != m_pManager->GetPaintWindow()) return;
  // A hidden board has already stopped its data, and restoring the window must not start it again.
  if (!shown_) return;
  // Minimised (0) and hidden (3) stop the data; moves and resizes count as shown.
  const bool visible = state != 0 && state != 3;
  // Unlike OnVisibleSet, this leaves shown_ and the manager's current plate alone: the board still
  // counts as shown, so restoring the window resumes where it stopped.
  if (model_) {
    visible ? model_->StartGetData() : model_->StopGetData();
    model_->SetShowFlag(visible);
  }
  for (CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart) chart->OnVisible(visible);
  }
}

// Receives what the board posted to itself. Most branches also require the board as the sender, so
// a notification of the same type from another control has no effect there.
bool MarketMinePanel::OnNotifyThis(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return false;
  const std::wstring type = msg->sType.GetData();
  if (type == L"renamegroup" && msg->pSender == this) {
    ReNameGroupOption();
  } else if (type == L"MarketMinePanel_group_delete_notify" && msg->pSender == this) {
    DeleteGroupOption();
  } else if (type == kFocusNotify && m_pManager && grid_) {
    m_pManager->SetFocus(grid_);
  } else if (type == L"gridlist_menu" && msg->pSender == this) {
    // The one branch that passes on its handler's own answer; the others end in true.
    return OnGridMenuAnswer(*msg);
  } else if (type == L"errorforioptionzxgmine" && msg->pSender == this) {
    ShowZxgRefusal(static_cast<int>(msg->wParam), ModalParent());
  }
  return true;
}

bool MarketMinePanel::OnNotifyGrid(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return false;
  const std::wstring type = msg->sType.GetData();
  // The grid sends the row number in wParam, and the branches below that need a row rely on it.
  const int row = static_cast<int>(msg->wParam);
  if (type == L"notify_grid_vk_f10") {
    OpenByKey(row, true);
  } else if (type == L"notify_grid_vk_f1") {
    OpenByKey(row, false);
  } else if (type == L"notify_grid_vk_return") {
    if (model_) model_->OnEnterKeyDown(row);
  } else if (type == L"notify_grid_vk_delete") {
    OnGridDeleteKey();
  }
  return true;
}

void MarketMinePanel::OpenByKey(int row, bool f10) {
  if (!grid_ || !model_) return;
  // The cast shares ownership, so the stock stays valid through the opening even if the grid
  // replaces its row data meanwhile. A row without data gives null and ends the call.
  std::shared_ptr<HQRowIndex> stock = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(row));
  if (!stock || stockcategory::IsZhiShu(stock->market, stock->code)) return;
  // The page holding the board carries out the opening; without such a handler the key does
  // nothing.
  global::IPageTagHandler* handler = duilib_base::GetControlHolder(this);
  if (!handler) return;
  // The view pages over the rows as the user sees them.
  OpenDetailOverRows(model_, handler, stock->market, WideToAnsi(stock->code), WideToAnsi(stock->name),
                     f10 ? DetailKey::kF10 : DetailKey::kF1);
  fw::log::LogInfo(f10 ? L"[MarketMinePanel] OnNotifyGrid ShowStockInfof10[%d]..."
                       : L"[MarketMinePanel] OpenCJMXByF1 ShowStockInfof1[%d]...",
                   row);
}

void MarketMinePanel::OnAddStockBtn(DuiLib::TNotifyUI&) {
  if (m_pManager && m_pManager->GetPaintWindow()) {
    // The button plays a key press into the window, so button and key take the same path.
    // SendMessageW returns only after the window has handled it.
    SendMessageW(m_pManager->GetPaintWindow(), WM_KEYDOWN, kAddStockKey, 0);
  }
}

namespace {

// Needs all three controls before it changes one, so the board is never left with one area moved
// and the other not.
void ShowMonitorWeb(DuiLib::CControlUI* web, DuiLib::CControlUI* fold, DuiLib::CControlUI* data,
                    const MonitorWebState& state) {
  if (!web || !fold || !data) return;
  web->SetVisible(state.web_shown);
  web->SetAttribute(L"float", state.web_float);
  data->SetAttribute(L"float", state.data_float);
  // The fold control is visible exactly when the web area is not, so one of the two is on view
  // after each switch.
  fold->SetVisible(!state.web_shown);
}

}  // namespace

void MarketMinePanel::OnFoldWeb(DuiLib::TNotifyUI&) { ShowMonitorWeb(web_unfold_, web_fold_, data_layout_, kWebFolded); }

void MarketMinePanel::OnUnfoldWeb(DuiLib::TNotifyUI&) {
  ShowMonitorWeb(web_unfold_, web_fold_, data_layout_, kWebUnfolded);
}

// Only asks for the list. The tabs are built again when a change signal reaches
// OnZxgPlateDateUpdate.
void MarketMinePanel::OnRefreshGroups(DuiLib::TNotifyUI&) { ZxgMgrCenter::GetInstance()->RequestGroupList(); }

void MarketMinePanel::OnPushMsg(const CStringA&) {
  if (!push_registered_) fw::log::LogWarning(L"[MarketMinePanel][OnPushMsg]m_bRegPushMsg is false");
}

void MarketMinePanel::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* web) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The outer listener goes first but cannot hold the command back: the default handling follows
  // in either case.
  if (outer_js_) outer_js_->OnjsCallback(info, web);
  CJsDialogHandlerBase::OnjsCallback(info, web);
}
