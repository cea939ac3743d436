/*
 * Lists the stocks a tactic picks and draws the chosen one on a daily chart. The handlers for
 * date, direction, line, tactic and search store the choice and end in RequestTactics, which
 * builds one JSON body, keeps the request's id and sends it through one of three web calls. Three
 * answer handlers bring the result into one row type and meet in ShowTactics, which unlocks the
 * controls and fills the grid and the export list. A chosen row goes to ShowStockInChart, where
 * the tactic decides the indicators. Visibility callbacks reach the page through alive_, which the
 * destructor sets to null.
 */
#include "panels/market/picking/signals/tactics_picker_page.h"

#include <json/value.h>

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <utility>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/json_request.h"
#include "panels/market/picking/common/picker_records.h"
#include "panels/market/picking/signals/export_list.h"
#include "panels/market/picking/signals/signal_page_parts.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/stock_pick_models.h"
#include "webapi/data_web.h"
#include "webapi/json_body.h"
#include "webapi/request_building.h"

namespace picking_signals {

namespace {

// The first sort column holds from creation; the other two are set by ShowTactics after an answer,
// according to the web call that produced it.
constexpr int kFirstSortColumn = 3;
constexpr int kIndexTacticsSortColumn = 2;
constexpr int kTacticsSearchSortColumn = 3;
constexpr int kFrozenColumn = 1;

// The position in this table is the tactic's number, so the order must match the Tactic enum,
// tactic_options_ and the tab_brief pages.
constexpr const wchar_t* kTacticOptions[] = {L"option_sbgs", L"option_syzj", L"option_aizn", L"option_vmt",
                                             L"option_zdy"};

}  // namespace

// The visibility, menu and focus messages have no branch of their own in OnPageNotify; they are
// routed there for grid_notes_, which gets the first look.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolStockPickZhanfaPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHuShenToolStockPickZhanfaPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MarketHuShenToolStockPickZhanfaPanel::OnDirectionSelect)
DUI_ON_MSGTYPE(DuiLib::CDateTimeExUI::kSetTimeNotify, MarketHuShenToolStockPickZhanfaPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHuShenToolStockPickZhanfaPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_RETURN, MarketHuShenToolStockPickZhanfaPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VISIBLESETED, MarketHuShenToolStockPickZhanfaPanel::OnPageNotify)
DUI_ON_MSGTYPE(L"gridlist_menu", MarketHuShenToolStockPickZhanfaPanel::OnPageNotify)
DUI_ON_MSGTYPE(picker::PickerGrid::kFocusGrid, MarketHuShenToolStockPickZhanfaPanel::OnPageNotify)
DUI_END_MESSAGE_MAP()

MarketHuShenToolStockPickZhanfaPanel::MarketHuShenToolStockPickZhanfaPanel(const PageCreateContext& context)
    : MarketHuShenToolStockPickZhanfaPanel(context, kLayout) {}

// Each LastRequest member gets a callback that captures this page; all three callbacks lead to
// ShowTactics, so they differ only in row conversion and sort column.
MarketHuShenToolStockPickZhanfaPanel::MarketHuShenToolStockPickZhanfaPanel(const PageCreateContext& context,
                                                                           std::wstring layout)
    : KitPageWith(context, std::move(layout)),
      days_(picker::kTacticsPickerRecord),
      export_(picker::kTacticsPickerRecord),
      index_tactics_([this](bool ok, const data_web_signal::GetIndexTacticsRsp& rsp) { OnGetIndexTacticsRsp(ok, rsp); }),
      tactics_search_(
          [this](bool ok, const data_web_signal::GetIndexTacticsRsp& rsp) { OnGetTacticsSearchRsp(ok, rsp); }),
      signal_pool_(
          [this](bool ok, const data_web_signal::GetIndexSignalPoolRsp& rsp) { OnGetIndexSignalPoolRsp(ok, rsp); }) {
  SetName(L"market_stock_pick_condition_container");
}

MarketHuShenToolStockPickZhanfaPanel::~MarketHuShenToolStockPickZhanfaPanel() {
  // Callbacks that still hold a copy of alive_ now read null and return. The pointer is empty when
  // OnCreated did not get as far as making it.
  if (alive_) *alive_ = nullptr;
}

DuiLib::CControlUI* MarketHuShenToolStockPickZhanfaPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, L"KLineChartPanel") == 0) return new CKLineChartPanelUI();
  return nullptr;
}

