/*
 * Connects a pool page's controls with one ExecAddPool. Clicks, options and picked days become
 * calls on the pool, and the pool answers through the View callbacks, which fill the grids, the
 * picker, the tab and the message box. Selecting a grid row sets the K-line chart, hands the stock
 * to the pool and redraws the pie and bars. A day set from code takes the same path as one picked
 * by hand: the picker announces it and OnNotify passes it to the pool. OnCreated builds the models
 * before the pool, and requests the day list last.
 */
#include "panels/market/tools/exec/exec_pool_page.h"

#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "data_center/structs/records.h"
#include "panels/market/tools/exec/exec_pool_charts.h"
#include "panels/market/tools/exec/like_map.h"
#include "panels/market/tools/exec/menu_like.h"
#include "platform/respack/string_bundle.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/bar_chart_ui.h"
#include "ui/controls/chart_pie_ui.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid_models/tool_pages/exec_models.h"

namespace exec_pages {
namespace {

struct PeriodOption {
  const wchar_t* name;
  int day_type;
};
// The names must match the option controls of the layout; OnNotify looks a changed option up here
// to find its period code.
constexpr PeriodOption kPeriodOptions[] = {
    {L"op_30_days", kDayType30}, {L"op_60_days", kDayType60}, {L"op_90_days", kDayType90}, {L"op_180_days", kDayType180}};

constexpr wchar_t kFocusGrid[] = L"sethqbjgridfocus";
// The K-line chart's day period and the newest date it binds a stock at.
constexpr int kDailyPeriod = 0;
constexpr int kNewestDate = 0x7FFFFFFF;
// The main window's states in which none of it is seen.
constexpr int kMinimised = 0;
constexpr int kHidden = 3;

// Option names are compared without regard to case, while OnNotify compares button names exactly.
bool SameName(const std::wstring& a, const wchar_t* b) { return DuiLib::CDuiString(a.c_str()).CompareNoCase(b) == 0; }

// A missing manager, a missing control and a control of another type all give nullopt, so that an
// absent edit isn't mistaken for one the user emptied.
std::optional<std::wstring> EditText(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
  auto* edit = pm ? dynamic_cast<DuiLib::CEditUI*>(pm->FindControl(name)) : nullptr;
  if (!edit) return std::nullopt;
  return std::wstring(edit->GetText().GetData());
}

void ClearEdit(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
  if (auto* edit = pm ? dynamic_cast<DuiLib::CEditUI*>(pm->FindControl(name)) : nullptr) edit->SetText(L"");
}

void ShowControl(DuiLib::CPaintManagerUI* pm, const wchar_t* name, bool shown) {
  if (DuiLib::CControlUI* control = pm ? pm->FindControl(name) : nullptr) control->SetVisible(shown);
}

}  // namespace

// A message type that OnNotify handles must also be listed here, or it won't be routed there. Row
// selection and right clicks are not in the map: they come through the grid's own OnNotify event
// to OnGridNotify.
DUI_BEGIN_MESSAGE_MAP(ExecPoolPage, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, ExecPoolPage::OnNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, ExecPoolPage::OnNotify)
DUI_ON_MSGTYPE(L"data_time_ex_notify_set_time", ExecPoolPage::OnNotify)
DUI_ON_MSGTYPE(L"gridlist_menu", ExecPoolPage::OnNotify)
DUI_ON_MSGTYPE(L"errorforioptionzxg", ExecPoolPage::OnNotify)
DUI_ON_MSGTYPE(kFocusGrid, ExecPoolPage::OnNotify)
DUI_END_MESSAGE_MAP()

ExecPoolPage::ExecPoolPage(const PageCreateContext& context, ExecPool kind, std::wstring layout)
    : KitPageWith(context, std::move(layout)), kind_(kind) {
  // Connected before the controls are bound, so a state change can arrive while the manager and
  // the chart are still null; OnMainWndState checks for both.
  GetMainWndStateSignal().connect(this, &ExecPoolPage::OnMainWndState);
}

ExecPoolPage::~ExecPoolPage() {
  GetMainWndStateSignal().disconnect(this);
  // The show and hide callbacks hold the hook and not the page. Clearing the pointer turns a call
  // that comes after the page is gone into a no-op.
  hook_->page = nullptr;
}

// The pie, bars and K-line chart may be absent from a layout, so their pointers are tested before
// use. OnCreated uses the picker and both grids without a test, so those can't simply be made
// optional.
std::vector<page_kit::RoleBinding> ExecPoolPage::Roles() {
  return {
      page_kit::Role("tab", L"tab_main", &tab_),
      page_kit::Role("picker", L"select_datetime", &picker_),
      page_kit::Role("grid", L"grid_stock", &grid_),
      page_kit::Role("trades", L"grid_exec", &exec_grid_),
      page_kit::OptionalRole("pie", L"pie_ratio", &pie_),
      page_kit::OptionalRole("bars", L"barchart", &bars_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
  };
}

bool ExecPoolPage::OnCreated() {
  picker_->todayDisabled = true;
  // Stays disabled until ShowDays has filled in the days that may be picked.
  picker_->SetEnabled(false);

  // The kind decides the stock grid's model once; later results refill this same model through
  // ShowRows or ShowList.
  if (kind_ == ExecPool::kDecrease) {
    model_ = new GridModelExecDecStock;
  } else if (kind_ == ExecPool::kMonitor) {
    model_ = new GridModelExecHoldStock;
  } else {
    model_ = new GridModelExecAddStock;
  }
  int day_type = kDayType180;
  // The grid takes the model's columns when it is handed the model.
  model_->SetData({}, day_type);
  grid_->SetDataModel(model_, -1);
  trades_model_ = NewTradesModel();
  // The grid takes the model's columns, which the list sets, when it is handed the model.
  trades_model_->SetData({});
  exec_grid_->SetDataModel(trades_model_, -1);
  // The callbacks below keep this raw pointer, which works because model_ is not replaced
  // afterwards. trades_model_ is replaced with each trade list, so it must not be captured this
  // way.
  grid_models::ExecStatModel* model = model_;
  // The grid deletes its model with itself, after the page's feeds have stopped.
  Follow([model] { model->SetVisible(true); }, [model] { model->SetVisible(false); });
  grid_->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
  ResetCharts();
  if (kchart_) {
    kchart_->SetPeriod(kDailyPeriod);
    kchart_->SetWatchListKeys(true);
    kchart_->SetOwnerFlag(false);
  }

  // The callbacks capture the page and use its models and controls, so they are set up after those
  // exist. The pool that holds them belongs to the page through pool_.
  ExecAddPool::View view;
  view.tab = [this](int item) { tab_->SelectItem(item); };
  view.days = [this](const std::vector<int32_t>& days) { ShowDays(days); };
  view.rows = [this](const ExecAddPool::Rows& rows) { ShowRows(rows); };
  view.list = [this](const std::vector<TopManagerTradeStockStat>& rows) { ShowList(rows); };
  view.trades = [this](const std::vector<data_web_signal::ExecTradeItem>& trades) {
    // A new model each time: the model keeps its changes when handed an empty list, and a stock
    // without trades must not show the previous stock's.
    trades_model_ = NewTradesModel();
    trades_model_->SetData(trades);
    exec_grid_->SetDataModel(trades_model_, -1);
    exec_grid_->Invalidate();
  };
  view.box = [this](const std::wstring& text, int icon) { ShowBox(text, icon); };
  pool_ = std::make_unique<ExecAddPool>(std::move(view), ProcessFilterLookups(), nullptr, CodeTableKnows(), nullptr, kind_);
  // Set once the pool and models exist, since from here a show or hide reaches OnShown and
  // OnHidden.
  hook_->page = this;
  Follow(
      [hook = hook_.get()] {
        if (hook->page) hook->page->OnShown();
      },
      [hook = hook_.get()] {
        if (hook->page) hook->page->OnHidden();
      },
      hook_);
  // Comes last because the replies arrive through the view, which touches the picker, the grids
  // and the models prepared above.
  pool_->RequestDayList();
  return true;
}

void ExecPoolPage::OnShown() {
  shown_ = true;
  if (kchart_) kchart_->OnVisible(true);
  // Sent asynchronously, so the focus moves in a later message and not in the middle of the show.
  // The page may be hidden by then, which is why FocusGrid checks shown_ again.
  if (DuiLib::CPaintManagerUI* pm = GetManager()) pm->SendNotify(this, kFocusGrid, 0, 0, true);
}

void ExecPoolPage::OnHidden() {
  shown_ = false;
  if (kchart_) kchart_->OnVisible(false);
}

void ExecPoolPage::FocusGrid() {
  // Hidden again before the notification came: the focus stays where it is.
  if (!shown_ || !GetManager()) return;
  grid_->SetFocus();
  grid_->SeleteRowFocus(grid_->GetCurRow());
}

void ExecPoolPage::OnMainWndState(int state, HWND window) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  // The signal isn't tied to one window, so the handle is compared with the page's own. A hidden
  // page leaves its chart alone, as OnShown turns the chart on when the page returns.
  if (!pm || pm->GetPaintWindow() != window || !shown_ || !kchart_) return;
  kchart_->OnVisible(state != kMinimised && state != kHidden);
}

void ExecPoolPage::ResetCharts() {
  if (pie_) {
    // AddItem adds to what the pie already holds, so the old slices have to go first.
    pie_->ClearItems();
    for (const ExecPieSlice& slice : EmptyExecPie()) pie_->AddItem(slice.value, slice.label.c_str(), slice.color);
    pie_->Invalidate();
  }
  if (bars_) bars_->SetData(EmptyExecBars());
}

// The monitoring pool shares the increase pool's trade model; only the decrease pool has its own.
grid_models::ExecChangeListModel* ExecPoolPage::NewTradesModel() const {
  if (kind_ == ExecPool::kDecrease) return new GridModelExecDecPositionChg;
  return new GridModelExecAddPositionChg;
}

// Days are yyyymmdd integers: dividing by 10000 leaves the year, the middle two digits are the
// month and the last two the day. The list must not be empty, because its last entry is read below
// and picked as the starting day.
void ExecPoolPage::ShowDays(const std::vector<int32_t>& days) {
  picker_->enabledDays.clear();
  for (int32_t day : days) {
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(day / 10000);
    date.wMonth = static_cast<WORD>(day / 100 % 100);
    date.wDay = static_cast<WORD>(day % 100);
    picker_->enabledDays.push_back(date);
  }
  picker_->SetEnabled(true);
  // Announces the day, which chooses it (data_time_ex_notify_set_time).
  const int32_t last = days.back();
  picker_->PickDate(last / 10000, last / 100 % 100, last % 100);
}

void ExecPoolPage::StepDay(int n) {
  // The pool only works out the target day, with 0 meaning there is none to move to. The choice
  // itself is made when the picker's notification reaches ChooseDate.
  const int32_t day = pool_->StepDay(n);
  if (day == 0) return;
  // Announces the day, which chooses it (data_time_ex_notify_set_time).
  picker_->PickDate(day / 10000, day / 100 % 100, day % 100);
}

void ExecPoolPage::ShowRows(const ExecAddPool::Rows& rows) {
  // The period is taken from the pool's filter at each refill, so the model shows the change
  // columns of the same period the rows were filtered by.
  int day_type = pool_->filter().day_type;
  model_->SetData(rows, day_type);
  grid_->Invalidate();
}

// Counterpart of ShowRows for rows that come as a sequence and not as a map by key, so repeated
// stocks and their order survive.
void ExecPoolPage::ShowList(const std::vector<TopManagerTradeStockStat>& rows) {
  int day_type = pool_->filter().day_type;
  model_->SetRows(rows, day_type);
  grid_->Invalidate();
}

void ExecPoolPage::SelectStock(int32_t security_id) {
  data_center::structs::StkInfo stock;
  data_center::SetStockFromSecurityID(stock, security_id);
  // The K-line chart is set before the pool is asked for the row, so it follows the selection even
  // when the pool has no row for the stock.
  if (kchart_) kchart_->SetStock(stock.market, AnsiToWide(stock.code.c_str()), true, kNewestDate, 0);
  const TopManagerTradeStockStat* row = pool_->SelectStock(stock.market, stock.code);
  if (!row) return;  // both charts stay as they were
  if (pie_) {
    pie_->ClearItems();
    for (const ExecPieSlice& slice : ExecSuccessPie(*row)) pie_->AddItem(slice.value, slice.label.c_str(), slice.color);
    pie_->Invalidate();
  }
  if (bars_) bars_->SetData(ExecReturnRangeBars(row->profitReturnRangeMonth6));
}

// All six edits are read at once and handed over together, so one search applies them as a set.
// The names are repeated in ClearSearch; an edit added here must be added there too.
void ExecPoolPage::Search() {
  DuiLib::CPaintManagerUI* pm = GetManager();
  ExecFilterEdits edits;
  edits.stock = EditText(pm, L"edit_stock");
  edits.limit_up_profit_day = EditText(pm, L"edit_limitup_profit_day");
  edits.incr_strength = EditText(pm, L"edit_incr_strength");
  edits.chng_pct = EditText(pm, L"edit_chng_pct");
  edits.chng_vol = EditText(pm, L"edit_chng_vol");
  edits.chng_money = EditText(pm, L"edit_chng_money");
  pool_->Search(edits);
}

void ExecPoolPage::ClearSearch() {
  // Looks at the filter in force, not at the edits: text typed but never searched with stays in
  // the box when no filter is set.
  if (!pool_->filter().AnySet()) return;
  DuiLib::CPaintManagerUI* pm = GetManager();
  for (const wchar_t* name : {L"edit_stock", L"edit_limitup_profit_day", L"edit_incr_strength", L"edit_chng_pct",
                              L"edit_chng_vol", L"edit_chng_money"}) {
    ClearEdit(pm, name);
  }
  // The edits are emptied first, so the box already matches the cleared filter when the pool's new
  // rows arrive.
  pool_->ClearSearch();
}

void ExecPoolPage::Export() {
  const auto stocks = pool_->ExportList();
  if (stocks.empty()) return;
  DuiLib::CPaintManagerUI* pm = GetManager();
  // The handler of the window holding this page is preferred; the default one serves when the page
  // has no manager or its window has no handler.
  global::IPageTagHandler* handler = pm ? FindPageTagHandler(pm->GetPaintWindow()) : nullptr;
  if (!handler) handler = GetDefaultPageTagHandler();
  if (!handler) return;
  std::vector<data_center::structs::StkInfo> list;
  list.reserve(stocks.size());
  for (const auto& [market, code] : stocks) list.push_back({market, code});
  handler->ShowOptionalStockPanel(list, "");
}

void ExecPoolPage::ShowBox(const std::wstring& text, int icon) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  const std::wstring caption = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
  ShowMsgBox(pm ? pm->GetPaintWindow() : nullptr, caption.c_str(), nullptr, text.c_str(), 0, icon);
}

