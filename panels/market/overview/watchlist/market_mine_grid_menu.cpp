// The board's grid menu: opening it over the shown group and carrying out its answers.
#include "base/text/encoding.h"
#include "panels/market/overview/watchlist/market_mine_panel.h"
#include "panels/market/overview/watchlist/menu_zxg.h"
#include "ui/controls/control_holder.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/stock_detail_opening.h"
#include "watchlist/zxg_mgr_center.h"

namespace {

constexpr const wchar_t* kGridMenuLayout = L"menu_layout/menu_zxg.xml";
constexpr DWORD kGridMenuAlignment = DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top;

// Copies market and code alone; the other fields keep their defaults. Order and duplicates are
// kept, and no rows give an empty list.
std::vector<ZxgStockInfo> GridMenuStocks(const std::vector<HQRowIndex>& rows) {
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

}  // namespace

void MarketMinePanel::ShowGridMenu(int16_t market, const std::string& code, const std::string& name, int x, int y,
                                   int, const std::vector<HQRowIndex>& rows) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!m_pManager) return;
  std::vector<GridMenuPlate> groups;
  for (const ZxgPlateInfo& plate : ZxgMgrCenter::GetInstance()->GetPlateList()) {
    // The shown group is no target for its own stocks. With groups 0, 1 and 2 and group 1 shown,
    // the menu gets 0 and 2.
    if (plate.plate_id != current_group_) groups.push_back({plate.name, plate.plate_id});
  }
  auto* menu = new CMenuZXG(GetBaseName().GetData(), market, code, name, this, current_group_ == 0,
                            std::move(groups), rows);
  // The point arrives relative to the window's client area, while the menu is placed on the
  // screen.
  POINT at{x, y};
  ClientToScreen(ModalParent(), &at);
  menu->Init(nullptr, kGridMenuLayout, at, m_pManager, nullptr, kGridMenuAlignment);
}

bool MarketMinePanel::GridShown() const { return grid_ && grid_->IsVisible(); }

// Both message parameters carry addresses, of the rows and of the command. They are read during
// this call and not kept, so their owner must hold them alive until it returns.
bool MarketMinePanel::OnGridMenuAnswer(const DuiLib::TNotifyUI& msg) {
  const auto* rows = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
  const auto* command = reinterpret_cast<const GridMenuCommand*>(msg.lParam);
  if (!rows || !command) return false;
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  const std::wstring& item = command->command;
  // Opens the one stock named in the command; the rows in the message play no part.
  if (item == L"menu_check") {
    global::IPageTagHandler* handler = duilib_base::GetControlHolder(this);
    return OpenDetailOverRows(model_, handler, static_cast<int16_t>(command->market), command->code, command->name,
                              DetailKey::kNone);
  }
  if (item == L"menu_move_to_top") {
    center->MoveToTop(static_cast<short>(command->market), command->code, current_group_);
    return true;
  }
  // An unknown command counts as handled. This stands before the visibility test, so such a
  // command is not answered with false when the grid is hidden.
  if (item != L"menu_add" && item != L"menu_move" && item != L"menu_remove" && item != L"menu_delete") return true;
  if (!GridShown()) return false;
  const std::vector<ZxgStockInfo> stocks = GridMenuStocks(*rows);
  if (item == L"menu_add") {
    center->AddZxgToServerBatch(stocks, command->plate_id);
    return true;
  }
  if (item == L"menu_move") {
    // A move into the group already shown is turned down before the manager is asked.
    if (command->plate_id == current_group_) return false;
    // A non-zero result is a refusal: its code is posted to the board and the answer is false.
    // Either way the move returns here and skips the clearing of the selection below.
    const int result = center->MoveZXGToPlateBatch(stocks, command->plate_id, current_group_);
    if (result != 0) PostZxgRefusal(result);
    return result == 0;
  }
  if (item == L"menu_remove") {
    const int result = center->DelFromPlateBatch(stocks, current_group_);
    if (result != 0) {
      PostZxgRefusal(result);
      return false;
    }
  } else {
    // Only menu_delete gets here. It names no group, unlike menu_remove, which passes the current
    // one.
    center->DelFromZxgBatch(stocks);
  }
  // The selection is kept by row number, so after a removal the same numbers could stand for other
  // stocks.
  grid_->ClearSelectRows();
  grid_->Invalidate();
  return true;
}
