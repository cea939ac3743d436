// The watch-list board's group tabs: one tab per plate, in the manager's order, titled with the
// plate's name and count (the name cut to fit once its count changes); a click shows that plate
// in the grid. The tabs that do not fit the row's width wait in the hidden-group menu; a user
// group's tab has a menu to rename or delete it, and the add button names a new group. Every
// change goes to the service first (the name dialog, the delete request) and reaches the
// manager's rows only once the service accepted it; the tabs are then built again from them.
#include "panels/market/overview/watchlist/market_mine_panel.h"

#include <algorithm>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "panels/market/custom_menu_wnd.h"
#include "panels/market/overview/watchlist/group_name_dialog.h"
#include "panels/market/overview/watchlist/market_mine_group_rules.h"
#include "panels/market/overview/watchlist/mine_option_menu_wnd.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "watchlist/zxg_mgr_center.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"
#include "webapi/zxg_requests.h"
#include "win32/format.h"

namespace {
constexpr const wchar_t* kGroupOptionGroup = L"zxggroupTab";
constexpr const wchar_t* kGroupMenuLayout = L"menu_layout/menu_zxg_groupoption.xml";
constexpr const wchar_t* kHiddenMenuLayout = L"menu_layout/hideItems_menu_zxggroup.xml";
constexpr const wchar_t* kGroupRenameItem = L"menu_group_rename";
constexpr const wchar_t* kGroupDeleteItem = L"menu_group_delete";
constexpr const wchar_t* kCurrentIcon = L"file = 'util/jpjl_zx_added.png' source='0,0,12,12'";
// The default group's tab is narrower than a user group's.
constexpr int kDefaultTabWidth = 86;
constexpr int kDefaultOptionWidth = 79;
constexpr int kHiddenItemWidth = 158;
constexpr int kWarningIcon = 3;
constexpr DWORD kLeftTop = 6;
constexpr const wchar_t* kBusyStatus = L"400009";

std::wstring Text(const wchar_t* key) { return DuiLib::CResourceManager::GetInstance().GetText(key).GetData(); }
std::wstring GroupTitle(const std::wstring& name, int count) {
  return platform::FormatW(L"%s(%d)", name.c_str(), count);
}
}  // namespace

struct MarketMinePanel::GroupReceivers {
  explicit GroupReceivers(MarketMinePanel* board)
      : deletes(ui_data::web_answers::DeleteZxgGroup{},
                [board](bool ok, const data_web_signal::EditZxgGroupRsp& r) { board->OnDeleteGroupReply(ok, r); }) {}
  ui_data::WebAnswerReceiver<data_web_signal::EditZxgGroupRsp> deletes;
};

void MarketMinePanel::GroupReceiversDeleter::operator()(GroupReceivers* receivers) const { delete receivers; }

void MarketMinePanel::InitGroupTabs() {
  group_receivers_.reset(new GroupReceivers(this));
  if (!group_tabs_) return;
  group_tabs_->OnSize.Add(this, [this](void*) { return LayoutGroupTabs(); });
  group_tabs_->SetDelayedDestroy(true);
  group_tabs_->SetOnReorder([this](int target, int source) { OnGroupDragged(target, source); });
}

void MarketMinePanel::OnZxgPlateDateUpdate(int kind, int, int plate) {
  // The guest cannot keep groups on the server, so it is offered none to add.
  if ((kind == 2 || kind == 3) && add_group_) {
    fw::log::LogInfo(L"[MarketMinePanel] OnZxgPlateDateUpdate 收到分组改变的消息");
    add_group_->SetVisible(UserDataMgr::GetInstance().current_account_id != UserDataMgr::kGuestId);
  }
  if (kind == 0) {
    RetitleGroupTab(plate);
  } else {
    ShowGroupTabs();
  }
  // Rows that arrive after the board showed (the watch-list's first answer) get a current stock,
  // or the charts and the analysis area would stay empty until the user clicks a row.
  std::vector<ZxgStockInfo> rows;
  if (!code_.empty() || !model_ || model_->GetSortedStockList(rows) == 0) return;
  if (!shown_) {
    model_->SetPendingReselect(true);
  } else if (grid_ && grid_->GetGrid()) {
    grid_->GetGrid()->SelectRow(0, -1, true);
  }
}

