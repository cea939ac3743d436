/*
 * Runs the pattern picker as a chain of notifications and asynchronous web answers. The message
 * map leads its events to OnPageNotify, which offers them to the grid helper first and then passes
 * them on to the tile, date, retry or import handling. A day's statistics land in stat_map_, and
 * choosing a tile looks its displayed name up there to find the type for the stock list request.
 * That list's answer fills the grid and the hand-over list from the same items, and a chosen grid
 * row then drives the chart. The controls bound through Roles have to be in place before OnCreated
 * runs.
 */
#include "panels/market/picking/pattern/stock_pick_form_page.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <utility>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/kline_form_names.h"
#include "panels/market/picking/common/picker_records.h"
#include "panels/market/picking/pattern/pattern_tiles.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/stock_pick_models.h"
#include "webapi/data_web.h"

namespace picking_pattern {

namespace {

constexpr const wchar_t* kOption = L"form_kline_op";
constexpr const wchar_t* kName = L"form_name";
constexpr const wchar_t* kCount = L"msg_num";
constexpr int kSortColumn = 2;
constexpr int kFrozenColumn = 1;
constexpr int kDailyPeriod = 0;
// The chart's last arguments: the whole history, no intraday day.
constexpr int kAllDates = 0x7FFFFFFF;

// Builds string table keys as well as picture paths; whatever the format, the result with its
// terminator has to fit into 64 characters.
std::wstring FormImage(const wchar_t* format, int number) {
  wchar_t path[64];
  std::swprintf(path, std::size(path), format, number);
  return path;
}

}  // namespace

// One handler takes all the entries, so OnPageNotify has to tell them apart by type and sender. It
// has no branch of its own for the visibility, menu and focus events: they are listed so that
// grid_notes_ gets to see them.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolStockPickFormPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHuShenToolStockPickFormPanel::OnPageNotify)
DUI_ON_MSGTYPE(DuiLib::CDateTimeExUI::kSetTimeNotify, MarketHuShenToolStockPickFormPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHuShenToolStockPickFormPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VISIBLESETED, MarketHuShenToolStockPickFormPanel::OnPageNotify)
DUI_ON_MSGTYPE(L"gridlist_menu", MarketHuShenToolStockPickFormPanel::OnPageNotify)
DUI_ON_MSGTYPE(picker::PickerGrid::kFocusGrid, MarketHuShenToolStockPickFormPanel::OnPageNotify)
DUI_END_MESSAGE_MAP()

MarketHuShenToolStockPickFormPanel::MarketHuShenToolStockPickFormPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      days_(picker::kChartPatternPickerRecord),
      hand_over_(picker::kChartPatternPickerRecord),
      stats_([this](bool ok, const data_web_signal::GetShapeGroupStatRsp& rsp) { OnGetShapeGroupStatRsp(ok, rsp); }),
      stocks_([this](bool ok, const data_web_signal::GetShapeStockListRsp& rsp) { OnGetShapeStockListRsp(ok, rsp); }) {
  SetName(L"market_stock_pick_strategy_container");
}

MarketHuShenToolStockPickFormPanel::~MarketHuShenToolStockPickFormPanel() {
  // Clears the pointer inside the shared box, not the box: the show and hide callbacks hold their
  // own references to it and find null there afterwards. alive_ itself is null when OnCreated
  // never ran.
  if (alive_) *alive_ = nullptr;
}

DuiLib::CControlUI* MarketHuShenToolStockPickFormPanel::CreateControl(const wchar_t* class_name) {
  // The null test has to come first, because wcscmp may not be given a null string.
  if (class_name && wcscmp(class_name, L"KLineChartPanel") == 0) return new CKLineChartPanelUI();
  return nullptr;
}

std::vector<page_kit::RoleBinding> MarketHuShenToolStockPickFormPanel::Roles() {
  const picker::PickerRecord& record = picker::kChartPatternPickerRecord;
  // The five plain roles are used without null checks in the rest of the class, so moving one of
  // them to OptionalRole means adding checks wherever it is used.
  return {
      page_kit::Role("date", record.date_picker, &select_datetime_),
      page_kit::Role("grid", record.grid_name, &grid_),
      page_kit::Role("statistics tab", L"form_tab", &form_tab_),
      page_kit::Role("stock tab", L"stock_tab", &stock_tab_),
      page_kit::Role("tiles", L"form_tlayout", &form_tlayout_),
      page_kit::OptionalRole("import", record.import_button, &import_),
      page_kit::OptionalRole("retry", L"retry_load", &retry_),
      page_kit::OptionalRole("stock retry", L"stock_retry_load", &stock_retry_),
  };
}

bool MarketHuShenToolStockPickFormPanel::OnCreated() {
  PrepareTiles(form_tlayout_);
  // There is nothing to hand over yet; the answer with the first non-empty stock list enables the
  // button.
  if (import_) {
    import_->SetEnabled(false);
    import_->SetVisible(false);
  }
  if (GridCtrl* inner = grid_->GetGrid()) {
    inner->SetSortColumn(kSortColumn, false);
    inner->SetDefaultSortColumn(kSortColumn);
  }
  // Rows carry untyped data. The cast holds only while the grid's model supplies ShapeStockItem
  // rows, which ShowStockInChart relies on as well, so a model with another row type needs both
  // places changed.
  grid_notes_.Attach(
      grid_, this,
      [](const std::shared_ptr<void>& data) -> std::optional<data_center::structs::StkInfo> {
        if (!data) return std::nullopt;
        const auto* item = static_cast<const data_web_signal::ShapeStockItem*>(data.get());
        return data_center::structs::StkInfo{static_cast<int16_t>(item->market), item->code};
      },
      [this](int row) { ShowStockInChart(row); });
  // The chart is not among the roles: a layout without it still gives a working page, and the
  // later uses of kchart_ check for null.
  if (DuiLib::CControlUI* control = GetManager()->FindSubControlByName(this, L"kchart"))
    kchart_ = static_cast<CKLineChartPanelUI*>(control->GetInterface(CKLineChartPanelUI::kClassName));
  if (kchart_) {
    kchart_->SetPeriod(kDailyPeriod);
    kchart_->SetOwnerFlag(false);
  }
  // The kit may run the last hide after this class's members are gone: the grid and the chart
  // go with the page then.
  alive_ = std::make_shared<MarketHuShenToolStockPickFormPanel*>(this);
  // The callback holds the box rather than the page, and reads the page pointer out of it at the
  // time of the call.
  auto show = [alive = alive_](bool shown) {
    MarketHuShenToolStockPickFormPanel* page = *alive;
    if (!page) return;
    // The model is looked up on each call because every non-empty stock list puts a new one into
    // the grid. Before the first list the cast gives null and only the chart is told.
    if (auto* model = dynamic_cast<GridModelPickFormList*>(page->grid_->GetDataModel())) model->SetVisible(shown);
    if (page->kchart_) page->kchart_->OnVisible(shown);
  };
  Follow([show] { show(true); }, [show] { show(false); }, alive_);
  // Last: the day list's answer chooses the newest day, which asks for its statistics.
  days_.InitDatePicker(select_datetime_, form_tab_);
  return true;
}

// Gives null for a null tile or a page without a manager, so that callers need to test only the
// result.
DuiLib::CControlUI* MarketHuShenToolStockPickFormPanel::InTile(DuiLib::CControlUI* tile, const wchar_t* name) const {
  return tile && GetManager() ? GetManager()->FindSubControlByName(tile, name) : nullptr;
}

void MarketHuShenToolStockPickFormPanel::OnPageNotify(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The grid helper comes first, and a notification it claims goes no further.
  if (grid_notes_.OnPanelNotify(msg)) return;
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    OnPatternSelected(msg.pSender);
  } else if (msg.sType == DuiLib::CDateTimeExUI::kSetTimeNotify) {
    if (msg.pSender == select_datetime_) OnDateChanged();
  } else if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    // The sender is known not to be null here, so a retry button the layout lacks, whose member
    // stays null, can't match by accident.
    if (msg.pSender == retry_ || msg.pSender == stock_retry_) {
      OnRetryLoad(msg.pSender);
    } else if (import_ && msg.pSender == import_) {
      hand_over_.OnImportPickVisualClick(this);
    }
  }
}

