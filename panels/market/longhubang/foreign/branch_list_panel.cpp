/*
 * Loads the organisations of the chosen period, filters them into the grid and turns clicks into
 * searches, paging and follow requests. OnCreated prepares the controls and the file gate, then
 * asks for the like list; only its successful reply lets the gate check a period. The gate parses
 * a period's file into holders_, and ShowHolderList filters the current period into shown_rows_
 * and a new grid model. Picking a row there starts the detail pane. period_, likes_ and filter_
 * decide together what is shown, so a change to one of them has to be followed by ShowHolderList
 * or a gate selection.
 */
#include "panels/market/longhubang/foreign/branch_list_panel.h"

#include <utility>

#include "base/userdata/user_data_mgr.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/foreign_stat_files.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid/mf_grid_base.h"
#include "ui/grid_models/tool_pages/holder_models.h"
#include "webapi/data_web.h"
#include "webapi/strategy_requests.h"

namespace longhubang_foreign {

namespace {

constexpr int kHeaderHeight = 45;
constexpr int kHolderSortColumn = 1;

// The position in selectors is the selector number the gate reports back, and it must equal the
// period. File names count from 1, so period 0 is foreignorg-1.xml.gz with foreignorg_time_1.xml,
// and period 3 is foreignorg-4.xml.gz.
market_common::StatGateConfig GateConfig() {
  market_common::StatGateConfig config;
  config.family = market_common::kForeignStatFamily;
  config.remote_time_file = "FOREIGN_CIR_HOLDER_HERO.xml";
  for (int i = 1; i <= MarketForeignBranchListPanel::kPeriods; ++i) {
    config.selectors.push_back(
        {"foreignorg-" + std::to_string(i) + ".xml.gz", "foreignorg_time_" + std::to_string(i) + ".xml"});
  }
  config.page_name = L"MarketForeignBranchListPanel";
  return config;
}

// An edit missing from the layout counts as left empty.
std::wstring TextOf(const DuiLib::CControlUI* edit) { return edit ? edit->GetText().GetData() : std::wstring(); }

}  // namespace

// Only clicks and item selections are handled here; other messages go on to the base class.
DUI_BEGIN_MESSAGE_MAP(MarketForeignBranchListPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketForeignBranchListPanel::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MarketForeignBranchListPanel::OnItemSelect)
DUI_END_MESSAGE_MAP()

MarketForeignBranchListPanel::MarketForeignBranchListPanel(const PageCreateContext& context,
                                                           std::function<int32_t()> user_id, DataWeb* web)
    : KitPageWith(context, kLayout),
      user_id_(user_id ? std::move(user_id)
                       : [] { return static_cast<int32_t>(UserDataMgr::GetInstance().user_id); }),
      web_(web ? web : DataWeb::GetInstance()),
      like_list_replies_(ui_data::web_answers::GetLikeList{},
                         [this](bool ok, const data_web_signal::GetLikeListRsp& r) { OnLikeListRsp(ok, r); }),
      base_info_replies_(ui_data::web_answers::GetCirHolderBaseInfo{},
                         [this](bool ok, const data_web_signal::GetCirHolderBaseInfoRsp& r) { OnBaseInfoRsp(ok, r); }),
      position_replies_(ui_data::web_answers::GetCirHolderLastPosition{},
                        [this](bool ok, const data_web_signal::GetCirHolderLastPositionRsp& r) { OnPositionRsp(ok, r); }),
      trade_replies_(ui_data::web_answers::GetCirHolderTradeRecord{},
                     [this](bool ok, const data_web_signal::GetCirHolderTradeRecordRsp& r) { OnTradeRsp(ok, r); }),
      add_like_replies_(ui_data::web_answers::GetAddLike{},
                        [this](bool ok, const data_web_signal::GetAddLikeRsp& r) { OnAddLikeRsp(ok, r); }),
      del_like_replies_(ui_data::web_answers::GetDelLike{},
                        [this](bool ok, const data_web_signal::GetDelLikeRsp& r) { OnDelLikeRsp(ok, r); }) {}

// The show and hide callbacks given to Follow share this block and may outlast the panel; once
// page is null they do nothing.
MarketForeignBranchListPanel::~MarketForeignBranchListPanel() { alive_->page = nullptr; }

// Ties control names in the layout to members. All roles are optional, so a member may stay null
// and its users check for that. The pager arrays must keep the order bar, label, up, down, which
// ShowPager relies on.
std::vector<page_kit::RoleBinding> MarketForeignBranchListPanel::Roles() {
  return {
      page_kit::OptionalRole("tab", L"tab_main", &tab_),
      page_kit::OptionalRole("date", L"label_data_update_date", &date_),
      page_kit::OptionalRole("period", L"com_period", &period_combo_),
      page_kit::OptionalRole("direction", L"com_dir", &dir_combo_),
      page_kit::OptionalRole("open_filter", L"btn_open_filter", &open_filter_),
      page_kit::OptionalRole("close_filter", L"btn_close_filter", &close_filter_),
      page_kit::OptionalRole("filter_bar", L"layout_filter", &filter_bar_),
      page_kit::OptionalRole("name_edit", L"edit_foreign_name", &name_edit_),
      page_kit::OptionalRole("stock_num_edit", L"edit_stock_num", &stock_num_edit_),
      page_kit::OptionalRole("avg_profit_edit", L"edit_avg_profit_ratio", &avg_profit_edit_),
      page_kit::OptionalRole("success_90_edit", L"edit_90_sucess_ratio", &success_90_edit_),
      page_kit::OptionalRole("max_amount_edit", L"edit_max_amount", &max_amount_edit_),
      page_kit::OptionalRole("year_profit_edit", L"edit_year_profit_ratio", &year_profit_edit_),
      page_kit::OptionalRole("grid", L"grid_holder", &holder_grid_),
      page_kit::OptionalRole("holder_name", L"label_holder_name", &holder_name_),
      page_kit::OptionalRole("add_like", L"btn_add_like", &add_like_),
      page_kit::OptionalRole("del_like", L"btn_del_like", &del_like_),
      page_kit::OptionalRole("avg_profit", L"label_avg_profit_rate", &avg_profit_),
      page_kit::OptionalRole("high_profit", L"label_high_profit_rate", &high_profit_),
      page_kit::OptionalRole("industry_1", L"label_industry_1", &industry_1_),
      page_kit::OptionalRole("industry_2", L"label_industry_2", &industry_2_),
      page_kit::OptionalRole("pie", L"pie_invest_preference", &pie_),
      page_kit::OptionalRole("bars", L"barchart", &bars_),
      page_kit::OptionalRole("position_tab", L"tab_1", &position_tab_),
      page_kit::OptionalRole("position_grid", L"grid_last_position", &position_grid_),
      page_kit::OptionalRole("position_count", L"label_last_position_num", &position_count_),
      page_kit::OptionalRole("position_pager", L"pageinfolayout1", &position_pager_[0]),
      page_kit::OptionalRole("position_page", L"page_info_label1", &position_pager_[1]),
      page_kit::OptionalRole("position_up", L"page_up_btn1", &position_pager_[2]),
      page_kit::OptionalRole("position_down", L"page_down_btn1", &position_pager_[3]),
      page_kit::OptionalRole("trade_tab", L"tab_2", &trade_tab_),
      page_kit::OptionalRole("trade_grid", L"grid_all_trade", &trade_grid_),
      page_kit::OptionalRole("operate_count", L"label_operate_stock_num", &operate_count_),
      page_kit::OptionalRole("trade_count", L"label_all_trade_num", &trade_count_),
      page_kit::OptionalRole("trade_pager", L"pageinfolayout2", &trade_pager_[0]),
      page_kit::OptionalRole("trade_page", L"page_info_label2", &trade_pager_[1]),
      page_kit::OptionalRole("trade_up", L"page_up_btn2", &trade_pager_[2]),
      page_kit::OptionalRole("trade_down", L"page_down_btn2", &trade_pager_[3]),
  };
}

bool MarketForeignBranchListPanel::OnCreated() {
  SetName(L"market_container");
  holder_list_.Bind(holder_grid_);
  if (holder_grid_) {
    // Row selection comes through the grid's own event, not through the message map.
    holder_grid_->OnNotify.Add(this, [this](void* param) { return OnHolderGridNotify(param); });
    if (GridCtrl* inner = holder_grid_->GetGrid()) {
      inner->SetHeaderHeight(kHeaderHeight);
      inner->SetDefaultSortColumn(kHolderSortColumn);
      inner->SetSortColumn(kHolderSortColumn, false);
    }
    holder_grid_->SetNoDataTips(L"暂无数据");
  }
  InitDetailPane();
  // Set once the three lists are bound, so a show or hide callback that finds page set can use
  // them.
  alive_->page = this;
  // The first callback runs the lists' Show and the second their Hide. They capture a plain
  // pointer to the block, while the last argument passes the shared owner along; both test page
  // before use.
  Follow(
      [alive = alive_.get()] {
        if (!alive->page) return;
        alive->page->ShowPickers();
        alive->page->holder_list_.Show();
        alive->page->position_list_.Show();
        alive->page->trade_list_.Show();
      },
      [alive = alive_.get()] {
        if (!alive->page) return;
        alive->page->holder_list_.Hide();
        alive->page->position_list_.Hide();
        alive->page->trade_list_.Hide();
      },
      alive_);

  market_common::StatFileGate::Callbacks callbacks;
  callbacks.loading = [this] { SelectTab(tab_, 1); };
  callbacks.failed = [this](market_common::StatGateStage) { SelectTab(tab_, 3); };
  // A period that becomes ready after the user has moved on only stays in holders_. With period 2
  // chosen while period 1 loads, ready(1) leaves the list alone and ready(2) shows it.
  callbacks.ready = [this](int selector) {
    if (selector == period_) ShowHolderList();
  };
  // The reader parses straight into the period's slot and returns whether that worked. GateConfig
  // makes kPeriods selectors and holders_ has as many slots, so the two must change together.
  gate_ = std::make_unique<market_common::StatFileGate>(
      GateConfig(),
      [this](int selector, const std::wstring& xml) {
        return market_common::ReadCirHolderHeroFile(xml, holders_[static_cast<size_t>(selector)]).ok;
      },
      std::move(callbacks), web_);
  // Only the md5 configuration is loaded here; the first period is selected in OnLikeListRsp.
  gate_->LoadMd5Config();
  RequestLikeList();
  return true;
}

// Runs on every show, so a picker is filled only while it has no selection (a negative index); a
// choice made by the user is kept.
void MarketForeignBranchListPanel::ShowPickers() {
  // A shown picker shows its entry: the current period's, whose selection asks nothing.
  if (period_combo_ && period_combo_->GetCurSel() < 0 && period_ < period_combo_->GetCount())
    period_combo_->SelectItem(period_);
  if (dir_combo_ && dir_combo_->GetCurSel() < 0 && dir_combo_->GetCount() > 0) dir_combo_->SelectItem(0);
}

// The list, position and trade tabs share one page order: 0 the rows, 1 loading, 2 nothing to
// show, 3 failed. A missing tab is ignored.
void MarketForeignBranchListPanel::SelectTab(DuiLib::CTabLayoutUI* tab, int page) const {
  if (tab) tab->SelectItem(page);
}

void MarketForeignBranchListPanel::RequestLikeList() {
  SelectTab(tab_, 1);
  // Cleared at once, so that Retry turns to the gate again unless this request fails too.
  like_list_failed_ = false;
  HttpRequestInfo request = strategy_requests::LikeList(*web_, user_id_(), kLikeModule);
  // Only the newest request stays expected; 0 means there was none before.
  if (like_list_id_) like_list_replies_.Forget(like_list_id_);
  like_list_id_ = request.id;
  like_list_replies_.Expect(like_list_id_);
  web_->GetLikeList(request);
}

void MarketForeignBranchListPanel::OnLikeListRsp(bool ok, const data_web_signal::GetLikeListRsp& reply) {
  if (reply.id != like_list_id_) return;
  if (!ok) {
    // Tells Retry that page 3 stands for the like list and not for a period's file.
    like_list_failed_ = true;
    SelectTab(tab_, 3);
    return;
  }
  // likes_ is a set, so a code listed twice is held once.
  for (const data_web_signal::LikeItem& item : reply.items) likes_.insert(item.followContent);
  // From here on SelectPeriod may use the gate directly. If period 2 was picked while the list was
  // on its way, period_ is already 2 and only that one is selected now.
  likes_ready_ = true;
  gate_->Select(period_);
}

void MarketForeignBranchListPanel::SelectPeriod(int period) {
  // A picker without a selection gives -1, which is refused here. The test for the current period
  // also absorbs the selection made by ShowPickers.
  if (period < 0 || period >= kPeriods || period == period_) return;
  period_ = period;
  // Before the like list the period waits for it: the list then checks the one chosen last.
  if (likes_ready_) gate_->Select(period_);
}

// Both failures lead to the same page and the same button, so the flag decides what is asked
// again. Without the like list no period has been selected at the gate yet.
void MarketForeignBranchListPanel::Retry() {
  if (like_list_failed_) {
    RequestLikeList();
    return;
  }
  gate_->Retry();
}

void MarketForeignBranchListPanel::ShowQuoteDate() {
  if (!date_) return;
  // GetCPTMin fills both records, but only the current one is shown. Without a store the label is
  // built from the record as constructed.
  data_center::CPTMinInfo previous;
  data_center::CPTMinInfo current;
  if (data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance()) store->GetCPTMin(1, previous, current);
  date_->SetText((L"行情日：" + std::to_wstring(current.dwTradeDate)).c_str());
}

// Rebuilds the view from rows already loaded and sends no request. SetOnlyLiked merely stores its
// flag, so its caller has to call this for the change to show.
void MarketForeignBranchListPanel::ShowHolderList() {
  SelectTab(tab_, 0);
  ShowQuoteDate();
  // The filter starts from the period's full rows each time, not from the last result, so
  // loosening it brings rows back. shown_rows_ is set before the empty check and so matches what
  // the user sees in either case.
  shown_rows_ = filter_.Apply(holders_[static_cast<size_t>(period_)], only_liked_, likes_);
  if (shown_rows_.empty()) {
    // The grid keeps its former model here, hidden behind the empty page.
    SelectTab(tab_, 2);
    return;
  }
  auto* model = new GridModelCirHolderHero;
  model->SetData(shown_rows_);
  holder_list_.Replace(model);
}

// Collects the raw texts only; ForeignHolderFilter makes criteria of them in SetFromTexts.
HolderFilterTexts MarketForeignBranchListPanel::FilterTexts() const {
  HolderFilterTexts texts;
  texts.name = TextOf(name_edit_);
  texts.stock_num = TextOf(stock_num_edit_);
  texts.avg_profit_ratio = TextOf(avg_profit_edit_);
  texts.success_90_ratio = TextOf(success_90_edit_);
  texts.max_amount = TextOf(max_amount_edit_);
  texts.year_profit_ratio = TextOf(year_profit_edit_);
  return texts;
}

void MarketForeignBranchListPanel::Search() {
  filter_.SetFromTexts(FilterTexts());
  ShowHolderList();
}

void MarketForeignBranchListPanel::ClearSearch() {
  // Judged by the filter in force, not by the edits: text typed but never searched for stays where
  // it is.
  if (!filter_.IsSet()) return;
  filter_.Clear();
  for (DuiLib::CControlUI* edit : {name_edit_, stock_num_edit_, avg_profit_edit_, success_90_edit_, max_amount_edit_,
                                   year_profit_edit_}) {
    if (edit) edit->SetText(L"");
  }
  ShowHolderList();
}

bool MarketForeignBranchListPanel::OnHolderGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Every path returns true, which lets the event's other handlers run.
  if (!msg || msg->pSender != holder_grid_ || msg->sType != L"notify_grid_select") return true;
  // wParam is the row. The cast is unchecked, so the model given to holder_list_ must attach
  // CirHolderHeroInfo as row data; a row without data is ignored.
  const auto holder = std::static_pointer_cast<CirHolderHeroInfo>(holder_grid_->GetRowUserData(static_cast<int>(msg->wParam)));
  if (holder) OnHolderSelected(*holder);
  return true;
}

void MarketForeignBranchListPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  // Other pickers, the direction one included, start nothing here.
  if (!msg.pSender || msg.pSender != period_combo_) return;
  SelectPeriod(period_combo_->GetCurSel());
}

void MarketForeignBranchListPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  auto show = [](DuiLib::CControlUI* control, bool visible) {
    if (control) control->SetVisible(visible);
  };
  // The two buttons swap places: opening hides the open button and shows the close button and the
  // filter bar, closing does the reverse.
  if (name == L"btn_open_filter" || name == L"btn_close_filter") {
    const bool open = name == L"btn_open_filter";
    show(open_filter_, !open);
    show(close_filter_, open);
    show(filter_bar_, open);
  } else if (name == L"btn_search") {
    Search();
  } else if (name == L"btn_clear_search") {
    ClearSearch();
  } else if (name == L"retry_load") {
    Retry();
  } else if (name == L"btn_add_like") {
    // Works before any pick as well, as RequestAddLike and RequestDelLike turn an empty code away
    // themselves.
    RequestAddLike(cur_org_code_);
  } else if (name == L"btn_del_like") {
    RequestDelLike(cur_org_code_);
  } else if (cur_org_code_.empty()) {
    // The pagers page the picked organisation's lists.
  } else if (name == L"page_up_btn1" || name == L"page_down_btn1") {
    // The last reply decides whether and where to move: on page 3 of 5, up asks prePage 2 and down
    // asks nextPage 4, with the page size of that reply. Before a first reply there is no
    // neighbour to go to.
    const bool up = name == L"page_up_btn1";
    if (up ? positions_.hasPreviousPage : positions_.hasNextPage)
      RequestPositions(cur_org_code_, up ? positions_.prePage : positions_.nextPage, positions_.pageSize);
  } else if (name == L"page_up_btn2" || name == L"page_down_btn2") {
    // The second pager works alike on trades_, so the two lists are paged independently.
    const bool up = name == L"page_up_btn2";
    if (up ? trades_.hasPreviousPage : trades_.hasNextPage)
      RequestTrades(cur_org_code_, up ? trades_.prePage : trades_.nextPage, trades_.pageSize);
  }
}

}  // namespace longhubang_foreign
