/*
 * Turns the user's choices into two chained web requests and shows their answers. The direction,
 * signal, day and period are kept in fields; a change of them leads to RequestSignalStockList,
 * whose answer fills the grid and the export list. A stock row chosen in the grid sets stock_id_
 * and leads to RequestStockShapeList, whose answer ends in ShowShapeSignals, which rebuilds the
 * labels and the chart. Both requests lock the choices and show a loading page, and both answer
 * handlers unlock them before anything else is shown. OnCreated has to run first, as it connects
 * the lists, the grid and the chart to these steps.
 */
#include "panels/market/picking/pattern/multi_signal_page.h"

#include <json/value.h>

#include <cwchar>
#include <utility>

#include "base/text/encoding.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/json_request.h"
#include "panels/market/picking/common/picker_records.h"
#include "ui/controls/chart_text.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/small_controls_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/stock_pick_models.h"
#include "webapi/data_web.h"
#include "webapi/json_body.h"

namespace picking_pattern {

namespace {

// The event type by which a chosen stock row reaches OnPanelNotify; it has to match the sender's
// text exactly.
constexpr const wchar_t* kStockRowSelected = L"stockitemselected";
constexpr int kGridSortColumn = 2;
constexpr int kGridFrozenColumn = 1;
constexpr int kChartDailyPeriod = 0;
constexpr int kChartAllDates = 0x7FFFFFFF;
constexpr const wchar_t* kVolume = L"VOL";

// One entry of the period combo: the text is compared with what the combo shows, and the days go
// out as shapeDatePeriod. Choosing 近三个月, for instance, sends 60.
struct Period {
  const wchar_t* text;
  int days;
};
// The 20 of 近一个月 is also the starting value of period_, and SelectFirstSignals looks for that same
// text. The three places have to change together, or the combo would show one period while another
// is sent.
constexpr Period kPeriods[] = {{L"近一周", 5}, {L"近一个月", 20}, {L"近三个月", 60}};

}  // namespace

std::wstring PatternLabelMarkup(const data_web_signal::StockShapeItem& pattern) {
  // The name comes from the service: escaped, it cannot bring an image or a colour of its own.
  const std::wstring name = DuiLib::CRenderEngine::EscapeMarkup(AnsiToWide(pattern.patternName).c_str()).str();
  // Three runs with a blank between them: the day in grey, the name in orange, the closing word in
  // grey. PatternLabelPlainText has to keep the same words and blanks, since it is what gives the
  // label its width.
  return L"{f 1600}{c #E5E5E5}" + grid_models::TradeDateText(pattern.startDate) + L"出现{/c}{/f} {f 1600}{c #FF8A1C}" +
         name + L"{/c}{/f} {f 1600}{c #E5E5E5}信号{/c}{/f}";
}

// The name stays unescaped here because this text is measured and not parsed as markup; escape
// characters would make the label too wide.
std::wstring PatternLabelPlainText(const data_web_signal::StockShapeItem& pattern) {
  return grid_models::TradeDateText(pattern.startDate) + L"出现 " + AnsiToWide(pattern.patternName) + L" 信号";
}

// Clicks and date changes share OnPageNotify, which tells them apart again by type and sender.
// Selections inside the two signal lists are handled by listeners added in OnCreated.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolStockPickFormMultiSignalPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHuShenToolStockPickFormMultiSignalPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MarketHuShenToolStockPickFormMultiSignalPanel::OnPeriodSelect)
DUI_ON_MSGTYPE(DuiLib::CDateTimeExUI::kSetTimeNotify, MarketHuShenToolStockPickFormMultiSignalPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHuShenToolStockPickFormMultiSignalPanel::OnPageNotify)
DUI_END_MESSAGE_MAP()

MarketHuShenToolStockPickFormMultiSignalPanel::MarketHuShenToolStockPickFormMultiSignalPanel(
    const PageCreateContext& context)
    : MarketHuShenToolStockPickFormMultiSignalPanel(context, kLayout) {}

// The day picker and the export list are set up from the same picker record that Roles takes
// control names from. The two request holders get callbacks into this page and pass on the answer
// to the request last kept.
MarketHuShenToolStockPickFormMultiSignalPanel::MarketHuShenToolStockPickFormMultiSignalPanel(
    const PageCreateContext& context, std::wstring layout)
    : KitPageWith(context, std::move(layout)),
      days_(picker::kMultiSignalPickerRecord),
      export_(picker::kMultiSignalPickerRecord),
      signals_([this](bool ok, const data_web_signal::GetMultiSignalStockListRsp& rsp) {
        OnGetMultiSignalStockListRsp(ok, rsp);
      }),
      shapes_([this](bool ok, const data_web_signal::GetStockShapeListRsp& rsp) { OnGetStockShapeListRsp(ok, rsp); }) {
  SetName(L"market_stock_pick_form_multi_signal_container");
}

MarketHuShenToolStockPickFormMultiSignalPanel::~MarketHuShenToolStockPickFormMultiSignalPanel() {
  // Clears the pointer that the show and hide callbacks share, so one that runs after this point
  // finds null and returns. The holder itself is empty when OnCreated never ran.
  if (alive_) *alive_ = nullptr;
  OnNotify.Remove(this);
  // The lists are controls of the page and are still there at this point, so their listeners,
  // which capture this page, are taken off before its members go.
  for (DuiLib::CListUI* list : {buy_list_, sell_list_})
    if (list) list->OnNotify.Remove(this);
}

// Supplies the one control class that this page adds to the layout; null leaves any other name to
// the rest of the builder.
DuiLib::CControlUI* MarketHuShenToolStockPickFormMultiSignalPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, L"KLineChartPanel") == 0) return new CKLineChartPanelUI();
  return nullptr;
}