std::vector<page_kit::RoleBinding> MarketHuShenToolStockPickZhanfaPanel::Roles() {
  const picker::PickerRecord& record = picker::kTacticsPickerRecord;
  // A missing control only switches off the steps that need it.
  return {
      page_kit::OptionalRole("date", record.date_picker, &date_picker_),
      page_kit::OptionalRole("direction", L"com_dir", &direction_),
      page_kit::OptionalRole("short line", L"op_short_line", &short_line_),
      page_kit::OptionalRole("middle line", L"op_mid_line", &mid_line_),
      page_kit::OptionalRole("trivanta", kTacticOptions[0], &tactic_options_[0]),
      page_kit::OptionalRole("double win", kTacticOptions[1], &tactic_options_[1]),
      page_kit::OptionalRole("ai", kTacticOptions[2], &tactic_options_[2]),
      page_kit::OptionalRole("volmerant", kTacticOptions[3], &tactic_options_[3]),
      page_kit::OptionalRole("custom", kTacticOptions[4], &tactic_options_[4]),
      page_kit::OptionalRole("brief", L"tab_brief", &tab_brief_),
      page_kit::OptionalRole("lines", L"section_layout", &section_layout_),
      page_kit::OptionalRole("signals", L"zdy_tactic_tlayout", &custom_tiles_),
      page_kit::OptionalRole("calculate", L"customize_tactic_calculate_btn", &calculate_),
      page_kit::OptionalRole("search", L"zhanfa_search_edit", &search_edit_),
      page_kit::OptionalRole("search button", L"zhanfa_search_btn", &search_btn_),
      page_kit::OptionalRole("clear search", L"zhanfa_clear_search_btn", &clear_search_btn_),
      page_kit::OptionalRole("stock tab", L"stock_tab", &stock_tab_),
      page_kit::OptionalRole("retry", L"retry_load", &retry_),
      page_kit::OptionalRole("grid", record.grid_name, &grid_),
      page_kit::OptionalRole("export", record.import_button, &export_button_),
  };
}

bool MarketHuShenToolStockPickZhanfaPanel::OnCreated() {
  days_.InitDatePicker(date_picker_, stock_tab_);
  // Never shown on this page; its enabled state still follows the result.
  if (export_button_) {
    export_button_->SetVisible(false);
    export_button_->SetEnabled(false);
  }
  if (grid_) {
    if (GridCtrl* inner = grid_->GetGrid()) {
      inner->SetDefaultSortColumn(kFirstSortColumn);
      inner->SetSortColumn(kFirstSortColumn, false);
    }
    // The first callback turns a row's data into its stock, or nothing for a row without data; the
    // second draws a row. Both cast the data to IndexTacticsItem, so a model put into this grid
    // must hold rows of that type.
    grid_notes_.Attach(
        grid_, this,
        [](const std::shared_ptr<void>& data) -> std::optional<data_center::structs::StkInfo> {
          if (!data) return std::nullopt;
          return static_cast<const data_web_signal::IndexTacticsItem*>(data.get())->stock;
        },
        [this](int row) { ShowStockInChart(row); });
    grid_->SetNoDataTips(L"暂无数据");
  }
  if (DuiLib::CControlUI* control = GetManager()->FindSubControlByName(this, L"sbgs_kchart"))
    kchart_ = static_cast<CKLineChartPanelUI*>(control->GetInterface(CKLineChartPanelUI::kClassName));
  if (kchart_) PrepareSignalChart(*kchart_);
  // The kit may run the last hide after this class's members are gone: the grid and the chart
  // go with the page then.
  alive_ = std::make_shared<MarketHuShenToolStockPickZhanfaPanel*>(this);
  // The model is fetched on every call, because ShowTactics replaces it with each result. Before
  // the first result the cast gives null and only the chart is told.
  auto show = [alive = alive_](bool shown) {
    MarketHuShenToolStockPickZhanfaPanel* page = *alive;
    if (!page) return;
    if (page->grid_) {
      if (auto* model = dynamic_cast<GridModelPickZhanFaList*>(page->grid_->GetDataModel())) model->SetVisible(shown);
    }
    if (page->kchart_) page->kchart_->OnVisible(shown);
  };
  Follow([show] { show(true); }, [show] { show(false); }, alive_);
  // The combo is set when the page is shown, not here at creation; ShowDirection makes later shows
  // do nothing.
  Follow(
      [alive = alive_] {
        if (MarketHuShenToolStockPickZhanfaPanel* page = *alive) page->ShowDirection();
      },
      [] {}, alive_);
  // The date must be read before the first request, which carries trade_date_; without a picker it
  // stays 0.
  if (date_picker_) trade_date_ = date_picker_->GetSelectDate();
  RequestTactics();
  return true;
}

