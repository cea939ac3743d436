/*
 * Turns grid, filter and button events into fund requests, and the selected row into the detail
 * shown for that fund. The first usable grid size starts Reload, RequestPage sends the query, and
 * OnPage builds or extends the model. A selection then reaches SelectFund, which stores the fund's
 * ids and loads its trades. Sorting, filtering and scrolling lead back to RequestPage, which sends
 * the current sort_field_, filter_ and holder type, so these must be updated before it is called.
 * The follow buttons, their replies and changes queued from elsewhere all meet in attention_id_
 * and the model's rows.
 */
#include "panels/market/private_equity/smlj/smlj_panel.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "panels/market/common/sort_header_item.h"
#include "panels/market/private_equity/common/fund_filter.h"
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

constexpr const wchar_t kLayout[] =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/"
    L"market_hushen_tool_pe_smlj_panel.xml";
// Option groups that OnSelectChanged tells apart: this one reloads the funds, while kTradeGroup
// switches the trade tab without a new fund request.
constexpr const wchar_t kHolderTypeGroup[] = L"group_sm_smlj_type";
constexpr const wchar_t kTradeGroup[] = L"group_smlj_trade";
constexpr const wchar_t kExplainPlace[] = L"PCSMLJ";
// The main tab's pages.
constexpr int kFundsPage = 0;
// Shown when a reply gives a total of zero; a failed reply selects kFailedPage instead, whatever
// rows were loaded before.
constexpr int kEmptyPage = 2;
constexpr int kFailedPage = 3;

}  // namespace

// Entries match on the message type alone, so each handler checks the sender itself before acting.
DUI_BEGIN_MESSAGE_MAP(MarketPrivateEquitySmljPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketPrivateEquitySmljPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketPrivateEquitySmljPanel::OnClick)
DUI_ON_MSGTYPE(L"notify_grid_select", MarketPrivateEquitySmljPanel::OnGridSelect)
DUI_ON_MSGTYPE(L"notify_grid_scroll", MarketPrivateEquitySmljPanel::OnGridScroll)
DUI_END_MESSAGE_MAP()

MarketPrivateEquitySmljPanel::MarketPrivateEquitySmljPanel(const PageCreateContext& context,
                                                           DuiLib::CControlUI* container,
                                                           market_common::DurationSeams seams)
    : KitPageWith(WithHeaderItems(context), kLayout),
      container_(container),
      area_(std::make_shared<TradeArea>(TradeRowForm{L"op_personal_smlj", false, true})),
      desk_(container, area_, [this] { return holder_id_; }),
      duration_seams_(std::move(seams)),
      pages_(ui_data::web_answers::GetCirHolderDataPageList{},
             [this](bool ok, const auto& reply) { OnPage(ok, reply); }),
      load_(this, area_, kTradeGroup, &union_count_),
      follows_(ui_data::web_answers::CirHolderAddAttention{},
               [this](bool ok, const auto& reply) { OnFollowReply(ok, reply); }),
      unfollows_(ui_data::web_answers::CirHolderDelAttention{},
                 [this](bool ok, const auto& reply) { OnUnfollowReply(ok, reply); }) {}

// The sort handler added in OnPage captures this page, so it is taken off the model before the
// page's members go.
MarketPrivateEquitySmljPanel::~MarketPrivateEquitySmljPanel() {
  if (model_) model_->OnSortField().Remove(this);
}

// An optional role may leave its pointer null, which is why HolderType tests personal_ before
// using it.
std::vector<page_kit::RoleBinding> MarketPrivateEquitySmljPanel::Roles() {
  return {
      page_kit::Role("open_filter", L"btn_smlj_open_filter", &open_filter_),
      page_kit::Role("close_filter", L"btn_smlj_close_filter", &close_filter_),
      page_kit::Role("filter_bar", L"layout_smlj_filter", &filter_bar_),
      page_kit::Role("new_funds", kNewFundsOption, &new_funds_),
      page_kit::OptionalRole("personal", L"op_personal_smlj", &personal_),
      page_kit::Role("main_tab", L"tab_main", &main_tab_),
      page_kit::Role("grid", L"grid_smlj_shareholder", &grid_),
      page_kit::Role("fund_name", L"label_sm_or_series_name", &fund_name_),
      page_kit::Role("add_like", L"btn_add_like", &add_like_),
      page_kit::Role("del_like", L"btn_del_like", &del_like_),
      page_kit::Role("union_count", L"op_sm_union_fight", &union_count_),
      page_kit::OptionalRole("reward", L"btn_reward", &reward_button_),
  };
}