void MarketMinePanel::ShowGroupTabs() {
  if (!group_tabs_) return;
  tabs_built_ = true;
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  const std::vector<ZxgPlateInfo> plates = center->GetPlateList();
  bool current_listed = false;
  for (const ZxgPlateInfo& plate : plates) current_listed = current_listed || plate.plate_id == current_group_;
  // A group that went away: back to the default one.
  if (!current_listed && current_group_ != 0) SelectGroup(0);
  group_tabs_->RemoveAll();
  tabs_.clear();
  // Nothing is hidden until a pass thins the new tabs (a guest's row is never thinned).
  if (hidden_groups_) hidden_groups_->SetVisible(false);
  const std::wstring group = kGroupOptionGroup + std::wstring(L"_") + GetBaseName().GetData();
  for (const ZxgPlateInfo& plate : plates) {
    auto* tab = new CContainerzxgExUI();
    const int count = center->GetZxgCount(plate.plate_id);
    tab->SetPlate(plate.plate_id, plate.name, count);
    tab->SetFixedWidth(plate.plate_id == 0 ? kDefaultTabWidth : kGroupTabWidth);
    tab->SetPadding(RECT{6, 6, 0, 6});
    COptionExUI* option = tab->option();
    if (plate.plate_id == 0) option->SetFixedWidth(kDefaultOptionWidth);
    option->SetText(GroupTitle(plate.name, count).c_str());
    // A name too long for its tab is cut at the next count change; the tooltip keeps it whole.
    if (GroupNameBytes(plate.name) > kGroupNameBytes) option->SetToolTip(plate.name.c_str());
    option->SetTextColor(0xFFBCBFC4);
    option->SetSelectedTextColor(0xFFE8C46A);
    option->SetSelectedBkColor(0xFF2F333B);
    option->SetGroup(group.c_str());
    const int plate_id = plate.plate_id;
    option->SetOnClick([this, plate_id](COptionExUI*) { SelectGroup(plate_id); });
    option->SetOnRightClick([this](COptionExUI* clicked) { OnGroupRightClick(clicked); });
    option->SetOnDragRelease([this, tab](COptionExUI*, POINT screen) { OnGroupDrop(tab, screen); });
    group_tabs_->Add(tab);
    tabs_.push_back(tab);
    if (plate_id == current_group_) option->Selected(true, false);
  }
  LayoutGroupTabs();
}

bool MarketMinePanel::LayoutGroupTabs() {
  if (!group_tabs_) return false;
  // The first pass builds the tabs (and runs the pass over them).
  if (!tabs_built_) {
    ShowGroupTabs();
    return true;
  }
  int current = -1;
  for (size_t i = 0; i < tabs_.size(); ++i) {
    if (tabs_[i]->plate_id() == current_group_) current = static_cast<int>(i);
  }
  const RECT row = group_tabs_->GetPos();
  const GroupTabPlan plan = PlanGroupTabs(row.right - row.left, add_group_ && add_group_->IsVisible(),
                                          static_cast<int>(tabs_.size()), current);
  if (!plan.apply) return plan.handled;
  for (size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->SetVisible(plan.visible[i]);
  if (plan.selected >= 0) tabs_[static_cast<size_t>(plan.selected)]->option()->Selected(true, false);
  if (hidden_groups_) hidden_groups_->SetVisible(plan.hidden_button);
  return plan.handled;
}

void MarketMinePanel::RetitleGroupTab(int plate_id) {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  for (CContainerzxgExUI* tab : tabs_) {
    if (tab->plate_id() != plate_id) continue;
    const int count = center->GetZxgCount(plate_id);
    const std::wstring name = tab->name();
    tab->SetPlate(plate_id, name, count);
    tab->option()->SetText(GroupTitle(ShortenGroupName(name), count).c_str());
  }
}

void MarketMinePanel::SelectGroup(int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  current_group_ = plate_id;
  fw::log::LogInfo(L"[MarketMinePanel] SelectGroup plate[%d]", plate_id);
  if (shown_) ZxgMgrCenter::GetInstance()->SetCurrentPlate(plate_id);
  if (model_) model_->SwitchPlate(plate_id);
}

// ---- the hidden-group menu and the group menu

void MarketMinePanel::ShowHiddenGroupsMenu(DuiLib::TNotifyUI&) {
  if (!hidden_groups_ || !m_pManager) return;
  auto* menu = new CCustomMenuWnd();
  menu->SetName(GetBaseName().GetData());
  const RECT button = hidden_groups_->GetPos();
  POINT at{button.left, button.bottom};
  ClientToScreen(ModalParent(), &at);
  menu->Init(nullptr, kHiddenMenuLayout, at, m_pManager, nullptr, kLeftTop);
  hidden_items_.clear();
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  DuiLib::CMenuUI* root = menu->GetMenuUI();
  for (CContainerzxgExUI* tab : tabs_) {
    if (!root || tab->IsVisible()) continue;
    const int plate_id = tab->plate_id();
    const std::wstring text = GroupTitle(center->GetPlateName(plate_id), center->GetZxgCount(plate_id));
    const std::wstring name = text + L"_menu_name_" + std::to_wstring(++menu_serial_);
    auto* item = new DuiLib::CMenuElementUI();
    item->SetFixedWidth(kHiddenItemWidth);
    item->SetText(text.c_str());
    item->SetName(name.c_str());
    if (plate_id == current_group_) item->SetAttribute(L"icon", kCurrentIcon);
    if (!root->Add(item)) {
      delete item;
      continue;
    }
    hidden_items_.emplace_back(name, plate_id);
  }
  menu->ResizeMenu();
}

void MarketMinePanel::OnMenuItemClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || !m_pManager) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  // The group notifications are posted: the rename dialog and the delete's question open once
  // the menu has gone.
  if (name == kGroupDeleteItem) {
    m_pManager->SendNotify(this, L"MarketMinePanel_group_delete_notify", 0, 0, true);
  } else if (name == kGroupRenameItem) {
    m_pManager->SendNotify(this, L"renamegroup", 0, 0, true);
  } else {
    const auto hidden = std::find_if(hidden_items_.begin(), hidden_items_.end(), [&](const auto& item) {
      return DuiLib::CDuiString(item.first.c_str()).CompareNoCase(name.c_str()) == 0;
    });
    if (hidden == hidden_items_.end()) return;
    SelectGroup(hidden->second);
    LayoutGroupTabs();
  }
}