// Runs its search once per page, so a direction the user picks later is not overwritten when the
// page is shown again. The flag around SelectItem makes OnDirectionSelect ignore the selection
// made here, which would otherwise send a second request.
void MarketHuShenToolStockPickZhanfaPanel::ShowDirection() {
  if (!direction_ || direction_shown_) return;
  direction_shown_ = true;
  // The combo shows the direction the page starts with; showing it asks nothing.
  for (int i = 0; i < direction_->GetCount(); ++i) {
    if (DirectionOfText(direction_->GetItemAt(i)->GetText().GetData()) != trade_type_) continue;
    showing_direction_ = true;
    direction_->SelectItem(i);
    showing_direction_ = false;
    return;
  }
}

// A message that grid_notes_ handles stops here; the rest are told apart by type and then by
// sender. Each sender is compared only after its own pointer is tested, since the controls are
// optional.
void MarketHuShenToolStockPickZhanfaPanel::OnPageNotify(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (grid_notes_.OnPanelNotify(msg)) return;
  if (msg.sType == DuiLib::CDateTimeExUI::kSetTimeNotify) {
    if (date_picker_ && msg.pSender == date_picker_) OnDateChanged();
  } else if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    if ((retry_ && msg.pSender == retry_) || (calculate_ && msg.pSender == calculate_)) {
      RequestTactics();
    } else if (search_btn_ && msg.pSender == search_btn_) {
      OnSearch();
    } else if (clear_search_btn_ && msg.pSender == clear_search_btn_) {
      if (search_edit_) search_edit_->SetText(L"");
      RequestTactics();
    } else if (export_button_ && msg.pSender == export_button_) {
      export_.OnImportPickVisualClick(this);
    }
  } else if (msg.sType == DUI_MSGTYPE_RETURN && msg.pSender) {
    // Return counts only from the visible search edit, recognised by class and name, so the key in
    // another edit starts no search.
    const DuiLib::CDuiString cls = msg.pSender->GetClass();
    if (cls.CompareNoCase(L"EditUI") == 0 && msg.pSender->GetName().CompareNoCase(L"zhanfa_search_edit") == 0 &&
        msg.pSender->IsVisible())
      OnSearch();
  }
}

// Handles the two line options and the five tactic options. A line change keeps the search text,
// while a tactic change clears it, and both send a request at once.
void MarketHuShenToolStockPickZhanfaPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || !tab_brief_ || !section_layout_) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"op_short_line") {
    line_ = 1;
  } else if (name == L"op_mid_line") {
    line_ = 2;
  } else {
    // The index found becomes the tactic: option_aizn is entry 2, which gives kAiIntel and page 2
    // of tab_brief.
    const auto* found = std::find_if(std::begin(kTacticOptions), std::end(kTacticOptions),
                                     [&](const wchar_t* option) { return name == option; });
    // Other options, such as the custom tactic's tiles, end here: a tick is only read when the
    // next request is built.
    if (found == std::end(kTacticOptions)) return;
    tactic_ = static_cast<int>(found - std::begin(kTacticOptions));
    tab_brief_->SelectItem(tactic_);
    section_layout_->SetVisible(tactic_ == kTrivanta);
    if (search_edit_) search_edit_->SetText(L"");
  }
  RequestTactics();
}

