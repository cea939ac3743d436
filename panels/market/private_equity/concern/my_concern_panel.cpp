/*
 * Asks the web layer for the user's followed funds and stocks, turns the fund reply into rows, and
 * sends follows and unfollows. A request's id is kept until its reply comes, and the handler
 * matches that id before it touches the page. Selecting a fund row sets the current fund's ids,
 * which the trade load, the follow buttons and the reward window then use. Filtering asks the
 * server for nothing: it shows the existing rows again, hides those that fail, renumbers, and
 * selects the first one left. Row pointers sit in the hidden set, so a row must leave it when it
 * is destroyed.
 */
#include "panels/market/private_equity/concern/my_concern_panel.h"

#include <cwchar>
#include <cwctype>
#include <utility>

#include "charts/kline/kline_chart_panel.h"
#include "panels/market/common/fixed_unit_format.h"
#include "panels/market/common/row_cells.h"
#include "panels/market/common/sort_header_item.h"
#include "panels/market/private_equity/common/detail_frame.h"
#include "panels/market/private_equity/common/page_controls.h"
#include "panels/market/private_equity/common/reward_frame.h"
#include "panels/market/private_equity/concern/concern_looks.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/list_controls_ui.h"
#include "webapi/data_web.h"

namespace private_equity {

using namespace concern;

namespace {

constexpr const wchar_t kLayout[] =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/"
    L"market_hushen_tool_pe_myconcern_panel.xml";
// FillFundRow finds the cells of this layout by name, so a cell renamed in one place must be
// renamed in the other, odd spellings included.
constexpr const wchar_t kFundRowLayout[] =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/"
    L"pe_myconcern_sm_panel_Item.xml";
constexpr const wchar_t kTypeGroup[] = L"group_myconcern_type";
// Used twice: the trade load gets it in the constructor, and OnSelectChanged matches it to switch
// the trade tab.
constexpr const wchar_t kTradeGroup[] = L"group_sm_concern_trade";
constexpr const wchar_t kExplainPlace[] = L"PCSMLJ";
constexpr const wchar_t kDetailTitle[] = L"交易记录";
constexpr DWORD kDetailStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
// The width also places the reward window: OpenReward subtracts it from the button's right edge.
constexpr int kRewardWidth = 486;
constexpr int kRewardHeight = 256;
constexpr DWORD kFollowedName = 0xFF02E2F4;

// Writes one cell and, when |value| is given, stores the raw number beside the text. A column such
// as money needs that number for ordering, since its formatted text does not order as a number
// does. A cell the layout lacks is skipped.
void Label(const market_common::RowCells& cells, const wchar_t* name, const std::wstring& text, DWORD colour,
           const VARIANT* value = nullptr) {
  DuiLib::CLabelUI* label = cells.Label(name);
  if (!label) return;
  market_common::SetCellText(label, text, colour);
  if (value) cells.Store(label, *value);
}

// |v| is already in per cent and is not scaled: 12.5 gives "12.50%", and 0.125 would give "0.13%"
// or "0.12%", not 12.5%.
std::wstring Percent(double v) {
  wchar_t text[48];
  std::swprintf(text, 48, L"%.2f%%", v);
  return text;
}

// Called before the row is added to |list|; the row number depends on that.
void FillFundRow(DuiLib::CListUI* list, CListContainerElementExUI* row, const FollowedFund& fund) {
  const market_common::RowCells cells(row);
  // The row is not in the list yet, so its number is the count plus one: with 4 rows there, this
  // one reads 5. RenumberFunds rewrites the number once rows are hidden or removed.
  Label(cells, L"index", std::to_wstring((list ? list->GetCount() : 0) + 1), kGrey);
  if (DuiLib::CLabelUI* name = cells.Label(L"sm_name")) {
    market_common::SetCellText(name, fund.holderName, kFollowedName);
    name->SetToolTip(fund.holderName.c_str());
    // The name sorts by the column of the layout that holds it with its new-operations mark.
    cells.StoreText(cells.Find(L"hlayout_sm") ? cells.Find(L"hlayout_sm") : name, fund.holderName);
  }
  // A value other than 0 or 1 leaves the mark as the layout set it.
  if (DuiLib::CControlUI* mark = cells.Find(L"label_new")) {
    if (fund.hasNew == 1) mark->SetVisible(true);
    else if (fund.hasNew == 0) mark->SetVisible(false);
  }
  // The variant is a named local because Label takes its address; it must outlive the call.
  const VARIANT operated = MakeIntVariant(fund.stockCountOperate);
  Label(cells, L"operate_num", std::to_wstring(fund.stockCountOperate), kGrey, &operated);
  const VARIANT held = MakeIntVariant(fund.stockCountCurrentHold);
  Label(cells, L"holder_num", std::to_wstring(fund.stockCountCurrentHold), kGrey, &held);
  const VARIANT rate = MakeFloatVariant(static_cast<FLOAT>(fund.successRate));
  Label(cells, L"succuessrate", Percent(fund.successRate), kRise, &rate);
  const VARIANT ret = MakeFloatVariant(static_cast<FLOAT>(fund.returnAvg));
  // The sign picks the colour: 3.2 is shown in kRise, -3.2 in kFall, and exactly 0 in kGrey. The
  // success rate above has one colour whatever its value.
  Label(cells, L"avgrtn", Percent(fund.returnAvg), fund.returnAvg > 0 ? kRise : (fund.returnAvg < 0 ? kFall : kGrey),
        &ret);
  const VARIANT cost = MakeFloatVariant(static_cast<FLOAT>(fund.holdCostMax));
  Label(cells, L"maxholder", FormatFixedWithUnit(fund.holdCostMax), kGrey, &cost);
  const VARIANT money = MakeFloatVariant(static_cast<FLOAT>(fund.holdMoneyCurrent));
  Label(cells, L"curmoney", FormatFixedWithUnit(fund.holdMoneyCurrent), kGrey, &money);
  const VARIANT period = MakeFloatVariant(static_cast<FLOAT>(fund.holdPeriodAvg));
  Label(cells, L"avgperied", FormatFixedWithUnit(fund.holdPeriodAvg), kGrey, &period);
}

// Every edit of the filter form, depth first through its nested layouts.
template <class Visit>
void ForEachEdit(DuiLib::CContainerUI* form, const Visit& visit) {
  // Covers a layout without a filter form: the callers pass the optional form pointer unchecked,
  // and then no edit is visited.
  if (!form) return;
  for (int i = 0; i < form->GetCount(); ++i) {
    DuiLib::CControlUI* c = form->GetItemAt(i);
    const std::wstring cls = c->GetClass();
    // Class names are compared exactly, and only these two layout kinds are entered. An edit
    // placed inside another kind of container would be ignored by both filtering and clearing.
    if (cls == L"EditUI") visit(c);
    else if (cls == L"HorizontalLayoutUI" || cls == L"VerticalLayoutUI")
      ForEachEdit(static_cast<DuiLib::CContainerUI*>(c), visit);
  }
}

}  // namespace

// Header clicks do not come through this map: OnCreated attaches them to the header items
// directly.
DUI_BEGIN_MESSAGE_MAP(MarketPrivateEquityMyConcernPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketPrivateEquityMyConcernPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketPrivateEquityMyConcernPanel::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MarketPrivateEquityMyConcernPanel::OnItemSelect)
DUI_END_MESSAGE_MAP()

MarketPrivateEquityMyConcernPanel::MarketPrivateEquityMyConcernPanel(const PageCreateContext& context,
                                                                     DuiLib::CControlUI* container,
                                                                     market_common::DurationSeams seams)
    : KitPageWith(WithHeaderItems(context), kLayout),
      container_(container),
      area_(std::make_shared<TradeArea>(TradeRowForm{nullptr, true, true})),
      duration_seams_(std::move(seams)),
      fund_lists_(ui_data::web_answers::GetCirHolderAttentionOrgStatsList{},
                  [this](bool ok, const auto& reply) { OnFundList(ok, reply); }),
      stock_lists_(ui_data::web_answers::GetCirHolderAttentionStockStatsList{},
                   [this](bool ok, const auto& reply) { OnStockList(ok, reply); }),
      load_(this, area_, kTradeGroup, &union_count_, true),
      holders_(ui_data::web_answers::GetCirHolderStockHoldStatsLatList{},
               [this](bool ok, const auto& reply) { OnHolders(ok, reply); }),
      marks_([this] { return chart_; }),
      follows_(ui_data::web_answers::CirHolderAddAttention{},
               [this](bool ok, const auto& reply) { OnFollowReply(ok, reply); }),
      unfollows_(ui_data::web_answers::CirHolderDelAttention{},
                 [this](bool ok, const auto& reply) { OnUnfollowReply(ok, reply); }) {}

// The handlers given to Follow hold their own reference to the hook, so it outlives the page.
// Nulling the pointer here is what turns their later calls into no-ops.
MarketPrivateEquityMyConcernPanel::~MarketPrivateEquityMyConcernPanel() { hook_->page = nullptr; }

// Ties layout names to the member pointers. As a part may be missing, code that uses one of these
// pointers has to test it first, as the methods below do.
std::vector<page_kit::RoleBinding> MarketPrivateEquityMyConcernPanel::Roles() {
  // Every part of the page is optional: a layout without one skips what it does.
  return {
      page_kit::OptionalRole("main_tab", L"tab_myconcern_main", &main_tab_),
      page_kit::OptionalRole("stocks_option", L"op_stock_sm", &stocks_option_),
      page_kit::OptionalRole("funds_option", L"op_pe_sm", &funds_option_),
      page_kit::OptionalRole("fund_tools", L"hLayout_myconcern", &fund_tools_),
      page_kit::OptionalRole("new_only", L"op_new_sm", &new_only_),
      page_kit::OptionalRole("open_filter", L"btn_myconcern_open_filter", &open_filter_),
      page_kit::OptionalRole("close_filter", L"btn_myconcern_close_filter", &close_filter_),
      page_kit::OptionalRole("filter_form", L"layout_myconcern_filter", &filter_form_),
      page_kit::OptionalRole("fund_header", L"tab_pe_header", &fund_header_),
      page_kit::OptionalRole("detail_tab", L"tab_main", &detail_tab_),
      page_kit::OptionalRole("fund_tab", L"tab_pe_sm", &fund_tab_),
      page_kit::OptionalRole("stock_tab", L"tab_stock_sm", &stock_tab_),
      page_kit::OptionalRole("fund_list", L"list_sm_shareholder", &fund_list_),
      page_kit::OptionalRole("stock_list", L"list_myconcern_sm_stock", &stock_list_),
      page_kit::OptionalRole("fund_name", L"label_sm_or_series_name", &fund_name_),
      page_kit::OptionalRole("end_date", L"label_end_date", &end_date_),
      page_kit::OptionalRole("add_like", L"btn_add_like", &add_like_),
      page_kit::OptionalRole("del_like", L"btn_del_like", &del_like_),
      page_kit::OptionalRole("union_count", L"op_sm_union_fight", &union_count_),
      page_kit::OptionalRole("analysis_tab", L"tab_myconcern_sm_analysis", &analysis_tab_),
      page_kit::OptionalRole("analysis_list", L"list_sm_analysis", &analysis_list_),
      page_kit::OptionalRole("chart", L"kchart_sm_myconcern", &chart_),
      page_kit::OptionalRole("reward", L"btn_reward", &reward_button_),
  };
}

// Builds the chart class named in the layout; null for other names means that this page does not
// make that control.
DuiLib::CControlUI* MarketPrivateEquityMyConcernPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, L"KLineChartPanel") == 0) return new CKLineChartPanelUI();
  return nullptr;
}