// Searches below this page only, so an equal name on another page is not found. Null while the
// page has no manager yet. The cast is there because the search takes a non-const control.
DuiLib::CControlUI* MarketHuShenToolStockPickFormMultiSignalPanel::Find(const wchar_t* name) const {
  return GetManager() ? GetManager()->FindSubControlByName(const_cast<MarketHuShenToolStockPickFormMultiSignalPanel*>(this), name)
                      : nullptr;
}

std::vector<page_kit::RoleBinding> MarketHuShenToolStockPickFormMultiSignalPanel::Roles() {
  const picker::PickerRecord& record = picker::kMultiSignalPickerRecord;
  // The page does what it can without any of them; a step that needs a missing one does nothing.
  return {
      page_kit::OptionalRole("index tab", L"index_tab", &index_tab_),
      page_kit::OptionalRole("buy list", L"buy_index_list", &buy_list_),
      page_kit::OptionalRole("sell list", L"sell_index_list", &sell_list_),
      page_kit::OptionalRole("buy", L"op_buy", &op_buy_),
      page_kit::OptionalRole("sell", L"op_sell", &op_sell_),
      page_kit::OptionalRole("period", L"com_date_period", &period_combo_),
      page_kit::OptionalRole("date", record.date_picker, &date_picker_),
      page_kit::OptionalRole("stock tab", L"stock_tab", &stock_tab_),
      page_kit::OptionalRole("shape tab", L"shape_tab", &shape_tab_),
      page_kit::OptionalRole("grid", record.grid_name, &grid_),
      page_kit::OptionalRole("headline", L"index_signal", &index_signal_),
      page_kit::OptionalRole("patterns", L"shape_signal_hlayout", &shape_layout_),
      page_kit::OptionalRole("export", record.import_button, &export_button_),
      page_kit::OptionalRole("retry", L"retry_load", &retry_),
      page_kit::OptionalRole("shape retry", L"shape_retry_load", &shape_retry_),
  };
}

