/*
 * Connects the page's combos, month table, day chart, year legend and popups to the seasonality
 * data. A choice of security, range or end year ends in RequestSeasonData, which empties data_ and
 * replaces the registrations; the answers come back through OnRegKLine and refresh the chart or
 * the table. Changing the value mode or hiding a year redraws from data already held. The legend
 * is rebuilt through a notification the page sends to itself, and year_colours_ links its entries
 * to the years left out of the chart and the day popup.
 */
#include "panels/market/picking/seasonal/seasonal_page.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "base/text/encoding.h"
#include "data_center/hq_request.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/picking/seasonal/season_line_chart_frame.h"
#include "panels/market/picking/seasonal/season_page_layout.h"
#include "panels/market/picking/seasonal/season_palette.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/line_chart_ex_ui.h"
#include "webapi/number_text.h"

namespace structs = data_center::structs;

namespace {

constexpr const wchar_t* kPageLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_seasonal_analysis_panel.xml";
constexpr const wchar_t* kMonthItemLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_seasonal_analysis_month_Item.xml";
constexpr const wchar_t* kColourItemLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_seasonal_analysis_color_Item.xml";
// Sent by the page to itself to rebuild the legend. A wParam of 1 means rebuild only if the width
// changed, 0 means rebuild regardless.
constexpr const wchar_t* kUpdateYearColour = L"season_notify_update_year_color";
constexpr const wchar_t* kBlockPicked = L"block_menu_notify_set_block";
constexpr const wchar_t* kCrossMove = L"mousemove_when_drawcross";
constexpr const wchar_t* kSelectAll = L"btn_select_all";
constexpr int16_t kBlockMarket = 8;
constexpr int kMaxEndYears = 100;
constexpr int kDefaultRangeItem = 9;  // ten years
// Two edge cells around twelve months, so the index of a cell between them is also its month
// number, 1 to 12.
constexpr int kMonthCells = 14;
constexpr int kLegendRowHeight = 15;
constexpr int kLegendRowGap = 16;
constexpr int kMenuDrop = 6;
constexpr int kMainWndMoved = 4;
constexpr int kMainWndResized = 5;

std::wstring Format(const wchar_t* format, int value) {
  wchar_t buf[32];
  std::swprintf(buf, 32, format, value);
  return buf;
}

std::wstring Percent(double value) {
  wchar_t buf[48];
  std::swprintf(buf, 48, L"%.2f%%", value);
  return buf;
}

// The result may be null, and it belongs to the caller until it is added to a container.
DuiLib::CControlUI* BuildLayout(const wchar_t* layout, DuiLib::CPaintManagerUI* manager) {
  DuiLib::CDialogBuilder builder;
  return builder.Create(layout, nullptr, nullptr, manager, nullptr);
}

// The screen rectangle of a control.
RECT ScreenRect(DuiLib::CControlUI* control) {
  RECT rc = control->GetPos();
  HWND window = control->GetManager() ? control->GetManager()->GetPaintWindow() : nullptr;
  POINT top_left{rc.left, rc.top}, bottom_right{rc.right, rc.bottom};
  // Without a window the rectangle stays in client coordinates.
  if (window) {
    ClientToScreen(window, &top_left);
    ClientToScreen(window, &bottom_right);
  }
  return RECT{top_left.x, top_left.y, bottom_right.x, bottom_right.y};
}

int AttributeNumber(DuiLib::CControlUI* control, const wchar_t* name) {
  const wchar_t* value = control->GetCustomAttribute(name);
  return value ? CStringToInt(value) : 0;
}

}  // namespace

// The receiver gets two callbacks: one for answers and one that repeats the whole request. The
// registrations send through SendRegistration, so their requests pass through the same receiver.
MarketHuShenToolSeasonalPanel::MarketHuShenToolSeasonalPanel(const PageCreateContext& context)
    : KitPageWith(context, kPageLayout),
      klines_(data_center::answers::RegKLine{},
              [this](const structs::RegKLine_ans& ans, const structs::RegKLine_req& req, const structs::ResultMsg& result) {
                OnRegKLine(ans, req, result);
              },
              [this] { RequestSeasonData(); }),
      registrations_([this](const structs::RegKLine_req& req, int32_t* id) { return SendRegistration(req, id); }) {
  // A colour belongs to a legend position, not to a year. Year 0 marks a position the legend has
  // not filled yet, and HiddenYears skips it.
  for (size_t k = 0; k < year_colours_.size(); ++k) year_colours_[k] = YearColour{false, 0, seasonal::kSeasonPalette[k]};
  GetMainWndStateSignal().connect(this, &MarketHuShenToolSeasonalPanel::OnMainWndState);
}

