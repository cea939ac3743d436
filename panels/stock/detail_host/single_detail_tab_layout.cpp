/*
 * Turns Page Up, Page Down and wheel events into steps through the list behind the shown detail
 * panel. DoEvent and OnShortCut both lead to SwitchStocks, which opens a walk if none runs and
 * calls SwitchStockFromSingleDetail once per step; FinishSwitching closes the walk. During a walk
 * the position is kept in walkSetcode_ and walkCode_, so steps chain from each other and not from
 * what the panel shows. The command id is read from the shown panel and passed on with the show
 * request, which ties the next panel to the same entry of commands_.
 */
#include "panels/stock/detail_host/single_detail_tab_layout.h"

#include <cstdlib>
#include <cstring>

#include "shell/page_tag_handler.h"
#include "shell/shortcut_mgr.h"
#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_holder.h"

namespace {

// Ids come from one counter of the process, so two windows' layouts never share one.
int32_t g_lastEnterCommandId = 0;

constexpr const wchar_t* kUnknownIdLog = L"[CSingleDetailTabLayoutUI] GetSingleDetailEnterCommandByID, failed to get SingleDetailInfo.";

}  // namespace

CSingleDetailTabLayoutUI::~CSingleDetailTabLayoutUI() {
  // Both registrations hold this raw pointer, so they have to go before the object does. The flag
  // is set only by DoInit, so a layout that was never initialised has nothing to unregister.
  if (shortcutsRegistered_) {
    ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(kShortcutPageUp, this);
    ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(kShortcutPageDown, this);
  }
  if (wheelTimerRunning_ && m_pManager) m_pManager->KillTimer(this, kWheelTimerId);
}

const wchar_t* CSingleDetailTabLayoutUI::GetClass() const { return L"SingleDetailTabLayoutUI"; }

LPVOID CSingleDetailTabLayoutUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, L"SingleDetailTabLayout") == 0) return this;
  return DuiLib::CTabLayoutUI::GetInterface(name);
}

void CSingleDetailTabLayoutUI::DoInit() {
  DuiLib::CTabLayoutUI::DoInit();
  // A repeated DoInit still runs the base class's part but must not register the same handler
  // twice.
  if (shortcutsRegistered_) return;
  shortcutsRegistered_ = true;
  ShortcutMgr::GetInstance()->RegisterShortcutHandler(kShortcutPageUp, this, nullptr);
  // Page Down belongs to the window that has the key: two windows' detail areas must not both
  // page on one press.
  ShortcutMgr::GetInstance()->RegisterShortcutHandler(kShortcutPageDown, this,
                                                      m_pManager ? m_pManager->GetPaintWindow() : nullptr);
}

void CSingleDetailTabLayoutUI::DoEvent(DuiLib::TEventUI& event) {
  // The wheel pages only while this window holds the keyboard focus. There is no return in this
  // branch, so the base class sees the event as well.
  if (event.Type == DuiLib::UIEVENT_SCROLLWHEEL && IsVisible() && m_pManager &&
      ::GetFocus() == m_pManager->GetPaintWindow()) {
    const int delta = GET_WHEEL_DELTA_WPARAM(event.wParam);
    OnWheelSwitch(delta, delta > 0);
  } else if (event.Type == DuiLib::UIEVENT_TIMER && event.wParam == kWheelTimerId) {
    // This timer belongs to the wheel walk alone, so its events stop here and don't reach the base
    // class.
    OnSwitchTimer();
    return;
  } else if (event.Type == DuiLib::UIEVENT_KILLFOCUS && switching_) {
    // Without the focus the key's release may go to another window, so the walk is closed now. The
    // timer is stopped first, or it would tick on with no walk to end.
    if (wheelTimerRunning_ && m_pManager) m_pManager->KillTimer(this, kWheelTimerId);
    wheelTimerRunning_ = false;
    lastWheelTick_ = 0;
    FinishSwitching();
  }
  DuiLib::CTabLayoutUI::DoEvent(event);
}

// Ids start at 1 because the counter is raised before use, which leaves 0 free to mean "no
// command". With panel 3 shown and a new command stored as 4, entry 3 is erased and 4 stays;
// commands of panels that aren't shown are kept. The check against the new id keeps the command
// just added from being erased.
int32_t CSingleDetailTabLayoutUI::AddSingleDetailEnterCommand(std::unique_ptr<SingleDetailPanelEnterBase> command) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!command) return 0;
  const bool wasEmpty = commands_.empty();
  const int32_t id = ++g_lastEnterCommandId;
  commands_[id] = std::move(command);
  if (!wasEmpty) {
    if (SingleDetailPanelBase* shown = GetCurrentDetailPanel()) {
      auto it = commands_.find(shown->GetEnterCommandId());
      if (it != commands_.end() && it->first != id) commands_.erase(it);
    }
  }
  return id;
}

