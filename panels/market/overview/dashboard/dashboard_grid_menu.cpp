// The dashboard's watch-list grid: its model over every plate, its keys and selection, and its
// right-click menu with the watch-list changes the menu asks for.
#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/store/stock_category.h"
#include "panels/market/overview/dashboard/dashboard_page.h"
#include "panels/market/overview/watchlist/menu_zxg.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/stock_detail_opening.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "watchlist/zxg_mgr_center.h"

namespace {

constexpr const wchar_t* kGridMenuLayout = L"menu_layout/menu_zxg_zonghekanpan.xml";
constexpr DWORD kGridMenuAlignment = DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top;
// The page sends these notification types to itself through SendNotify, and OnNotifyThis compares
// against the same constants.
constexpr const wchar_t* kRefusalNotify = L"errorforioptionzxgzhkp";
constexpr const wchar_t* kOverLimitNotify = L"zxg_over_number_notify";
// OnVisibleSet in dashboard_page.cpp sends this text from its own constant, kGridFocusNotice. The
// two strings must stay equal, or showing the page no longer moves the focus to the grid.
constexpr const wchar_t* kFocusNotify = L"setzxggridfocus";
// The menu works on the default plate.
constexpr int kMenuPlate = 0;
// The refusal the dashboard explains: too many stocks to remove at once.
constexpr int kTooManyToRemove = 7;
constexpr int kWarningIcon = 3;

// Only market and code are filled in; the other fields keep their defaults. The code stays wide
// here, while MenuItems narrows it for the batch removal that reports a result.
std::vector<ZxgStockInfo> MenuStocks(const std::vector<HQRowIndex>& rows) {
  std::vector<ZxgStockInfo> stocks;
  stocks.reserve(rows.size());
  for (const HQRowIndex& row : rows) {
    ZxgStockInfo stock;
    stock.market = row.market;
    stock.code = row.code;
    stocks.push_back(stock);
  }
  return stocks;
}

std::vector<ZxgStockItem> MenuItems(const std::vector<HQRowIndex>& rows) {
  std::vector<ZxgStockItem> items;
  items.reserve(rows.size());
  for (const HQRowIndex& row : rows) items.push_back(ZxgStockItem{row.market, WideToAnsi(row.code)});
  return items;
}

}  // namespace

// Keeps the user's own plates in the order given and leaves out the default one. For example,
// plates (kind 1, id 0), (kind 1, id 5) and (kind 2, id 6) give a single group, id 5.
std::vector<GridMenuPlate> dashboard::DashboardMenuGroups(const std::vector<ZxgPlateInfo>& plates) {
  constexpr int kUserPlate = 1;
  std::vector<GridMenuPlate> groups;
  for (const ZxgPlateInfo& plate : plates) {
    if (plate.kind == kUserPlate && plate.plate_id != kMenuPlate) groups.push_back({plate.name, plate.plate_id});
  }
  return groups;
}

// Without a grid in the layout no model is made here, which is why the other methods test model_
// before using it. Notifications are hooked up and a pending reselection is handled before the
// switch to all plates.
void MarketZongHeKanPanPanel::InitGrid() {
  if (!grid_) return;
  model_ = new ZiXuanGuDataModel(
      [this](int16_t market, const std::string& code, const std::string& name, int x, int y, int flags,
             const std::vector<HQRowIndex>& rows) { ShowGridMenu(market, code, name, x, y, flags, rows); },
      [this](unsigned rows) { RefreshGrid(rows); });
  model_->SetPanelHandler(this);
  model_->SetGridControl(grid_);
  grid_->SetDataModel(model_, 1);
  // A local copy lets the lambda below hold the chart pointer itself instead of reaching it
  // through the page. A layout without the chart passes a null callback.
  CKLineChartPanelUI* kchart = kchart_;
  model_->SetCharts(
      kchart ? ZiXuanGuDataModel::ChartStock([kchart](int16_t market, const std::wstring& code, bool connect, int date,
                                                      int value) { kchart->SetStock(market, code, connect, date, value); })
             : nullptr,
      nullptr);
  grid_->OnNotify.Add(this, [this](void* param) { return OnNotifyGrid(param); });
  model_->SetModalHandler(this);
  model_->SetShowFlag(true);
  ReselectIfPending();
  model_->SwitchPlate(ZiXuanGuDataModel::kAllPlates);
}

