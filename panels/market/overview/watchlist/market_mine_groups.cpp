// The watch-list board's group tabs: one tab per plate, in the manager's order, titled with the
// plate's name and count (the name cut to fit once its count changes); a click shows that plate
// in the grid.
#include "panels/market/overview/watchlist/market_mine_panel.h"

#include "base/userdata/user_data_mgr.h"
#include "panels/market/overview/watchlist/market_mine_group_rules.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "watchlist/zxg_mgr_center.h"
#include "win32/format.h"

namespace {
constexpr const wchar_t* kGroupOptionGroup = L"zxggroupTab";
}  // namespace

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
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  const std::vector<ZxgPlateInfo> plates = center->GetPlateList();
  bool current_listed = false;
  for (const ZxgPlateInfo& plate : plates) current_listed = current_listed || plate.plate_id == current_group_;
  // A group that went away: back to the default one.
  if (!current_listed && current_group_ != 0) SelectGroup(0);
  group_tabs_->RemoveAll();
  const std::wstring group = kGroupOptionGroup + std::wstring(L"_") + GetBaseName().GetData();
  for (const ZxgPlateInfo& plate : plates) {
    auto* tab = new CContainerzxgExUI();
    const int count = center->GetZxgCount(plate.plate_id);
    tab->SetPlate(plate.plate_id, plate.name, count);
    tab->SetFixedWidth(120);
    COptionExUI* option = tab->option();
    option->SetText(platform::FormatW(L"%s(%d)", plate.name.c_str(), count).c_str());
    // A name too long for its tab is cut at the next count change; the tooltip keeps it whole.
    if (GroupNameBytes(plate.name) > kGroupNameBytes) option->SetToolTip(plate.name.c_str());
    option->SetTextColor(0xFFBCBFC4);
    option->SetSelectedTextColor(0xFFE8C46A);
    option->SetSelectedBkColor(0xFF2F333B);
    option->SetGroup(group.c_str());
    const int plate_id = plate.plate_id;
    option->SetOnClick([this, plate_id](COptionExUI*) { SelectGroup(plate_id); });
    group_tabs_->Add(tab);
    if (plate_id == current_group_) option->Selected(true, false);
  }
}

void MarketMinePanel::RetitleGroupTab(int plate_id) {
  if (!group_tabs_) return;
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  for (int i = 0; i < group_tabs_->GetCount(); ++i) {
    auto* tab = dynamic_cast<CContainerzxgExUI*>(group_tabs_->GetItemAt(i));
    if (!tab || tab->plate_id() != plate_id) continue;
    const int count = center->GetZxgCount(plate_id);
    const std::wstring name = tab->name();
    tab->SetPlate(plate_id, name, count);
    tab->option()->SetText(platform::FormatW(L"%s(%d)", ShortenGroupName(name).c_str(), count).c_str());
  }
}

void MarketMinePanel::OnAddGroupBtnClicked(DuiLib::TNotifyUI&) {
  if (CanAddGroup()) return;
  DuiLib::CResourceManager& texts = DuiLib::CResourceManager::GetInstance();
  constexpr int kWarningIcon = 3;
  ShowMsgBox(ModalParent(), texts.GetText(L"IDR_MSGBOX_CATION_STR").GetData(), nullptr,
             texts.GetText(L"IDR_TIP_ZXG_GROUP_MAX").GetData(), 0, kWarningIcon);
}

void MarketMinePanel::SelectGroup(int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  current_group_ = plate_id;
  fw::log::LogInfo(L"[MarketMinePanel] SelectGroup plate[%d]", plate_id);
  if (shown_) ZxgMgrCenter::GetInstance()->SetCurrentPlate(plate_id);
  if (model_) model_->SwitchPlate(plate_id);
}