// Wires the page up in order: the trade area first, then sorting, the first requests, the
// visibility handlers and the visible-time measure.
bool MarketPrivateEquityMyConcernPanel::OnCreated() {
  area_->Bind(this);
  area_->SetFollowHandlers([this](DuiLib::TNotifyUI& msg) { FollowTradeStock(msg); },
                           [this](DuiLib::TNotifyUI& msg) { UnfollowTradeStock(msg); });
  area_->SetOtherQuotes([this] { RefreshStockQuotes(); });
  // The three lists share one sorter, and a list or header that is absent is passed over by the
  // loop condition.
  for (DuiLib::CListUI* list : {fund_list_, stock_list_, analysis_list_}) {
    DuiLib::CContainerUI* header = list ? list->GetHeader() : nullptr;
    for (int i = 0; header && i < header->GetCount(); ++i) {
      header->GetItemAt(i)->OnNotify.Add(this, [this](void* param) {
        auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
        if (msg->sType == DUI_MSGTYPE_HEADERCLICK) sort_.OnHeaderClick(*msg);
        return true;
      });
    }
  }
  // A list the layout lacks is not asked for, as its reply would have no rows to fill.
  if (fund_list_) RequestFollowedFunds();
  if (stock_list_) RequestFollowedStocks();
  if (chart_) {
    chart_->SetPeriod(0);
    chart_->SetWatchListKeys(true);
  }
  // Local copies let the lambdas hold the area and the hook by value. Capturing |this| instead
  // would leave them with a dangling pointer once the page is gone.
  std::shared_ptr<TradeArea> area = area_;
  hook_->page = this;
  std::shared_ptr<Hook> hook = hook_;
  Follow(
      [hook] {
        if (hook->page) hook->page->OnShown();
      },
      [hook, area] {
        // Quotes stop through the lambda's own reference to the area, so this works even when the
        // page has already been destroyed; the page's own part runs only while it exists.
        area->StopQuotes();
        if (hook->page) hook->page->OnHidden();
      },
      area);
  visible_time_ = page_kit::TimeVisibleSpans(*this, "smlj", "wdgz", duration_seams_);
  GetMainWndStateSignal().connect(visible_time_.get(), &page_kit::VisibleTimer::OnMainWndStateChanged);
  return true;
}

