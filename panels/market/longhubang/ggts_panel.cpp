/*
 * Shows the stocks of a chosen period and, for the selected stock, a paged summary grid and a web
 * page. SelectPeriod asks the file gate for that period; the gate has the file parsed into rows_
 * and reports back, and ShowStockList fills the grid. A selected row goes through OnStockSelected,
 * which tells the web page and requests the summary, whose reply OnStockSummaryReply shows.
 * Periods count from 1 while the gate's selectors and rows_ count from 0, and period_,
 * selected_code_ and summary_request_id_ decide which late results still matter.
 */
#include "panels/market/longhubang/ggts_panel.h"

#include <strings.h>

#include <utility>

#include "base/text/encoding.h"
#include "panels/market/common/hero_stock_stat_file.h"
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
#include "webapi/data_web.h"
#include "webapi/lhb_requests.h"

namespace longhubang {

namespace {

// The column that the main grid is sorted by when it opens.
constexpr int kListingCountColumn = 4;
constexpr const wchar_t* kNoData = L"暂无数据";

struct PeriodRow {
  const wchar_t* option;
  const char* data_file;
  const char* time_file;
};
// The order is shared: entry i belongs to period i + 1, to gate selector i and to rows_[i]. A new
// period needs an entry here together with a larger kPeriods, or the array would end in null
// names.
constexpr PeriodRow kPeriodRows[MarketLongHuBangGgtsPanel::kPeriods] = {
    {L"op_period_week", "HeroStockStat_One_Week.xml.gz", "HeroStockStat_One_Week_Time.xml"},
    {L"op_period_month", "HeroStockStat_One_Month.xml.gz", "HeroStockStat_One_Month_Time.xml"},
    {L"op_period_3month", "HeroStockStat_Three_Month.xml.gz", "HeroStockStat_Three_Month_Time.xml"},
    {L"op_period_year", "HeroStockStat_One_Year.xml.gz", "HeroStockStat_One_Year_Time.xml"},
};

// The selectors are added in table order, which is what lets the gate's callbacks use their number
// directly as an index into rows_.
market_common::StatGateConfig GateConfig() {
  market_common::StatGateConfig config;
  config.family = market_common::kLhbStatFamily;
  config.remote_time_file = "Hero_New_Trade_Date.xml";
  for (const PeriodRow& row : kPeriodRows) config.selectors.push_back({row.data_file, row.time_file});
  config.page_name = L"MarketLongHuBangGgtsPanel";
  return config;
}

}  // namespace

// DuiLib uses the first entry that matches, so the general click entry has to stay below the named
// ones; above them it would take the retry and search clicks as well.
DUI_BEGIN_MESSAGE_MAP(MarketLongHuBangGgtsPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketLongHuBangGgtsPanel::OnPeriodSelected)
DUI_ON_CLICK_CTRNAME(L"retry_load", MarketLongHuBangGgtsPanel::OnRetryLoad)
DUI_ON_CLICK_CTRNAME(L"retry_load_sub", MarketLongHuBangGgtsPanel::OnRetrySummary)
DUI_ON_CLICK_CTRNAME(L"ggts_search_btn", MarketLongHuBangGgtsPanel::OnSearchClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketLongHuBangGgtsPanel::OnPageButton)
DUI_ON_MSGTYPE(DUI_MSGTYPE_RETURN, MarketLongHuBangGgtsPanel::OnReturn)
DUI_END_MESSAGE_MAP()

MarketLongHuBangGgtsPanel::MarketLongHuBangGgtsPanel(const PageCreateContext& context,
                                                     market_common::DurationSeams seams)
    : KitPageWith(context, kLayout),
      duration_seams_(std::move(seams)),
      summary_replies_(ui_data::web_answers::GetLhbStockToStocksSummary{},
                       [this](bool ok, const data_web_signal::GetLhbStockSeatStockRsp& r) { OnStockSummaryReply(ok, r); }) {}

MarketLongHuBangGgtsPanel::~MarketLongHuBangGgtsPanel() {
  // The show and hide callbacks reach the page only through this shared record, so emptying it
  // turns any later call into a no-op.
  shown_->page = nullptr;
  // The web control goes with the control tree after this page.
  if (web_) web_->ClearLoadCallbacks();
}

// All the roles are optional: a layout without one of these controls leaves its pointer null,
// which is why the methods below test the pointers before use.
std::vector<page_kit::RoleBinding> MarketLongHuBangGgtsPanel::Roles() {
  return {
      page_kit::OptionalRole("list_tab", L"lhb_ggts_tab", &list_tab_),
      page_kit::OptionalRole("grid", L"grid_stock", &grid_),
      page_kit::OptionalRole("summary_tab", L"lhb_ggts_sbgg_tab", &summary_tab_),
      page_kit::OptionalRole("summary_grid", L"grid_stock_summary", &summary_grid_),
      page_kit::OptionalRole("paging", L"pageinfolayout", &paging_),
      page_kit::OptionalRole("page_label", L"page_info_label", &page_label_),
      page_kit::OptionalRole("page_up", L"page_up_btn", &page_up_),
      page_kit::OptionalRole("page_down", L"page_down_btn", &page_down_),
      page_kit::OptionalRole("web_tab", L"lhb_ggts_web_tab", &web_tab_),
      page_kit::OptionalRole("web", L"ggtsWeb", &web_),
      page_kit::OptionalRole("search_edit", L"xwjj_search_edit", &search_edit_),
  };
}

// The order matters. The grid is bound before anything can fill it, the callbacks exist before the
// gate that takes them, and the first period is selected last because that already uses the gate.
bool MarketLongHuBangGgtsPanel::OnCreated() {
  visible_time_ = page_kit::TimeVisibleSpans(*this, "lhjj", "ggts", duration_seams_);
  GetMainWndStateSignal().connect(visible_time_.get(), &page_kit::VisibleTimer::OnMainWndStateChanged);
  OnNotify.Add(this, [this](void* param) { return OnPageNotify(param); });
  list_.Bind(grid_);
  if (grid_) {
    // One handler: the grid keeps one per owner.
    grid_->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
    if (GridCtrl* inner = grid_->GetGrid()) {
      inner->SetDefaultSortColumn(kListingCountColumn);
      inner->SetSortColumn(kListingCountColumn, false);
    }
    grid_->SetNoDataTips(kNoData);
  }
  if (summary_grid_) {
    if (GridCtrl* inner = summary_grid_->GetGrid()) {
      inner->SetDefaultSortColumn(0);
      inner->SetSortColumn(0, false);
    }
    summary_grid_->SetNoDataTips(kNoData);
  }
  // This page goes along as the user pointer and comes back in OnWebLoaded; the destructor clears
  // the callbacks so that it is not used afterwards.
  LoadServicePage(web_, L"IDR_URL_LHB_GGTS", this, {&OnWebLoading, &OnWebLoaded, &OnWebFailed});
  // Set before Follow, so that a callback which comes at once already finds the page.
  shown_->page = this;
  Follow(
      [shown = shown_.get()] {
        if (shown->page) shown->page->OnShown();
      },
      [shown = shown_.get()] {
        if (shown->page) shown->page->OnHidden();
      },
      shown_);

  market_common::StatFileGate::Callbacks callbacks;
  // The list tab's pages are used as 0 for the grid, 1 for loading, 2 for a search without a match
  // and 3 for a failure.
  callbacks.loading = [this] { SelectTab(list_tab_, 1); };
  callbacks.failed = [this](market_common::StatGateStage) { SelectTab(list_tab_, 3); };
  // A file may become ready after the user has moved on. Its rows are kept, but they are shown
  // only if its period is still the chosen one: selector 1 is shown only while period_ is 2.
  callbacks.ready = [this](int selector) {
    if (selector + 1 == period_) ShowStockList(rows_[static_cast<size_t>(selector)]);
  };
  gate_ = std::make_unique<market_common::StatFileGate>(
      GateConfig(),
      [this](int selector, const std::wstring& xml) {
        // Counts the files parsed. The rows go straight into the slot of their period, and the
        // returned result tells the gate whether the file was readable.
        ++parses_;
        std::vector<HeroStockStatItem>& rows = rows_[static_cast<size_t>(selector)];
        return market_common::ReadHeroStockStatFile(xml, rows).ok;
      },
      std::move(callbacks));
  // Comes before the first Select, so the gate has its checksum configuration when it is asked for
  // a file.
  gate_->LoadMd5Config();
  SelectPeriod(1);
  return true;
}

void MarketLongHuBangGgtsPanel::SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

// Numbers outside 1 to kPeriods change nothing, which keeps the index period_ - 1 valid wherever
// rows_ is read.
void MarketLongHuBangGgtsPanel::SelectPeriod(int period) {
  if (period < 1 || period > kPeriods) return;
  // Stored before the gate is asked, because the ready callback compares with it and may run
  // inside Select.
  period_ = period;
  gate_->Select(period - 1);
}

// Serves both a loaded period and the matches of a search. The tab leaves its loading or message
// page even when there is no grid to fill.
void MarketLongHuBangGgtsPanel::ShowStockList(const std::vector<HeroStockStatItem>& rows) {
  SelectTab(list_tab_, 0);
  if (!grid_) return;
  auto* model = new GridModelStockSeat;
  model->SetData(rows, period_);
  list_.Replace(model);
}

void MarketLongHuBangGgtsPanel::OnStockSelected(int market, const std::string& code) {
  // Looks through all rows of the period, not just those a search left in the grid. Market and
  // code must both match, as a code alone need not be unique across markets.
  const std::vector<HeroStockStatItem>& rows = rows_[static_cast<size_t>(period_ - 1)];
  const HeroStockStatItem* found = nullptr;
  for (const HeroStockStatItem& row : rows) {
    if (row.market == market && row.stockCode == code) {
      found = &row;
      break;
    }
  }
  // An unknown stock leaves the earlier selection, its summary and the web page as they are.
  if (!found) return;
  selected_code_ = code;
  selected_id_ = found->id;
  // Before the web page has loaded there is no script to call; the id waits in selected_id_ and
  // OnWebLoaded passes it on.
  if (web_loaded_) CallWebSelection();
  RequestSummary(period_, 1, code);
}

void MarketLongHuBangGgtsPanel::CallWebSelection() {
  if (web_) web_->ExecuteJavaScript("remoteIndividualFunc(" + std::to_string(selected_id_) + ")");
}

void MarketLongHuBangGgtsPanel::RequestSummary(int period, int page, const std::string& code) {
  // Shows the loading page of the summary tab; the reply moves it to 0 for the grid or 3 for a
  // failure.
  SelectTab(summary_tab_, 1);
  DataWeb* web = DataWeb::GetInstance();
  const HttpRequestInfo request = MakeLhbStockToStocksSummaryRequest(*web, period, page, AnsiToWide(code));
  // Only this request's reply is shown; an earlier one still on its way is dropped.
  if (summary_request_id_) summary_replies_.Forget(summary_request_id_);
  summary_request_id_ = request.id;
  // Registered before the request is sent, so that even an immediate reply finds itself expected.
  summary_replies_.Expect(summary_request_id_);
  web->GetLhbStockToStocksSummary(request);
}

void MarketLongHuBangGgtsPanel::OnStockSummaryReply(bool ok, const data_web_signal::GetLhbStockSeatStockRsp& reply) {
  // A second guard besides Forget: a reply with any other id must not overwrite the summary of the
  // stock now selected.
  if (reply.id != summary_request_id_) return;
  if (!ok) {
    SelectTab(summary_tab_, 3);
    return;
  }
  // Kept because the paging row is drawn from it and a later click on a page button works out its
  // target from it. A failed reply returns earlier and leaves it unchanged.
  summary_ = reply;
  SelectTab(summary_tab_, 0);
  UpdatePaging();
  if (!summary_grid_) return;
  auto* model = new GridModelStockSeatStock;
  model->SetData(reply.entries);
  summary_grid_->SetDataModel(model, 1);
  model->SetVisible(true);
  summary_grid_->Invalidate();
}

void MarketLongHuBangGgtsPanel::UpdatePaging() { ListingPaging{paging_, page_label_, page_up_, page_down_}.Show(summary_); }

void MarketLongHuBangGgtsPanel::OnPageButton(DuiLib::TNotifyUI& msg) {
  // A target of 0 means that the click was not on a usable page button, so nothing is requested.
  // The period and the code come from the current selection.
  if (const int page = ListingPaging::Target(msg, summary_)) RequestSummary(period_, page, selected_code_);
}

void MarketLongHuBangGgtsPanel::OnRetryLoad(DuiLib::TNotifyUI& msg) {
  (void)msg;
  gate_->Retry();
}

void MarketLongHuBangGgtsPanel::OnRetrySummary(DuiLib::TNotifyUI& msg) {
  (void)msg;
  // Starts again at the first page, even if the request that failed was for a later one.
  RequestSummary(period_, 1, selected_code_);
}

// Receives the selection changes of the page's options and picks out the periods by name, ignoring
// case. op_period_month is entry 1, so it selects period 2; names not in the table do nothing.
void MarketLongHuBangGgtsPanel::OnPeriodSelected(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  for (int i = 0; i < kPeriods; ++i) {
    if (wcscasecmp(name.c_str(), kPeriodRows[i].option) == 0) {
      SelectPeriod(i + 1);
      return;
    }
  }
}

void MarketLongHuBangGgtsPanel::OnSearchClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  SearchStock();
}

