/*
 * Runs a page made of a table of seats that grows while it is scrolled, a paged table of the
 * selected seat's stocks and a web view told about the same selection. The first list request
 * waits for the grid to have a size; options, search and sorting start the list again from row
 * zero, and scrolling appends to it. Selecting a seat asks for its stocks and calls a script in
 * the web view. The seat list and the stock table each remember the id of their newest request,
 * and a reply with another id is dropped.
 */
#include "panels/market/longhubang/xwjj_panel.h"

#include <strings.h>

#include <algorithm>
#include <utility>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "panels/market/longhubang/listing_pane.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/stock_detail_opening.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/grid_model_lhb_listing.h"
#include "ui/grid_models/grid_model_lhb_stats.h"
#include "web/cef_web_ui.h"
#include "web/js_literal.h"
#include "webapi/data_web.h"
#include "webapi/lhb_requests.h"

namespace longhubang {

namespace {

// One table serves two option groups. A zero leaves that setting alone: op_period_month sets
// period_ to 2 and keeps list_mode_, while op_lhb_xwjj_attention sets list_mode_ to 2 and keeps
// period_.
struct XwjjOptionRow {
  const wchar_t* name;
  int period;     // 0: not a period option
  int list_mode;  // 0: not a list-mode option
};
constexpr XwjjOptionRow kXwjjOptions[] = {
    {L"op_period_week", 1, 0},   {L"op_period_month", 2, 0},  {L"op_period_3month", 3, 0},
    {L"op_period_year", 4, 0},   {L"op_lhb_xwjj_all", 0, 1},  {L"op_lhb_xwjj_attention", 0, 2},
};

// Stored in failed_stage_ when the seat list fails and set back to 0 by the next good reply.
// OnRetryLoad acts only while it is set.
constexpr int kXwjjFailedStage = 4;

}  // namespace

// Clicks on the search and retry buttons go to the entries with their names. Other clicks reach
// OnPageButton, which asks for nothing unless a paging target comes out of the click.
DUI_BEGIN_MESSAGE_MAP(MarketLongHuBangXwjjPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketLongHuBangXwjjPanel::OnOptionSelected)
DUI_ON_CLICK_CTRNAME(L"xwjj_search_btn", MarketLongHuBangXwjjPanel::OnSearchClick)
DUI_ON_CLICK_CTRNAME(L"retry_load", MarketLongHuBangXwjjPanel::OnRetryLoad)
DUI_ON_CLICK_CTRNAME(L"retry_load_sub", MarketLongHuBangXwjjPanel::OnRetrySub)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketLongHuBangXwjjPanel::OnPageButton)
DUI_ON_MSGTYPE(DUI_MSGTYPE_RETURN, MarketLongHuBangXwjjPanel::OnReturn)
DUI_END_MESSAGE_MAP()

MarketLongHuBangXwjjPanel::MarketLongHuBangXwjjPanel(const PageCreateContext& context,
                                                     market_common::DurationSeams seams)
    : KitPageWith(context, kLayout),
      duration_seams_(std::move(seams)),
      list_replies_(ui_data::web_answers::GetLhbHeroBranchStat{},
                    [this](bool ok, const data_web_signal::GetLhbHeroBranchStatRsp& r) { OnBranchListReply(ok, r); }),
      stock_replies_(ui_data::web_answers::GetLhbSeatToStocksSummary{},
                     [this](bool ok, const data_web_signal::GetLhbBranchSeatStockRsp& r) { OnBranchStocksReply(ok, r); }) {}

MarketLongHuBangXwjjPanel::~MarketLongHuBangXwjjPanel() {
  // The web control goes with the control tree after this page.
  if (web_) web_->ClearLoadCallbacks();
  // The handler on the sort event captured this page, so it has to be removed before the page is
  // gone.
  if (model_) model_->sortKeyEvent.Remove(this);
}

