/*
 * Runs a filterable stock list with a seat detail and a chart for the selected row. Choosing a day
 * requests its list, and the reply becomes all_rows_; the filter controls then write to criteria_
 * and call RefreshList, which filters all_rows_ afresh and reuses the list's items. Selecting an
 * item asks for its seats and points the chart at it. Replies are matched with the id of the
 * newest request, so late ones are dropped. current_day_ binds the list, the seats, the star-chart
 * file and the next-day option, so it has to change before any of them is requested.
 */
#include "panels/market/longhubang/compound/compound_filter_panel.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/sort_header_item.h"
#include "panels/market/common/stock_detail_opener.h"
#include "panels/market/common/stock_themes.h"
#include "panels/market/kit/visible_time.h"
#include "panels/market/longhubang/compound/seat_popup.h"
#include "panels/market/picking/feeds/star_chart_file.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/search_windows/search_edit_ui.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/list_controls_ui.h"
#include "webapi/data_web.h"

namespace longhubang {

namespace {

// The options that switch one criterion each, as they stand on the bar.
struct OptionCriterion {
  const wchar_t* name;
  int id;
};
// OnSelectChanged finds a sender here by its layout name, so another plain on/off option needs
// only a row in this table. A renamed option must also be renamed in Roles and OnResetAll where
// they mention it.
constexpr OptionCriterion kOptionCriteria[] = {
    {L"op_mrxw", criterion::kBuySeat},        {L"op_mrbgzxw", criterion::kFollowedSeat},
    {L"op_wdzx", criterion::kWatched},        {L"op_zjsx", criterion::kMoneyBoth},
    {L"op_nex_tday_zjsx", criterion::kNextDayMain}, {L"op_remove_kcb", criterion::kRemoveStar},
    {L"op_remove_cyb", criterion::kRemoveChiNext},
};

struct TextChoice {
  const wchar_t* text;
  int32_t value;
};
// In these three tables 4 stands for no restriction: the handlers switch the criterion off for it
// and on for any other value. The texts are compared whole with the control's caption, so they
// must match the layout exactly.
constexpr TextChoice kStarChoices[] = {{L"全部", 4}, {L"一星", 1}, {L"二星", 2}, {L"三星", 3}};
constexpr TextChoice kLimitUpChoices[] = {{L"全部", 4}, {L"首板", 1}, {L"2连板", 2}, {L"3连板及以上", 3}};
constexpr TextChoice kHighLowChoices[] = {{L"全部", 4}, {L"高位", 1}, {L"低位", 2}, {L"其他", 3}};

// The value of |text| among |choices|; |keep| for a text they lack.
template <size_t N>
int32_t ChoiceOf(const TextChoice (&choices)[N], const std::wstring& text, int32_t keep) {
  for (const TextChoice& c : choices)
    if (text == c.text) return c.value;
  return keep;
}

constexpr const wchar_t* kStarButtons[] = {L"btn_all", L"btn_one_start", L"btn_two_start", L"btn_three_start"};
constexpr int kHeaderOnlyHeight = 38;
constexpr int16_t kBlockMarket = 8;
// The industry menu opens this far below its button.
constexpr int kIndustryMenuDrop = 6;
constexpr const wchar_t* kStarChartFolder = L"work/thmr2/";  // below the application data folder
constexpr const wchar_t* kBlockPicked = L"block_menu_notify_set_block";
constexpr const wchar_t* kCompoundUpdate = L"updatecompoundfiltercondition";
constexpr const wchar_t* kExplainPlace = L"PCLHJJ";
// The rows' menu: the quote menu's items and the stock's themes.
constexpr const wchar_t* kRowMenuLayout = L"menu_layout/menu_zxsb_stock.xml";
constexpr const wchar_t* kThemesItem = L"menu_check_tc";
constexpr const wchar_t* kShowThemes = L"showsstc";
constexpr const wchar_t* kFocusNotify = L"setlastestonliststockgridfocus";

// Empty until SetSortDialogRunner fills it. While it is set, OnCompoundButton hands the dialog to
// it instead of running the dialog modally.
SortDialogRunner& DialogRunner() {
  static SortDialogRunner runner;
  return runner;
}
constexpr int kHotConceptPickerWidth = 566;
constexpr int kHotConceptPickerHeight = 420;
constexpr const wchar_t* kStarChartRemoteFolder = L"/KData/sector_star_chart/";
// The chart's day period, and the date that binds it to the newest bars.
constexpr int kDayPeriod = 0;
constexpr int kNewestDate = 0x7FFFFFFF;
// The main window's states that take it off the screen.
constexpr int kMainWndMinimised = 0;
constexpr int kMainWndHidden = 3;
constexpr int kMainWndMoved = 4;
// The lower area's title bar while the area is collapsed.
constexpr int kCollapsedBarHeight = 30;

// When the answer is false, |name| is left as it was, so callers test the result before they use
// it.
bool BlockName(const std::string& code, std::wstring* name) {
  // The overload that gives the name alone answers true for a code the market lacks.
  data_center::MarketCodeInfo found;
  if (code.empty() || !data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(kBlockMarket, code, found)) return false;
  *name = AnsiToWide(found.sName.c_str());
  return true;
}

// The day's hot concepts of a downloaded star-chart file: only blocks of the block market count.
std::vector<SectorStarItem> ReadHotConcepts(const std::wstring& path) {
  bool too_large = false;
  const std::vector<char> bytes = starchart::ReadStarChartFileBytes(path, starchart::kDefaultStarChartMaxBytes, &too_large);
  if (too_large) {
    fw::log::LogError(L"[MarketLongHuBangZxsbCompoundFilterPanel] %s 超过 %llu 字节，未读取", path.c_str(),
                      static_cast<unsigned long long>(starchart::kDefaultStarChartMaxBytes));
    return {};
  }
  // The callback both accepts an entry and supplies its name, so a block of the right market that
  // the local store does not know is refused as well.
  return starchart::ParseStarChartFile(bytes.data(), bytes.size(), starchart::kDefaultStarChartMaxBytes,
                                       [](int16_t market, const std::string& code, std::wstring* name) {
                                         return market == kBlockMarket && BlockName(code, name);
                                       });
}

// The security of a row of |list|; none for another control.
bool RowStock(DuiLib::CListUI* list, DuiLib::CControlUI* control, data_center::structs::StkInfo* stock) {
  auto* item = dynamic_cast<DuiLib::IListItemUI*>(control);
  // Item notifications are mapped by type alone, so items of other lists can arrive here too; the
  // owner check turns them away before their user data is read as a security ID.
  if (!list || !item || item->GetOwner() != static_cast<DuiLib::IListOwnerUI*>(list)) return false;
  *stock = data_center::SecurityIDToStock(static_cast<int32_t>(std::wcstol(control->GetUserData().GetData(), nullptr, 10)));
  return !stock->code.empty();
}

}  // namespace

void SetSortDialogRunner(SortDialogRunner runner) { DialogRunner() = std::move(runner); }

// The watch list's changes and the main window's states reach the page through this, so that
// its slots go with the page.
class MarketLongHuBangZxsbCompoundFilterPanel::SignalFollower
    : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Connected from the page's constructor, so a signal can come before OnCreated; the handlers it
  // calls therefore cope with a missing list or paint manager. The page pointer is not owned, and
  // the page's destructor resets this object explicitly while the page is still whole.
  explicit SignalFollower(MarketLongHuBangZxsbCompoundFilterPanel* page) : page_(page) {
    GetZxgStockChangedSignal().connect(this, &SignalFollower::OnChanged);
    GetMainWndStateSignal().connect(this, &SignalFollower::OnMainWndState);
  }
  ~SignalFollower() override { disconnect_all(); }

