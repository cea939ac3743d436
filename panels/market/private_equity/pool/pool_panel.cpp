/*
 * Runs one stock-pool page as a chain of requests: the periods fill a combo, the chosen period
 * asks for the stocks, the selected stock sets the chart and asks for its holders, and a selected
 * holder asks for chart marks. Each step starts from the reply or the selection notice of the step
 * before, and a reply whose id is no longer the awaited one is dropped. Row tags index records_,
 * which filtering, follow buttons and pending changes share, so rows and records_ must be replaced
 * together. The quote feed runs only between OnShown and OnHidden.
 */
#include "panels/market/private_equity/pool/pool_panel.h"

#include <cwchar>
#include <utility>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/holder_analysis_list.h"
#include "panels/market/common/row_cells.h"
#include "panels/market/common/sort_header_item.h"
#include "panels/market/common/stock_detail_opener.h"
#include "panels/market/private_equity/common/page_controls.h"
#include "panels/market/private_equity/common/trade_area.h"
#include "panels/market/private_equity/common/trade_rows.h"
#include "panels/market/private_equity/pool/pool_records.h"
#include "panels/market/private_equity/pool/pool_rows.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/list_controls_ui.h"
#include "webapi/data_web.h"

namespace private_equity {

namespace {

// Pages of "tab_main": the lists, loading, nothing to show, failed.
constexpr int kListsPage = 0;
constexpr int kNothingPage = 2;
// Pages of the two list tabs.
constexpr int kRowsPage = 0;
constexpr int kEmptyPage = 2;
constexpr int kFailedPage = 3;
constexpr int kPeriodItemHeight = 35;
// The chart's binding: the newest bars, no date limit.
constexpr int kChartConnect = 1;
constexpr int kChartDate = 0x7FFFFFFF;
constexpr const wchar_t kExplainPlace[] = L"PCSMLJ";
constexpr const wchar_t kScrollImage[] = L"util/bk_scroll.png";

// A missing tab is skipped, so callers need not check the optional controls first.
void ShowPage(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

// Reads the leading decimal number and stops at the first other character: "600000" gives 600000,
// while empty or non-numeric text gives 0.
int32_t IntOf(const DuiLib::CDuiString& text) { return static_cast<int32_t>(std::wcstol(text.GetData(), nullptr, 10)); }

// Empties a list without a visibility notice per row going.
void Empty(DuiLib::CListUI* list) {
  if (!list) return;
  // The rows go while the list itself is hidden. It ends visible, even if it was hidden before the
  // call.
  list->SetVisible(false);
  list->RemoveAll();
  list->SetVisible(true);
}

void UseScrollImage(DuiLib::CListUI* list) {
  if (!list) return;
  if (DuiLib::CScrollBarUI* bar = list->GetVerticalScrollBar()) bar->SetBkImage(kScrollImage);
  if (DuiLib::CScrollBarUI* bar = list->GetHorizontalScrollBar()) bar->SetBkImage(kScrollImage);
}

}  // namespace

// Only these four notices are routed by the map. Header clicks and the activation of a row do not
// come this way: they are handled by delegates that OnCreated and MakeRow attach to the controls
// themselves.
DUI_BEGIN_MESSAGE_MAP(MarketPrivateEquityPoolPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketPrivateEquityPoolPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MarketPrivateEquityPoolPanel::OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketPrivateEquityPoolPanel::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_TEXTCHANGED, MarketPrivateEquityPoolPanel::OnTextChanged)
DUI_END_MESSAGE_MAP()

MarketPrivateEquityPoolPanel::MarketPrivateEquityPoolPanel(const PageCreateContext& context,
                                                           DuiLib::CControlUI* container, PoolKind kind,
                                                           market_common::DurationSeams seams)
    : KitPageWith(WithHeaderItems(context), std::wstring(kPoolLayoutDir) + PoolNamesOf(kind).page_layout),
      names_(PoolNamesOf(kind)),
      container_(container),
      duration_seams_(std::move(seams)),
      feed_(std::make_shared<grid_models::FullMarketFeed>(
          FundQuoteFeedFields(), FundQuoteFeedTypes(),
          [hook = hook_](const grid_models::FullMarketFeed::Answer&, const grid_models::FullMarketFeed::Request&,
                         const data_center::structs::ResultMsg& result) {
            // The callback holds the shared hook and not the page, because an answer can still
            // arrive when the page is gone; the destructor nulls hook->page, and the check then
            // drops the answer. A failed result leaves the quotes on the rows as they were.
            if (result.code == 0 && hook->page) hook->page->RefreshQuotes();
          })),
      periods_(ui_data::web_answers::GetCirHolderEndDateIntList{},
               [this](bool ok, const auto& reply) { OnPeriods(ok, reply); }),
      period_stocks_(ui_data::web_answers::GetCirHolderStockPeriodStatsList{},
                     [this](bool ok, const auto& reply) { OnPeriodStocks(ok, reply); }),
      bidding_stocks_(ui_data::web_answers::GetCirHolderRobbery{},
                      [this](bool ok, const auto& reply) { OnBiddingStocks(ok, reply); }),
      holders_(ui_data::web_answers::GetCirHolderStockHoldStatsLatList{},
               [this](bool ok, const auto& reply) { OnHolders(ok, reply); }),
      marks_([this] { return chart_; }),
      follows_(ui_data::web_answers::CirHolderAddAttention{},
               [this](bool ok, const auto& reply) { OnFollowReply(ok, reply); }),
      unfollows_(ui_data::web_answers::CirHolderDelAttention{},
                 [this](bool ok, const auto& reply) { OnUnfollowReply(ok, reply); }) {}

// The page is taken out of the hook before the feed stops, so a callback that runs during or after
// Stop finds no page to call. The lambdas given to Follow in OnCreated look the page up through
// the same hook.
MarketPrivateEquityPoolPanel::~MarketPrivateEquityPoolPanel() {
  hook_->page = nullptr;
  feed_->Stop();
}

// Controls whose names differ between the pools take them from names_; the literal names must be
// the same in all three layouts. The fields stay null for controls a layout lacks, which is why
// the code below checks them before use.
std::vector<page_kit::RoleBinding> MarketPrivateEquityPoolPanel::Roles() {
  // Every part of the page is optional: a layout without one skips what it does.
  return {
      page_kit::OptionalRole("header", names_.header, &header_),
      page_kit::OptionalRole("filter_form", names_.filter_form, &filter_form_),
      page_kit::OptionalRole("open_filter", L"btn_open_filter", &open_filter_),
      page_kit::OptionalRole("close_filter", L"btn_close_filter", &close_filter_),
      page_kit::OptionalRole("main_tab", L"tab_main", &main_tab_),
      page_kit::OptionalRole("stock_list", names_.stock_list, &stock_list_),
      page_kit::OptionalRole("holders_list", L"list_sm_analysis", &holders_list_),
      page_kit::OptionalRole("stock_tab", L"tab_sm_stock", &stock_tab_),
      page_kit::OptionalRole("holders_tab", L"tab_sm_analysis", &holders_tab_),
      page_kit::OptionalRole("period_combo", names_.period_combo, &period_combo_),
      page_kit::OptionalRole("industry_combo", names_.industry_combo, &industry_combo_),
      page_kit::OptionalRole("chart", L"kchart_sm", &chart_),
      page_kit::OptionalRole("search_box", L"edit_pe_stock_search", &search_box_),
      page_kit::OptionalRole("period_label", names_.period_label, &period_label_),
      page_kit::OptionalRole("stock_view", L"op_stock_sm", &stock_view_),
      page_kit::OptionalRole("fund_view", L"op_pe_sm", &fund_view_),
      page_kit::OptionalRole("hide_star", names_.hide_options[0], &hide_options_[0]),
      page_kit::OptionalRole("hide_chinext", names_.hide_options[1], &hide_options_[1]),
      page_kit::OptionalRole("hide_st", names_.hide_options[2], &hide_options_[2]),
  };
}

// Supplies the chart control the page layout names by its class; any other class name gives null
// here.
DuiLib::CControlUI* MarketPrivateEquityPoolPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, L"KLineChartPanel") == 0) return new CKLineChartPanelUI();
  return nullptr;
}

