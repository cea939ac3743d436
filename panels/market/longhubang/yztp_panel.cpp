/*
 * Runs a page with a grid of hot-money groups and, for the selected group, its branch seats and
 * its stocks. Selecting a grid row goes through OnCapGridNotify to SelectGroup, which sends two
 * independent requests, so the seats and the stocks fill in either order. Each request stores its
 * id, and its reply handler ignores an answer with another id. Follow buttons change the screen
 * before the service answers; a failed answer undoes the group's mark or reloads the seats. The
 * search only filters the groups already loaded, while the all/followed choice asks the service
 * again.
 */
#include "panels/market/longhubang/yztp_panel.h"

#include <strings.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <utility>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "data_center/security_id.h"
#include "panels/market/common/stock_detail_opener.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/grid_model_yztp.h"
#include "webapi/data_web.h"
#include "webapi/number_text.h"

namespace longhubang {

namespace {

// The period options in the order that picks the first selected one, with their day types.
constexpr const wchar_t* kYztpPeriods[4] = {L"op_period_5day", L"op_period_10day", L"op_period_1month",
                                            L"op_period_3month"};

// One display text of the service and the ARGB colour drawn for it.
struct TextColour {
  const wchar_t* text;
  DWORD colour;
};
// Background colours of the seat-type cell. The keys are matched against the reply's seatType, so
// they must stay the same text as the service sends.
constexpr TextColour kSeatTypeColours[] = {{L"龙头席位", 0xFFF24E36}, {L"机构", 0xFF4883F1},
                                           {L"特殊席位", 0xFFAF329D}, {L"新股专家", 0xFFF9983D},
                                           {L"敢死队", 0xFF3CCAE1},   {L"普通席位", 0xFF485562}};
// Text colours of the strength cell, keyed by the reply's strengthType in the same way.
constexpr TextColour kStrengthColours[] = {{L"实力雄厚", 0xFFEA2827}, {L"实力中等", 0xFFFF8D27}, {L"实力较弱", 0xFF57B4F5}};

// For the dashes in a row that stands for no real branch.
constexpr DWORD kPlaceholderGrey = 0xFF999999;
// Code and name of a stock that is in the user's watch list; kStockColour is for the others.
constexpr DWORD kWatchedColour = 0xFF02E2F4;
constexpr DWORD kStockColour = 0xFFF4F636;
// Red for a rise and green for a fall, the mainland market's convention.
constexpr DWORD kRiseColour = 0xFFEA2827;
constexpr DWORD kFallColour = 0xFF31ED24;

// The sortable cells of a stock row by header item (item 0 is the row number).
enum StockColumn { kCode = 1, kName, kDate, kChange, kNetBuy, kWave, kBlock };

// Looks the text up without regard to case and returns a pointer into the table, or null when the
// text is not listed. Callers then leave the skin's colour alone, so a new type from the service
// still shows its text.
const DWORD* ColourOf(const TextColour* table, size_t count, const std::wstring& text) {
  for (size_t i = 0; i < count; ++i)
    if (wcscasecmp(table[i].text, text.c_str()) == 0) return &table[i].colour;
  return nullptr;
}

// Searches by name below the row through the row's own manager. A null row, a row without a
// manager and an unknown name all give null, and the three setters below then do nothing; a name
// changed in the row layout therefore shows up as an unfilled cell, not as an error.
DuiLib::CControlUI* ChildOf(DuiLib::CControlUI* row, const wchar_t* name) {
  return row && row->GetManager() ? row->GetManager()->FindSubControlByName(row, name) : nullptr;
}

void SetChild(DuiLib::CControlUI* row, const wchar_t* name, const std::wstring& text) {
  if (DuiLib::CControlUI* c = ChildOf(row, name)) c->SetText(text.c_str());
}

// Only labels have a text colour here; a child of another class is left as it is.
void SetChildColour(DuiLib::CControlUI* row, const wchar_t* name, DWORD colour) {
  if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(ChildOf(row, name))) label->SetTextColor(colour);
}

void ShowChild(DuiLib::CControlUI* row, const wchar_t* name, bool shown) {
  if (DuiLib::CControlUI* c = ChildOf(row, name)) c->SetVisible(shown);
}

// The tab layouts are optional roles, so callers pass them without checking for null.
void SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

}  // namespace