// Each role is optional, so a layout may lack any of these controls and the pointer stays null.
// That is why the methods check the pointers before using them.
std::vector<page_kit::RoleBinding> MarketLongHuBangXwjjPanel::Roles() {
  return {
      page_kit::OptionalRole("list_tab", L"lhb_xwjj_tab", &list_tab_),
      page_kit::OptionalRole("grid", L"grid_branch", &grid_),
      page_kit::OptionalRole("stocks_tab", L"lhb_xxjj_sbgg_tab", &stocks_tab_),
      page_kit::OptionalRole("stock_grid", L"grid_branch_stock", &stock_grid_),
      page_kit::OptionalRole("paging", L"pageinfolayout", &paging_),
      page_kit::OptionalRole("page_label", L"page_info_label", &page_label_),
      page_kit::OptionalRole("page_up", L"page_up_btn", &page_up_),
      page_kit::OptionalRole("page_down", L"page_down_btn", &page_down_),
      page_kit::OptionalRole("web_tab", L"lhb_xxjj_web_tab", &web_tab_),
      page_kit::OptionalRole("web", L"xwtsWeb", &web_),
      page_kit::OptionalRole("search_edit", L"xwjj_search_edit", &search_edit_),
      page_kit::OptionalRole("attention_layout", L"hyout_xwjj_attention", &attention_layout_),
  };
}

bool MarketLongHuBangXwjjPanel::OnCreated() {
  visible_time_ = page_kit::TimeVisibleSpans(*this, "lhjj", "xwjj", duration_seams_);
  GetMainWndStateSignal().connect(visible_time_.get(), &page_kit::VisibleTimer::OnMainWndStateChanged);
  OnNotify.Add(this, [this](void* param) { return OnPageNotify(param); });
  if (grid_) {
    // One handler per grid: a grid keeps one per owner.
    grid_->OnNotify.Add(this, [this](void* param) { return OnBranchGridNotify(param); });
    grid_->OnSize.Add(this, [this](void*) {
      OnBranchGridSized();
      return true;
    });
    grid_->SetNoDataTips(L"暂无数据");
  }
  if (stock_grid_) {
    stock_grid_->SetNoDataTips(L"暂无上榜股票");
    stock_grid_->OnNotify.Add(this, [this](void* param) { return OnStockGridNotify(param); });
  }
  // The load callbacks are static functions that get this page back as their user pointer. The
  // returned address is kept so that ShowsOwnPage can compare it with what the control shows
  // later.
  web_page_ = LoadServicePage(web_, L"IDR_URL_LHB_XWJJ", this, {&OnWebLoading, &OnWebLoaded, &OnWebFailed});
  if (attention_layout_) attention_layout_->SetVisible(false);
  // These are the values of op_period_week and op_lhb_xwjj_all in the option table.
  period_ = 1;
  list_mode_ = 1;
  // The first list request waits until the grid knows how many rows a page holds.
  if (grid_ && PageRows() > 0) OnBranchGridSized();
  return true;
}

void MarketLongHuBangXwjjPanel::SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

// Counts the whole rows that fit below the header and above the bottom strip. With a height of
// 430, a header of 30, no strip and rows of 20 the result is 20; a partly visible row is not
// counted. A missing grid, no room or a row height of zero gives 0, which also avoids a division
// by zero.
int MarketLongHuBangXwjjPanel::PageRows() const {
  GridCtrl* inner = grid_ ? grid_->GetGrid() : nullptr;
  if (!inner) return 0;
  // The control reports its new size before its grid lays out, so the rows are counted here
  // from the figures the grid counts them with.
  const RECT rc = grid_->GetPos();
  const int body = rc.bottom - rc.top - inner->GetHeaderHeight() - inner->BottomStripHeight();
  return body > 0 && inner->GetRowHeight() > 0 ? body / inner->GetRowHeight() : 0;
}

// The chunk only grows, so shrinking the window does not shrink later requests. A request id of 0
// means no list was asked for yet, so later size changes do not load the list again.
void MarketLongHuBangXwjjPanel::OnBranchGridSized() {
  chunk_rows_ = std::max(chunk_rows_, PageRows());
  if (chunk_rows_ > 0 && list_request_id_ == 0) ReloadBranchList();
}

void MarketLongHuBangXwjjPanel::RequestBranchList(int start, int end) {
  // The web client encodes the typed text itself.
  const std::wstring search = search_edit_ ? std::wstring(search_edit_->GetText().GetData()) : std::wstring();
  // Keeps LoadMoreBranches from asking again until this request is answered.
  pending_ = true;
  // Only one list request is waited for at a time; the earlier one is given up before its id is
  // overwritten.
  if (list_request_id_) list_replies_.Forget(list_request_id_);
  list_request_id_ = DataWeb::GetInstance()->GetLhbHeroBranchStat(start, end, sort_direction_, period_, list_mode_ == 2,
                                                                  sort_field_, search);
  list_replies_.Expect(list_request_id_);
}

