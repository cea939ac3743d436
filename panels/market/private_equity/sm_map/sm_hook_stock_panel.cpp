/*
 * Lists the stocks of a downloaded file whose disclosure-day close lies above the latest price,
 * and shows the top holders of the stock selected. The file gate reads the file into rows_; the
 * grid is filled once the store has a price for each of those rows, and until then the quote feed
 * asks for waiting_stocks_ while the page is visible. Selecting a grid row sends a holders
 * request, and its reply fills the title, list, counts and pie. A newer selection replaces the
 * request before it, so holders_request_id_ decides which reply is shown.
 */
#include "panels/market/private_equity/sm_map/sm_hook_stock_panel.h"

#include <utility>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/sm_hook_stock_file.h"
#include "panels/market/private_equity/sm_map/hook_stock_rows.h"
#include "platform/respack/string_bundle.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "ui/controls/chart_pie_ui.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/fund_pool_models.h"
#include "webapi/data_web.h"
#include "webapi/request_building.h"

namespace private_equity {

namespace {

constexpr const wchar_t* kNoData = L"暂无数据";
constexpr int kBoxIconError = 4;

market_common::StatGateConfig GateConfig() {
  market_common::StatGateConfig config;
  config.family = market_common::kSmStatFamily;
  config.remote_time_file = "Simu_New_Query_Date.xml";
  // The only selector, which is why OnCreated selects index 0.
  config.selectors.push_back({"beddStock.xml.gz", "sm_hook_stock_time.xml"});
  config.page_name = L"MarketSmHookStockPanel";
  return config;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketSmHookStockPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_CLICK_CTRNAME(L"import_pick_visual_btn", MarketSmHookStockPanel::OnImportClick)
DUI_ON_CLICK_CTRNAME(L"retry_load", MarketSmHookStockPanel::OnRetryLoad)
DUI_END_MESSAGE_MAP()

MarketSmHookStockPanel::MarketSmHookStockPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      holders_replies_(ui_data::web_answers::GetLastSeasonTop10Holders{},
                       [this](bool ok, const data_web_signal::GetStockTop10HoldersRsp& r) { OnHoldersReply(ok, r); }),
      quotes_([this](const grid_models::StockHqFeed::Answer&, const grid_models::StockHqFeed::Request&,
                     const data_center::structs::ResultMsg&) {
        // Pushes come a security at a time: the first to arrive may be the only row quoted yet,
        // and a row without its price would be dropped from the grid.
        if (!StoreQuotesAll(rows_)) return;
        // The feed is stopped before the grid is filled; otherwise each later push would build
        // another model. With the waiting list empty, showing the page again does not restart it.
        quotes_.Stop();
        waiting_stocks_.clear();
        ShowGrid();
      }) {}

// The show and hide callbacks reach the page only through shown_, so clearing the pointer turns a
// late call into nothing.
MarketSmHookStockPanel::~MarketSmHookStockPanel() { shown_->page = nullptr; }

std::vector<page_kit::RoleBinding> MarketSmHookStockPanel::Roles() {
  return {
      page_kit::OptionalRole("tab", L"tab_main", &tab_),
      page_kit::OptionalRole("date", L"label_data_update_date", &date_),
      page_kit::OptionalRole("grid", L"grid_hook_stock", &grid_),
      page_kit::OptionalRole("title", L"label_sm_analysis_title", &title_),
      page_kit::OptionalRole("list", L"list_sm", &list_),
      page_kit::OptionalRole("pie", L"pie_sm_analysis", &pie_),
      page_kit::OptionalRole("fund_count", L"label_sm_count", &fund_count_),
      page_kit::OptionalRole("other_count", L"label_not_sm_count", &other_count_),
      page_kit::OptionalRole("fund_shares", L"label_sm_vol", &fund_shares_),
      page_kit::OptionalRole("other_shares", L"label_not_sm_vol", &other_shares_),
  };
}

bool MarketSmHookStockPanel::OnCreated() {
  SetName(L"market_smbtg_container");
  // Bound before the gate starts, because ShowGrid hands its model to the grid through it.
  shown_grid_.Bind(grid_);
  if (grid_) {
    grid_->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
    if (GridCtrl* inner = grid_->GetGrid()) {
      inner->SetDefaultSortColumn(kFundCountColumn);
      inner->SetSortColumn(kFundCountColumn, false);
    }
    grid_->SetNoDataTips(kNoData);
  }
  OnNotify.Add(this, [this](void* param) { return OnPageNotify(param); });
  shown_->page = this;
  // The callbacks carry a bare pointer to the shown_ state, so that state has to live as long as
  // they do; Follow is given shown_ itself as its last argument.
  Follow(
      [shown = shown_.get()] {
        if (!shown->page) return;
        shown->page->shown_grid_.Show();
        // Stocks still waiting mean that the grid has not been filled, so the feed that hiding
        // stopped starts again.
        if (!shown->page->waiting_stocks_.empty()) shown->page->quotes_.Start(shown->page->waiting_stocks_);
        // Posted: it runs once the layout has shown the grid.
        if (DuiLib::CPaintManagerUI* manager = shown->page->GetManager())
          manager->SendNotify(shown->page, kFocusNotify, 0, 0, true);
      },
      [shown = shown_.get()] {
        if (!shown->page) return;
        shown->page->shown_grid_.Hide();
        // The waiting list is kept, so the next showing can resume the feed.
        shown->page->quotes_.Stop();
      },
      shown_);
  ClearHolders();

  market_common::StatFileGate::Callbacks callbacks;
  // The tab's page 0 holds the grid, 1 is shown while loading and 3 after a failure.
  callbacks.loading = [this] { SelectTab(1); };
  callbacks.failed = [this](market_common::StatGateStage) { SelectTab(3); };
  callbacks.ready = [this](int) {
    ShowGridWhenQuoted();
    ShowQuoteDate();
  };
  gate_ = std::make_unique<market_common::StatFileGate>(
      GateConfig(),
      [this](int, const std::wstring& xml) { return market_common::ReadSmHookStockFile(xml, rows_).ok; },
      std::move(callbacks));
  gate_->LoadMd5Config();
  gate_->Select(0);
  return true;
}

void MarketSmHookStockPanel::SelectTab(int page) {
  if (tab_) tab_->SelectItem(page);
}

void MarketSmHookStockPanel::SetControlText(DuiLib::CControlUI* control, const std::wstring& text) {
  if (control) control->SetText(text.c_str());
}

void MarketSmHookStockPanel::ShowGridWhenQuoted() {
  // A newly read file ends the wait for the previous file's stocks.
  quotes_.Stop();
  waiting_stocks_.clear();
  // While prices are missing the tab is not switched, so the page stays on what it showed before;
  // only ShowGrid selects the grid.
  if (StoreQuotesAll(rows_)) {
    ShowGrid();
    return;
  }
  waiting_stocks_.reserve(rows_.size());
  for (const SmHookStockItem& row : rows_) waiting_stocks_.push_back({row.market, row.code});
  // A hidden page asks when it is shown.
  if (IsVisible()) quotes_.Start(waiting_stocks_);
}

void MarketSmHookStockPanel::ShowGrid() {
  // The tab is switched before the focus is set, so the focus does not go to a grid on a hidden
  // tab page.
  SelectTab(0);
  if (!grid_) return;
  if (GetManager() && IsVisible()) GetManager()->SetFocus(grid_);
  auto* model = new GridModelSmHookStock;
  // Only the model gets the filtered rows. rows_ keeps the whole file, because the quote check and
  // the import work on it. The data is set before the model reaches the grid.
  model->SetData(HookedRowsBelowClose(rows_));
  shown_grid_.Replace(model);
}

void MarketSmHookStockPanel::ShowQuoteDate() {
  data_center::CPTMinInfo previous;
  data_center::CPTMinInfo current;
  if (data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance()) store->GetCPTMin(1, previous, current);
  SetControlText(date_, L"行情日：" + std::to_wstring(current.dwTradeDate));
}

void MarketSmHookStockPanel::ClearHolders() {
  SetControlText(title_, kEmptyHolderViewTitle);
  for (DuiLib::CControlUI* label : {fund_count_, other_count_, fund_shares_, other_shares_}) SetControlText(label, L"---");
  if (list_) list_->RemoveAll();
  // Two equal halves stand for a view without holders.
  SetPie(50.0, 50.0);
}

// The two values are weights and need not add up to 100: the empty view passes 50 and 50, a reply
// passes its counts, such as 3 and 7.
void MarketSmHookStockPanel::SetPie(double funds, double others) {
  if (!pie_) return;
  pie_->ClearItems();
  pie_->AddItem(funds, L"私募", kFundColour);
  pie_->AddItem(others, L"非私募", kOtherColour);
  pie_->Invalidate();
}

void MarketSmHookStockPanel::ShowHoldersOf(int16_t market, const std::string& code, const std::string& end_date) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Kept for the title, which is written only when the reply arrives. The view is cleared at once
  // so that the previous stock's holders do not stay up during the wait.
  selected_report_date_ = end_date;
  ClearHolders();
  CParamTemplate params;
  params.SetParam(L"STOCKID", std::to_wstring(data_center::GetSecurityID(market, code)).c_str());
  // The date is the file's text: encoded, it cannot add to or change the request's query.
  params.SetParam(L"DATE", UrlEncodeTypedText(AnsiToWide(end_date)).c_str());
  DataWeb* web = DataWeb::GetInstance();
  const HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_SM_STOCK_TOP10_HOLDERS", params);
  // Only this request's reply is shown; an earlier one still on its way is dropped.
  if (holders_request_id_) holders_replies_.Forget(holders_request_id_);
  holders_request_id_ = request.id;
  // The receiver learns the id before the request goes out, so a quick reply cannot come
  // unexpected.
  holders_replies_.Expect(holders_request_id_);
  web->GetLastSeasonTop10Holders(request);
}

void MarketSmHookStockPanel::OnHoldersReply(bool ok, const data_web_signal::GetStockTop10HoldersRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (reply.id != holders_request_id_) return;
  if (!ok) {
    ClearHolders();
    return;
  }
  // The view was already cleared when the request was sent, so an empty reply leaves the dashes
  // and the empty title.
  if (reply.holders.empty()) return;
  SetControlText(title_, HolderViewTitle(selected_report_date_));
  if (list_) list_->RemoveAll();
  for (const data_web_signal::StockTop10Holder& holder : reply.holders) AddHolderItem(holder);
  // With 3 private funds and 7 others the counts read 3 and 7 and the pie is split 3 to 7. The pie
  // goes by the number of holders; shares appear only in the labels.
  const HolderSplit split = SplitHolders(reply.holders);
  SetControlText(fund_count_, HolderCountText(split.funds));
  SetControlText(other_count_, HolderCountText(split.others));
  SetControlText(fund_shares_, HolderSharesText(split.fund_shares));
  SetControlText(other_shares_, HolderSharesText(split.other_shares));
  SetPie(split.funds, split.others);
}

void MarketSmHookStockPanel::AddHolderItem(const data_web_signal::StockTop10Holder& holder) {
  if (!list_) return;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* item = builder.Create(kHolderItemLayout, nullptr, nullptr, list_->GetManager(), nullptr);
  auto* element = dynamic_cast<DuiLib::CContainerUI*>(item);
  // The item is not in the list yet, so it has to be deleted here. This also covers a layout that
  // could not be created, since deleting null does nothing.
  if (!element) {
    delete item;
    return;
  }
  DuiLib::CPaintManagerUI* manager = list_->GetManager();
  // Each list item has controls of the same names, so the search starts at the new item and not at
  // the list.
  auto label = [&](const wchar_t* name) { return manager ? manager->FindSubControlByName(element, name) : nullptr; };
  SetControlText(label(L"type"), holder.isRetail ? L"私募" : L"非私募");
  SetControlText(label(L"name"), AnsiToWide(holder.name));
  SetControlText(label(L"volume"), HolderSharesText(holder.holdNum));
  list_->Add(element);
}

void MarketSmHookStockPanel::ImportToVisualPick() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DuiLib::CPaintManagerUI* manager = GetManager();
  HWND window = manager ? manager->GetPaintWindow() : nullptr;
  // With no rows the user gets a message and no page is opened. The test is on the whole file, not
  // on the rows the grid shows.
  if (rows_.empty()) {
    const std::wstring caption = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
    ShowMsgBox(window, caption.c_str(), nullptr, L"没有符合条件的股票可以导入到可视化选股", 0, kBoxIconError);
    return;
  }
  // The handler of the page's own window comes first, then the default one; with neither, the
  // import does nothing.
  global::IPageTagHandler* handler = FindPageTagHandler(window);
  if (!handler) handler = GetDefaultPageTagHandler();
  if (!handler) return;
  std::vector<data_center::structs::StkInfo> stocks;
  stocks.reserve(rows_.size());
  for (const SmHookStockItem& row : rows_) stocks.push_back({row.market, row.code});
  handler->ShowOptionalStockPanel(stocks, "");
}

void MarketSmHookStockPanel::OnImportClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  ImportToVisualPick();
}

void MarketSmHookStockPanel::OnRetryLoad(DuiLib::TNotifyUI& msg) {
  (void)msg;
  gate_->Retry();
}

bool MarketSmHookStockPanel::OnPageNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Notifications of other controls and of other kinds pass through. Returning true lets the
  // remaining handlers see them.
  if (!msg || msg->pSender != this || msg->sType != kFocusNotify) return true;
  // A page hidden again before the notification came leaves the focus where it is.
  if (IsVisible()) shown_grid_.FocusCurrentRow();
  return true;
}

bool MarketSmHookStockPanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid_ || msg->sType != L"notify_grid_select") return true;
  // The stock is read from the grid row's own data: the grid is sorted and filtered, so its row
  // number is no index into rows_. A row without data or code sends no request.
  const auto row = std::static_pointer_cast<HQSmHookStockRowIndex>(grid_->GetRowUserData(static_cast<int>(msg->wParam)));
  if (row && !row->code.empty())
    ShowHoldersOf(static_cast<int16_t>(row->market), WideToAnsi(row->code), row->endDateStr);
  return true;
}

}  // namespace private_equity