// The header-click, right-click, activate and text-changed entries name no control, so they also
// get messages of other controls; their handlers must check the sender themselves. Both follow
// filters share one handler, which tells them apart by name, and the four period options share
// another, which reads the choice from the options.
DUI_BEGIN_MESSAGE_MAP(MarketLongHuBangYztpPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_HEADERCLICK, MarketLongHuBangYztpPanel::OnStockHeaderClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMRCLICK, MarketLongHuBangYztpPanel::OnStockRightClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMACTIVATE, MarketLongHuBangYztpPanel::OnStockActivate)
DUI_ON_CLICK_CTRNAME(L"option_all_yz", MarketLongHuBangYztpPanel::OnFollowFilterClick)
DUI_ON_CLICK_CTRNAME(L"option_mylike_yz", MarketLongHuBangYztpPanel::OnFollowFilterClick)
DUI_ON_CLICK_CTRNAME(L"zxsb_search_btn", MarketLongHuBangYztpPanel::OnSearchClick)
DUI_ON_CLICK_CTRNAME(L"zxsb_reset_filter_btn", MarketLongHuBangYztpPanel::OnResetFilterClick)
DUI_ON_CLICK_CTRNAME(L"btn_add_like", MarketLongHuBangYztpPanel::OnFollowCapClick)
DUI_ON_CLICK_CTRNAME(L"btn_del_like", MarketLongHuBangYztpPanel::OnUnfollowCapClick)
DUI_ON_CLICK_CTRNAME(L"retry_load", MarketLongHuBangYztpPanel::OnRetryClick)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, L"op_period_5day", MarketLongHuBangYztpPanel::OnPeriodChanged)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, L"op_period_10day", MarketLongHuBangYztpPanel::OnPeriodChanged)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, L"op_period_1month", MarketLongHuBangYztpPanel::OnPeriodChanged)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, L"op_period_3month", MarketLongHuBangYztpPanel::OnPeriodChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_TEXTCHANGED, MarketLongHuBangYztpPanel::OnCapDescTextChanged)
DUI_END_MESSAGE_MAP()

MarketLongHuBangYztpPanel::MarketLongHuBangYztpPanel(const PageCreateContext& context,
                                                     market_common::DurationSeams seams)
    : KitPageWith(context, kLayout),
      duration_seams_(std::move(seams)),
      group_replies_(ui_data::web_answers::GetCapInfoList{},
                     [this](bool ok, const data_web_signal::GetCapInfoListRsp& r) { OnGroupsReply(ok, r); }),
      seat_replies_(ui_data::web_answers::GetCapSeatList{},
                    [this](bool ok, const data_web_signal::GetCapSeatListRsp& r) { OnSeatsReply(ok, r); }),
      stock_replies_(ui_data::web_answers::GetCapStockList{},
                     [this](bool ok, const data_web_signal::GetCapStockListRsp& r) { OnStocksReply(ok, r); }),
      follow_cap_replies_(ui_data::web_answers::AddFollowCap{},
                          [this](bool ok, const data_web_signal::AddFollowCapRsp& r) { OnFollowCapReply(ok, r); }),
      unfollow_cap_replies_(ui_data::web_answers::CancelFollowCap{},
                            [this](bool ok, const data_web_signal::CancelFollowCapRsp& r) { OnUnfollowCapReply(ok, r); }),
      follow_seat_replies_(ui_data::web_answers::AddFollowCapSeat{},
                           [this](bool ok, const data_web_signal::AddFollowCapSeatRsp& r) { OnFollowSeatReply(ok, r); }),
      unfollow_seat_replies_(ui_data::web_answers::CancelFollowCapSeat{},
                             [this](bool ok, const data_web_signal::CancelFollowCapSeatRsp& r) {
                               OnUnfollowSeatReply(ok, r);
                             }) {
  // -1 stands for no group selected; ResetCapDetail returns to the same value.
  current_.refCapId = -1;
}

MarketLongHuBangYztpPanel::~MarketLongHuBangYztpPanel() = default;

// Every role is optional, which is why the other methods test these pointers before use. The
// options are bound in the order of kYztpPeriods, and DayType turns that order into the number
// sent to the service.
std::vector<page_kit::RoleBinding> MarketLongHuBangYztpPanel::Roles() {
  return {
      page_kit::OptionalRole("grid", L"sm_series_grid", &grid_),
      page_kit::OptionalRole("cap_tab", L"tab_cap", &cap_tab_),
      page_kit::OptionalRole("search_edit", L"zxsb_search_edit", &search_edit_),
      page_kit::OptionalRole("name", L"lbl_yz_name", &name_label_),
      page_kit::OptionalRole("description", L"richedit_yztp", &description_),
      page_kit::OptionalRole("add_like", L"btn_add_like", &add_like_),
      page_kit::OptionalRole("del_like", L"btn_del_like", &del_like_),
      page_kit::OptionalRole("seat_tab", L"tab_yyb", &seat_tab_),
      page_kit::OptionalRole("seat_title", L"lbl_branch_title", &seat_title_),
      page_kit::OptionalRole("seats", L"yyb_list", &seat_list_),
      page_kit::OptionalRole("stock_tab", L"tab_cap_stock", &stock_tab_),
      page_kit::OptionalRole("stocks", L"list_yz_stock", &stock_list_),
      page_kit::OptionalRole("period_5day", kYztpPeriods[0], &periods_[0]),
      page_kit::OptionalRole("period_10day", kYztpPeriods[1], &periods_[1]),
      page_kit::OptionalRole("period_1month", kYztpPeriods[2], &periods_[2]),
      page_kit::OptionalRole("period_3month", kYztpPeriods[3], &periods_[3]),
  };
}