 private:
  void OnChanged(int kind, int, int) { page_->OnWatchListChanged(kind); }
  void OnMainWndState(int state, HWND window) { page_->OnMainWndStateChanged(state, window); }
  MarketLongHuBangZxsbCompoundFilterPanel* page_;
};

// Entries by type alone receive that notification from any control of the page, which is why
// handlers such as OnSelectChanged and OnItemSelect look at the sender first. Click entries are
// already bound to one control name. The notifications the page posts to itself have no entry
// here; OnPageNotify takes them.
DUI_BEGIN_MESSAGE_MAP(MarketLongHuBangZxsbCompoundFilterPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketLongHuBangZxsbCompoundFilterPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MarketLongHuBangZxsbCompoundFilterPanel::OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMRCLICK, MarketLongHuBangZxsbCompoundFilterPanel::OnItemRClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_HEADERCLICK, MarketLongHuBangZxsbCompoundFilterPanel::OnHeaderClick)
DUI_ON_MSGTYPE_CTRNAME(DuiLib::CDateTimeExUI::kSetTimeNotify, L"select_datetime",
                       MarketLongHuBangZxsbCompoundFilterPanel::OnDatePicked)
DUI_ON_CLICK_CTRNAME(L"retry_load", MarketLongHuBangZxsbCompoundFilterPanel::OnRetry)
DUI_ON_CLICK_CTRNAME(L"hy_category_btn", MarketLongHuBangZxsbCompoundFilterPanel::OnIndustryButton)
DUI_ON_CLICK_CTRNAME(L"zxsb_reset_filter_btn", MarketLongHuBangZxsbCompoundFilterPanel::OnResetAll)
DUI_ON_CLICK_CTRNAME(L"zxsb_compound_filter_btn", MarketLongHuBangZxsbCompoundFilterPanel::OnCompoundButton)
DUI_ON_CLICK_CTRNAME(L"compound_filter_cancel_btn", MarketLongHuBangZxsbCompoundFilterPanel::OnCompoundCancel)
DUI_ON_CLICK_CTRNAME(L"zxsb_search_btn", MarketLongHuBangZxsbCompoundFilterPanel::OnSearchClick)
DUI_ON_CLICK_CTRNAME(L"zxsb_reset_btn", MarketLongHuBangZxsbCompoundFilterPanel::OnResetIndustry)
DUI_ON_MSGTYPE(DUI_MSGTYPE_TEXTCHANGED, MarketLongHuBangZxsbCompoundFilterPanel::OnTextChanged)
DUI_ON_CLICK_CTRNAME(L"lhb_btn_jump2detail", MarketLongHuBangZxsbCompoundFilterPanel::OnExplain)
DUI_ON_CLICK_CTRNAME(L"lhb_zxsb_sub_ZoomIn_btn", MarketLongHuBangZxsbCompoundFilterPanel::OnZoomIn)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMACTIVATE, MarketLongHuBangZxsbCompoundFilterPanel::OnItemActivate)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SETFOCUS, MarketLongHuBangZxsbCompoundFilterPanel::OnSetFocus)
DUI_END_MESSAGE_MAP()

MarketLongHuBangZxsbCompoundFilterPanel::MarketLongHuBangZxsbCompoundFilterPanel(const PageCreateContext& context,
                                                                                 market_common::DurationSeams seams)
    : KitPageWith(context, kLayout),
      list_replies_(ui_data::web_answers::GetLhbLastestOnListStock{},
                    [this](bool ok, const data_web_signal::GetLhbLastestOnListStockRsp& r) { OnStockList(ok, r); }),
      seat_replies_(ui_data::web_answers::GetLhbLastestOnListStockBranch{},
                    [this](bool ok, const data_web_signal::GetLhbLastestOnListStockBranchRsp& r) { OnSeats(ok, r); }),
      star_chart_replies_(ui_data::web_answers::GetFileCdnFirst{},
                          [this](bool ok, const data_web_signal::HttpRequestFileCDNFirstRsp& r) { OnStarChartFile(ok, r); }),
      menu_(this,
            [this](int16_t market, const std::wstring& code, const std::wstring& name) {
              market_common::OpenStockDetailFromList(list_, market, WideToAnsi(code), WideToAnsi(name));
            },
            [this] { RefreshList(false); }),
      duration_seams_(std::move(seams)),
      signal_follower_(std::make_unique<SignalFollower>(this)) {
  RegisterSortHeaderItem();
  // The industry search's edit, built with the layout.
  RegisterSearchEditControl();
  controller_.SetHandler(this);
  menu_.SetMenuLayout(kRowMenuLayout);
}

MarketLongHuBangZxsbCompoundFilterPanel::~MarketLongHuBangZxsbCompoundFilterPanel() {
  // The callbacks given to Follow can run after the page is gone; they look the page up through
  // alive_, and a null there turns them into no-ops.
  alive_->page = nullptr;
  signal_follower_.reset();
  controller_.StopGetData();
  // The chart holds the page as its listener; it goes with the control tree after this.
  if (kchart_) kchart_->SetOwner(0);
}