void MarketLongHuBangGgtsPanel::OnReturn(DuiLib::TNotifyUI& msg) {
  // Enter counts only when it comes from the search edit and that edit is visible, so other edits
  // on the page do not start a search.
  if (msg.pSender && msg.pSender == search_edit_ && search_edit_->IsVisible()) SearchStock();
}

// Filters the chosen period's rows by a part of the code or the name, case-sensitively. Each
// search starts from the full rows, so it never narrows an earlier result. An empty edit matches
// every row, since an empty text is found at position 0, and so brings the whole list back.
void MarketLongHuBangGgtsPanel::SearchStock() {
  if (!search_edit_) return;
  // Compared as text: a GBK byte match could begin in the middle of a character.
  const std::wstring text = search_edit_->GetText().GetData();
  std::vector<HeroStockStatItem> found;
  for (const HeroStockStatItem& row : rows_[static_cast<size_t>(period_ - 1)]) {
    if (AnsiToWide(row.stockCode).find(text) != std::wstring::npos ||
        AnsiToWide(row.stockName).find(text) != std::wstring::npos)
      found.push_back(row);
  }
  // Also reached when the period has no rows yet. Both tabs go to page 2, so the web page of an
  // earlier stock does not stay beside an empty result.
  if (found.empty()) {
    SelectTab(list_tab_, 2);
    SelectTab(web_tab_, 2);
    return;
  }
  SelectTab(web_tab_, 0);
  ShowStockList(found);
}

