/*
 * Holds the panel helpers that need no container type: naming, the warning for a taken name and
 * the search for a pump.
 */
#include "ui/controls/panel_base.h"

#include "src/logmgr/fw_log.h"

namespace duilib_base {
namespace panel_detail {

std::wstring FormatBaseName(const wchar_t* name, const void* self) {
  std::wstring out = name ? name : L"";
  out += L'_';
  out += std::to_wstring(reinterpret_cast<intptr_t>(self));
  return out;
}

void WarnDuplicateVirtualWnd(const std::wstring& name) {
  fw::log::LogWarning(L"[duilib_base], AddVirtualWnd, basename[%s]", name);
}

DuiLib::CNotifyPump* FindPumpFor(DuiLib::CControlUI* parent) {
  for (DuiLib::CControlUI* c = parent; c; c = c->GetParent()) {
    // A created panel answers both names, so the registered pump is asked for first; a panel
    // without one returns null here and offers its own part next.
    if (auto* registered = static_cast<DuiLib::CNotifyPump*>(c->GetInterface(kRegisteredPumpInterface)))
      return registered;
    if (auto* own = static_cast<DuiLib::CNotifyPump*>(c->GetInterface(kNotifyPumpInterface))) return own;
  }
  return nullptr;
}

}  // namespace panel_detail
}  // namespace duilib_base
