/*
 * Shows the stocks of one day's top-trader list in a grid, with the buying and selling seats and
 * two charts of the selected row. A list request fills records_, which stays unfiltered: the
 * industry search and the menu build shorter grid models from it, and a reset shows it whole
 * again. Selecting a row points both charts at its stock and asks for its seats, using the
 * picker's date, so the date has to be set before the model is shown. List and seat replies are
 * each matched to their latest request id, and a superseded request is forgotten.
 */
#include "panels/market/longhubang/zxsb_panel.h"

#include <cwctype>
#include <set>
#include <utility>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/marks/long_hu_bang_frames.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/picking/seasonal/season_block_menu.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/stock_detail_opening.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/grid_model_zxsb.h"
#include "webapi/data_web.h"

namespace longhubang {

namespace {

constexpr int16_t kBlockMarket = 8;
// The largest 32-bit value, 2147483647, lies above any eight-digit yyyymmdd date, so the charts
// are given no real day as their end.
constexpr int kNewestDate = 0x7FFFFFFF;
constexpr int kMenuDrop = 6;
// Matched in OnPageNotify, not in the message map; wParam then carries the picked block's code.
constexpr const wchar_t* kBlockPicked = L"block_menu_notify_set_block";

}  // namespace

// The entries without a control name fire for whichever control of the page sent the message.
// OnSelectChanged therefore sorts its senders by name, while a text change or a new focus anywhere
// hides the search tip or the menu.
DUI_BEGIN_MESSAGE_MAP(MarketLongHuBangZxsbPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketLongHuBangZxsbPanel::OnSelectChanged)
DUI_ON_MSGTYPE_CTRNAME(DuiLib::CDateTimeExUI::kSetTimeNotify, L"select_datetime", MarketLongHuBangZxsbPanel::OnDatePicked)
DUI_ON_CLICK_CTRNAME(L"retry_load", MarketLongHuBangZxsbPanel::OnRetry)
DUI_ON_CLICK_CTRNAME(L"hy_category_btn", MarketLongHuBangZxsbPanel::OnIndustryButton)
DUI_ON_CLICK_CTRNAME(L"zxsb_search_btn", MarketLongHuBangZxsbPanel::OnSearchClick)
DUI_ON_CLICK_CTRNAME(L"zxsb_reset_btn", MarketLongHuBangZxsbPanel::OnResetClick)
DUI_ON_CLICK_CTRNAME(L"lhb_zxsb_sub_ZoomIn_btn", MarketLongHuBangZxsbPanel::OnZoomIn)
DUI_ON_MSGTYPE(DUI_MSGTYPE_TEXTCHANGED, MarketLongHuBangZxsbPanel::OnTextChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SETFOCUS, MarketLongHuBangZxsbPanel::OnSetFocus)
DUI_END_MESSAGE_MAP()

MarketLongHuBangZxsbPanel::MarketLongHuBangZxsbPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      list_replies_(ui_data::web_answers::GetLhbLastestOnListStock{},
                    [this](bool ok, const data_web_signal::GetLhbLastestOnListStockRsp& r) { OnStockListRsp(ok, r); }),
      seat_replies_(ui_data::web_answers::GetLhbLastestOnListStockBranch{},
                    [this](bool ok, const data_web_signal::GetLhbLastestOnListStockBranchRsp& r) { OnStockSeatRsp(ok, r); }) {}

// shown_ outlives the page in the visibility callbacks, so its page pointer is cleared first; a
// late callback then finds null and does nothing.
MarketLongHuBangZxsbPanel::~MarketLongHuBangZxsbPanel() {
  shown_->page = nullptr;
  // The charts hold the page as their listener; they go with the control tree after this.
  for (CKLineChartPanelUI* chart : {kchart_, fchart_})
    if (chart) chart->SetOwner(0);
}

// All controls are optional: a layout without one leaves its pointer null, which is why the
// methods below test the pointers before use.
std::vector<page_kit::RoleBinding> MarketLongHuBangZxsbPanel::Roles() {
  return {
      page_kit::OptionalRole("main_tab", L"lhb_zxsb_tab", &main_tab_),
      page_kit::OptionalRole("seat_tab", L"lhb_zxsb_sub_tab", &seat_tab_),
      page_kit::OptionalRole("chart_tab", L"lhb_zxsb_kline_tab", &chart_tab_),
      page_kit::OptionalRole("grid", L"grid_zxsb_stock", &grid_),
      page_kit::OptionalRole("date", L"select_datetime", &picker_),
      page_kit::OptionalRole("filter_row", L"hy_filter_hlayout", &filter_row_),
      page_kit::OptionalRole("industry_btn", L"hy_category_btn", &industry_btn_),
      page_kit::OptionalRole("search_tip", L"zxsb_search_tip_label", &search_tip_),
      page_kit::OptionalRole("search_edit", L"zxsb_search_edit", &search_edit_),
      page_kit::OptionalRole("buy_list", L"list_buy_office", &buy_list_),
      page_kit::OptionalRole("sell_list", L"list_sell_office", &sell_list_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("fchart", L"fchart", &fchart_),
  };
}

// Without a paint manager the page stops after loading the menu: no notifications are bound and no
// list is asked for. Otherwise the grid and visibility hooks are in place before the first request
// goes out.
bool MarketLongHuBangZxsbPanel::OnCreated() {
  HWND window = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  // The menu gets this page as its target, so a pick comes back as a notification whose sender is
  // the page itself, which OnPageNotify checks.
  menu_ = seasonal::MakeSeasonBlockMenu(window, this);
  LoadIndustryMenu();
  if (!GetManager()) return true;
  if (filter_row_) filter_row_->SetVisible(true);
  if (kchart_) kchart_->SetPeriod(0);
  if (fchart_) fchart_->SetPeriod(100);
  for (CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (!chart) continue;
    chart->SetWatchListKeys(true);
    chart->SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(this)));
  }
  OnNotify.Add(this, [this](void* param) { return OnPageNotify(param); });
  list_.Bind(grid_);
  if (grid_) grid_->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
  shown_->page = this;
  // The lambdas hold the bare pointer of shown_, not of the page; shown_ itself is handed over as
  // the last argument so that the pointer stays valid as long as they can run.
  Follow(
      [shown = shown_.get()] {
        if (shown->page) shown->page->OnShown();
      },
      [shown = shown_.get()] {
        if (shown->page) shown->page->OnHidden();
      },
      shown_);
  RequestStockList(GetSelectDate());
  // Page 1 of the main tab covers the grid while the list is on its way; the reply moves the tab
  // to 0, 2 or 3.
  SelectTab(main_tab_, 1);
  return true;
}

