/*
 * Runs the three-star page: the user ticks signal options or picks a saved condition, a search
 * returns the day's stocks, and the local filters reduce them to the rows of the grid. The shown
 * condition text is the hub, because it is what is searched again, saved and compared with the
 * saved list. The full answer, the filtered list and the last detail reply are kept, so that
 * filters and resizing work without a new request. Selecting a row asks for that stock's details,
 * which the detail pane lays out. Each request holder calls back with a success flag, and the
 * handler then chooses the page its tab shows. Handlers check that they run on the page's own
 * thread.
 */
#include "panels/market/picking/threestar/three_star_page.h"

#include <algorithm>
#include <utility>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/security_id.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/json_request.h"
#include "panels/market/picking/common/picker_records.h"
#include "shell/ui_signals.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/three_star_model.h"
#include "webapi/data_web.h"
#include "webapi/json_body.h"
#include "win32/clock.h"
#include "win32/format.h"

namespace three_star {
namespace {

// The order is fixed: SelectedFilters reads these controls by index, 0 to 2 for money flow and 3
// to 5 for hiding, and OnConditionBarSize relies on the last one.
const wchar_t* const kFilterOptions[] = {L"op_1day",     L"op_3day",     L"op_5day",
                                         L"op_hide_kcb", L"op_hide_cyb", L"op_hide_cxg"};
constexpr const wchar_t* kDataText = L"data_text";
constexpr const wchar_t* kDeleteButton = L"delete_btn";
constexpr const wchar_t* kExplainPlace = L"PCCLVR";
// The "1日多空" column, current and default sort.
constexpr int kSortColumn = 5;
constexpr int kFrozenColumn = 1;
// Below this width the bar has no room for the new-listing option's text.
constexpr int kConditionBarWidth = 665;

// Builds year * 10000 + month * 100 + day, so the month March and the day 5 contribute 305.
// Numbers of this form compare in calendar order.
int LocalToday() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

// The reverse of that packing: for a day ending in 0305, dividing by 100 and taking the rest by
// 100 gives month 3, and the rest by 100 gives day 5. The weekday and the time stay zero.
SYSTEMTIME DayOf(int day) {
  SYSTEMTIME time{};
  time.wYear = static_cast<uint16_t>(day / 10000);
  time.wMonth = static_cast<uint16_t>(day / 100 % 100);
  time.wDay = static_cast<uint16_t>(day % 100);
  return time;
}

std::string CentralToken() { return WideToAnsi(UserDataMgr::GetInstance().GetToken()); }

}  // namespace

// Four of the six message types end in OnPageNotify, which offers them to the grid's helper before
// looking at the date picker.
DUI_BEGIN_MESSAGE_MAP(MarketHushenToolFlowersPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHushenToolFlowersPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHushenToolFlowersPanel::OnClick)
DUI_ON_MSGTYPE(DuiLib::CDateTimeExUI::kSetTimeNotify, MarketHushenToolFlowersPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VISIBLESETED, MarketHushenToolFlowersPanel::OnPageNotify)
DUI_ON_MSGTYPE(L"gridlist_menu", MarketHushenToolFlowersPanel::OnPageNotify)
DUI_ON_MSGTYPE(picker::PickerGrid::kFocusGrid, MarketHushenToolFlowersPanel::OnPageNotify)
DUI_END_MESSAGE_MAP()

MarketHushenToolFlowersPanel::MarketHushenToolFlowersPanel(const PageCreateContext& context,
                                                           market_common::DurationSeams seams)
    : KitPageWith(context, kLayout),
      days_(picker::kThreeStarRecord),
      hand_over_(picker::kThreeStarRecord),
      stocks_([this](bool ok, const data_web_signal::GetThreeFlowersStockRsp& rsp) { OnFlowersStock(ok, rsp); }),
      conditions_([this](bool ok, const data_web_signal::GetThreeStarConditionRsp& rsp) { OnConditions(ok, rsp); }),
      saves_([this](bool ok, const data_web_signal::SaveThreeStarConditionRsp& rsp) { OnSaved(ok, rsp); }),
      deletes_([this](bool ok, const data_web_signal::DeleteThreeStarConditionRsp& rsp) { OnDeleted(ok, rsp); }),
      details_([this](bool ok, const data_web_signal::GetThreeStarDetailRsp& rsp) { OnStarDetail(ok, rsp); }),
      duration_seams_(std::move(seams)) {
  SetName(L"market_tool_three_start_container");
}

// The callbacks added in OnCreated and InstallModel capture this page, so they are taken off
// whatever still holds them. The pointers are tested because the page may be destroyed before its
// controls were bound.
MarketHushenToolFlowersPanel::~MarketHushenToolFlowersPanel() {
  // Empties the shared box that the show and hide callbacks look into. Their copies keep the box
  // itself alive, so a late call finds null and returns.
  if (alive_) *alive_ = nullptr;
  if (list_setting_) list_setting_->OnNotify.Remove(this);
  if (condition_bar_) condition_bar_->OnSize.Remove(this);
  if (pane_.right()) pane_.right()->OnSize.Remove(this);
  if (auto* model = grid_ ? dynamic_cast<GridModelStockThreeStart*>(grid_->GetDataModel()) : nullptr)
    model->OnQuoteData.Remove(this);
}

// Ties control names of the layout to members. The section titles are optional, so BuildCondition
// tests them for null, while the required controls are mostly used without a test.
std::vector<page_kit::RoleBinding> MarketHushenToolFlowersPanel::Roles() {
  std::vector<page_kit::RoleBinding> roles = {
      page_kit::Role("stock tab", L"flower_sub_tab", &flower_tab_),
      page_kit::Role("condition tab", L"three_condition_sub_tab", &condition_tab_),
      page_kit::Role("detail tab", L"detail_sub_tab", &detail_tab_),
      page_kit::Role("grid", picker::kThreeStarRecord.grid_name, &grid_),
      page_kit::Role("saved conditions", L"list_setting", &list_setting_),
      page_kit::Role("filter bar", L"op_condition_list", &condition_bar_),
      page_kit::Role("condition text", L"lbl_selected_text", &selected_text_),
      page_kit::Role("record count", L"lbl_record_count", &record_count_),
      page_kit::Role("save", L"btn_save", &save_),
      page_kit::Role("saved", L"btn_saved", &saved_mark_),
      page_kit::Role("date", picker::kThreeStarRecord.date_picker, &picker_),
      page_kit::Role("previous day", L"btn_pre_day", &pre_day_),
      page_kit::Role("next day", L"btn_next_day", &next_day_),
      page_kit::OptionalRole("private fund title", L"lbl_smzc", &lbl_smzc_),
      page_kit::OptionalRole("block trade title", L"lbl_dzjy", &lbl_dzjy_),
      page_kit::OptionalRole("detail pane", L"lay_right", &right_pane_),
  };
  // options_[i] must stand for Options()[i], because the flags, the words and the group limits all
  // use the same index.
  for (size_t i = 0; i < kOptionCount; ++i) {
    const wchar_t* name = Options()[i].control;
    roles.push_back(page_kit::Role(WideToUtf8(name), name, &options_[i]));
  }
  for (size_t i = 0; i < filters_.size(); ++i)
    roles.push_back(page_kit::Role(WideToUtf8(kFilterOptions[i]), kFilterOptions[i], &filters_[i]));
  return roles;
}

// Runs once the controls are bound. The words are read first, since turning a saved text into
// flags needs them, and the requests start only after the callbacks are in place.
bool MarketHushenToolFlowersPanel::OnCreated() {
  // The layout's user data is the single source of the words, both for composing a text and for
  // reading one back.
  for (size_t i = 0; i < kOptionCount; ++i) words_[i] = options_[i]->GetUserData().GetData();
  if (GridCtrl* inner = grid_->GetGrid()) {
    inner->SetSortColumn(kSortColumn, false);
    inner->SetDefaultSortColumn(kSortColumn);
  }
  grid_notes_.SetRecord(picker::kThreeStarRecord);
  // The selected row's signal records are the detail pane's; the grid names no chart.
  grid_notes_.Attach(grid_, this, nullptr, [this](int row) { OnGridSelectStock(row); });
  // right() is null until Attach has run, so the size callback can only be added after it.
  pane_.Attach(this);
  if (pane_.right()) pane_.right()->OnSize.Add(this, [this](void* param) { return OnRightPaneSize(param); });
  list_setting_->OnNotify.Add(this, [this](void* param) { return OnConditionListNotify(param); });
  condition_bar_->OnSize.Add(this, [this](void* param) { return OnConditionBarSize(param); });
  // No condition is shown yet, so the label takes no width until ShowSelectedText gives it one.
  selected_text_->SetMaxWidth(0);

  ShowSelected(condition_tab_, picker::kNoDataPage);
  condition_bar_->SetVisible(false);
  ShowSelected(flower_tab_, kBeforeSearchPage);
  ShowSelected(detail_tab_, kBeforeSearchPage);
  ShowSelected(condition_tab_, picker::kLoadingPage);
  RequestConditions();

  // The kit may run the last hide after this class's members are gone: the grid's model goes
  // with the page then.
  alive_ = std::make_shared<MarketHushenToolFlowersPanel*>(this);
  // Captures the shared box by value and not the page, so the callback may outlive the page. The
  // model is looked up at each call because InstallModel replaces it.
  auto show = [alive = alive_](bool shown) {
    MarketHushenToolFlowersPanel* page = *alive;
    if (!page) return;
    if (auto* model = dynamic_cast<GridModelStockThreeStart*>(page->grid_->GetDataModel())) model->SetVisible(shown);
  };
  Follow([show] { show(true); }, [show] { show(false); }, alive_);
  visible_time_ = page_kit::TimeVisibleSpans(*this, "clvr", "clvr", duration_seams_);
  GetMainWndStateSignal().connect(visible_time_.get(), &page_kit::VisibleTimer::OnMainWndStateChanged);
  // Last: the day list's answer chooses the newest day.
  days_.InitDatePicker(picker_, nullptr);
  return true;
}

HWND MarketHushenToolFlowersPanel::Window() const { return GetManager() ? GetManager()->GetPaintWindow() : nullptr; }

void MarketHushenToolFlowersPanel::ShowSelected(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

// A message the grid's helper takes is finished here. The sender is compared as well, so another
// picker's notification does not change this page's day.
void MarketHushenToolFlowersPanel::OnPageNotify(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (grid_notes_.OnPanelNotify(msg)) return;
  if (msg.sType == DuiLib::CDateTimeExUI::kSetTimeNotify && msg.pSender == picker_) OnDateTimeSet();
}

// reentry_ is true while reports are accepted and false while one is handled. A signal option only
// adjusts its group and starts no search, whereas a filter option takes effect on the grid at
// once.
void MarketHushenToolFlowersPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Deselecting an option from here reports again; those reports are not looked at.
  if (!reentry_ || !msg.pSender) return;
  reentry_ = false;
  const auto option = std::find(options_.begin(), options_.end(), msg.pSender);
  if (option != options_.end()) {
    // Taken before anything is deselected, so the decision rests on the state the user's click
    // produced and not on a half-changed one.
    const Selection on_entry = SelectedOptions();
    for (size_t i : OptionsToDeselect(static_cast<size_t>(option - options_.begin()), on_entry))
      options_[i]->Selected(false);
  } else if (std::find(filters_.begin(), filters_.end(), msg.pSender) != filters_.end()) {
    // The details shown belong to a row of the old list, so they are blanked before the rows are
    // replaced.
    ShowSelected(detail_tab_, picker::kNoDataPage);
    ApplyStockFilters();
    if (GetManager()) grid_->SetFocus();
    InstallModel();
  }
  // Each path that set the flag to false must come through here, otherwise later option changes
  // would be ignored.
  reentry_ = true;
}

// The bound buttons are recognized by pointer and the others by control name, so renaming one of
// those in the layout disconnects it here.
void MarketHushenToolFlowersPanel::OnClick(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!msg.pSender) return;
  if (msg.pSender == pre_day_) {
    OnStepDay(-1);
  } else if (msg.pSender == next_day_) {
    OnStepDay(1);
  } else if (msg.pSender == save_) {
    OnSaveClick();
    return;
  }
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"btn_filter_search") {
    // With no signal option selected the click does nothing, and the previous result stays.
    if (std::any_of(options_.begin(), options_.end(), [](DuiLib::COptionUI* o) { return o->IsSelected(); })) {
      // The text must be composed first, because Reload searches only when the label holds one.
      // The saved list then loses its selection, since the condition now comes from the options.
      ComposeConditionText();
      list_setting_->SelectItem(-1, false);
      Reload(true);
    }
  } else if (name == L"threeflower_btn_jump2detail") {
    explain_.Open(kExplainPlace);
  } else if (name == L"import_pick_visual_btn") {
    hand_over_.OnImportPickVisualClick(this);
  } else if (name == L"retry_load_flower_sub") {
    // A retry rebuilds the condition from the text last shown, not from the option boxes, which
    // the user may have changed since without searching.
    BuildCondition(false);
    RequestFlowersStock();
  } else if (name == L"retry_load_detail_sub") {
    BuildCondition(false);
    ShowSelected(detail_tab_, picker::kLoadingPage);
    RequestStarDetail();
  } else if (name == L"retry_load_condition") {
    ShowSelected(condition_tab_, picker::kLoadingPage);
    RequestConditions();
  }
}

