/*
 * Shows fund series in a grid loaded block by block and, for the series picked, its trades and a
 * list of related funds. Picking a series loads the trade area and requests the related funds;
 * picking one of those points the trade area at that fund instead. Both paths write the same
 * current ids, and series_level_ records which kind is shown, which decides whether following is
 * possible. Replies arrive later, so the id of the latest request of each kind is kept and an
 * answer to an older one changes nothing. The first page is requested once the grid has a size,
 * because the number of visible rows sets the paging.
 */
#include "panels/market/private_equity/series/series_panel.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "panels/market/common/sort_header_item.h"
#include "panels/market/private_equity/common/fund_filter.h"
#include "panels/market/private_equity/common/fund_list_rows.h"
#include "panels/market/private_equity/common/list_fund_filter.h"
#include "panels/market/private_equity/common/page_controls.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "webapi/cir_holder_page_query.h"
#include "webapi/data_web.h"

namespace private_equity {

namespace {

using data_web_signal::CirHolderSeriesRelaItem;

constexpr const wchar_t kLayout[] =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/"
    L"market_hushen_tool_pe_series_panel.xml";
constexpr const wchar_t kTradeGroup[] = L"group_sm_trade";
constexpr const wchar_t kExplainPlace[] = L"PCSMLJ";
// Pages of the main tab and of the related-fund tab.
constexpr int kShownPage = 0;
// These numbers are passed to SelectItem(), so they have to match the order of the pages in the
// layout's tabs.
constexpr int kLoadingPage = 1;
constexpr int kEmptyPage = 2;
constexpr int kFailedPage = 3;

// Both the row cells and the list filter take their figures from here, so a search judges a fund
// by the same values its row was filled with.
ListFundFigures RelatedFigures(const CirHolderSeriesRelaItem& fund) {
  ListFundFigures f;
  f.name = fund.holderName;
  f.operated = fund.stockCountOperate;
  f.held = fund.stockCountCurrentHold;
  f.success_rate = fund.successRate;
  f.return_avg = fund.returnAvg;
  f.hold_cost_max = fund.holdCostMax;
  f.hold_money = fund.holdMoneyCurrent;
  f.hold_periods = fund.holdPeriodAvg;
  return f;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketPrivateEquitySeriesPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketPrivateEquitySeriesPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketPrivateEquitySeriesPanel::OnClick)
DUI_ON_MSGTYPE(L"notify_grid_select", MarketPrivateEquitySeriesPanel::OnGridSelect)
DUI_ON_MSGTYPE(L"notify_grid_scroll", MarketPrivateEquitySeriesPanel::OnGridScroll)
DUI_END_MESSAGE_MAP()

MarketPrivateEquitySeriesPanel::MarketPrivateEquitySeriesPanel(const PageCreateContext& context,
                                                               DuiLib::CControlUI* container,
                                                               market_common::DurationSeams seams)
    : KitPageWith(WithHeaderItems(context), kLayout),
      container_(container),
      area_(std::make_shared<TradeArea>(TradeRowForm{L"op_personal_smlj", false, true})),
      desk_(container, area_, [this] { return holder_id_; }),
      duration_seams_(std::move(seams)),
      pages_(ui_data::web_answers::GetCirHolderDataPageList{},
             [this](bool ok, const auto& reply) { OnPage(ok, reply); }),
      relations_(ui_data::web_answers::GetCirHolderSeriesRelaPageList{},
                 [this](bool ok, const auto& reply) { OnRelations(ok, reply); }),
      load_(this, area_, kTradeGroup, &union_count_),
      follows_(ui_data::web_answers::CirHolderAddAttention{},
               [this](bool ok, const auto& reply) { OnFollowReply(ok, reply); }),
      unfollows_(ui_data::web_answers::CirHolderDelAttention{},
                 [this](bool ok, const auto& reply) { OnUnfollowReply(ok, reply); }) {}

// The model's sort event holds a handler that captures this panel, so it is removed before the
// panel's members go away.
MarketPrivateEquitySeriesPanel::~MarketPrivateEquitySeriesPanel() {
  if (model_) model_->OnSortField().Remove(this);
}

// The reward button is the one optional control: its pointer may stay null and is tested before it
// is enabled or disabled. The other pointers are used without a test, so a new control that some
// layouts lack needs OptionalRole and its own null checks.
std::vector<page_kit::RoleBinding> MarketPrivateEquitySeriesPanel::Roles() {
  return {
      page_kit::Role("list_open", L"btn_series_open_filter", &list_open_),
      page_kit::Role("list_close", L"btn_series_close_filter", &list_close_),
      page_kit::Role("grid_open", L"btn_series_setting_open_filter", &grid_open_),
      page_kit::Role("grid_close", L"btn_series_setting_close_filter", &grid_close_),
      page_kit::Role("list_filter", L"layout_list_filter", &list_filter_),
      page_kit::Role("grid_filter", L"hlayout_series_filter", &grid_filter_),
      page_kit::Role("new_funds", kNewFundsOption, &new_funds_),
      page_kit::Role("main_tab", L"tab_main", &main_tab_),
      page_kit::Role("grid", L"grid_sm_shareholder", &grid_),
      page_kit::Role("grid_tab", L"tab_sm_shareholder", &grid_tab_),
      page_kit::Role("related", L"list_sm_series", &related_),
      page_kit::Role("related_tab", L"tab_sm_series", &related_tab_),
      page_kit::Role("series_name", L"label_sm_series", &series_name_),
      page_kit::Role("selection_name", L"label_sm_or_series_name", &selection_name_),
      page_kit::Role("add_like", L"btn_add_like", &add_like_),
      page_kit::Role("del_like", L"btn_del_like", &del_like_),
      page_kit::Role("union_count", L"op_sm_union_fight", &union_count_),
      page_kit::OptionalRole("reward", L"btn_reward", &reward_button_),
  };
}

bool MarketPrivateEquitySeriesPanel::OnCreated() {
  if (!area_->Bind(this)) return false;
  desk_.TakeRowButtons();
  // Nothing is requested here. The size event leads to OnGridSize(), which makes the first request
  // when it knows how many rows fit.
  grid_->OnSize.Add(this, [this](void*) { return OnGridSize(); });
  related_->OnNotify.Add(this, [this](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    // The position in wParam is the row's place in the list, not its record index;
    // SelectRelatedFund() translates it through the row's tag.
    if (msg->pSender == related_ && msg->sType == DUI_MSGTYPE_ITEMSELECT)
      SelectRelatedFund(static_cast<int>(msg->wParam));
    return true;
  });
  if (DuiLib::CContainerUI* header = related_->GetHeader()) {
    for (int i = 0; i < header->GetCount(); ++i) {
      header->GetItemAt(i)->OnNotify.Add(this, [this](void* param) {
        auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
        if (msg->sType != DUI_MSGTYPE_HEADERCLICK) return true;
        // Sorting the related funds picks none of them: the fund shown stays.
        if (const auto click = sort_.TakeHeaderClick(*msg)) {
          // Sorting moves the rows together with their tags, so they still find their records
          // afterwards. The row numbers do depend on the place in the list and are renewed after
          // the sort.
          market_common::ListHeaderSort::SortList(click->list, click->column, click->ascending);
          market_common::RenumberRows(click->list);
        }
        return true;
      });
    }
  }
  // The stop callback holds the trade area and the pending changes by shared pointer and does not
  // capture this, so it needs nothing from the panel itself when it runs.
  std::shared_ptr<TradeArea> area = area_;
  std::shared_ptr<PendingFollowChanges> pending = pending_;
  Follow(
      [this] {
        // Follow changes that came in while the page was stopped are applied on start. The stop
        // callback clears the collection first, so a later start does not replay changes from
        // before the stop.
        area_->StartQuotes();
        ApplyPendingChanges();
      },
      [area, pending] {
        pending->Clear();
        area->StopQuotes();
      },
      area);
  visible_time_ = page_kit::TimeVisibleSpans(*this, "smlj", "smxl", duration_seams_);
  GetMainWndStateSignal().connect(visible_time_.get(), &page_kit::VisibleTimer::OnMainWndStateChanged);
  return true;
}

// Works out how many whole rows fit below the header. With a height of 500, a header of 30 and
// rows of 28, 470 / 28 gives 16. A grid smaller than its header counts as 0 rows, and an unknown
// row height returns early, which also avoids dividing by zero.
bool MarketPrivateEquitySeriesPanel::OnGridSize() {
  GridCtrl* grid = grid_->GetGrid();
  const RECT rc = grid_->GetPos();
  const int row_height = grid && grid->GetRowHeight() > 0 ? grid->GetRowHeight() : 0;
  if (row_height <= 0) return true;
  const int rows = std::max(0, static_cast<int>(rc.bottom - rc.top) - grid->GetHeaderHeight()) / row_height;
  paging_.SetVisibleRows(rows);
  // asked_ is set once a request has really gone out, so later resizes just update the row count.
  // If the web service was not there yet, the next resize tries again.
  if (paging_.page_size() > 0 && !asked_) Reload();
  return true;
}

// Starts over from the first block with a new grid model, for a changed filter or a retry. The old
// model stays on screen until a good reply with records replaces it.
void MarketPrivateEquitySeriesPanel::Reload() {
  new_model_ = true;
  RequestPage(paging_.Reload());
}

// Requests one block of rows with the current sort and filter. Both are members, so blocks fetched
// while scrolling continue the same ordering and selection as the first one.
void MarketPrivateEquitySeriesPanel::RequestPage(const RowBlock& block) {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) {
    // The paging is told that the block will not come, as it is for a failed reply in OnPage().
    paging_.OnFailed();
    return;
  }
  CirHolderDataPageQuery query;
  query.limitStart = block.first;
  query.limitEnd = block.last;
  query.sortField = sort_field_;
  query.sortDirection = sort_descending_;
  query.holderTypeSet = false;  // the series: linked holders of every holder type
  query.filterStr = filter_;
  // At most one page request is awaited. A block asked for under an old filter or sort would
  // otherwise be added to rows that no longer match it.
  if (page_request_) pages_.Forget(page_request_);
  page_request_ = web->GetCirHolderDataPageList(query);
  pages_.Expect(page_request_);
  asked_ = true;
}

void MarketPrivateEquitySeriesPanel::OnPage(bool ok, const data_web_signal::GetCirHolderDataPageListRsp& reply) {
  if (reply.id != page_request_) return;
  pages_.Forget(page_request_);
  if (!ok) {
    paging_.OnFailed();
    main_tab_->SelectItem(kFailedPage);
    return;
  }
  paging_.OnBlock(reply.total, reply.limitEnd);
  if (reply.total <= 0) {
    main_tab_->SelectItem(kEmptyPage);
    return;
  }
  // A positive total without records adds nothing, so the tab, the model and the selection are
  // left alone.
  if (reply.records.empty()) return;
  main_tab_->SelectItem(kShownPage);
  grid_tab_->SelectItem(kShownPage);
  const bool fresh = !model_ || new_model_;
  // Taken before the model changes. If the grid selects a row by itself meanwhile, SelectSeries()
  // raises the counter, and the code below then does not select row 0 and load a second time.
  const int selections = selections_;
  if (fresh) {
    auto* model = new GridModelPeSmlj;
    model->SetData(reply.records, false, reply.total);
    model->OnSortField().Add(this, [this](void* field) {
      OnSortField(static_cast<const wchar_t*>(field));
      return true;
    });
    model_ = model;
    new_model_ = false;
    // The grid stays hidden while its model is exchanged and refreshed, and is shown again with
    // the new rows in place.
    grid_->SetVisible(false);
    grid_->SetDataModel(model, 1);
    model->RefreshData();
    grid_->SetVisible(true);
  } else {
    // Used for a further block and also after a sort, when the same model was emptied and is
    // filled again from its start.
    model_->AppendData(reply.records);
    grid_->Invalidate();
  }
  // The first row is picked for a new model, or when no row is current, as after OnSortField(). A
  // block loaded by scrolling finds a current row and leaves the user's choice as it is.
  if (selections == selections_ && (fresh || grid_->GetCurRow() < 0)) grid_->SeleteRowFocus(0);
  // The scroll notification is queued rather than handled at once. It brings the paging back to
  // look at the visible rows, so a further block can be requested without the user scrolling.
  if (DuiLib::CPaintManagerUI* manager = GetManager())
    manager->SendNotify(grid_, L"notify_grid_scroll", static_cast<WPARAM>(grid_->GetTopRow()), 0, true);
}

void MarketPrivateEquitySeriesPanel::OnGridScroll(DuiLib::TNotifyUI& msg) {
  if (msg.pSender != grid_) return;
  if (std::optional<RowBlock> block = paging_.OnScroll(grid_->GetTopRow())) RequestPage(*block);
}

void MarketPrivateEquitySeriesPanel::OnSortField(const wchar_t* field) {
  if (!field || !model_) return;
  // A second click on the same field turns the direction round; a new field keeps the direction in
  // force. With field A descending, a click on B sorts B descending, and another click on B sorts
  // it ascending.
  if (sort_field_ == field) sort_descending_ = !sort_descending_;
  else sort_field_ = field;
  model_->Clear();
  // Without a current row, OnPage() selects the first row of the newly sorted data instead of
  // keeping an old row number that now means another series.
  if (GridCtrl* grid = grid_->GetGrid()) grid->SetCurrentRow(-1);
  // The emptied model and its sort handler are kept and the reply is appended to it. This also
  // holds when a Reload() is under way, since RequestPage() replaces that request.
  new_model_ = false;
  RequestPage(paging_.Reload());
}

void MarketPrivateEquitySeriesPanel::OnGridSelect(DuiLib::TNotifyUI& msg) {
  if (msg.pSender != grid_) return;
  SelectSeries(static_cast<int>(msg.wParam));
}

void MarketPrivateEquitySeriesPanel::SelectSeries(int row) {
  if (!model_) return;
  // The series below is a reference into this shared data, so data must stay in scope to the end
  // of the method. A row without data returns here, before anything of the current selection
  // changes.
  std::shared_ptr<void> data = model_->GetRowUserData(row);
  if (!data) return;
  const auto& series = *static_cast<const GridModelPeSmlj::Fund*>(data.get());
  ++selections_;
  attention_id_ = model_->GetAttentionId(row);
  ShowFollowed(attention_id_ != kNotFollowed);
  holder_id_ = series.holderId;
  company_id_ = series.companyId;
  products_id_ = series.productsId;
  links_type_ = series.holderLinksType;
  selection_name_->SetText(series.holderName.c_str());
  series_name_->SetText(series.holderName.c_str());
  series_level_ = true;
  if (reward_button_) reward_button_->SetEnabled(true);
  // A series is loaded without a product: -1 and false, the same pair SelectRelatedFund() passes
  // for a fund that has no product id.
  load_.Load(holder_id_, -1, false);
  related_->SetVisible(false);
  related_->RemoveAll();
  // Rows and records are emptied together, because the tags of the rows are indexes into
  // related_funds_.
  related_funds_.clear();
  related_->SetVisible(true);
  related_tab_->SelectItem(kLoadingPage);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // Moving quickly through the grid leaves just the last series awaited, so the related funds of
  // an earlier one cannot appear under the new name.
  if (relations_request_) relations_.Forget(relations_request_);
  relations_request_ = web->GetCirHolderSeriesRelaPageList(holder_id_);
  relations_.Expect(relations_request_);
}

void MarketPrivateEquitySeriesPanel::ShowFollowed(bool followed) {
  add_like_->SetVisible(!followed);
  del_like_->SetVisible(followed);
}

void MarketPrivateEquitySeriesPanel::OnRelations(bool ok,
                                                 const data_web_signal::GetCirHolderSeriesRelaPageListRsp& reply) {
  if (reply.id != relations_request_) return;
  relations_.Forget(relations_request_);
  relations_request_ = 0;
  if (!ok) {
    related_tab_->SelectItem(kFailedPage);
    return;
  }
  if (reply.records.empty()) {
    related_tab_->SelectItem(kEmptyPage);
    return;
  }
  // The records are kept for as long as their rows are listed: selection and search both read them
  // again through the row tags.
  related_funds_ = reply.records;
  related_->RemoveAll();
  for (size_t i = 0; i < related_funds_.size(); ++i) {
    CListContainerElementExUI* row = MakeRow();
    if (!row) {
      fw::log::LogError(L"MarketPrivateEquitySeriesPanel::OnRelations | the fund row did not build: %ls",
                        kFundRowLayout);
      // A row that cannot be built is logged and left out; the remaining funds are still listed.
      continue;
    }
    FillFundRow(related_, row, RelatedFigures(related_funds_[i]), -1);
    // The record's own index: a row that did not build must not shift the later ones.
    row->SetTag(static_cast<UINT_PTR>(i));
    related_->Add(row);
  }
  related_tab_->SelectItem(kShownPage);
}

// Builds one related-fund row, or returns null. A row_maker_ that is set takes the place of the
// layout builder. The caller owns the row until it adds it to the list.
CListContainerElementExUI* MarketPrivateEquitySeriesPanel::MakeRow() {
  if (row_maker_) return row_maker_(kFundRowLayout);
  DuiLib::CControlUI* made = nullptr;
  if (!row_builder_) {
    row_builder_ = std::make_unique<DuiLib::CDialogBuilder>();
    made = row_builder_->Create(kFundRowLayout, nullptr, nullptr, GetManager(), nullptr);
  } else {
    // The builder already holds the parsed layout from the first call, so further rows are made
    // without loading the file again.
    made = row_builder_->Create(nullptr, GetManager(), nullptr);
  }
  auto* row = dynamic_cast<CListContainerElementExUI*>(made);
  // A layout whose root is of another type is of no use to the caller and is freed here; deleting
  // a null pointer does nothing.
  if (!row) delete made;
  return row;
}

void MarketPrivateEquitySeriesPanel::SelectRelatedFund(int position) {
  // Only a series can be followed.
  add_like_->SetVisible(false);
  del_like_->SetVisible(false);
  // Cleared before the row is checked, so a selection of -1 also leaves series level and the
  // follow methods refuse to act.
  series_level_ = false;
  DuiLib::CControlUI* row = position >= 0 ? related_->GetItemAt(position) : nullptr;
  // The tag, not the position, picks the record: after a sort, record 3 may stand at position 0
  // but still has tag 3. The range check covers a tag that has no record behind it.
  if (!row || row->GetTag() >= related_funds_.size()) return;
  const CirHolderSeriesRelaItem& fund = related_funds_[row->GetTag()];
  holder_id_ = fund.holderId;
  company_id_ = fund.companyId;
  products_id_ = fund.productsId;
  links_type_ = fund.holderLinksType;
  selection_name_->SetText(fund.holderName.c_str());
  // A product id of -1 means that the fund has none, and the last argument is then false.
  load_.Load(fund.holderId, fund.productsId, fund.productsId != -1);
}

// Writes the filter that RequestPage() sends, but requests nothing, so callers follow it with
// Reload(). When clearing, the new-funds term is left out as well.
void MarketPrivateEquitySeriesPanel::RebuildSeriesFilter(bool clear) {
  filter_.clear();
  BuildFilter(grid_filter_, clear, filter_);
  if (!clear) AppendNewFundsTerm(grid_filter_, filter_);
}

void MarketPrivateEquitySeriesPanel::SearchRelatedFunds() {
  std::wstring terms_text;
  BuildFilter(list_filter_, false, terms_text);
  // Rows hidden by an earlier search come back first, so the new terms are applied to the full
  // list and not to what the last search left.
  ShowHiddenRows(related_);
  related_tab_->SelectItem(kShownPage);
  const RowFundLookup fund_of = [this](UINT_PTR tag, ListFundFigures& fund) {
    // A tag without a record gives no figures, and the lookup says so by returning false.
    if (tag >= related_funds_.size()) return false;
    fund = RelatedFigures(related_funds_[tag]);
    return true;
  };
  for (const auto& [key, value] : SplitFilterTerms(terms_text)) {
    ApplyListFilterTerm(related_, key, value, fund_of);
    market_common::RenumberRows(related_);
    AfterListFilter();
  }
}

// Resets the related-fund search without a request: the rows were only hidden, so showing and
// renumbering them is enough. The text BuildFilter() produces is not needed here.
void MarketPrivateEquitySeriesPanel::ClearRelatedSearch() {
  std::wstring ignored;
  BuildFilter(list_filter_, true, ignored);
  ShowHiddenRows(related_);
  related_tab_->SelectItem(kShownPage);
  market_common::RenumberRows(related_);
  AfterListFilter();
}

// Brings the rest of the page in line with the rows a search has left. While a series is shown,
// the trade area belongs to it and not to the list, so neither branch changes its contents.
void MarketPrivateEquitySeriesPanel::AfterListFilter() {
  const int first = FirstVisibleRow(related_);
  if (first >= 0) {
    related_tab_->SelectItem(kShownPage);
    if (reward_button_) reward_button_->SetEnabled(true);
    if (!series_level_) {
      // The old selection is dropped before the first visible row is picked. The pick is meant to
      // come back through the item-select handler to SelectRelatedFund(), which loads that fund.
      related_->UnSelectItem(-1, true);
      related_->SelectItem(first);
    }
    return;
  }
  related_tab_->SelectItem(kEmptyPage);
  if (series_level_) return;
  // No related fund is left to show: nothing of the last one stays on screen.
  load_.Forget();
  area_->ShowTradeRecords(true, {});
  area_->ShowJointOperations(true, {});
  if (DuiLib::CPaintManagerUI* manager = GetManager()) {
    if (std::vector<DuiLib::CControlUI*>* options = manager->GetOptionGroup(kTradeGroup)) {
      // The option at index i is taken to show trade type i. The loop stops at the shorter of the
      // two counts, so a layout with fewer options is not read past its end.
      for (int type = 0; type < kTradeTypeCount && type < static_cast<int>(options->size()); ++type)
        (*options)[static_cast<size_t>(type)]->SetText((std::wstring(TradeTypeName(type)) + L"：---").c_str());
    }
  }
  union_count_->SetText(L"联合作战记录：0");
  selection_name_->SetText(L"---");
  add_like_->SetVisible(false);
  del_like_->SetVisible(false);
  if (reward_button_) reward_button_->SetEnabled(false);
}

void MarketPrivateEquitySeriesPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (!option) return;
  const wchar_t* group = option->GetGroup();
  if (group && wcscmp(group, kTradeGroup) == 0) {
    // The option that loses the selection may report a change too; only the one now selected, and
    // bound to a tab page, switches the page.
    if (!option->IsSelected() || option->GetBindTabLayoutIndex() < 0) return;
    area_->trade_tab()->SelectItem(option->GetBindTabLayoutIndex());
    // Comes after the switch, so that the quotes are refreshed for the page now shown.
    area_->RefreshQuotes();
  } else if (option == new_funds_) {
    // The option narrows the series, so it joins what the series filter holds.
    RebuildSeriesFilter(false);
    // There is no test for IsSelected() in this branch, as turning the option off changes the
    // filter just as turning it on does.
    Reload();
  }
}