// One call both fills industries_, which OnSearchClick looks through, and yields the menu's
// categories, so typing and picking draw on the same blocks.
void MarketLongHuBangZxsbPanel::LoadIndustryMenu() {
  const seasonal::BlockCategories categories = seasonal::IndustryCategories(&industries_);
  if (menu_) menu_->SetCategories(categories);
}

void MarketLongHuBangZxsbPanel::SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

void MarketLongHuBangZxsbPanel::SetIndustryButton(const std::wstring& text) {
  if (!industry_btn_) return;
  industry_btn_->SetText(text.c_str());
  industry_btn_->SetToolTip(text.c_str());
}

// Gives 0 when the layout has no picker; that value then goes into the requests as the date.
int32_t MarketLongHuBangZxsbPanel::GetSelectDate() const { return picker_ ? picker_->GetSelectDate() : 0; }

// A new list arrives unfiltered, so the industry button, the search text and the tip are reset
// along with the request; otherwise the button would name an industry the grid is not narrowed to.
// An id of 0 means nothing was asked before.
void MarketLongHuBangZxsbPanel::RequestStockList(int32_t date) {
  if (industry_btn_ && search_edit_ && search_tip_) {
    SetIndustryButton(kNoIndustry);
    search_edit_->SetText(L"");
    search_tip_->SetVisible(false);
  }
  if (list_request_id_) list_replies_.Forget(list_request_id_);
  list_request_id_ = DataWeb::GetInstance()->GetLhbLastestOnListStock(date);
  list_replies_.Expect(list_request_id_);
}