// Selections made by ShowDirection and texts that name no direction leave trade_type_ as it was
// and send nothing.
void MarketHuShenToolStockPickZhanfaPanel::OnDirectionSelect(DuiLib::TNotifyUI& msg) {
  if (!direction_ || msg.pSender != direction_ || showing_direction_) return;
  const int type = DirectionOfText(direction_->GetText().GetData());
  if (type == 0) return;
  trade_type_ = type;
  RequestTactics();
}

// Uses date_picker_ untested: its caller has already matched the sender with it.
void MarketHuShenToolStockPickZhanfaPanel::OnDateChanged() {
  if (search_edit_) search_edit_->SetText(L"");
  trade_date_ = date_picker_->GetSelectDate();
  RequestTactics();
}

// A blank text is no search, so the current list stays; the clear button is the way back to the
// unfiltered list.
void MarketHuShenToolStockPickZhanfaPanel::OnSearch() {
  if (!search_edit_ || OnlyBlanks(search_edit_->GetText().GetData())) return;
  RequestTactics();
}

// Locks or frees the choices while a request is out. The calculate button is left out on purpose
// of this list: it follows the signal-pool request and its answer alone.
void MarketHuShenToolStockPickZhanfaPanel::EnableControls(bool enable) {
  if (date_picker_) {
    date_picker_->SetEnabled(enable);
    date_picker_->SetMouseEnabled(enable);
  }
  for (DuiLib::CControlUI* control : std::initializer_list<DuiLib::CControlUI*>{
           direction_, short_line_, mid_line_, search_edit_, search_btn_, clear_search_btn_})
    if (control) control->SetEnabled(enable);
  for (DuiLib::COptionUI* option : tactic_options_)
    if (option) option->SetEnabled(enable);
  if (custom_tiles_) {
    for (int i = 0; i < custom_tiles_->GetCount(); ++i) custom_tiles_->GetItemAt(i)->SetEnabled(enable);
  }
}

void MarketHuShenToolStockPickZhanfaPanel::KeepRequest(int64_t id) {
  // One identifier for every tactic: an answer on any of the three signals to an earlier request
  // is dropped, whichever tactic asked it.
  tactic_id_ = id;
  index_tactics_.Keep(id);
  tactics_search_.Keep(id);
  signal_pool_.Keep(id);
}

