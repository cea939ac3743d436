/*
 * Feeds the grid from three sources: toolkit events through DoEvent, hot keys through OnShortCut,
 * and signals for window and connection state. Some keys can come by both of the first two routes,
 * so the key filters at the top and the cases in OnShortCut have to be changed together. compact_,
 * fixed at construction, picks between two sets of behaviour. Init does the part of the setup that
 * needs the paint manager's window, and the destructor takes the hot keys back before it drops the
 * grid.
 */
#include "ui/grid/controls/grid_ctrl_ui.h"

#include <string>

#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "data_center/datacenter_signal.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/grid_pointer.h"

namespace {

// Shortcut ids of the hot-key table the grid listens to.
constexpr uint16_t kShortcutEnterF5 = 7;
constexpr uint16_t kShortcutF10 = 10;
constexpr uint16_t kShortcutPageUp = 16;
constexpr uint16_t kShortcutPageDown = 17;
constexpr uint16_t kShortcutSelectAll = 20;

// Key presses that reach the grid through the shortcuts instead (so that Enter acts on release
// and paging repeats once per press the manager sees).
bool ArrivesAsShortcut(WPARAM vk) {
  switch (vk) {
    // Insert and Delete have no shortcut here: DoEvent drops their press and forwards their
    // release, so the grid sees just WM_KEYUP for them.
    case VK_RETURN: case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_F5:
      return true;
    default:
      return false;
  }
}

// The same keys without F5. A focused compact grid therefore gets F5 as WM_KEYDOWN twice, from
// DoEvent on the press and from OnShortCut on the release.
bool CompactDropsKey(WPARAM vk) {
  return vk == VK_RETURN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_INSERT || vk == VK_DELETE;
}

// Up and Down are in neither drop list, so the grid gets both their press and their release. PgUp
// and PgDn are left out because OnShortCut sends their WM_KEYUP.
bool ReachesGridOnRelease(WPARAM vk) { return vk == VK_UP || vk == VK_DOWN || vk == VK_INSERT || vk == VK_DELETE; }

}  // namespace

CGridCtrlUI::CGridCtrlUI() : CGridCtrlUI(std::make_unique<GridCtrl>()) {}

// Members are initialised in declaration order, so grid_ must stay declared before compact_, which
// reads through it. The grid passed in must not be null.
CGridCtrlUI::CGridCtrlUI(std::unique_ptr<GridCtrl> grid) : grid_(std::move(grid)), compact_(grid_->IsCompact()) {
  data_center::GetNetStatusSignal().connect(this, &CGridCtrlUI::OnNetStatusChangedCallback);
  if (compact_) return;
  GetMainWndStateSignal().connect(this, &CGridCtrlUI::OnMainFrameMiniMaxChanged);
  grid_->SetInputFlag(GridCtrl::kInputColumnDrag, true);
  grid_->SetInputFlag(GridCtrl::kInputSelect, true);
}

CGridCtrlUI::~CGridCtrlUI() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Set only when Init had a manager to work with; otherwise there is nothing to take back. The
  // ids mirror those registered in Init, so a new shortcut needs a line in both places.
  if (shortcuts_registered_) {
    ShortcutMgr* shortcuts = ShortcutMgr::GetInstance();
    for (uint16_t id : {kShortcutEnterF5, kShortcutPageUp, kShortcutPageDown, kShortcutF10}) {
      shortcuts->UnRegisterShortcutHandler(id, this);
    }
    if (!compact_) shortcuts->UnRegisterShortcutHandler(kShortcutSelectAll, this);
  }
  // unique_ptr::reset stores null before it deletes, so a call that comes back here while the
  // model is torn down meets the null checks on grid_. That is why the methods test it although
  // the constructor requires a grid.
  grid_.reset();  // deletes the model; its handlers point here
  disconnect_all();
}

DuiLib::CControlUI* CGridCtrlUI::CreateControl() { return new CGridCtrlUI(); }

void CGridCtrlUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  if (grid_) grid_->SetRect(rc);
}

void CGridCtrlUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
}