// Sorts clicks by the sender's control name. The filters of the grid and of the related list are
// never left open together: opening one closes the other and swaps both pairs of open and close
// buttons.
void MarketPrivateEquitySeriesPanel::OnClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* sender = msg.pSender;
  if (Named(sender, L"btn_series_setting_open_filter")) {
    grid_open_->SetVisible(false);
    grid_close_->SetVisible(true);
    grid_filter_->SetVisible(true);
    list_open_->SetVisible(true);
    list_close_->SetVisible(false);
    list_filter_->SetVisible(false);
  } else if (Named(sender, L"btn_series_setting_close_filter")) {
    grid_close_->SetVisible(false);
    grid_open_->SetVisible(true);
    grid_filter_->SetVisible(false);
  } else if (Named(sender, L"btn_series_open_filter")) {
    list_open_->SetVisible(false);
    list_close_->SetVisible(true);
    list_filter_->SetVisible(true);
    grid_open_->SetVisible(true);
    grid_close_->SetVisible(false);
    grid_filter_->SetVisible(false);
  } else if (Named(sender, L"btn_series_close_filter")) {
    list_close_->SetVisible(false);
    list_open_->SetVisible(true);
    list_filter_->SetVisible(false);
  } else if (Named(sender, L"btn_grid_search")) {
    RebuildSeriesFilter(false);
    Reload();
  } else if (Named(sender, L"btn_grid_clear_search")) {
    RebuildSeriesFilter(true);
    Reload();
  } else if (Named(sender, L"btn_list_search")) {
    SearchRelatedFunds();
  } else if (Named(sender, L"btn_list_clear_search")) {
    ClearRelatedSearch();
  } else if (Named(sender, L"retry_load")) {
    Reload();
  } else if (Named(sender, L"btn_pe_jump2detail")) {
    explain_.Open(kExplainPlace);
  } else if (Named(sender, L"btn_reward")) {
    // The ids are those of the last pick, a series or a related fund, so the reward goes to
    // whatever the trade area is showing.
    desk_.OpenReward(GetManager(), reward_button_, {holder_id_, company_id_, products_id_, links_type_});
  } else if (Named(sender, L"btn_add_like")) {
    FollowSeries();
  } else if (Named(sender, L"btn_del_like")) {
    UnfollowSeries();
  } else if (Named(sender, L"btn_trade_record_ZoomIn")) {
    desk_.OpenTradeFrame(GetManager());
  } else if (Named(sender, L"btn_union_fight_ZoomIn")) {
    desk_.OpenJointFrame(GetManager());
  }
}