// Ties layout names to member pointers. Every role is optional, so any of these pointers can be
// null, and code that uses one must test it first.
std::vector<page_kit::RoleBinding> MarketLongHuBangZxsbCompoundFilterPanel::Roles() {
  return {
      page_kit::OptionalRole("main_tab", L"lhb_zxsb_tab", &main_tab_),
      page_kit::OptionalRole("seat_tab", L"lhb_zxsb_sub_tab", &seat_tab_),
      page_kit::OptionalRole("list", L"list_zxsb_stock", &list_),
      page_kit::OptionalRole("nodata_tip", L"list_zxsb_stock_nodata_tip", &nodata_tip_),
      page_kit::OptionalRole("date", L"select_datetime", &picker_),
      page_kit::OptionalRole("next_day", L"op_nex_tday_zjsx", &next_day_option_),
      page_kit::OptionalRole("all_stars", L"btn_all", &all_stars_),
      page_kit::OptionalRole("limit_up", L"com_limit_up_tag", &limit_combo_),
      page_kit::OptionalRole("high_low", L"com_high_low_tag", &position_combo_),
      page_kit::OptionalRole("search_edit", L"zxsb_search_edit", &search_edit_),
      page_kit::OptionalRole("search_tip", L"zxsb_search_tip_label", &search_tip_),
      page_kit::OptionalRole("industry_btn", L"hy_category_btn", &industry_btn_),
      page_kit::OptionalRole("compound_layout", L"compound_filter_enabled_layout", &compound_layout_),
      page_kit::OptionalRole("hot_concepts", L"rmgnbk", &concept_option_),
      page_kit::OptionalRole("buy_list", L"list_buy_office", &buy_list_),
      page_kit::OptionalRole("sell_list", L"list_sell_office", &sell_list_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("lower_area", L"bottom_layout", &lower_area_),
      page_kit::OptionalRole("lower_bar", L"lhb_zxsb_sub_layout", &lower_bar_),
  };
}

bool MarketLongHuBangZxsbCompoundFilterPanel::OnCreated() {
  // Without a paint manager the creation still counts as done, but nothing below is set up: no
  // request, no popups and no notification handler.
  if (!GetManager()) return true;
  if (list_) BuildListHeader(list_->GetHeader());
  // Remembered from the layout so that ToggleLowerArea can give the bar its full height back after
  // a collapse.
  if (lower_bar_) lower_bar_height_ = lower_bar_->GetFixedHeight();
  if (kchart_) {
    kchart_->SetPeriod(kDayPeriod);
    kchart_->SetWatchListKeys(true);
    // The listener travels as an integer, so it is cast to the interface first: with several base
    // classes that subobject can lie at another address than the page itself, and the receiver
    // would read a plain page pointer wrongly. The destructor takes it back with SetOwner(0).
    kchart_->SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(this)));
  }
  // The combos show their "全部" from the start.
  for (DuiLib::CComboUI* combo : {limit_combo_, position_combo_})
    if (combo && combo->GetCurSel() < 0) combo->SelectItem(0, false);
  OnNotify.Add(this, [this](void* param) { return OnPageNotify(param); });
  visible_time_ = page_kit::TimeVisibleSpans(*this, "lhjj", "zxsb", duration_seams_);
  GetMainWndStateSignal().connect(visible_time_.get(), &page_kit::VisibleTimer::OnMainWndStateChanged);
  seat_frame_ = std::make_unique<ZxsbBuyAttentionSeatFrame>(GetManager()->GetPaintWindow());
  industry_menu_ = seasonal::MakeSeasonBlockMenu(GetManager()->GetPaintWindow(), this);
  std::vector<data_center::BlockInfo> industries;
  seasonal::BlockCategories categories = seasonal::IndustryCategories(&industries);
  if (industry_menu_) industry_menu_->SetCategories(std::move(categories));
  AttachIndustrySearch(industries);
  // Set before Follow, because the callbacks do nothing while the pointer is null.
  alive_->page = this;
  Follow(
      [alive = alive_.get()] {
        if (alive->page) alive->page->OnShown();
      },
      [alive = alive_.get()] {
        if (alive->page) alive->page->OnHidden();
      },
      alive_);
  // The picker announces the latest trading day, which loads it; without trading days the
  // service's newest list is asked.
  if (picker_) picker_->InitTradeDays(false);
  const int32_t picked = picker_ ? picker_->GetSelectDate() : 0;
  // If the picker's announcement has already run LoadDay, current_day_ equals the picked day and
  // no second request goes out; otherwise the day is loaded here.
  if (picked && picked != current_day_) LoadDay(picked);
  // An id of 0 means that no list has been requested so far, neither by the announcement nor by
  // the line above.
  if (!list_request_) {
    RequestList();
    SetPageState(1);
  }
  FollowRelationInNextDayOption();
  return true;
}

void MarketLongHuBangZxsbCompoundFilterPanel::SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

// State 0 shows the rows, 1 the loading page, and 2 the empty result: tab page 0 with the list cut
// to its header so that the tip has room below. A fixed height of 0 lets the list fill its space
// again, so leaving state 2 has to reset it. The failure page, 3, is not handled here; OnStockList
// selects it directly. loading_ stays true until the list's reply arrives and holds back
// quote-only refreshes meanwhile.
void MarketLongHuBangZxsbCompoundFilterPanel::SetPageState(int state) {
  if (!list_ || !main_tab_ || !nodata_tip_) return;
  if (state == 2) {
    list_->SetFixedHeight(kHeaderOnlyHeight);
    nodata_tip_->SetVisible(true);
    main_tab_->SelectItem(0);
    return;
  }
  list_->SetFixedHeight(0);
  nodata_tip_->SetVisible(false);
  main_tab_->SelectItem(state);
  if (state == 1) loading_ = true;
}

void MarketLongHuBangZxsbCompoundFilterPanel::RequestList() {
  // Only one list request counts at a time. The older one is forgotten and its id overwritten, so
  // its reply can neither be delivered as current nor pass the id test in OnStockList.
  if (list_request_) list_replies_.Forget(list_request_);
  list_request_ = DataWeb::GetInstance()->GetLhbLastestOnListStock(current_day_);
  list_replies_.Expect(list_request_);
}

// Compares the shown day with the last but one trading day, counting on enabledDays being in
// ascending order. Days are packed as year, month, day: month 5 and day 9 add 509 to the year
// times 10000, so plain integer comparison orders them. With fewer than two trading days
// second_latest_ is 0 and any real day counts as later.
void MarketLongHuBangZxsbCompoundFilterPanel::UpdateRelation() {
  second_latest_ = 0;
  if (picker_ && picker_->enabledDays.size() >= 2) {
    const SYSTEMTIME& d = picker_->enabledDays[picker_->enabledDays.size() - 2];
    second_latest_ = d.wYear * 10000 + d.wMonth * 100 + d.wDay;
  }
  if (current_day_ < second_latest_)
    relation_ = DateRelation::kEarlier;
  else if (current_day_ == second_latest_)
    relation_ = DateRelation::kSecondLatest;
  else
    relation_ = DateRelation::kLater;
}

