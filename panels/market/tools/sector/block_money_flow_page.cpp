/*
 * Steers the page from its notifications: clicks, selections and edits change the mode, level,
 * period, filters and trading day held in the members. In real time a change makes the view
 * rebuild from the controller's lists; in history mode it sends a web request. History runs as a
 * chain, in which the sectors' answer triggers the request for the selected sector's stocks. An
 * answer counts only if it carries the id of the newest request of its kind, and sector or stock
 * history that arrives in real time is dropped.
 */
#include "panels/market/tools/sector/block_money_flow_page.h"

#include <cstdio>
#include <cwchar>
#include <utility>

#include "base/text/encoding.h"
#include "charts/indicators/zb_explain_mgr.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/sector/block_money_flow_inputs.h"
#include "panels/market/tools/sector/block_money_flow_requests.h"
#include "panels/market/tools/tool_stock_opener.h"
#include "shell/link_opener.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/bar_chart_ex_ui.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "webapi/data_web.h"

namespace {

namespace mf = money_flow;
namespace req = money_flow_requests;
using namespace data_web_signal;

constexpr int16_t kSectorMarket = 8;
// What the detail page is told it was opened from: a tool page.
constexpr int kToolSource = 18;

// False for a missing control, so callers need no check of their own. Letter case is ignored.
bool Is(const DuiLib::CControlUI* control, const wchar_t* name) {
  return control && wcscasecmp(control->GetName().GetData(), name) == 0;
}

std::wstring TextOf(const DuiLib::CControlUI* control) {
  return control ? std::wstring(control->GetText().GetData()) : std::wstring();
}

}  // namespace

MarketHuShenToolBlockMoneyFlowPanel::MarketHuShenToolBlockMoneyFlowPanel(
    const PageCreateContext& context, std::unique_ptr<MarketBlockMoneyFlowController> controller)
    : KitPageWith(context, kLayout),
      m_pController(controller ? std::move(controller) : std::make_unique<MarketBlockMoneyFlowController>()),
      view_(std::make_unique<BlockMoneyFlowView>(m_pController.get())),
      days_(ui_data::web_answers::GetMFlowDayList{}, [this](bool ok, const GetDayListRsp& r) { OnTradeDateListRsp(ok, r); }),
      blocks_(ui_data::web_answers::GetBlockHisMFlow{},
              [this](bool ok, const GetBlockHisMFlowRsp& r) { OnBlockHisMFlowRsp(ok, r); }),
      stocks_(ui_data::web_answers::GetBlockStockHisMFlow{},
              [this](bool ok, const GetBlockStockHisMFlowRsp& r) { OnBlockStockHisMFlowRsp(ok, r); }),
      explain_(ui_data::web_answers::GetFunctionExplainInfo{},
               [this](bool ok, const GetFunctionExplainInfoRsp& r) { OnFunctionExplainRsp(ok, r); }) {
  // Lets the view start a stock history request itself; the page adds the period, filters and day.
  view_->SetHistoryRequest([this] { RequestBlockStockHisMFlow(); });
}

MarketHuShenToolBlockMoneyFlowPanel::~MarketHuShenToolBlockMoneyFlowPanel() {
  // Empties the shared slot first, so a show or hide callback that runs later finds no page. The
  // slot does not exist if OnCreated never ran.
  if (alive_) *alive_ = nullptr;
  if (notifying_ && GetManager()) GetManager()->RemoveNotifier(this);
  // Detached before the unsubscribe, so the controller can no longer call into a page that is
  // being destroyed.
  m_pController->SetHandler(nullptr);
  m_pController->Unsubscribe();
}

template <class T>
T* MarketHuShenToolBlockMoneyFlowPanel::Find(const wchar_t* name) const {
  // Null when the page has no manager, when no control has the name, or when the control is of
  // another type. The const_cast is needed because the manager's search takes a non-const root.
  DuiLib::CPaintManagerUI* manager = GetManager();
  return manager ? dynamic_cast<T*>(manager->FindSubControlByName(const_cast<MarketHuShenToolBlockMoneyFlowPanel*>(this), name))
                 : nullptr;
}