// Does nothing while the day is still unknown, and also when StepDay gives back 0 or the same day.
void MarketHushenToolFlowersPanel::OnStepDay(int step) {
  if (trade_date_ == 0) return;
  const int day = days_.StepDay(trade_date_, step);
  if (day == trade_date_ || day == 0) return;
  // The picker must hold the new day before the notification goes out, because OnDateTimeSet reads
  // the day from the picker.
  picker_->selectedDate = DayOf(day);
  picker_->Invalidate();
  picker_->UpdateDateText();
  if (DuiLib::CPaintManagerUI* manager = picker_->GetManager()) {
    // Sets the day and, with a condition shown, searches it.
    manager->SendNotify(picker_, DuiLib::CDateTimeExUI::kSetTimeNotify, 0, 0, false);
  } else {
    trade_date_ = day;
  }
  // Covers the case without a condition, where OnDateTimeSet only stores the day; Reload then
  // shows the empty pages.
  if (selected_text_->GetText().IsEmpty()) Reload(false);
}

void MarketHushenToolFlowersPanel::OnDateTimeSet() {
  // Before the days arrive the picker's date is none of the page's.
  if (days_.days().empty() && trade_date_ == 0) return;
  const SYSTEMTIME& date = picker_->selectedDate;
  // The picker's date becomes the day for later searches, saves and detail requests, even when no
  // search follows now.
  trade_date_ = date.wYear * 10000 + date.wMonth * 100 + date.wDay;
  if (!selected_text_->GetText().IsEmpty()) Reload(false);
}