// The pending flag survives while the grid is not ready, so the next call, such as the one made
// when the page is shown, tries again.
void MarketZongHeKanPanPanel::ReselectIfPending() {
  if (!model_ || !model_->pending_reselect() || !grid_ || !grid_->GetGrid()) return;
  // Cleared before SelectRow, so that a call coming in during the selection stops at the guard
  // above.
  model_->SetPendingReselect(false);
  grid_->GetGrid()->SelectRow(0, -1, true);
}

// The row count is ignored: a refresh always covers the whole grid. A hidden grid is skipped, its
// cache left as it was. The cache is cleared ahead of the repaint so that the drawing does not use
// the old entries.
void MarketZongHeKanPanPanel::RefreshGrid(unsigned) {
  if (!grid_ || !grid_->IsVisible() || !model_) return;
  model_->ClearCache();
  if (GridCtrl* inner = grid_->GetGrid()) inner->RepaintAll();
  grid_->Invalidate();
}

// For the grid's own notifications wParam is the row. The result is true except when the delete
// key hits a stock that is not in the current plate.
bool MarketZongHeKanPanPanel::OnNotifyGrid(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !grid_) return true;
  const std::wstring type = msg->sType.GetData();
  const int row = static_cast<int>(msg->wParam);
  if (type == L"notify_grid_vk_f10") {
    OnGridF10(row);
  } else if (type == L"notify_grid_vk_return") {
    if (model_) model_->OnEnterKeyDown(row);
  } else if (type == L"notify_grid_vk_delete") {
    return OnGridDelete(row);
  } else if (type == L"notify_grid_select") {
    // The row data is untyped and the cast does not check it, so the model must store HQRowIndex
    // there. A row without data leaves the current stock alone; otherwise the selection decides
    // which stock the order book and ticks follow.
    auto stock = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(row));
    if (stock && controller_) controller_->SetStock(stock->market, stock->code, stock->name);
  }
  return true;
}

void MarketZongHeKanPanPanel::OnGridF10(int row) {
  auto stock = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(row));
  // Indexes have no F10 view to open here, so the key does nothing on them.
  if (!stock || stockcategory::IsZhiShu(stock->market, stock->code)) return;
  global::IPageTagHandler* handler = MainPageHandler();
  if (!handler || !model_) return;
  // The information view pages over the rows as the user sees them.
  OpenDetailOverRows(model_, handler, stock->market, WideToAnsi(stock->code), WideToAnsi(stock->name), DetailKey::kF10);
  fw::log::LogInfo(L"[MarketZongHeKanPanPanel] OnNotifyGrid ShowStockInfof10[%d]...", row);
}

bool MarketZongHeKanPanPanel::OnGridDelete(int row) {
  auto stock = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(row));
  if (!stock || !model_) return true;
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  // The key removes from the plate the model currently shows, unlike the menu's move commands,
  // which take kMenuPlate as their source.
  const int plate = model_->plate_id();
  if (!center->IsInZxg(stock->market, stock->code, plate)) return false;
  center->DelFromZxg(stock->market, stock->code, plate);
  grid_->Invalidate();
  return true;
}

void MarketZongHeKanPanPanel::ShowGridMenu(int16_t market, const std::string& code, const std::string& name, int x,
                                           int y, int, const std::vector<HQRowIndex>& rows) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!m_pManager) return;
  // Remembered because the answer to the menu comes back later through OnGridMenuAnswer, where the
  // move to top uses this stock and not the rows in the message.
  menu_market_ = market;
  menu_code_ = AnsiToWide(code);
  auto* menu = new CMenuZXG(GetBaseName().GetData(), market, code, name, this, false,
                            dashboard::DashboardMenuGroups(ZxgMgrCenter::GetInstance()->GetPlateList()), rows);
  // The grid gives client coordinates, while the menu is placed in screen coordinates.
  POINT at{x, y};
  ClientToScreen(Window(), &at);
  menu->Init(nullptr, kGridMenuLayout, at, m_pManager, nullptr, kGridMenuAlignment);
}