MarketHuShenToolSeasonalPanel::~MarketHuShenToolSeasonalPanel() {
  // The show and hide callbacks hold this shared pointer too, so clearing its target turns them
  // into no-ops once the page is gone.
  if (alive_) *alive_ = nullptr;
  if (notifying_ && GetManager()) GetManager()->RemoveNotifier(this);
  disconnect_all();
  // The chart goes with the controls; the popup must not reach it afterwards.
  if (day_popup_) day_popup_->SetChart(nullptr);
}

std::vector<page_kit::RoleBinding> MarketHuShenToolSeasonalPanel::Roles() {
  return {
      page_kit::Role("code_type", L"com_code_type", &com_code_type_),
      page_kit::Role("category", L"hy_category_btn", &hy_category_btn_),
      page_kit::Role("clear", L"btn_clear_filter", &btn_clear_filter_),
      page_kit::Role("range", L"com_code_range", &com_code_range_),
      page_kit::Role("end_year", L"com_end_year", &com_end_year_),
      page_kit::Role("type_left", L"com_typeL", &com_typeL_),
      page_kit::Role("type_right", L"com_typeR", &com_typeR_),
      page_kit::Role("change_key", L"hlay_zhangf_color", &hlay_zhangf_color_),
      page_kit::Role("amplitude_key", L"hlay_zhenf_color", &hlay_zhenf_color_),
      page_kit::Role("month_header", L"season_month_header", &month_header_),
      page_kit::Role("table", L"list_season_month", &list_season_month_),
      page_kit::Role("chart", L"linechart_season", &linechart_season_),
      page_kit::Role("legend", L"vlay_year_color", &vlay_year_color_),
  };
}

// The order matters: InitControls hands the chart to the day popup and the categories to the block
// menu, so both are made first. A popup without a window makes the creation fail.
bool MarketHuShenToolSeasonalPanel::OnCreated() {
  HWND window = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  block_menu_ = seasonal::MakeSeasonBlockMenu(window, this);
  day_popup_ = std::make_unique<SeasonLineChartFrame>(window);
  if (!IsWindow(day_popup_->GetHWND())) {
    fw::log::LogError(L"[MarketHuShenToolSeasonalPanel] 创建“季节分析”窗格失败！！！");
    return false;
  }
  InitControls();
  // Hidden, the page keeps its data and its registrations; only its popups go.
  // The kit runs the hide after this class's members are gone when the page goes while shown.
  alive_ = std::make_shared<MarketHuShenToolSeasonalPanel*>(this);
  Follow(
      [alive = alive_] {
        if (MarketHuShenToolSeasonalPanel* page = *alive) page->OnShown();
      },
      [alive = alive_] {
        if (MarketHuShenToolSeasonalPanel* page = *alive) page->HidePopups();
      },
      alive_);
  return true;
}

void MarketHuShenToolSeasonalPanel::Notify(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* sender = msg.pSender;
  bool ours = false;
  // The page listens to the whole window, so the sender's parents are walked until the page itself
  // is found. A null sender finds nothing and is dropped here, before its name is read.
  for (DuiLib::CControlUI* c = sender; c && !ours; c = c->GetParent()) ours = c == this;
  if (!ours) return;
  const std::wstring type = msg.sType.GetData();
  const std::wstring name = sender->GetName().GetData();
  if (type == DUI_MSGTYPE_SETFOCUS) {
    OnSetFocus(msg);
  } else if (type == DUI_MSGTYPE_VISIBLESETED) {
    OnVisibleChanged(msg);
  } else if (type == DUI_MSGTYPE_ITEMSELECT) {
    if (name == L"com_code_range" || name == L"com_end_year" || name == L"com_typeL" || name == L"com_typeR" ||
        name == L"com_code_type")
      OnItemSelect(msg);
  } else if (type == DUI_MSGTYPE_CLICK) {
    if (name == kSelectAll) OnSelectAllClick(msg);
    else if (name == L"btn_clear_filter") OnClearFilterClick(msg);
    else if (name == L"hy_category_btn") OnCategoryButtonClick(msg);
  } else if (type == DUI_MSGTYPE_SELECTCHANGED && name == L"opt_list_header") {
    OnMonthHeaderSelect(msg);
  }
}

// The selections are silent, so OnItemSelect does not run and the members it would set are copied
// from the items here. Sending the request is left to the caller.
void MarketHuShenToolSeasonalPanel::SelectFirstSourceAndRange() {
  SelectWithoutNotice(com_code_type_, 0);
  if (DuiLib::CControlUI* item = com_code_type_->GetItemAt(0)) security_id_ = item->GetUserData().GetData();
  SelectWithoutNotice(com_code_range_, kDefaultRangeItem);
  if (DuiLib::CControlUI* item = com_code_range_->GetItemAt(kDefaultRangeItem))
    year_range_ = CStringToInt(item->GetUserData().GetData());
}