// Wires up the grid, the lists and the stock menu before it asks for the groups, so the handlers
// are in place when the first reply comes.
bool MarketLongHuBangYztpPanel::OnCreated() {
  visible_time_ = page_kit::TimeVisibleSpans(*this, "lhjj", "yztp", duration_seams_);
  GetMainWndStateSignal().connect(visible_time_.get(), &page_kit::VisibleTimer::OnMainWndStateChanged);
  if (grid_) {
    // Row selections come through this handler and start the loading of the group's details.
    grid_->OnNotify.Add(this, [this](void* param) { return OnCapGridNotify(param); });
    if (GridCtrl* inner = grid_->GetGrid()) {
      inner->SetDefaultSortColumn(1);
      inner->SetSortColumn(1, false);
    }
    grid_->SetNoDataTips(L"暂无数据");
  }
  // The skin's scroll-bar track, as on the other market pages' lists.
  for (DuiLib::CListUI* list : {seat_list_, stock_list_})
    if (list && list->GetList()->GetVerticalScrollBar())
      list->GetList()->GetVerticalScrollBar()->SetBkImage(L"util/bk_scroll.png");
  // The first callback opens the chosen stock by its security id. The second rebuilds the rows
  // from the stocks already held, without a request, and so asks the watch list again for each
  // row's colours.
  menu_ = std::make_unique<market_overview::StockListMenu>(
      this, [this](int16_t market, const std::wstring& code, const std::wstring&) {
        OpenStock(data_center::GetSecurityID(market, WideToAnsi(code)));
      },
      [this] { FillStockList(); });
  menu_->SetList(stock_list_);
  // The menu's notifications arrive with the panel as their sender, so the panel listens to itself
  // and passes them on in OnMenuNotify.
  OnNotify.Add(this, [this](void* param) { return OnMenuNotify(param); });
  // Nothing is selected yet, so both detail tabs start on their empty page.
  SelectTab(seat_tab_, kEmptyPage);
  SelectTab(stock_tab_, kEmptyPage);
  followed_only_ = false;
  RequestGroups();
  return true;
}

// Gives 1 to 4 by the position of the first selected option: with op_period_1month selected, index
// 2 gives 3. When no option is selected or none is bound, the result is 1, the five-day period.
int MarketLongHuBangYztpPanel::DayType() const {
  for (int i = 0; i < 4; ++i)
    if (periods_[i] && periods_[i]->IsSelected()) return i + 1;
  return 1;
}

// The pattern of all three list requests: drop the wait for the earlier request, send, keep the
// new id, then expect its answer. An id of 0 means nothing was asked yet. The id must be stored,
// because OnGroupsReply compares against it.
void MarketLongHuBangYztpPanel::RequestGroups() {
  SelectTab(cap_tab_, kLoadingPage);
  if (groups_request_) group_replies_.Forget(groups_request_);
  groups_request_ = DataWeb::GetInstance()->GetCapInfoList(followed_only_);
  group_replies_.Expect(groups_request_);
}

// The rows go first, so those of the previous group are not left in the list while the new ones
// load. The group asked for is the one in current_, which must be set before the call.
void MarketLongHuBangYztpPanel::RequestSeats() {
  if (seat_list_) seat_list_->RemoveAll();
  SelectTab(seat_tab_, kLoadingPage);
  if (seats_request_) seat_replies_.Forget(seats_request_);
  seats_request_ = DataWeb::GetInstance()->GetCapSeatList(current_.refCapId);
  seat_replies_.Expect(seats_request_);
}

// Works as RequestSeats does, but also sends the period, read from the options at this moment; a
// changed period therefore needs only a new call.
void MarketLongHuBangYztpPanel::RequestStocks() {
  if (stock_list_) stock_list_->RemoveAll();
  SelectTab(stock_tab_, kLoadingPage);
  if (stocks_request_) stock_replies_.Forget(stocks_request_);
  stocks_request_ = DataWeb::GetInstance()->GetCapStockList(current_.refCapId, DayType());
  stock_replies_.Expect(stocks_request_);
}

// Follow buttons and periods act on the current group, so they are off while the groups reload and
// come back in ShowGroups only if there is a group to act on.
void MarketLongHuBangYztpPanel::EnableGroupControls(bool enabled) {
  if (add_like_) add_like_->SetEnabled(enabled);
  if (del_like_) del_like_->SetEnabled(enabled);
  for (DuiLib::COptionUI* option : periods_)
    if (option) option->SetEnabled(enabled);
}

