/*
 * Turns the grid's own notifications into actions on the security in the row. OnGridNotify reads
 * the row's HQRowIndex and then opens a detail page, shows the menu, changes the watch-list or
 * tells the owner page. Menu commands and watch-list refusals arrive through the same handler as
 * notifications and go on to OnGridMenuCommand. Init must have run before any of this works,
 * because it attaches the handler and stores the owner that NotifyOwner needs.
 */
#include "ui/grid/controls/common_grid_ui.h"

#include <cwctype>
#include <memory>

#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/tables/grid_column_table.h"
#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/stock_category.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/stock_detail_opening.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "win32/format.h"

namespace {

// The cast is unchecked, so the user data of a row must be an HQRowIndex or null; null passes
// through and callers test for it.
std::shared_ptr<HQRowIndex> RowOf(const std::shared_ptr<void>& data) { return std::static_pointer_cast<HQRowIndex>(data); }

// Compares without regard to case. The loop ends at the first terminator, so the last test is true
// only when both strings end together: "commongrid" matches "CommonGrid", while "Common" does not.
bool SameText(const wchar_t* a, const wchar_t* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::towlower(*a) != std::towlower(*b)) return false;
  }
  return *a == *b;
}

}  // namespace

CCommonGridUI::CCommonGridUI() { GetZxgStockChangedSignal().connect(this, &CCommonGridUI::OnZxgStockChanged); }

CCommonGridUI::~CCommonGridUI() = default;

DuiLib::CControlUI* CCommonGridUI::CreateControl() { return new CCommonGridUI(); }

const wchar_t* CCommonGridUI::GetClass() const { return L"CommonGrid"; }

LPVOID CCommonGridUI::GetInterface(const wchar_t* pstrName) {
  // Other names fall through to the base class, so a lookup for the plain grid type still reaches
  // it.
  if (pstrName && SameText(pstrName, L"CommonGrid")) return this;
  return CGridCtrlUI::GetInterface(pstrName);
}

void CCommonGridUI::Init(DuiLib::CPaintManagerUI* owner_manager, DuiLib::CControlUI* owner) {
  owner_manager_ = owner_manager;
  owner_ = owner;
  OnNotify.Add(&owner_manager_, [this](void* param) { return OnGridNotify(param); });
}

std::wstring CCommonGridUI::GetColumnTitle(int column) { return ::GetColumnTitle(column); }

void CCommonGridUI::NotifyOwner(const wchar_t* type, WPARAM wparam) {
  if (owner_manager_ && owner_) owner_manager_->SendNotify(owner_, type, wparam, 0, true);
}

bool CCommonGridUI::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return true;
  const std::wstring type = msg->sType.GetData();
  // These two are taken before the sender test, so they are accepted from another sender as well.
  // They also carry no row: wParam holds a pointer or an error kind here, and must not reach the
  // row lookup below.
  if (type == L"gridlist_menu" || type == L"errorforioptionzxg") {
    OnGridMenuCommand(*msg);
    return true;
  }
  if (msg->pSender != this) return false;
  const int row = static_cast<int>(msg->wParam);
  // The selection branch uses owner_ directly, so without an owner it has to stop here.
  if (type == L"notify_grid_select" && !owner_) return true;
  const bool row_event = type == L"notify_grid_db_click" || type == L"notify_grid_vk_return" ||
                         type == L"notify_grid_vk_f1" || type == L"notify_grid_vk_f10" ||
                         type == L"notify_grid_vk_f5" || type == L"notify_grid_right_click" ||
                         type == L"notify_grid_vk_insert" || type == L"notify_grid_vk_delete" ||
                         type == L"notify_grid_select";
  if (!row_event) return true;
  const std::shared_ptr<HQRowIndex> security = RowOf(GetRowUserData(row));
  // A row without a security attached has nothing to act on; the event is answered with false.
  if (!security) return false;
  const short market = security->market;
  const std::string code = WideToAnsi(security->code);
  const std::string name = WideToAnsi(security->name);

  if (type == L"notify_grid_db_click" || type == L"notify_grid_vk_return") {
    ShowStockDetail(market, code, name, false, false, false);
  } else if (type == L"notify_grid_vk_f1") {
    ShowStockDetail(market, code, name, true, false, false);
  } else if (type == L"notify_grid_vk_f10") {
    ShowStockDetail(market, code, name, false, true, false);
  } else if (type == L"notify_grid_vk_f5") {
    ShowStockDetail(market, code, name, false, false, true);
  } else if (type == L"notify_grid_right_click") {
    // With no menu layout, the owner page gets the security's id in place of a menu.
    if (menu_layout_.empty()) {
      NotifyOwner(L"notify_grid_right_click", static_cast<WPARAM>(data_center::GetSecurityID(market, code)));
      return false;
    }
    std::vector<int> selected;
    if (GetGrid()) GetGrid()->GetSelectRows(selected);
    std::vector<HQRowIndex> rows;
    // The menu gets copies of the selected rows' securities, and rows without one are left out.
    // The clicked security is passed separately.
    for (int r : selected) {
      if (const std::shared_ptr<HQRowIndex> each = RowOf(GetRowUserData(r))) rows.push_back(*each);
    }
    ShowGridMenu(market, code, name, msg->ptMouse.x, msg->ptMouse.y, rows);
  } else if (type == L"notify_grid_vk_insert" || type == L"notify_grid_vk_delete") {
    IGridWatchList* watch_list = GetGridWatchList();
    if (!watch_list) return true;
    const bool held = watch_list->IsInZxg(market, security->code, -1);
    const bool insert = type == L"notify_grid_vk_insert";
    // Insert on a held security gives true == true and Delete on one that is not held gives false
    // == false; both stop here. Only a request that changes something reaches the watch-list.
    if (insert == held) return true;  // already in a plate, or in none
    const int result = insert ? watch_list->AddToZxg(market, security->code, 0)
                              : watch_list->DelFromZxg(market, security->code, 0);
    if (result == 0) {
      if (m_pManager) m_pManager->SendNotify(this, L"successforioptionzxg", 0, 0, true);
      Invalidate();
    }
  } else if (type == L"notify_grid_select") {
    // NotifyOwner posts its message, so the grid's name is stored on the owner first; the page can
    // then read which grid the selection came from.
    owner_->SetUserData(GetName());
    const WPARAM id = static_cast<WPARAM>(data_center::GetSecurityID(market, code));
    // Blocks are tested first, then the two index kinds; whatever is left counts as a stock.
    if (stockcategory::IsBlock_Ansi(market, code)) {
      NotifyOwner(L"blockitemselected", id);
    } else if (stockcategory::IsShangHaiZhiShu_Ansi(market, code) || stockcategory::IsShenZhenZhiShu_Ansi(market, code)) {
      NotifyOwner(L"indexitemselected", id);
    } else {
      NotifyOwner(L"stockitemselected", id);
    }
  }
  return true;
}

