#include "gridkit/grid_ctrl_ui.h"

#include <cstdint>
#include <vector>

#include "ui/grid/grid_ctrl.h"
#include "ui/grid/grid_notifier.h"
#include "ui/grid/grid_pointer.h"

namespace {

// The library's notifications: the layout wrappers' bindings in their order, without F5 and
// page scrolling, and with Insert spelled as the library's hosts already match it.
std::vector<grid_notify::Binding> LibraryBindings() {
  std::vector<grid_notify::Binding> out;
  for (const grid_notify::Binding& b : grid_notify::kWrapperBindings) {
    if (b.event == GridCtrl::kEventVkF5 || b.event == grid_notify::kPageScrolled) continue;
    out.push_back(b.event == GridCtrl::kEventVkInsert ? grid_notify::Binding{b.event, L"notify_grid_vk_inset"} : b);
  }
  return out;
}

// Hosts of the library follow the narrower model contract.
GridCtrl::ModelCalls LibraryModelCalls() {
  GridCtrl::ModelCalls calls;
  calls.custom_painting = false;
  calls.multi_select = false;
  calls.f5 = false;
  calls.sort_with_selection = false;
  return calls;
}

// Presses the host delivers through ProcessMsg (Enter, paging) or that reach the grid on
// release (Insert, Delete).
bool KeptFromGridOnPress(WPARAM vk) {
  return vk == VK_RETURN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_INSERT || vk == VK_DELETE;
}

bool ReachesGridOnRelease(WPARAM vk) {
  return vk == VK_PRIOR || vk == VK_NEXT || vk == VK_UP || vk == VK_DOWN || vk == VK_INSERT || vk == VK_DELETE;
}

}  // namespace

// Sends the grid's events as the control's notifications.
class CGridCtrlUI::Notifier final : public grid_notify::ISink {
 public:
  explicit Notifier(CGridCtrlUI* control) : control_(control) {}
  void SendGridNotify(const wchar_t* name, WPARAM wparam, LPARAM lparam) override {
    if (DuiLib::CPaintManagerUI* pm = control_->GetManager()) pm->SendNotify(control_, name, wparam, lparam, false);
  }

 private:
  CGridCtrlUI* control_;
};

CGridCtrlUI::CGridCtrlUI() : grid_(std::make_unique<GridCtrl>()), notifier_(std::make_unique<Notifier>(this)) {
  grid_->SetModelCalls(LibraryModelCalls());
  grid_->SetInputFlags(grid_->GetInputFlags() | GridCtrl::kInputColumnDrag | GridCtrl::kInputSelect);
}

// The grid goes first: its model and event handlers refer to the notifier.
CGridCtrlUI::~CGridCtrlUI() { grid_.reset(); }

DuiLib::CControlUI* CGridCtrlUI::CreateControl() { return new CGridCtrlUI(); }

void CGridCtrlUI::Init() {
  CControlUI::Init();
  if (initialised_) return;
  if (grid_ && m_pManager) {
    grid_->Create(0, 0, 0, 0, m_pManager->GetPaintWindow(), true);
    grid_->SetRowNumberWidth(60);
    grid_->SetInputFlag(GridCtrl::kInputResize, true);
    grid_->SetPaintManager(m_pManager);
  }
  if (grid_) {
    const std::vector<grid_notify::Binding> bindings = LibraryBindings();
    grid_notify::Bind(*grid_, *notifier_, bindings.data(), bindings.size());
  }
  OnNotify.Add(this, [this](void* param) { return OnNotifyThis(param); });
  if (grid_) grid_->SetVisible(IsVisible());
  initialised_ = true;
}