void MarketHuShenToolSeasonalPanel::ShowNoBlock() {
  hy_category_btn_->SetText(kNoBlockText);
  hy_category_btn_->SetToolTip(kNoBlockText);
}

// OnItemSelect returns at once while quiet_ is set. The flag covers just the duration of
// SelectItem, so a notice arriving after the call would be handled as a user's choice.
void MarketHuShenToolSeasonalPanel::SelectWithoutNotice(DuiLib::CComboUI* combo, int index) {
  quiet_ = true;
  combo->SelectItem(index, false);
  quiet_ = false;
}

void MarketHuShenToolSeasonalPanel::InitControls() {
  list_season_month_->GetList()->OnSize.Add(this, [this](void* param) { return OnMonthListSize(param); });
  for (DuiLib::CScrollBarUI* bar : {list_season_month_->GetList()->GetVerticalScrollBar(),
                                    list_season_month_->GetList()->GetHorizontalScrollBar()})
    if (bar) bar->SetBkImage(L"util/bk_scroll.png");
  // The legend wraps to its width, so a new size asks for a rebuild. The 1 restricts it to real
  // width changes, because the rebuild itself sets the legend's height.
  vlay_year_color_->OnSize.Add(this, [this](void*) {
    if (GetManager()) GetManager()->SendNotify(this, kUpdateYearColour, 1, 0, false);
    return true;
  });
  linechart_season_->OnNotify.Add(this, [this](void* param) { return OnChartNotify(param); });
  linechart_season_->SetZeroBased(false);
  day_popup_->SetChart(linechart_season_);
  // Receives the notices sent in the page's own name, such as a picked block or the legend
  // rebuild.
  OnNotify.Add(this, [this](void* param) { return OnPanelNotify(param); });
  // The window's notifications reach the page here; the page takes those of its own controls.
  if (GetManager()) notifying_ = GetManager()->AddNotifier(this);
  LoadIndustryBlocks();

  // The end years run from this year down.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  end_year_ = now.wYear;
  // The year is kept in the item's tag, which later code reads back; the text is for display. The
  // list stops at kFirstEndYear or after 100 items, whichever comes first.
  for (int y = end_year_, n = 0; y >= kFirstEndYear && n < kMaxEndYears; --y, ++n) {
    auto* item = new DuiLib::CListLabelElementUI;
    item->SetText(Format(L"%4d年", y).c_str());
    item->SetTag(static_cast<UINT_PTR>(y));
    com_end_year_->Add(item);
  }
}

void MarketHuShenToolSeasonalPanel::OnShown() {
  if (started_) return;
  // A combo selects only items that are shown, so the first selections wait for the first show;
  // the first end year's selection then asks for the data.
  started_ = true;
  SelectFirstSourceAndRange();
  // Silent, since there is no data to show yet. The end year must be selected last: its notice
  // starts the request, which needs the security and range set above.
  SelectWithoutNotice(com_typeL_, 0);
  SelectWithoutNotice(com_typeR_, 0);
  com_end_year_->SelectItem(0, false);
}

void MarketHuShenToolSeasonalPanel::LoadIndustryBlocks() {
  categories_ = seasonal::IndustryCategories();
  // Without a menu the categories are just kept in the member.
  if (block_menu_) block_menu_->SetCategories(categories_);
}

// Cancels and registrations take different paths. A cancel goes straight to the quote service, and
// the receiver is then told to forget its id, whether or not the cancel went out.
bool MarketHuShenToolSeasonalPanel::SendRegistration(const structs::RegKLine_req& req, int32_t* id) {
  if (req.ePushFlag == structs::kPushCancel) {
    const bool sent = data_center::net::HQ_RegKLine(req, id);
    klines_.Forget(*id);
    return sent;
  }
  // Through the receiver: a request that cannot go out now is asked again when the link is back.
  return klines_.Ask([&req, id](int32_t* out) {
    // The id is needed twice: by the receiver through out, and by the registrations, which store
    // it for the later cancel.
    const bool sent = data_center::net::HQ_RegKLine(req, out);
    *id = *out;
    return sent;
  });
}

// data_ and analysed_ are set before Replace sends anything, so an answer meets the new range and
// passes the security check in OnRegKLine. The range is held to the 20 palette colours, one per
// year; a range of 0 releases the old set and registers nothing.
void MarketHuShenToolSeasonalPanel::RequestSeasonData() {
  year_range_ = std::clamp(year_range_, 0, static_cast<int>(seasonal::kSeasonPalette.size()));
  data_.Clear();
  data_.SetRange(end_year_, year_range_);
  const structs::StkInfo stock = data_center::SecurityIDToStock(CStringToInt(security_id_));
  analysed_ = stock;
  registrations_.Replace(stock.market, stock.code, end_year_, year_range_);
}