// Starts over with two screens of rows, 0 to 40 for a chunk of 20. The old rows stay in the grid
// until the reply comes, and new_model_ makes that reply replace them. With both counters at 0,
// scrolling in the meantime asks for nothing.
void MarketLongHuBangXwjjPanel::ReloadBranchList() {
  loaded_ = 0;
  total_ = 0;
  new_model_ = true;
  pending_ = false;
  RequestBranchList(0, 2 * chunk_rows_);
}

void MarketLongHuBangXwjjPanel::LoadMoreBranches() {
  const int top = grid_ ? grid_->GetTopRow() : -1;
  // Asks for more once fewer than two chunks are loaded past the top row. With a chunk of 20, 41
  // rows loaded, 100 in total and the top row at 5, 41 < 45 holds and rows 41 to 81 are requested;
  // with the top row at 0 nothing happens.
  if (loaded_ < total_ && loaded_ < top + 2 * chunk_rows_ && !pending_)
    RequestBranchList(loaded_, std::min(total_, std::max(top, loaded_) + 2 * chunk_rows_));
}

void MarketLongHuBangXwjjPanel::OnBranchListReply(bool ok, const data_web_signal::GetLhbHeroBranchStatRsp& reply) {
  if (reply.id != list_request_id_) return;
  pending_ = false;
  // A failure changes the tab pages but leaves the model and the counters as they are.
  if (!ok) {
    failed_stage_ = kXwjjFailedStage;
    SelectTab(list_tab_, 3);
    SelectTab(web_tab_, 2);
    return;
  }
  failed_stage_ = 0;
  total_ = reply.total;
  if (total_ <= 0) {
    SelectTab(list_tab_, 2);
    SelectTab(web_tab_, 2);
    return;
  }
  SelectTab(list_tab_, 0);
  SelectTab(web_tab_, 0);
  if (!grid_ || reply.branches.empty()) return;
  std::vector<HeroBranchStatItem> rows;
  rows.reserve(reply.branches.size());
  for (const data_web_signal::LhbHeroBranch& branch : reply.branches) rows.push_back(HeroBranchStatFromWeb(branch));
  // The first reply after a reload gets a fresh model; replies to scrolling are appended to the
  // current one.
  if (!model_ || new_model_) {
    // The old model must let go of its handler before the pointer to it is overwritten.
    if (model_) model_->sortKeyEvent.Remove(this);
    model_ = new GridModelBranchSeat;
    model_->SetData(rows, period_, total_);
    model_->sortKeyEvent.Add(this, [this](void* param) {
      if (param) OnBranchSortField(*static_cast<const std::wstring*>(param));
      return true;
    });
    grid_->SetDataModel(model_, 1);
    model_->SetVisible(true);
    new_model_ = false;
  } else {
    model_->AppendData(rows);
  }
  grid_->Invalidate();
  // A row is chosen only when none is current, so appending rows does not move the user's
  // selection.
  if (grid_->GetCurRow() < 0) grid_->SelectRow(0);
  // limitEnd is the index of the last row delivered, so 40 means that 41 rows are loaded.
  loaded_ = reply.limitEnd + 1;
  // A short reply may leave less than two chunks, and without a scroll nothing would ask for the
  // rest. The scroll notification is posted, so it runs after this reply is finished, and
  // LoadMoreBranches ends the chain once total_ is reached.
  if (loaded_ < grid_->GetTopRow() + 2 * chunk_rows_ && GetManager())
    GetManager()->SendNotify(grid_, L"notify_grid_scroll", 0, 0, true);
}