bool MarketPrivateEquitySmljPanel::OnCreated() {
  if (!area_->Bind(this)) return false;
  desk_.TakeRowButtons();
  grid_->OnSize.Add(this, [this](void*) { return OnGridSize(); });
  // The stop callback captures these copies rather than the page, so it needs no page member when
  // it runs. The start callback does use the page.
  std::shared_ptr<TradeArea> area = area_;
  std::shared_ptr<PendingFollowChanges> pending = pending_;
  Follow(
      [this] {
        area_->StartQuotes();
        ApplyPendingChanges();
      },
      [area, pending] {
        // Changes still queued at this point are dropped; those added afterwards wait for the next
        // start.
        pending->Clear();
        area->StopQuotes();
      },
      area);
  visible_time_ = page_kit::TimeVisibleSpans(*this, "smlj", "smlj", duration_seams_);
  GetMainWndStateSignal().connect(visible_time_.get(), &page_kit::VisibleTimer::OnMainWndStateChanged);
  return true;
}

// Gives 1 also when the layout has no personal option. The numbers match SearchFund, where 2
// selects op_personal_smlj and 1 selects op_sunshine_smlj.
int32_t MarketPrivateEquitySmljPanel::HolderType() const { return personal_ && personal_->IsSelected() ? 2 : 1; }

// Sends the page's first request, because the page size is unknown until the visible rows are
// counted. Later size events update the count but do not reload, as asked_ is then true.
bool MarketPrivateEquitySmljPanel::OnGridSize() {
  // The grid lays its rows out after the size event, so the rows are counted from its height.
  GridCtrl* grid = grid_->GetGrid();
  const RECT rc = grid_->GetPos();
  const int row_height = grid && grid->GetRowHeight() > 0 ? grid->GetRowHeight() : 0;
  if (row_height <= 0) return true;
  // Only whole rows count: a height of 425 with a header of 30 and rows of 40 leaves 395, so 9
  // rows. A grid shorter than its header gives 0 rather than a negative count.
  const int rows = std::max(0, static_cast<int>(rc.bottom - rc.top) - grid->GetHeaderHeight()) / row_height;
  paging_.SetVisibleRows(rows);
  if (paging_.page_size() > 0 && !asked_) Reload();
  return true;
}

void MarketPrivateEquitySmljPanel::Reload() {
  // Read when the reply arrives: the next block with records goes into a new model instead of
  // being appended to the old one.
  new_model_ = true;
  RequestPage(paging_.Reload());
}

void MarketPrivateEquitySmljPanel::RequestPage(const RowBlock& block) {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) {
    // No reply will come for this block, so it is reported as failed at once. asked_ is not set
    // here, so if nothing was asked before, the next size event tries again.
    paging_.OnFailed();
    return;
  }
  CirHolderDataPageQuery query;
  query.limitStart = block.first;
  query.limitEnd = block.last;
  query.sortField = sort_field_;
  query.sortDirection = sort_descending_;
  query.holderTypeSet = true;
  query.holderType = HolderType();
  // This is the stored filter, not the text now in the edits, so typing changes nothing until a
  // handler rebuilds filter_. Blocks asked for by scrolling thus keep the filter of the rows above
  // them.
  query.filterStr = filter_;
  // Only the newest block counts: a reload while one is loading drops the older reply.
  if (page_request_) pages_.Forget(page_request_);
  // The reply is posted to this thread, so it cannot arrive before the id is expected.
  page_request_ = web->GetCirHolderDataPageList(query);
  pages_.Expect(page_request_);
  asked_ = true;
}

