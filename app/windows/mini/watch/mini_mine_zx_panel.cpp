/*
 * Builds the mini window's watch-list page as a column of plate groups and keeps it in step with
 * the watch-list. Create finds the list control and hooks its events before BuildGroups fills it
 * from ZxgMgrCenter; later changes arrive through OnZXGDataChanged, which patches one group or
 * rebuilds them all. groups_ holds plain pointers to controls that belong to the list, so a group
 * has to leave both together. A selection travels from a group through the owner callbacks to
 * handler_, and the other groups are cleared on the way.
 */
#include "app/windows/mini/watch/mini_mine_zx_panel.h"

#include <algorithm>

#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid/controls/mini_grid_ctrl_ui.h"
#include "watchlist/zxg_mgr_center.h"

// The state signal is connected here and not in Create; until groups exist, OnMiniWndState has
// nothing to loop over.
MiniMineZXPanel::MiniMineZXPanel(DuiLib::CPaintManagerUI* manager) : PanelBase(manager, L"mini_wnd_panel_container") {
  GetMiniWndStateSignal().connect(this, &MiniMineZXPanel::OnMiniWndState);
}

// The list is a child that the base class destroys after this body, so list_ is still valid here.
// Its delegates capture this and must be removed now, under the same key they were added with, or
// a late event would call into a dead panel.
MiniMineZXPanel::~MiniMineZXPanel() {
  disconnect_all();
  GetZxgStockChangedSignal().disconnect(this);
  GetZxgPlateChangedSignal().disconnect(this);
  GetMiniWndStateSignal().disconnect(this);
  if (list_) {
    list_->OnSize.Remove(this);
    list_->OnNotify.Remove(this);
  }
}

// The caller receives an untyped pointer, and this class has several bases. The static_cast moves
// the address to the IMiniWatchPage part; returning plain this would hand out the wrong subobject.
LPVOID MiniMineZXPanel::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, IMiniWatchPage::kInterface) == 0) return static_cast<IMiniWatchPage*>(this);
  return PanelBase::GetInterface(name);
}

// Fails only when the layout cannot be created. A layout without the list still succeeds: list_
// stays null, BuildGroups returns at once and the page is empty.
bool MiniMineZXPanel::Create(DuiLib::CContainerUI* page, DuiLib::CNotifyPump* pump) {
  if (!PanelBase::Create(page, kLayout, pump)) {
    fw::log::LogError(L"[MiniMineZXPanel] 创建迷你窗口自选失败！！！");
    return false;
  }
  pump_ = pump;
  GetZxgStockChangedSignal().connect(this, &MiniMineZXPanel::OnZXGDataChanged);
  GetZxgPlateChangedSignal().connect(this, &MiniMineZXPanel::OnZXGDataChanged);
  list_ = dynamic_cast<DuiLib::CContainerUI*>(
      m_pManager ? m_pManager->FindSubControlByName(this, L"zx_list_zixun_layout") : nullptr);
  if (list_) {
    list_->OnSize.Add(this, [this](void* param) { return OnListSize(param); });
    list_->OnNotify.Add(this, [this](void* param) { return OnListNotify(param); });
  }
  BuildGroups();
  return true;
}

// Needs a non-null list_, which BuildGroups checks before calling.
CMiniZXGListGroupUI* MiniMineZXPanel::AddGroup(const std::wstring& name, int plate_id, int count) {
  auto* group = new CMiniZXGListGroupUI(m_pManager);
  if (!group->Create(list_, pump_)) {
    // A failed Create may or may not have put the group into the list already. If it did, the list
    // disposes of it; if not, it is still ours to delete. Doing both would free it twice.
    if (list_->GetItemIndex(group) >= 0)
      list_->Remove(group);
    else
      delete group;
    return nullptr;
  }
  group->SetGroup(name, plate_id, count);
  group->SetOwner(this);
  if (plate_id == 0) {
    group->Expand(true);
    // Its selectchanged expands the group once more, as the header's own click would.
    if (group->header_option()) group->header_option()->Selected(true);
  } else if (group->grid()) {
    // The collapsed state is set by hand: grid hidden, model marked not visible, quotes released,
    // height cut to the header. The model flag matters later too, because OnMiniWndState resumes
    // quotes only for models marked visible.
    group->grid()->SetVisible(false);
    group->model()->SetModelVisible(false);
    group->model()->RegistHqToSvr(false);
    group->SetFixedHeight(CMiniZXGListGroupUI::kHeaderHeight);
  }
  ApplyPaintLimit(group);
  groups_.push_back(group);
  return group;
}