void MarketPrivateEquityMyConcernPanel::OnShown() {
  area_->StartQuotes();
  if (chart_) chart_->OnVisible(true);
  // Each list has its own flag, so a change to the followed stocks does not cost a reload of the
  // funds.
  if (stocks_stale_) ReloadStocks();
  if (funds_stale_) ReloadFunds();
}

// The old rows go at once rather than when the reply comes, so outdated rows cannot be clicked in
// the meantime.
void MarketPrivateEquityMyConcernPanel::ReloadStocks() {
  if (stock_list_) stock_list_->RemoveAll();
  RequestFollowedStocks();
  stocks_stale_ = false;
}

void MarketPrivateEquityMyConcernPanel::ReloadFunds() {
  if (fund_list_) fund_list_->RemoveAll();
  // RemoveAll destroys the rows whose addresses the set holds. Left there, an address reused by a
  // new row would make that row count as hidden.
  filtered_out_.clear();
  RequestFollowedFunds();
  funds_stale_ = false;
}

void MarketPrivateEquityMyConcernPanel::OnHidden() {
  if (chart_) chart_->OnVisible(false);
  stocks_stale_ = false;
  funds_stale_ = false;
}

// Sets a flag and sends nothing, so several marks in a row lead to a single reload.
void MarketPrivateEquityMyConcernPanel::MarkConcernListStale(ConcernList list) {
  if (list == ConcernList::kStocks) stocks_stale_ = true;
  if (list == ConcernList::kFunds) funds_stale_ = true;
}

void MarketPrivateEquityMyConcernPanel::SelectSmHeroOption(int32_t) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager) return;
  // This option is looked up by name through the window's manager because it is not among the
  // parts bound in Roles. The cast gives null if the control is absent or of another class.
  if (auto* option = dynamic_cast<DuiLib::COptionUI*>(manager->FindControl(L"option_pe_myconcerns")))
    option->Selected(true);
  // Without the main tab the inner options are left alone too.
  if (!main_tab_) return;
  if (funds_option_) funds_option_->Selected(true);
  if (new_only_) new_only_->Selected(true);
  main_tab_->SelectItem(kFundsTab);
}