// Returns true on all paths, so that the other listeners of the grid still get the notification. A
// selection only updates the side views; a double click or Enter opens the stock.
bool MarketLongHuBangGgtsPanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid_) return true;
  const bool select = msg->sType == L"notify_grid_select";
  if (!select && msg->sType != L"notify_grid_db_click" && msg->sType != L"notify_grid_vk_return") return true;
  const auto row = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(static_cast<int>(msg->wParam)));
  // A row without data has no stock to select or open.
  if (!row) return true;
  if (select) OnStockSelected(row->market, WideToAnsi(row->code));
  else OpenStock(*row);
  return true;
}

void MarketLongHuBangGgtsPanel::OpenStock(const HQRowIndex& row) {
  if (row.code.empty() || row.name.empty() || !grid_ || !grid_->GetDataModel()) return;
  HWND window = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  global::IPageTagHandler* handler = FindPageTagHandler(window);
  // The handler of this page's own window comes first, so that the stock opens in the same window;
  // the default one is used only if none is registered there.
  if (!handler) handler = GetDefaultPageTagHandler();
  // The grid's present model goes along, which after a search holds only the matches.
  OpenDetailOverRows(grid_->GetDataModel(), handler, row.market, WideToAnsi(row.code), WideToAnsi(row.name),
                     DetailKey::kNone);
}