std::vector<page_kit::RoleBinding> MarketHuShenToolBlockMoneyFlowPanel::Roles() {
  // Every control may be missing; the page finds them itself.
  return {};
}

bool MarketHuShenToolBlockMoneyFlowPanel::OnCreated() {
  InitControls();
  // The result is kept so that the destructor removes only a notifier that was really added.
  if (GetManager()) notifying_ = GetManager()->AddNotifier(this);
  // The kit runs the hide after this class's members are gone when the page goes while shown;
  // the destructor has released the quotes by then.
  alive_ = std::make_shared<MarketHuShenToolBlockMoneyFlowPanel*>(this);
  Follow(
      [alive = alive_] {
        if (MarketHuShenToolBlockMoneyFlowPanel* page = *alive) page->m_pController->Subscribe();
      },
      [alive = alive_] {
        if (MarketHuShenToolBlockMoneyFlowPanel* page = *alive) page->m_pController->Unsubscribe();
      },
      alive_);
  return true;
}

// The order matters. The view must have its controls and the controller its handler before
// LoadLists, because the first load selects a sector and delivers its stocks straight away.
void MarketHuShenToolBlockMoneyFlowPanel::InitControls() {
  m_pNetInflowTab = Find<DuiLib::CTabLayoutUI>(L"net_inflow_tab");
  m_pBlockTab = Find<DuiLib::CTabLayoutUI>(L"block_tab");
  m_pBlockStockTab = Find<DuiLib::CTabLayoutUI>(L"block_stock_tab");
  m_pPeriodCombo = Find<DuiLib::CComboUI>(L"com_date_period");
  m_pDatePicker = Find<DuiLib::CDateTimeExUI>(L"select_datetime");
  m_pDateLayout = Find(L"date_layout");
  // The picker is disabled at first, since the days it may offer are known only when the day list
  // arrives.
  if (m_pDatePicker) {
    m_pDatePicker->futureDisabled = false;
    m_pDatePicker->todayDisabled = true;
    m_pDatePicker->SetEnabled(false);
  }
  // The days are held by a shared manager, so |many| is true only while it has none yet.
  RequestTradeDates(TradeDayMgr::GetInstance()->m_mflowDays.empty());

  // The view finds the chart, the lists, their bars and the headers.
  view_->FindControls(GetManager(), this);
  m_pSwyjChart = Find<CBarChartExUI>(L"swyj_block_money_flow_bar");
  m_pSwejList = Find(L"swej_block_money_netflow_rank_list");
  m_pController->SetHandler(this);
  m_pController->LoadLists();
  if (m_pSwyjChart) m_pSwyjChart->ApplyClickedItem();

  m_pSwBlockTab = Find<DuiLib::CTabLayoutUI>(L"swblock_tab");
  m_pWatchingTab = Find<DuiLib::CTabLayoutUI>(L"money_flow_watching_tab");
  ShowTab(m_pSwBlockTab, 0);
  ShowTab(m_pWatchingTab, 0);
  view_->FillStocks(0);

  m_pPlaySwitch = Find<DuiLib::CButtonUI>(L"play_switch_btn");
  if (m_pPlaySwitch) {
    m_pPlaySwitch->SetNormalImage(kPlayImages[0]);
    m_pPlaySwitch->SetHotImage(kPlayImages[1]);
    m_pPlaySwitch->SetPushedImage(kPlayImages[2]);
    // The tag is the button's state: 0 while the play images show, 1 while the pause images do.
    // OnPlaySwitch reads it to decide the next state.
    m_pPlaySwitch->SetTag(0);
  }
  m_pBlockNameLabel = Find(L"block_name_label");
  if (m_pBlockNameLabel) m_pBlockNameLabel->SetText(kAllSectors);

  m_pOpenFilter = Find(L"zjlx_btn_open_filter");
  m_pCloseFilter = Find(L"zjlx_btn_close_filter");
  m_pSearch = Find(L"zjlx_btn_search");
  m_pFilterLayout = Find(L"zjlx_layout_filter");
  m_pEditNetInflow = Find(L"edit_net_inflow");
  m_pEditRatio = Find(L"edit_net_inflow_ratio");
  m_pSwejHeader = Find(L"swej_bk_net_in_flow_header");
}