// |from_options| tells BuildCondition where the flags come from: true after a click on search,
// false when only the day changed and the shown text still applies.
void MarketHushenToolFlowersPanel::Reload(bool from_options) {
  // Drops the old records, so that a resize during the search has no cards to tile.
  detail_ = data_web_signal::GetThreeStarDetailRsp{};
  if (!selected_text_->GetText().IsEmpty()) {
    BuildCondition(from_options);
    RequestFlowersStock();
    return;
  }
  condition_bar_->SetVisible(true);
  ShowSelected(flower_tab_, picker::kNoDataPage);
  ShowSelected(detail_tab_, picker::kNoDataPage);
}

// Expects condition_ to be built already, as it sends it unchanged. Both tabs go to the loading
// page, since the details depend on the coming list too.
void MarketHushenToolFlowersPanel::RequestFlowersStock() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  condition_bar_->SetVisible(true);
  ShowSelected(flower_tab_, picker::kLoadingPage);
  ShowSelected(detail_tab_, picker::kLoadingPage);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  const HttpRequestInfo request =
      picker::JsonRequest(web, L"IDR_URL_GET_FLOWSER", CompactJsonBody(SearchBody(trade_date_, condition_)));
  // The id is noted before the request is handed over, so the holder already knows it when an
  // answer comes.
  stocks_.Keep(request.id);
  web->GetThreeFlowersStock(request);
}