// The same field again turns the direction round; another field keeps the present direction.
// Unlike a reload this leaves new_model_ alone, so the current model is emptied and refilled
// unless a reload is still waiting for its reply.
void MarketLongHuBangXwjjPanel::OnBranchSortField(const std::wstring& field) {
  if (field == sort_field_) sort_direction_ = !sort_direction_;
  else sort_field_ = field;
  loaded_ = 0;
  total_ = 0;
  pending_ = false;
  if (model_) model_->ClearData();
  if (grid_) {
    // With no current row left, the reply selects the first row of the new order.
    grid_->ClearSelectRows();
    if (GridCtrl* inner = grid_->GetGrid()) inner->SetCurrentRow(-1);
  }
  RequestBranchList(0, 2 * chunk_rows_);
}

void MarketLongHuBangXwjjPanel::OnOptionSelected(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  for (const XwjjOptionRow& row : kXwjjOptions) {
    // Names are compared without regard to case. Selection changes of controls outside the table
    // fall through and do nothing.
    if (wcscasecmp(name.c_str(), row.name) != 0) continue;
    if (row.period) period_ = row.period;
    if (row.list_mode) list_mode_ = row.list_mode;
    // The request reads the search box, so the box is emptied before the reload for the new option
    // to list all names.
    if (search_edit_) search_edit_->SetText(L"");
    ReloadBranchList();
    return;
  }
}

void MarketLongHuBangXwjjPanel::OnSearchClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  ReloadBranchList();
}

void MarketLongHuBangXwjjPanel::OnRetryLoad(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (failed_stage_ == kXwjjFailedStage) ReloadBranchList();
}

void MarketLongHuBangXwjjPanel::OnRetrySub(DuiLib::TNotifyUI& msg) {
  (void)msg;
  // Starts again at the first page for the selected seat.
  RequestBranchStocks(period_, 1, selected_code_);
}

void MarketLongHuBangXwjjPanel::OnReturn(DuiLib::TNotifyUI& msg) {
  // Comparing the class name with a std::wstring compares the characters and not the two pointers.
  if (msg.pSender && msg.pSender == search_edit_ && msg.pSender->GetClass() == std::wstring(L"EditUI") &&
      search_edit_->IsVisible())
    ReloadBranchList();
}

void MarketLongHuBangXwjjPanel::OnBranchSelected(int row_id, const std::string& code) {
  // Stored first, because the script call, the paging buttons and the retry read it. If the web
  // page has not loaded yet, the selection is kept and OnWebLoaded sends it.
  selected_code_ = code;
  if (web_) {
    selected_row_id_ = row_id;
    CallWebSelection();
  }
  RequestBranchStocks(period_, 1, code);
}

bool MarketLongHuBangXwjjPanel::ShowsOwnPage() const {
  return web_ && web_loaded_ && !web_page_.empty() && web_->GetPageUrl() == web_page_;
}

void MarketLongHuBangXwjjPanel::CallWebSelection() {
  // A page the control navigated to since is not ours to hand the token to.
  if (!ShowsOwnPage()) return;
  const std::string token = WideToUtf8(UserDataMgr::GetInstance().GetToken());
  // Code and token are turned into script string literals, so a quote inside them does not end the
  // argument.
  web_->ExecuteJavaScript("remoteSeatFunc(" + std::to_string(selected_row_id_) + ", " +
                          cefrel::QuoteJsString(selected_code_) + ", " + cefrel::QuoteJsString(token) + ", 3)");
}

void MarketLongHuBangXwjjPanel::RequestBranchStocks(int period, int page, const std::string& code) {
  SelectTab(stocks_tab_, 1);
  DataWeb* web = DataWeb::GetInstance();
  // The request is built before it is sent, so its id is already expected when the answer can
  // arrive.
  const HttpRequestInfo request = MakeLhbSeatToStocksSummaryRequest(*web, period, page, AnsiToWide(code));
  // Only this request's reply is shown; an earlier selection's still on its way is dropped.
  if (stocks_request_id_) stock_replies_.Forget(stocks_request_id_);
  stocks_request_id_ = request.id;
  stock_replies_.Expect(stocks_request_id_);
  web->GetLhbSeatToStocksSummary(request);
}

