// duilib_base::ControlHolder: owns one expensive control (the shared browser control) and moves
// it between containers without destroying it, so pages of one window that show web content
// share it. The panel that owns the holder creates the control through CtrlHolderHandler.
// While placed, the control belongs to its container's tree (a container that is destroyed
// deletes it with its other children); while never placed, the holder deletes it.
// GetMainPanelHandler finds the page-tag handler (main panel) of a top-level window, through
// which pages reach their window's holder.
// Thread safety: UI thread only.
#pragma once

#include "UIlib.h"
#include "platform/threading/thread_checker.h"

namespace global {
class IPageTagHandler;
}

namespace duilib_base {

class CtrlHolderHandler {
 public:
  virtual ~CtrlHolderHandler() = default;
  // A new control in no container; the holder takes it.
  virtual DuiLib::CControlUI* CreateHeldControl() = 0;
};

class ControlHolder {
 public:
  explicit ControlHolder(CtrlHolderHandler* handler) : m_pControl(handler ? handler->CreateHeldControl() : nullptr) {}
  virtual ~ControlHolder();
  ControlHolder(const ControlHolder&) = delete;
  ControlHolder& operator=(const ControlHolder&) = delete;

  // Moves the control into `target` and returns it; null when nothing was moved (no control,
  // or its container refused to let it go). REQUIRES: `target` is not null while there is a
  // control.
  DuiLib::CControlUI* MoveTo(DuiLib::CContainerUI* target);

  DuiLib::CControlUI* GetControl() const { return m_pControl; }
  DuiLib::CContainerUI* GetContainer() const { return m_pContainer; }

 private:
  DuiLib::CContainerUI* m_pContainer = nullptr;
  DuiLib::CControlUI* m_pControl;
  bool m_bAttached = false;
  platform::ThreadChecker m_threadChecker;
};

// The main-panel handler registered for `window`; null for a null or unregistered window.
global::IPageTagHandler* GetMainPanelHandler(HWND window);

// The page-tag handler of the root panel of `control`'s window (the main panel in the main
// window, a sub-main panel in a secondary window); null for a control not placed in a window.
global::IPageTagHandler* GetControlHolder(DuiLib::CControlUI* control);

}  // namespace duilib_base