// Accepts a missing tab. In the tabs that hold figures, page 0 is the content and page 1 shows
// while a request runs. The net-inflow tab uses 2 for an empty answer and 3 for a failed one. The
// sector tab does the same, while the block stock tab shows 2 in both cases.
void MarketHuShenToolBlockMoneyFlowPanel::ShowTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

void MarketHuShenToolBlockMoneyFlowPanel::SetPos(RECT rc, bool needInvalidate) {
  KitPageWith::SetPos(rc, needInvalidate);
  // Refilling adds rows, which lays the page out again: only a new size refills.
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  if (width == laid_width_ && height == laid_height_) return;
  // The new size is stored before the refill. The refill lays the page out again and comes back
  // here, where the equal size ends the round; with the old size still stored it would refill
  // without end.
  laid_width_ = width;
  laid_height_ = height;
  if (view_) view_->RefillAll();
}

// The page is the controller's handler, but the rows belong to the view, so the live lists are
// passed straight on.
void MarketHuShenToolBlockMoneyFlowPanel::OnSwyjBlockData(const std::vector<BlockMoneyFlowItem>& items) {
  view_->OnSwyjBlockData(items);
}
void MarketHuShenToolBlockMoneyFlowPanel::OnSwejBlockData(const std::vector<BlockMoneyFlowItem>& items) {
  view_->OnSwejBlockData(items);
}
void MarketHuShenToolBlockMoneyFlowPanel::OnBlockStockData(const std::vector<BlockMoneyFlowItem>& items, short flag) {
  view_->OnBlockStockData(items, flag);
}
void MarketHuShenToolBlockMoneyFlowPanel::OnBigOrderData(std::map<short, std::vector<TickRecord>> groups) {
  view_->OnBigOrderData(std::move(groups));
}

void MarketHuShenToolBlockMoneyFlowPanel::EnableControls(bool enable) {
  static const wchar_t* const kNames[] = {
      L"com_date_period", L"date_op_2day",         L"date_op_3day",         L"date_op_5day",
      L"date_op_10day",   L"date_op_20day",        L"select_datetime",      L"reset_btn",
      L"op_tj",           L"op_dd",                L"zjlx_btn_clear_search", L"op_real_time",
      L"op_his_time",     L"zjlx_btn_open_filter", L"zjlx_btn_close_filter", L"zjlx_btn_search",
      L"edit_net_inflow", L"edit_net_inflow_ratio"};
  std::vector<DuiLib::CControlUI*> controls;
  // All or nothing: the controls are collected first, and one missing name leaves every control as
  // it was. A layout without one of them therefore stays usable while requests run.
  for (const wchar_t* name : kNames) {
    DuiLib::CControlUI* control = Find(name);
    if (!control) return;
    controls.push_back(control);
  }
  for (DuiLib::CControlUI* control : controls) control->SetEnabled(enable);
}