void MarketPrivateEquitySmljPanel::OnPage(bool ok, const data_web_signal::GetCirHolderDataPageListRsp& reply) {
  // A reply to a replaced request would carry rows for another sort, filter or position, so it
  // must not touch the model.
  if (reply.id != page_request_) return;
  pages_.Forget(page_request_);
  if (!ok) {
    paging_.OnFailed();
    // A block that fails during scrolling also hides the grid. The model is kept, and retry_load
    // starts again from the first block.
    main_tab_->SelectItem(kFailedPage);
    return;
  }
  paging_.OnBlock(reply.total, reply.limitEnd);
  if (reply.total <= 0) {
    main_tab_->SelectItem(kEmptyPage);
    return;
  }
  // A positive total with no records leaves the rows, the tab and new_model_ as they are.
  if (reply.records.empty()) return;
  main_tab_->SelectItem(kFundsPage);
  const bool fresh = !model_ || new_model_;
  // SelectFund raises selections_, so comparing it later shows whether the grid chose a fund
  // during this call. If it goes from 4 to 5 while the model is set, row 0 is not forced over that
  // choice.
  const int selections = selections_;
  if (fresh) {
    auto* model = new GridModelPeSmlj;
    model->SetData(reply.records, true, reply.total);
    model->OnSortField().Add(this, [this](void* field) {
      OnSortField(static_cast<const wchar_t*>(field));
      return true;
    });
    // The grid may select a row of the new model before it returns, and deletes the old one.
    model_ = model;
    new_model_ = false;
    grid_->SetDataModel(model, 1);
    model->RefreshData();
  } else {
    // The first block after a sort also comes this way, since OnSortField empties the model and
    // keeps it. The current row is then -1, so the first fund is chosen below.
    model_->AppendData(reply.records);
    grid_->Invalidate();
  }
  add_like_->SetEnabled(true);
  del_like_->SetEnabled(true);
  // A new model starts with its first fund chosen, unless the grid chose one already.
  if (selections == selections_ && (fresh || grid_->GetCurRow() < 0)) grid_->SeleteRowFocus(0);
  // Rows the view will reach soon are asked for at once rather than at the next scroll.
  if (DuiLib::CPaintManagerUI* manager = GetManager())
    manager->SendNotify(grid_, L"notify_grid_scroll", static_cast<WPARAM>(grid_->GetTopRow()), 0, true);
}

// Also reached through the notice OnPage sends after each block, so loading can go on without the
// user scrolling. The top row is read from the grid now, not from the message.
void MarketPrivateEquitySmljPanel::OnGridScroll(DuiLib::TNotifyUI& msg) {
  if (msg.pSender != grid_) return;
  if (std::optional<RowBlock> block = paging_.OnScroll(grid_->GetTopRow())) RequestPage(*block);
}

void MarketPrivateEquitySmljPanel::OnSortField(const wchar_t* field) {
  if (!field || !model_) return;
  // The same field again flips the direction, while a new field keeps the current one. Starting
  // from false, sorting by successRate gives true, and a different field after that is still sent
  // with true.
  if (sort_field_ == field) sort_descending_ = !sort_descending_;
  else sort_field_ = field;
  model_->Clear();
  if (GridCtrl* grid = grid_->GetGrid()) grid->SetCurrentRow(-1);
  // Undoes a new_model_ left by an earlier Reload, so the reply refills the model just emptied.
  new_model_ = false;
  RequestPage(paging_.Reload());
}

void MarketPrivateEquitySmljPanel::OnGridSelect(DuiLib::TNotifyUI& msg) {
  if (msg.pSender != grid_) return;
  SelectFund(static_cast<int>(msg.wParam));
}

// Makes the row's fund the one that the follow buttons, the reward window and the trade desk work
// on. A row without fund data leaves the earlier fund selected.
void MarketPrivateEquitySmljPanel::SelectFund(int row) {
  if (!model_) return;
  std::shared_ptr<void> data = model_->GetRowUserData(row);
  if (!data) return;
  const auto& fund = *static_cast<const GridModelPeSmlj::Fund*>(data.get());
  ++selections_;
  attention_id_ = model_->GetAttentionId(row);
  ShowFundFollowed(attention_id_ != kNotFollowed);
  holder_id_ = fund.holderId;
  company_id_ = fund.companyId;
  products_id_ = fund.productsId;
  links_type_ = fund.holderLinksType;
  fund_name_->SetText(fund.holderName.c_str());
  // Comes after holder_id_ is stored, because desk_ reads that member through the callback given
  // to it in the constructor.
  load_.Load(holder_id_);
}