void CGridCtrlUI::DoEvent(DuiLib::TEventUI& event) {
  if (!grid_) return;
  switch (event.Type) {
    case DuiLib::UIEVENT_KEYDOWN:
      if (!KeptFromGridOnPress(event.wParam)) grid_->ProcessMsg(WM_KEYDOWN, event.wParam, event.lParam);
      break;
    case DuiLib::UIEVENT_SYSKEY:
      // F10 is a system key, as on Windows: its press is the grid's F10 key down. Bit 31 of
      // lParam marks a release.
      if (event.wParam == VK_F10 && (static_cast<uint64_t>(event.lParam) & 0x80000000u) == 0) {
        grid_->ProcessMsg(WM_KEYDOWN, VK_F10, event.lParam);
      }
      break;
    case DuiLib::UIEVENT_KEYUP:
      if (ReachesGridOnRelease(event.wParam)) grid_->ProcessMsg(WM_KEYUP, event.wParam, event.lParam);
      break;
    case DuiLib::UIEVENT_MOUSEHOVER:  // a move too, for the grid
      grid_pointer::Send(*grid_, WM_MOUSEMOVE, event);
      break;
    case DuiLib::UIEVENT_SCROLLWHEEL:
      // The toolkit hands over the wheel message's own parameters.
      grid_->ProcessMsg(WM_MOUSEWHEEL, event.wParam, event.lParam);
      break;
    default:
      // Every right release reaches the grid, whatever its extra information; losing the focus
      // keeps the multi-selected rows.
      grid_pointer::Forward(*grid_, event);
      break;
  }
  CControlUI::DoEvent(event);
}

void CGridCtrlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  CControlUI::DoPaint(hDC, rcPaint);
  if (grid_) grid_->PaintInto(hDC);
}

void CGridCtrlUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  if (grid_) grid_->SetRect(rc);
}

void CGridCtrlUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
}

void CGridCtrlUI::SetDataModel(GridListDataModel* model) {
  if (model && grid_) grid_->setDataModel(model, true, -1);
}

GridListDataModel* CGridCtrlUI::GetDataModel() const { return grid_ ? grid_->GetDataModel() : nullptr; }

int CGridCtrlUI::SelectRow(int row, int column) { return grid_ ? grid_->SelectRow(row, column, false) : -1; }

void CGridCtrlUI::SeleteRowFocus(int row, int column) {
  if (grid_) grid_->SelectRow(row, column, true);
}

void CGridCtrlUI::SetCurRow(int row) {
  if (grid_) grid_->SetCurrentRow(row);
}

int CGridCtrlUI::GetCurRow() const { return grid_ ? grid_->GetCurrentRow() : -1; }

std::shared_ptr<void> CGridCtrlUI::GetRowUserData(int row) const {
  return grid_ ? grid_->GetRowUserData(row) : nullptr;
}

void CGridCtrlUI::Invalidate() {
  if (grid_ && grid_->GetDataModel()) grid_->Refresh();
  CControlUI::Invalidate();
}

int CGridCtrlUI::AddButton(const std::wstring& text, int id, int width) {
  if (!grid_ || !grid_->GetHostWindow()) return -1;
  auto* button = new GridButton;
  button->CMFBase::Create(0, 0, 0, 0, grid_->GetHostWindow());
  button->SetText(text.c_str());
  button->SetId(id);
  button->width = width;
  grid_->AddTabButton(button);
  return buttons_++;
}

void CGridCtrlUI::EnableSwapRow(bool on) {
  if (grid_) grid_->SetInputFlag(GridCtrl::kInputRowDrag, on);
}

void CGridCtrlUI::EnableSwapColumn(bool on) {
  if (grid_) grid_->SetInputFlag(GridCtrl::kInputColumnDrag, on);
}

void CGridCtrlUI::EnableShowRecoverButton(bool on) {
  if (grid_) grid_->ShowRestoreButton(on);
}

void CGridCtrlUI::SetDefaultSort(int column, bool ascending) {
  if (grid_) grid_->SetSortColumn(column, ascending);
}

// The grid resets to its default column, which the library never sets: -1.
void CGridCtrlUI::ResetColumnOrdering() {
  if (!grid_) return;
  grid_->SetDefaultSortColumn(-1);
  grid_->ResetColumnOrdering();
}

void CGridCtrlUI::SetHqTips(const std::wstring& text) {
  if (grid_) grid_->SetHqTips(text);
}

int CGridCtrlUI::ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam) {
  return grid_ ? grid_->ProcessMsg(message, wparam, lparam) : 0;
}

bool CGridCtrlUI::OnNotifyThis(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!grid_ || !msg || msg->pSender != this || msg->sType != DUI_MSGTYPE_VISIBLESETED) return true;
  if (IsVisible()) {
    if (select_first_row_when_shown_) grid_->SelectRow(0, -1, false);
    grid_->SetVisible(true);
  } else {
    grid_->SetVisible(false);
  }
  return true;
}

void CGridCtrlUI::OnMainFrameMiniMaxChanged(int& /*state*/) {}

void CGridCtrlUI::RemoveRow(int /*row*/) {}
