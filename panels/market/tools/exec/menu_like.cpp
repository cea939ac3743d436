/*
 * Opens a follow menu for one stock and turns a click on it into a command for the page that
 * opened it. ShowLikeMenu looks up the stock's watch-list and follow state and hands both to the
 * menu as flags. Init lets the base build the window, then has AdaptItems hook the items and
 * remove those the flags rule out. OnItemClick answers later, through the page's paint manager
 * that Init stored.
 */
#include "panels/market/tools/exec/menu_like.h"

#include "base/text/encoding.h"
#include "panels/market/tools/exec/like_map.h"
#include "ui/grid/controls/grid_services.h"

namespace exec_pages {

namespace {

constexpr const wchar_t* kAddZx = L"menu_add_zx";
constexpr const wchar_t* kDeleteZx = L"menu_delete_zx";
constexpr const wchar_t* kAddLike = L"menu_add_like";
constexpr const wchar_t* kDeleteLike = L"menu_delete_like";
constexpr const wchar_t* kAddBoth = L"menu_add_zx_and_like";

DuiLib::CMenuElementUI* AsElement(DuiLib::CControlUI* control) {
  return control ? static_cast<DuiLib::CMenuElementUI*>(control->GetInterface(L"MenuElement")) : nullptr;
}

}  // namespace

CMenuLike::CMenuLike(int market, const std::string& code, const std::string& name, DuiLib::CControlUI* owner,
                     bool not_in_watch_list, bool not_followed)
    : market_(market),
      code_(code),
      name_(name),
      owner_(owner),
      not_in_watch_list_(not_in_watch_list),
      not_followed_(not_followed) {}

// Tells an Init still on the stack that the object is gone.
CMenuLike::~CMenuLike() { *alive_ = false; }

void CMenuLike::Init(DuiLib::CMenuElementUI* owner, const wchar_t* xml, POINT point, DuiLib::CPaintManagerUI* pm,
                     DuiLib::CStdStringPtrMap_MenuCheck* check, DWORD alignment) {
  owner_pm_ = pm;
  // The local copy keeps the flag readable after the base has deleted this object; reading a
  // member then would touch freed memory.
  const std::shared_ptr<bool> alive = alive_;
  CMenuWnd::Init(owner, xml, point, pm, check, alignment);
  if (!*alive) return;  // the layout did not build and the menu freed itself
  AdaptItems();
}

void CMenuLike::AdaptItems() {
  if (!GetMenuUI()) return;
  DuiLib::CPaintManagerUI& pm = GetPaintManager();
  DuiLib::CMenuElementUI* add_zx = AsElement(pm.FindControl(kAddZx));
  DuiLib::CMenuElementUI* delete_zx = AsElement(pm.FindControl(kDeleteZx));
  DuiLib::CMenuElementUI* add_like = AsElement(pm.FindControl(kAddLike));
  DuiLib::CMenuElementUI* delete_like = AsElement(pm.FindControl(kDeleteLike));
  DuiLib::CMenuElementUI* add_both = AsElement(pm.FindControl(kAddBoth));
  // Checked before anything is hooked or removed, so an incomplete layout is left as it was built.
  if (!add_zx || !delete_zx || !add_like || !delete_like || !add_both) return;
  for (DuiLib::CMenuElementUI* item : {add_zx, delete_zx, add_like, delete_like, add_both}) {
    item->OnNotify.Add(this, [this](void* param) { return OnItemClick(param); });
  }
  RemoveItem(not_in_watch_list_ ? delete_zx : add_zx);
  RemoveItem(not_followed_ ? delete_like : add_like);
  // For a stock watched but not followed, add_zx, delete_like and add_both go, leaving delete_zx
  // and add_like.
  if (!(not_in_watch_list_ && not_followed_)) RemoveItem(add_both);
  ResizeMenu();
  ::SetForegroundWindow(GetHWND());
}

bool CMenuLike::OnItemClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender) return false;
  if (msg->sType != DUI_MSGTYPE_ITEMCLICK || !GetMenuUI() || !owner_pm_) return true;
  GridMenuCommand command;
  command.market = market_;
  command.code = code_;
  command.name = name_;
  command.command = msg->pSender->GetName().GetData();
  command.plate_id = static_cast<int>(msg->pSender->GetTag());
  // The command is a local and its address stays valid because the last argument, false, makes the
  // call synchronous.
  owner_pm_->SendNotify(owner_, L"gridlist_menu", 0, reinterpret_cast<LPARAM>(&command), false);
  return true;
}

void ShowLikeMenu(DuiLib::CControlUI* page, int16_t market, const std::string& code, int x, int y) {
  DuiLib::CPaintManagerUI* manager = page ? page->GetManager() : nullptr;
  if (!manager) return;
  IGridWatchList* watch_list = GetGridWatchList();
  // Without a watch-list service the stock counts as not watched, so the menu offers to add it.
  const bool not_in_watch_list = !(watch_list && watch_list->IsInZxg(market, AnsiToWide(code), -1));
  const bool not_followed = !GetLikeMap().Contains(LikeContentKey(market, code));
  auto* menu = new CMenuLike(market, code, std::string(), page, not_in_watch_list, not_followed);
  POINT at{x, y};
  ::ClientToScreen(manager->GetPaintWindow(), &at);
  // The menu frees itself when its window goes.
  menu->Init(nullptr, kMenuLikeLayout, at, manager, nullptr, DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
}

}  // namespace exec_pages