// Runs once the roles are bound: it prepares the lists, combos and chart, asks for the periods and
// then hooks the page up to its visibility. The first data request goes out here, so a page may
// receive its rows before it is ever shown; OnShown makes up for the selection that could not
// happen then.
bool MarketPrivateEquityPoolPanel::OnCreated() {
  SetName(names_.container_name);
  for (DuiLib::CListUI* list : {stock_list_, holders_list_}) {
    UseScrollImage(list);
    DuiLib::CContainerUI* header = list ? list->GetHeader() : nullptr;
    for (int i = 0; header && i < header->GetCount(); ++i) {
      header->GetItemAt(i)->OnNotify.Add(this, [this](void* param) {
        auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
        // A header cell raises other notices through the same event source, so the type is checked
        // before sorting. Returning true lets further handlers of the cell run.
        if (msg->sType == DUI_MSGTYPE_HEADERCLICK) sort_.OnHeaderClick(*msg);
        return true;
      });
    }
  }
  if (period_combo_) {
    period_combo_->SetScrollSelect(false);
    RequestStockPeriods();
  }
  if (industry_combo_) industry_combo_->SetScrollSelect(false);
  if (chart_) {
    chart_->SetPeriod(0);
    chart_->SetWatchListKeys(true);
  }
  // Must come before Follow, whose callbacks reach the page only through the hook.
  hook_->page = this;
  // The callbacks below capture these shared copies instead of the page, so they hold nothing that
  // dies with it.
  std::shared_ptr<Hook> hook = hook_;
  std::shared_ptr<grid_models::FullMarketFeed> feed = feed_;
  Follow(
      [hook] {
        if (hook->page) hook->page->OnShown();
      },
      [hook, feed] {
        // The feed is stopped first and without asking for the page, so it ends even when the page
        // has already left the hook.
        feed->Stop();
        if (hook->page) hook->page->OnHidden();
      },
      feed);
  std::string module = WideToUtf8(names_.duration_module);
  std::string page = WideToUtf8(names_.duration_page);
  visible_time_ = page_kit::TimeVisibleSpans(*this, module, page, duration_seams_);
  GetMainWndStateSignal().connect(visible_time_.get(), &page_kit::VisibleTimer::OnMainWndStateChanged);
  return true;
}