void MarketPrivateEquitySmljPanel::ShowFundFollowed(bool followed) {
  add_like_->SetVisible(!followed);
  del_like_->SetVisible(followed);
}

// With |clear| the first pass empties the edits and the second reads the emptied bar. Callers that
// want the new-funds term append it afterwards.
void MarketPrivateEquitySmljPanel::RebuildFilter(bool clear) {
  filter_.clear();
  if (clear) BuildFilter(filter_bar_, true, filter_);
  BuildFilter(filter_bar_, false, filter_);
}

void MarketPrivateEquitySmljPanel::SearchFund(const std::wstring& name, int32_t holder_type) {
  if (holder_type != 1 && holder_type != 2) return;
  const wchar_t* option_name = holder_type == 1 ? L"op_sunshine_smlj" : L"op_personal_smlj";
  if (auto* option = dynamic_cast<DuiLib::COptionUI*>(GetManager()->FindSubControlByName(this, option_name)))
    option->Selected(true, false);
  open_filter_->SetVisible(false);
  close_filter_->SetVisible(true);
  filter_bar_->SetVisible(true);
  // The order matters: this empties the edits, the name is then written into its edit, and the
  // second rebuild puts it into filter_.
  RebuildFilter(true);
  if (auto* edit = GetManager()->FindSubControlByName(filter_bar_, L"edit_sm_name")) edit->SetText(name.c_str());
  RebuildFilter(false);
  // Before the grid has a usable size there is no page size to ask with. The option and filter_
  // stay set, and the first request from OnGridSize uses them.
  if (paging_.page_size() > 0) Reload();
}

void MarketPrivateEquitySmljPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (!option) return;
  const wchar_t* group = option->GetGroup();
  if (group && wcscmp(group, kHolderTypeGroup) == 0) {
    // Switching holder type also deselects the other option of the group; ignoring that notice
    // keeps the switch to one reload.
    if (!option->IsSelected()) return;
    // Deselected without a notice, otherwise the new_funds_ branch below would send a request of
    // its own.
    new_funds_->Selected(false, false);
    RebuildFilter(false);
    Reload();
  } else if (group && wcscmp(group, kTradeGroup) == 0) {
    if (!option->IsSelected() || option->GetBindTabLayoutIndex() < 0) return;
    area_->trade_tab()->SelectItem(option->GetBindTabLayoutIndex());
    area_->RefreshQuotes();
  } else if (option == new_funds_) {
    // Runs when the option is turned on and when it is turned off. Starting again from the edits
    // keeps the term from piling up in filter_ over repeated toggles.
    RebuildFilter(false);
    AppendNewFundsTerm(filter_bar_, filter_);
    Reload();
  }
}

void MarketPrivateEquitySmljPanel::OnClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* sender = msg.pSender;
  if (Named(sender, L"btn_smlj_open_filter") || Named(sender, L"btn_smlj_close_filter")) {
    const bool open = Named(sender, L"btn_smlj_open_filter");
    open_filter_->SetVisible(!open);
    close_filter_->SetVisible(open);
    filter_bar_->SetVisible(open);
  } else if (Named(sender, L"btn_search")) {
    RebuildFilter(false);
    AppendNewFundsTerm(filter_bar_, filter_);
    Reload();
  } else if (Named(sender, L"btn_clear_search")) {
    filter_.clear();
    BuildFilter(filter_bar_, true, filter_);
    Reload();
  } else if (Named(sender, L"retry_load")) {
    Reload();
  } else if (Named(sender, L"btn_pe_jump2detail")) {
    explain_.Open(kExplainPlace);
  } else if (Named(sender, L"btn_reward")) {
    // These ids were stored by SelectFund; until a fund is selected the holder is 0 and the others
    // are -1.
    desk_.OpenReward(GetManager(), reward_button_, {holder_id_, company_id_, products_id_, links_type_});
  } else if (Named(sender, L"btn_add_like")) {
    FollowFund();
  } else if (Named(sender, L"btn_del_like")) {
    UnfollowFund();
  } else if (Named(sender, L"btn_trade_record_ZoomIn")) {
    desk_.OpenTradeFrame(GetManager());
  } else if (Named(sender, L"btn_union_fight_ZoomIn")) {
    desk_.OpenJointFrame(GetManager());
  }
}