// The next-day criterion can be chosen only when the shown day has a later trading day, that is
// for the last but one day or earlier ones. This method does not refresh the list; callers that
// need it do so afterwards.
void MarketLongHuBangZxsbCompoundFilterPanel::FollowRelationInNextDayOption() {
  if (!next_day_option_) return;
  if (relation_ == DateRelation::kSecondLatest || relation_ == DateRelation::kEarlier) {
    next_day_option_->SetEnabled(true);
    return;
  }
  // The second argument suppresses the change notification, so OnSelectChanged does not run and
  // the criterion has to be switched off by hand below.
  next_day_option_->Selected(false, false);
  next_day_option_->SetEnabled(false);
  criteria_.SetCriterion(false, criterion::kNextDayMain);
}

void MarketLongHuBangZxsbCompoundFilterPanel::LoadDay(int32_t day) {
  // The picker also announces days that the page itself has set; this test ends that echo and
  // keeps a repeated pick from loading the list again.
  if (day == current_day_) return;
  // Must come before the calls below: the relation, the list request and the star-chart file name
  // are all derived from current_day_.
  current_day_ = day;
  UpdateRelation();
  RequestList();
  FetchStarChart();
  SetPageState(1);
  if (search_edit_) search_edit_->SetText(L"");
  if (search_tip_) search_tip_->SetVisible(false);
  criteria_.selections().industries.clear();
  criteria_.selections().concepts.clear();
  // The option would go on naming the old day's concepts, and closing the picker again would
  // filter by an empty list.
  if (hot_picker_) hot_picker_->Reset();
  else if (concept_option_) concept_option_->SetText(PopupWindowRMGN::kPlaceholder);
  // Switched off without a refresh, because all_rows_ still holds the old day's rows; OnStockList
  // refreshes when the new ones are in.
  criteria_.SetCriterion(false, criterion::kIndustry);
  criteria_.SetCriterion(false, criterion::kHotConcept);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnDatePicked(DuiLib::TNotifyUI&) {
  if (picker_) LoadDay(picker_->GetSelectDate());
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnRetry(DuiLib::TNotifyUI&) {
  // Asks again directly instead of through LoadDay, which would return at once since the day has
  // not changed.
  RequestList();
  SetPageState(1);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnStockList(bool ok, const data_web_signal::GetLhbLastestOnListStockRsp& reply) {
  if (reply.id != list_request_) return;
  loading_ = false;
  // From now on OnShown asks for the list again each time the page is shown; before the first
  // reply it would only double the request already on its way.
  first_load_ = false;
  if (!ok) {
    if (list_) list_->SetFixedHeight(0);
    if (nodata_tip_) nodata_tip_->SetVisible(false);
    SelectTab(main_tab_, 3);
    SelectTab(seat_tab_, 2);
    return;
  }
  if (reply.stocks.empty()) {
    SetPageState(2);
    SelectTab(seat_tab_, 2);
    return;
  }
  SetPageState(0);
  SelectTab(seat_tab_, 0);
  all_rows_ = reply.stocks;
  next_day_available_ = reply.nextDayAvailable;
  // RefreshList matches items to rows by index alone, so items left from the former list could be
  // taken for rows of the new one.
  if (list_) list_->RemoveAll();
  // The reply's own date rules: if the service answers for another day than current_day_, the page
  // moves to the day of the first row. current_day_ is changed before the picker is told, so the
  // picker's announcement stops at the first test of LoadDay instead of starting another request.
  const int32_t day = all_rows_.front().tradeDate;
  if (picker_ && day != current_day_) {
    current_day_ = day;
    UpdateRelation();
    FetchStarChart();
    // The picker announces the day it is given, which finds it shown.
    picker_->PickDate(day / 10000, day / 100 % 100, day % 100);
  }
  FollowRelationInNextDayOption();
  RefreshList(false);
}

void MarketLongHuBangZxsbCompoundFilterPanel::FetchStarChart() {
  auto cached = star_chart_cache_.find(current_day_);
  // An empty cached list counts as a miss, so a day whose file gave no concepts is downloaded
  // again at the next visit.
  if (cached != star_chart_cache_.end() && !cached->second.empty()) {
    // A download still on the way is of a day left: its file would be taken as this day's.
    if (star_chart_request_) star_chart_replies_.Forget(star_chart_request_);
    hot_concepts_ = cached->second;
    ShowHotConcepts(hot_concepts_);
    return;
  }
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  HttpRequestFileCDNFirstInfo info;
  // The id is reserved first, so that the reply is already expected when the request goes out at
  // the end.
  info.id = web->NextRequestId();
  info.fileName = L"sector_star_chart_" + std::to_wstring(current_day_) + L".txt";
  // The remote and the local path end in the same file name, from which OnStarChartFile builds the
  // local path again.
  info.path = kStarChartRemoteFolder + info.fileName;
  info.localPath = GetAppDataDir() + kStarChartFolder + info.fileName;
  info.cdnFirst = true;
  if (star_chart_request_) star_chart_replies_.Forget(star_chart_request_);
  star_chart_request_ = info.id;
  star_chart_replies_.Expect(info.id);
  web->GetFileCdnFirst(info);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnStarChartFile(bool ok, const data_web_signal::HttpRequestFileCDNFirstRsp& reply) {
  if (reply.id != star_chart_request_) return;
  if (ok) {
    hot_concepts_ = ReadHotConcepts(GetAppDataDir() + kStarChartFolder + reply.fileName);
    // Filing under current_day_ is right because every change of day either replaces or forgets
    // the pending download, so an accepted reply belongs to the shown day.
    star_chart_cache_[current_day_] = hot_concepts_;
    ShowHotConcepts(hot_concepts_);
    return;
  }
  auto cached = star_chart_cache_.find(current_day_);
  // After a failure the picker is filled with what the cache has, or with nothing, so that it does
  // not go on offering the concepts of the day before.
  hot_concepts_ = cached != star_chart_cache_.end() ? cached->second : std::vector<SectorStarItem>();
  ShowHotConcepts(hot_concepts_);
}

bool MarketLongHuBangZxsbCompoundFilterPanel::MakeHotConceptPicker() {
  if (hot_picker_) return true;
  if (!GetManager()) return false;
  // Held locally until its window exists: a failed creation leaves hot_picker_ null, and the next
  // call tries again.
  auto picker = std::make_unique<PopupWindowRMGN>();
  if (!picker->Create(GetManager()->GetPaintWindow(), PopupWindowRMGN::kClassName,
                      WS_POPUP | WS_CLIPCHILDREN | WS_BORDER, WS_EX_TOOLWINDOW))
    return false;
  hot_picker_ = std::move(picker);
  return true;
}

void MarketLongHuBangZxsbCompoundFilterPanel::ShowHotConcepts(const std::vector<SectorStarItem>& items) {
  if (!concept_option_ || !MakeHotConceptPicker()) return;
  std::vector<HotConceptRecord> records;
  records.reserve(items.size());
  for (const SectorStarItem& item : items)
    records.push_back({item.sectorCode, item.sectorName, item.heat, item.limitUpCount, item.mainNetBuy});
  // The picker is given the address of the filter's own concept list, not a copy, so that list has
  // to stay in place as long as the picker can use it.
  hot_picker_->Init(records, concept_option_, &criteria_.selections().concepts);
}

// Selecting the option opens the picker; deselecting it closes the picker and applies the choice.
// The filter therefore runs once per visit to the picker and not while it is being opened.
void MarketLongHuBangZxsbCompoundFilterPanel::OnHotConceptOption(bool selected) {
  if (selected) {
    concept_option_text_ = concept_option_->GetText().GetData();
    if (!MakeHotConceptPicker() || !hot_picker_->GetHWND()) return;
    const RECT rc = concept_option_->GetPos();
    // GetPos is in client coordinates and the picker is a window of its own, so the point is
    // converted. An option with left 100 and bottom 40 puts the picker at client point (100, 45).
    POINT at{rc.left, rc.bottom + 5};
    ClientToScreen(GetManager()->GetPaintWindow(), &at);
    ::SetWindowPos(hot_picker_->GetHWND(), nullptr, at.x, at.y, kHotConceptPickerWidth, kHotConceptPickerHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    hot_picker_->ShowWindow(true, true);
    return;
  }
  if (hot_picker_ && hot_picker_->GetHWND()) hot_picker_->ShowWindow(false, false);
  // The option's caption tells whether a concept was chosen: the placeholder means none, which
  // empties the list and switches the criterion off, and any other text switches it on.
  const bool chosen = concept_option_->GetText() != DuiLib::CDuiString(PopupWindowRMGN::kPlaceholder);
  if (!chosen) criteria_.selections().concepts.clear();
  SwitchAndRefresh(chosen, criterion::kHotConcept);
}

// With |quotes_only| the existing items are refilled and neither filter, order nor selection
// changes. Otherwise the rows are filtered again and fitted to the items. Say the items have ids
// 0, 1 and 2 and rows 0, 2 and 5 pass: items 0 and 2 are refilled at positions 0 and 1, item 1 is
// hidden, and row 5 gets a new item at the end, at position 3.
void MarketLongHuBangZxsbCompoundFilterPanel::RefreshList(bool quotes_only) {
  if (!list_) return;
  if (quotes_only) {
    // The rows on screen are about to be replaced by the awaited reply, so refilling them would be
    // wasted.
    if (loading_) return;
    for (int i = 0; i < list_->GetCount(); ++i) {
      CListContainerElementExUI* row = AsListRowEx(list_->GetItemAt(i));
      if (!row) continue;
      const data_center::structs::StkInfo stock =
          data_center::SecurityIDToStock(static_cast<int32_t>(std::wcstol(row->GetUserData().GetData(), nullptr, 10)));
      FillRow(row, stock.market, {}, i, true, stock.code, relation_);
    }
    return;
  }
  if (search_tip_) search_tip_->SetVisible(false);
  // Filters all_rows_ and never the rows shown before, so that loosening a criterion brings rows
  // back.
  shown_rows_ = criteria_.Apply(all_rows_);
  // A working copy: each row that finds its item is erased from it, and what remains after the
  // loop needs new items.
  ZxsbRows rest = shown_rows_;
  // Items of rows that pass again are refilled in place; the others are hidden.
  int position = 0;
  for (int i = 0; i < list_->GetCount(); ++i) {
    CListContainerElementExUI* row = AsListRowEx(list_->GetItemAt(i));
    if (!row) continue;
    // Items whose user data is no security ID are left alone, neither hidden nor refilled.
    if (std::wcstol(row->GetUserData().GetData(), nullptr, 10) == 0) continue;
    const wchar_t* id = row->GetCustomAttribute(L"id");
    const long index = id ? std::wcstol(id, nullptr, 10) : -1;
    auto found = rest.end();
    for (auto it = rest.begin(); it != rest.end(); ++it)
      if (it->index == index) {
        found = it;
        break;
      }
    if (found == rest.end()) {
      row->SetVisible(false);
      continue;
    }
    row->SetVisible(true);
    FillRow(row, static_cast<int16_t>(found->market), *found, position++, false, found->code, relation_);
    rest.erase(found);
  }
  for (const data_web_signal::LhbOnListStock& stock : rest) {
    DuiLib::CControlUI* made = nullptr;
    // The first Create parses the layout file; later calls pass no file and build from the markup
    // the builder already holds. The builder is kept as a member so that this also serves later
    // refreshes.
    if (!row_builder_) {
      row_builder_ = std::make_unique<DuiLib::CDialogBuilder>();
      made = row_builder_->Create(kStockRowLayout, nullptr, nullptr, GetManager(), nullptr);
    } else {
      made = row_builder_->Create(nullptr, GetManager(), nullptr);
    }
    CListContainerElementExUI* row = AsListRowEx(made);
    if (!row) {
      // The list does not own the control yet, so it is deleted here. The loop ends because the
      // same layout would give the same unusable control for the remaining rows.
      delete made;
      break;
    }
    list_->Add(row);
    FillRow(row, static_cast<int16_t>(stock.market), stock, list_->GetCount() - 1, false, stock.code, relation_);
  }
  // New items were appended and reused ones may have new values, so the chosen order is applied
  // again. The selection comes afterwards, since the first visible row depends on that order.
  sort_.Resort(list_);
  SelectFirstShownRow();
}

// Filtered-out items stay in the list as hidden ones, so index 0 may not be on screen. Selecting
// an item leads through OnItemSelect to ShowRow, which loads its chart and seats; when no row is
// visible the selection is left alone.
void MarketLongHuBangZxsbCompoundFilterPanel::SelectFirstShownRow() {
  for (int i = 0; list_ && i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* item = list_->GetItemAt(i);
    if (item && item->IsVisible()) {
      list_->SelectItem(i, false);
      return;
    }
  }
}

void MarketLongHuBangZxsbCompoundFilterPanel::ShowRow(int index) {
  CListContainerElementExUI* row = list_ ? AsListRowEx(list_->GetItemAt(index)) : nullptr;
  if (!row) return;
  const data_center::structs::StkInfo stock =
      data_center::SecurityIDToStock(static_cast<int32_t>(std::wcstol(row->GetUserData().GetData(), nullptr, 10)));
  if (stock.code.empty()) return;
  if (kchart_) kchart_->SetStock(stock.market, AnsiToWide(stock.code), true, kNewestDate, 0);
  // Seat tab page 1 covers the wait, 0 shows the seats, and 2 stands for no seats or a failure.
  // Without this switch the former stock's seats would stay visible under the new selection.
  SelectTab(seat_tab_, 1);
  // When rows are selected in quick succession, only the reply for the last one is still wanted.
  if (seat_request_) seat_replies_.Forget(seat_request_);
  seat_request_ = DataWeb::GetInstance()->GetLhbLastestOnListStockBranch(current_day_, Utf8ToWide(stock.code),
                                                                         static_cast<int>(row->GetTag()));
  seat_replies_.Expect(seat_request_);
}

// Only appends; OnSeats empties both lists beforehand. Both lists share one builder, so the row
// layout is parsed once, whichever is filled first.
void MarketLongHuBangZxsbCompoundFilterPanel::FillSeats(DuiLib::CContainerUI* list,
                                                        const std::vector<data_web_signal::LhbBranch>& seats) {
  if (!list) return;
  for (size_t i = 0; i < seats.size(); ++i) {
    DuiLib::CControlUI* made = nullptr;
    if (!seat_builder_) {
      seat_builder_ = std::make_unique<DuiLib::CDialogBuilder>();
      made = seat_builder_->Create(kSeatRowLayout, nullptr, nullptr, GetManager(), nullptr);
    } else {
      made = seat_builder_->Create(nullptr, GetManager(), nullptr);
    }
    if (!made) return;
    list->Add(made);
    FillBranchItem(made, seats, i);
  }
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnSeats(bool ok, const data_web_signal::GetLhbLastestOnListStockBranchRsp& reply) {
  if (reply.id != seat_request_) return;
  // Kept besides the list items because OnZoomIn shows the same seats in its popup.
  buy_seats_ = reply.buyBranch;
  sell_seats_ = reply.sellBranch;
  if (ok) {
    if (buy_list_) buy_list_->RemoveAll();
    if (sell_list_) sell_list_->RemoveAll();
  }
  // One side with seats is enough to show the detail; the other list is then simply empty.
  if (!ok || (buy_seats_.empty() && sell_seats_.empty())) {
    SelectTab(seat_tab_, 2);
    return;
  }
  FillSeats(buy_list_, buy_seats_);
  FillSeats(sell_list_, sell_seats_);
  SelectTab(seat_tab_, 0);
}

// The common end of the filter handlers. Values that belong to the criterion must be in
// criteria_.selections() before this call, because the refresh reads them at once.
void MarketLongHuBangZxsbCompoundFilterPanel::SwitchAndRefresh(bool on, int id) {
  criteria_.SetCriterion(on, id);
  RefreshList(false);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (!option) return;
  const std::wstring name = option->GetName().GetData();
  if (name == L"op_bottom_switch") return ToggleLowerArea();
  if (name == L"buy_attention_seat_op") return OnFollowedSeatOption(option);
  if (option == concept_option_) return OnHotConceptOption(option->IsSelected());
  for (const OptionCriterion& o : kOptionCriteria)
    if (name == o.name) return SwitchAndRefresh(option->IsSelected(), o.id);
  for (const wchar_t* star : kStarButtons) {
    if (name != star) continue;
    // Changing stars reports both the button that loses the selection and the one that gains it;
    // only the latter counts, so the list is refreshed once.
    if (!option->IsSelected()) return;
    ZxsbSelections& s = criteria_.selections();
    s.star = ChoiceOf(kStarChoices, option->GetText().GetData(), s.star);
    FollowRelationInNextDayOption();
    return SwitchAndRefresh(s.star != 4, criterion::kStar);
  }
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == list_) return ShowRow(static_cast<int>(msg.wParam));
  ZxsbSelections& s = criteria_.selections();
  // "2连板" gives 2 and switches the limit-up criterion on; "全部" gives 4 and switches it off. A text
  // missing from the table keeps the former value.
  if (msg.pSender == limit_combo_ && limit_combo_) {
    s.limit_up = ChoiceOf(kLimitUpChoices, limit_combo_->GetText().GetData(), s.limit_up);
    return SwitchAndRefresh(s.limit_up != 4, criterion::kLimitUp);
  }
  if (msg.pSender == position_combo_ && position_combo_) {
    s.high_low = ChoiceOf(kHighLowChoices, position_combo_->GetText().GetData(), s.high_low);
    return SwitchAndRefresh(s.high_low != 4, criterion::kHighLow);
  }
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnResetAll(DuiLib::TNotifyUI&) {
  if (search_edit_) search_edit_->SetText(L"");
  if (search_tip_) search_tip_->SetVisible(false);
  DuiLib::CPaintManagerUI* pm = GetManager();
  for (const wchar_t* name : {L"op_zjsx", L"op_nex_tday_zjsx", L"op_remove_kcb", L"op_remove_cyb"}) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(pm ? pm->FindSubControlByName(this, name) : nullptr);
    // Deselecting reports a change, and OnSelectChanged switches the matching criterion off. The
    // two remove options depend on this, since the loop below does not name their criteria.
    if (option && option->IsSelected()) option->Selected(false);
  }
  for (int id : {criterion::kIndustry, criterion::kHotConcept, criterion::kMoneyBoth, criterion::kNextDayMain})
    criteria_.SetCriterion(false, id);
  // The seat and watch-list options and the compound conditions are not touched by this reset.
  if (all_stars_) all_stars_->Selected(true);
  if (hot_picker_) hot_picker_->Reset();
  criteria_.selections().concepts.clear();
  for (DuiLib::CComboUI* combo : {limit_combo_, position_combo_})
    if (combo) combo->SelectItem(0, false);
  // The next-day option follows the day, also when "全部" was already selected and reported
  // no change.
  FollowRelationInNextDayOption();
  RefreshList(false);
}

void MarketLongHuBangZxsbCompoundFilterPanel::SetIndustryButton(const std::wstring& text) {
  if (!industry_btn_) return;
  industry_btn_->SetText(text.c_str());
  industry_btn_->SetToolTip(text.c_str());
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnIndustryPicked(const std::wstring& code) {
  if (search_edit_) search_edit_->SetText(L"");
  std::wstring name;
  // An empty or unknown code leaves the button and the filter as they were, though the search text
  // is already cleared.
  if (code.empty() || !industry_btn_ || !BlockName(WideToAnsi(code), &name)) return;
  SetIndustryButton(name);
  criteria_.selections().industries.push_back(WideToAnsi(code));
  SwitchAndRefresh(true, criterion::kIndustry);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnSearchClick(DuiLib::TNotifyUI&) {
  if (!search_edit_) return;
  std::string text = WideToAnsi(search_edit_->GetText().GetData());
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  std::wstring name;
  std::string code;
  // The input is tried as a block code first and then as a whole block name, where the first match
  // wins. Empty input skips the name search and ends at the tip below.
  if (BlockName(text, &name)) {
    code = text;
  } else if (!text.empty()) {
    std::vector<data_center::BlockInfo> blocks;
    data_center::CPTDBEngine::GetInstance()->Blocks().GetBlks("ALL_BLOCK", blocks);
    for (const data_center::BlockInfo& block : blocks)
      if (block.name == text) {
        code = block.code;
        break;
      }
  }
  if (code.empty()) {
    // Cleared before the tip is shown: changing the text can raise the text-changed notification,
    // and OnTextChanged hides the tip.
    search_edit_->SetText(L"");
    if (search_tip_) search_tip_->SetVisible(true);
    return;
  }
  // Replaces the whole list, so a search filters by the found block alone, whatever was chosen
  // before.
  criteria_.selections().industries = {code};
  SwitchAndRefresh(true, criterion::kIndustry);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnResetIndustry(DuiLib::TNotifyUI&) {
  if (!industry_btn_ || !search_edit_ || !search_tip_) return;
  SetIndustryButton(kNoIndustry);
  search_edit_->SetText(L"");
  search_tip_->SetVisible(false);
  // The filter forgets the industries the button no longer names, so that the next choice
  // filters by that one alone.
  criteria_.selections().industries.clear();
  SwitchAndRefresh(false, criterion::kIndustry);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnTextChanged(DuiLib::TNotifyUI&) {
  if (search_tip_) search_tip_->SetVisible(false);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnCompoundButton(DuiLib::TNotifyUI&) {
  ZxsbFilterFrame frame(compound_on_);
  frame.SetHandler(this);
  // Conditions already in force are handed over, so that reopening the dialog continues from them;
  // after a cancel it starts without them.
  if (compound_on_) frame.SetOwnConditions(criteria_.selections().rules);
  if (!frame.CreateOver(GetManager() ? GetManager()->GetPaintWindow() : nullptr)) return;
  if (DialogRunner()) {
    DialogRunner()(frame);
  } else {
    frame.ShowModal();
  }
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnFilterConditions(const std::vector<ZxsbSortRule>& conditions) {
  compound_on_ = true;
  criteria_.selections().rules = conditions;
  // Posted instead of called: the dialog reports its conditions from its own code, and the list is
  // rebuilt only after that call has returned.
  if (GetManager()) GetManager()->SendNotify(this, kCompoundUpdate, 0, 0, true);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnCompoundCancel(DuiLib::TNotifyUI&) {
  // The rules stay in the selections but no longer apply, because the criterion is off. Clearing
  // the flag also voids an update that is still queued.
  compound_on_ = false;
  if (compound_layout_) compound_layout_->SetVisible(false);
  SwitchAndRefresh(false, criterion::kCompound);
}

// Returns true on every path: DuiLib's event source stops at the first handler that answers false,
// and other handlers may be attached to the same page.
bool MarketLongHuBangZxsbCompoundFilterPanel::OnPageNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return true;
  if (msg->sType == kCompoundUpdate && msg->pSender == this) {
    // The conditions may have been cancelled between the posting and the arrival of this
    // notification.
    if (!compound_on_) return true;
    if (compound_layout_) compound_layout_->SetVisible(true);
    SwitchAndRefresh(true, criterion::kCompound);
    return true;
  }
  if (msg->sType == L"gridlist_menu" && msg->pSender == this) {
    const auto* command = reinterpret_cast<const GridMenuCommand*>(msg->lParam);
    // Posted: the themes window is modal, and the menu's answer returns first.
    if (command && command->command == kThemesItem && GetManager()) {
      // Only the security ID travels with the posted notification. A number can wait in the queue,
      // whereas |command| points to data of the sender that need not outlive this call.
      GetManager()->SendNotify(
          this, kShowThemes,
          static_cast<WPARAM>(data_center::GetSecurityID(static_cast<int16_t>(command->market), command->code)), 0, true);
      return true;
    }
  }
  menu_.SetList(list_);  // an answer changes the watch list only while the rows are shown
  if (menu_.OnNotify(*msg)) return true;
  if (msg->sType == kFocusNotify && msg->pSender == this) {
    // A page hidden again before the notification came leaves the focus where it is.
    // The row first: a selection can take the focus off the list.
    if (list_ && shown_) {
      SelectFirstShownRow();
      list_->SetFocus();
    }
    return true;
  }
  if (msg->sType == kShowThemes && msg->pSender == this) {
    ShowThemes(static_cast<int32_t>(msg->wParam));
    return true;
  }
  if (msg->sType != kBlockPicked) return true;
  // The picked code comes as a string pointer; a null becomes an empty code, which
  // OnIndustryPicked ignores.
  const wchar_t* picked = reinterpret_cast<const wchar_t*>(msg->wParam);
  OnIndustryPicked(picked ? std::wstring(picked) : std::wstring());
  return true;
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnItemActivate(DuiLib::TNotifyUI& msg) {
  data_center::structs::StkInfo stock;
  if (!RowStock(list_, msg.pSender, &stock)) return;
  std::string name;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, name);
  market_common::OpenStockDetailFromList(list_, stock.market, stock.code, name);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnSetFocus(DuiLib::TNotifyUI&) {
  // Whatever control of the page takes the focus, the open industry menu gives way to it.
  if (industry_menu_) industry_menu_->Hide();
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnItemRClick(DuiLib::TNotifyUI& msg) {
  data_center::structs::StkInfo stock;
  if (!RowStock(list_, msg.pSender, &stock)) return;
  std::string name;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, name);
  menu_.Show(stock.market, stock.code, name, msg.ptMouse.x, msg.ptMouse.y,
             {HQRowIndex{stock.market, AnsiToWide(stock.code), AnsiToWide(name)}});
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnIndustryButton(DuiLib::TNotifyUI&) {
  if (search_tip_) search_tip_->SetVisible(false);
  if (!industry_menu_ || !industry_btn_) return;
  const RECT rc = industry_btn_->GetPos();
  // A button with bottom 40 opens the menu at client height 46; the point is then converted, as
  // the menu takes screen coordinates.
  POINT at{rc.left, rc.bottom + kIndustryMenuDrop};
  if (GetManager()) ClientToScreen(GetManager()->GetPaintWindow(), &at);
  industry_menu_->ShowAt(at.x, at.y);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnWatchListChanged(int kind) {
  // Kind 0 changes which stocks are held: their marks and the watch-list filter follow.
  if (kind == 0 && !loading_) RefreshList(false);
}

void MarketLongHuBangZxsbCompoundFilterPanel::ShowThemes(int32_t security_id) {
  const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(security_id);
  if (stock.code.empty()) return;
  std::string name;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, name);
  DuiLib::CPaintManagerUI* manager = GetManager();
  market_common::ShowThmrSstcFrame(manager ? manager->GetPaintWindow() : nullptr, stock.market, stock.code, name);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnExplain(DuiLib::TNotifyUI&) { explain_.Open(kExplainPlace); }

void MarketLongHuBangZxsbCompoundFilterPanel::OnZoomIn(DuiLib::TNotifyUI&) {
  ShowSeatPopup(GetManager() ? GetManager()->GetPaintWindow() : nullptr, buy_seats_, sell_seats_);
}

void MarketLongHuBangZxsbCompoundFilterPanel::ToggleLowerArea() {
  if (!lower_area_ || !lower_bar_) return;
  // lower_shown_ keeps the state from before the click until the last line, so both calls here
  // read it as the old state: a shown area is hidden and its bar shrinks to 30.
  lower_area_->SetVisible(!lower_shown_);
  lower_bar_->SetFixedHeight(lower_shown_ ? kCollapsedBarHeight : lower_bar_height_);
  lower_shown_ = !lower_shown_;
}

void MarketLongHuBangZxsbCompoundFilterPanel::AttachIndustrySearch(const std::vector<data_center::BlockInfo>& industries) {
  // If the layout supplies an ordinary edit, no suggestions are attached, and the search button
  // still works through OnSearchClick.
  auto* edit = dynamic_cast<CSearchEditUI*>(search_edit_);
  if (!edit || !GetManager()) return;
  std::vector<std::pair<std::string, std::string>> candidates;
  for (const data_center::BlockInfo& block : industries) candidates.emplace_back(block.code, block.name);
  search_pick_ = edit->AttachBlockSearch(GetManager(), std::move(candidates),
                                         [this](DuiLib::TNotifyUI& msg) { OnSearchClick(msg); });
}

void MarketLongHuBangZxsbCompoundFilterPanel::HideIndustrySearch() {
  auto* edit = dynamic_cast<CSearchEditUI*>(search_edit_);
  if (edit && edit->frame() && ::IsWindowVisible(edit->frame()->GetHWND())) ::ShowWindow(edit->frame()->GetHWND(), SW_HIDE);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnFollowedSeatOption(DuiLib::COptionUI* option) {
  if (!seat_frame_ || !GetManager()) return;
  if (!option->IsSelected()) {
    ::ShowWindow(seat_frame_->GetHWND(), SW_HIDE);
    return;
  }
  DuiLib::CControlUI* parent = option->GetParent();
  // Placed under the option's parent when it has one, so the window lines up with the whole cell
  // and not with the button inside it.
  const RECT rc = parent ? parent->GetPos() : option->GetPos();
  POINT at{rc.left, rc.bottom};
  ::ClientToScreen(GetManager()->GetPaintWindow(), &at);
  // The option's user data holds the comma-joined names. The option is passed as the anchor, so
  // the window can deselect it on losing the focus, which comes back here and takes the hiding
  // branch.
  seat_frame_->ShowSeats(at, option->GetUserData().GetData(), option);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnHeaderClick(DuiLib::TNotifyUI& msg) { sort_.OnHeaderClick(msg); }

void MarketLongHuBangZxsbCompoundFilterPanel::OnShown() {
  shown_ = true;
  if (kchart_) kchart_->OnVisible(true);
  // Asks without switching to the loading page, so the rows already there stay visible and keep
  // taking quotes until the reply replaces them.
  if (!first_load_) RequestList();
  controller_.StartGetData();
  // Posted: the keys go to the rows once the page is laid out.
  if (GetManager()) GetManager()->SendNotify(this, kFocusNotify, 0, 0, true);
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnHidden() {
  // Cleared first, so that a focus notification still in the queue no longer moves the focus to
  // this page.
  shown_ = false;
  if (kchart_) kchart_->OnVisible(false);
  controller_.StopGetData();
  // The menu and the search drop-down are windows of their own and would otherwise remain on
  // screen over the page that follows.
  if (industry_menu_) industry_menu_->Hide();
  HideIndustrySearch();
}

void MarketLongHuBangZxsbCompoundFilterPanel::OnMainWndStateChanged(int state, HWND window) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  // The signal names the window it concerns, and only the one that hosts this page matters. A
  // hidden page must not start the feed here; OnShown does that when it returns.
  if (!manager || manager->GetPaintWindow() != window || !shown_) return;
  // The drop-down stays where the edit was.
  if (state == kMainWndMoved) HideIndustrySearch();
  // Every other state, a move included, starts the feed; that is harmless while it is running,
  // because starting is idempotent.
  if (state == kMainWndMinimised || state == kMainWndHidden)
    controller_.StopGetData();
  else
    controller_.StartGetData();
}

double MarketLongHuBangZxsbCompoundFilterPanel::GetQuoteValue(int16_t market, const std::string& code) {
  data_center::structs::HStockHq quote;
  // Answers from the local store that the feeds merge into, so no request goes out and the value
  // is as recent as the last merged batch.
  data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote);
  return quote.mfFlow.dFlowTotal;
}

}  // namespace longhubang