// May be called while an earlier request still waits, as a click on retry does. The older id is
// then forgotten and replaced. Without a web object nothing changes, and the earlier request stays
// valid.
void MarketPrivateEquityMyConcernPanel::RequestFollowedFunds() {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  if (funds_request_) fund_lists_.Forget(funds_request_);
  funds_request_ = web->GetCirHolderAttentionOrgStatsList();
  fund_lists_.Expect(funds_request_);
}

void MarketPrivateEquityMyConcernPanel::OnFundList(bool ok,
                                                   const data_web_signal::GetCirHolderAttentionOrgStatsListRsp& reply) {
  // Drops a reply that is not for the newest request. Say 7 was replaced by 8: a late reply to 7
  // must not overwrite the rows that 8 brings.
  if (reply.id != funds_request_) return;
  fund_lists_.Forget(funds_request_);
  funds_request_ = 0;
  // Enabled before the result is looked at, so the header also comes back after a failure.
  if (fund_header_) fund_header_->SetEnabled(true);
  if (!ok) {
    ShowPage(fund_tab_, kFailedPage);
    ShowPage(detail_tab_, kFailedPage);
    return;
  }
  // The reply is the whole list: rows of an earlier reply go, or a retry would show them twice.
  funds_ = reply.data;
  if (!fund_list_) return;
  fund_list_->RemoveAll();
  // Must go together with RemoveAll, as the set would otherwise keep pointers to destroyed rows.
  filtered_out_.clear();
  if (funds_.empty()) {
    ShowPage(fund_tab_, kNothingFollowedPage);
    ShowPage(detail_tab_, kEmptyPage);
    return;
  }
  // Has to come before the filtering below: ApplyNewOnly does nothing while the failed page is up,
  // so after a successful retry the new rows would stay unfiltered.
  ShowPage(fund_tab_, kContentPage);
  ShowPage(detail_tab_, kContentPage);
  DuiLib::CDialogBuilder builder;
  for (size_t i = 0; i < funds_.size(); ++i) {
    // The first call loads and parses the layout file; the later ones build from the markup the
    // builder already holds, so the file is read once per reply. This is why the builder lives
    // outside the loop.
    DuiLib::CControlUI* made = i == 0 ? builder.Create(kFundRowLayout, nullptr, nullptr, GetManager(), nullptr)
                                      : builder.Create(nullptr, GetManager(), nullptr);
    // A control of another class cannot be filled as a row, so it is deleted here; no list owns it
    // yet. Deleting null is harmless when nothing was built.
    auto* row = dynamic_cast<CListContainerElementExUI*>(made);
    if (!row) {
      delete made;
      fw::log::LogError(L"MarketPrivateEquityMyConcernPanel::OnFundList | the row layout did not build: %ls",
                        std::wstring(kFundRowLayout));
      continue;
    }
    // Filled before Add, as the row number is taken from the list's count.
    FillFundRow(fund_list_, row, funds_[i]);
    row->SetUserData(std::to_wstring(funds_[i].holderId).c_str());
    // The tag is the record's index, whatever rows before it did not build.
    row->SetTag(static_cast<UINT_PTR>(i));
    fund_list_->Add(row);
  }
  // New rows answer to the form and the new-operations option as they stand.
  if ((new_only_ && new_only_->IsSelected()) || !filter_terms_.empty()) ApplyNewOnly();
  else if (fund_list_->GetCount() > 0) fund_list_->SelectItem(0);
}

// Finds a row's record through its tag, not its position. Sorting or removing rows therefore does
// not break the link, as long as |funds_| is not reordered or shortened while the rows exist. The
// pointer is good until the next reply replaces |funds_|.
const FollowedFund* MarketPrivateEquityMyConcernPanel::FundOfRow(DuiLib::CControlUI* row) const {
  if (!row) return nullptr;
  const size_t index = static_cast<size_t>(row->GetTag());
  return index < funds_.size() ? &funds_[index] : nullptr;
}

void MarketPrivateEquityMyConcernPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  const int row = static_cast<int>(msg.wParam);
  // The second test matters when the layout has no such list: a null sender would otherwise equal
  // the null pointer, and SelectFund uses the list unchecked.
  if (msg.pSender == fund_list_ && fund_list_) SelectFund(row);
  else if (msg.pSender == stock_list_ && stock_list_) SelectStock(row);
  else if (msg.pSender == analysis_list_ && analysis_list_) SelectHolder(row);
}

// Makes the row's fund the current one. An index without a row changes nothing.
void MarketPrivateEquityMyConcernPanel::SelectFund(int row_index) {
  DuiLib::CControlUI* row = fund_list_->GetItemAt(row_index);
  if (!row) return;
  if (const FollowedFund* fund = FundOfRow(row)) {
    holder_id_ = fund->holderId;
    attention_id_ = fund->attentionId;
    company_id_ = fund->companyId;
    products_id_ = fund->productsId;
    links_type_ = fund->holderLinksType;
    // A fund in this list is followed already, so the unfollow button is the one offered.
    Show(add_like_, false);
    Show(del_like_, true);
    if (fund_name_) fund_name_->SetText(fund->holderName.c_str());
  } else {
    // The ids are reset together, so no later action mixes the ids of two funds.
    holder_id_ = 0;
    attention_id_ = company_id_ = products_id_ = links_type_ = -1;
  }
  // Runs for both branches: a row without a record loads with holder id 0.
  load_.Load(holder_id_);
}