// Puts the given groups, full or filtered, into the grid and selects the first one. The model is
// made on the first call and reused later, with only its items replaced. An empty list leaves
// nothing selected and disables the group controls.
void MarketLongHuBangYztpPanel::ShowGroups(const std::vector<data_web_signal::Cap>& groups) {
  if (!grid_) return;
  if (!model_) {
    model_ = new GridModelYZTP;
    model_->SetData(groups);
    model_->ReplaceItems(groups);
    grid_->SetDataModel(model_, -1);
    model_->SetVisible(true);
  } else {
    model_->ReplaceItems(groups);
  }
  // The old selection is dropped because the same row number may now stand for another group.
  if (GridCtrl* inner = grid_->GetGrid()) inner->SetCurrentRow(-1);
  grid_->ClearSelectRows();
  grid_->Invalidate();
  if (!groups.empty()) {
    grid_->SelectRow(0);
    grid_->Invalidate();
  }
  EnableGroupControls(!groups.empty());
}

// Takes only the answer to the latest request. A new list also ends a running search filter, since
// the filtered copy was made from the old list.
void MarketLongHuBangYztpPanel::OnGroupsReply(bool ok, const data_web_signal::GetCapInfoListRsp& reply) {
  if (reply.id != groups_request_) return;
  if (!ok) {
    SelectTab(cap_tab_, kFailedPage);
    return;
  }
  all_groups_ = reply.data;
  filtered_groups_.clear();
  filtered_ = false;
  if (all_groups_.empty()) {
    // The grid is emptied too, not just hidden by the empty page, and this also disables the group
    // controls.
    ShowGroups(all_groups_);
    SelectTab(cap_tab_, kEmptyPage);
    return;
  }
  SelectTab(cap_tab_, kContentPage);
  ShowGroups(all_groups_);
}

// Acts on the grid's own selection message, whose wParam is the row. It returns true in every case
// so that other handlers of the same event still run.
bool MarketLongHuBangYztpPanel::OnCapGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid_ || msg->sType != L"notify_grid_select") return true;
  const auto group = std::static_pointer_cast<data_web_signal::Cap>(grid_->GetRowUserData(static_cast<int>(msg->wParam)));
  if (group) SelectGroup(*group);
  return true;
}

// Puts the detail side back to the state with no group: empty pages, placeholder texts and an id
// of -1.
void MarketLongHuBangYztpPanel::ResetCapDetail() {
  SelectTab(seat_tab_, kEmptyPage);
  SelectTab(stock_tab_, kEmptyPage);
  if (seat_title_) seat_title_->SetText(L"营业部(0)");
  if (name_label_) name_label_->SetText(L"--");
  if (description_) description_->SetText(L"游资信息");
  current_ = data_web_signal::Cap();
  current_.refCapId = -1;
}

// Order matters: the reset clears current_, so it comes before the copy, and both requests read
// current_, so they come after it. For the same reason the argument must not be a reference to
// current_ itself.
void MarketLongHuBangYztpPanel::SelectGroup(const data_web_signal::Cap& group) {
  ResetCapDetail();
  current_ = group;
  if (name_label_) name_label_->SetText(group.refCapName.c_str());
  // Exactly one of the two buttons shows, depending on whether the user follows the group.
  if (add_like_) add_like_->SetVisible(!group.followFlag);
  if (del_like_) del_like_->SetVisible(group.followFlag);
  RequestSeats();
  RequestStocks();
}

// The reply brings the group's description along with its seats, so both are updated here.
void MarketLongHuBangYztpPanel::OnSeatsReply(bool ok, const data_web_signal::GetCapSeatListRsp& reply) {
  if (reply.id != seats_request_) return;
  if (!ok) {
    SelectTab(seat_tab_, kFailedPage);
    return;
  }
  seats_ = reply.list;
  if (description_) {
    description_->SetText(reply.refCapDec.c_str());
    // The tooltip keeps the full description, as the visible text may be cut to two lines right
    // after.
    description_->SetToolTip(reply.refCapDec.c_str());
    // The edit tells of typed changes only; the cut runs through the same notification.
    if (GetManager()) GetManager()->SendNotify(description_, DUI_MSGTYPE_TEXTCHANGED);
  }
  FillSeatList();
  SelectTab(seat_tab_, seats_.empty() ? kEmptyPage : kContentPage);
}

// Builds one list row from a layout. The first call for a layout parses its XML; later calls reuse
// the parsed builder kept under that layout, which spares parsing for each row. Returns null if
// the root is not a list row, after deleting what was made. Until the caller adds the row to a
// list, the caller owns it.
CListContainerElementExUI* MarketLongHuBangYztpPanel::MakeRow(const wchar_t* layout) {
  std::unique_ptr<DuiLib::CDialogBuilder>& builder = builders_[layout];
  DuiLib::CControlUI* made = nullptr;
  if (!builder) {
    builder = std::make_unique<DuiLib::CDialogBuilder>();
    made = builder->Create(layout, nullptr, nullptr, GetManager(), nullptr);
  } else {
    made = builder->Create(nullptr, GetManager(), nullptr);
  }
  auto* row = dynamic_cast<CListContainerElementExUI*>(made);
  if (!row) delete made;
  return row;
}