// Brings the page up to date in order: live quotes, the chart, the follow changes gathered while
// hidden, then the selection. A stock that is already selected stays selected, so returning to the
// page does not reload its holders.
void MarketPrivateEquityPoolPanel::OnShown() {
  feed_->Start();
  if (chart_) chart_->OnVisible(true);
  ApplyPendingChanges();
  // A list cannot select a row it does not show: rows that came while the page was hidden get
  // their first stock now.
  if (stock_list_ && stock_list_->GetCurSel() < 0) SelectFirstShownStock();
}

void MarketPrivateEquityPoolPanel::OnHidden() {
  if (chart_) chart_->OnVisible(false);
  // Drops what was gathered up to now, so the changes OnShown takes next time are those that
  // arrived after the page was hidden.
  pending_.Clear();
}

void MarketPrivateEquityPoolPanel::RequestStockPeriods() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // Only the newest request counts: the older one is given up before its id is overwritten, and
  // OnPeriods ignores any reply with another id.
  if (periods_request_) periods_.Forget(periods_request_);
  periods_request_ = web->GetCirHolderEndDateIntList();
  periods_.Expect(periods_request_);
}

void MarketPrivateEquityPoolPanel::OnPeriods(bool ok, const data_web_signal::GetCirHolderEndDateIntListRsp& reply) {
  // Tested before anything is changed, so a late reply to a replaced request cannot clear the id
  // of the one still awaited.
  if (reply.id != periods_request_) return;
  periods_.Forget(periods_request_);
  periods_request_ = 0;
  if (ok && period_combo_) {
    period_combo_->RemoveAll();
    for (int32_t date : reply.data) {
      auto* item = new DuiLib::CListLabelElementUI;
      item->SetText(PoolDateText(date).c_str());
      item->SetFixedHeight(kPeriodItemHeight);
      // The date goes through uint32_t so that a negative value is not sign-extended into a 64-bit
      // tag; ChoosePeriod casts back the same way. 20240331 is stored and read back unchanged.
      item->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(date)));
      period_combo_->Add(item);
    }
  }
  // The count decides, not the reply: a failed reply leaves the combo's earlier items in place,
  // and then the first of them is chosen again. With no items there is no period to ask stocks
  // for, so the chain ends here and the header is enabled without waiting for a stock reply.
  if (!period_combo_ || period_combo_->GetCount() == 0) {
    ShowPage(main_tab_, kNothingPage);
    if (header_) header_->SetEnabled(true);
    return;
  }
  // The combo tells its choice only of an item it shows; the first period loads all the same.
  if (!period_combo_->SelectItem(0, false)) ChoosePeriod(0);
}

// Reached from the combo's select notice and directly from OnPeriods. Sets end_date_, which both
// the stock request and the later holder requests use, so it must be set before RequestStocks. An
// index without an item changes nothing.
void MarketPrivateEquityPoolPanel::ChoosePeriod(int index) {
  DuiLib::CControlUI* item = period_combo_ ? period_combo_->GetItemAt(index) : nullptr;
  if (!item) return;
  if (period_label_) period_label_->SetText(PoolPeriodLabel(item->GetText().GetData()).c_str());
  end_date_ = static_cast<int32_t>(static_cast<uint32_t>(item->GetTag()));
  RequestStocks();
}

// Asks for the stocks of end_date_, for a new period as well as for the retry button. The old rows
// go at once, so stocks of another period are not on view while the reply is awaited.
void MarketPrivateEquityPoolPanel::RequestStocks() {
  Empty(stock_list_);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // One id field serves both kinds of request, because a page keeps its kind for life and so only
  // ever uses one of the two branches.
  if (names_.kind == PoolKind::kBidding) {
    if (stocks_request_) bidding_stocks_.Forget(stocks_request_);
    stocks_request_ = web->GetCirHolderRobbery(end_date_);
    bidding_stocks_.Expect(stocks_request_);
  } else {
    if (stocks_request_) period_stocks_.Forget(stocks_request_);
    stocks_request_ = web->GetCirHolderStockPeriodStatsList(end_date_, names_.service_type);
    period_stocks_.Expect(stocks_request_);
  }
}

