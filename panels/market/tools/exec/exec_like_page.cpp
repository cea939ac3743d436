/*
 * Shows the stocks in the process's LikeMap, with a chart and a list of executives' changes for
 * the selected one. Opening the page asks for the trading days; their reply fills the date picker,
 * picks the last day and draws the followed stocks. The selected stock, the picked date and the
 * chosen span together make up one query, which is sent again whenever one of them changes.
 * Unfollowing goes through the server first, and only its successful reply takes the stock out of
 * the map and redraws the list. Showing and hiding the page switches the chart and the list's
 * model on and off.
 */
#include "panels/market/tools/exec/exec_like_page.h"

#include <utility>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "data_center/structs/records.h"
#include "panels/market/tools/exec/exec_add_pool.h"
#include "panels/market/tools/exec/exec_pool_filter.h"
#include "panels/market/tools/exec/like_map.h"
#include "panels/market/tools/exec/menu_like.h"
#include "platform/respack/string_bundle.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid_models/tool_pages/exec_models.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "webapi/data_web.h"
#include "webapi/strategy_requests.h"

namespace exec_pages {

using data_web_signal::GetDayListRsp;
using data_web_signal::GetDelLikeRsp;
using data_web_signal::GetExecListRsp;

// The page's three reply receivers, each with its own reply type. Their callbacks hold a bare
// pointer to the page and use its controls without a test, so they must exist only while the page
// and its controls do.
struct MarketHuShenToolExecLikePanel::Receivers {
  explicit Receivers(MarketHuShenToolExecLikePanel* page)
      : days(ui_data::web_answers::DayList{},
             [page](bool ok, const GetDayListRsp& r) { page->OnDayList(ok, r.dateList); }),
        changes(ui_data::web_answers::GetExecList{},
                [page](bool ok, const GetExecListRsp& r) {
                  // A failed reply keeps the rows there were.
                  if (!ok) return;
                  // Each successful reply gets a new model, and changes_model_ is moved to it in
                  // the same step as the grid, so the member does not go on pointing at the model
                  // that was replaced.
                  page->changes_model_ = new GridModelExecPositionChg;
                  page->changes_model_->SetData(r.items);
                  page->exec_grid_->SetDataModel(page->changes_model_, -1);
                  page->exec_grid_->Invalidate();
                }),
        unfollow(ui_data::web_answers::GetDelLike{},
                 [page](bool ok, const GetDelLikeRsp& r) { page->OnUnfollowed(ok, r.followContent); }) {}

  ui_data::WebAnswerReceiver<GetDayListRsp> days;
  ui_data::WebAnswerReceiver<GetExecListRsp> changes;
  ui_data::WebAnswerReceiver<GetDelLikeRsp> unfollow;
};

namespace {

// Pairs the name of a span option in the layout with the day type sent in the query.
struct SpanOption {
  const wchar_t* name;
  int day_type;
};
constexpr SpanOption kSpanOptions[] = {
    {L"op_30_days", kDayType30}, {L"op_60_days", kDayType60}, {L"op_90_days", kDayType90}, {L"op_180_days", kDayType180}};

constexpr wchar_t kLikeFocusGrid[] = L"sethqbjgridfocus";
constexpr wchar_t kZxgRefused[] = L"errorforioptionzxg";
// The K-line chart's day period and the newest date it binds a stock at.
constexpr int kLikeChartPeriod = 0;
// The largest 32-bit signed value. Dates here are numbers such as 20240315, so no date of that
// form exceeds it.
constexpr int kLikeNewestDate = 0x7FFFFFFF;
// The main window's states in which none of it is seen.
constexpr int kWindowMinimised = 0;
constexpr int kWindowHidden = 3;
// RequestChanges asks for page 1 alone, so this is also the most rows a query asks for.
constexpr int kPageSize = 100;

// Makes |id| the one request whose reply this receiver acts on. |kept| is the page's own id field,
// 0 while nothing has been asked. With 7 kept and 9 new, 7 is forgotten, 9 is stored and then
// expected. Call it before sending, so the receiver knows the id when the reply comes.
template <class Receiver>
void ExpectLatest(Receiver& receiver, int64_t& kept, int64_t id) {
  if (kept) receiver.Forget(kept);
  kept = id;
  receiver.Expect(id);
}

}  // namespace

// All the notifications end in OnNotify, which tells them apart by type and sender. A new type
// needs an entry here as well as a branch there.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolExecLikePanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHuShenToolExecLikePanel::OnNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHuShenToolExecLikePanel::OnNotify)
DUI_ON_MSGTYPE(L"data_time_ex_notify_set_time", MarketHuShenToolExecLikePanel::OnNotify)
DUI_ON_MSGTYPE(L"gridlist_menu", MarketHuShenToolExecLikePanel::OnNotify)
DUI_ON_MSGTYPE(kZxgRefused, MarketHuShenToolExecLikePanel::OnNotify)
DUI_ON_MSGTYPE(kLikeFocusGrid, MarketHuShenToolExecLikePanel::OnNotify)
DUI_END_MESSAGE_MAP()

MarketHuShenToolExecLikePanel::MarketHuShenToolExecLikePanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout), web_(DataWeb::GetInstance()) {
  GetMainWndStateSignal().connect(this, &MarketHuShenToolExecLikePanel::OnMainWndState);
}