void MarketHuShenToolSeasonalPanel::OnRegKLine(const structs::RegKLine_ans& ans, const structs::RegKLine_req& req,
                                               const structs::ResultMsg& result) {
  if (result.code != 0) return;
  // An answer for the previously chosen security can still arrive after a change and must not mix
  // with the new one's bars.
  if (req.market != analysed_.market || req.code != analysed_.code) return;
  std::vector<structs::KLineBar> bars;
  bars.reserve(ans.mapBars.size());
  for (const auto& [key, bar] : ans.mapBars) bars.push_back(bar);
  if (req.eLineType == seasonal::kDayLine) {
    // The chart is redrawn only when data_ reports true for these bars; the month table below
    // follows the same rule.
    if (data_.OnDayBars(bars)) UpdateDayChart();
  } else if (req.eLineType == seasonal::kMonthLine) {
    if (data_.OnMonthBars(bars)) UpdateMonthTable();
  }
}

std::set<int> MarketHuShenToolSeasonalPanel::HiddenYears() const {
  std::set<int> hidden;
  for (const YearColour& row : year_colours_)
    if (row.hidden && row.year != 0) hidden.insert(row.year);
  return hidden;
}

// Clears just the flags. Callers also queue a legend rebuild, so that the options show the new
// state.
void MarketHuShenToolSeasonalPanel::ShowAllYears() {
  for (YearColour& row : year_colours_) row.hidden = false;
}

void MarketHuShenToolSeasonalPanel::UpdateDayChart() {
  // Hidden years are left out when the view is built, so showing or hiding one needs no new
  // request.
  const seasonal::DayChartView view = data_.DayChart(HiddenYears());
  linechart_season_->SetPointValues(view.days, GetManager() ? GetManager()->GetPaintWindow() : nullptr);
  linechart_season_->SetData(charts::LineChartCategoryAxis{}, view.series, charts::LineChartTips{});
  linechart_season_->SetPenWidths(view.widths);
  linechart_season_->Invalidate();
}

void MarketHuShenToolSeasonalPanel::UpdateMonthTable() {
  // The table is rebuilt from nothing each time, so neither the rows nor their cell colours carry
  // over from the other value mode.
  list_season_month_->RemoveAll();
  const seasonal::MonthTableView view = data_.MonthTable(show_change_);
  auto add_row = [&](const std::wstring& edge, const std::map<int, double>& months) {
    DuiLib::CControlUI* built = BuildLayout(kMonthItemLayout, GetManager());
    auto* row = built ? static_cast<DuiLib::CContainerUI*>(built->GetInterface(L"Container")) : nullptr;
    // A layout that fails to build or is not a container adds no row. It has no owner yet, so it
    // is deleted here.
    if (!row) {
      delete built;
      return;
    }
    for (int i = 0; i < row->GetCount() && i < kMonthCells; ++i) {
      DuiLib::CControlUI* cell = row->GetItemAt(i);
      if (std::wstring(cell->GetClass()) != L"LabelUI") continue;
      // Both edge cells carry the row's name, a year or a summary title, so it can be read from
      // either side.
      if (i == 0 || i == kMonthCells - 1) {
        cell->SetText(edge.c_str());
        continue;
      }
      // The cell index is the month: cell 3 looks up March.
      auto value = months.find(i);
      if (value == months.end()) {
        cell->SetText(L"--");
        continue;
      }
      cell->SetText(Percent(value->second).c_str());
      if (std::optional<uint32_t> colour = seasonal::SeasonCellColour(value->second, show_change_))
        cell->SetBkColor(*colour);
    }
    // Widths computed earlier are applied before the row goes in, since the size handler leaves
    // rows alone when its widths have not changed.
    ApplyMonthColumns(row);
    list_season_month_->Add(row);
  };
  for (const seasonal::MonthTableView::Row& row : view.years) add_row(Format(L"%d", row.year), row.months);
  // With a range of 10 the summary rows read 10年最小, 10年最大 and 10年平均. The number is the chosen
  // range, not a count of the years that have data.
  const std::wstring years = Format(L"%d年", year_range_);
  add_row(years + L"最小", view.minimum);
  add_row(years + L"最大", view.maximum);
  add_row(years + L"平均", view.average);
}