bool MarketHuShenToolStockPickFormMultiSignalPanel::OnCreated() {
  // Both lists or neither: the page works with them as a pair, and later steps check for both as
  // well.
  if (buy_list_ && sell_list_) {
    for (DuiLib::CListUI* list : {buy_list_, sell_list_})
      list->OnNotify.Add(this, [this](void* param) { return OnSignalListNotify(param); });
  }
  // Never shown on this page; its enabled state still follows the result.
  if (export_button_) {
    export_button_->SetVisible(false);
    export_button_->SetEnabled(false);
  }
  days_.InitDatePicker(date_picker_, stock_tab_);
  if (grid_) {
    // The sort column is set on the inner grid before any model exists. Each model that an answer
    // brings later is sorted by the grid's current column, so this setting covers the first one
    // too.
    if (GridCtrl* inner = grid_->GetGrid()) {
      inner->SetDefaultSortColumn(kGridSortColumn);
      inner->SetSortColumn(kGridSortColumn, false);
    }
    grid_->Init(GetManager(), this);
    grid_->SetNoDataTips(L"暂无数据");
  }
  // A control of another class under this name gives null here, and the chart steps are then
  // skipped.
  if (DuiLib::CControlUI* control = Find(L"kchart"))
    kchart_ = static_cast<CKLineChartPanelUI*>(control->GetInterface(CKLineChartPanelUI::kClassName));
  if (kchart_) {
    kchart_->SetPeriod(kChartDailyPeriod);
    kchart_->SetWatchListKeys(true);
    kchart_->SetOwnerFlag(false);
  }
  // The kit may run the last hide after this class's members are gone: the grid and the chart
  // go with the page then.
  alive_ = std::make_shared<MarketHuShenToolStockPickFormMultiSignalPanel*>(this);
  // Captures the shared holder and not the page, so it can be called after the page is gone. The
  // model is looked up at each call because every good answer replaces it; before the first answer
  // there may be none of this type, and the cast then gives null.
  auto show = [alive = alive_](bool shown) {
    MarketHuShenToolStockPickFormMultiSignalPanel* page = *alive;
    if (!page) return;
    if (page->grid_) {
      if (auto* model = dynamic_cast<GridModelMutilSignal*>(page->grid_->GetDataModel())) model->SetVisible(shown);
    }
    if (page->kchart_) page->kchart_->OnVisible(shown);
  };
  Follow([show] { show(true); }, [show] { show(false); }, alive_);
  Follow(
      [alive = alive_] {
        // Runs at each show, but SelectFirstSignals acts on the first one only. Hiding needs no
        // step of its own here.
        if (MarketHuShenToolStockPickFormMultiSignalPanel* page = *alive) page->SelectFirstSignals();
      },
      [] {}, alive_);
  OnNotify.Add(this, [this](void* param) { return OnPanelNotify(param); });
  return true;
}

void MarketHuShenToolStockPickFormMultiSignalPanel::SelectFirstSignals() {
  if (first_signals_chosen_) return;
  // Set before any selection is made, so neither a later show nor an event raised by the steps
  // below can run them again.
  first_signals_chosen_ = true;
  // The combo shows the period the page starts with; choosing it asks nothing.
  if (period_combo_) {
    for (int i = 0; i < period_combo_->GetCount(); ++i) {
      if (period_combo_->GetItemAt(i)->GetText() != L"近一个月") continue;
      // Selecting an item raises the same event as a user's choice. While this flag is set,
      // OnPeriodSelect ignores it, so filling in the combo sends no request.
      showing_period_ = true;
      period_combo_->SelectItem(i);
      showing_period_ = false;
    }
  }
  if (!buy_list_ || !sell_list_) return;
  // A list takes a selection only while its items are shown: at the page's first show, with the
  // sell list's page of index_tab brought up for its turn. Each selection asks for its list;
  // the sell list's, the later one, is the request kept, while the buy list stays in front.
  if (index_tab_) index_tab_->SelectItem(0);
  buy_list_->SelectItem(0);
  if (index_tab_) index_tab_->SelectItem(1);
  sell_list_->SelectItem(0);
  if (index_tab_) index_tab_->SelectItem(0);
}

// Each sender is compared only after its field is known to be set, since a control that the layout
// lacks leaves the field null.
void MarketHuShenToolStockPickFormMultiSignalPanel::OnPageNotify(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (msg.sType == DuiLib::CDateTimeExUI::kSetTimeNotify) {
    if (date_picker_ && msg.pSender == date_picker_) OnDateChanged();
  } else if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    if (retry_ && msg.pSender == retry_) {
      RequestSignalStockList();
    } else if (shape_retry_ && msg.pSender == shape_retry_) {
      RequestStockShapeList();
    } else if (export_button_ && msg.pSender == export_button_) {
      export_.OnImportPickVisualClick(this);
    }
  }
}