MarketHuShenToolExecLikePanel::~MarketHuShenToolExecLikePanel() {
  GetMainWndStateSignal().disconnect(this);
  // The show and hide callbacks test this pointer, so clearing it turns them into no-ops once the
  // page is gone.
  hook_->page = nullptr;
}

// The page is built on the first four controls, which the code below uses without a null test. The
// chart alone may be missing, so every use of kchart_ is guarded.
std::vector<page_kit::RoleBinding> MarketHuShenToolExecLikePanel::Roles() {
  return {
      page_kit::Role("tab", L"tab_main", &tab_),
      page_kit::Role("picker", L"select_datetime", &picker_),
      page_kit::Role("grid", L"grid_stock", &grid_),
      page_kit::Role("changes", L"grid_exec", &exec_grid_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
  };
}

// Sets the page up in a fixed order: models into the grids, then the receivers and the hook, and
// the first request last, since its reply works on all of these. The picker stays disabled until
// the days are known.
bool MarketHuShenToolExecLikePanel::OnCreated() {
  picker_->todayDisabled = true;
  picker_->SetEnabled(false);
  // The grids take their models' columns when they are handed the models.
  like_model_ = new GridModelExecLikeStock;
  // An empty model gives the grid its columns and its no-data text before any reply has come.
  like_model_->SetData({});
  grid_->SetDataModel(like_model_, -1);
  grid_->SetNoDataTips(L"暂无数据");
  if (GridCtrl* inner = grid_->GetGrid()) {
    inner->SetDefaultSortColumn(2);
    inner->SetSortColumn(2, false);
  }
  changes_model_ = new GridModelExecPositionChg;
  changes_model_->SetData({});
  exec_grid_->SetDataModel(changes_model_, -1);
  exec_grid_->SetNoDataTips(L"暂无数据");
  if (GridCtrl* inner = exec_grid_->GetGrid()) {
    inner->SetDefaultSortColumn(4);
    inner->SetSortColumn(4, false);
  }
  grid_->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
  if (kchart_) {
    kchart_->SetPeriod(kLikeChartPeriod);
    kchart_->SetWatchListKeys(true);
    kchart_->SetOwnerFlag(false);
  }
  // Must come before RequestDayList, which registers its request id with these receivers.
  receivers_ = std::make_unique<Receivers>(this);
  hook_->page = this;
  // This Follow has nothing to do with followed stocks: it hands over the callbacks for the page
  // being shown and hidden. They reach the page through the hook, which the destructor clears.
  Follow(
      [hook = hook_.get()] {
        if (hook->page) hook->page->OnShown();
      },
      [hook = hook_.get()] {
        if (hook->page) hook->page->OnHidden();
      },
      hook_);
  RequestDayList();
  return true;
}

// Serves both the first load and the retry button. The loading item stays up until OnDayList
// replaces it.
void MarketHuShenToolExecLikePanel::RequestDayList() {
  tab_->SelectItem(kTabLoading);
  CParamTemplate params;
  HttpRequestInfo request = web_->NewRequest(L"IDR_URL_GET_EXEC_DATE_LIST", params);
  ExpectLatest(receivers_->days, day_list_id_, request.id);
  web_->GetExecDayList(request);
}

void MarketHuShenToolExecLikePanel::OnDayList(bool ok, const std::vector<int32_t>& days) {
  // An empty list counts as a failure, because the code below takes the last day of the list.
  if (!ok || days.empty()) {
    fw::log::LogError(L"[MarketHuShenToolExecLikePanel] 高管交易日列表请求失败");
    days_loaded_ = false;
    tab_->SelectItem(kTabFailed);
    return;
  }
  days_loaded_ = true;
  // Replaces the trading days shared by the process, not a list of this page's own.
  TradeDayMgr::GetInstance()->m_dayList.assign(days.begin(), days.end());
  // Cleared first, so that a second reply does not add its days to those of the first.
  picker_->enabledDays.clear();
  for (int32_t day : days) {
    SYSTEMTIME date{};
    // The day is a yyyymmdd number: 20240315 / 10000 is 2024, 20240315 / 100 % 100 is 3 and
    // 20240315 % 100 is 15.
    date.wYear = static_cast<WORD>(day / 10000);
    date.wMonth = static_cast<WORD>(day / 100 % 100);
    date.wDay = static_cast<WORD>(day % 100);
    picker_->enabledDays.push_back(date);
  }
  picker_->SetEnabled(true);
  // Announces the day (data_time_ex_notify_set_time), which sets the deadline.
  const int32_t last = days.back();
  // The notification leads to RequestChanges, which sends nothing as long as no stock has been
  // selected.
  picker_->PickDate(last / 10000, last / 100 % 100, last % 100);
  ShowLiked();
}

// Rebuilds the list from the map as it is now, for the first load, for a return to the page and
// after an unfollow. With nothing followed it switches to that tab item and builds no model.
void MarketHuShenToolExecLikePanel::ShowLiked() {
  tab_->SelectItem(kTabContent);
  const LikeMap::Items likes = GetLikeMap().items();
  if (likes.empty()) {
    tab_->SelectItem(kTabNothingFollowed);
    return;
  }
  if (shown_) grid_->SetFocus();
  // The grid deletes the model it had, whose destructor stops its feed.
  like_model_ = new GridModelExecLikeStock;
  like_model_->SetData(likes);
  grid_->SetDataModel(like_model_, -1);
  // A model made while the page is hidden is not switched on; OnShown builds a fresh one once the
  // days are loaded.
  if (shown_) like_model_->SetVisible(true);
  grid_->Invalidate();
}

// The code is kept for later queries, so a new date or span applies to the same stock. The market
// goes only to the chart, as the query for the changes has no field for it.
void MarketHuShenToolExecLikePanel::SelectStock(int16_t market, const std::string& code) {
  code_ = code;
  if (kchart_) kchart_->SetStock(market, AnsiToWide(code.c_str()), true, kLikeNewestDate, 0);
  RequestChanges();
}

// Builds the query from the stock, the deadline and the span held by the page. Whoever changes one
// of them stores it first and then calls this. Without a stock nothing is sent.
void MarketHuShenToolExecLikePanel::RequestChanges() {
  if (code_.empty()) return;
  strategy_requests::ExecListQuery query;
  query.code = AnsiToWide(code_.c_str());
  query.deadline = std::to_wstring(deadline_);
  query.day_type = std::to_wstring(day_type_);
  query.page_no = 1;
  query.page_size = kPageSize;
  query.stat_type = L"";
  HttpRequestInfo request = strategy_requests::ExecList(*web_, query);
  // Clicking quickly through several stocks leaves only the last request expected, so a slow reply
  // for an earlier one cannot replace its rows.
  ExpectLatest(receivers_->changes, changes_id_, request.id);
  web_->GetExecList(request);
}

// Only asks the server; the map and the list stay unchanged until OnUnfollowed gets a successful
// reply.
void MarketHuShenToolExecLikePanel::Unfollow(const std::string& content) {
  HttpRequestInfo request = strategy_requests::Like(*web_, false, static_cast<int32_t>(UserDataMgr::GetInstance().user_id),
                                                    AnsiToWide(content.c_str()), kExecLikeModule);
  ExpectLatest(receivers_->unfollow, unfollow_id_, request.id);
  web_->GetDelLike(request);
}

void MarketHuShenToolExecLikePanel::OnUnfollowed(bool ok, const std::string& content) {
  if (!ok) {
    ShowBox(L"取消关注失败，请重试", kBoxIconError);
    return;
  }
  // The key comes from the reply, not from the selected row, which may have changed since the
  // request.
  GetLikeMap().Erase(content);
  // The list is redrawn before the box holds the window.
  ShowLiked();
  ShowBox(L"取消关注成功", kBoxIconOk);
}

void MarketHuShenToolExecLikePanel::ShowBox(const std::wstring& text, int icon) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  const std::wstring caption = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
  ShowMsgBox(pm ? pm->GetPaintWindow() : nullptr, caption.c_str(), nullptr, text.c_str(), 0, icon);
}