// The open button and the form are never shown together: the form brings the close button in its
// place.
void MarketPrivateEquityMyConcernPanel::ShowFilterForm(bool open) {
  Show(open_filter_, !open);
  Show(close_filter_, open);
  Show(filter_form_, open);
}

// Numbers the rows in view from 1 without gaps. With three rows and the second filtered out, the
// first reads 1 and the third reads 2; the hidden row keeps its old number.
void MarketPrivateEquityMyConcernPanel::RenumberFunds() {
  int number = 0;
  for (int i = 0; fund_list_ && i < fund_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = fund_list_->GetItemAt(i);
    if (!FundShown(row)) continue;
    // The number is written to the row's first child, so the index cell has to stay first in the
    // row layout.
    if (auto* cell = dynamic_cast<DuiLib::CContainerUI*>(row); cell && cell->GetCount() > 0)
      cell->GetItemAt(0)->SetText(std::to_wstring(++number).c_str());
  }
}

// The one place where a row's entry in the set and its visibility change together; hiding a row by
// SetVisible alone would leave it counted as shown.
void MarketPrivateEquityMyConcernPanel::ShowFund(DuiLib::CControlUI* row, bool shown) {
  if (shown) filtered_out_.erase(row);
  else filtered_out_.insert(row);
  row->SetVisible(shown);
}

void MarketPrivateEquityMyConcernPanel::ShowEveryFund() {
  for (int i = 0; fund_list_ && i < fund_list_->GetCount(); ++i) ShowFund(fund_list_->GetItemAt(i), true);
  filtered_out_.clear();
}

// Rebuilds the terms from the form, then applies them one after another. A row has to pass each
// term, since a row hidden by one is not shown again by the next.
void MarketPrivateEquityMyConcernPanel::ApplyFilterForm() {
  filter_terms_.clear();
  ForEachEdit(filter_form_, [this](DuiLib::CControlUI* edit) {
    const std::wstring text = edit->GetText().GetData();
    // An empty edit sets no condition and adds no term.
    if (text.empty()) return;
    if (!filter_terms_.empty()) filter_terms_ += L"&";
    // The edit's user data is the key. Two edits with user data "a" and "b" holding 5 and 10 give
    // "a=5&b=10", which SplitFilterTerms takes apart again below.
    filter_terms_ += std::wstring(edit->GetUserData().GetData()) + L"=" + text;
  });
  if (!fund_list_) return;
  // The loop below can only hide rows. Without this step a loosened condition would not bring back
  // the rows an earlier, stricter one hid.
  ShowEveryFund();
  RenumberFunds();
  ShowPage(fund_tab_, kContentPage);
  for (const auto& [key, value] : SplitFilterTerms(filter_terms_)) {
    for (int i = 0; i < fund_list_->GetCount(); ++i) {
      DuiLib::CControlUI* row = fund_list_->GetItemAt(i);
      const FollowedFund* fund = FundOfRow(row);
      // A row without a record cannot be judged and stays in view.
      if (FundShown(row) && fund && !PassesFundRule(*fund, key, value)) ShowFund(row, false);
    }
    RenumberFunds();
  }
  ChooseFundPage();
}

// Empties the edits as well as the kept terms; otherwise the next ApplyFilterForm would build the
// same terms again from the form.
void MarketPrivateEquityMyConcernPanel::ClearFilterForm() {
  filter_terms_.clear();
  ForEachEdit(filter_form_, [](DuiLib::CControlUI* edit) {
    // Edits that are already empty are not written to.
    if (!edit->GetText().IsEmpty()) edit->SetText(L"");
  });
  if (!fund_list_) return;
  ShowEveryFund();
  ShowPage(fund_tab_, kContentPage);
  RenumberFunds();
  ChooseFundPage();
}

// Applies the form and, if the option is selected, the new-operations rule on top. It also runs
// when the option is switched off, and then the form's result alone stands.
void MarketPrivateEquityMyConcernPanel::ApplyNewOnly() {
  // ApplyFilterForm puts the content page up, which would cover the failed page and its retry.
  if (fund_tab_ && fund_tab_->GetCurSel() == kFailedPage) return;
  // Goes first because it shows the rows again; run after the loop below, it would undo the hiding
  // done there.
  ApplyFilterForm();
  if (!new_only_ || !new_only_->IsSelected() || !fund_list_) return;
  for (int i = 0; i < fund_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = fund_list_->GetItemAt(i);
    const FollowedFund* fund = FundOfRow(row);
    // Anything but exactly 1 counts as nothing new.
    if (FundShown(row) && fund && fund->hasNew != 1) ShowFund(row, false);
  }
  RenumberFunds();
  ChooseFundPage();
}

// Picks the page from what the filters left: the empty page if no row is in view, otherwise the
// content page with its first visible row selected.
void MarketPrivateEquityMyConcernPanel::ChooseFundPage() {
  if (!fund_list_) return;
  // The loop stops at the first hit; -1 still standing after it means that no row is in view.
  int first = -1;
  for (int i = 0; i < fund_list_->GetCount() && first < 0; ++i)
    if (FundShown(fund_list_->GetItemAt(i))) first = i;
  if (first < 0) {
    ShowPage(fund_tab_, kEmptyPage);
    return;
  }
  ShowPage(fund_tab_, kContentPage);
  // DuiLib's list ignores a selection of the row already selected. Clearing it first makes the
  // next call count as a change, so the fund is loaded even if it is the same row.
  fund_list_->SelectItem(-1);
  // The first fund left in view: a hidden row would load a fund the user cannot see.
  fund_list_->SelectItem(first);
}

void MarketPrivateEquityMyConcernPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (!option) return;
  // Handled before the IsSelected test below, because switching this option off must refilter the
  // rows too.
  if (option == new_only_ || Named(option, L"op_new_sm")) {
    ApplyNewOnly();
    return;
  }
  const wchar_t* group = option->GetGroup();
  // An option that has just lost its selection is passed over; the one that gained it does the
  // work.
  if (!group || !option->IsSelected()) return;
  if (wcscasecmp(group, kTypeGroup) == 0) {
    if (option->GetBindTabLayoutIndex() == kStocksTab) {
      Show(fund_tools_, false);
      Show(new_only_, false);
      ShowFilterForm(false);
      if (stocks_stale_) ReloadStocks();
    } else {
      // The reload empties the list at once, so the check at the end of this branch finds no rows,
      // and the first selection is left to the reply.
      if (funds_stale_) ReloadFunds();
      Show(fund_tools_, true);
      Show(new_only_, true);
      // A list cannot select a row it does not show: funds that came while this tab was hidden
      // get their first fund now.
      if (fund_list_ && fund_list_->GetCount() > 0 && fund_list_->GetCurSel() < 0) ChooseFundPage();
    }
  } else if (wcscasecmp(group, kTradeGroup) == 0) {
    // A negative index means the option is bound to no tab. Quotes are refreshed after the switch,
    // so that they are asked for with the new list in front.
    if (area_->trade_tab() && option->GetBindTabLayoutIndex() >= 0) {
      area_->trade_tab()->SelectItem(option->GetBindTabLayoutIndex());
      area_->RefreshQuotes();
    }
  }
}

void MarketPrivateEquityMyConcernPanel::OnClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* sender = msg.pSender;
  if (Named(sender, L"btn_myconcern_open_filter") || Named(sender, L"btn_myconcern_close_filter")) {
    ShowFilterForm(Named(sender, L"btn_myconcern_open_filter"));
  } else if (Named(sender, L"btn_search")) {
    ApplyFilterForm();
  } else if (Named(sender, L"btn_clear_search")) {
    ClearFilterForm();
  } else if (Named(sender, L"retry_load")) {
    // One retry asks for both lists, whichever of them failed.
    if (fund_list_) RequestFollowedFunds();
    if (stock_list_) RequestFollowedStocks();
  } else if (Named(sender, L"gssmmc_btn") || Named(sender, L"sm_name")) {
    SearchName(sender);
  } else if (Named(sender, L"btn_pe_jump2detail")) {
    explain_.Open(kExplainPlace);
  } else if (Named(sender, L"btn_reward")) {
    OpenReward();
  } else if (Named(sender, L"btn_add_like")) {
    FollowFund();
  } else if (Named(sender, L"btn_del_like")) {
    UnfollowFund();
  } else if (Named(sender, L"btn_add_anlysis_like") || Named(sender, L"btn_del_anlysis_like")) {
    DataWeb* web = DataWeb::GetInstance();
    if (!web) return;
    // The tag means different things on the two buttons: the holder to follow on the add button,
    // the attention id to end on the delete button.
    const auto tag = static_cast<int32_t>(sender->GetTag());
    CListContainerElementExUI* row = RowOf(sender);
    if (Named(sender, L"btn_add_anlysis_like")) {
      if (holder_follow_request_) follows_.Forget(holder_follow_request_);
      // The first argument is 2 for following a fund, with stock 0; FollowTradeStock passes 1
      // together with a stock.
      holder_follow_request_ = web->CirHolderAddAttention(2, tag, 0);
      holder_follow_target_ = tag;
      follows_.Expect(holder_follow_request_);
    } else if (tag != kNotFollowed) {
      if (holder_unfollow_request_) unfollows_.Forget(holder_unfollow_request_);
      holder_unfollow_request_ = web->CirHolderDelAttention(tag);
      // The delete button's tag is taken by the attention id, so the holder is read from the row's
      // tag, or is 0 when the button is in no row.
      holder_unfollow_target_ = row ? static_cast<int32_t>(row->GetTag()) : 0;
      unfollows_.Expect(holder_unfollow_request_);
    }
  } else if (Named(sender, L"btn_stock_del_attention")) {
    DataWeb* web = DataWeb::GetInstance();
    const auto attention = static_cast<int32_t>(sender->GetTag());
    if (!web || attention == kNotFollowed) return;
    if (stock_unfollow_request_) unfollows_.Forget(stock_unfollow_request_);
    stock_unfollow_request_ = web->CirHolderDelAttention(attention);
    // Kept at the time of sending, because the row may be gone when the reply comes. User data
    // without digits reads as 0.
    stock_unfollow_target_ = {static_cast<int32_t>(std::wcstol(sender->GetUserData().GetData(), nullptr, 10)),
                              RowStock(RowOf(sender))};
    unfollows_.Expect(stock_unfollow_request_);
  } else if (Named(sender, L"btn_trade_record_ZoomIn")) {
    OpenTradeFrame();
  }
}

