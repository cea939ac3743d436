/*
 * Links a page's stock list to the quote menu and the watch-list. Showing the menu returns no
 * choice; the answer comes back later through OnNotify, which opens the stock or changes the
 * watch-list. A refused change makes a second trip: its code is posted to the page and shown when
 * OnNotify receives it. The watch-list is fetched afresh for each action and may be null, in which
 * case the menu opens without groups and changes do nothing.
 */
#include "panels/market/overview/stock_list_menu.h"

#include <strings.h>

#include <utility>

#include "base/text/encoding.h"
#include "ui/grid/controls/show_menu_hq.h"
#include "ui/grid/controls/zxg_refusal.h"

namespace market_overview {

namespace {

constexpr int kDefaultPlateKind = 0;
constexpr int kUserPlateKind = 1;
constexpr int kKeyPlate = 0;

}  // namespace

// The page is used without a null check and is not owned, so it must outlive this object. Either
// callback may be empty; each is tested before it is called.
StockListMenu::StockListMenu(DuiLib::CControlUI* page, Opener opener, std::function<void()> refresh)
    : page_(page), opener_(std::move(opener)), refresh_(std::move(refresh)) {}

// Two passes put the default group first wherever it stands in the input. Plates of kinds 1, 0, 1
// give the default group, then the two user plates in their order; a second default plate is left
// out.
std::vector<GridMenuPlate> StockListMenu::GroupList(const std::vector<ZxgPlateInfo>& plates) {
  std::vector<GridMenuPlate> groups;
  for (const ZxgPlateInfo& plate : plates) {
    if (plate.kind != kDefaultPlateKind) continue;
    groups.push_back(GridMenuPlate{L"默认", plate.plate_id});
    break;
  }
  for (const ZxgPlateInfo& plate : plates) {
    if (plate.kind == kUserPlateKind) groups.push_back(GridMenuPlate{plate.name, plate.plate_id});
  }
  return groups;
}

void StockListMenu::Show(int16_t market, const std::string& code, const std::string& name, int x, int y,
                         const std::vector<HQRowIndex>& selected) {
  IGridWatchList* watch_list = GetGridWatchList();
  ShowMenuHQWithGroups(page_, market, code, name, x, y, selected,
                       watch_list ? GroupList(watch_list->GetPlateList()) : std::vector<GridMenuPlate>(), layout_);
}

bool StockListMenu::ShowForListItem(const DuiLib::TNotifyUI& msg, const std::wstring& list_name) {
  // Rows built from a row layout are container elements: any list item counts.
  auto* item = dynamic_cast<DuiLib::IListItemUI*>(msg.pSender);
  // The owner is cast to a control to read its name; a sender that is no list item, or has no such
  // owner, ends in false below.
  auto* list = item ? dynamic_cast<DuiLib::CControlUI*>(item->GetOwner()) : nullptr;
  if (!list || wcscasecmp(list->GetName().GetData(), list_name.c_str()) != 0) return false;
  const auto market = static_cast<int16_t>(msg.pSender->GetTag());
  const std::wstring code = msg.pSender->GetUserData().GetData();
  Show(market, WideToAnsi(code), std::string(), msg.ptMouse.x, msg.ptMouse.y, {HQRowIndex{market, code, L""}});
  return true;
}

bool StockListMenu::OnNotify(const DuiLib::TNotifyUI& msg) {
  if (msg.pSender != page_) return false;
  if (msg.sType == kRefusalNotify) {
    DuiLib::CPaintManagerUI* manager = page_->GetManager();
    ShowZxgRefusal(static_cast<int>(msg.wParam), manager ? manager->GetPaintWindow() : nullptr);
    return true;
  }
  if (msg.sType != L"gridlist_menu") return false;
  // Both parameters carry pointers that are only read during this call; the stocks needed are
  // copied into items.
  const auto* rows = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
  const auto* command = reinterpret_cast<const GridMenuCommand*>(msg.lParam);
  if (!rows || !command) return false;
  if (command->command == L"menu_check") {
    if (opener_) opener_(static_cast<int16_t>(command->market), AnsiToWide(command->code), AnsiToWide(command->name));
    return true;
  }
  const bool add = command->command == L"menu_add";
  // Any other command counts as handled, though nothing is done for it.
  if (!add && command->command != L"menu_delete") return true;
  IGridWatchList* watch_list = GetGridWatchList();
  // A menu answered after its list went or was hidden changes nothing.
  if (!watch_list || !ListShown()) return true;
  std::vector<ZxgStockItem> items;
  for (const HQRowIndex& row : *rows) items.push_back(ZxgStockItem{row.market, WideToAnsi(row.code)});
  // One result covers the whole batch. Only an add names a plate; a delete passes just the stocks.
  const int result = add ? watch_list->AddToZxgBatchEx(items, command->plate_id) : watch_list->DelFromZxgBatchEx(items);
  if (result != 0) {
    // Only a successful delete redraws the list; a refusal is reported instead, and a successful
    // add needs neither.
    PostRefusal(result);
  } else if (!add && refresh_) {
    refresh_();
  }
  return true;
}

void StockListMenu::AddStockByInsertKey(int16_t market, const std::wstring& code) {
  IGridWatchList* watch_list = GetGridWatchList();
  // A stock already found in the watch-list is left alone, without a redraw.
  if (!watch_list || code.empty() || watch_list->IsInZxg(market, code, -1)) return;
  watch_list->AddToZxg(market, code, kKeyPlate);
  if (refresh_) refresh_();
}

void StockListMenu::DeleteStockByDeleteKey(int16_t market, const std::wstring& code) {
  IGridWatchList* watch_list = GetGridWatchList();
  // The reverse of the insert key: a stock that is not in the watch-list causes no change and no
  // redraw.
  if (!watch_list || code.empty() || !watch_list->IsInZxg(market, code, -1)) return;
  watch_list->DelFromZxg(market, code, kKeyPlate);
  if (refresh_) refresh_();
}

void StockListMenu::PostRefusal(int code) {
  // Posted: the message box opens once the menu has closed and this answer has returned.
  if (DuiLib::CPaintManagerUI* manager = page_->GetManager()) {
    // The code travels in wParam, where OnNotify reads it back as an int. Without a manager
    // nothing is posted.
    manager->SendNotify(page_, kRefusalNotify, static_cast<WPARAM>(code), 0, true);
  }
}

}  // namespace market_overview