// Only appends, so a rebuild must call RemoveAllGroups first or each plate would appear twice.
void MiniMineZXPanel::BuildGroups() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!list_) return;
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  center->LoadPlateInfo();
  std::vector<ZxgPlateRecord> plates = center->GetPlateRecords();
  // Stable, so plates that compare equal keep the order the center gave them.
  std::stable_sort(plates.begin(), plates.end(), ZxgPlateBefore);
  for (const ZxgPlateRecord& plate : plates) {
    // With kMaxPlateId at 14, ids -1 and 15 are skipped while 0 and 14 are shown.
    if (plate.plate_id < 0 || plate.plate_id > kMaxPlateId) continue;
    if (!AddGroup(plate.name, plate.plate_id, plate.count)) return;
  }
}

// The pointers are dead once the list has removed the controls, so groups_ is emptied before
// anything else can walk it.
void MiniMineZXPanel::RemoveAllGroups() {
  for (CMiniZXGListGroupUI* group : groups_)
    if (list_) list_->Remove(group);
  groups_.clear();
}

// Null is a normal answer, for example for a plate that BuildGroups skipped, so callers test the
// result.
CMiniZXGListGroupUI* MiniMineZXPanel::GroupOf(int plate_id) const {
  for (CMiniZXGListGroupUI* group : groups_)
    if (group->plate_id() == plate_id) return group;
  return nullptr;
}

// Kinds 0 and 4 touch one group, 2 and 3 rebuild everything, 5 adds and 6 deletes. Kind 1 does
// nothing to the groups here; each group's data model listens to the same signal and reloads its
// own rows.
void MiniMineZXPanel::OnZXGDataChanged(int kind, int, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  switch (kind) {
    case 0:
      if (CMiniZXGListGroupUI* group = GroupOf(plate_id)) group->SetCount(center->GetZxgCount(plate_id));
      break;
    case 2:
    case 3:
      fw::log::LogInfo(L"[MiniMineZXPanel] OnZXGDataChanged 收到分组改变的消息");
      // Groups are made anew, so the user's expanded and collapsed states are lost: plate 0 comes
      // back open and the rest closed.
      RemoveAllGroups();
      BuildGroups();
      break;
    case 4:
      fw::log::LogInfo(L"[MiniMineZXPanel] OnZXGDataChanged 收到修改分组名的消息");
      if (CMiniZXGListGroupUI* group = GroupOf(plate_id)) group->Rename(center->GetPlateName(plate_id));
      break;
    case 5: {
      fw::log::LogInfo(L"[MiniMineZXPanel] OnZXGDataChanged 收到添加新分组的消息");
      if (!list_) return;
      auto* group = new CMiniZXGListGroupUI(m_pManager);
      if (!group->Create(list_, pump_)) {
        if (list_->GetItemIndex(group) >= 0)
          list_->Remove(group);
        else
          delete group;
        return;
      }
      group->SetGroup(center->GetPlateName(plate_id), plate_id, 0);
      group->SetOwner(this);
      // A new plate comes collapsed, whatever its id.
      if (group->grid()) {
        group->grid()->SetVisible(false);
        group->model()->SetModelVisible(false);
        group->model()->RegistHqToSvr(false);
        group->SetFixedHeight(CMiniZXGListGroupUI::kHeaderHeight);
      }
      ApplyPaintLimit(group);
      groups_.push_back(group);
      break;
    }
    case 6: {
      fw::log::LogInfo(L"[MiniMineZXPanel] OnZXGDataChanged 收到删除分组的消息");
      auto it = std::find_if(groups_.begin(), groups_.end(),
                             [&](CMiniZXGListGroupUI* g) { return g->plate_id() == plate_id; });
      if (it != groups_.end()) {
        CMiniZXGListGroupUI* group = *it;
        // Erased from groups_ before the list destroys the control, so nothing called during the
        // removal can reach it through groups_.
        groups_.erase(it);
        if (list_) list_->Remove(group);
      }
      // The deleted plate held the selection, so it moves to the first row of plate 0 if that
      // group is present.
      if (current_plate_ == plate_id) {
        CMiniZXGListGroupUI* first = GroupOf(0);
        if (first && first->grid()) first->grid()->GetMiniGrid()->SelectRow(0, -1, false);
      }
      break;
    }
    default:
      break;
  }
  // Adding, removing or rebuilding groups shifts the headers, so the one under the list's top edge
  // is worked out again.
  UpdateFixedGroupHeader();
}

// The limits are window coordinates: a list from y 140 to 540 has height 400 and gives 140 and
// 540. Before the first layout the height is 0 and nothing is set; OnListSize applies the limits
// once the list has a size.
void MiniMineZXPanel::ApplyPaintLimit(CMiniZXGListGroupUI* group) const {
  if (!list_ || !group) return;
  const RECT& rect = list_->GetPos();
  const int height = rect.bottom - rect.top;
  // The list's top is kListTop in our skin, 24 px lower while the fixed header shows.
  if (height > 0) group->SetPaintLimit(rect.top, height + rect.top);
}