// Three outcomes: a failure and an empty answer both clear the filtered list, and a filled one
// goes through the filters into a new grid model. An empty answer is a valid result and gets the
// no-data page, not the failure page.
void MarketHushenToolFlowersPanel::OnFlowersStock(bool ok, const data_web_signal::GetThreeFlowersStockRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  full_ = rsp.stockIds;
  condition_bar_->SetVisible(true);
  if (!ok) {
    filtered_.clear();
    ShowSelected(flower_tab_, picker::kFailedPage);
  } else if (full_.empty()) {
    // The grid keeps the model it had.
    filtered_.clear();
    ShowSelected(flower_tab_, picker::kNoDataPage);
    ShowSelected(detail_tab_, picker::kNoDataPage);
  } else {
    ShowSelected(flower_tab_, picker::kContentPage);
    ShowSelected(detail_tab_, picker::kNoDataPage);
    // A search made before the day was known takes the day the service answered for, and the
    // detail requests then use the same one. A day already chosen is left alone.
    if (trade_date_ == 0) trade_date_ = rsp.tradeDate;
    ApplyStockFilters();
    if (GetManager()) grid_->SetFocus();
    InstallModel();
    // Comes after InstallModel, as the row must belong to the new model. The callback given to the
    // grid's helper in OnCreated asks for the details of a selected row.
    if (GridCtrl* inner = grid_->GetGrid()) inner->SelectRow(0, -1, false);
  }
  // ApplyStockFilters has already done this for a filled answer; here it also empties the
  // hand-over list after a failure or an empty answer.
  hand_over_.Clear();
  for (const data_center::structs::StkInfo& stock : filtered_) hand_over_.Add(stock);
}