bool MarketMinePanel::OnGroupRightClick(COptionExUI* option) {
  auto* tab = option ? dynamic_cast<CContainerzxgExUI*>(option->GetParent()) : nullptr;
  // The default group has no menu.
  if (!tab || tab->plate_id() == 0 || !m_pManager) return true;
  right_clicked_plate_ = tab->plate_id();
  auto* menu = new CMineOptionMenuWnd();
  menu->SetName(GetBaseName().GetData());
  menu->SetAllowEdit(true);
  menu->SetAllowAdd(false);
  const RECT pos = option->GetPos();
  POINT at{pos.left, pos.bottom};
  ClientToScreen(ModalParent(), &at);
  menu->Init(nullptr, kGroupMenuLayout, at, m_pManager, nullptr, kLeftTop);
  return true;
}

// ---- add and rename

void MarketMinePanel::OnAddGroupBtnClicked(DuiLib::TNotifyUI&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!CanAddGroup()) return ShowGroupLimit();
  GroupName dialog(ModalParent(), GroupName::kAdd, -1);
  const GroupNameResult result = dialog.DoModal();
  if (result.code == 1) {
    OnGroupAdded(result.name, result.group_id);
  } else if (result.at_limit) {
    ShowGroupLimit();
  }
}

void MarketMinePanel::ShowGroupLimit() {
  ShowMsgBox(ModalParent(), Text(L"IDR_MSGBOX_CATION_STR").c_str(), nullptr, Text(L"IDR_TIP_ZXG_GROUP_MAX").c_str(), 0,
             kWarningIcon);
}

void MarketMinePanel::OnGroupAdded(const std::wstring& name, const std::string& group_id) {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  const int plate_id = center->GetAvailablePlateid();
  if (plate_id < 0) return;
  // The service holds the group already: the manager's row comes at once, and with it the tab.
  center->AddPlate(plate_id, name, group_id);
}

void MarketMinePanel::ReNameGroupOption() {
  if (right_clicked_plate_ < 0) {
    fw::log::LogDebug(L"[MarketMinePanel] ReNameGroupOption right_click_option_为空");
    return;
  }
  const int plate_id = right_clicked_plate_;
  GroupName dialog(ModalParent(), GroupName::kRename, plate_id);
  dialog.SetEditText(ZxgMgrCenter::GetInstance()->GetPlateName(plate_id));
  const GroupNameResult result = dialog.DoModal();
  if (result.code == 1) DoReNameGroupOption(plate_id, result.name);
}