// |result| travels in wParam and comes back to the kZxgRefused branch of OnNotify, which shows the
// box.
void MarketHuShenToolExecLikePanel::PostRefusal(int result) {
  // Posted: the box must not open inside the menu's click.
  if (DuiLib::CPaintManagerUI* pm = GetManager()) pm->SendNotify(this, kZxgRefused, static_cast<WPARAM>(result), 0, true);
}

void MarketHuShenToolExecLikePanel::OnShown() {
  // Set before ShowLiked, which reads it to decide on the focus and on switching the new model on.
  shown_ = true;
  if (kchart_) kchart_->OnVisible(true);
  // Follows made or dropped on the pool pages show on return; a page still loading keeps its
  // loading or failure item.
  if (days_loaded_) {
    ShowLiked();
  } else if (like_model_) {
    like_model_->SetVisible(true);
  }
  // Posted, so the focus is set after this call has returned; FocusGrid checks again whether the
  // page is still shown.
  if (DuiLib::CPaintManagerUI* pm = GetManager()) pm->SendNotify(this, kLikeFocusGrid, 0, 0, true);
}

void MarketHuShenToolExecLikePanel::OnHidden() {
  // Cleared so that a focus notification still waiting, or a change of the main window's state,
  // does nothing on the hidden page.
  shown_ = false;
  if (kchart_) kchart_->OnVisible(false);
  if (like_model_) like_model_->SetVisible(false);
}