// The pointer is borrowed: commands_ keeps ownership, and it dangles once
// AddSingleDetailEnterCommand erases that entry.
SingleDetailPanelEnterBase* CSingleDetailTabLayoutUI::FindCommand(int32_t id) const {
  auto it = commands_.find(id);
  return it == commands_.end() ? nullptr : it->second.get();
}

bool CSingleDetailTabLayoutUI::GetSingleDetailEnterCommandByID(int32_t id, uint8_t flags[3]) const {
  // Id 0 is a show without a list (a web page, the mini window): nothing to warn about.
  if (id == 0) return false;
  const SingleDetailPanelEnterBase* command = FindCommand(id);
  if (!command) {
    fw::log::LogWarning(kUnknownIdLog);
    return false;
  }
  // The flags are written only on success; on false the caller's array keeps what it held.
  flags[0] = command->openInformation;
  flags[1] = command->openTradeDetails;
  flags[2] = command->openedWithEnter;
  return true;
}

// The pointer to member picks the field, so both public clear methods share one lookup. Unlike the
// getter, id 0 gets no quiet exit here: it is never a key of the map and ends in the warning.
bool CSingleDetailTabLayoutUI::ClearEnterCommandFlag(int32_t id, uint8_t SingleDetailPanelEnterBase::*flag) {
  SingleDetailPanelEnterBase* command = FindCommand(id);
  if (!command) {
    fw::log::LogWarning(kUnknownIdLog);
    return false;
  }
  command->*flag = 0;
  return true;
}

bool CSingleDetailTabLayoutUI::ClearEnterCommandFirstFlag(int32_t id) {
  return ClearEnterCommandFlag(id, &SingleDetailPanelEnterBase::openInformation);
}

bool CSingleDetailTabLayoutUI::ClearEnterCommandSecondFlag(int32_t id) {
  return ClearEnterCommandFlag(id, &SingleDetailPanelEnterBase::openTradeDetails);
}

SingleDetailPanelBase* CSingleDetailTabLayoutUI::GetCurrentDetailPanel() const {
  const int index = GetCurSel();
  if (index < 0 || index >= GetCount()) return nullptr;
  DuiLib::CControlUI* page = GetItemAt(index);
  // GetInterface returns an untyped pointer, so the cast holds only if the page answers this name
  // with a SingleDetailPanelBase pointer and not with its own address.
  return page ? static_cast<SingleDetailPanelBase*>(page->GetInterface(kSingleDetailPanelBaseInterface)) : nullptr;
}

