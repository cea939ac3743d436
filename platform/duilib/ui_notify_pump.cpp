/*
 * Delivers a notification to the first message map that has an entry for it. NotifyPump tries the
 * registered virtual window first, then this pump; for each, LoopDispatch walks the map chain
 * through the base-map functions until a handler runs or the chain ends at null.
 */
#include "ui_notify_pump.h"

#include "ui_control.h"

#include <cwctype>

namespace DuiLib {

namespace {
std::wstring Lower(const std::wstring& s) {
  std::wstring out = s;
  for (auto& c : out) c = static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
  return out;
}
}  // namespace

const DUI_MSGMAP_ENTRY kNoEntries[] = {{nullptr, nullptr, DuiSig_end, nullptr}};
const DUI_MSGMAP CNotifyPump::messageMap = {&CNotifyPump::_GetBaseMessageMap, &kNoEntries[0]};
const DUI_MSGMAP* CNotifyPump::_GetBaseMessageMap() { return nullptr; }
const DUI_MSGMAP* CNotifyPump::GetMessageMap() const { return &CNotifyPump::messageMap; }

bool CNotifyPump::AddVirtualWnd(CDuiString strName, CNotifyPump* pObject) {
  std::wstring key = Lower(strName.str());
  // Names are stored lower-cased, so "Page" and "page" collide and the second is refused. The map
  // does not own pObject, which must be removed before it is destroyed.
  if (!pObject || m_VirtualWndMap.count(key)) return false;
  m_VirtualWndMap[key] = pObject;
  return true;
}

bool CNotifyPump::RemoveVirtualWnd(CDuiString strName) {
  return m_VirtualWndMap.erase(Lower(strName.str())) != 0;
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
  CDuiString senderName = msg.pSender ? msg.pSender->GetName() : CDuiString();
  for (const DUI_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    const DUI_MSGMAP_ENTRY* named = nullptr;
    const DUI_MSGMAP_ENTRY* typeOnly = nullptr;
    for (const DUI_MSGMAP_ENTRY* e = map->lpEntries; e && e->nSig != DuiSig_end; ++e) {
      if (msg.sType != e->sMsgType) continue;
      if (e->sCtrlName && *e->sCtrlName) {
        if (!named && senderName == e->sCtrlName) named = e;
      } else {
        typeOnly = e;  // the last type-only entry wins
      }
    }
    // The first map with a match ends the walk, so a type-only entry in a derived map beats a
    // named one in its base.
    const DUI_MSGMAP_ENTRY* hit = named ? named : typeOnly;
    if (!hit) continue;
    hit->invoke(this, msg);
    return true;
  }
  return false;
}

bool CNotifyPump::NotifyPump(TNotifyUI& msg) {
  if (!msg.sVirtualWnd.IsEmpty()) {
    auto it = m_VirtualWndMap.find(Lower(msg.sVirtualWnd.str()));
    // A virtual window without a matching entry lets the message fall through to this pump.
    if (it != m_VirtualWndMap.end() && it->second->LoopDispatch(msg)) return true;
  }
  return LoopDispatch(msg);
}

}  // namespace DuiLib