// Builds one row from the pool's row layout. The first call parses the file and keeps the builder;
// later calls create further rows from the markup already parsed, so a long list reads the layout
// once. Returns null when the layout does not build or its root is not a list row.
CListContainerElementExUI* MarketPrivateEquityPoolPanel::MakeRow() {
  DuiLib::CControlUI* made = nullptr;
  if (!row_builder_) {
    row_builder_ = std::make_unique<DuiLib::CDialogBuilder>();
    made = row_builder_->Create((std::wstring(kPoolLayoutDir) + names_.row_layout).c_str(), nullptr, nullptr,
                                GetManager(), nullptr);
  } else {
    made = row_builder_->Create(nullptr, GetManager(), nullptr);
  }
  auto* row = dynamic_cast<CListContainerElementExUI*>(made);
  if (!row) {
    // A control of the wrong class has no owner yet and is deleted here; when nothing was built,
    // deleting null does nothing.
    delete made;
    // The layout is parsed again next time.
    row_builder_.reset();
    fw::log::LogError(L"MarketPrivateEquityPoolPanel::MakeRow | the row layout did not build: %s",
                      std::wstring(names_.row_layout));
    return nullptr;
  }
  // The raw row pointer is good for as long as the handler can run, since the handler is stored in
  // that row's own event source.
  row->OnNotify.Add(this, [row](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (msg->sType != DUI_MSGTYPE_ITEMACTIVATE && msg->sType != DUI_MSGTYPE_DBCLICK) return true;
    // The row's user data is its security id as decimal text. It is read at the moment of the
    // click, and market, code and name are all derived from it.
    const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(IntOf(row->GetUserData()));
    std::string name;
    data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, name);
    market_common::OpenStockDetailFromList(dynamic_cast<DuiLib::CListUI*>(row->GetOwner()), stock.market,
                                           stock.code, name);
    return true;
  });
  return row;
}

// Turns the building or locked pool's reply into rows and records, then leaves pages, filters and
// selection to AfterStockRows. OnBiddingStocks does the same for the other reply type.
void MarketPrivateEquityPoolPanel::OnPeriodStocks(bool ok,
                                                  const data_web_signal::GetCirHolderStockPeriodStatsListRsp& reply) {
  if (reply.id != stocks_request_) return;
  period_stocks_.Forget(stocks_request_);
  stocks_request_ = 0;
  std::vector<std::wstring> industries;
  if (ok && !reply.data.empty()) {
    // The reply is the whole list: rows of an earlier reply go, or a retry would show them twice.
    Empty(stock_list_);
    PoolRowsBuilt built = AppendPoolRows(stock_list_, names_.kind, [this] { return MakeRow(); }, reply.data);
    // The new records must be in place before AfterStockRows, because filtering looks each row's
    // record up by its tag.
    records_ = std::move(built.records);
    industries = std::move(built.industries);
  } else if (ok) {
    records_.clear();
  }
  AfterStockRows(ok, ok && !reply.data.empty(), industries);
}

// Follows the steps of OnPeriodStocks for the bidding pool, whose reply keeps its rows in another
// field and needs its own row builder.
void MarketPrivateEquityPoolPanel::OnBiddingStocks(bool ok, const data_web_signal::GetCirHolderRobberyRsp& reply) {
  if (reply.id != stocks_request_) return;
  bidding_stocks_.Forget(stocks_request_);
  stocks_request_ = 0;
  std::vector<std::wstring> industries;
  if (ok && !reply.list.empty()) {
    Empty(stock_list_);
    PoolRowsBuilt built = AppendBiddingRows(stock_list_, [this] { return MakeRow(); }, reply.list);
    records_ = std::move(built.records);
    industries = std::move(built.industries);
  } else if (ok) {
    records_.clear();
  }
  AfterStockRows(ok, ok && !reply.list.empty(), industries);
}