// Builds a fresh model from the given records and swaps it in through list_. records_ is left
// alone, so a filtered view can be undone without asking the service.
void MarketLongHuBangZxsbPanel::ShowModel(const std::vector<OnListStockItem>& records) {
  if (!grid_) return;
  auto* model = new GridModelZxsb;
  model->SetData(records);
  list_.Replace(model);
}

// Main tab pages: 0 the grid, 2 no records, 3 a failed request. The tabs are switched before the
// model is set, and selecting the first row then puts the seat tab on its waiting page 1.
void MarketLongHuBangZxsbPanel::OnStockListRsp(bool ok, const data_web_signal::GetLhbLastestOnListStockRsp& reply) {
  if (reply.id != list_request_id_) return;
  if (!ok) {
    SelectTab(main_tab_, 3);
    SelectTab(chart_tab_, 2);
    return;
  }
  if (reply.stocks.empty()) {
    SelectTab(main_tab_, 2);
    SelectTab(seat_tab_, 2);
    SelectTab(chart_tab_, 2);
    return;
  }
  SelectTab(main_tab_, 0);
  SelectTab(seat_tab_, 0);
  SelectTab(chart_tab_, 0);
  records_ = reply.stocks;
  // The date first: a new model selects its first row at once, which asks that row's seats
  // for the picker's date. Shown only: the picker does not announce a date it is given.
  if (picker_) {
    // The date is a yyyymmdd number: 20240315 / 10000 gives 2024, 20240315 / 100 % 100 gives 3 and
    // 20240315 % 100 gives 15.
    const int32_t date = records_.front().tradeDate;
    picker_->selectedDate.wYear = static_cast<WORD>(date / 10000);
    picker_->selectedDate.wMonth = static_cast<WORD>(date / 100 % 100);
    picker_->selectedDate.wDay = static_cast<WORD>(date % 100);
    picker_->UpdateDateText();
  }
  ShowModel(records_);
  if (grid_ && grid_->GetGrid()) {
    // The selection is cleared and row 0 chosen anew. Should this raise several select
    // notifications, RequestStockSeats forgets the earlier requests and just the last reply is
    // shown.
    grid_->GetGrid()->SelectRow(-1, -1, false);
    grid_->GetGrid()->SelectRow(0, -1, false);
  }
}

// The row index travels in wParam. Selecting a row loads its seats and charts; a double click or
// the return key opens the stock's detail. Notifications from other senders are passed over.
bool MarketLongHuBangZxsbPanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid_) return true;
  const int row = static_cast<int>(msg->wParam);
  if (msg->sType == L"notify_grid_select") ShowStockSeats(row);
  else if (msg->sType == L"notify_grid_db_click" || msg->sType == L"notify_grid_vk_return") OpenStockDetail(row);
  return true;
}

// The row's user data ties a grid row to its stock, so the lookup holds for a filtered model too,
// where row numbers no longer match records_. A row without such data changes nothing.
void MarketLongHuBangZxsbPanel::ShowStockSeats(int row) {
  if (!grid_ || !kchart_ || !fchart_) return;
  const auto index = std::static_pointer_cast<HuShenLHB::GridLHBStockRowIndex>(grid_->GetRowUserData(row));
  if (!index) return;
  const std::wstring code = AnsiToWide(index->code);
  for (CKLineChartPanelUI* chart : {kchart_, fchart_}) chart->SetStock(index->market, code, true, kNewestDate, 0);
  RequestStockSeats(index->code, index->waveType);
}