void MarketHuShenToolExecLikePanel::FocusGrid() {
  // Hidden again before the notification came: the focus stays where it is.
  if (!shown_ || !GetManager()) return;
  grid_->SetFocus();
  grid_->SeleteRowFocus(grid_->GetCurRow());
}

// Follows the state of the window this page is in and ignores other windows. State 0 or 3 switches
// the chart off and any other switches it on, but only while the page is shown, so restoring the
// window does not wake the chart of a hidden page.
void MarketHuShenToolExecLikePanel::OnMainWndState(int state, HWND window) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm || pm->GetPaintWindow() != window || !shown_ || !kchart_) return;
  kchart_->OnVisible(state != kWindowMinimised && state != kWindowHidden);
}

void MarketHuShenToolExecLikePanel::OnNotify(DuiLib::TNotifyUI& msg) {
  // A notification without a sender gets an empty name, which matches no control below.
  const std::wstring name = msg.pSender ? std::wstring(msg.pSender->GetName().GetData()) : std::wstring();
  if (msg.sType == DUI_MSGTYPE_CLICK) {
    if (name == L"retry_load") RequestDayList();
  } else if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
    if (!option || !option->IsSelected()) return;
    for (const SpanOption& span : kSpanOptions) {
      if (DuiLib::CDuiString(name.c_str()).CompareNoCase(span.name) == 0) {
        day_type_ = span.day_type;
        RequestChanges();
      }
    }
  } else if (msg.sType == L"data_time_ex_notify_set_time" && msg.pSender == picker_) {
    // Reached both when the user picks a date and when OnDayList picks the last day, so the
    // deadline is set in this one place.
    deadline_ = picker_->GetSelectDate();
    RequestChanges();
  } else if (msg.sType == L"gridlist_menu" && msg.pSender == this && msg.lParam) {
    // lParam carries a pointer to the command, hence the null test before it is read.
    OnMenu(*reinterpret_cast<const GridMenuCommand*>(msg.lParam));
  } else if (msg.sType == kLikeFocusGrid && msg.pSender == this) {
    FocusGrid();
  } else if (msg.sType == kZxgRefused && msg.pSender == this) {
    DuiLib::CPaintManagerUI* pm = GetManager();
    ShowZxgRefusal(static_cast<int>(msg.wParam), pm ? pm->GetPaintWindow() : nullptr);
  }
}