// Rebuilds all rows from seats_. Two cells also carry ids as user data: "index" holds the follow
// id that an unfollow sends, and "name" holds the branch code that a follow sends and that its
// reply is matched by.
void MarketLongHuBangYztpPanel::FillSeatList() {
  if (!seat_list_) return;
  seat_list_->RemoveAll();
  wchar_t text[64];
  std::swprintf(text, 64, L"营业部(%d)", static_cast<int>(seats_.size()));
  if (seat_title_) seat_title_->SetText(text);
  for (size_t i = 0; i < seats_.size(); ++i) {
    const data_web_signal::CapSeatItem& seat = seats_[i];
    CListContainerElementExUI* row = MakeRow(kSeatItem);
    if (!row) return;
    seat_list_->Add(row);
    SetChild(row, L"index", std::to_wstring(i + 1));
    if (DuiLib::CControlUI* index = ChildOf(row, L"index")) index->SetUserData(std::to_wstring(seat.followId).c_str());
    SetChild(row, L"name", seat.branchName);
    if (DuiLib::CControlUI* name = ChildOf(row, L"name")) name->SetUserData(std::to_wstring(seat.branchCode).c_str());
    // A branch code of -1 marks an entry without a real branch. It gets grey dashes and the
    // default controls, and neither follow button, since there is no code to follow.
    if (seat.branchCode == -1) {
      ShowChild(row, L"seat_type", false);
      ShowChild(row, L"seat_def", true);
      SetChild(row, L"sb_times", L"--");
      SetChildColour(row, L"sb_times", kPlaceholderGrey);
      SetChild(row, L"money", L"--");
      SetChildColour(row, L"money", kPlaceholderGrey);
      ShowChild(row, L"btn_add_seat_like", false);
      ShowChild(row, L"btn_del_seat_like", false);
      ShowChild(row, L"ctl_def", true);
      continue;
    }
    SetChild(row, L"seat_type", seat.seatType);
    if (const DWORD* colour = ColourOf(kSeatTypeColours, std::size(kSeatTypeColours), seat.seatType)) {
      if (DuiLib::CControlUI* type = ChildOf(row, L"seat_type")) type->SetBkColor(*colour);
    }
    SetChild(row, L"sb_times", std::to_wstring(seat.onlistCount));
    SetChild(row, L"money", seat.strengthType);
    if (const DWORD* colour = ColourOf(kStrengthColours, std::size(kStrengthColours), seat.strengthType))
      SetChildColour(row, L"money", *colour);
    DuiLib::CControlUI* add = ChildOf(row, L"btn_add_seat_like");
    DuiLib::CControlUI* del = ChildOf(row, L"btn_del_seat_like");
    if (add) {
      add->SetVisible(!seat.followFlag);
      // The handler is attached to the button it captures, so the captured pointer is valid
      // whenever the handler runs. The same holds for the unfollow button below.
      add->OnNotify.Add(this, [this, add](void* param) {
        auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
        if (msg && msg->sType == DUI_MSGTYPE_CLICK) OnFollowSeat(add);
        return true;
      });
    }
    if (del) {
      del->SetVisible(seat.followFlag);
      del->OnNotify.Add(this, [this, del](void* param) {
        auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
        if (msg && msg->sType == DUI_MSGTYPE_CLICK) OnUnfollowSeat(del);
        return true;
      });
    }
  }
  seat_list_->Invalidate();
}

// Walks up from a child to the list row that holds it; null if there is none. The seat buttons use
// it to reach the ids stored in their row's other cells.
CListContainerElementExUI* MarketLongHuBangYztpPanel::RowOf(DuiLib::CControlUI* child) const {
  for (DuiLib::CControlUI* c = child; c; c = c->GetParent())
    if (auto* row = dynamic_cast<CListContainerElementExUI*>(c)) return row;
  return nullptr;
}

// Sends the follow and swaps the row's buttons at once, without waiting. The branch code is kept
// in follow_seat_code_ because the reply brings only the new follow id.
void MarketLongHuBangYztpPanel::OnFollowSeat(DuiLib::CControlUI* button) {
  CListContainerElementExUI* row = RowOf(button);
  DuiLib::CControlUI* name = ChildOf(row, L"name");
  if (!name) return;
  follow_seat_code_ = CStringToInt(name->GetUserData().GetData());
  if (follow_seat_request_) follow_seat_replies_.Forget(follow_seat_request_);
  follow_seat_request_ = DataWeb::GetInstance()->AddFollowCapSeat(follow_seat_code_, WideToAnsi(name->GetText().GetData()));
  follow_seat_replies_.Expect(follow_seat_request_);
  button->SetVisible(false);
  ShowChild(row, L"btn_del_seat_like", true);
}