// The wave type is sent with the code and date because one stock can be listed for more than one
// reason, each with its own seats.
void MarketLongHuBangZxsbPanel::RequestStockSeats(const std::string& code, int32_t wave_type) {
  SelectTab(seat_tab_, 1);
  if (seat_request_id_) seat_replies_.Forget(seat_request_id_);
  seat_request_id_ = DataWeb::GetInstance()->GetLhbLastestOnListStockBranch(GetSelectDate(), Utf8ToWide(code), wave_type);
  seat_replies_.Expect(seat_request_id_);
}

// The stored seats are replaced before the result is checked, so the popup of OnZoomIn does not go
// on showing those of the row selected before. The two visible lists are emptied on success alone;
// after a failure page 2 covers them.
void MarketLongHuBangZxsbPanel::OnStockSeatRsp(bool ok, const data_web_signal::GetLhbLastestOnListStockBranchRsp& reply) {
  if (reply.id != seat_request_id_) return;
  buy_seats_ = reply.buyBranch;
  sell_seats_ = reply.sellBranch;
  if (!ok) {
    SelectTab(seat_tab_, 2);
    return;
  }
  for (DuiLib::CContainerUI* list : {buy_list_, sell_list_})
    if (list) list->RemoveAll();
  // One side alone may be empty: with buyers but no sellers the lists are still shown.
  if (buy_seats_.empty() && sell_seats_.empty()) {
    SelectTab(seat_tab_, 2);
    return;
  }
  FillSeatList(buy_list_, buy_seats_);
  FillSeatList(sell_list_, sell_seats_);
  SelectTab(seat_tab_, 0);
}

// Adds to what the list holds, so the caller empties it first. The position i goes to the item for
// its display; an item whose layout cannot be built is skipped, and those after it keep their own
// positions.
void MarketLongHuBangZxsbPanel::FillSeatList(DuiLib::CContainerUI* list, const std::vector<data_web_signal::LhbBranch>& seats) {
  if (!list) return;
  for (size_t i = 0; i < seats.size(); ++i) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* item = builder.Create(kSeatItemLayout, nullptr, nullptr, GetManager(), nullptr);
    if (!item) continue;
    kline_marks::FillSeatItem(item, seats[i], static_cast<int>(i));
    list->Add(item);
  }
}

// Takes selection changes of the whole page: the bottom switch flips the lower area's visibility,
// the four period options ask for the list again, and other senders fall through without effect.
void MarketLongHuBangZxsbPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == L"op_bottom_switch") {
    if (DuiLib::CControlUI* bottom = GetManager()->FindSubControlByName(this, L"bottom_layout"))
      bottom->SetVisible(!bottom->IsVisible());
    return;
  }
  static const wchar_t* const kPeriods[] = {L"option_lhb_one", L"option_lhb_two", L"option_lhb_three", L"option_lhb_all"};
  for (const wchar_t* period : kPeriods) {
    if (name == period) {
      RequestStockList(GetSelectDate());
      return;
    }
  }
}

void MarketLongHuBangZxsbPanel::OnDatePicked(DuiLib::TNotifyUI& msg) {
  (void)msg;
  RequestStockList(GetSelectDate());
  SelectTab(main_tab_, 1);
}

void MarketLongHuBangZxsbPanel::OnRetry(DuiLib::TNotifyUI& msg) { OnDatePicked(msg); }

// The menu opens at the button's lower left corner, 6 pixels down: a button with left 20 and
// bottom 50 gives client point (20, 56), which is turned into screen coordinates for ShowAt.
void MarketLongHuBangZxsbPanel::OnIndustryButton(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (search_tip_) search_tip_->SetVisible(false);
  if (!menu_ || !industry_btn_) return;
  const RECT rc = industry_btn_->GetPos();
  POINT at{rc.left, rc.bottom + kMenuDrop};
  if (GetManager()) ClientToScreen(GetManager()->GetPaintWindow(), &at);
  menu_->ShowAt(at.x, at.y);
}

