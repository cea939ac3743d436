/*
 * Runs a filterable list of funds together with the trade area of the selected one. A list reply
 * fills funds_ and the rows, and each row's tag is its record's index, which selection, filtering
 * and follow updates use to get from a row to its fund. Selecting a row copies the fund's ids into
 * the panel and starts the trade load; the buttons then work from those ids. Replies are matched
 * by request id, so an answer to a superseded request changes nothing. Follow changes queued from
 * outside wait in pending_ until ApplyPendingChanges() writes them to the records and rows.
 */
#include "panels/market/private_equity/nsm/nsm_panel.h"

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
#include "webapi/data_web.h"

namespace private_equity {

namespace {

using data_web_signal::CirHolderBullItem;

constexpr const wchar_t kLayout[] =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/"
    L"market_hushen_tool_pe_nsm_panel.xml";
constexpr const wchar_t kHolderTypeGroup[] = L"group_nsm_type";
constexpr const wchar_t kTradeGroup[] = L"group_nsm_trade";
constexpr const wchar_t kExplainPlace[] = L"PCSMLJ";
// The main tab's pages.
constexpr int kFundsPage = 0;
constexpr int kEmptyPage = 2;
constexpr int kFailedPage = 3;

// Feeds both the row text and the filter lookup, so a filter judges a fund by the figures its row
// was filled from.
ListFundFigures FiguresOf(const CirHolderBullItem& fund) {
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

// Covers option changes and button clicks; row selection and header clicks arrive through the
// OnNotify delegates added in OnCreated().
DUI_BEGIN_MESSAGE_MAP(MarketPrivateEquityNsmPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketPrivateEquityNsmPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketPrivateEquityNsmPanel::OnClick)
DUI_END_MESSAGE_MAP()

MarketPrivateEquityNsmPanel::MarketPrivateEquityNsmPanel(const PageCreateContext& context,
                                                         DuiLib::CControlUI* container,
                                                         market_common::DurationSeams seams)
    : KitPageWith(WithHeaderItems(context), kLayout),
      container_(container),
      area_(std::make_shared<TradeArea>(TradeRowForm{L"op_personal_sm", false, true})),
      desk_(container, area_, [this] { return holder_id_; }),
      duration_seams_(std::move(seams)),
      fund_lists_(ui_data::web_answers::GetCirHolderBullList{},
                  [this](bool ok, const auto& reply) { OnFunds(ok, reply); }),
      load_(this, area_, kTradeGroup, &union_count_),
      follows_(ui_data::web_answers::CirHolderAddAttention{},
               [this](bool ok, const auto& reply) { OnFollowReply(ok, reply); }),
      unfollows_(ui_data::web_answers::CirHolderDelAttention{},
                 [this](bool ok, const auto& reply) { OnUnfollowReply(ok, reply); }) {}

MarketPrivateEquityNsmPanel::~MarketPrivateEquityNsmPanel() = default;

// The optional roles can leave personal_ and reward_button_ null; a missing required control is a
// layout error.
std::vector<page_kit::RoleBinding> MarketPrivateEquityNsmPanel::Roles() {
  return {
      page_kit::Role("open_filter", L"btn_nsm_open_filter", &open_filter_),
      page_kit::Role("close_filter", L"btn_nsm_close_filter", &close_filter_),
      page_kit::Role("filter_bar", L"layout_nsm_filter", &filter_bar_),
      page_kit::Role("new_funds", kNewFundsOption, &new_funds_),
      page_kit::OptionalRole("personal", L"op_personal_sm", &personal_),
      page_kit::Role("data_list", L"tab_pe_nsm_datalist", &data_list_),
      page_kit::Role("main_tab", L"tab_main", &main_tab_),
      page_kit::Role("list", L"list_nsm_shareholder", &list_),
      page_kit::Role("fund_name", L"label_nsm_name", &fund_name_),
      page_kit::Role("add_like", L"btn_add_like", &add_like_),
      page_kit::Role("del_like", L"btn_del_like", &del_like_),
      page_kit::Role("union_count", L"op_sm_union_fight", &union_count_),
      page_kit::OptionalRole("reward", L"btn_reward", &reward_button_),
  };
}

bool MarketPrivateEquityNsmPanel::OnCreated() {
  // The trade area's controls are needed by everything below, so creation fails before any
  // delegate or request exists.
  if (!area_->Bind(this)) return false;
  desk_.TakeRowButtons();
  list_->SetMultiSelect(true);
  // Returning true lets other delegates see the same notice. The sender is checked because the
  // handler should react to the list's own selection alone.
  list_->OnNotify.Add(this, [this](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (msg->pSender == list_ && msg->sType == DUI_MSGTYPE_ITEMSELECT) SelectFund(static_cast<int>(msg->wParam));
    return true;
  });
  if (DuiLib::CContainerUI* header = list_->GetHeader()) {
    // Header items send their clicks themselves, so each one needs its own delegate; a list
    // without a header just cannot be sorted.
    for (int i = 0; i < header->GetCount(); ++i) {
      header->GetItemAt(i)->OnNotify.Add(this, [this](void* param) {
        auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
        if (msg->sType == DUI_MSGTYPE_HEADERCLICK) OnHeaderClick(*msg);
        return true;
      });
    }
  }
  // Shared copies for the second callback below, which captures these instead of the panel and so
  // keeps both objects alive for as long as it exists itself.
  std::shared_ptr<TradeArea> area = area_;
  std::shared_ptr<PendingFollowChanges> pending = pending_;
  Follow(
      [this] {
        area_->StartQuotes();
        ApplyPendingChanges();
      },
      [area, pending] {
        pending->Clear();
        area->StopQuotes();
      },
      area);
  // Created before the connection that follows, which takes its pointer.
  visible_time_ = page_kit::TimeVisibleSpans(*this, "smlj", "nsm", duration_seams_);
  GetMainWndStateSignal().connect(visible_time_.get(), &page_kit::VisibleTimer::OnMainWndStateChanged);
  // Type 1 is also what op_sunshine_sm asks for in OnSelectChanged().
  RequestFunds(1);
  return true;
}

// The type is reduced to a flag: 2 sends false and anything else sends true. A request still open
// is forgotten first, so switching quickly from type 1 to type 2 leaves just the second answer to
// be shown.
void MarketPrivateEquityNsmPanel::RequestFunds(int32_t holder_type) {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  if (funds_request_) fund_lists_.Forget(funds_request_);
  funds_request_ = web->GetCirHolderBullList(holder_type != 2);
  fund_lists_.Expect(funds_request_);
}

void MarketPrivateEquityNsmPanel::OnFunds(bool ok, const data_web_signal::GetCirHolderBullListRsp& reply) {
  // An id other than the newest belongs to a list the user has already left. funds_request_ is 0
  // when nothing is open.
  if (reply.id != funds_request_) return;
  fund_lists_.Forget(funds_request_);
  funds_request_ = 0;
  data_list_->SetEnabled(true);
  if (!ok) {
    main_tab_->SelectItem(kFailedPage);
    return;
  }
  if (reply.records.empty()) {
    main_tab_->SelectItem(kEmptyPage);
    return;
  }
  main_tab_->SelectItem(kFundsPage);
  add_like_->SetEnabled(true);
  del_like_->SetEnabled(true);
  // Records and rows must change together: an old row's tag would index the new vector, so no tag
  // may be looked up between this line and RemoveAll().
  funds_ = reply.records;
  list_->RemoveAll();
  for (size_t i = 0; i < funds_.size(); ++i) {
    CListContainerElementExUI* row = MakeRow();
    if (!row) {
      fw::log::LogError(L"MarketPrivateEquityNsmPanel::OnFunds | the fund row did not build: %ls", kFundRowLayout);
      continue;
    }
    const CirHolderBullItem& fund = funds_[i];
    FillFundRow(list_, row, FiguresOf(fund), fund.hasNew);
    ShowFundFollowState(row, fund.attentionId);
    // The record's own index: a row that did not build must not shift the later ones.
    row->SetTag(static_cast<UINT_PTR>(i));
    list_->Add(row);
  }
  // Selecting raises the item-select notice, which reaches SelectFund() and loads the first fund's
  // trades.
  if (list_->GetCount() > 0) list_->SelectItem(0);
}

// Gives an unowned row, or null when the layout does not build or its root is of another class. A
// row_maker_, when set, replaces the builder altogether.
CListContainerElementExUI* MarketPrivateEquityNsmPanel::MakeRow() {
  if (row_maker_) return row_maker_(kFundRowLayout);
  DuiLib::CControlUI* made = nullptr;
  // The first call parses the layout file; later calls pass no file and build again from the
  // markup the builder has kept, so a long list does not parse it for every row.
  if (!row_builder_) {
    row_builder_ = std::make_unique<DuiLib::CDialogBuilder>();
    made = row_builder_->Create(kFundRowLayout, nullptr, nullptr, GetManager(), nullptr);
  } else {
    made = row_builder_->Create(nullptr, GetManager(), nullptr);
  }
  auto* row = dynamic_cast<CListContainerElementExUI*>(made);
  // A control of the wrong class has no owner yet and would leak; deleting null does nothing.
  if (!row) delete made;
  return row;
}

// Takes a tag, not a list position. If record 1 of three did not build, the row at position 1
// carries tag 2. A tag past the end gives null.
const CirHolderBullItem* MarketPrivateEquityNsmPanel::RecordOfTag(UINT_PTR tag) const {
  return tag < funds_.size() ? &funds_[tag] : nullptr;
}

// Called with the row position from the notice. A negative position, a missing row or a tag
// without a record all count as no fund.
void MarketPrivateEquityNsmPanel::SelectFund(int position) {
  DuiLib::CControlUI* row = position >= 0 ? list_->GetItemAt(position) : nullptr;
  const CirHolderBullItem* fund = row ? RecordOfTag(row->GetTag()) : nullptr;
  if (!fund) {
    // A holder id of 0 means no fund, which FollowFund() tests; the ids used for the reward use -1
    // instead.
    holder_id_ = 0;
    company_id_ = products_id_ = links_type_ = -1;
    load_.Load(0);
    return;
  }
  // Kept as copies because the buttons act on them later. desk_ reads holder_id_ through its
  // callback, so it sees the new fund from here on.
  holder_id_ = fund->holderId;
  attention_id_ = fund->attentionId;
  company_id_ = fund->companyId;
  products_id_ = fund->productsId;
  links_type_ = fund->holderLinksType;
  ShowFundFollowed(attention_id_ != kNotFollowed);
  fund_name_->SetText(fund->holderName.c_str());
  load_.Load(holder_id_);
}

// The two buttons share one state, so exactly one of them is made visible.
void MarketPrivateEquityNsmPanel::ShowFundFollowed(bool followed) {
  add_like_->SetVisible(!followed);
  del_like_->SetVisible(followed);
}

// Each search starts from the whole list: hidden rows are shown before the terms are applied,
// otherwise a wider filter could not bring back what a narrower one had removed.
void MarketPrivateEquityNsmPanel::Search() {
  filter_.clear();
  BuildFilter(filter_bar_, false, filter_);
  main_tab_->SelectItem(kFundsPage);
  ShowHiddenRows(list_);
  const auto terms = SplitFilterTerms(filter_);
  // Gives the filter a row's figures by tag; false tells it that the row has no record, and the
  // output is then left untouched.
  const RowFundLookup fund_of = [this](UINT_PTR tag, ListFundFigures& fund) {
    const CirHolderBullItem* record = RecordOfTag(tag);
    if (record) fund = FiguresOf(*record);
    return record != nullptr;
  };
  for (const auto& [key, value] : terms) ApplyListFilterTerm(list_, key, value, fund_of);
  if (terms.empty()) return;
  market_common::RenumberRows(list_);
  SelectFirstVisibleRow();
}

void MarketPrivateEquityNsmPanel::ClearSearch() {
  filter_.clear();
  BuildFilter(filter_bar_, true, filter_);
  // Must come before the selection below, which looks for a visible row and would otherwise settle
  // on the first one the old filter had left.
  ShowHiddenRows(list_);
  main_tab_->SelectItem(kFundsPage);
  market_common::RenumberRows(list_);
  SelectFirstVisibleRow();
}

// Hides rows and shows none, so it narrows what Search() left. Of a new visible fund, an old
// visible one and a new filtered-out one, the first alone remains visible.
void MarketPrivateEquityNsmPanel::KeepNewFundsOnly() {
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    const CirHolderBullItem* fund = RecordOfTag(row->GetTag());
    if (row->IsVisible() && fund && fund->hasNew != 1) row->SetVisible(false);
  }
  market_common::RenumberRows(list_);
  SelectFirstVisibleRow();
}

// Brings up the empty page when the filters leave nothing, and goes back to the list as soon as a
// row is visible.
void MarketPrivateEquityNsmPanel::SelectFirstVisibleRow() {
  const int first = FirstVisibleRow(list_);
  if (first < 0) {
    main_tab_->SelectItem(kEmptyPage);
    return;
  }
  main_tab_->SelectItem(kFundsPage);
  // The list allows several selected rows. -1 names no row to spare, so the whole previous
  // selection is cleared before the new one is made.
  list_->UnSelectItem(-1, true);
  list_->SelectItem(first);
}

void MarketPrivateEquityNsmPanel::OnHeaderClick(const DuiLib::TNotifyUI& msg) {
  // Not every header click yields a sort; an empty result leaves the rows in their order.
  const std::optional<market_common::ListHeaderSort::Click> click = sort_.TakeHeaderClick(msg);
  if (click) SortFundRows(click->list, click->column, click->ascending);
}

void MarketPrivateEquityNsmPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (!option) return;
  const wchar_t* group = option->GetGroup();
  if (group && wcscmp(group, kHolderTypeGroup) == 0) {
    // Ignores an option that has just lost its selection, so one change of type sends one request.
    if (!option->IsSelected()) return;
    // Cleared without a notice: a notice would come back to this handler and run Search() over the
    // list about to be replaced.
    new_funds_->Selected(false, false);
    RequestFunds(Named(option, L"op_sunshine_sm") ? 1 : 2);
  } else if (group && wcscmp(group, kTradeGroup) == 0) {
    // A negative index means the option is bound to no page of the trade tab.
    if (!option->IsSelected() || option->GetBindTabLayoutIndex() < 0) return;
    area_->trade_tab()->SelectItem(option->GetBindTabLayoutIndex());
    // Comes after the page switch, so the refresh works with the page now in front.
    area_->RefreshQuotes();
  } else if (option == new_funds_) {
    // Runs in both directions: switching the option off needs the hidden rows back, and switching
    // it on needs them back before the narrowing.
    Search();
    if (new_funds_->IsSelected()) KeepNewFundsOnly();
  }
}

void MarketPrivateEquityNsmPanel::OnClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* sender = msg.pSender;
  if (Named(sender, L"btn_nsm_open_filter") || Named(sender, L"btn_nsm_close_filter")) {
    // One flag drives all three controls, so the button that was clicked gives way to its
    // opposite.
    const bool open = Named(sender, L"btn_nsm_open_filter");
    open_filter_->SetVisible(!open);
    close_filter_->SetVisible(open);
    filter_bar_->SetVisible(open);
  } else if (Named(sender, L"btn_nsm_search")) {
    Search();
  } else if (Named(sender, L"btn_nsm_clear_search")) {
    ClearSearch();
  } else if (Named(sender, L"retry_load")) {
    // Asks again for the type whose option is selected now; without the optional control it falls
    // back to 1.
    RequestFunds(personal_ && personal_->IsSelected() ? 2 : 1);
  } else if (Named(sender, L"btn_pe_jump2detail")) {
    explain_.Open(kExplainPlace);
  } else if (Named(sender, L"btn_reward")) {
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

// Writes an attention id to the record, its row and, for the selected fund, the buttons. The loop
// goes on after a match, so a holder listed twice is updated in both rows, hidden ones included.
void MarketPrivateEquityNsmPanel::SetFundAttention(int32_t holder_id, int32_t attention_id) {
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    const UINT_PTR tag = row->GetTag();
    if (tag >= funds_.size() || funds_[tag].holderId != holder_id) continue;
    funds_[tag].attentionId = attention_id;
    ShowFundFollowState(row, attention_id);
  }
  if (holder_id == holder_id_) {
    attention_id_ = attention_id;
    ShowFundFollowed(attention_id != kNotFollowed);
  }
}

void MarketPrivateEquityNsmPanel::FollowFund() {
  DataWeb* web = DataWeb::GetInstance();
  // A follow needs a fund that is selected and not yet followed.
  if (attention_id_ != kNotFollowed || holder_id_ == 0 || !web) return;
  if (follow_request_) follows_.Forget(follow_request_);
  follow_request_ = web->CirHolderAddAttention(2, holder_id_, 0);
  // Remembered because the selection may have moved to another fund by the time the reply comes.
  follow_holder_ = holder_id_;
  follows_.Expect(follow_request_);
  // Sent along with the request, before any reply has come.
  SendUpdateMyConcernPage(container_, ConcernList::kFunds);
}

void MarketPrivateEquityNsmPanel::UnfollowFund() {
  DataWeb* web = DataWeb::GetInstance();
  if (attention_id_ == kNotFollowed || !web) return;
  if (unfollow_request_) unfollows_.Forget(unfollow_request_);
  // The call takes the attention id and not the fund, so unfollow_holder_ is what ties the reply
  // back to its row.
  unfollow_request_ = web->CirHolderDelAttention(attention_id_);
  unfollow_holder_ = holder_id_;
  unfollows_.Expect(unfollow_request_);
  SendUpdateMyConcernPage(container_, ConcernList::kFunds);
}

void MarketPrivateEquityNsmPanel::OnFollowReply(bool ok, const data_web_signal::CirHolderAddAttentionRsp& reply) {
  // Every reply is forgotten, but one whose id is no longer the current request changes no fund. A
  // failed reply ends the request and leaves the follow state as it was.
  follows_.Forget(reply.id);
  if (reply.id == follow_request_) {
    follow_request_ = 0;
    // The fund the follow was sent for, not the row selected now.
    if (ok) SetFundAttention(follow_holder_, reply.attentionId);
  }
}

void MarketPrivateEquityNsmPanel::OnUnfollowReply(bool ok, const data_web_signal::CirHolderDelAttentionRsp& reply) {
  unfollows_.Forget(reply.id);
  if (reply.id == unfollow_request_) {
    unfollow_request_ = 0;
    // No new id is needed here: the fund goes back to kNotFollowed, which makes the follow button
    // visible again if it is still selected.
    if (ok) SetFundAttention(unfollow_holder_, kNotFollowed);
  }
}

// Take() is told the selected fund and hands over what is to be applied. The funds go through
// SetFundAttention(), the same route as this panel's own replies, and the stocks go to the trade
// area.
void MarketPrivateEquityNsmPanel::ApplyPendingChanges() {
  if (pending_->empty()) return;
  FollowChangesToApply changes = pending_->Take(holder_id_);
  for (const auto& [holder, attention] : changes.funds) SetFundAttention(holder, attention);
  for (const auto& [stock, attention] : changes.stocks) area_->SetStockAttention(stock, attention);
}

}  // namespace private_equity