void MarketPrivateEquitySmljPanel::FollowFund() {
  DataWeb* web = DataWeb::GetInstance();
  // holder_id_ is 0 until a fund has been selected, so there is nothing to follow yet.
  if (attention_id_ != kNotFollowed || holder_id_ == 0 || !web) return;
  if (follow_request_) follows_.Forget(follow_request_);
  follow_request_ = web->CirHolderAddAttention(2, holder_id_, 0);
  follows_.Expect(follow_request_);
  // Sent as soon as the request is made, without waiting for the reply.
  SendUpdateMyConcernPage(container_, ConcernList::kFunds);
}

void MarketPrivateEquitySmljPanel::UnfollowFund() {
  DataWeb* web = DataWeb::GetInstance();
  // The request is keyed by the attention id, not the holder, so a fund that is not followed has
  // nothing to send.
  if (attention_id_ == kNotFollowed || !web) return;
  if (unfollow_request_) unfollows_.Forget(unfollow_request_);
  unfollow_request_ = web->CirHolderDelAttention(attention_id_);
  unfollows_.Expect(unfollow_request_);
  SendUpdateMyConcernPage(container_, ConcernList::kFunds);
}

void MarketPrivateEquitySmljPanel::OnFollowReply(bool ok, const data_web_signal::CirHolderAddAttentionRsp& reply) {
  follows_.Forget(reply.id);
  if (reply.id == follow_request_) {
    // Reset on failure too; attention_id_ and the buttons then stay as they were.
    follow_request_ = 0;
    if (!ok) return;
    // The id from the server must be kept, as UnfollowFund sends it to end this follow.
    attention_id_ = reply.attentionId;
    if (model_) model_->SetAttentionId(grid_->GetCurRow(), attention_id_);
    grid_->Invalidate();
    ShowFundFollowed(true);
  }
}

void MarketPrivateEquitySmljPanel::OnUnfollowReply(bool ok, const data_web_signal::CirHolderDelAttentionRsp& reply) {
  unfollows_.Forget(reply.id);
  if (reply.id == unfollow_request_) {
    unfollow_request_ = 0;
    if (!ok) return;
    attention_id_ = kNotFollowed;
    if (model_) model_->SetAttentionId(grid_->GetCurRow(), kNotFollowed);
    grid_->Invalidate();
    ShowFundFollowed(false);
  }
}

// Brings the loaded rows, the selected fund's buttons and the stock rows into line with the queued
// changes, without asking the server again.
void MarketPrivateEquitySmljPanel::ApplyPendingChanges() {
  if (pending_->empty()) return;
  FollowChangesToApply changes = pending_->Take(holder_id_);
  bool rows_changed = false;
  // Each match is erased, so the walk ends once no fund changes remain. With changes for holders 7
  // and 9 and rows 5, 7, 9, 12, it stops after the third row. Funds outside the loaded rows match
  // nothing.
  for (int row = 0; model_ && row < model_->loaded_rows() && !changes.funds.empty(); ++row) {
    std::shared_ptr<void> data = model_->GetRowUserData(row);
    const int32_t holder = static_cast<const GridModelPeSmlj::Fund*>(data.get())->holderId;
    const auto change = changes.funds.find(holder);
    if (change == changes.funds.end()) continue;
    model_->SetAttentionId(row, change->second);
    if (row == grid_->GetCurRow()) {
      // The selected fund's buttons say what its row says.
      attention_id_ = change->second;
      ShowFundFollowed(attention_id_ != kNotFollowed);
    }
    // Must follow the uses of change->second above, since erasing invalidates the iterator.
    changes.funds.erase(change);
    rows_changed = true;
  }
  if (rows_changed) grid_->Invalidate();
  // Stock changes are applied even when no fund row matched.
  for (const auto& [stock, attention] : changes.stocks) area_->SetStockAttention(stock, attention);
}

}  // namespace private_equity