// Works for any control whose text is a name; an empty name sends nothing.
void MarketPrivateEquityMyConcernPanel::SearchName(DuiLib::CControlUI* sender) {
  const std::wstring name = sender->GetText().GetData();
  if (name.empty()) return;
  SendSearchSmName(container_, name, static_cast<int32_t>(sender->GetTag()));
}

// Sends one notice from |container_|; the caller decides how many notices a change needs.
void MarketPrivateEquityMyConcernPanel::Tell(int32_t attention_id, int32_t holder_id, int32_t stock_id) {
  SendUpdateOtherPage(container_, FollowChange{attention_id, holder_id, stock_id});
}

// Sends only while the current fund has no attention id, so a second click on a followed fund does
// nothing.
void MarketPrivateEquityMyConcernPanel::FollowFund() {
  DataWeb* web = DataWeb::GetInstance();
  if (attention_id_ != kNotFollowed || !web) return;
  if (fund_follow_request_) follows_.Forget(fund_follow_request_);
  fund_follow_request_ = web->CirHolderAddAttention(2, holder_id_, 0);
  follows_.Expect(fund_follow_request_);
}

void MarketPrivateEquityMyConcernPanel::UnfollowFund() {
  DataWeb* web = DataWeb::GetInstance();
  if (attention_id_ == kNotFollowed || !web) return;
  if (fund_unfollow_request_) unfollows_.Forget(fund_unfollow_request_);
  fund_unfollow_request_ = web->CirHolderDelAttention(attention_id_);
  unfollows_.Expect(fund_unfollow_request_);
}

// Serves the trade lists and the trade-record window alike. The stock comes in wParam.
void MarketPrivateEquityMyConcernPanel::FollowTradeStock(DuiLib::TNotifyUI& msg) {
  DataWeb* web = DataWeb::GetInstance();
  const auto stock = static_cast<int32_t>(msg.wParam);
  if (!web || holder_id_ == 0 || stock <= 0) return;
  // Several of these may wait at once, so no earlier request is forgotten here. Each id is stored
  // with the fund selected now, since the user may pick another before the reply.
  const int64_t id = web->CirHolderAddAttention(1, holder_id_, stock);
  trade_requests_.Add(id, {holder_id_, stock});
  follows_.Expect(id);
}

// Here wParam carries the attention id, not the stock as in FollowTradeStock; the stock is read
// from the sender's row.
void MarketPrivateEquityMyConcernPanel::UnfollowTradeStock(DuiLib::TNotifyUI& msg) {
  DataWeb* web = DataWeb::GetInstance();
  const auto attention = static_cast<int32_t>(msg.wParam);
  if (!web || attention == kNotFollowed) return;
  const int64_t id = web->CirHolderDelAttention(attention);
  trade_requests_.Add(id, {holder_id_, RowStock(RowOf(msg.pSender))});
  unfollows_.Expect(id);
}

// Sorts a reply by its id to the action that sent it. An id that fits neither single slot goes on
// to the trade rows, where an unknown one is dropped.
void MarketPrivateEquityMyConcernPanel::OnFollowReply(bool ok, const data_web_signal::CirHolderAddAttentionRsp& reply) {
  follows_.Forget(reply.id);
  if (reply.id == holder_follow_request_) {
    holder_follow_request_ = 0;
    // A reply that names no holder falls back on the one kept at sending: with holderId 0 and
    // target 812, the change is made for 812.
    OnHolderFollowChanged(ok, reply.holderId > 0 ? reply.holderId : holder_follow_target_, reply.stockId,
                          reply.attentionId);
  } else if (reply.id == fund_follow_request_) {
    // The button shows only while no fund is selected; its reply changes nothing on the page.
    fund_follow_request_ = 0;
  } else {
    OnTradeStockReply(reply.id, ok, reply.holderId, reply.stockId, reply.attentionId);
  }
}

// The counterpart of OnFollowReply, with three single slots. Success leaves no attention id, so
// kNotFollowed is passed on in its place.
void MarketPrivateEquityMyConcernPanel::OnUnfollowReply(bool ok,
                                                        const data_web_signal::CirHolderDelAttentionRsp& reply) {
  unfollows_.Forget(reply.id);
  if (reply.id == fund_unfollow_request_) {
    fund_unfollow_request_ = 0;
    OnFundUnfollowed(ok, reply);
  } else if (reply.id == stock_unfollow_request_) {
    stock_unfollow_request_ = 0;
    OnStockUnfollowed(ok, reply);
  } else if (reply.id == holder_unfollow_request_) {
    holder_unfollow_request_ = 0;
    OnHolderFollowChanged(ok, reply.holderId > 0 ? reply.holderId : holder_unfollow_target_, reply.stockId,
                          kNotFollowed);
  } else {
    OnTradeStockReply(reply.id, ok, reply.holderId, reply.stockId, kNotFollowed);
  }
}