void MarketHuShenToolStockPickFormPanel::OnDateChanged() {
  // When the picker yields no day, nothing is asked and both tabs keep the page they show.
  const std::string day = days_.GetSelectDateString();
  if (!day.empty()) RequestShapeGroupStat(day);
}

// Takes the day from the picker again and the pattern from current_type_, which
// RequestShapeStockList stored when it sent the list request being repeated.
void MarketHuShenToolStockPickFormPanel::OnRetryLoad(DuiLib::CControlUI* sender) {
  const std::string day = days_.GetSelectDateString();
  if (day.empty()) return;
  if (sender == retry_) {
    RequestShapeGroupStat(day);
  } else {
    RequestShapeStockList(current_type_, day);
  }
}

void MarketHuShenToolStockPickFormPanel::RequestShapeGroupStat(const std::string& day) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  form_tab_->SelectItem(picker::kLoadingPage);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  CParamTemplate params;
  params.SetParam(L"TRADEDATE", AnsiToWide(day).c_str());
  const HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_SHAPE_GROUP_STAT", params);
  // The id is stored before the request leaves, so that an answer can't come in ahead of the id it
  // is matched with. Storing it also makes the answer to an earlier statistics request count no
  // longer.
  stats_.Keep(request.id);
  web->GetShapeGroupStat(request);
}