// Shows the loading page, builds the body for the current choices and sends it. The address chosen
// in the switch and the web call chosen after it must belong together, because the answer comes
// back on that call's own signal.
void MarketHuShenToolStockPickZhanfaPanel::RequestTactics() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (export_button_) export_button_->SetEnabled(false);
  if (stock_tab_) stock_tab_->SelectItem(picker::kLoadingPage);
  Json::Value root(Json::objectValue);
  root["pageNum"] = 1;
  root["pageSize"] = kPickPageSize;
  root["tradeDate"] = trade_date_;
  root["tradeType"] = trade_type_;
  // The text in the edit goes with every tactic's request; handlers that want an unfiltered list
  // empty the edit before they call.
  if (search_edit_) root["searchItem"] = WideToAnsi(UrlEncodeTypedText(search_edit_->GetText().GetData()));
  const wchar_t* url_key = L"IDR_URL_GET_INDEX_TACTICS";
  std::string tech_type;
  switch (tactic_) {
    case kTrivanta:
      // The line matters to this tactic alone: 1 asks for NEW_TRIVANTA_S, 2 for NEW_TRIVANTA_M.
      if (line_ == 1) root["tacticType"] = "NEW_TRIVANTA_S";
      if (line_ == 2) root["tacticType"] = "NEW_TRIVANTA_M";
      break;
    case kDoubleWin:
      root["tacticType"] = "DOUBLEWIN";
      break;
    case kAiIntel:
      root["tacticType"] = "AIINTEL";
      url_key = L"IDR_URL_GET_TACTICS_SEARCH";
      break;
    case kVolmerant:
      root["tacticType"] = "VOLMERANT";
      url_key = L"IDR_URL_GET_TACTICS_SEARCH";
      break;
    default: {
      if (!custom_tiles_) return;
      chosen_names_.clear();
      for (int i = 0; i < custom_tiles_->GetCount(); ++i) {
        auto* option = static_cast<DuiLib::COptionUI*>(custom_tiles_->GetItemAt(i)->GetInterface(L"Option"));
        if (!option || !option->IsSelected()) continue;
        const std::wstring key = option->GetUserData().GetData();
        // Signals that share an indicator add its name once, so the chart will not draw it twice,
        // while each ticked key is still sent.
        const std::string name = WideToAnsi(indicators_.IndicatorOf(key));
        if (std::find(chosen_names_.begin(), chosen_names_.end(), name) == chosen_names_.end())
          chosen_names_.push_back(name);
        // Two ticked keys A and B build "A,B,", and the last comma is taken off after the loop.
        tech_type += WideToAnsi(key) + ",";
      }
      // No tick leaves the text empty: nothing to take off.
      if (!tech_type.empty()) tech_type.pop_back();
      root["techType"] = tech_type;
      url_key = L"IDR_URL_GET_INDEX_SIGNAL_POOL";
      break;
    }
  }
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  const HttpRequestInfo request = picker::JsonRequest(web, url_key, CompactJsonBody(root));
  // The id is kept before sending, so the answer can be matched however soon it comes. It is also
  // kept when nothing is ticked, so that a late answer to an earlier request cannot replace the
  // no-signal page.
  KeepRequest(request.id);
  const bool nothing_ticked = tactic_ == kCustom && tech_type.empty();
  if (tactic_ == kTrivanta || tactic_ == kDoubleWin) {
    web->GetIndexTactics(request);
  } else if (tactic_ == kAiIntel || tactic_ == kVolmerant) {
    web->GetTacticsSearch(request);
  } else if (!nothing_ticked) {
    // Freed again by OnGetIndexSignalPoolRsp, whether the answer succeeded or failed.
    if (calculate_) calculate_->SetEnabled(false);
    web->GetIndexSignalPool(request);
  } else if (stock_tab_) {
    stock_tab_->SelectItem(kNoSignalPage);
  }
  // With nothing ticked no request went out and no answer would unlock the choices, so they are
  // freed at once; otherwise they are locked until ShowTactics.
  EnableControls(nothing_ticked);
}

void MarketHuShenToolStockPickZhanfaPanel::OnGetIndexTacticsRsp(bool ok, const data_web_signal::GetIndexTacticsRsp& rsp) {
  if (!export_button_) return;
  ShowTactics(ok, rsp.data, kIndexTacticsSortColumn);
}

void MarketHuShenToolStockPickZhanfaPanel::OnGetTacticsSearchRsp(bool ok, const data_web_signal::GetIndexTacticsRsp& rsp) {
  if (!export_button_) return;
  ShowTactics(ok, rsp.data, kTacticsSearchSortColumn);
}

// Pool items name no indicators of their own, so each row gets the whole of chosen_names_, which
// was rebuilt when the request was made. The rows then have the same type as the other tactics'
// rows.
void MarketHuShenToolStockPickZhanfaPanel::OnGetIndexSignalPoolRsp(bool ok,
                                                                   const data_web_signal::GetIndexSignalPoolRsp& rsp) {
  if (!export_button_) return;
  if (calculate_) calculate_->SetEnabled(true);
  std::vector<data_web_signal::IndexTacticsItem> rows;
  rows.reserve(rsp.data.size());
  for (const data_web_signal::IndexSignalPoolItem& item : rsp.data)
    rows.push_back(data_web_signal::IndexTacticsItem{item.stock, item.stockName, item.tradeDate, chosen_names_});
  ShowTactics(ok, rows, kIndexTacticsSortColumn);
}