StockFilters MarketHushenToolFlowersPanel::SelectedFilters() const {
  StockFilters f;
  f.one_day = filters_[0]->IsSelected();
  f.three_days = filters_[1]->IsSelected();
  f.five_days = filters_[2]->IsSelected();
  f.hide_star = filters_[3]->IsSelected();
  f.hide_chinext = filters_[4]->IsSelected();
  f.hide_new = filters_[5]->IsSelected();
  return f;
}

// Always starts from the full list and not from the last filtered one, so switching a filter off
// brings its stocks back without a request. It leaves the grid's model alone: the caller either
// installs a new one or updates the rows.
void MarketHushenToolFlowersPanel::ApplyStockFilters() {
  filtered_ = FilterStocks(full_, SelectedFilters(), LocalToday(), StoreLookups());
  hand_over_.Clear();
  for (const data_center::structs::StkInfo& stock : filtered_) hand_over_.Add(stock);
  condition_bar_->SetVisible(true);
  if (filtered_.empty()) {
    // No row is left, so the selection is cleared as well.
    if (GridCtrl* inner = grid_->GetGrid()) inner->SelectRow(-1, -1, false);
    ShowSelected(flower_tab_, picker::kNoDataPage);
  } else {
    ShowSelected(flower_tab_, picker::kContentPage);
  }
}

// Gives the grid a new model holding a copy of the current rows. The data and the callback are set
// before the grid receives it, and the grid owns it from then on, so the returned pointer is valid
// only until the next model is installed.
GridModelStockThreeStart* MarketHushenToolFlowersPanel::InstallModel() {
  auto* model = new GridModelStockThreeStart;
  model->SetData(filtered_);
  model->OnQuoteData.Add(this, [this](void* param) { return OnModelDataChanged(param); });
  // The grid deletes the model it held.
  grid_->SetDataModel(model, kFrozenColumn);
  // A model made while the page is hidden is not told to show; the show callback from OnCreated
  // does that when the page appears.
  if (IsVisible()) model->SetVisible(true);
  model->RefreshData();
  grid_->Invalidate();
  return model;
}