// The service cancels by follow id, not by branch code, so the id is read from the "index" cell.
// It is there from the seat list or was put there by OnFollowSeatReply.
void MarketLongHuBangYztpPanel::OnUnfollowSeat(DuiLib::CControlUI* button) {
  CListContainerElementExUI* row = RowOf(button);
  DuiLib::CControlUI* index = ChildOf(row, L"index");
  if (!index) return;
  if (unfollow_seat_request_) unfollow_seat_replies_.Forget(unfollow_seat_request_);
  unfollow_seat_request_ = DataWeb::GetInstance()->CancelFollowCapSeat(CStringToInt(index->GetUserData().GetData()));
  unfollow_seat_replies_.Expect(unfollow_seat_request_);
  ShowChild(row, L"btn_add_seat_like", true);
  button->SetVisible(false);
}

// On failure the seats are loaded again, which brings the buttons back in line with the service.
// On success the new follow id goes into both seats_ and the row on screen.
void MarketLongHuBangYztpPanel::OnFollowSeatReply(bool ok, const data_web_signal::AddFollowCapSeatRsp& reply) {
  if (reply.id != follow_seat_request_) return;
  if (!ok) {
    SelectTab(seat_tab_, kLoadingPage);
    RequestSeats();
    return;
  }
  // The row keeps the new follow's id: the unfollow sends it.
  for (data_web_signal::CapSeatItem& seat : seats_) {
    // Matching by branch code instead of row number still works if the list was rebuilt meanwhile,
    // and changes nothing if the branch is not in it.
    if (seat.branchCode != follow_seat_code_) continue;
    seat.followFlag = true;
    seat.followId = reply.data;
  }
  for (int i = 0; seat_list_ && i < seat_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = seat_list_->GetItemAt(i);
    DuiLib::CControlUI* name = ChildOf(row, L"name");
    DuiLib::CControlUI* index = ChildOf(row, L"index");
    if (name && index && CStringToInt(name->GetUserData().GetData()) == follow_seat_code_)
      index->SetUserData(std::to_wstring(reply.data).c_str());
  }
}

// Success needs no work, as the buttons were swapped on the click; a failure reloads the seats to
// show their true state.
void MarketLongHuBangYztpPanel::OnUnfollowSeatReply(bool ok, const data_web_signal::CancelFollowCapSeatRsp& reply) {
  if (reply.id != unfollow_seat_request_ || ok) return;
  SelectTab(seat_tab_, kLoadingPage);
  RequestSeats();
}

void MarketLongHuBangYztpPanel::OnStocksReply(bool ok, const data_web_signal::GetCapStockListRsp& reply) {
  if (reply.id != stocks_request_) return;
  if (!ok) {
    SelectTab(stock_tab_, kFailedPage);
    return;
  }
  stocks_ = reply.data;
  FillStockList();
  SelectTab(stock_tab_, stocks_.empty() ? kEmptyPage : kContentPage);
}

// Rebuilds the rows from stocks_, both after a reply and when the stock menu asks for it. Each row
// gets its visible cells and a second set of values for sorting.
void MarketLongHuBangYztpPanel::FillStockList() {
  if (!stock_list_) return;
  stock_list_->RemoveAll();
  IGridWatchList* watch = GetGridWatchList();
  for (size_t i = 0; i < stocks_.size(); ++i) {
    const data_web_signal::CapStockItem& stock = stocks_[i];
    CListContainerElementExUI* row = MakeRow(kStockItem);
    if (!row) return;
    // In the list first: its children are found by name through the list's window.
    stock_list_->Add(row);
    const data_center::structs::StkInfo security = data_center::SecurityIDToStock(stock.stockId);
    const bool watched = watch && watch->IsInZxg(static_cast<short>(security.market), AnsiToWide(security.code), -1);
    // The security id is what the right-click and activate handlers read back, so they do not
    // depend on the row's position, which sorting changes.
    row->SetUserData(std::to_wstring(stock.stockId).c_str());
    row->SetTag(static_cast<UINT_PTR>(security.market));
    SetChild(row, L"index", std::to_wstring(i + 1));
    SetChild(row, L"code", stock.stockCode);
    SetChild(row, L"name", stock.stockName);
    SetChildColour(row, L"code", watched ? kWatchedColour : kStockColour);
    SetChildColour(row, L"name", watched ? kWatchedColour : kStockColour);
    SetChild(row, L"date", FormatDateInt(stock.tradeDate));
    wchar_t text[64];
    // Two decimals and a percent sign: 9.987 becomes "9.99%".
    std::swprintf(text, 64, L"%.2f%%", stock.priceChg);
    SetChild(row, L"day_zf", text);
    SetChildColour(row, L"day_zf", stock.priceChg > 0 ? kRiseColour : kFallColour);
    SetChild(row, L"jingmai", FormatNumberWithUnit(stock.buyAllMoney));
    SetChild(row, L"xtyz", stock.waveName);
    if (DuiLib::CControlUI* wave = ChildOf(row, L"xtyz")) wave->SetToolTip(stock.waveName.c_str());
    SetChild(row, L"hyfl", stock.blockName);
    // Sort keys by header column. Numbers and dates go in as values, not as their shown text: as
    // text "10.01%" would come before "9.98%".
    row->SetItemText(kCode, stock.stockCode);
    row->SetItemText(kName, stock.stockName);
    row->SetItemValue(kDate, MakeIntVariant(stock.tradeDate));
    row->SetItemValue(kChange, MakeFloatVariant(static_cast<float>(stock.priceChg)));
    row->SetItemValue(kNetBuy, MakeFloatVariant(static_cast<float>(stock.buyAllMoney)));
    row->SetItemText(kWave, stock.waveName);
    row->SetItemText(kBlock, stock.blockName);
  }
  // New rows arrive in the service's order, so the order the user chose in the header is applied
  // again.
  SortStocks();
  stock_list_->Invalidate();
}

