/*
 * Turns events around a page's stock grid into actions on securities. Row events arrive through
 * the grid's OnNotify delegate in OnGridNotify, which first resolves the row to a security with
 * reader_; the page passes its own notifications, menu commands among them, to OnPanelNotify. Both
 * paths can end in OpenStockDetail or a change of the watch list, and the watch list's signal
 * comes back through OnZxgStockChanged to redraw the marks. The record decides which name is used
 * and who redraws. The signal is connected from construction, but row events flow only after
 * Attach.
 */
#include "panels/market/picking/common/picker_grid.h"

#include <memory>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_holder.h"
#include "ui/grid/controls/stock_detail_opening.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/menu_zxg_change.h"
#include "ui/grid/controls/show_menu_hq.h"

namespace picker {
namespace {

using data_center::structs::StkInfo;

// The cast is unchecked: this reader fits only grids whose row data is an HQRowIndex. A page with
// another row type must give Attach its own reader.
std::optional<StkInfo> QuoteRowStock(const std::shared_ptr<void>& data) {
  if (!data) return std::nullopt;
  const auto* row = static_cast<const HQRowIndex*>(data.get());
  return StkInfo{row->market, WideToAnsi(row->code)};
}

// A function-local static lives on after the call, so record_ can point at it from construction.
// That keeps record_ non-null, and the other methods use it without a test.
const PickerRecord& DefaultGridRecord() {
  static const PickerRecord record;
  return record;
}

}  // namespace

std::string StockNameOf(int16_t market, const std::string& code) {
  std::string name;
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, name)) return {};
  return name;
}

PickerGrid::PickerGrid() : menu_shower_(&ShowMenuHQ), record_(&DefaultGridRecord()) {
  GetZxgStockChangedSignal().connect(this, &PickerGrid::OnZxgStockChanged);
}

// Both registrations hold this object, so both are undone here: the signal slot first, then the
// delegate stored in the grid under this object's address.
PickerGrid::~PickerGrid() {
  disconnect_all();
  if (grid_) grid_->OnNotify.Remove(this);
}

void PickerGrid::Attach(CGridCtrlUI* grid, DuiLib::CControlUI* page, RowReader reader, ShowInChart show) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Leaving the previous grid first keeps its events from arriving here, and attaching the same
  // grid twice does not leave two delegates on it.
  if (grid_) grid_->OnNotify.Remove(this);
  grid_ = grid;
  page_ = page;
  // A null reader is replaced because RowStock calls reader_ without a test, and calling an empty
  // std::function throws.
  reader_ = reader ? std::move(reader) : RowReader(&QuoteRowStock);
  show_in_chart_ = std::move(show);
  if (!grid_) return;
  grid_->SetNoDataTips(L"暂无数据");
  grid_->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
}

std::optional<StkInfo> PickerGrid::RowStock(int row) const {
  return grid_ ? reader_(grid_->GetRowUserData(row)) : std::nullopt;
}

bool PickerGrid::OnGridNotify(void* param) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !grid_ || msg->pSender != grid_) return true;
  const int row = static_cast<int>(msg->wParam);
  const std::wstring type = msg->sType.GetData();
  const std::optional<StkInfo> stock = RowStock(row);
  // A row without a security ends every event here, selection included, so the chart callback only
  // gets rows whose security could be read.
  if (!stock) return true;
  if (type == L"notify_grid_db_click" || type == L"notify_grid_vk_return") {
    OpenStockDetail(stock->market, stock->code, DetailName(row, *stock, false), false, false, false);
  } else if (type == L"notify_grid_select") {
    if (show_in_chart_) show_in_chart_(row);
  } else if (type == L"notify_grid_right_click") {
    ShowQuoteMenu(*stock, *msg);
  } else if (type == L"notify_grid_vk_f1") {
    OpenStockDetail(stock->market, stock->code, DetailName(row, *stock, true), true, false, false);
  } else if (type == L"notify_grid_vk_f5") {
    OpenStockDetail(stock->market, stock->code, DetailName(row, *stock, true), false, false, true);
  } else if (type == L"notify_grid_vk_f10") {
    OpenStockDetail(stock->market, stock->code, DetailName(row, *stock, true), false, true, false);
  } else if (type == L"notify_grid_vk_insert") {
    AddStockByInsertKey(*stock);
  } else if (type == L"notify_grid_vk_delete") {
    DeleteStockByDeleteKey(*stock);
  }
  return true;
}

// With the default record, a double click passes an empty name while F1, F5 and F10 pass the
// store's name. When name_from_row is set, |key| makes no difference.
std::string PickerGrid::DetailName(int row, const StkInfo& stock, bool key) const {
  if (!record_->name_from_row) return key ? StockNameOf(stock.market, stock.code) : std::string();
  // The quote models' rows carry the name the grid shows.
  const std::shared_ptr<void> data = grid_ ? grid_->GetRowUserData(row) : nullptr;
  // This cast bypasses reader_, so a page whose record sets name_from_row must have HQRowIndex
  // rows even if it supplies a reader of its own.
  return data ? WideToAnsi(static_cast<const HQRowIndex*>(data.get())->name) : std::string();
}

