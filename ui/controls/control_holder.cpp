/*
 * Moves one control between containers while keeping it alive and initialised once. The first
 * placement is an ordinary Add; later ones detach the control, add it while the target has no
 * manager, and then restore the managers. The recorded container also decides who deletes the
 * control in the end.
 */
#include "ui/controls/control_holder.h"

#include "shell/ui_signals.h"

namespace duilib_base {

ControlHolder::~ControlHolder() {
  // A placed control is left to its container; deleting it here too would free it twice.
  if (m_pControl && !m_pContainer) delete m_pControl;
  m_pControl = nullptr;
  m_pContainer = nullptr;
}

DuiLib::CControlUI* ControlHolder::MoveTo(DuiLib::CContainerUI* target) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!m_pControl) return nullptr;
  if (target == m_pContainer) return m_pControl;
  if (m_pContainer) {
    const bool auto_destroy = m_pContainer->IsAutoDestroy();
    // A container with auto-destroy on deletes what it removes. The flag is switched off for this
    // one call and restored even when the removal fails.
    m_pContainer->SetAutoDestroy(false);
    const bool removed = static_cast<DuiLib::IContainerUI*>(m_pContainer)->Remove(m_pControl);
    m_pContainer->SetAutoDestroy(auto_destroy);
    if (!removed) return nullptr;
    m_pContainer = nullptr;
  }
  if (!m_bAttached) {
    static_cast<DuiLib::IContainerUI*>(target)->Add(m_pControl);
    m_pContainer = target;
    m_bAttached = true;
    return m_pControl;
  }
  // Moved again: add it without initialising it a second time (its state, e.g. a loaded page,
  // must survive), then give it the target's manager.
  m_pControl->SetVisible(false);
  m_pControl->SetManager(nullptr, nullptr, false);
  DuiLib::CPaintManagerUI* manager = target->GetManager();
  DuiLib::CControlUI* parent = target->GetParent();
  // Add initialises a new child when the container has a manager, so the manager is taken away
  // first. Manager and parent must be read before this call, which clears the manager.
  target->SetManager(nullptr, parent, false);
  static_cast<DuiLib::IContainerUI*>(target)->Add(m_pControl);
  target->SetManager(manager, parent, false);
  m_pControl->SetManager(manager, target, false);
  m_pControl->SetVisible(true);
  m_pControl->SetInternVisible(true);
  m_pContainer = target;
  return m_pControl;
}

global::IPageTagHandler* GetMainPanelHandler(HWND window) { return FindPageTagHandler(window); }

global::IPageTagHandler* GetControlHolder(DuiLib::CControlUI* control) {
  // A null control and a control without a manager both end in null.
  DuiLib::CPaintManagerUI* manager = control ? control->GetManager() : nullptr;
  return manager ? GetMainPanelHandler(manager->GetPaintWindow()) : nullptr;
}

}  // namespace duilib_base