void MarketHuShenToolBlockMoneyFlowPanel::Notify(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* sender = msg.pSender;
  bool ours = false;
  // The manager reports the controls of the whole window, so the sender's parents are walked up to
  // this page. A notification without a sender is ignored.
  for (DuiLib::CControlUI* c = sender; c && !ours; c = c->GetParent()) ours = c == this;
  if (!ours) return;
  const std::wstring type = msg.sType.GetData();
  // The view sees each notification first; one it reports as handled goes no further.
  if (view_->OnNotify(msg)) return;
  if (type == DUI_MSGTYPE_CLICK) {
    if (Is(sender, L"op_swyj")) OnLevel(true);
    else if (Is(sender, L"op_swej")) OnLevel(false);
    else if (Is(sender, L"op_dd")) {
      ShowTab(m_pWatchingTab, 1);
      // A hidden tab page's lists had no height: filled now that they show.
      view_->FillBigIn(-1);
      view_->FillBigOut(-1);
    } else if (Is(sender, L"op_tj")) {
      ShowTab(m_pWatchingTab, 0);
      view_->FillStocks(0);
    } else if (Is(sender, L"reset_btn")) OnReset();
    else if (Is(sender, L"swyj_block_money_flow_bar")) SelectBar(static_cast<int>(msg.wParam));
    else if (Is(sender, L"play_switch_btn")) OnPlaySwitch();
    else if (Is(sender, L"zjlx_btn_open_filter") || Is(sender, L"zjlx_btn_close_filter")) {
      // All three controls are required, so the two buttons and the filter area cannot get out of
      // step. Opening hides the open button and shows the close button with the area.
      if (m_pOpenFilter && m_pCloseFilter && m_pFilterLayout) {
        const bool open = Is(sender, L"zjlx_btn_open_filter");
        m_pOpenFilter->SetVisible(!open);
        m_pCloseFilter->SetVisible(open);
        m_pFilterLayout->SetVisible(open);
      }
    } else if (Is(sender, L"zjlx_btn_search")) OnSearch(false);
    else if (Is(sender, L"zjlx_btn_clear_search")) OnSearch(true);
    else if (Is(sender, L"block_retry_load")) RequestBlockHisMFlow();
    else if (Is(sender, L"block_stock_netinflow_retry_load")) RequestBlockStockHisMFlow();
    else if (Is(sender, L"mf_btn_jump2detail")) RequestFunctionExplain();
  } else if (type == DUI_MSGTYPE_DBCLICK && Is(sender, L"swyj_block_money_flow_bar")) {
    // wParam is the bar's index. A double click where the chart has no such bar opens nothing.
    charts::BarChartExItem bar;
    if (m_pSwyjChart && m_pSwyjChart->GetItem(static_cast<int>(msg.wParam), bar)) OpenSector(bar.code);
  } else if (type == DUI_MSGTYPE_ITEMACTIVATE) {
    OnItemActivate(msg);
  } else if (type == DUI_MSGTYPE_SELECTCHANGED) {
    if (Is(sender, L"op_real_time")) OnModeSwitch(true);
    else if (Is(sender, L"op_his_time")) OnModeSwitch(false);
  } else if (type == DUI_MSGTYPE_ITEMSELECT && Is(sender, L"com_date_period")) {
    OnPeriodChange();
  } else if (type == DUI_MSGTYPE_TEXTCHANGED) {
    if (Is(sender, L"edit_net_inflow") || Is(sender, L"edit_net_inflow_ratio")) OnTextChanged();
  } else if (type == DuiLib::CDateTimeExUI::kSetTimeNotify && Is(sender, L"select_datetime")) {
    OnTradeDayChosen();
  }
}

void MarketHuShenToolBlockMoneyFlowPanel::SelectBar(int index) {
  charts::BarChartExItem bar;
  // Leaves before anything changes, so the view, the controller and the label keep naming the same
  // sector when there is no bar at |index|.
  if (!m_pSwyjChart || !m_pSwyjChart->GetItem(index, bar)) return;
  // The view's code must be set before SelectBlock. In history mode that call comes back at once
  // as RequestBlockStockHisMFlow, which reads the code from the view and would otherwise ask for
  // the previous sector.
  view_->SetSwyjCode(bar.code);
  m_pController->SelectBlock(bar.code);
  if (m_pBlockNameLabel) m_pBlockNameLabel->SetText(bar.contentText.c_str());
}

void MarketHuShenToolBlockMoneyFlowPanel::OnLevel(bool level_one) {
  if (!m_pSwBlockTab) return;
  // Going back to level 1 has to hide the level-2 header, so without that header the switch is
  // refused before any state changes.
  if (level_one && !m_pSwejHeader) return;
  m_bSwyj = level_one;
  ShowTab(m_pSwBlockTab, level_one ? 0 : 1);
  if (m_pSwejHeader) m_pSwejHeader->SetVisible(!level_one);
  if (level_one) {
    if (m_pSwyjChart) m_pSwyjChart->ApplyClickedItem();
  } else {
    // Level 2 starts with no sector chosen: both the view's code and the list's selection are
    // cleared.
    view_->SetSwejCode(std::string());
    if (auto* list = dynamic_cast<DuiLib::CListUI*>(m_pSwejList)) list->SelectItem(-1);
  }
  // In history mode the controller only records the level, since the figures come from the request
  // below.
  m_pController->SetSwLevel(level_one, m_bRealTime);
  if (m_bRealTime) {
    // Level 2 does not touch the controller's sector, so its stocks stay until a row is chosen.
    if (level_one) SelectBar(0);
  } else {
    RequestBlockHisMFlow();
  }
}