bool MarketLongHuBangGgtsPanel::OnPageNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this) return true;
  // The second half of OnShown: the focus is set here, once the posted notification arrives.
  if (msg->sType == kFocusNotify) list_.FocusCurrentRow();
  return true;
}

void MarketLongHuBangGgtsPanel::OnShown() {
  list_.Show();
  // Posted and not sent, so the focus moves after the current show handling is over.
  if (GetManager()) GetManager()->SendNotify(this, kFocusNotify, 0, 0, true);
}

void MarketLongHuBangGgtsPanel::OnHidden() { list_.Hide(); }

void MarketLongHuBangGgtsPanel::OnChartPageScroll(bool forward) {
  if (grid_ && grid_->GetGrid()) grid_->GetGrid()->PageScroll(forward);
}

void MarketLongHuBangGgtsPanel::OnWebLoading(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogInfo(L"[MarketLongHuBangGgtsPanel] loading url[%s].", url);
}

void MarketLongHuBangGgtsPanel::OnWebLoaded(const std::wstring& url, const cefrel::LoadStateRecord&, void* user) {
  fw::log::LogDebug(L"[MarketLongHuBangGgtsPanel] success to load url[%s].", url);
  auto* page = static_cast<MarketLongHuBangGgtsPanel*>(user);
  if (!page) return;
  // From now on OnStockSelected calls the page directly.
  page->web_loaded_ = true;
  // Passes on the selection made while the page was loading. It runs after each load, so a
  // reloaded page gets the current stock again.
  page->CallWebSelection();
}

// Only logged: the grids do not depend on the web page, and web_loaded_ is left as it was.
void MarketLongHuBangGgtsPanel::OnWebFailed(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogError(L"[MarketLongHuBangGgtsPanel] failed to load url[%s].", url);
}

}  // namespace longhubang
