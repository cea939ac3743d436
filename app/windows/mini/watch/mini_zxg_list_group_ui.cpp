/*
 * Builds a group from its layout, wires the header option to the grid and its data model, and
 * keeps the group's height in step with both. A toggle of the option reaches Expand, which reloads
 * the rows if needed, shows or hides the grid, switches its quotes and sets the height. Data
 * changes come back from the model as repaints, and row selections go on to the owner with the
 * plate id added. Create must run before SetGroup, because the controls and the model that
 * SetGroup fills exist only from then on.
 */
#include "app/windows/mini/watch/mini_zxg_list_group_ui.h"

#include <windows.h>

#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/mini_grid_ctrl_ui.h"
#include "win32/format.h"

CMiniZXGListGroupUI::CMiniZXGListGroupUI(DuiLib::CPaintManagerUI* manager)
    : PanelBase(manager, L"mini_wnd_panel_container") {}

CMiniZXGListGroupUI::~CMiniZXGListGroupUI() {
  // The option and the model both hold a pointer to this group, so they are detached before the
  // group's own members go.
  if (option_) option_->OnNotify.Remove(this);
  if (model_) model_->SetHandler(nullptr);
}

bool CMiniZXGListGroupUI::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!PanelBase::Create(parent, kLayout, pump)) {
    fw::log::LogError(L"[CMiniZXGListGroupUI] 创建迷你窗口自选失败！！！");
    return false;
  }
  // The search starts at this group, so the control names, which repeat in each group, resolve to
  // its own controls.
  auto find = [this](const wchar_t* name) { return m_pManager ? m_pManager->FindSubControlByName(this, name) : nullptr; };
  label_ = find(L"group_label");
  grid_ = dynamic_cast<CMiniGridCtrlUI*>(find(L"zxg_group_grid"));
  // Without a grid there is no model either: Expand then returns at once and the group stays a 30
  // px header.
  if (grid_) {
    model_ = new MiniZiXuanGuDataModel([this](unsigned what) { OnModelDataChanged(what); }, [] {});
    MiniGridCtrl* grid = grid_->GetMiniGrid();
    // The row-number column is hidden before the model's columns come in.
    grid->SetRowNumberWidth(0);
    model_->SetGrid(grid);
    grid->setDataModel(model_, true);
    grid->SetHeaderHeight(0);
    grid->SetInputFlag(GridCtrl::kInputRowDrag, false);
    grid->SetInputFlag(GridCtrl::kInputColumnDrag, false);
    grid->SetInputFlag(GridCtrl::kInputResize, false);
    grid->SetSortable(false);
    model_->SetHandler(this);
  }
  option_ = dynamic_cast<DuiLib::COptionUI*>(find(L"zxg_group_expend_option"));
  if (option_) option_->OnNotify.Add(this, [this](void* param) { return OnHeaderNotify(param); });
  return true;
}

std::wstring CMiniZXGListGroupUI::HeaderText() const {
  return platform::FormatW(L"%s(%d)", name_.c_str(), count_);
}

void CMiniZXGListGroupUI::SetGroup(const std::wstring& name, int plate_id, int count) {
  name_ = name;
  plate_id_ = plate_id;
  count_ = count;
  if (option_) {
    option_->SetText(HeaderText().c_str());
    // OnHeaderNotify compares this tag and the user data with the group's own id and name, so they
    // must change together with those fields.
    option_->SetTag(static_cast<UINT_PTR>(plate_id));
    option_->SetUserData(name.c_str());
  }
  if (model_) model_->SetPlateId(plate_id);
}

void CMiniZXGListGroupUI::ApplyHeight() {
  const bool open = grid_ && grid_->IsVisible() && count_ != 0;
  SetFixedHeight(open ? count_ * kRowHeight + kHeaderHeight : kHeaderHeight);
}

void CMiniZXGListGroupUI::Expand(bool on) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!grid_ || !model_) return;
  // The model starts with 0 rows, so the first expansion of a non-empty plate loads them; later
  // ones reload only when the count differs from the loaded rows.
  if (on && count_ != 0 && count_ != model_->row_count()) {
    fw::log::LogInfo(L"[MiniZiXuanGuDataModel] 切换对应的自选股分组 PlateID[%d]", plate_id_);
    model_->SetPlateId(plate_id_);
    model_->ResetSortZxgIndex();
  }
  grid_->SetVisible(on);
  model_->SetModelVisible(on);
  model_->RegistHqToSvr(on);
  // Two stocks give 2 * 35 + 30 = 100; an empty plate stays at 30 even when expanded.
  SetFixedHeight(on && count_ != 0 ? count_ * kRowHeight + kHeaderHeight : kHeaderHeight);
}

void CMiniZXGListGroupUI::SetCount(int count) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  count_ = count;
  if (option_) option_->SetText(HeaderText().c_str());
  // A collapsed group's height does not depend on the count, so only an expanded one is resized.
  if (grid_ && grid_->IsVisible()) ApplyHeight();
}

void CMiniZXGListGroupUI::Rename(const std::wstring& name) {
  name_ = name;
  if (option_) {
    option_->SetText(HeaderText().c_str());
    option_->SetUserData(name.c_str());
  }
}

bool CMiniZXGListGroupUI::OnHeaderNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Each path returns true, since DuiLib's event source stops calling further handlers at the
  // first false.
  if (!msg || msg->sType != DUI_MSGTYPE_SELECTCHANGED || msg->pSender != option_) return true;
  if (static_cast<int>(option_->GetTag()) == plate_id_ && option_->GetUserData() == name_.c_str())
    Expand(option_->IsSelected());
  return true;
}

void CMiniZXGListGroupUI::OnModelDataChanged(unsigned) {
  if (!grid_ || !grid_->IsVisible()) return;
  model_->ClearCache();
  grid_->GetMiniGrid()->RepaintAll();
  Invalidate();
}

bool CMiniZXGListGroupUI::GetStraddlingHeaderText(int line, std::wstring& text) const {
  text.clear();
  if (!grid_ || !grid_->IsVisible()) return false;
  const RECT& rect = grid_->GetPos();
  if (rect.top < line && rect.bottom > line) {
    text = HeaderText();
    return true;
  }
  return false;
}

void CMiniZXGListGroupUI::SetPaintLimit(int top, int limit) {
  paint_top_ = top;
  paint_bottom_ = limit;
  Invalidate();
}

void CMiniZXGListGroupUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  // Both limits start at 0, so a group paints unclipped until SetPaintLimit gives it a real band.
  if (paint_bottom_ <= paint_top_) {
    PanelBase::DoPaint(hDC, rcPaint);
    return;
  }
  // The saved state is restored after painting, otherwise the narrowed clip would also cut
  // whatever is drawn next on this DC.
  const int saved = SaveDC(hDC);
  IntersectClipRect(hDC, m_rcItem.left, paint_top_, m_rcItem.right, paint_bottom_);
  PanelBase::DoPaint(hDC, rcPaint);
  RestoreDC(hDC, saved);
}

void CMiniZXGListGroupUI::OnCurrStockChanged(int16_t market, const std::wstring& code) {
  if (owner_) owner_->OnCurGroupStockChanged(plate_id_, market, code);
}

void CMiniZXGListGroupUI::RetargetStock(int16_t market, const std::wstring& code) {
  if (owner_) owner_->RetargetGroupStock(plate_id_, market, code);
}