// The common end of both stock replies. A failed reply gives the failed page, a good one without
// rows the empty page, and only a good reply with rows goes on to the filters. The header is
// enabled in all three cases, so the user can choose another period after a failure.
void MarketPrivateEquityPoolPanel::AfterStockRows(bool ok, bool any, const std::vector<std::wstring>& industries) {
  if (main_tab_ && header_) {
    ShowPage(main_tab_, kListsPage);
    header_->SetEnabled(true);
  }
  if (!ok || !any) {
    // Holders still asked for belong to a stock of the list before: a late reply must not fill
    // the holders view beside no rows.
    if (holders_request_) {
      holders_.Forget(holders_request_);
      holders_request_ = 0;
    }
    ShowPage(stock_tab_, ok ? kEmptyPage : kFailedPage);
    ShowPage(holders_tab_, ok ? kEmptyPage : kFailedPage);
    return;
  }
  ShowPage(stock_tab_, kRowsPage);
  // A new period's industries: the industry filter starts again from "全部".
  if (!industries.empty()) {
    // The select notices of this fill are ignored, so the criterion has to be removed by hand;
    // otherwise the combo would start afresh while the rows were still judged by the old industry.
    FillIndustryCombo(industries);
    criteria_.Remove(PoolCriteria::kIndustry);
  }
  // The other filters stay and judge the new rows.
  Refilter();
}

// While the flag is set OnItemSelect ignores the industry combo. Without it, filling the combo
// could change the criterion and filter the rows in the middle of the update.
void MarketPrivateEquityPoolPanel::FillIndustryCombo(const std::vector<std::wstring>& industries) {
  filling_industries_ = true;
  private_equity::FillIndustryCombo(industry_combo_, industries);
  filling_industries_ = false;
}

// Called after every change of the criteria or the rows. It judges all rows again and then selects
// the first one left, which reloads the chart and the holders. With no row left it shows the
// nothing-to-show page and returns before touching the selection.
void MarketPrivateEquityPoolPanel::Refilter() {
  if (!stock_list_) return;
  // An earlier filter may have left the nothing-to-show page up. The lists page has to be back
  // before the selection below, as rows on a hidden page cannot be selected.
  ShowPage(main_tab_, kListsPage);
  const int shown = criteria_.Apply(stock_list_, records_);
  if (shown == 0) {
    ShowPage(main_tab_, kNothingPage);
    return;
  }
  // Selecting the row that is already current raises no notice. Clearing the selection first makes
  // it count as new: if row 0 was selected and is still the first shown, it goes to -1 and back to
  // 0, and SelectStock runs.
  stock_list_->SelectItem(-1);
  SelectFirstShownStock();
}

// Walks the list in its present order, so after a sort the first stock is the one at the top. When
// no row is visible, as on a hidden page, nothing is selected and OnShown tries again.
void MarketPrivateEquityPoolPanel::SelectFirstShownStock() {
  for (int i = 0; stock_list_ && i < stock_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = stock_list_->GetItemAt(i);
    if (!row->IsVisible()) continue;
    // The false keeps the keyboard focus where it is, for example in the search box.
    stock_list_->SelectItem(i, false);
    return;
  }
}

// Runs on the stock list's select notice; the caller has checked that the list exists. The chart,
// selected_stock_ and the holder request all take the same id, so the marks requested later belong
// to the stock on the chart.
void MarketPrivateEquityPoolPanel::SelectStock(int index) {
  DuiLib::CControlUI* row = stock_list_->GetItemAt(index);
  if (!row) return;
  const int32_t stock_id = IntOf(row->GetUserData());
  const data_center::structs::StkInfo security = data_center::SecurityIDToStock(stock_id);
  if (chart_) chart_->SetStock(security.market, AnsiToWide(security.code), kChartConnect, kChartDate, 0);
  selected_stock_ = stock_id;
  // Done before the request, so the holders of the previous stock do not stand beside the new one
  // while the reply is on its way.
  Empty(holders_list_);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // Moving quickly through the list replaces the request each time; only the holders of the last
  // selected stock are accepted.
  if (holders_request_) holders_.Forget(holders_request_);
  holders_request_ = web->GetCirHolderStockHoldStatsLatList(stock_id, end_date_);
  holders_.Expect(holders_request_);
}

void MarketPrivateEquityPoolPanel::OnHolders(bool ok,
                                             const data_web_signal::GetCirHolderStockHoldStatsLatListRsp& reply) {
  if (reply.id != holders_request_) return;
  holders_.Forget(holders_request_);
  holders_request_ = 0;
  // A failure and a good reply without holders lead to different pages; in both cases SelectStock
  // has already emptied the list.
  if (!ok || reply.data.empty()) {
    ShowPage(holders_tab_, ok ? kEmptyPage : kFailedPage);
    return;
  }
  ShowPage(holders_tab_, kRowsPage);
  if (!holders_list_) return;
  Empty(holders_list_);
  market_common::BuildHolderAnalysisList(holders_list_, reply.data);
}

// The caller has checked holders_list_. An id of 0 or less means no stock has been selected, so
// there is nothing to mark on the chart.
void MarketPrivateEquityPoolPanel::SelectHolder(int index) {
  DuiLib::CControlUI* row = holders_list_->GetItemAt(index);
  if (!row || selected_stock_ <= 0) return;
  marks_.Request(selected_stock_, row);
}