void PickerGrid::OpenStockDetail(int16_t market, const std::string& code, const std::string& name, bool f1, bool f10,
                                 bool f5) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (code.empty() || !grid_) return;
  if (record_->name_from_row && name.empty()) return;
  DuiLib::CPaintManagerUI* manager = grid_->GetManager();
  global::IPageTagHandler* handler = manager ? duilib_base::GetMainPanelHandler(manager->GetPaintWindow()) : nullptr;
  // The conditions are tried in order, so with both f1 and f5 set the result is kF1; with none set
  // it is kNone.
  const DetailKey key = f1 ? DetailKey::kF1 : f10 ? DetailKey::kF10 : f5 ? DetailKey::kF5 : DetailKey::kNone;
  OpenDetailOverRows(grid_->GetDataModel(), handler, market, code, name, key);
}

void PickerGrid::AddStockByInsertKey(const StkInfo& stock) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  IGridWatchList* watch_list = GetGridWatchList();
  const std::wstring code = AnsiToWide(stock.code);
  // Plate -1 asks about all plates, while the add below names plate 0. A security held in any
  // other plate is therefore not added a second time.
  if (!watch_list || watch_list->IsInZxg(stock.market, code, -1)) return;
  watch_list->AddToZxg(stock.market, code, 0);
  if (record_->keys_redraw) Refresh();
}

void PickerGrid::DeleteStockByDeleteKey(const StkInfo& stock) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  IGridWatchList* watch_list = GetGridWatchList();
  const std::wstring code = AnsiToWide(stock.code);
  if (!watch_list || !watch_list->IsInZxg(stock.market, code, -1)) return;
  watch_list->DelFromZxg(stock.market, code, 0);
  if (record_->keys_redraw) Refresh();
}

// The clicked security goes to the menu by itself, next to the list of selected rows. That list
// can be empty, or shorter than the selection: rows without a security, or whose name the store
// does not know, are left out.
void PickerGrid::ShowQuoteMenu(const StkInfo& stock, const DuiLib::TNotifyUI& msg) {
  if (!menu_shower_) return;
  std::vector<HQRowIndex> selected;
  std::vector<int> rows;
  if (grid_->GetGrid()) grid_->GetGrid()->GetSelectRows(rows);
  for (int row : rows) {
    const std::optional<StkInfo> each = RowStock(row);
    if (!each) continue;
    const std::string name = StockNameOf(each->market, each->code);
    if (name.empty()) continue;
    selected.push_back(HQRowIndex{each->market, AnsiToWide(each->code), AnsiToWide(name)});
  }
  // The grid passes the click point with the event; the cursor point is the fallback.
  const POINT at = msg.lParam ? *reinterpret_cast<const POINT*>(msg.lParam) : msg.ptMouse;
  menu_shower_(page_, stock.market, stock.code, StockNameOf(stock.market, stock.code), at.x, at.y, 0, selected);
}

bool PickerGrid::OnPanelNotify(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (msg.sType == L"gridlist_menu") return OnMenuCommand(msg);
  if (msg.sType == L"visibleseted") {
    // Hiding the page (wParam 0) or a visibility change of another control is reported as not
    // handled, so the page can still deal with it.
    if (msg.pSender != page_ || !msg.wParam) return false;
    // Posted instead of sent, so the grid takes the focus after the current notification has been
    // dealt with.
    if (page_ && page_->GetManager()) page_->GetManager()->SendNotify(page_, kFocusGrid, 0, 0, true);
    return true;
  }
  if (msg.sType == kFocusGrid) {
    if (!grid_) return true;
    grid_->SetFocus();
    grid_->SeleteRowFocus(grid_->GetCurRow());
    return true;
  }
  return false;
}

// Both parameters carry addresses: wParam the rows the menu was opened for, lParam the chosen
// command. Opening the detail view uses the command's own security and comes before the visibility
// test, which guards only adding and removing.
bool PickerGrid::OnMenuCommand(const DuiLib::TNotifyUI& msg) {
  const auto* rows = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
  const auto* command = reinterpret_cast<const GridMenuCommand*>(msg.lParam);
  if (!rows || !command) return true;
  if (command->command == L"menu_check") {
    OpenStockDetail(static_cast<int16_t>(command->market), command->code, command->name, false, false, false);
    return true;
  }
  const bool add = command->command == L"menu_add";
  if (!add && command->command != L"menu_delete") return true;
  if (!grid_) {
    if (add) fw::log::LogWarning(L"%s menu_add m_pGrid是空的", record_->menu_log_tag);
    return true;
  }
  if (!grid_->IsVisible()) {
    if (add) fw::log::LogWarning(L"%s menu_add m_pGrid的IsVisible是false", record_->menu_log_tag);
    return true;
  }
  const int result = ApplyMenuZxgChange(*command, *rows);
  // Only a removal goes on from here, and only if the record asks for its result. Zero redraws the
  // grid, a positive code such as 7 is posted to the page in wParam, and a negative one is dropped
  // without a message.
  if (add || result < 0 || !record_->menu_delete_result) return true;
  if (result == 0) {
    grid_->Invalidate();
  } else if (page_ && page_->GetManager()) {
    page_->GetManager()->SendNotify(page_, kZxgRefusal, static_cast<WPARAM>(result), 0, true);
  }
  return true;
}

void PickerGrid::OnZxgStockChanged(int kind, int, int) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Other kinds of change are ignored; only kind 0 redraws.
  if (kind == 0) Refresh();
}

void PickerGrid::Refresh() {
  // The watch-list signal is connected in the constructor, so a change can arrive before Attach
  // has given a grid.
  if (grid_) grid_->Invalidate();
}

}  // namespace picker