// wParam and lParam carry pointers to the selected rows and the chosen command, and they are read
// only during this call. A missing one gives false, as do a refused change and one asked while the
// grid is hidden.
bool MarketZongHeKanPanPanel::OnGridMenuAnswer(const DuiLib::TNotifyUI& msg) {
  const auto* rows = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
  const auto* command = reinterpret_cast<const GridMenuCommand*>(msg.lParam);
  if (!rows || !command) return false;
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  const std::wstring& item = command->command;
  const bool grid_shown = grid_ && grid_->IsVisible();
  if (item == L"menu_check") {
    return OpenDetailOverRows(model_, MainPageHandler(), static_cast<int16_t>(command->market), command->code,
                              command->name, DetailKey::kNone);
  }
  if (item == L"menu_move_to_top") {
    center->MoveToTop(menu_market_, WideToAnsi(menu_code_), kMenuPlate);
    return true;
  }
  if (item == L"menu_add" || item == L"menu_move") {
    // A move takes stocks out of the default plate, so choosing that plate as the target is
    // refused. Adding to it is allowed.
    if (!grid_shown || (item == L"menu_move" && command->plate_id == kMenuPlate)) return false;
    // The limit is tested for the whole selection before anything is sent, so an add or move over
    // the limit changes nothing at all, not even for the first rows.
    if (center->IsOverStockLimit(rows->size())) {
      // The last argument makes the notification asynchronous: the message box opens from
      // OnNotifyThis after this handler has returned, not inside the menu's call.
      if (m_pManager) m_pManager->SendNotify(this, kOverLimitNotify, 0, 0, true);
      return false;
    }
    if (item == L"menu_add") center->AddZxgToServerBatch(MenuStocks(*rows), command->plate_id);
    else center->MoveZXGToPlateBatch(MenuStocks(*rows), command->plate_id, kMenuPlate);
  } else if (item == L"menu_remove") {
    if (!grid_shown) return false;
    // Zero means accepted. Any other result travels as wParam to OnNotifyThis, which explains only
    // 7 (kTooManyToRemove). The selection is kept after a refusal, since the clearing below is not
    // reached.
    const int result = center->DelFromZxgBatchEx(MenuItems(*rows));
    if (result != 0) {
      if (m_pManager) m_pManager->SendNotify(this, kRefusalNotify, static_cast<WPARAM>(result), 0, true);
      return false;
    }
  } else if (item == L"menu_delete") {
    if (!grid_shown) return false;
    center->DelFromZxgBatch(MenuStocks(*rows));
  } else {
    // Other commands count as handled and leave the selection alone.
    return true;
  }
  // Reached only after an add, move, remove or delete, each of which required grid_shown, so grid_
  // is not null here.
  grid_->ClearSelectRows();
  grid_->Invalidate();
  return true;
}

bool MarketZongHeKanPanPanel::OnNotifyThis(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return false;
  const std::wstring type = msg->sType.GetData();
  // Notifications from other controls pass with true and are not looked at; the types below count
  // only when the page itself is the sender.
  if (msg->pSender != this) return true;
  if (type == DUI_MSGTYPE_TIMER) {
    if (market_side_) market_side_->OnTimer(static_cast<UINT>(msg->wParam));
  } else if (type == L"gridlist_menu") {
    return OnGridMenuAnswer(*msg);
  } else if (type == kRefusalNotify) {
    // Only the too-many-to-remove refusal is explained here; the others pass silently.
    if (static_cast<int>(msg->wParam) == kTooManyToRemove) ShowZxgRefusal(kTooManyToRemove, Window());
  } else if (type == kOverLimitNotify) {
    ShowMsgBox(Window(), StringBundle::GetText(L"IDR_MSGBOX_CATION_STR").c_str(), L"",
               StringBundle::GetText(L"IDR_TIP_ZXG_NUM_MAX").c_str(), 0, kWarningIcon);
  } else if (type == kFocusNotify) {
    if (m_pManager && grid_) m_pManager->SetFocus(grid_);
  }
  return true;
}