void CSingleDetailTabLayoutUI::SwitchStockFromSingleDetail(int32_t direction, int16_t setcode, const std::wstring& code) {
  SingleDetailPanelBase* panel = GetCurrentDetailPanel();
  if (!panel) return;
  // SwitchStocks passes walkSetcode_ and walkCode_ themselves, and code is a reference to the
  // latter. Working on copies keeps the start position intact until the step has succeeded.
  int16_t stepSetcode = setcode;
  std::wstring stepCode = code;
  if (setcode == 0 && code.empty()) {
    stepSetcode = static_cast<int16_t>(panel->GetStockSetcode());
    stepCode = panel->GetStockCode();
  }
  const int32_t id = panel->GetEnterCommandId();
  SingleDetailPanelEnterBase* command = FindCommand(id);
  if (!command) {
    fw::log::LogWarning(L"[CSingleDetailTabLayoutUI] SwitchStockFromSingleDetail, failed to get SingleDetailInfo.");
    return;
  }
  // Kept for the failure log, because Step works on the two step variables; after a successful
  // step, stepSetcode is read as the market reached.
  const int16_t fromSetcode = stepSetcode;
  const std::wstring fromCode = stepCode;
  data_center::structs::MarketCodeInfo info;
  if (!command->Step(stepSetcode, stepCode, direction, info)) {
    fw::log::LogWarning(
        L"CSingleDetailTabLayoutUI::SwitchStockFromSingleDetail failed to get next stock next[%d], setcode[%d], "
        L"code[%s].",
        direction, fromSetcode, fromCode);
    return;
  }
  const std::wstring name = AnsiToWide(info.sName);
  const std::wstring newCode = AnsiToWide(info.sCode);
  fw::log::LogInfo(L"CSingleDetailTabLayoutUI::SwitchStockFromSingleDetail next[%d], setcode[%d], code[%s].", direction,
                   stepSetcode, newCode);
  // Stored before the page handler is looked up, so the walk moves on even when no handler is
  // found or the type has no panel. The next step then starts behind this security and doesn't
  // stick at it.
  walkSetcode_ = stepSetcode;
  walkCode_ = newCode;

  // The paint window may be a child, while the page handler is looked up by the top-level window.
  HWND window = m_pManager ? ::GetAncestor(m_pManager->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = duilib_base::GetMainPanelHandler(window);
  if (!handler) return;
  const uint16_t keepPeriod = global::PanelOptionKeepCurrent;
  switch (DetailPanelKindOfType(info.shtType)) {
    case DetailPanelKind::kIndex:
      handler->ShowIndexStock(stepSetcode, newCode, name, id, 0, keepPeriod, global::ZBConfigs());
      break;
    case DetailPanelKind::kSingleStock:
      handler->ShowSingleStock(stepSetcode, newCode, name, id, 0, keepPeriod, global::ZBConfigs());
      break;
    case DetailPanelKind::kBlock:
      handler->ShowBlockStock(newCode, name, id, 0, keepPeriod, global::ZBConfigs());
      break;
    case DetailPanelKind::kNone:
      break;
  }
}

void CSingleDetailTabLayoutUI::SwitchStocks(int32_t direction, int32_t count) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!switching_) {
    switching_ = true;
    walkStartPanel_ = GetCurrentDetailPanel();
  }
  // In a new walk the position is still 0 and empty, so the first step starts from the shown
  // panel's security and later ones from the position stored by the step before. A failed step
  // leaves the position as it was.
  for (int32_t i = 0; i < count; ++i) SwitchStockFromSingleDetail(direction, walkSetcode_, walkCode_);
}

void CSingleDetailTabLayoutUI::FinishSwitching() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!switching_) return;
  // Cleared before RefreshStock, so that a panel asking IsSwitching during the refresh finds the
  // walk over.
  switching_ = false;
  if (SingleDetailPanelBase* panel = GetCurrentDetailPanel()) {
    panel->RefreshStock();
    if (walkStartPanel_ && walkStartPanel_ != panel) panel->UpdateRemeberState(walkStartPanel_->GetRememberStateGetter());
  }
  // A position of 0 and an empty code make the next walk start from the shown panel again.
  walkSetcode_ = 0;
  walkCode_.clear();
  walkStartPanel_ = nullptr;
}

void CSingleDetailTabLayoutUI::OnWheelSwitch(int delta, bool forward) {
  if (!wheelTimerRunning_ && m_pManager) {
    wheelTimerRunning_ = true;
    m_pManager->KillTimer(this, kWheelTimerId);
    m_pManager->SetTimer(this, kWheelTimerId, kWheelTimerMs);
  }
  // Renewed on every wheel event, even one too small to page, which puts off the end of the walk.
  // The division drops fractions of a notch: a delta of 240 gives 2 steps, -360 gives 3, and 60
  // gives none.
  lastWheelTick_ = ::GetTickCount();
  const int count = std::abs(delta / WHEEL_DELTA);
  if (count > 0) SwitchStocks(forward ? SingleDetailPanelEnterBase::kPrevious : SingleDetailPanelEnterBase::kNext, count);
}

void CSingleDetailTabLayoutUI::OnSwitchTimer() {
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
  // 32. With the last wheel event at 0, a tick at 80 ms still waits and the one at 160 ms ends the
  // walk.
  if (wheelTimerRunning_ && static_cast<DWORD>(::GetTickCount() - lastWheelTick_) <= kWheelWalkMs) return;
  if (m_pManager) m_pManager->KillTimer(this, kWheelTimerId);
  lastWheelTick_ = 0;
  if (!wheelTimerRunning_) return;
  wheelTimerRunning_ = false;
  FinishSwitching();
}

// Each reported press is one step, and presses that come before a release join the same walk. The
// release does the full refresh, so paging through many securities costs only one.
bool CSingleDetailTabLayoutUI::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination&) {
  if (!IsVisible() || (id != kShortcutPageUp && id != kShortcutPageDown)) return true;
  if (!released) {
    SwitchStocks(id == kShortcutPageUp ? SingleDetailPanelEnterBase::kPrevious : SingleDetailPanelEnterBase::kNext, 1);
  } else {
    FinishSwitching();
  }
  return true;
}

void RegisterSingleDetailTabLayout() { DUI_REGISTER_CONTROL(CSingleDetailTabLayoutUI); }