void MarketLongHuBangXwjjPanel::OnBranchStocksReply(bool ok, const data_web_signal::GetLhbBranchSeatStockRsp& reply) {
  if (reply.id != stocks_request_id_) return;
  if (!ok) {
    SelectTab(stocks_tab_, 3);
    return;
  }
  // The paging buttons work out their target page from this copy. A failed reply returns before
  // it, so the last good page stays known.
  branch_stocks_ = reply;
  UpdatePaging();
  if (stock_grid_) {
    // Each reply holds one page of stocks and replaces the rows, while the seat list appends.
    auto* model = new GridModelBranchSeatStock;
    model->SetData(reply.entries);
    stock_grid_->SetDataModel(model, 1);
    model->SetVisible(true);
    stock_grid_->Invalidate();
  }
  SelectTab(stocks_tab_, 0);
}

void MarketLongHuBangXwjjPanel::UpdatePaging() { ListingPaging{paging_, page_label_, page_up_, page_down_}.Show(branch_stocks_); }

void MarketLongHuBangXwjjPanel::OnPageButton(DuiLib::TNotifyUI& msg) {
  // A target of 0 means that the click leads to no page, and no request is made.
  if (const int page = ListingPaging::Target(msg, branch_stocks_)) RequestBranchStocks(period_, page, selected_code_);
}

bool MarketLongHuBangXwjjPanel::OnBranchGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid_) return true;
  if (msg->sType == L"notify_grid_scroll") {
    LoadMoreBranches();
  } else if (msg->sType == L"notify_grid_select") {
    const auto row = std::static_pointer_cast<HuShenLHB::GridLHBBranchSeatRowIndex>(
        grid_->GetRowUserData(static_cast<int>(msg->wParam)));
    // A row may carry no user data; the selection is then ignored and the stocks shown stay.
    if (row) OnBranchSelected(row->id, row->branchCode);
  }
  return true;
}

bool MarketLongHuBangXwjjPanel::OnStockGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != stock_grid_) return true;
  if (msg->sType != L"notify_grid_db_click" && msg->sType != L"notify_grid_vk_return") return true;
  const auto row = std::static_pointer_cast<HuShenLHB::GridLHBStockRowIndex>(
      stock_grid_->GetRowUserData(static_cast<int>(msg->wParam)));
  if (!row || row->code.empty() || !stock_grid_->GetDataModel()) return true;
  HWND window = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  // The handler of the page's own window comes first, and the default one serves when none is
  // found.
  global::IPageTagHandler* handler = FindPageTagHandler(window);
  if (!handler) handler = GetDefaultPageTagHandler();
  OpenDetailOverRows(stock_grid_->GetDataModel(), handler, row->market, row->code, row->name, DetailKey::kNone);
  return true;
}

bool MarketLongHuBangXwjjPanel::OnPageNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this) return true;
  if (msg->sType == L"setfocus") {
    if (grid_) grid_->SetFocus();
  } else if (msg->sType == L"visibleseted" && msg->wParam) {
    // Posted and not sent, so the grid takes the focus after the showing of the page has been
    // handled.
    if (GetManager()) GetManager()->SendNotify(this, kFocusNotify, 0, 0, true);
  } else if (msg->sType == kFocusNotify && grid_) {
    grid_->SetFocus();
    grid_->SeleteRowFocus(grid_->GetCurRow());
  }
  return true;
}

void MarketLongHuBangXwjjPanel::OnChartPageScroll(bool forward) {
  if (grid_ && grid_->GetGrid()) grid_->GetGrid()->PageScroll(forward);
}

void MarketLongHuBangXwjjPanel::OnWebLoading(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogInfo(L"[MarketLongHuBangXwjjPanel] loading url[%s].", url);
}

void MarketLongHuBangXwjjPanel::OnWebLoaded(const std::wstring& url, const cefrel::LoadStateRecord&, void* user) {
  fw::log::LogDebug(L"[MarketHuShenShareholdersMonitoringPanel] success to load url[%s].", url);
  auto* page = static_cast<MarketLongHuBangXwjjPanel*>(user);
  if (!page) return;
  // Nothing here sets the flag back, so ShowsOwnPage also compares the address in case the control
  // has moved to another page since.
  page->web_loaded_ = true;
  // Hands over a seat selected while the page was still loading, whose script call was skipped
  // then.
  page->CallWebSelection();
}

// Only logs. Until a first load succeeds web_loaded_ stays unset, and no script is run.
void MarketLongHuBangXwjjPanel::OnWebFailed(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogError(L"[MarketLongHuBangXwjjPanel] failed to load url[%s].", url);
}

}  // namespace longhubang