void MarketHuShenToolBlockMoneyFlowPanel::OnModeSwitch(bool real_time) {
  // The mode is held by the page, the controller and the view, and the three must change together:
  // the controller uses it to ignore live quotes, the page to ignore late history.
  m_bRealTime = real_time;
  m_pController->SetRealTime(real_time);
  view_->SetRealTime(real_time);
  if (m_pDateLayout) m_pDateLayout->SetVisible(!real_time);
  if (!real_time) {
    // Stops the live feeds and forgets the ticks before history is asked for.
    m_pController->Unsubscribe();
    RequestBlockHisMFlow();
    return;
  }
  // An inactive full-market feed means the rows still hold history, so they are emptied before
  // live quotes are asked for. If it is already running the rows are only rebuilt.
  if (!m_pController->full_market_active()) {
    view_->EmptyRows(m_bSwyj, !m_bSwyj, true, false);
    m_pController->Subscribe();
  }
  view_->Rebuild(m_bSwyj, !m_bSwyj, true);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnPeriodChange() {
  // A text that is not one of the known periods keeps the current one; "近5日" gives 5.
  if (m_pPeriodCombo) m_nPeriod = mf::PeriodOfText(TextOf(m_pPeriodCombo), m_nPeriod);
  view_->SetPeriod(m_nPeriod);
  if (!m_bRealTime) {
    // History figures depend on the period, so the service is asked again. In real time the view
    // works the new period out from the records it has.
    m_pController->Unsubscribe();
    RequestBlockHisMFlow();
    return;
  }
  if (!m_pController->full_market_active()) {
    view_->EmptyRows(true, true, true, true);
    m_pController->Subscribe();
  }
  view_->Rebuild(true, true, true);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnReset() {
  // Checked before the first step, so a layout that lacks one of these is not left half reset.
  if (!m_pPeriodCombo || !m_pSwyjChart || !m_pSwejList) return;
  // Each selection below raises its own notification, which runs its step at once.
  m_pPeriodCombo->SelectItem(0, true);
  if (auto* real = Find<DuiLib::COptionUI>(L"op_real_time")) real->Selected(true);
  if (m_pDateLayout) m_pDateLayout->SetVisible(false);
  // Set directly as well, because the op_real_time option may be missing from the layout and then
  // no notification switches the mode.
  m_bRealTime = true;
  m_pController->SetRealTime(true);
  view_->SetRealTime(true);

  m_bSwyj = true;
  if (auto* level = Find<DuiLib::COptionUI>(L"op_swyj")) level->Selected(true, false);
  ShowTab(m_pSwBlockTab, 0);
  if (m_pSwejHeader) m_pSwejHeader->SetVisible(false);
  m_pController->SetSwLevel(true, true);

  m_pSwyjChart->ApplyClickedItem();
  if (auto* list = dynamic_cast<DuiLib::CListUI*>(m_pSwejList)) list->SelectItem(0);
  // Stands only if the chart ends up without bars; otherwise the selection of bar 0 at the end
  // replaces it.
  if (m_pBlockNameLabel) m_pBlockNameLabel->SetText(kNoSector);
  view_->EmptyRows(true, true, true, true);
  view_->ResetSwejSort();

  // The rows were just emptied, so after subscribing the lists are refreshed from the store at
  // once and do not wait for the next push.
  m_pController->Subscribe();
  m_pController->RefreshSwyj();
  m_pController->RefreshSwej();
  m_pController->RegroupBigOrders();
  m_pController->RefreshStocks();
  // Must follow RefreshSwyj, which supplies the bars that are selected from.
  SelectBar(0);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnSearch(bool clear) {
  if (!m_pEditNetInflow || !m_pEditRatio) return;
  if (clear) {
    if (!m_pSearch) return;
    // Clearing resets the stored thresholds as well as the texts, since the view and the history
    // request use the stored values.
    m_dNetInflowFilter = m_dRatioFilter = mf::kNoFilter;
    m_pEditNetInflow->SetText(L"");
    m_pEditRatio->SetText(L"");
    // Two empty edits make no search, so the button goes back to disabled.
    m_pSearch->SetEnabled(false);
  } else {
    m_dNetInflowFilter = mf::ThresholdOfText(TextOf(m_pEditNetInflow));
    m_dRatioFilter = mf::ThresholdOfText(TextOf(m_pEditRatio));
  }
  view_->SetFilters(m_dNetInflowFilter, m_dRatioFilter);
  // Filters touch only the stocks. Live stocks are filtered again from the lists at hand, while
  // history is filtered by the service and needs a new request.
  if (m_bRealTime) view_->Rebuild(false, false, true);
  else RequestBlockStockHisMFlow();
}

void MarketHuShenToolBlockMoneyFlowPanel::OnTextChanged() {
  if (!m_pSearch) return;
  // A missing edit reads as empty, so the other one alone decides.
  m_pSearch->SetEnabled(mf::SearchEnabled(TextOf(m_pEditNetInflow), TextOf(m_pEditRatio)));
}

void MarketHuShenToolBlockMoneyFlowPanel::OnTradeDayChosen() {
  if (!m_pDatePicker) return;
  m_nTradeDate = m_pDatePicker->GetSelectDate();
  // In real time the day is only remembered, and the next history request uses it.
  if (!m_bRealTime) {
    m_pController->Unsubscribe();
    RequestBlockHisMFlow();
  }
}

void MarketHuShenToolBlockMoneyFlowPanel::OnPlaySwitch() {
  if (!m_pPlaySwitch) return;
  const bool playing = m_pPlaySwitch->GetTag() == 0;
  const wchar_t* const* images = playing ? kPauseImages : kPlayImages;
  m_pPlaySwitch->SetNormalImage(images[0]);
  m_pPlaySwitch->SetHotImage(images[1]);
  m_pPlaySwitch->SetPushedImage(images[2]);
  m_pPlaySwitch->SetTag(playing ? 1 : 0);
}

void MarketHuShenToolBlockMoneyFlowPanel::OpenSector(const std::string& code) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  // The tag handler is looked up by the top-level window, while the paint window may be a child of
  // it.
  HWND window = manager ? ::GetAncestor(manager->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = window ? FindPageTagHandler(window) : nullptr;
  market_tools::OpenToolStock(handler, market_tools::SectorPageOpenerRules(), kSectorMarket, code);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnItemActivate(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* row = msg.pSender;
  if (!row) return;
  // The row's name tells how to read its user data: a sector row holds the sector code itself, any
  // other row the combined number that OpenStockRow takes apart.
  if (Is(row, L"blockMFItem")) {
    if (m_pSwejList) OpenSector(WideToAnsi(row->GetUserData().GetData()));
    return;
  }
  OpenStockRow(row->GetUserData().GetData());
}

void MarketHuShenToolBlockMoneyFlowPanel::OpenStockRow(const std::wstring& user_data) {
  // A stock row's user data: the market times 100, then the six-character code.
  const int64_t value = std::wcstoll(user_data.c_str(), nullptr, 10);
  int16_t market = static_cast<int16_t>(value / 100000000);
  if (market == 2) market = 0;
  char code[16];
  // Padding restores the zeros lost in the number. "100600000" splits into market 1 and code
  // 600000; "0000001" reads as 1, which gives market 0 and code "000001".
  std::snprintf(code, sizeof code, "%06d", static_cast<int>(value % 100000000));

  // The view's stock rows go along in their order, with the index of the opened one, so the detail
  // page knows the stock's place among them.
  std::vector<StockCodeItem> list;
  for (const StockFlowRow& stock : view_->stock_rows()) {
    StockCodeItem item;
    item.market = static_cast<uint16_t>(stock.market);
    item.code = AnsiToWide(stock.code);
    list.push_back(std::move(item));
  }
  const int index = GetStockIndexInList(market, code, list);
  // A stock that is no longer among the view's rows opens nothing.
  if (index < 0) return;
  DuiLib::CPaintManagerUI* manager = GetManager();
  HWND window = manager ? ::GetAncestor(manager->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = window ? FindPageTagHandler(window) : nullptr;
  if (!handler) return;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailListEnterCommand(index, list, &command);
  // The list has to be handed over first, because ShowSingleStock refers to it by the id returned
  // here.
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  fw::log::LogInfo(L"[KeyboardSearchFrame] OnItemSelected UpdateShowSingleDetailEnterInfo[%d]...", id);
  handler->ShowSingleStock(market, AnsiToWide(code), std::wstring(), id, 0, kToolSource, MainForceConfigs());
}

global::ZBConfigs MarketHuShenToolBlockMoneyFlowPanel::MainForceConfigs() {
  std::wstring key = ZBExplainMgr::GetInstance().GetExplainInfo(kMainForceName).text;
  // Falls back to the plain name, so the item does not end up under an empty key when there is no
  // explanation text.
  if (key.empty()) key = kMainForceName;
  global::ZBConfigs configs;
  configs.switchStock = true;
  configs.items[key] = global::ZBConfigItem{};
  return configs;
}

// ---- history requests ----

void MarketHuShenToolBlockMoneyFlowPanel::RequestTradeDates(bool many) {
  EnableControls(false);
  ShowTab(m_pBlockTab, 1);
  ShowTab(m_pBlockStockTab, 1);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  HttpRequestInfo request = req::TradeDates(*web, many);
  m_nTradeDateReqId = request.id;
  // The receiver is told the id before the request is sent, so even an immediate answer finds it
  // expected. The member copy is what the answer's handler compares.
  days_.Expect(request.id);
  web->GetMFlowDayList(request);
}

void MarketHuShenToolBlockMoneyFlowPanel::RequestBlockHisMFlow() {
  // Guards callers that do not look at the mode, such as the retry button.
  if (m_bRealTime) return;
  EnableControls(false);
  ShowTab(m_pBlockTab, 1);
  ShowTab(m_pBlockStockTab, 1);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // The level, period and day are read at the moment of sending, so callers must update these
  // members before they call.
  HttpRequestHisBlockMFInfo request = req::BlockHistory(*web, m_bSwyj, m_nPeriod, m_nTradeDate);
  m_nBlockHisReqId = request.id;
  blocks_.Expect(request.id);
  web->GetBlockHisMFlow(request);
}

void MarketHuShenToolBlockMoneyFlowPanel::RequestBlockStockHisMFlow() {
  EnableControls(false);
  ShowTab(m_pNetInflowTab, 1);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  req::StockHistoryQuery query;
  // The sector comes from the view's code for the level on show, not from the controller, which
  // does not follow the level-2 rows.
  query.block_code = m_bSwyj ? view_->swyj_code() : view_->swej_code();
  query.period = m_nPeriod;
  query.net_inflow_filter = m_dNetInflowFilter;
  query.ratio_filter = m_dRatioFilter;
  query.order_type = view_->order_type();
  query.sort_type = view_->sort_type();
  query.trade_date = m_nTradeDate;
  HttpRequestInfo request = req::BlockStockHistory(*web, query);
  // Several paths can ask in quick succession: the sectors' answer, a new selection, a search or a
  // retry. Each overwrites the id, so only the last one's answer is shown.
  m_nBlockStockHisReqId = request.id;
  stocks_.Expect(request.id);
  web->GetBlockStockHisMFlow(request);
}

void MarketHuShenToolBlockMoneyFlowPanel::RequestFunctionExplain() {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // The call itself returns the id here, so the receiver can be told only afterwards.
  m_nExplainReqId = web->GetFunctionExplainInfo(kExplainKey);
  explain_.Expect(m_nExplainReqId);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnTradeDateListRsp(bool ok, const GetDayListRsp& rsp) {
  if (rsp.id != m_nTradeDateReqId) return;
  EnableControls(true);
  // A failed or empty answer leaves the known days and the picker's list untouched.
  if (ok && !rsp.dateList.empty()) {
    TradeDayMgr* days = TradeDayMgr::GetInstance();
    days->MergeMFlowDays(std::vector<int>(rsp.dateList.begin(), rsp.dateList.end()));
    if (m_pDatePicker && !days->m_mflowDays.empty()) {
      // Rebuilt from the merged list, so a repeated answer does not enter a day twice.
      m_pDatePicker->enabledDays.clear();
      for (int day : days->m_mflowDays) {
        SYSTEMTIME t{};
        // Splits a yyyymmdd number: 20240305 gives year 2024, month 20240305 / 100 % 100 = 3 and
        // day 5.
        t.wYear = static_cast<WORD>(day / 10000);
        t.wMonth = static_cast<WORD>(day / 100 % 100);
        t.wDay = static_cast<WORD>(day % 100);
        m_pDatePicker->enabledDays.push_back(t);
      }
      const int last = days->m_mflowDays.back();
      m_pDatePicker->SetEnabled(true);
      // Shows the day and announces it, which makes it the page's trading day.
      m_pDatePicker->PickDate(last / 10000, last / 100 % 100, last % 100);
    }
  }
  // Back to the content pages even after a failure, since the live figures do not depend on the
  // day list.
  ShowTab(m_pBlockTab, 0);
  ShowTab(m_pBlockStockTab, 0);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnBlockHisMFlowRsp(bool ok, const GetBlockHisMFlowRsp& rsp) {
  if (rsp.id != m_nBlockHisReqId) return;
  // Done before the mode is looked at: the request disabled the controls, and they would stay
  // disabled if the user had gone back to real time meanwhile.
  EnableControls(true);
  // Back in real time (a reset asks once more before it leaves history mode): the live figures
  // stay, and no stock history is asked for.
  if (m_bRealTime) return;
  if (!ok) {
    ShowTab(m_pBlockTab, 3);
    ShowTab(m_pBlockStockTab, 2);
    if (m_pBlockNameLabel) m_pBlockNameLabel->SetText(kNoSector);
    return;
  }
  // An empty answer is told apart from a failed one only on the sector tab; in both cases no stock
  // history is requested.
  if (rsp.items.empty()) {
    ShowTab(m_pBlockTab, 2);
    ShowTab(m_pBlockStockTab, 2);
    if (m_pBlockNameLabel) m_pBlockNameLabel->SetText(kNoSector);
    return;
  }
  ShowTab(m_pBlockTab, 0);
  ShowTab(m_pBlockStockTab, 0);
  if (m_bSwyj) {
    view_->ShowHistorySwyj(rsp.items);
    // The highlighted bar is selected anew because the chart now holds the history's bars, and the
    // same index may stand for another sector.
    if (m_pSwyjChart) SelectBar(m_pSwyjChart->highlightIndex());
  } else {
    view_->ShowHistorySwej(rsp.items);
  }
  // Needed even after SelectBar, because SelectBlock does nothing for a sector that is already
  // selected. If it did send a request, this newer id replaces that one.
  RequestBlockStockHisMFlow();
}

void MarketHuShenToolBlockMoneyFlowPanel::OnBlockStockHisMFlowRsp(bool ok, const GetBlockStockHisMFlowRsp& rsp) {
  if (rsp.id != m_nBlockStockHisReqId) return;
  EnableControls(true);
  // A stock request may still be under way when the mode changes; its figures must not replace the
  // live rows.
  if (m_bRealTime) return;
  if (!ok) {
    ShowTab(m_pNetInflowTab, 3);
    return;
  }
  if (rsp.data.empty()) {
    ShowTab(m_pNetInflowTab, 2);
    return;
  }
  ShowTab(m_pNetInflowTab, 0);
  view_->ShowHistoryStocks(rsp.data);
}

void MarketHuShenToolBlockMoneyFlowPanel::OnFunctionExplainRsp(bool ok, const GetFunctionExplainInfoRsp& rsp) {
  // A failed, outdated or empty answer is dropped silently, and the page stays as it is.
  if (!ok || rsp.id != m_nExplainReqId || rsp.link.empty()) return;
  // The link is the system's narrow text; only a web address leaves the program.
  const std::wstring link = AnsiToWide(rsp.link);
  if (IsWebLink(link)) OpenLinkInBrowser(link);
}

void RegisterBlockMoneyFlowPage() {
  page_kit::RegisterKitPage<MarketHuShenToolBlockMoneyFlowPanel>(MarketHuShenToolBlockMoneyFlowPanel::kType);
}
