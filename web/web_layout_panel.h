// WebLayoutPanel: a web page in the main window's page tags, one browser control in a panel.
// The controller of the main window keeps one per web-layout type (a 16-bit number its callers
// choose) and navigates it again for another address. Until the browser control exists the
// program's creator makes a placeholder panel that shows the address it was sent to.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "UIlib.h"

namespace cefrel {
class IOnjsDialogHandler;
}

// Told when a page's title changes (not for titles that begin like a web address).
class IWebTitleChangedHandler {
 public:
  virtual void OnWebTitleChanged(int16_t layoutType, const std::wstring& url, const std::wstring& title) = 0;

 protected:
  ~IWebTitleChangedHandler() = default;
};

// The load operation.
class IWeblayoutPanelHandler {
 public:
  // Navigates to |url| and registers the page's JavaScript commands.
  virtual void LoadUrl(const std::wstring& url, int16_t layoutType) = 0;

 protected:
  ~IWeblayoutPanelHandler() = default;
};

class WebLayoutPanel : public IWeblayoutPanelHandler {
 public:
  // The address last loaded.
  virtual std::wstring GetCurrentUrl() const = 0;
  // Reload the page when the panel next becomes visible.
  virtual void SetReloadWhenShown(bool reload) = 0;
  // Receives every registered command first, before the panel's own handler.
  virtual void SetJsListener(cefrel::IOnjsDialogHandler* listener) = 0;
  virtual void SetTitleListener(IWebTitleChangedHandler* listener) = 0;
  // The panel's control inside its parent.
  virtual DuiLib::CControlUI* GetPanelControl() = 0;

 protected:
  ~WebLayoutPanel() = default;
};

// Makes a panel and creates it inside |parent| with |pump|; null when it does not build
// (nothing is left in the parent). The parent owns the panel.
using WebLayoutPanelCreator = std::function<WebLayoutPanel*(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump)>;

WebLayoutPanel* CreatePlaceholderWebLayoutPanel(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