void CGridCtrlUI::Init() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  CControlUI::Init();
  // The steps below must run once: a second pass would register the shortcuts and add the OnNotify
  // handler again. The base Init above runs on each call.
  if (inited_) return;
  if (grid_ && m_pManager) {
    HWND window = m_pManager->GetPaintWindow();
    // Created with an empty rectangle; SetPos supplies the real one.
    grid_->Create(0, 0, 0, 0, window, true);
    grid_->SetRowNumberWidth(compact_ ? 0 : 60);
    grid_->SetInputFlag(GridCtrl::kInputResize, true);
    ShortcutMgr* shortcuts = ShortcutMgr::GetInstance();
    for (uint16_t id : {kShortcutEnterF5, kShortcutPageUp, kShortcutPageDown}) {
      shortcuts->RegisterShortcutHandler(id, this, nullptr);
    }
    if (compact_) {
      shortcuts->RegisterShortcutHandler(kShortcutF10, this, window);
    } else {
      shortcuts->RegisterShortcutHandler(kShortcutF10, this, nullptr);
      shortcuts->RegisterShortcutHandler(kShortcutSelectAll, this, window);
    }
    shortcuts_registered_ = true;
  }
  if (grid_) {
    const wchar_t* arrows = compact_ ? L"image\\util\\grid_arrow.png" : L"common\\grid_arrow.png";
    std::string png;
    // An image that cannot be loaded only skips the arrows; the rest of the setup goes on.
    if (DuiLib::CPaintManagerUI::LoadSkinFile(arrows, &png)) {
      grid_->LoadSortArrows(reinterpret_cast<const uint8_t*>(png.data()), png.size(),
                            compact_ ? "image/util/grid_arrow.png" : "common/grid_arrow.png");
    }
    // The compact grid's page-scroll list stays unbound: it never sends "notify_grid_scroll".
    grid_notify::Bind(*grid_, *this, grid_notify::kWrapperBindings,
                      compact_ ? grid_notify::kWrapperBindingCount - 1 : grid_notify::kWrapperBindingCount);
  }
  OnNotify.Add(this, [this](void* param) { return OnNotifyThis(param); });
  // Gives the grid its starting visibility; later changes arrive through OnNotifyThis.
  if (grid_) grid_->SetVisible(IsVisible());
  inited_ = true;
  if (grid_ && !compact_) grid_->SetPaintManager(m_pManager);
}

void CGridCtrlUI::SendGridNotify(const wchar_t* name, WPARAM wparam, LPARAM lparam) {
  // The last argument makes the notification synchronous, so parameters that point to the caller's
  // locals stay valid while it is handled. Without a manager it is dropped.
  if (m_pManager) m_pManager->SendNotify(this, name, wparam, lparam, false);
}

// How a case ends matters: break passes the event on to CControlUI as well, while return keeps it
// from the base. Key presses and releases never reach the base, whether or not the grid took them.
void CGridCtrlUI::DoEvent(DuiLib::TEventUI& event) {
  if (!grid_) return;
  switch (event.Type) {
    case DuiLib::UIEVENT_KEYDOWN:
      if (compact_ ? !CompactDropsKey(event.wParam) : !ArrivesAsShortcut(event.wParam)) grid_->ProcessMsg(WM_KEYDOWN, event.wParam, event.lParam);
      return;
    case DuiLib::UIEVENT_KEYUP:
      if (ReachesGridOnRelease(event.wParam)) grid_->ProcessMsg(WM_KEYUP, event.wParam, event.lParam);
      return;
    case DuiLib::UIEVENT_MOUSELEAVE:  // a move to the leaving point, for the grid
      grid_pointer::Send(*grid_, WM_MOUSEMOVE, event);
      break;
    case DuiLib::UIEVENT_RBUTTONUP:
      if (!compact_ && GetMessageExtraInfo() == static_cast<LPARAM>(kInjectedMouseExtraInfo)) return;
      grid_pointer::Forward(*grid_, event);
      break;
    case DuiLib::UIEVENT_SCROLLWHEEL:
      if (compact_) break;  // the compact grid does not scroll by wheel
      // The toolkit hands over the wheel message's own parameters: the delta in the high word
      // of wParam, the screen position in lParam.
      grid_->ProcessMsg(WM_MOUSEWHEEL, event.wParam, event.lParam);
      return;
    case DuiLib::UIEVENT_KILLFOCUS:
      if (compact_) break;  // keeps its multi-selection
      fw::log::LogInfo(L"GridCtrl::DealOnKillFocus|Clear Mul select rows");
      // The grid is not sent the focus event itself; clearing its rows is all it learns of the
      // loss.
      ClearSelectRows();
      break;
    default:
      grid_pointer::Forward(*grid_, event);
      break;
  }
  CControlUI::DoEvent(event);
}

void CGridCtrlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  CControlUI::DoPaint(hDC, rcPaint);
  if (!grid_) return;
  if (compact_) {
    grid_->PaintInto(hDC);  // its band, unclipped
    return;
  }
  // Only what every visible ancestor shows: a grid scrolled partly out of its container must
  // not paint over the container's neighbours.
  RECT clip = m_rcItem;
  // Narrows the clip one ancestor at a time. A grid spanning 0 to 300 vertically in a parent at
  // 100 to 250 gives 100 to 250; a grandparent at 0 to 200 then leaves 100 to 200. The first
  // invisible ancestor ends the walk with the clip reached so far.
  for (CControlUI* parent = GetParent(); parent && parent->IsVisible(); parent = parent->GetParent()) {
    RECT next{};
    // No overlap with one ancestor means nothing can show, so the clip is emptied and the paint is
    // skipped below.
    if (!IntersectRect(&next, &clip, &parent->GetPos())) {
      clip = RECT{};
      break;
    }
    clip = next;
  }
  if (IsRectEmpty(&clip)) return;
  grid_->SetClipRect(clip);
  grid_->PaintInto(hDC);
}

// The result decides who else sees the key: false keeps it from handlers registered earlier, true
// lets it go on. A grid that is unfocused or hidden, or whose window is hidden, returns true and
// leaves the key alone.
bool CGridCtrlUI::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& key) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!grid_ || !m_pManager || !IsFocused() || !IsVisible() || !IsWindowVisible(m_pManager->GetPaintWindow())) {
    return true;
  }
  switch (id) {
    case kShortcutEnterF5:
      if (!released) {
        // A press is only remembered. Press then release sends one WM_KEYDOWN for Enter on the
        // release and clears the flag; a release with no press seen sends nothing in the full
        // grid.
        if (key.key == VK_RETURN && !compact_) enter_pressed_ = true;
        return true;
      }
      // The full grid takes Enter only when its press was seen too (not, say, the press that
      // closed a dialog over it); the compact grid takes any release. The release of F5 is
      // taken from earlier handlers, even by the compact grid, which ignores F5.
      if (key.key == VK_RETURN && (compact_ || enter_pressed_)) {
        enter_pressed_ = false;
        grid_->ProcessMsg(WM_KEYDOWN, VK_RETURN, 0);
        return true;
      }
      if (key.key == VK_F5) {
        grid_->ProcessMsg(WM_KEYDOWN, VK_F5, 0);
        return false;
      }
      enter_pressed_ = false;
      return true;
    case kShortcutF10:
      if (released) grid_->ProcessMsg(WM_KEYDOWN, VK_F10, 0);
      // The full grid keeps F10 to itself on both press and release, though it acts on the release
      // alone; the compact grid passes both on.
      return compact_;
    case kShortcutPageUp:
      // Paging follows the real key: a press becomes WM_KEYDOWN, a release WM_KEYUP, and both are
      // kept from other handlers.
      grid_->ProcessMsg(released ? WM_KEYUP : WM_KEYDOWN, VK_PRIOR, 0);
      return false;
    case kShortcutPageDown:
      grid_->ProcessMsg(released ? WM_KEYUP : WM_KEYDOWN, VK_NEXT, 0);
      return false;
    case kShortcutSelectAll:
      // Acts on the press, unlike Enter and F10, and still lets other handlers see the key.
      if (!released && !compact_) grid_->ProcessMsg(WM_KEYDOWN, 'A', 0);
      return true;
    default:
      return true;
  }
}

void CGridCtrlUI::SetDataModel(GridListDataModel* model, int frozen_column) {
  // Ownership passes only if this call is made; when it is skipped, the caller still holds the
  // model.
  if (model && grid_) grid_->setDataModel(model, true, frozen_column);
}