// Lets stocks enter or leave the list as their flow changes: one whose one-day net turns negative
// drops out while that filter is on, and returns once it is positive again.
bool MarketHushenToolFlowersPanel::OnModelDataChanged(void* param) {
  auto* model = static_cast<GridModelStockThreeStart*>(param);
  // Only the money-flow filters follow the live figures.
  if (!SelectedFilters().MoneyFlow() || !model || grid_->GetDataModel() != model) return true;
  ApplyStockFilters();
  // Updates the reporting model in place. Installing a new one here would make the grid delete
  // this model in the middle of its own callback.
  model->UpdateRows(filtered_);
  model->FireDataChanged(0, 0);
  return true;
}

Selection MarketHushenToolFlowersPanel::SelectedOptions() const {
  Selection selected{};
  for (size_t i = 0; i < kOptionCount; ++i) selected[i] = options_[i]->IsSelected();
  return selected;
}

// Starts from a blank condition, so no flag of the previous search survives. The date stays empty
// while the day is unknown.
void MarketHushenToolFlowersPanel::BuildCondition(bool from_options) {
  condition_ = ThreeStarCondition{};
  if (trade_date_ != 0) condition_.trade_date = std::to_string(trade_date_);
  // For a text of two words joined by "+", the flags of the two options with those words are set.
  // Words that match no option are dropped, so the flags may name less than the text does.
  condition_.flags = from_options ? SelectedOptions() : FlagsOfText(current_saved_.conditionName, words_);
  const SectionWords words = SectionWordsOf(condition_.flags);
  // A group without a set option leaves its title as it was, and its section is not asked for in
  // the detail request either.
  if (lbl_smzc_ && !words.private_fund.empty()) lbl_smzc_->SetText(words.private_fund.c_str());
  if (lbl_dzjy_ && !words.block_trade.empty()) lbl_dzjy_->SetText(words.block_trade.c_str());
}

void MarketHushenToolFlowersPanel::ComposeConditionText() { ShowSelectedText(ComposeText(SelectedOptions(), words_)); }

// The one place where the shown text changes. It keeps the label, its width, the remembered
// condition name and the save buttons in step.
void MarketHushenToolFlowersPanel::ShowSelectedText(const std::wstring& text) {
  selected_text_->SetText(text.c_str());
  const int width = LabelWidth(text);
  selected_text_->SetMaxWidth(width);
  selected_text_->SetFixedWidth(width);
  save_->SetVisible(true);
  saved_mark_->SetVisible(false);
  // BuildCondition(false) reads this name, so a retry or a change of day repeats exactly the text
  // on screen. Only the name is replaced here; the list handler copies the whole saved record
  // afterwards.
  current_saved_.conditionName = text;
  UpdateSaveState();
}

// Decides between the save button and the saved mark by comparing the shown text with each row's
// text, stopping at the first match. It works on the rows and not on saved_, so it must run again
// whenever rows are added or removed.
void MarketHushenToolFlowersPanel::UpdateSaveState() {
  const int count = list_setting_->GetCount();
  const DuiLib::CDuiString shown = selected_text_->GetText();
  bool saved = false;
  for (int i = 0; i < count && !saved; ++i) {
    DuiLib::CControlUI* label = GetManager()->FindSubControlByName(list_setting_->GetItemAt(i), kDataText);
    saved = label && label->GetText() == shown;
  }
  save_->SetVisible(!saved);
  saved_mark_->SetVisible(saved);
  // The count is the number of rows, so three saved conditions read "3条".
  record_count_->SetText(platform::FormatW(L"%d条", count).c_str());
}

// Rebuilds all rows from saved_. The selection is not restored.
void MarketHushenToolFlowersPanel::FillConditionList() {
  list_setting_->RemoveAll();
  for (const data_web_signal::ThreeStarCondition& saved : saved_) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* item = builder.Create(kSavedItemLayout, nullptr, nullptr, GetManager(), nullptr);
    if (!item) continue;
    DuiLib::CControlUI* label = GetManager()->FindSubControlByName(item, kDataText);
    DuiLib::CControlUI* button = GetManager()->FindSubControlByName(item, kDeleteButton);
    if (label && button) {
      label->SetText(saved.conditionName.c_str());
      // The row carries its own deletion key: OnDeleteClick sends it, and OnDeleted finds the row
      // by it.
      label->SetUserData(AnsiToWide(saved.delItem).c_str());
      button->OnNotify.Add(this, [this](void* param) { return OnConditionListNotify(param); });
    }
    list_setting_->Add(item);
  }
}