// Finds an industry by exact code first, then by exact name, after dropping all white space, inner
// blanks included. Either way the name ends up on the button and in the filter, so a typed code is
// replaced by the name of its block.
void MarketLongHuBangZxsbPanel::OnSearchClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (!search_edit_ || !industry_btn_) return;
  std::wstring text;
  for (wchar_t c : std::wstring(search_edit_->GetText().GetData()))
    if (!std::iswspace(static_cast<wint_t>(c))) text += c;
  auto not_found = [this] {
    // The text is cleared before the tip is shown because OnTextChanged hides the tip; in the
    // other order a change notification from the clearing could take it away at once.
    search_edit_->SetText(L"");
    if (search_tip_) search_tip_->SetVisible(true);
  };
  if (text.empty()) return not_found();
  // Codes and names of the block file are GBK text.
  const std::string ansi = WideToAnsi(text);
  std::wstring name;
  for (const data_center::BlockInfo& block : industries_) {
    if (block.code == ansi) {
      name = AnsiToWide(block.name);
      break;
    }
  }
  if (name.empty()) {
    for (const data_center::BlockInfo& block : industries_) {
      if (block.name == ansi) {
        name = text;
        break;
      }
    }
  }
  if (name.empty()) return not_found();
  SetIndustryButton(name);
  ApplyIndustryFilter(name);
}

// Turns the picked code into the block's name, since the filter compares names. An empty or
// unknown code still clears the search text but leaves the button and the grid as they were.
void MarketLongHuBangZxsbPanel::OnIndustryPicked(const std::wstring& code) {
  if (search_edit_) search_edit_->SetText(L"");
  data_center::MarketCodeInfo info;
  if (code.empty() || !industry_btn_ ||
      !data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(kBlockMarket, WideToAnsi(code), info))
    return;
  const std::wstring name = AnsiToWide(info.sName);
  SetIndustryButton(name);
  ApplyIndustryFilter(name);
}

// Starts from records_, not from the rows in the grid, so choosing a second industry replaces the
// first instead of narrowing it further. With no match the main and chart tabs turn to page 2 and
// the old model stays beneath.
void MarketLongHuBangZxsbPanel::ApplyIndustryFilter(const std::wstring& name) {
  data_center::BlockFileData& blocks = data_center::CPTDBEngine::GetInstance()->Blocks();
  std::vector<OnListStockItem> passed;
  for (const OnListStockItem& record : records_) {
    std::vector<data_center::BlockInfo> of_stock, records;
    blocks.GetBlocksByCode(static_cast<int16_t>(record.market), record.code, of_stock);
    std::vector<std::string> codes;
    for (const data_center::BlockInfo& b : of_stock) codes.push_back(b.code);
    // The stock lookup supplies the block codes, and this second lookup supplies the block entries
    // for them, whose names are compared below.
    blocks.GetBlksByBlkCodes(codes, records);
    for (const data_center::BlockInfo& block : records) {
      const int32_t type = blocks.GetBlockType(block.code);
      // The type test keeps out a block of another type that happens to bear the same name. The
      // break after a match adds a record once even if several of its blocks fit.
      if ((type == 5 || type == 6) && AnsiToWide(block.name) == name) {
        passed.push_back(record);
        break;
      }
    }
  }
  if (passed.empty()) {
    SelectTab(main_tab_, 2);
    SelectTab(chart_tab_, 2);
    return;
  }
  SelectTab(main_tab_, 0);
  SelectTab(chart_tab_, 0);
  ShowModel(passed);
}