// Called for each successful feed answer. It refills the quote columns of all rows, including
// those a filter hides, so a row that comes back into view already has current quotes.
void MarketPrivateEquityPoolPanel::RefreshQuotes() {
  for (int i = 0; stock_list_ && i < stock_list_->GetCount(); ++i) {
    if (auto* row = dynamic_cast<CListContainerElementExUI*>(stock_list_->GetItemAt(i))) FillQuoteColumns(row);
  }
}

void MarketPrivateEquityPoolPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (!option) return;
  // Deselecting the fund view can raise this notice again; the IsSelected check ends that second
  // round.
  if (option == fund_view_) {
    // Only the stocks view exists here: the choice goes back to it.
    if (!option->IsSelected()) return;
    if (stock_view_) stock_view_->Selected(true);
    option->Selected(false);
    return;
  }
  // The position in hide_options_ is also the criterion's key, so the third option, at index 2,
  // switches kHideSt.
  for (int32_t mode = 0; mode < 3; ++mode) {
    if (option != hide_options_[mode]) continue;
    criteria_.SetHidden(mode, option->IsSelected());
    Refilter();
    return;
  }
}

// Comparing the sender alone is not enough: a notice without a sender would equal a combo or list
// the layout lacks, so each branch also asks for a non-null control.
void MarketPrivateEquityPoolPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  const int index = static_cast<int>(msg.wParam);
  if (msg.pSender == period_combo_ && period_combo_) {
    ChoosePeriod(index);
  } else if (msg.pSender == industry_combo_ && industry_combo_) {
    if (filling_industries_) return;
    DuiLib::CControlUI* item = industry_combo_->GetItemAt(index);
    if (!item) return;
    const std::wstring text = item->GetText().GetData();
    // The entry for all industries is no pattern to match but the absence of a filter, so the
    // criterion is removed instead of set.
    if (text == kAllIndustries) {
      criteria_.Remove(PoolCriteria::kIndustry);
    } else {
      // Mode 0 is stored under key 20, which is the kIndustry removed above.
      criteria_.SetColumn(0, text);
    }
    Refilter();
  } else if (msg.pSender == stock_list_ && stock_list_) {
    SelectStock(index);
  } else if (msg.pSender == holders_list_ && holders_list_) {
    SelectHolder(index);
  }
}

void MarketPrivateEquityPoolPanel::OnTextChanged(DuiLib::TNotifyUI& msg) {
  // Typing alone filters nothing; an emptied box shows what the search hid.
  if (msg.pSender != search_box_ || !search_box_ || !search_box_->GetText().IsEmpty()) return;
  criteria_.Remove(PoolCriteria::kSearch);
  Refilter();
}

// Applies the search box on the button's click. Mode 1 is stored under key 21, kSearch, and
// replaces an earlier search; empty text removes it, just as emptying the box does.
void MarketPrivateEquityPoolPanel::SearchStocks() {
  const std::wstring text = search_box_ ? search_box_->GetText().GetData() : L"";
  if (text.empty()) {
    criteria_.Remove(PoolCriteria::kSearch);
  } else {
    criteria_.SetColumn(1, text);
  }
  Refilter();
}

// Collects the form's edit boxes as pairs of field name, kept in the user data, and typed text,
// and joins them into one pattern. Only direct children of the form are looked at, so an edit box
// nested in a further container would not take part.
void MarketPrivateEquityPoolPanel::ApplyFilterForm() {
  if (!filter_form_) return;
  std::vector<std::pair<std::wstring, std::wstring>> fields;
  for (int i = 0; i < filter_form_->GetCount(); ++i) {
    DuiLib::CControlUI* child = filter_form_->GetItemAt(i);
    if (std::wstring(child->GetClass()) != L"EditUI") continue;
    fields.emplace_back(child->GetUserData().GetData(), child->GetText().GetData());
  }
  const std::wstring pattern = PoolFormPattern(fields);
  // Empty fields keep the criterion the form had.
  if (pattern.empty()) return;
  // Mode 2 is stored under key 22, kForm, so the whole form is a single criterion and a new search
  // replaces all its fields at once.
  criteria_.SetColumn(2, pattern);
  Refilter();
}

// Unlike a search with empty fields, this does remove the form's criterion. Boxes that are already
// empty are left alone, which spares them a text change.
void MarketPrivateEquityPoolPanel::ClearFilterForm() {
  for (int i = 0; filter_form_ && i < filter_form_->GetCount(); ++i) {
    DuiLib::CControlUI* child = filter_form_->GetItemAt(i);
    if (std::wstring(child->GetClass()) == L"EditUI" && !child->GetText().IsEmpty()) child->SetText(L"");
  }
  criteria_.Remove(PoolCriteria::kForm);
  Refilter();
}