// Handles a selection in either signal list: it redraws the marks of all rows, reads the chosen
// row's key and name, and asks for the stocks. It returns true on each path, so the event goes on
// to other listeners.
bool MarketHuShenToolStockPickFormMultiSignalPanel::OnSignalListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType.CompareNoCase(DUI_MSGTYPE_ITEMSELECT) != 0) return true;
  auto* list = msg->pSender ? static_cast<DuiLib::CListUI*>(msg->pSender->GetInterface(L"List")) : nullptr;
  // Without a date picker there is no day to ask for, so the selection is left alone.
  if (!list || !date_picker_) return true;
  std::wstring key;
  std::wstring name;
  bool taken = false;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* item = list->GetItemAt(i);
    auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(GetManager()->FindSubControlByName(item, L"tab"));
    // A row without this tab cannot show a mark and is passed over, so it is never taken as the
    // chosen signal.
    if (!tab) continue;
    auto* element = static_cast<DuiLib::IListItemUI*>(item->GetInterface(L"ListItem"));
    if (element && element->IsSelected()) {
      // Page 1 of the row's tab is the chosen look and page 0 the plain one. Going through all
      // rows also resets the one chosen before.
      tab->SelectItem(1);
      key = item->GetUserData().GetData();
      if (DuiLib::CControlUI* label = GetManager()->FindSubControlByName(item, L"indexName")) name = label->GetText().GetData();
      taken = true;
    } else {
      tab->SelectItem(0);
    }
  }
  // A key without an entry in the indicator table is ignored: the earlier key and name stay and
  // nothing is sent. So the key kept always has an indicator for ShowShapeSignals to look up.
  if (!taken || !indicators_.Has(key)) return true;
  // Key and name change together: the key goes into the request, the name into the headline over
  // the chart.
  signal_key_ = key;
  signal_name_ = name;
  RequestSignalStockList();
  return true;
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || !index_tab_ || !buy_list_ || !sell_list_) return;
  if (msg.pSender == op_buy_) {
    // The direction has to be set before the list selection below. That selection raises the event
    // which ends in RequestSignalStockList, and the request reads trade_type_; set later, it would
    // go out with the old direction.
    trade_type_ = picking::kSignalBuy;
    index_tab_->SelectItem(0);
    buy_list_->SelectItem(0);
  } else if (msg.pSender == op_sell_) {
    trade_type_ = picking::kSignalSell;
    index_tab_->SelectItem(1);
    sell_list_->SelectItem(0);
  }
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnPeriodSelect(DuiLib::TNotifyUI& msg) {
  if (!period_combo_ || msg.pSender != period_combo_ || showing_period_) return;
  const std::wstring text = period_combo_->GetText().GetData();
  // The text has to equal an entry exactly; one that is not in the table leaves period_ as it was
  // and sends nothing.
  for (const Period& period : kPeriods) {
    if (text == period.text) {
      period_ = period.days;
      RequestSignalStockList();
      return;
    }
  }
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnDateChanged() {
  // The caller has checked that the picker exists. Until the first date event trade_date_ is 0,
  // and a request sent before it carries that 0.
  trade_date_ = date_picker_->GetSelectDate();
  RequestSignalStockList();
}

// Works on all seven settings or on none: when one of the controls is missing, the page is never
// locked. The lists themselves stay enabled and only mouse input to their items is cut off.
void MarketHuShenToolStockPickFormMultiSignalPanel::EnableControls(bool enable) {
  if (!date_picker_ || !buy_list_ || !sell_list_ || !op_buy_ || !op_sell_ || !period_combo_) return;
  date_picker_->SetEnabled(enable);
  date_picker_->SetMouseEnabled(enable);
  buy_list_->SetMouseChildEnabled(enable);
  sell_list_->SetMouseChildEnabled(enable);
  op_buy_->SetEnabled(enable);
  op_sell_->SetEnabled(enable);
  period_combo_->SetEnabled(enable);
}

void MarketHuShenToolStockPickFormMultiSignalPanel::RequestSignalStockList() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (export_button_) export_button_->SetEnabled(false);
  EnableControls(false);
  // The loading page goes up before the request is sent, so the old list is not taken for the
  // answer to the new choices.
  if (stock_tab_) stock_tab_->SelectItem(picker::kLoadingPage);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  Json::Value root(Json::objectValue);
  root["tradeDate"] = trade_date_;
  root["tradeType"] = trade_type_;
  root["techType"] = WideToAnsi(signal_key_);
  root["shapeDatePeriod"] = period_;
  const HttpRequestInfo request = picker::JsonRequest(web, L"IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST", CompactJsonBody(root));
  // The id is kept before the request goes out, so the answer can be matched whenever it comes.
  // Keeping a new id also makes an answer to an earlier request of this kind count no more.
  signals_.Keep(request.id);
  web->GetMultiSignalStockList(request);
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnGetMultiSignalStockListRsp(
    bool ok, const data_web_signal::GetMultiSignalStockListRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!export_button_) return;
  EnableControls(true);
  // Cleared before the result is looked at, so a failed or empty answer cannot leave the stocks of
  // the previous list for export.
  export_.Clear();
  if (!ok || rsp.dataList.empty()) {
    // An answer that came but holds no stocks shows the no-data page; only a failed one shows the
    // page with the retry button.
    if (stock_tab_) stock_tab_->SelectItem(ok ? picker::kNoDataPage : picker::kFailedPage);
    export_button_->SetEnabled(false);
    return;
  }
  if (stock_tab_) stock_tab_->SelectItem(picker::kContentPage);
  if (grid_) {
    grid_->SetFocus();
    // Created with new and handed to the grid, which owns it from SetDataModel on; it must not be
    // deleted here.
    auto* model = new GridModelMutilSignal;
    model->SetData(rsp.dataList, trade_type_);
    // The grid frees the model it replaces and sorts the new one by its current column.
    grid_->SetDataModel(model, kGridFrozenColumn);
    // The show callback reaches only the model in place when the page's visibility changes. A
    // model that arrives while the page is in view has to be told here; one that arrives while it
    // is hidden is told at the next show.
    if (IsVisible()) model->SetVisible(true);
    model->RefreshData();
    grid_->Invalidate();
    // Filled in the order of the answer, which the sorting of the grid does not change.
    for (const data_web_signal::MultiSignalStockItem& item : rsp.dataList)
      export_.Add(data_center::structs::StkInfo{static_cast<int16_t>(item.market), item.code});
  }
  export_button_->SetEnabled(true);
}