void MarketPrivateEquitySeriesPanel::FollowSeries() {
  DataWeb* web = DataWeb::GetInstance();
  // Only a series that is not followed yet can be followed. The buttons are not touched here; they
  // change when a successful reply reaches SetSeriesAttention().
  if (!series_level_ || attention_id_ != kNotFollowed || holder_id_ == 0 || !web) return;
  if (follow_request_) follows_.Forget(follow_request_);
  follow_request_ = web->CirHolderAddAttention(2, holder_id_, 0);
  // The holder is remembered with the request, because the user may have picked another series by
  // the time the reply arrives.
  follow_holder_ = holder_id_;
  follows_.Expect(follow_request_);
  SendUpdateMyConcernPage(container_, ConcernList::kFunds);
}

void MarketPrivateEquitySeriesPanel::UnfollowSeries() {
  DataWeb* web = DataWeb::GetInstance();
  if (!series_level_ || attention_id_ == kNotFollowed || !web) return;
  if (unfollow_request_) unfollows_.Forget(unfollow_request_);
  // Following is undone by the attention id, not by the holder id, so the id from the row or from
  // the follow reply has to be kept up to date.
  unfollow_request_ = web->CirHolderDelAttention(attention_id_);
  unfollow_holder_ = holder_id_;
  unfollows_.Expect(unfollow_request_);
  SendUpdateMyConcernPage(container_, ConcernList::kFunds);
}