void ExecPoolPage::OnNotify(DuiLib::TNotifyUI& msg) {
  // A notification may come without a sender; it then has an empty name and matches none of the
  // buttons or options.
  const std::wstring name = msg.pSender ? std::wstring(msg.pSender->GetName().GetData()) : std::wstring();
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (msg.sType == DUI_MSGTYPE_CLICK) {
    if (name == L"btn_open_filter" || name == L"btn_close_filter") {
      // The open and close buttons take turns: opening hides the first and shows the second along
      // with the filter box, and closing does the reverse.
      const bool open = name == L"btn_open_filter";
      ShowControl(pm, L"btn_open_filter", !open);
      ShowControl(pm, L"btn_close_filter", open);
      ShowControl(pm, L"layout_filter", open);
    } else if (name == L"btn_search") {
      Search();
    } else if (name == L"btn_clear_search") {
      ClearSearch();
    } else if (name == L"btn_export") {
      Export();
    } else if (name == L"retry_load") {
      pool_->Retry();
    } else if (name == L"btn_pre_day" || name == L"btn_next_day") {
      StepDay(name == L"btn_pre_day" ? -1 : 1);
    } else if (name == L"execmonitor_btn_jump2detail") {
      pool_->OpenExplain();
    }
  } else if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
    if (!option) return;
    const bool selected = option->IsSelected();
    // This option and the watch-list one are switches, so both states are passed on. Terms and
    // periods are choices among several, so only the option that became selected acts and a
    // deselected one is ignored.
    if (SameName(name, L"op_exec_hook_stock")) {
      pool_->SetHookOnly(selected);
      return;
    }
    if (SameName(name, L"op_optional_stock")) {
      pool_->SetWatchListOnly(selected);
      return;
    }
    if (SameName(name, L"op_short_term") || SameName(name, L"op_long_term")) {
      if (selected) pool_->ChooseTerm(SameName(name, L"op_short_term") ? 0 : 1);
      return;
    }
    for (const PeriodOption& period : kPeriodOptions) {
      if (SameName(name, period.name) && selected) pool_->SetDayType(period.day_type);
    }
  } else if (msg.sType == L"data_time_ex_notify_set_time" && msg.pSender == picker_) {
    pool_->ChooseDate(picker_->GetSelectDate());
  } else if (msg.sType == L"gridlist_menu" && msg.pSender == this && msg.lParam) {
    // lParam carries the address of the command that ShowLikeMenu's menu sends to this page; it is
    // read here, within the notification, and not kept.
    const auto& command = *reinterpret_cast<const GridMenuCommand*>(msg.lParam);
    if (!grid_ || !grid_->IsVisible()) {
      fw::log::LogWarning(L"[MarketHushenHangqingBaojiaPanel] menu_add m_pGrid的IsVisible是false");
      return;
    }
    const std::string content = LikeContentKey(static_cast<int16_t>(command.market), command.code);
    IGridWatchList* watch_list = GetGridWatchList();
    const std::wstring code = AnsiToWide(command.code.c_str());
    const short market = static_cast<short>(command.market);
    if (command.command == L"menu_add_zx") {
      // A refused addition stays silent.
      if (watch_list && watch_list->AddToZxg(market, code, 0) == 0) grid_->Invalidate();
    } else if (command.command == L"menu_delete_zx") {
      // The watch-list calls report success as 0. Having no watch-list is treated the same way, so
      // no refusal box appears for it.
      const int result = watch_list ? watch_list->DelFromZxg(market, code, 0) : 0;
      if (result == 0) {
        grid_->Invalidate();
      } else {
        PostRefusal(result);
      }
    } else if (command.command == L"menu_add_like") {
      pool_->Follow(true, content);
    } else if (command.command == L"menu_delete_like") {
      pool_->Follow(false, content);
    } else if (command.command == L"menu_add_zx_and_like") {
      // The follow goes out first and doesn't depend on the watch-list: if the addition is
      // refused, the user sees the refusal but the follow stands.
      pool_->Follow(true, content);
      const int result = watch_list ? watch_list->AddToZxg(market, code, 0) : 0;
      if (result == 0) {
        grid_->Invalidate();
      } else {
        PostRefusal(result);
      }
    }
  } else if (msg.sType == kFocusGrid && msg.pSender == this) {
    FocusGrid();
  } else if (msg.sType == L"errorforioptionzxg" && msg.pSender == this) {
    ShowZxgRefusal(static_cast<int>(msg.wParam), pm ? pm->GetPaintWindow() : nullptr);
  }
}