void MarketHushenToolFlowersPanel::RequestConditions() {
  if (DataWeb* web = DataWeb::GetInstance()) conditions_.Keep(web->GetThreeStarCondition());
}

// After a failure saved_ is empty, but the rows are not touched and the failure page covers them.
void MarketHushenToolFlowersPanel::OnConditions(bool ok, const data_web_signal::GetThreeStarConditionRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  saved_.clear();
  if (!ok) {
    ShowSelected(condition_tab_, picker::kFailedPage);
    return;
  }
  saved_ = rsp.data;
  BuildCondition(false);
  // An empty list empties the items too: the save limit counts them.
  FillConditionList();
  UpdateSaveState();
  ShowSelected(condition_tab_, saved_.empty() ? picker::kNoDataPage : picker::kContentPage);
}

// The limit is tested on the rows, so a list that has just reached kMaxSavedConditions already
// refuses the next one. An empty condition is not sent.
void MarketHushenToolFlowersPanel::OnSaveClick() {
  if (static_cast<size_t>(list_setting_->GetCount()) >= kMaxSavedConditions) {
    ShowLargeMsgBox(Window(), L"提示", L"常用选股条件不能超过10条，请删除后再保存！", 0);
    return;
  }
  if (current_saved_.conditionName.empty()) return;
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // The name comes from the label and the flags from condition_, which is the condition last built
  // for a search, not the current state of the option boxes.
  const Json::Value body = SaveBody(selected_text_->GetText().GetData(), CentralToken(), trade_date_, condition_);
  saves_.Keep(web->SaveThreeStarCondition(CompactJsonBody(body)));
}

void MarketHushenToolFlowersPanel::OnSaved(bool ok, const data_web_signal::SaveThreeStarConditionRsp&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!ok) {
    ShowSelected(condition_tab_, kSaveFailedPage);
    return;
  }
  // The new entry is not added locally; the list is fetched again, which also brings the key
  // needed to delete it.
  ShowSelected(condition_tab_, picker::kLoadingPage);
  RequestConditions();
}

// Serves two sources: a selection in the list, and the delete buttons inside its rows, which
// FillConditionList registered with the same callback.
bool MarketHushenToolFlowersPanel::OnConditionListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return false;
  if (msg->pSender == list_setting_ && msg->sType == DUI_MSGTYPE_ITEMSELECT) {
    DuiLib::CControlUI* item = list_setting_->GetItemAt(static_cast<int>(msg->wParam));
    if (!item) return true;
    DuiLib::CControlUI* label = GetManager()->FindSubControlByName(item, kDataText);
    const std::wstring text = label ? label->GetText().GetData() : std::wstring();
    // Shows the text first, which sets only the remembered name; the full record follows once it
    // is found in saved_. If two records share a name, the first one is taken.
    ShowSelectedText(text);
    if (text.empty()) return true;
    const auto found = std::find_if(saved_.begin(), saved_.end(),
                                    [&](const data_web_signal::ThreeStarCondition& c) { return c.conditionName == text; });
    if (found == saved_.end()) return true;
    current_saved_ = *found;
    // The flags are read from the text here, so the option boxes keep their state and need not
    // agree with the condition searched.
    BuildCondition(false);
    RequestFlowersStock();
  } else if (msg->sType == DUI_MSGTYPE_CLICK && msg->pSender && msg->pSender->GetName() == kDeleteButton) {
    OnDeleteClick(msg->pSender);
  }
  return true;
}