// With no column chosen the state's column is negative and the service's order stays. After a sort
// the rows are renumbered, because their numbers were written in the service's order: a stock that
// came third and sorts to the top must show 1.
void MarketLongHuBangYztpPanel::SortStocks() {
  const market_common::ListHeaderSort::State state = sort_.StateOf(stock_list_);
  if (state.column < 0) return;
  market_common::ListHeaderSort::SortList(stock_list_, state.column, state.ascending);
  market_common::RenumberRows(stock_list_);
}

void MarketLongHuBangYztpPanel::OnStockHeaderClick(DuiLib::TNotifyUI& msg) {
  // The row-number header never sorts; the first click on a column sorts descending.
  if (!msg.pSender || msg.pSender->GetName() == L"index" || !stock_list_) return;
  // Header clicks of other lists reach this handler too; only items of the stock list's own header
  // may change its sort.
  if (msg.pSender->GetParent() != stock_list_->GetHeader()) return;
  sort_.OnHeaderClick(msg);
}

// Opens the menu for the row under the mouse. The cast in the owner check makes both sides the
// same interface pointer, and rows of other lists are turned away there.
void MarketLongHuBangYztpPanel::OnStockRightClick(DuiLib::TNotifyUI& msg) {
  auto* row = dynamic_cast<CListContainerElementExUI*>(msg.pSender);
  if (!row || !stock_list_ || row->GetOwner() != static_cast<DuiLib::IListOwnerUI*>(stock_list_)) return;
  const data_center::structs::StkInfo security =
      data_center::SecurityIDToStock(CStringToInt(row->GetUserData().GetData()));
  std::string name;
  // The security id gives market and code but no name, so the name is looked up in stocks_; it
  // stays empty if the id is not found.
  for (const data_web_signal::CapStockItem& stock : stocks_)
    if (stock.stockId == CStringToInt(row->GetUserData().GetData())) name = WideToAnsi(stock.stockName);
  POINT point = msg.ptMouse;
  std::vector<HQRowIndex> selected{{static_cast<int16_t>(security.market), AnsiToWide(security.code), AnsiToWide(name)}};
  menu_->Show(static_cast<int16_t>(security.market), security.code, name, point.x, point.y, selected);
}

// Rows of other lists can be activated as well, hence the same owner check as for the right click.
void MarketLongHuBangYztpPanel::OnStockActivate(DuiLib::TNotifyUI& msg) {
  auto* row = dynamic_cast<CListContainerElementExUI*>(msg.pSender);
  if (!row || !stock_list_ || row->GetOwner() != static_cast<DuiLib::IListOwnerUI*>(stock_list_)) return;
  OpenStock(CStringToInt(row->GetUserData().GetData()));
}

// Shared by row activation and the menu's open command, which both know the stock only by its id.
void MarketLongHuBangYztpPanel::OpenStock(int32_t stock_id) {
  const data_center::structs::StkInfo security = data_center::SecurityIDToStock(stock_id);
  std::string name;
  for (const data_web_signal::CapStockItem& stock : stocks_)
    if (stock.stockId == stock_id) name = WideToAnsi(stock.stockName);
  market_common::OpenStockDetailFromList(stock_list_, static_cast<int16_t>(security.market), security.code, name);
}

// Lets through only messages sent by the panel itself, and returns true so that other handlers
// still run.
bool MarketLongHuBangYztpPanel::OnMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->pSender == this && menu_) menu_->OnNotify(*msg);
  return true;
}

// Filters the loaded groups by a part of the name, without a request. Empty or blank text ends the
// filter and shows the full list again.
void MarketLongHuBangYztpPanel::OnSearchClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (!search_edit_) return;
  std::wstring text = search_edit_->GetText().GetData();
  // Whitespace is removed everywhere, not just at the ends: " ab c " searches for "abc".
  text.erase(std::remove_if(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c) != 0; }), text.end());
  if (text.empty()) {
    search_edit_->SetText(L"");
    filtered_ = false;
    filtered_groups_.clear();
    ShowGroups(all_groups_);
    return;
  }
  // The details are cleared before filtering, so a search without a match does not leave a group's
  // details beside an empty grid.
  ResetCapDetail();
  filtered_groups_.clear();
  for (const data_web_signal::Cap& group : all_groups_)
    if (group.refCapName.find(text) != std::wstring::npos) filtered_groups_.push_back(group);
  // SetCapFollowed reads this flag to decide which of the two lists the grid gets back.
  filtered_ = true;
  ShowGroups(filtered_groups_);
}