// Removes the fund's rows without asking for the list again; the records in |funds_| stay, so the
// tags of the other rows remain right.
void MarketPrivateEquityMyConcernPanel::OnFundUnfollowed(bool ok, const data_web_signal::CirHolderDelAttentionRsp& reply) {
  if (!ok) {
    ShowPage(fund_tab_, kFailedPage);
    return;
  }
  if (!fund_list_) return;
  // A reply without the holder names the fund it was sent for.
  const int32_t holder = reply.holderId > 0 ? reply.holderId : holder_id_;
  const std::wstring user_data = std::to_wstring(holder);
  // Read before the loop, as removing rows can move the list's selection.
  const int selected = fund_list_->GetCurSel();
  bool reselect = false;
  // Runs from the end because RemoveAt shifts the rows behind it. Removing row 5 leaves row 2 at
  // 2, so the comparison with |selected| holds for the rows still to come.
  for (int i = fund_list_->GetCount() - 1; i >= 0; --i) {
    DuiLib::CControlUI* row = fund_list_->GetItemAt(i);
    if (user_data != row->GetUserData().GetData()) continue;
    if (i == selected) reselect = true;
    // Must come before RemoveAt, after which the pointer is no longer valid.
    filtered_out_.erase(row);
    fund_list_->RemoveAt(i);
    Tell(kNotFollowed, holder, reply.stockId);
  }
  if (fund_list_->GetCount() == 0) ShowPage(fund_tab_, kNothingFollowedPage);
  RenumberFunds();
  // Only the loss of the selected fund moves the selection; removing another leaves the user where
  // they were.
  if (reselect && fund_list_->GetCount() > 0) {
    fund_list_->SelectItem(-1);
    fund_list_->SelectItem(0);
  }
  // The rows are already right on screen; the flag makes the next choice of the tab fetch the list
  // anew.
  funds_stale_ = true;
}

// Finishes a follow or unfollow made in the trade lists or the trade-record window; |attention_id|
// is kNotFollowed for an unfollow.
void MarketPrivateEquityMyConcernPanel::OnTradeStockReply(int64_t id, bool ok, int32_t holder_id, int32_t stock_id,
                                                          int32_t attention_id) {
  // Replies that no trade row waits for end here, such as one whose request was replaced by a
  // newer one.
  if (!trade_requests_.Holds(id)) return;
  const StockFollowOutcome outcome = trade_requests_.Take(id, ok, stock_id, holder_id_);
  // A stock of 0 or less means there are no rows to change, so neither a notice nor a new
  // attention id is written.
  if (outcome.rows_stock > 0) {
    // One notice per row that changes: a stock of the fund has a row in "all" and in its own list.
    for (int type = 0; type < kTradeTypeCount; ++type) {
      DuiLib::CListUI* list = area_->trade_list(type);
      for (int i = 0; list && i < list->GetCount(); ++i) {
        if (RowStock(list->GetItemAt(i)) == outcome.rows_stock)
          Tell(attention_id, holder_id > 0 ? holder_id : holder_id_, outcome.rows_stock);
      }
    }
    area_->SetStockAttention(outcome.rows_stock, attention_id);
  }
  // Comes after SetStockAttention, so that the open window gets the records with the new attention
  // ids.
  if (detail_) detail_->SetTradeRecords(detail_type_, TradeTypeName(detail_type_), area_->records(detail_type_));
  stocks_stale_ = true;
}

// Shows the records of the trade list in front in a modal window, and blocks until it closes.
void MarketPrivateEquityMyConcernPanel::OpenTradeFrame() {
  const int type = area_->shown_type();
  // Refuses a type outside 0 to kTradeTypeCount - 1, and a second window while one is open.
  if (type < 0 || type >= kTradeTypeCount || detail_) return;
  DuiLib::CPaintManagerUI* manager = GetManager();
  auto frame = std::make_unique<PEDetailFrame>();
  if (!manager || !frame->Create(manager->GetPaintWindow(), kDetailTitle, kDetailStyle, 0, 0, 0, 1200, 750)) return;
  // The window's buttons use the same methods as the page's own rows, so their replies take the
  // same path.
  frame->OnAddAttention().Add(this, [this](void* param) {
    FollowTradeStock(*static_cast<DuiLib::TNotifyUI*>(param));
    return true;
  });
  frame->OnDelAttention().Add(this, [this](void* param) {
    UnfollowTradeStock(*static_cast<DuiLib::TNotifyUI*>(param));
    return true;
  });
  // Set before ShowModal: replies are handled while the window is up, and OnTradeStockReply
  // refreshes it through this pointer.
  detail_ = frame.get();
  detail_type_ = type;
  frame->SetTradeRecords(type, TradeTypeName(type), area_->records(type));
  frame->CenterWindow();
  frame->ShowModal();
  // The frame is destroyed when this method returns, so the pointer must not outlast the modal
  // call.
  detail_ = nullptr;
}

// Opens the reward window under its button for the current fund. The window is created on first
// use and reused after that.
void MarketPrivateEquityMyConcernPanel::OpenReward() {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager || !reward_button_) return;
  if (!reward_) reward_ = new PERewardFrame(manager->GetPaintWindow());
  const RECT button = reward_button_->GetPos();
  // Lines up the right edges: a button ending at 900 puts the window's left edge at 900 - 486 =
  // 414. The point is in client coordinates, so it is converted to screen ones before the window
  // is moved.
  POINT at{button.right - kRewardWidth, button.bottom + 10};
  ClientToScreen(manager->GetPaintWindow(), &at);
  SetWindowPos(reward_->GetHWND(), nullptr, at.x, at.y, kRewardWidth, kRewardHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  // The fund is set anew on each opening, before Load, because the selection may have changed
  // since the last time.
  reward_->SetFund(holder_id_, company_id_, products_id_, links_type_);
  reward_->ShowWindow(true);
  reward_->Reset();
  reward_->Load();
}

}  // namespace private_equity