void MarketHuShenToolExecLikePanel::OnMenu(const GridMenuCommand& command) {
  if (!grid_->IsVisible()) {
    fw::log::LogWarning(L"[MarketHushenHangqingBaojiaPanel] menu_add m_pGrid的IsVisible是false");
    return;
  }
  const int16_t market = static_cast<int16_t>(command.market);
  const std::wstring code = AnsiToWide(command.code.c_str());
  IGridWatchList* watch_list = GetGridWatchList();
  if (command.command == L"menu_add_zx" || command.command == L"menu_delete_zx") {
    if (!watch_list) return;
    // 0 means the watch list took the change, and the grid is redrawn to show it. Any other result
    // is passed on as the reason for the refusal.
    const int result = command.command == L"menu_add_zx" ? watch_list->AddToZxg(market, code, 0)
                                                         : watch_list->DelFromZxg(market, code, 0);
    if (result == 0) {
      grid_->Invalidate();
    } else {
      PostRefusal(result);
    }
  } else if (command.command == L"menu_delete_like") {
    // The key is made from market and code together, in the form that the request and the map
    // share.
    Unfollow(LikeContentKey(market, command.code));
  }
  // Following is never offered here: every listed stock is followed.
}

// Turns a grid event into a stock: a selection loads its chart and changes, a right click opens
// its menu. It returns true on every path, also for events it ignores.
bool MarketHuShenToolExecLikePanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid_ || !like_model_) return true;
  const bool select = msg->sType == L"notify_grid_select";
  // Without a position in lParam a right click is ignored, because the menu is placed at that
  // point.
  const bool right_click = msg->sType == L"notify_grid_right_click" && msg->lParam;
  if (!select && !right_click) return true;
  // wParam is the row number; a row without data is ignored. The shared pointer keeps the row's
  // data alive while it is read below.
  const std::shared_ptr<void> data = like_model_->GetRowUserData(static_cast<int>(msg->wParam));
  if (!data) return true;
  const auto* row = static_cast<const HQRowIndex*>(data.get());
  const std::string code = WideToAnsi(row->code);
  if (select) {
    SelectStock(row->market, code);
  } else {
    const POINT at = *reinterpret_cast<const POINT*>(msg->lParam);
    // The page passes itself along; OnNotify accepts a "gridlist_menu" command only with this page
    // as its sender.
    ShowLikeMenu(this, row->market, code, at.x, at.y);
  }
  return true;
}

}  // namespace exec_pages