void MarketHuShenToolSeasonalPanel::ApplyMonthColumns(DuiLib::CContainerUI* row) const {
  // Empty until the list has had its first usable size. Rows added before that keep their own
  // widths until OnMonthListSize applies the new ones to them.
  if (column_widths_.empty()) return;
  for (int i = 0; i < row->GetCount() && i < static_cast<int>(column_widths_.size()); ++i)
    row->GetItemAt(i)->SetFixedWidth(column_widths_[static_cast<size_t>(i)]);
}

bool MarketHuShenToolSeasonalPanel::OnMonthListSize(void*) {
  const RECT pos = list_season_month_->GetPos();
  const int width = pos.right - pos.left;
  const int rows = list_season_month_->GetCount();
  if (width == 0) return true;
  // Applying widths can lead to another size event, and a scroll bar coming or going changes
  // December's width while the list's size stays the same. Six passes are allowed for one width
  // and row count; after that the event is ignored, which ends such a back and forth.
  if (width == last_table_width_ && rows == last_table_rows_ && column_repeats_ > 5) return true;
  if (width != last_table_width_ || rows != last_table_rows_) column_repeats_ = 0;
  ++column_repeats_;
  last_table_width_ = width;
  last_table_rows_ = rows;

  DuiLib::CScrollBarUI* bar = list_season_month_->GetList()->GetVerticalScrollBar();
  const bool scroll_bar_shown = bar && bar->IsVisible();
  const std::optional<seasonal::MonthColumns> columns = seasonal::LayOutMonthColumns(width, scroll_bar_shown);
  if (!columns || month_header_->GetCount() != kMonthCells) return true;
  std::vector<int> widths(kMonthCells, columns->month);
  // For a list 1400 wide without a scroll bar: 100, eleven months of 99, December 110 and 101,
  // together 1400.
  widths.front() = columns->first;
  widths.back() = columns->last;
  widths[kMonthCells - 2] = columns->december;
  // Stops here when nothing changed, so that NeedUpdate below does not ask for another layout.
  if (widths == column_widths_) return true;
  column_widths_ = widths;
  ApplyMonthColumns(month_header_);
  com_typeL_->SetFixedWidth(columns->first_combo);
  com_typeR_->SetFixedWidth(columns->last_combo);
  for (int i = 0; i < list_season_month_->GetCount(); ++i)
    if (auto* row = dynamic_cast<DuiLib::CContainerUI*>(list_season_month_->GetItemAt(i))) ApplyMonthColumns(row);
  list_season_month_->NeedUpdate();
  return true;
}

void MarketHuShenToolSeasonalPanel::UpdateYearLegend(bool only_when_width_changed) {
  const RECT pos = vlay_year_color_->GetPos();
  const int width = pos.right - pos.left;
  // Setting the height at the end can raise another size event. Its width is the same, so the
  // rebuild ends here instead of repeating.
  if (only_when_width_changed && width == last_legend_width_) return;
  vlay_year_color_->RemoveAll();
  last_legend_width_ = width;

  // The count and the end year come from the combos' current items, not from year_range_ and
  // end_year_. If either has no selection, the legend holds just the button.
  int years = 0, end = 0;
  if (DuiLib::CControlUI* range = com_code_range_->GetItemAt(com_code_range_->GetCurSel()))
    years = CStringToInt(range->GetUserData().GetData());
  if (DuiLib::CControlUI* year = com_end_year_->GetItemAt(com_end_year_->GetCurSel()))
    end = static_cast<int>(year->GetTag());
  if (years <= 0 || end == 0) years = 0;
  // At most one entry per colour: the legend has no more rows to show.
  years = std::min(years, static_cast<int>(year_colours_.size()));

  const seasonal::LegendLayout layout = seasonal::LayOutLegend(width, years);
  std::vector<DuiLib::CHorizontalLayoutUI*> rows;
  auto row_of = [&](int index) {
    // Rows are made when an item first needs them. The loop fills up to the index, so a row whose
    // entry could not be built still exists for the items after it.
    while (static_cast<int>(rows.size()) <= index) {
      auto* row = new DuiLib::CHorizontalLayoutUI;
      row->SetFixedHeight(kLegendRowHeight);
      row->SetPadding(RECT{0, rows.empty() ? 0 : kLegendRowGap, 0, 0});
      vlay_year_color_->Add(row);
      rows.push_back(row);
    }
    return rows[static_cast<size_t>(index)];
  };
  for (int j = 0; j < years; ++j) {
    DuiLib::CControlUI* entry = BuildLayout(kColourItemLayout, GetManager());
    if (!entry) continue;
    const seasonal::LegendPlace& place = layout.entries[static_cast<size_t>(j)];
    entry->SetPadding(RECT{place.left_margin, 0, 0, 0});
    row_of(place.row)->Add(entry);
    YearColour& colour = year_colours_[static_cast<size_t>(j)];
    // Position j stands for the year end - j: with end 2025, j = 3 is 2022 in the fourth colour.
    // HiddenYears reads these years to turn the hidden flags into a set.
    colour.year = end - j;
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(GetManager()->FindSubControlByName(entry, L"option_year"))) {
      // The tag carries the position back to OnYearOptionNotify.
      option->SetTag(static_cast<UINT_PTR>(j));
      option->SetBkColor(colour.colour);
      // A selected option means a hidden year. The false keeps this from raising a change notice,
      // which would redraw the chart for each entry built.
      option->Selected(colour.hidden, false);
      option->OnNotify.Add(this, [this](void* param) { return OnYearOptionNotify(param); });
    }
    if (DuiLib::CControlUI* label = GetManager()->FindSubControlByName(entry, L"lbl_year"))
      label->SetText(Format(L"%04d", end - j).c_str());
  }
  auto* button = new DuiLib::CButtonUI;
  button->SetName(kSelectAll);
  button->SetText(L"全选");
  button->SetAttribute(L"font", L"1500");
  button->SetAttribute(L"autocalcwidth", L"true");
  button->SetFixedWidth(40);
  button->SetAttribute(L"textcolor", L"#FFBCBFC4");
  button->SetAttribute(L"hottextcolor", L"#FF2C7EFF");
  button->SetAttribute(L"pushedtextcolor", L"#FF1563DD");
  button->SetPadding(RECT{layout.select_all.left_margin, 0, 0, 0});
  // The button may need a row of its own: at width 250 three entries fill the first row and it
  // opens the second.
  row_of(layout.select_all.row)->Add(button);

  // The parent gets the same height, so the space around the legend grows and shrinks with its
  // rows.
  vlay_year_color_->SetFixedHeight(layout.height);
  if (DuiLib::CControlUI* parent = vlay_year_color_->GetParent()) parent->SetFixedHeight(layout.height);
}