bool MiniMineZXPanel::OnListSize(void* param) {
  if (param != list_) return false;
  for (CMiniZXGListGroupUI* group : groups_) ApplyPaintLimit(group);
  return true;
}

bool MiniMineZXPanel::OnListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->sType == DUI_MSGTYPE_SCROLL) UpdateFixedGroupHeader();
  return true;
}

// At scroll position 0 no header can be hidden above the edge, so the fixed header goes away.
// Otherwise the first group that reports a straddling header supplies the text, and if none does
// the fixed header is hidden as well.
void MiniMineZXPanel::UpdateFixedGroupHeader() {
  if (!list_ || !handler_) return;
  const int y = list_->GetScrollPos().cy;
  if (y <= 0) {
    handler_->SetFixedGroupOption(false, std::wstring());
    return;
  }
  std::wstring text;
  for (CMiniZXGListGroupUI* group : groups_) {
    if (group->GetStraddlingHeaderText(list_->GetPos().top, text)) {
      handler_->SetFixedGroupOption(true, text);
      return;
    }
  }
  handler_->SetFixedGroupOption(false, std::wstring());
}

void MiniMineZXPanel::CollapseStraddlingGroup() {
  std::wstring text;
  for (CMiniZXGListGroupUI* group : groups_) {
    if (!list_ || !group->GetStraddlingHeaderText(list_->GetPos().top, text)) continue;
    // Deselecting the header option lets its own selection change do the collapsing, as a click
    // would. The loop stops there because the collapse moves the groups below it.
    if (group->header_option()) group->header_option()->Selected(false);
    break;
  }
  UpdateFixedGroupHeader();
}

// Keeps a single selection across all groups: every other grid is cleared before the handler hears
// of the new stock. current_plate_ is what the delete case in OnZXGDataChanged compares against.
void MiniMineZXPanel::OnCurGroupStockChanged(int plate_id, int16_t market, const std::wstring& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  current_plate_ = plate_id;
  for (CMiniZXGListGroupUI* group : groups_) {
    if (group->plate_id() == plate_id || !group->grid()) continue;
    group->grid()->GetMiniGrid()->SelectRow(-1, -1, false);
  }
  if (handler_) handler_->OnCurrStockChanged(plate_id, market, code);
}

// Clears the other groups just as OnCurGroupStockChanged does, but reports through RetargetStock
// instead of OnCurrStockChanged.
void MiniMineZXPanel::RetargetGroupStock(int plate_id, int16_t market, const std::wstring& code) {
  current_plate_ = plate_id;
  for (CMiniZXGListGroupUI* group : groups_) {
    if (group->plate_id() == plate_id || !group->grid()) continue;
    group->grid()->GetMiniGrid()->SelectRow(-1, -1, false);
  }
  if (handler_) handler_->RetargetStock(plate_id, market, code);
}

// States 0, 3 and 4 stop the quotes, 1 and 2 resume them, and any other value is ignored.
// Collapsed groups are passed over both ways, since they hold no registration to stop and must not
// gain one on resume.
void MiniMineZXPanel::OnMiniWndState(int state) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const bool stop = state == 0 || state == 3 || state == 4;
  const bool resume = state == 1 || state == 2;
  if (!stop && !resume) return;
  fw::log::LogInfo(stop ? L"[MiniWndStatusModel] 窗口最小化或隐藏时，停止推送数据。。。"
                        : L"[MiniWndStatusModel] 窗口从最小化还原时，获取数据。。。");
  for (CMiniZXGListGroupUI* group : groups_)
    if (group->model() && group->model()->model_visible()) group->model()->RegistHqToSvr(resume);
}

namespace mini_wnd {
void InstallMiniWatchPage() {
  // The group layout names the compact grid.
  RegisterGridControls();
  SetWatchPageCreator([](DuiLib::CPaintManagerUI* manager, DuiLib::CContainerUI* page,
                         ICurminiStockChangedHandler* handler, DuiLib::CNotifyPump* pump) {
    auto* panel = new MiniMineZXPanel(manager);
    // Set before Create, because building and expanding groups can already lead to callbacks that
    // use handler_.
    panel->SetHandler(handler);
    if (panel->Create(page, pump)) return true;
    // A panel added before its layout failed belongs to the page already.
    if (page->GetItemIndex(panel) < 0) delete panel;
    return false;
  });
}
}  // namespace mini_wnd