bool MarketHuShenToolStockPickFormMultiSignalPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Index and block rows come as other events: they have no patterns to show.
  if (!msg || msg->sType != kStockRowSelected) return true;
  data_center::structs::StkInfo stock;
  // The row's id is split into code and market and joined again, so stock_id_ holds the form that
  // ToSecurityID makes.
  data_center::SetStockFromSecurityID(stock, static_cast<int32_t>(msg->wParam));
  stock_id_ = data_center::ToSecurityID(stock.code, stock.market);
  RequestStockShapeList();
  return true;
}

// Asks for the patterns of stock_id_ on the chosen day, in the chosen direction and period. The
// signal's key is not sent: the patterns belong to the stock, whichever signal listed it.
void MarketHuShenToolStockPickFormMultiSignalPanel::RequestStockShapeList() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  EnableControls(false);
  // The grid is locked as well, so no other stock can be chosen while this one's patterns are on
  // their way.
  if (grid_) grid_->SetEnabled(false);
  if (shape_tab_) shape_tab_->SelectItem(picker::kLoadingPage);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  Json::Value root(Json::objectValue);
  root["stockId"] = stock_id_;
  root["tradeDate"] = trade_date_;
  root["tradeType"] = trade_type_;
  root["shapeDatePeriod"] = period_;
  const HttpRequestInfo request = picker::JsonRequest(web, L"IDR_URL_GET_STOCK_SHAPE_LIST", CompactJsonBody(root));
  shapes_.Keep(request.id);
  web->GetStockShapeList(request);
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnGetStockShapeListRsp(bool ok,
                                                                          const data_web_signal::GetStockShapeListRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Unlocked before the result is looked at, so a failed or empty answer also gives the controls
  // and the grid back.
  EnableControls(true);
  if (grid_) grid_->SetEnabled(true);
  if (!ok || rsp.dataList.empty()) {
    if (shape_tab_) shape_tab_->SelectItem(ok ? picker::kNoDataPage : picker::kFailedPage);
    return;
  }
  if (shape_tab_) shape_tab_->SelectItem(picker::kContentPage);
  ShowShapeSignals(rsp.dataList);
}

