// The panel that fills the mini frame belongs to a library above this one (it needs the quote
// feeds and the watch lists), so the frame reaches it through a creator installed at start-up.
// Tests install a fake.
//
// Thread safety: install and call on the UI thread.
#pragma once

#include <functional>

#include "UIlib.h"

namespace mini_wnd {

// Makes the panel on |manager|, adds it to |parent| (which then owns it) and registers it on
// |pump|. False when no panel could be made or built.
using PanelCreator =
    std::function<bool(DuiLib::CPaintManagerUI* manager, DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump)>;

// Installs |creator| (empty uninstalls); returns the one it replaces.
PanelCreator SetPanelCreator(PanelCreator creator);
const PanelCreator& GetPanelCreator();

}  // namespace mini_wnd