void ExecPoolPage::PostRefusal(int result) {
  // Posted: the box must not open inside the menu's click.
  if (DuiLib::CPaintManagerUI* pm = GetManager()) {
    // The result code travels in wParam and comes back to OnNotify, which passes it to
    // ShowZxgRefusal.
    pm->SendNotify(this, L"errorforioptionzxg", static_cast<WPARAM>(result), 0, true);
  }
}

bool ExecPoolPage::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid_) return true;
  const bool select = msg->sType == L"notify_grid_select";
  // A right click counts only with lParam set, because the menu's position is read from it.
  const bool right_click = msg->sType == L"notify_grid_right_click" && msg->lParam;
  if (!select && !right_click) return true;
  const std::shared_ptr<void> data = model_->GetRowUserData(static_cast<int>(msg->wParam));
  if (!data) return true;
  // The model hands out untyped row data, so this cast relies on each of the three stock models
  // storing an HQRowIndex. |data| keeps the row alive while the menu or selection uses it.
  const auto* row = static_cast<const HQRowIndex*>(data.get());
  const std::string code = WideToAnsi(row->code);
  if (select) {
    // Market and code are packed into one id here, and SelectStock unpacks them again.
    SelectStock(data_center::GetSecurityID(row->market, code));
  } else {
    const POINT at = *reinterpret_cast<const POINT*>(msg->lParam);
    // The page is passed as the menu's target, and the chosen command returns to OnNotify as
    // "gridlist_menu" with the page as sender.
    ShowLikeMenu(this, row->market, code, at.x, at.y);
  }
  return true;
}

}  // namespace exec_pages