// The open and close buttons take turns: exactly one of them is visible, and the form is visible
// together with the close button.
void MarketPrivateEquityPoolPanel::ShowFilterForm(bool open) {
  Show(open_filter_, !open);
  Show(close_filter_, open);
  Show(filter_form_, open);
}

// Tells the buttons apart by name, because those inside rows exist once per row and have no field
// of their own. A row button brings its data along in its tag and user data.
void MarketPrivateEquityPoolPanel::OnClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* sender = msg.pSender;
  if (Named(sender, L"btn_open_filter") || Named(sender, L"btn_close_filter")) {
    ShowFilterForm(Named(sender, L"btn_open_filter"));
  } else if (Named(sender, L"btn_search")) {
    ApplyFilterForm();
  } else if (Named(sender, L"btn_clear_search")) {
    ClearFilterForm();
  } else if (Named(sender, L"btn_pe_stock_search")) {
    SearchStocks();
  } else if (Named(sender, L"retry_load")) {
    RequestStocks();
  } else if (Named(sender, L"btn_pe_jump2detail")) {
    explain_.Open(kExplainPlace);
  } else if (Named(sender, names_.fund_names[0]) || Named(sender, names_.fund_names[1])) {
    SearchName(sender);
  } else if (Named(sender, L"btn_listitem_add_attention")) {
    FollowStock(sender);
  } else if (Named(sender, L"btn_listitem_del_attention")) {
    UnfollowStock(sender);
  } else if (Named(sender, L"btn_add_anlysis_like") || Named(sender, L"btn_del_anlysis_like")) {
    DataWeb* web = DataWeb::GetInstance();
    if (!web) return;
    // The tag means different things on the two buttons: the add button carries the fund's id, the
    // delete button the id of the existing follow.
    const auto tag = static_cast<int32_t>(static_cast<uint32_t>(sender->GetTag()));
    if (Named(sender, L"btn_add_anlysis_like")) {
      // Only one fund follow is awaited at a time; a further click gives up the earlier reply. The
      // target is kept for a reply that names no fund.
      if (holder_follow_request_) follows_.Forget(holder_follow_request_);
      holder_follow_request_ = web->CirHolderAddAttention(2, tag, -1);
      holder_follow_target_ = tag;
      follows_.Expect(holder_follow_request_);
    } else {
      // Without an existing follow there is nothing to delete, so neither the request nor the
      // message to the container goes out.
      if (tag == market_common::kNotFollowed) return;
      if (holder_unfollow_request_) unfollows_.Forget(holder_unfollow_request_);
      holder_unfollow_request_ = web->CirHolderDelAttention(tag);
      CListContainerElementExUI* row = RowOf(sender);
      // The button's tag holds the follow and not the fund, so the fund is read from the tag of
      // the holder row around it; 0 stands for no row found.
      holder_unfollow_target_ = row ? static_cast<int32_t>(row->GetTag()) : 0;
      unfollows_.Expect(holder_unfollow_request_);
    }
    SendUpdateMyConcernPage(container_, ConcernList::kFunds);
  }
}

// Sends the container the clicked label's text together with the id in its tag; a label without
// text does nothing.
void MarketPrivateEquityPoolPanel::SearchName(DuiLib::CControlUI* sender) {
  const std::wstring name = sender->GetText().GetData();
  if (name.empty()) return;
  SendSearchSmName(container_, name, static_cast<int32_t>(static_cast<uint32_t>(sender->GetTag())));
}

void MarketPrivateEquityPoolPanel::FollowStock(DuiLib::CControlUI* button) {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // The button carries its row's fund as tag and its stock as user data.
  const auto holder = static_cast<int32_t>(static_cast<uint32_t>(button->GetTag()));
  const int32_t stock = IntOf(button->GetUserData());
  const int64_t id = web->CirHolderAddAttention(1, holder, stock);
  // Stock follows are kept by request id, so several can be under way at once and each reply finds
  // its own fund and stock. The fund follows in OnClick have a single slot instead.
  stock_follows_[id] = StockFollow{holder, stock};
  follows_.Expect(id);
  SendUpdateMyConcernPage(container_, ConcernList::kStocks);
}

void MarketPrivateEquityPoolPanel::UnfollowStock(DuiLib::CControlUI* button) {
  DataWeb* web = DataWeb::GetInstance();
  const auto attention = static_cast<int32_t>(static_cast<uint32_t>(button->GetTag()));
  if (!web || attention == market_common::kNotFollowed) return;
  CListContainerElementExUI* row = RowOf(button);
  // A button outside any row gets records_.size(), the first index past the end, so the range
  // check below fails and target keeps its defaults.
  const UINT_PTR tag = row ? row->GetTag() : records_.size();
  StockFollow target;
  if (tag < records_.size()) target = StockFollow{records_[tag].holderId, records_[tag].stockId};
  const int64_t id = web->CirHolderDelAttention(attention);
  // Remembered by value and not as a row index, because the list can be rebuilt before the reply
  // comes and the index would then name another record.
  stock_follows_[id] = target;
  unfollows_.Expect(id);
  SendUpdateMyConcernPage(container_, ConcernList::kStocks);
}

