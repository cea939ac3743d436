// duilib_base::PanelBase: the base of every page and sub-page. A panel is a container whose
// children come from a layout file and whose notifications reach its handlers through a
// message map (DUI_DECLARE_MESSAGE_MAP in the subclass, with PanelBase<CContainerUI> as the
// map's base). Create adds the panel to its parent, builds the layout into it and registers the
// panel as a virtual window on a notify pump (normally the frame's), so the frame's dispatch
// hands the panel every notification from a control inside it; what the panel's map does not
// take falls through to the frame's map.
//
// Use the frame base's own map for controls of the frame itself, and bind OnNotify directly for
// windows without a pump (the modal windows).
//
// Ownership: once added, the panel belongs to its parent container, which deletes it. A
// destroyed panel withdraws its registration, so a panel created later at the same address
// never inherits a stale entry.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <cwchar>
#include <string>

#include "UIlib.h"
#include "platform/threading/thread_checker.h"

namespace duilib_base {

// The interface name under which frames and panels hand out their notify pump.
inline constexpr const wchar_t* kNotifyPumpInterface = L"interface_notify_pump";
// The interface name under which a created panel hands out the pump it registered on, so that a
// panel nested without a pump of its own joins the same pump (the outer panel's own pump part is
// never consulted by a frame).
inline constexpr const wchar_t* kRegisteredPumpInterface = L"interface_registered_notify_pump";

namespace panel_detail {
// "<name>_<address as signed decimal, all 64 bits>".
std::wstring FormatBaseName(const wchar_t* name, const void* self);
// Logs "[duilib_base], AddVirtualWnd, basename[<name>]".
void WarnDuplicateVirtualWnd(const std::wstring& name);
// The pump a panel created without one joins: from the nearest ancestor (parent first) that
// is a created panel, the pump it registered on; else the first ancestor that offers a pump.
DuiLib::CNotifyPump* FindPumpFor(DuiLib::CControlUI* parent);
}  // namespace panel_detail

template <class TContainer = DuiLib::CContainerUI>
class PanelBase : public TContainer, public DuiLib::IDialogBuilderCallback, public DuiLib::CNotifyPump {
 public:
  PanelBase(DuiLib::CPaintManagerUI* manager, const DuiLib::CDuiString& name)
      : m_sBaseName(panel_detail::FormatBaseName(name.GetData(), this)), m_pManager(manager) {}

  ~PanelBase() override {
    // Children go while this object's pump part still exists: a nested panel may be
    // registered on it.
    this->SetDelayedDestroy(false);
    this->RemoveAll();
    if (m_pNotifyPump && m_bRegistered) m_pNotifyPump->RemoveVirtualWnd(m_sBaseName);
  }

  LPVOID GetInterface(const wchar_t* name) override {
    if (name && wcscasecmp(name, kNotifyPumpInterface) == 0) return static_cast<DuiLib::CNotifyPump*>(this);
    if (name && wcscmp(name, kRegisteredPumpInterface) == 0) return m_bCreated ? m_pNotifyPump : nullptr;
    return TContainer::GetInterface(name);
  }

  // Adds the panel to `parent`, builds `layout` into it and registers the panel on `pump` (or,
  // when null, on the pump found through the parent). False when already created, when the
  // parent is null or refuses the panel, or when the layout builds nothing.
  // REQUIRES: `parent` belongs to a paint manager.
  virtual bool Create(DuiLib::CContainerUI* parent, const DuiLib::CDuiString& layout, DuiLib::CNotifyPump* pump) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
    if (m_bCreated || !parent) return false;
    if (!static_cast<DuiLib::IContainerUI*>(parent)->Add(this)) return false;
    DuiLib::CDialogBuilder builder;
    m_pRoot = builder.Create(layout.GetData(), nullptr, this, m_pManager, this);
    if (!m_pRoot) return false;
    m_bCreated = true;
    this->SetVirtualWnd(m_sBaseName.GetData());
    m_pNotifyPump = pump ? pump : panel_detail::FindPumpFor(parent);
    if (m_pNotifyPump) {
      m_bRegistered = m_pNotifyPump->AddVirtualWnd(m_sBaseName, this);
      if (!m_bRegistered) panel_detail::WarnDuplicateVirtualWnd(m_sBaseName.str());
    }
    this->SetManager(m_pManager, parent, false);
    return true;
  }

  DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

  const DuiLib::CDuiString& GetBaseName() const { return m_sBaseName; }
  DuiLib::CControlUI* GetRoot() const { return m_pRoot; }
  bool IsCreated() const { return m_bCreated; }

  // The map of PanelBase itself has no entries; subclasses name it as their map's base.
  static const DuiLib::DUI_MSGMAP messageMap;
  static const DuiLib::DUI_MSGMAP* _GetBaseMessageMap() { return &DuiLib::CNotifyPump::messageMap; }
  const DuiLib::DUI_MSGMAP* GetMessageMap() const override { return &messageMap; }

 protected:
  bool m_bCreated = false;
  DuiLib::CControlUI* m_pRoot = nullptr;
  DuiLib::CDuiString m_sBaseName;
  DuiLib::CPaintManagerUI* m_pManager;
  DuiLib::CNotifyPump* m_pNotifyPump = nullptr;

 private:
  static const DuiLib::DUI_MSGMAP_ENTRY _messageEntries[];
  bool m_bRegistered = false;  // this panel's entry is the one under m_sBaseName
  platform::ThreadChecker m_threadChecker;
};

template <class TContainer>
const DuiLib::DUI_MSGMAP_ENTRY PanelBase<TContainer>::_messageEntries[] = {
    {nullptr, nullptr, DuiLib::DuiSig_end, nullptr}};

template <class TContainer>
const DuiLib::DUI_MSGMAP PanelBase<TContainer>::messageMap = {&PanelBase<TContainer>::_GetBaseMessageMap,
                                                              &PanelBase<TContainer>::_messageEntries[0]};

}  // namespace duilib_base