// Common end of the three answers. Callers must have tested export_button_, which is used here
// without a test.
void MarketHuShenToolStockPickZhanfaPanel::ShowTactics(bool ok, const std::vector<data_web_signal::IndexTacticsItem>& rows,
                                                       int sort_column) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  EnableControls(true);
  // Cleared before the result is judged, so a failed or empty answer leaves no stocks of the
  // previous result to export.
  export_.Clear();
  // A good answer without rows shows page 2, a failed one page 3 with its retry button. The grid
  // keeps its old model behind that page.
  if (!ok || rows.empty()) {
    if (stock_tab_) stock_tab_->SelectItem(ok ? picker::kNoDataPage : picker::kFailedPage);
    export_button_->SetEnabled(false);
    return;
  }
  if (stock_tab_) stock_tab_->SelectItem(picker::kContentPage);
  if (grid_) {
    // The chart still shows a stock of the old result; it is emptied until a new row is chosen.
    if (kchart_) ClearSignalChart(*kchart_);
    grid_->SetFocus();
    auto* model = new GridModelPickZhanFaList;
    // The rows go in before the model is handed to the grid, because the grid sorts it on arrival.
    model->SetData(rows, tactic_, trade_type_);
    // The grid frees the model it replaces and sorts the new one by its current column.
    grid_->SetDataModel(model, kFrozenColumn);
    // On a hidden page the model is left alone; the show callback from OnCreated tells it when the
    // page appears.
    if (IsVisible()) model->SetVisible(true);
    model->RefreshData();
    grid_->Invalidate();
    // Set after the model, so it serves the next one: the first result is sorted by column 3 from
    // OnCreated, and a Trivanta answer leaves column 2 for the result after it.
    if (GridCtrl* inner = grid_->GetGrid()) {
      inner->SetDefaultSortColumn(sort_column);
      inner->SetSortColumn(sort_column, false);
    }
  }
  for (const data_center::structs::StkInfo& stock : ExportList(rows)) export_.Add(stock);
  export_button_->SetEnabled(true);
}

// Clears the chart's indicators, adds those of the current tactic and sets the stock last. A row
// without data changes nothing.
void MarketHuShenToolStockPickZhanfaPanel::ShowStockInChart(int row) {
  if (!kchart_ || !grid_) return;
  const std::shared_ptr<void> data = grid_->GetRowUserData(row);
  if (!data) return;
  const auto& item = *static_cast<const data_web_signal::IndexTacticsItem*>(data.get());
  // Switched off first, so that the setting of the previously drawn row does not carry over; only
  // the loop over the row's own names can switch it on again.
  kchart_->SetMoneyFlowWanted(false);
  RemoveIndicators(*kchart_);
  if (tactic_ == kTrivanta) {
    for (const wchar_t* name : {L"Trevanor123", L"Bivorn", L"Frostel"}) kchart_->AddZB(name);
  } else if (tactic_ == kDoubleWin) {
    for (const wchar_t* name : {L"Trevanor123", L"资金深度", L"资金动量"}) kchart_->AddZB(name);
  } else {
    // For the AI, VOLMERANT and custom tactics the row brings its indicator names as narrow text.
    // A row with 主力资金 and one other name adds both and switches the money flow on.
    for (const std::string& narrow : item.desc) {
      const std::wstring name = AnsiToWide(narrow);
      kchart_->AddZB(name);
      if (DrawsMoneyFlow(name)) kchart_->SetMoneyFlowWanted(true);
    }
  }
  ShowChartStock(*kchart_, item.stock.market, item.stock.code);
}

bool RegisterTacticsPickerPage() {
  return page_kit::RegisterKitPage<MarketHuShenToolStockPickZhanfaPanel>(MarketHuShenToolStockPickZhanfaPanel::kType);
}

}  // namespace picking_signals