bool MarketHuShenToolSeasonalPanel::OnYearOptionNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg->sType != DUI_MSGTYPE_SELECTCHANGED) return true;
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg->pSender);
  // The tag is used as an index, so it is checked against the array first.
  if (!option || option->GetTag() >= year_colours_.size()) return true;
  year_colours_[option->GetTag()].hidden = option->IsSelected();
  UpdateDayChart();
  return true;
}

void MarketHuShenToolSeasonalPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  if (quiet_) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"com_code_range" || name == L"com_end_year") {
    // Flags belong to positions, and a new range or end year puts other years there. With 2025
    // hidden at position 0, choosing 2024 would otherwise hide 2024.
    ShowAllYears();
    if (name == L"com_code_range") {
      if (DuiLib::CControlUI* item = com_code_range_->GetItemAt(com_code_range_->GetCurSel()))
        year_range_ = CStringToInt(item->GetUserData().GetData());
    } else if (DuiLib::CControlUI* item = com_end_year_->GetItemAt(com_end_year_->GetCurSel())) {
      end_year_ = static_cast<int>(item->GetTag());
    }
    // The last argument queues the notice, so the legend is rebuilt after this handler has
    // returned.
    GetManager()->SendNotify(this, kUpdateYearColour, 0, 0, true);
    RequestSeasonData();
  } else if (name == L"com_typeL" || name == L"com_typeR") {
    auto* sender = static_cast<DuiLib::CComboUI*>(msg.pSender);
    const int mode = sender->GetCurSel();
    // The combos at both ends of the header mirror each other. The silent selection keeps the
    // second from running this branch again.
    SelectWithoutNotice(sender == com_typeL_ ? com_typeR_ : com_typeL_, mode);
    hlay_zhangf_color_->SetVisible(mode == 0);
    hlay_zhenf_color_->SetVisible(mode != 0);
    show_change_ = mode == 0;
    // Both modes come from the month data already held, so nothing is requested.
    UpdateMonthTable();
  } else if (name == L"com_code_type") {
    if (DuiLib::CControlUI* item = com_code_type_->GetItemAt(com_code_type_->GetCurSel()))
      security_id_ = item->GetUserData().GetData();
    com_code_type_->SetEnabled(true);
    // A source from the combo and an industry block exclude each other: choosing here disables the
    // block button and clears its text, while picking a block disables the combo.
    hy_category_btn_->SetEnabled(false);
    ShowNoBlock();
    RequestSeasonData();
  }
}

bool MarketHuShenToolSeasonalPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Notices from other senders are not for this handler.
  if (msg->pSender != this) return true;
  if (msg->sType == kBlockPicked) {
    const wchar_t* picked = reinterpret_cast<const wchar_t*>(msg->wParam);
    const std::string code = picked ? WideToAnsi(picked) : std::string();
    // The entry form of the lookup: the name form answers true for a code it does not hold.
    data_center::MarketCodeInfo info;
    // A code that is empty or not found leaves the current security and its data as they were; the
    // two controls below are switched all the same. Hidden years stay hidden, since the range and
    // end year have not moved.
    if (!code.empty() && data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(kBlockMarket, code, info)) {
      const std::wstring shown = AnsiToWide(info.sName.c_str());
      hy_category_btn_->SetText(shown.c_str());
      hy_category_btn_->SetToolTip(shown.c_str());
      hy_category_btn_->SetUserData(picked);
      // Stored as decimal text, the form the source combo's items also supply; RequestSeasonData
      // converts it back to a number.
      security_id_ = std::to_wstring(data_center::GetSecurityID(kBlockMarket, code));
      RequestSeasonData();
    }
    com_code_type_->SetEnabled(false);
    hy_category_btn_->SetEnabled(true);
  } else if (msg->sType == kUpdateYearColour) {
    UpdateYearLegend(msg->wParam != 0);
  }
  return true;
}

void MarketHuShenToolSeasonalPanel::OnCategoryButtonClick(DuiLib::TNotifyUI&) {
  if (!block_menu_) return;
  const RECT button = ScreenRect(hy_category_btn_);
  // The menu opens 6 pixels below the button's lower left corner, in screen coordinates.
  block_menu_->ShowAt(button.left, button.bottom + kMenuDrop);
}

// Puts the page back to the first source, the default range and the newest end year. Unlike a
// choice in the source combo or a picked block, it leaves both source controls enabled.
void MarketHuShenToolSeasonalPanel::OnClearFilterClick(DuiLib::TNotifyUI&) {
  ShowAllYears();
  GetManager()->SendNotify(this, kUpdateYearColour, 0, 0, true);
  com_code_type_->SetEnabled(true);
  hy_category_btn_->SetEnabled(true);
  ShowNoBlock();
  SelectFirstSourceAndRange();
  SelectWithoutNotice(com_end_year_, 0);
  // The silent selection does not set end_year_, so it is copied by hand.
  if (DuiLib::CControlUI* item = com_end_year_->GetItemAt(0)) end_year_ = static_cast<int>(item->GetTag());
  // One request for the end state, rather than one per combo that moved on the way.
  RequestSeasonData();
}

void MarketHuShenToolSeasonalPanel::OnSelectAllClick(DuiLib::TNotifyUI&) {
  ShowAllYears();
  UpdateDayChart();
  // The clicked button is part of the legend, and a rebuild removes it. Queuing the notice keeps
  // the button alive until its click has been handled.
  GetManager()->SendNotify(this, kUpdateYearColour, 0, 0, true);
}

bool MarketHuShenToolSeasonalPanel::OnChartNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!day_popup_ || !GetManager()) return true;
  HWND window = GetManager()->GetPaintWindow();
  POINT mouse = msg->ptMouse;
  // The popup is a window placed in screen coordinates, so the mouse is converted to match the
  // chart rectangle below.
  ClientToScreen(window, &mouse);
  const RECT chart = ScreenRect(linechart_season_);
  const int xs = AttributeNumber(linechart_season_, L"xscaleheight");
  const int ys = AttributeNumber(linechart_season_, L"yscalewidth");
  // The plot is the chart less its scales: yscalewidth on both sides, xscaleheight at the bottom
  // and 10 pixels at the top. A missing attribute counts as 0.
  const RECT plot{chart.left + ys, chart.top + 10, chart.right - ys, chart.bottom - xs};

  const int64_t index = static_cast<int64_t>(msg->wParam);
  // This comes before the type check, so a chart notice of another type also hides the popup when
  // its index names no collected day.
  if (index == INT_MAX || index < 0 || static_cast<size_t>(index) >= data_.CollectedDays()) {
    HideDayPopup();
    return true;
  }
  if (msg->sType != kCrossMove) return true;
  const bool inside = mouse.x >= plot.left && mouse.x <= plot.right && mouse.y >= plot.top && mouse.y <= plot.bottom;
  // The popup goes away when lParam is 0 or the mouse has left the plot, even though the index is
  // valid.
  if (msg->lParam == 0 || !inside) {
    HideDayPopup();
    return true;
  }
  const std::optional<seasonal::DayStatsView> stats = data_.DayStats(static_cast<size_t>(index), HiddenYears());
  // Without figures for the day, the popup stays as it was.
  if (!stats) return true;
  // The popup is refilled on each move, so the rows of the previous day must go first.
  day_popup_->ClearRows();
  day_popup_->SetDate(data_.DayAt(static_cast<size_t>(index)));
  for (const seasonal::DayStatsView::Row& row : stats->rows) day_popup_->AddYearRow(row.close, row.year, row.colour_index);
  // Counts the year rows shown, so the titles follow the visible years: with eight rows the
  // average reads 8年平均, even if the range is ten.
  const int rows = static_cast<int>(stats->rows.size());
  day_popup_->AddSummaryRow(stats->average, Format(L"%d年平均", rows));
  day_popup_->AddSummaryRow(stats->maximum, Format(L"%d年最高", rows));
  day_popup_->AddSummaryRow(stats->minimum, Format(L"%d年最低", rows));

  HWND popup = day_popup_->GetHWND();
  // Read before the move, because placement differs for a popup not yet on screen: it gets the
  // first size and is not flipped to the left.
  const bool shown = IsWindowVisible(popup) != FALSE;
  const seasonal::PopupPlace place =
      seasonal::PlaceDayPopup(mouse.x, plot.top, plot.bottom, chart.right, shown, day_popup_->GetFrameWidth(),
                              day_popup_->GetFrameHeight(), day_popup_->RowCount());
  MoveWindow(popup, place.x, place.y, place.width, place.height, TRUE);
  // Shown without activation, so the main window stays active while the mouse moves over the
  // chart.
  if (!shown) ShowWindow(popup, SW_SHOWNOACTIVATE);
  return true;
}