// Needs at least one pattern, because the first one gives the marked span; OnGetStockShapeListRsp
// turns an empty list away before calling. Without a chart nothing is changed, the headline and
// labels included.
void MarketHuShenToolStockPickFormMultiSignalPanel::ShowShapeSignals(
    const std::vector<data_web_signal::StockShapeItem>& patterns) {
  if (!kchart_) return;
  if (index_signal_) {
    index_signal_->SetText((L"{f 1600}{c #E5E5E5}" + grid_models::TradeDateText(trade_date_) +
                            L"出现{/c}{/f} {f 1600}{c #FF8A1C}" + signal_name_ + L"{/c}{/f} {f 1600}{c #E5E5E5}" +
                            (trade_type_ == picking::kSignalBuy ? L"看多" : L"看空") + L"信号{/c}{/f}")
                               .c_str());
  }
  if (index_signal_ && shape_layout_) {
    // The row of labels from the previous stock is found by its name and taken out first;
    // otherwise each chosen stock would add another row to the layout.
    if (DuiLib::CControlUI* old = GetManager()->FindSubControlByName(shape_layout_, kScrollLayout))
      shape_layout_->Remove(old);
    auto* scroll = new CHScrollLayoutUI;
    scroll->SetName(kScrollLayout);
    // The widths are measured in this face and size, so they fit only as long as the markup's font
    // draws the same.
    const Gdiplus::Font font(L"微软雅黑", 16, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    for (const data_web_signal::StockShapeItem& pattern : patterns) {
      auto* label = new DuiLib::CLabelUI;
      label->SetShowHtml(true);
      label->SetTextStyle(DT_SINGLELINE | DT_VCENTER);
      label->SetText(PatternLabelMarkup(pattern).c_str());
      // Measured on the plain text, since the tags take up no room on screen. The margin is added
      // before the fraction is cut: a width of 130.7 gives 150.
      const float width =
          charts::MeasureStringByPath(font, Gdiplus::StringFormat::GenericTypographic(), PatternLabelPlainText(pattern)).Width;
      label->SetFixedWidth(static_cast<int>(width + kLabelMargin));
      scroll->Add(label);
    }
    shape_layout_->Add(scroll);
  }
  data_center::structs::StkInfo stock;
  data_center::SetStockFromSecurityID(stock, stock_id_);
  // Unbound first, so that the same stock loads again with its new span.
  kchart_->SetStock(-1, L"", true, kChartAllDates, 0);
  // Appends four zero digits to the day, so 20240105 becomes 202401050000. That no longer fits 32
  // bits, which is why the cast comes before the multiplication. The range is set before the stock
  // is bound again, so it is in place when the new load starts.
  kchart_->SetMarkRange(static_cast<int64_t>(patterns.front().startDate) * 10000,
                        static_cast<int64_t>(patterns.front().endDate) * 10000, false);
  kchart_->SetStock(stock.market, AnsiToWide(stock.code), true, kChartAllDates, 0);
  const std::wstring indicator = indicators_.IndicatorOf(signal_key_);
  if (ZBRegionList* regions = kchart_->RegionList()) {
    // Deleted from the last to the first, because each deletion would shift the indexes of the
    // regions behind it.
    for (int i = regions->GetRegionCount() - 1; i >= 0; --i) kchart_->DelZBRegion(i);
  }
  // Volume is added first and the signal's indicator second, into a chart whose earlier regions
  // are gone, so indicators of previously chosen signals do not pile up.
  kchart_->AddZB(kVolume);
  kchart_->AddZB(indicator);
}

bool RegisterMultiSignalPage() {
  return page_kit::RegisterKitPage<MarketHuShenToolStockPickFormMultiSignalPanel>(
      MarketHuShenToolStockPickFormMultiSignalPanel::kType);
}

}  // namespace picking_pattern