// Relies on the row layout: the button's parent's parent must be the list item itself. The index
// test turns away anything that is not a row of this list.
void MarketHushenToolFlowersPanel::OnDeleteClick(DuiLib::CControlUI* button) {
  DuiLib::CControlUI* item = button->GetParent() ? button->GetParent()->GetParent() : nullptr;
  DuiLib::CControlUI* label = item ? GetManager()->FindSubControlByName(item, kDataText) : nullptr;
  if (!item || !label || list_setting_->GetItemIndex(item) < 0) return;
  const std::wstring body = platform::FormatW(L"确认删除\"%s\"?", label->GetText().GetData());
  // Only the answer 0 goes on; any other result leaves the condition in place.
  if (ShowLargeMsgBox(Window(), L"删除确认", body.c_str(), 1) != 0) return;
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // The reply names no item: it removes the one sent for, wherever the list has moved it.
  pending_del_item_ = WideToAnsi(label->GetUserData().GetData());
  deletes_.Keep(web->DeleteThreeStarCondition(CompactJsonBody(DeleteBody(pending_del_item_, CentralToken()))));
}

void MarketHushenToolFlowersPanel::OnDeleted(bool ok, const data_web_signal::DeleteThreeStarConditionRsp&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!ok) {
    ShowSelected(condition_tab_, kSaveFailedPage);
    return;
  }
  // Widened again to compare with the rows' user data, which FillConditionList made by the same
  // conversion.
  const std::wstring sent = AnsiToWide(pending_del_item_);
  for (int i = 0; i < list_setting_->GetCount(); ++i) {
    DuiLib::CControlUI* label = GetManager()->FindSubControlByName(list_setting_->GetItemAt(i), kDataText);
    if (label && label->GetUserData().GetData() == sent) {
      list_setting_->RemoveAt(i);
      // One row at most is removed, and stopping here means the loop never goes on with indexes
      // that have shifted.
      break;
    }
  }
  list_setting_->Invalidate();
  ShowSelected(condition_tab_, list_setting_->GetCount() > 0 ? picker::kContentPage : picker::kNoDataPage);
  UpdateSaveState();
}

// A bar 664 wide gets the tooltip and one of 665 gets an empty text, which removes a tooltip set
// earlier.
bool MarketHushenToolFlowersPanel::OnConditionBarSize(void*) {
  const RECT pos = condition_bar_->GetPos();
  filters_[5]->SetToolTip(pos.right - pos.left < kConditionBarWidth ? L"剔除次新股" : L"");
  return true;
}

// A row without user data is ignored and the last stock stays selected. The code is narrowed
// first, because the security identifier is worked out from that form.
void MarketHushenToolFlowersPanel::OnGridSelectStock(int row) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const auto data = grid_->GetRowUserData(row);
  if (!data) return;
  const auto* index = static_cast<const HQRowIndex*>(data.get());
  selected_stock_.code = WideToAnsi(index->code);
  selected_stock_.security_id = data_center::ToSecurityID(selected_stock_.code, index->market);
  ShowSelected(detail_tab_, picker::kLoadingPage);
  RequestStarDetail();
}

// Sends the flags of the condition last built, together with the stock and the day. An empty
// condition asks for nothing, as the body would be an empty array.
void MarketHushenToolFlowersPanel::RequestStarDetail() {
  if (condition_.IsEmpty()) return;
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  details_.Keep(web->GetThreeStarDetail(CompactJsonBody(DetailBody(condition_, selected_stock_, trade_date_))));
}

// The reply is kept as a member because a later change of the pane's width tiles its cards again
// from it. A failure puts a blank reply in its place, so Relayout has nothing to do.
void MarketHushenToolFlowersPanel::OnStarDetail(bool ok, const data_web_signal::GetThreeStarDetailRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  detail_ = rsp;
  if (!ok) {
    detail_ = data_web_signal::GetThreeStarDetailRsp{};
    ShowSelected(detail_tab_, picker::kFailedPage);
    return;
  }
  bool any = false;
  if (!pane_.Fill(detail_, condition_.flags, any)) return;
  // A reply without records shows the no-data page, unless public funds were asked for, since Fill
  // then reports something to show.
  ShowSelected(detail_tab_, any ? picker::kContentPage : picker::kNoDataPage);
}

// No request is made here; the cards are already built and only their columns and heights change.
bool MarketHushenToolFlowersPanel::OnRightPaneSize(void*) {
  pane_.Relayout(detail_);
  return true;
}

bool RegisterThreeStarPage() {
  return page_kit::RegisterKitPage<MarketHushenToolFlowersPanel>(MarketHushenToolFlowersPanel::kType);
}

}  // namespace three_star