void MarketMinePanel::DoReNameGroupOption(int plate_id, const std::wstring& name) {
  // The service renamed the group: only the manager's row is left to change.
  ZxgMgrCenter::GetInstance()->RenamePlateHere(plate_id, name);
}

// ---- delete

void MarketMinePanel::DeleteGroupOption() {
  // Timed as a whole, the question to the user included.
  fw::log::ScopedPerfLog perf("MarketMinePanel::DeleteGroupOption");
  if (right_clicked_plate_ < 0) {
    fw::log::LogDebug(L"[MarketMinePanel] DeleteGroupOption right_click_option_为空");
    return;
  }
  const int plate_id = right_clicked_plate_;
  // A group with stocks asks first; an empty one goes at once.
  if (!GetZxgPlate(plate_id)->stocks().empty() &&
      ShowMsgBox(ModalParent(), Text(L"IDR_MSGBOX_CATION_STR").c_str(), nullptr,
                 Text(L"IDR_TIP_ZXG_DELETE_GROUP").c_str(), 1, kWarningIcon) != 0) {
    return;
  }
  RequestDeleteGroup(plate_id);
}

void MarketMinePanel::RequestDeleteGroup(int plate_id) {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  const HttpRequestZxgGroupInfo request =
      MakeDeleteZxgGroupRequest(center->web_client(), AnsiToWide(center->GetServerGroupId(plate_id)), plate_id);
  // Only the last delete sent is awaited.
  if (delete_id_ != 0) group_receivers_->deletes.Forget(delete_id_);
  delete_id_ = request.id;
  group_receivers_->deletes.Expect(request.id);
  fw::log::LogInfo(L"[MarketMinePanel] RequestDeleteGroup plate[%d]", plate_id);
  center->web_client().DeleteZxgGroup(request);
}

void MarketMinePanel::OnDeleteGroupReply(bool ok, const data_web_signal::EditZxgGroupRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (delete_id_ == 0 || reply.id != delete_id_) return;
  group_receivers_->deletes.Forget(delete_id_);
  delete_id_ = 0;
  // The service deleted the group: the reply's plate goes here too, whatever tab was
  // right-clicked or rebuilt meanwhile.
  if (ok) return DoDeleteGroupOption(reply.plateId);
  const std::wstring title = L"提示";
  if (reply.statusText == kBusyStatus) {
    ShowMsgBox(ModalParent(), title.c_str(), nullptr, L"系统繁忙,请稍后重试", 0, kWarningIcon);
  } else if (ShowMsgBox(ModalParent(), title.c_str(), nullptr, L"删除分组失败，是否重试", 1, kWarningIcon) == 0) {
    RequestDeleteGroup(reply.plateId);
  }
}

void MarketMinePanel::DoDeleteGroupOption(int plate_id) {
  right_clicked_plate_ = -1;
  // The manager's delete without a request of its own: the service has deleted it already.
  ZxgMgrCenter::GetInstance()->DeletePlateHere(plate_id);
  SelectGroup(0);
  if (!tabs_.empty()) tabs_.front()->option()->Selected(true, false);
}

// ---- reordering

void MarketMinePanel::OnGroupDrop(CContainerzxgExUI* tab, POINT screen) {
  if (!group_tabs_ || !tab) return;
  ScreenToClient(ModalParent(), &screen);
  group_tabs_->SetDragged(tab);
  group_tabs_->DropAt(screen.x, screen.y);
  group_tabs_->SetDragged(nullptr);
}

void MarketMinePanel::OnGroupDragged(int target, int source) {
  const int count = static_cast<int>(tabs_.size());
  if (target < 0 || source < 0 || target >= count || source >= count || target == source) return;
  CContainerzxgExUI* moved = tabs_[static_cast<size_t>(source)];
  const int dst = tabs_[static_cast<size_t>(target)]->plate_id();
  tabs_.erase(tabs_.begin() + source);
  tabs_.insert(tabs_.begin() + target, moved);
  // The manager's new order comes back as a plate change, which builds the tabs again; a move
  // it refuses (before the default group) puts the row back as the manager keeps it.
  if (!ZxgMgrCenter::GetInstance()->InsertPlatePosition(dst, moved->plate_id())) ShowGroupTabs();
}