// Serves both kinds of follow, which share follows_. The fund slot is compared first, then the id
// is looked up among the stock follows; a reply found in neither changes nothing.
void MarketPrivateEquityPoolPanel::OnFollowReply(bool ok, const data_web_signal::CirHolderAddAttentionRsp& reply) {
  follows_.Forget(reply.id);
  if (reply.id == holder_follow_request_) {
    holder_follow_request_ = 0;
    // The fund named in the reply goes first. With a holderId of 0 the one remembered at the click
    // is used.
    if (ok) ShowHolderFollowed(reply.holderId > 0 ? reply.holderId : holder_follow_target_, reply.attentionId);
    return;
  }
  const auto found = stock_follows_.find(reply.id);
  if (found == stock_follows_.end()) return;
  const StockFollow target = found->second;
  // The entry goes whether or not the request succeeded, so failed follows do not pile up; the
  // target was copied beforehand because erasing invalidates the iterator.
  stock_follows_.erase(found);
  if (ok) ShowStockFollowed(target.holder_id, target.stock_id, reply.attentionId);
}

// Mirrors OnFollowReply for deletions; success shows kNotFollowed in place of a follow id.
void MarketPrivateEquityPoolPanel::OnUnfollowReply(bool ok, const data_web_signal::CirHolderDelAttentionRsp& reply) {
  unfollows_.Forget(reply.id);
  if (reply.id == holder_unfollow_request_) {
    holder_unfollow_request_ = 0;
    if (ok) ShowHolderFollowed(reply.holderId > 0 ? reply.holderId : holder_unfollow_target_, market_common::kNotFollowed);
    return;
  }
  const auto found = stock_follows_.find(reply.id);
  if (found == stock_follows_.end()) return;
  const StockFollow target = found->second;
  stock_follows_.erase(found);
  if (ok) ShowStockFollowed(target.holder_id, target.stock_id, market_common::kNotFollowed);
}

// Updates the record as well as the buttons, so that later reads of records_ agree with the row.
// The search does not stop at the first match: every row with this fund and stock is changed.
void MarketPrivateEquityPoolPanel::ShowStockFollowed(int32_t holder, int32_t stock, int32_t attention_id) {
  for (int i = 0; stock_list_ && i < stock_list_->GetCount(); ++i) {
    auto* row = dynamic_cast<CListContainerElementExUI*>(stock_list_->GetItemAt(i));
    // A list item of another class gets an index past the end and is skipped by the same check
    // that guards records_ against a bad tag.
    const UINT_PTR tag = row ? row->GetTag() : records_.size();
    if (tag >= records_.size() || records_[tag].holderId != holder || records_[tag].stockId != stock) continue;
    records_[tag].attentionId = attention_id;
    ShowPoolFollowButtons(row, attention_id);
  }
}

// Rows of the holders list carry the fund's id itself as tag, not an index as in the stock list,
// so it is compared directly.
void MarketPrivateEquityPoolPanel::ShowHolderFollowed(int32_t holder, int32_t attention_id) {
  for (int i = 0; holders_list_ && i < holders_list_->GetCount(); ++i) {
    auto* row = dynamic_cast<CListContainerElementExUI*>(holders_list_->GetItemAt(i));
    if (row && static_cast<int32_t>(row->GetTag()) == holder) market_common::ShowHolderFollowed(row, attention_id);
  }
}

void MarketPrivateEquityPoolPanel::ApplyPendingChanges() {
  if (pending_.empty()) return;
  // Takes the changes out of pending_, so each is applied once and the next showing starts with
  // none of them.
  const std::vector<FollowChange> changes = pending_.TakeAll();
  // A fund's own follow shows in the holders list.
  for (const FollowChange& change : changes)
    if (change.stock_id <= 0) ShowHolderFollowed(change.holder_id, change.attention_id);
  // A stock's follow shows on the row of its fund and stock alone.
  for (const PoolRowChange& change : PoolRowChanges(records_, changes)) {
    for (int i = 0; stock_list_ && i < stock_list_->GetCount(); ++i) {
      auto* row = dynamic_cast<CListContainerElementExUI*>(stock_list_->GetItemAt(i));
      // change.row is an index into records_. It is compared with the row's tag and not with i,
      // because sorting moves rows while their tags stay: record 4 may be shown at position 0.
      if (!row || row->GetTag() != change.row) continue;
      records_[change.row].attentionId = change.attention_id;
      ShowPoolFollowButtons(row, change.attention_id);
      break;
    }
  }
}

}  // namespace private_equity