GridListDataModel* CGridCtrlUI::GetDataModel() const { return grid_ ? grid_->GetDataModel() : nullptr; }

int CGridCtrlUI::SelectRow(int row) { return grid_ ? grid_->SelectRow(row, -1, false) : 0; }

void CGridCtrlUI::SeleteRowFocus(int row) {
  if (grid_) grid_->SelectRow(row, -1, true);
}

void CGridCtrlUI::SetPageLabel(DuiLib::CControlUI* label) {
  if (grid_ && label) grid_->SetPageLabel(label);
}

void CGridCtrlUI::Invalidate() {
  // The refresh comes before the base call so that the repaint finds fresh cells. Without a model
  // only the control's area is invalidated.
  if (grid_ && grid_->GetDataModel()) grid_->Refresh();
  CControlUI::Invalidate();
}

std::shared_ptr<void> CGridCtrlUI::GetRowUserData(int row) const {
  return grid_ ? grid_->GetRowUserData(row) : nullptr;
}

void CGridCtrlUI::SetHqTips(const std::wstring& text) {
  if (grid_) grid_->SetHqTips(text);
}

void CGridCtrlUI::SetNoDataTips(const std::wstring& text) {
  if (grid_) grid_->SetNoDataTips(text);
}

int CGridCtrlUI::GetTopRow() const { return grid_ ? grid_->GetFirstVisibleRow() : -1; }
int CGridCtrlUI::GetCurRow() const { return grid_ ? grid_->GetCurrentRow() : -1; }

void CGridCtrlUI::ClearSelectRows() {
  if (grid_) grid_->ClearMultiSelection();
}

void CGridCtrlUI::EnableSwapRow(bool on) {
  if (grid_) grid_->SetInputFlag(GridCtrl::kInputRowDrag, on);
}

void CGridCtrlUI::EnableSwapColumn(bool on) {
  if (grid_) grid_->SetInputFlag(GridCtrl::kInputColumnDrag, on);
}

bool CGridCtrlUI::OnNotifyThis(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Only the control's own visibility message counts. The handler returns true in every case so
  // that the other OnNotify handlers still run.
  if (msg && msg->pSender == this && msg->sType == DUI_MSGTYPE_VISIBLESETED) {
    if (grid_) grid_->SetVisible(IsVisible());
    fw::log::LogDebug(compact_ ? L"CMiniGridCtrlUI %X OnVisible:%d" : L"CGridCtrlUI %X OnVisible:%d", reinterpret_cast<uintptr_t>(this), IsVisible() ? 1 : 0);
  }
  return true;
}

void CGridCtrlUI::OnMainFrameMiniMaxChanged(int state, HWND window) {
  // The signal reports on more than one window, so states of windows other than the host are
  // ignored.
  if (!m_pManager || m_pManager->GetPaintWindow() != window) return;
  GridListDataModel* model = GetDataModel();
  if (!model) return;
  // States 0 and 3 pause the model. Any other state, a move or resize included, applies the
  // control's own visibility, so restoring the window (1) does not wake a grid on a hidden page.
  model->SetVisible(state == 0 || state == 3 ? false : IsVisible());
}

void CGridCtrlUI::OnNetStatusChangedCallback(const data_center::structs::NetStatus& status) {
  fw::log::LogInfo(compact_ ? L"CMiniGridCtrlUI::OnNetStatusChangedCallback|Enter, eNetStatusCode:%d"
                            : L"CGridCtrlUI::OnNetStatusChangedCallback|Enter, eNetStatusCode:%d",
                   status.eNetStatusCode);
  if (!grid_) return;
  GridListDataModel* model = grid_->GetDataModel();
  // Only two codes change anything: 0 makes the model active, 1 inactive. Any other code, such as
  // 2, is logged above and leaves the model as it was.
  if (status.eNetStatusCode != 0 && status.eNetStatusCode != 1) return;
  const bool active = status.eNetStatusCode == 0;
  fw::log::LogInfo(compact_ ? L"MiniGridCtrl::OnGridActive|Enter, bActive:%d" : L"GridCtrl::OnGridActive|Enter, bActive:%d",
                   active ? 1 : 0);
  if (model) model->OnActive(active);
}