// Undoes the filter from records_ without a new request; the controls are reset even when there
// are no records to show.
void MarketLongHuBangZxsbPanel::OnResetClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (!industry_btn_ || !search_edit_ || !search_tip_) return;
  SetIndustryButton(kNoIndustry);
  search_edit_->SetText(L"");
  search_tip_->SetVisible(false);
  if (records_.empty()) {
    SelectTab(main_tab_, 2);
    SelectTab(chart_tab_, 2);
    return;
  }
  SelectTab(main_tab_, 0);
  SelectTab(chart_tab_, 0);
  ShowModel(records_);
}

void MarketLongHuBangZxsbPanel::OnTextChanged(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (search_tip_) search_tip_->SetVisible(false);
}

void MarketLongHuBangZxsbPanel::OnSetFocus(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (menu_) menu_->Hide();
}

void MarketLongHuBangZxsbPanel::OnZoomIn(DuiLib::TNotifyUI& msg) {
  (void)msg;
  ShowSeatPopup(GetManager() ? GetManager()->GetPaintWindow() : nullptr, buy_seats_, sell_seats_);
}

// wParam points at the picked code, which is copied into a string here; a null pointer becomes an
// empty code, which OnIndustryPicked turns down.
void MarketLongHuBangZxsbPanel::OnMenuPick(DuiLib::TNotifyUI& msg) {
  const wchar_t* picked = reinterpret_cast<const wchar_t*>(msg.wParam);
  OnIndustryPicked(picked ? std::wstring(picked) : std::wstring());
}

bool MarketLongHuBangZxsbPanel::OnPageNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this) return true;
  if (msg->sType == kBlockPicked) {
    OnMenuPick(*msg);
  } else if (msg->sType == kFocusNotify) {
    // A page hidden again before the notification came leaves the focus where it is.
    list_.FocusCurrentRow();
  }
  return true;
}

// The focus is asked for through a queued notification, so FocusCurrentRow runs from OnPageNotify
// after this call has finished showing the charts and the list.
void MarketLongHuBangZxsbPanel::OnShown() {
  for (CKLineChartPanelUI* chart : {kchart_, fchart_})
    if (chart) chart->OnVisible(true);
  list_.Show();
  if (GetManager()) GetManager()->SendNotify(this, kFocusNotify, 0, 0, true);
}

// Besides stopping the charts and the list, asks for the list anew, so the page comes back with a
// fresh one. This also drops an industry filter; the main tab is not moved to its waiting page.
void MarketLongHuBangZxsbPanel::OnHidden() {
  for (CKLineChartPanelUI* chart : {kchart_, fchart_})
    if (chart) chart->OnVisible(false);
  list_.Hide();
  if (menu_) menu_->Hide();
  RequestStockList(GetSelectDate());
}

// Called by the charts, which have this page as their owner: paging there pages the grid.
void MarketLongHuBangZxsbPanel::OnChartPageScroll(bool forward) {
  if (grid_ && grid_->GetGrid()) grid_->GetGrid()->PageScroll(forward);
}

// Hands the detail page all of records_ to step through, even when the grid is filtered. The
// detail opens only if the row's stock is among them, by both market and code, and if the window's
// or the default tag handler exists.
void MarketLongHuBangZxsbPanel::OpenStockDetail(int row) {
  if (!grid_) return;
  const auto index = std::static_pointer_cast<HuShenLHB::GridLHBStockRowIndex>(grid_->GetRowUserData(row));
  if (!index) return;
  HWND window = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  global::IPageTagHandler* handler = FindPageTagHandler(window);
  if (!handler) handler = GetDefaultPageTagHandler();
  if (!handler) return;
  std::vector<StockCodeItem> stocks;
  bool listed = false;
  for (const OnListStockItem& record : records_) {
    StockCodeItem item;
    item.market = static_cast<uint16_t>(record.market);
    item.code = AnsiToWide(record.code);
    stocks.push_back(item);
    listed = listed || (record.market == index->market && record.code == index->code);
  }
  if (!listed) return;
  ::OpenStockDetail(*handler, index->market, index->code, "", stocks, DetailKey::kNone);
}

}  // namespace longhubang