void MarketHuShenToolSeasonalPanel::OnMonthHeaderSelect(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  // An option that was just switched off also sends this notice; only the one switched on opens
  // curves.
  if (!option || !option->IsSelected()) return;
  DuiLib::CControlUI* cell = option->GetParent();
  const int month = cell ? month_header_->GetItemIndex(cell) : -1;
  // The header's cell index is the month. The range check drops the two edge cells and the -1 used
  // when there is no parent cell.
  if (month >= 1 && month <= 12) ShowMonthCurves(month);
}

void MarketHuShenToolSeasonalPanel::ShowMonthCurves(int month) {
  // If the data has no curves for the month, the chart is left as it is.
  if (const std::optional<seasonal::MonthCurvesView> view = data_.MonthCurves(month))
    linechart_season_->ShowSelection(view->column, view->curves);
}

void MarketHuShenToolSeasonalPanel::ResetMonthHeader() {
  for (int i = 0; i < month_header_->GetCount(); ++i) {
    auto* cell = dynamic_cast<DuiLib::CContainerUI*>(month_header_->GetItemAt(i));
    if (!cell) continue;
    // Switched off without a notice, so clearing the header does not come back through
    // OnMonthHeaderSelect.
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(GetManager()->FindSubControlByName(cell, L"opt_list_header")))
      option->Selected(false, false);
  }
}

void MarketHuShenToolSeasonalPanel::HideDayPopup() {
  if (day_popup_ && IsWindowVisible(day_popup_->GetHWND())) ShowWindow(day_popup_->GetHWND(), SW_HIDE);
}

void MarketHuShenToolSeasonalPanel::HideMenu() {
  if (block_menu_) block_menu_->Hide();
}

void MarketHuShenToolSeasonalPanel::HidePopups() {
  HideMenu();
  HideDayPopup();
  // The month curves and the header option that opened them go together; otherwise the header
  // would still mark a month whose curves are closed.
  linechart_season_->HideSelection();
  ResetMonthHeader();
}

// Runs when a control of this page takes the focus, so working elsewhere on the page closes what
// was open.
void MarketHuShenToolSeasonalPanel::OnSetFocus(DuiLib::TNotifyUI&) { HidePopups(); }

void MarketHuShenToolSeasonalPanel::OnVisibleChanged(DuiLib::TNotifyUI& msg) {
  // Controls inside the page send this notice too; only the page's own change counts.
  if (msg.pSender != this) return;
  if (msg.wParam == 0) {
    HideMenu();
    HideDayPopup();
  }
  // Done on showing as well as on hiding, so the page comes back without an open month.
  linechart_season_->HideSelection();
  ResetMonthHeader();
}

void MarketHuShenToolSeasonalPanel::OnMainWndState(int state, HWND window) {
  // The signal can concern another window, so the page compares it with the one it is painted in.
  if (!GetManager() || window != GetManager()->GetPaintWindow()) return;
  if (state != kMainWndMoved && state != kMainWndResized) return;
  if (!linechart_season_) return;
  linechart_season_->HideSelection();
  // The popup has a fixed place on the screen and would be left behind when the main window moves
  // or changes size.
  HideDayPopup();
  ResetMonthHeader();
}