void MarketHuShenToolStockPickFormPanel::OnGetShapeGroupStatRsp(bool ok, const data_web_signal::GetShapeGroupStatRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A failure leaves stat_map_ with the last good statistics; only the tab's page changes.
  if (!ok) {
    form_tab_->SelectItem(picker::kFailedPage);
    return;
  }
  form_tab_->SelectItem(picker::kContentPage);
  // Has to be stored before the tiles are refreshed: the refresh selects the first tile, and
  // OnPatternSelected looks that tile's type and count up in this map.
  stat_map_ = rsp.dataList;
  RefreshPatternTiles();
}

void MarketHuShenToolStockPickFormPanel::RefreshPatternTiles() {
  ShowTileCounts(GetManager(), form_tlayout_, stat_map_);
  if (form_tlayout_->GetCount() == 0) return;
  DuiLib::CControlUI* first = form_tlayout_->GetItemAt(0);
  DuiLib::CControlUI* name = InTile(first, kName);
  auto* option = dynamic_cast<DuiLib::COptionUI*>(InTile(first, kOption));
  if (!option) return;
  // Worked out before the option is selected, because the selection can run OnPatternSelected at
  // once and that changes current_name_. If the user was on the third tile, a test made afterwards
  // would find the first tile current already and ask for its list twice.
  const bool current = name && current_name_ == name->GetText().GetData();
  option->Selected(true);
  // An option that is already selected reports nothing: the list of the current pattern is
  // asked again all the same.
  if (current) OnPatternSelected(option);
}

void MarketHuShenToolStockPickFormPanel::OnPatternSelected(DuiLib::CControlUI* sender) {
  // Other controls report selection changes as well, so only options with the tile option's name
  // pass. The tile is the option's grandparent, which means the layout must keep exactly one
  // container between the two.
  if (!sender || sender->GetName() != kOption || !sender->GetParent() || !sender->GetParent()->GetParent()) return;
  DuiLib::CControlUI* tile = sender->GetParent()->GetParent();
  DuiLib::CControlUI* name = InTile(tile, kName);
  if (!name || !InTile(tile, kCount)) {
    ShowNoStocks();
    return;
  }
  current_name_ = name->GetText().GetData();
  // -1 stands for a pattern the statistics don't hold. A pattern found with a count of 0 keeps its
  // real type but still ends at the no-data page.
  int type = -1;
  int count = -1;
  auto it = stat_map_.find(WideToAnsi(current_name_));
  if (it != stat_map_.end()) {
    type = it->second.patternType;
    count = it->second.patternCount;
  }
  DuiLib::CControlUI* big = GetManager()->FindSubControlByName(this, L"form_kline_big");
  DuiLib::CControlUI* big_name = GetManager()->FindSubControlByName(this, L"form_name_big");
  DuiLib::CControlUI* brief = GetManager()->FindSubControlByName(this, L"form_brief");
  // The large picture and the description are filled before the count is looked at, so a pattern
  // without securities is still explained. They change together or not at all.
  if (big && big_name && brief) {
    // Picture and description go by the name map's number, while the stock request below goes by
    // the type the statistics give. That is why a pattern absent from the statistics can still be
    // shown here.
    const int number = picking::GetKLineFormNameMap().GetKLineFormType(current_name_);
    big->SetBkImage(FormImage(L"res\\tool\\form\\l_%d.png", number).c_str());
    big_name->SetText(current_name_.c_str());
    brief->SetText(StringBundle::GetText(FormImage(L"IDR_TEXT_KLINE_FORM_BRIEF_%d", number).c_str()).c_str());
  }
  if (type != -1 && count > 0) {
    const std::string day = days_.GetSelectDateString();
    if (!day.empty()) RequestShapeStockList(type, day);
    return;
  }
  ShowNoStocks();
}