void CCommonGridUI::ShowStockDetail(int market, const std::string& code, const std::string& name, bool f1, bool f10,
                                    bool f5) {
  // A security without a name opens nothing, whichever key was used.
  if (name.empty()) return;
  HWND window = m_pManager ? ::GetAncestor(m_pManager->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = FindPageTagHandler(window);
  if (!handler) handler = GetDefaultPageTagHandler();
  const DetailKey key = f1 ? DetailKey::kF1 : f10 ? DetailKey::kF10 : f5 ? DetailKey::kF5 : DetailKey::kNone;
  OpenDetailOverRows(GetDataModel(), handler, static_cast<int16_t>(market), code, name, key);
}

void CCommonGridUI::ShowGridMenu(int market, const std::string& code, const std::string& name, int x, int y,
                                 const std::vector<HQRowIndex>& rows) {
  IGridWatchList* watch_list = GetGridWatchList();
  const bool held = watch_list && watch_list->IsInZxg(static_cast<short>(market), AnsiToWide(code), -1);
  std::vector<GridMenuPlate> plates;
  // Plates are listed only for a security that can still be added. For a held one, or without a
  // watch-list, the menu gets an empty list.
  if (!held && watch_list) {
    for (const ZxgPlateInfo& plate : watch_list->GetPlateList()) plates.push_back(GridMenuPlate{plate.name, plate.plate_id});
  }
  auto* menu = new CMenuHQ(market, code, name, this, !held, std::move(plates), rows);
  POINT at{x, y};
  // The click is in client coordinates and the menu is placed on the screen. The conversion needs
  // the paint window, hence the test.
  if (m_pManager) ::ClientToScreen(m_pManager->GetPaintWindow(), &at);
  menu->Init(nullptr, menu_layout_.c_str(), at, m_pManager, nullptr,
             DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);  // frees itself
}

void CCommonGridUI::OnGridMenuCommand(DuiLib::TNotifyUI& msg) {
  // This must come before the casts below: here wParam is a plain number such as 6 or 7, not a
  // pointer to rows.
  if (msg.sType == L"errorforioptionzxg") {
    ShowZxgError(msg.wParam);
    return;
  }
  const auto* rows = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
  const auto* command = reinterpret_cast<const GridMenuCommand*>(msg.lParam);
  if (!rows || !command) return;
  std::vector<ZxgStockItem> items;
  // Add and delete work on the whole list of rows, while opening a detail page and the owner's
  // commands use the single security in the command.
  for (const HQRowIndex& row : *rows) items.push_back(ZxgStockItem{row.market, WideToAnsi(row.code)});
  IGridWatchList* watch_list = GetGridWatchList();
  if (command->command == L"menu_check") {
    ShowStockDetail(command->market, command->code, command->name, false, false, false);
  } else if (command->command == L"menu_add") {
    // A hidden grid ignores add and delete commands, as does one without a watch-list.
    if (!IsVisible() || !watch_list) return;
    // Result 6 is posted back to this grid as a notification and returns through OnGridNotify to
    // ShowZxgError, so the message box opens after this command has finished. Deleting does the
    // same with result 7.
    if (watch_list->AddToZxgBatchEx(items, command->plate_id) == 6 && m_pManager) {
      m_pManager->SendNotify(this, L"errorforioptionzxg", 6, 0, true);
    }
  } else if (command->command == L"menu_delete") {
    if (!IsVisible() || !watch_list) return;
    if (watch_list->DelFromZxgBatchEx(items) == 7 && m_pManager) {
      m_pManager->SendNotify(this, L"errorforioptionzxg", 7, 0, true);
    }
  } else {
    // A command not handled above is forwarded under its own name, so a menu layout can add
    // entries that the owner page carries out.
    NotifyOwner(command->command.c_str(),
                static_cast<WPARAM>(data_center::GetSecurityID(static_cast<int16_t>(command->market), command->code)));
  }
}

void CCommonGridUI::ShowZxgError(WPARAM kind) {
  ShowZxgRefusal(static_cast<int>(kind), owner_manager_ ? owner_manager_->GetPaintWindow() : nullptr);
}

void CCommonGridUI::OnZxgStockChanged(int kind, int, int) {
  // Only kind 0 repaints; other kinds leave the grid as it is.
  if (kind == 0) Invalidate();
}