// Clears the search text and then runs the search, whose empty-text branch restores the full list.
void MarketLongHuBangYztpPanel::OnResetFilterClick(DuiLib::TNotifyUI& msg) {
  ResetCapDetail();
  if (search_edit_) search_edit_->SetText(L"");
  OnSearchClick(msg);
}

// Switches between all groups and the followed ones. The controls are disabled first and stay so
// until a reply brings at least one group.
void MarketLongHuBangYztpPanel::OnFollowFilterClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  EnableGroupControls(false);
  ResetCapDetail();
  const std::wstring name = msg.pSender->GetName().GetData();
  if (wcscasecmp(name.c_str(), L"option_all_yz") == 0) followed_only_ = false;
  else if (wcscasecmp(name.c_str(), L"option_mylike_yz") == 0) followed_only_ = true;
  RequestGroups();
}

// Sets the follow mark wherever the group is held: in current_, in both lists and in the grid. The
// items are replaced directly and not through ShowGroups, which would move the selection to the
// first row.
void MarketLongHuBangYztpPanel::SetCapFollowed(int32_t id, bool followed) {
  if (current_.refCapId == id) {
    current_.followFlag = followed;
    if (add_like_) add_like_->SetVisible(!followed);
    if (del_like_) del_like_->SetVisible(followed);
  }
  // By the group's id in both lists: the full list stays whole under a filter.
  for (std::vector<data_web_signal::Cap>* list : {&all_groups_, &filtered_groups_})
    for (data_web_signal::Cap& group : *list)
      if (group.refCapId == id) group.followFlag = followed;
  if (model_ && grid_) {
    model_->ReplaceItems(filtered_ ? filtered_groups_ : all_groups_);
    grid_->Invalidate();
  }
}

void MarketLongHuBangYztpPanel::OnFollowCapClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  MarkCapFollowed();
  // Kept apart from current_, because the user may select another group before the answer comes,
  // and a failure must be undone on this one.
  follow_cap_id_ = current_.refCapId;
  if (follow_cap_request_) follow_cap_replies_.Forget(follow_cap_request_);
  follow_cap_request_ = DataWeb::GetInstance()->AddFollowCap(follow_cap_id_);
  follow_cap_replies_.Expect(follow_cap_request_);
}

void MarketLongHuBangYztpPanel::OnUnfollowCapClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  MarkCapUnfollowed();
  unfollow_cap_id_ = current_.refCapId;
  if (unfollow_cap_request_) unfollow_cap_replies_.Forget(unfollow_cap_request_);
  unfollow_cap_request_ = DataWeb::GetInstance()->CancelFollowCap(unfollow_cap_id_);
  unfollow_cap_replies_.Expect(unfollow_cap_request_);
}

void MarketLongHuBangYztpPanel::OnFollowCapReply(bool ok, const data_web_signal::AddFollowCapRsp& reply) {
  // Undone on the group it was asked for, whichever is current now.
  if (reply.id == follow_cap_request_ && !ok) SetCapFollowed(follow_cap_id_, false);
}

// The reverse case: a failed unfollow puts the follow mark back on the group it was asked for.
void MarketLongHuBangYztpPanel::OnUnfollowCapReply(bool ok, const data_web_signal::CancelFollowCapRsp& reply) {
  if (reply.id == unfollow_cap_request_ && !ok) SetCapFollowed(unfollow_cap_id_, true);
}

// One handler serves the retry buttons of all three tabs. It looks for a list that is not visible,
// groups first, because seats and stocks depend on a selected group, and sends one request per
// click.
void MarketLongHuBangYztpPanel::OnRetryClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (grid_ && !grid_->IsVisible()) {
    RequestGroups();
  } else if (seat_list_ && !seat_list_->IsVisible()) {
    RequestSeats();
  } else if (stock_list_ && !stock_list_->IsVisible()) {
    RequestStocks();
  }
}

// Only the stocks depend on the period, so the seats are left alone.
void MarketLongHuBangYztpPanel::OnPeriodChanged(DuiLib::TNotifyUI& msg) {
  (void)msg;
  RequestStocks();
}

// Cuts the description to two lines as the control has wrapped it. With the lines "abcd", "efgh"
// and "ij" the text becomes "abcd" and "efg...": the last character of the second line makes room
// for the dots. Text of one or two lines stays as it is.
void MarketLongHuBangYztpPanel::OnCapDescTextChanged(DuiLib::TNotifyUI& msg) {
  if (!description_ || msg.pSender != description_ || description_->GetLineCount() <= 2) return;
  const std::wstring first = description_->GetLine(0, 500).GetData();
  std::wstring second = description_->GetLine(1, 500).GetData();
  // An empty second line has no last character to give up for the dots.
  if (!second.empty()) second.pop_back();
  description_->SetText((first + L"\n" + second + L"...").c_str());
}

}  // namespace longhubang