void MarketHuShenToolStockPickFormPanel::ShowNoStocks() {
  stock_tab_->SelectItem(picker::kNoDataPage);
  // The hand-over list is not emptied here, so when a tile without securities is chosen, it is the
  // disabled button that keeps an earlier pattern's list from being handed over.
  if (import_) import_->SetEnabled(false);
}

// Covers the two choices that lead to a new stock list, the day and the tile. The stock list's
// retry button needs no lock of its own, since the loading page has taken the place of the failed
// page it belongs to.
void MarketHuShenToolStockPickFormPanel::EnableSelection(bool enable) {
  select_datetime_->SetEnabled(enable);
  select_datetime_->SetMouseEnabled(enable);
  form_tlayout_->SetEnabled(enable);
}

void MarketHuShenToolStockPickFormPanel::RequestShapeStockList(int pattern_type, const std::string& day) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (import_) import_->SetEnabled(false);
  EnableSelection(false);
  stock_tab_->SelectItem(picker::kLoadingPage);
  // Remembered before anything is sent, so that a retry after a failure can repeat the same
  // pattern.
  current_type_ = pattern_type;
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  CParamTemplate params;
  params.SetParam(L"TRADEDATE", AnsiToWide(day).c_str());
  params.SetParam(L"FORMTYPE", std::to_wstring(pattern_type).c_str());
  const HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_SHAPE_STOCK_LIST", params);
  // As with the statistics, the id must be known before the answer can come.
  stocks_.Keep(request.id);
  web->GetShapeStockList(request);
}

void MarketHuShenToolStockPickFormPanel::OnGetShapeStockListRsp(bool ok, const data_web_signal::GetShapeStockListRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!import_) return;
  EnableSelection(true);
  // Emptied before the outcome is examined, so neither a failed nor an empty answer leaves the
  // previous pattern's securities in the list.
  hand_over_.Clear();
  if (!ok) {
    stock_tab_->SelectItem(picker::kFailedPage);
    import_->SetEnabled(false);
    return;
  }
  if (rsp.stockIds.empty()) {
    ShowNoStocks();
    return;
  }
  stock_tab_->SelectItem(picker::kContentPage);
  grid_->SetFocus();
  auto* model = new GridModelPickFormList;
  // The model gets its rows before it goes into the grid, so the grid never holds this model
  // empty.
  model->SetData(rsp.stockIds);
  // The grid frees the model it replaces.
  grid_->SetDataModel(model, kFrozenColumn);
  // The show callback set up in OnCreated reaches only the model that is in the grid when it runs.
  // A model created while the page is already visible has missed that call and must be told here.
  if (IsVisible()) model->SetVisible(true);
  model->RefreshData();
  grid_->Invalidate();
  // Filled from the answer and not from the grid, so sorting the grid has no influence on it. The
  // button is enabled only after the list is complete.
  for (const data_web_signal::ShapeStockItem& item : rsp.stockIds)
    hand_over_.Add(data_center::structs::StkInfo{static_cast<int16_t>(item.market), item.code});
  import_->SetEnabled(true);
}

void MarketHuShenToolStockPickFormPanel::ShowStockInChart(int row) {
  // Called by the grid helper for a row. A page without a chart, or a row without data, leaves
  // things as they are.
  if (!kchart_) return;
  const std::shared_ptr<void> data = grid_->GetRowUserData(row);
  if (!data) return;
  const auto& item = *static_cast<const data_web_signal::ShapeStockItem*>(data.get());
  // Unbound first, so that the same security loads again with its new span.
  kchart_->SetStock(-1, L"", true, kAllDates, 0);
  // The factor appends four zero digits to each end of the span: 20261201 becomes 202612010000,
  // which no longer fits into 32 bits. The span is set between the two SetStock calls so that it
  // is in place when the security loads.
  kchart_->SetMarkRange(item.firstNumber * 10000, item.secondNumber * 10000, false);
  kchart_->SetStock(static_cast<int16_t>(item.market), AnsiToWide(item.code), true, kAllDates, 0);
}

bool RegisterStockPickFormPage() {
  return page_kit::RegisterKitPage<MarketHuShenToolStockPickFormPanel>(MarketHuShenToolStockPickFormPanel::kType);
}

}  // namespace picking_pattern
