/*
 * Keeps a detail panel's binding to one security and drives the subclass hooks from it. Bind
 * clears the old binding through Unbind, stores the new one, looks up name and type, and then
 * calls one refresh hook. The full-screen shortcut is registered for the object's whole life.
 */
#include "panels/stock/detail_host/single_detail_panel_base.h"

#include <cwchar>

#include "shell/shortcut_mgr.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"

const wchar_t* const kSingleDetailSwitchImages[4] = {
    L"res='util\\ss_clear_switch.png' source='0,0,16,16'",
    L"res='util\\ss_clear_switch.png' source='16,0,32,16'",
    L"res='util\\ss_clear_switch.png' source='32,0,48,16'",
    L"res='util\\ss_clear_switch.png' source='48,0,64,16'",
};

SingleDetailPanelBase::SingleDetailPanelBase(DuiLib::CPaintManagerUI* manager)
    : PanelBase(manager, L"single_detail_panel_container") {
  // The handler is registered by pointer, so the destructor has to take it out again.
  ShortcutMgr::GetInstance()->RegisterShortcutHandler(kShortcutFullScreen, this,
                                                      manager ? manager->GetPaintWindow() : nullptr);
}

SingleDetailPanelBase::~SingleDetailPanelBase() {
  ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(kShortcutFullScreen, this);
  // The subclass is gone by now: only the base's own part of Unbind runs.
  if (bound_) {
    fw::log::LogInfo(L"[SingleDetailPanelBase] end of bind detail panel... lastinfo: setcode[%d], code[%s], this[%d].",
                     setcode_, code_, static_cast<int>(reinterpret_cast<intptr_t>(this)));
    ClearBinding();
  }
}

LPVOID SingleDetailPanelBase::GetInterface(const wchar_t* name) {
  // The class has several bases, so the void pointer must be made from exactly this type; callers
  // have to cast it back to the same type.
  if (name && wcscmp(name, kSingleDetailPanelBaseInterface) == 0) return static_cast<SingleDetailPanelBase*>(this);
  return PanelBase::GetInterface(name);
}

bool SingleDetailPanelBase::Bind(int32_t setcode, const std::wstring& code, int32_t commandId) {
  fw::log::LogInfo(
      L"[SingleDetailPanelBase] begin to bind detail panel... newinfo: setcode[%d], code[%s], is_bind[%d], this[%d].",
      setcode, code, bound_ ? 1 : 0, static_cast<int>(reinterpret_cast<intptr_t>(this)));
  if (setcode == setcode_ && code == code_) {
    commandId_ = commandId;
    return false;
  }
  // This must come before the new values are stored: Unbind is virtual, so a subclass can still
  // read the old security while cleaning up, and ClearBinding would wipe the new one.
  if (bound_) Unbind();
  setcode_ = setcode;
  code_ = code;
  commandId_ = commandId;
  data_center::structs::MarketCodeInfo info;
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(setcode), WideToAnsi(code),
                                                                 info)) {
    // When the lookup fails, name and type keep the empty and -1 values of the cleared state.
    name_ = AnsiToWide(info.sName);
    type_ = info.shtType;
  }
  // Set before the refresh so that the hooks already see a bound panel.
  bound_ = true;
  if (holder_ && holder_->IsSwitching()) RefreshName();
  else RebindStock();
  return true;
}

void SingleDetailPanelBase::Unbind() {
  fw::log::LogInfo(L"[SingleDetailPanelBase] end of bind detail panel... lastinfo: setcode[%d], code[%s], this[%d].",
                   setcode_, code_, static_cast<int>(reinterpret_cast<intptr_t>(this)));
  ClearBinding();
}

void SingleDetailPanelBase::ClearBinding() {
  bound_ = false;
  type_ = -1;
  setcode_ = -1;
  code_.clear();
  name_.clear();
  commandId_ = 0;
}

bool SingleDetailPanelBase::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination&) {
  // Pressing the key does nothing, so holding it down cannot toggle repeatedly.
  if (id == kShortcutFullScreen && released) ToggleFullScreen();
  return true;
}