// Stores a new follow state for a holder in the loaded rows and, if that series is the one shown,
// in the buttons. A related fund on screen is left alone even when its holder id matches, as it
// has no follow buttons.
void MarketPrivateEquitySeriesPanel::SetSeriesAttention(int32_t holder, int32_t attention_id) {
  bool changed = false;
  // The loop does not stop at the first match, so a holder listed in several rows is updated in
  // each of them. Without a model it does not run at all.
  for (int row = 0; model_ && row < model_->loaded_rows(); ++row) {
    std::shared_ptr<void> data = model_->GetRowUserData(row);
    if (!data || static_cast<const GridModelPeSmlj::Fund*>(data.get())->holderId != holder) continue;
    model_->SetAttentionId(row, attention_id);
    changed = true;
  }
  if (changed) grid_->Invalidate();
  if (series_level_ && holder == holder_id_) {
    attention_id_ = attention_id;
    ShowFollowed(attention_id != kNotFollowed);
  }
}

// An answer to an older request is crossed off but not applied. A failed one leaves the row and
// the buttons as they were, so the user can try again.
void MarketPrivateEquitySeriesPanel::OnFollowReply(bool ok, const data_web_signal::CirHolderAddAttentionRsp& reply) {
  follows_.Forget(reply.id);
  if (reply.id == follow_request_) {
    follow_request_ = 0;
    if (ok) SetSeriesAttention(follow_holder_, reply.attentionId);
  }
}

void MarketPrivateEquitySeriesPanel::OnUnfollowReply(bool ok,
                                                     const data_web_signal::CirHolderDelAttentionRsp& reply) {
  unfollows_.Forget(reply.id);
  if (reply.id == unfollow_request_) {
    unfollow_request_ = 0;
    // The remembered holder is marked as not followed, which may no longer be the series on
    // screen.
    if (ok) SetSeriesAttention(unfollow_holder_, kNotFollowed);
  }
}

// Applies follow changes collected while the page was not running: those for funds go to the grid
// rows and buttons, those for stocks to the trade area.
void MarketPrivateEquitySeriesPanel::ApplyPendingChanges() {
  if (pending_->empty()) return;
  FollowChangesToApply changes = pending_->Take(holder_id_);
  for (const auto& [holder, attention] : changes.funds) SetSeriesAttention(holder, attention);
  for (const auto& [stock, attention] : changes.stocks) area_->SetStockAttention(stock, attention);
}

}  // namespace private_equity
