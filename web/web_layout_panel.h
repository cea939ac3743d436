// WebLayoutPanel: a web page in a page tag of a main or secondary window, one web control
// ("web_layout_web") in a panel. The window's page controller makes one per web-layout type
// (a 16-bit descriptor its callers choose), hands it the address with LoadWeb and selects it.
// The panel loads the address with today's date, registers the page's commands (the
// controller's listener first, then the default handling of CJsDialogHandlerBase), turns the
// page's pop-ups into new page tags of its window, tells the controller the page's title, and
// reloads the page when the quote connection comes back or when it is shown again with
// reload-when-shown set.
//
// IWebLayoutPage is what the controller holds of a panel, so that its tests can put a
// recording panel in its place.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "UIlib.h"
#include "shell/ui_data/link_watch.h"
#include "platform/sigslot/sigslot.h"
#include "ui/controls/panel_base.h"
#include "web/cef_web_ui.h"
#include "web/js_dialog_handler_base.h"

namespace data_center::structs {
struct NetStatus;
}

// Told when a page's title changes; titles that begin like a web address (what the engine
// reports before the page has named itself) are not told.
class IWebTitleChangedHandler {
 public:
  virtual void OnWebTitleChanged(int16_t layoutType, const std::wstring& url, const std::wstring& title) = 0;

 protected:
  ~IWebTitleChangedHandler() = default;
};

class IWeblayoutPanelHandler {
 public:
  // Loads `url` (with the date parameter) and registers the page's commands; nothing without a
  // web control or for an empty address.
  virtual void LoadWeb(const std::wstring& url, int16_t layoutType) = 0;
  // The page's last title.
  virtual void GetTitle(std::wstring& title) = 0;

 protected:
  ~IWeblayoutPanelHandler() = default;
};

class IWebLayoutPage : public IWeblayoutPanelHandler {
 public:
  // The address last given (without the date parameter).
  virtual std::wstring GetCurrentUrl() const = 0;
  // Reload the page when the panel next becomes visible.
  virtual void SetReloadWhenShown(bool reload) = 0;
  // Receives every registered command first, before the panel's own handling. Not owned.
  virtual void SetJsListener(cefrel::IOnjsDialogHandler* listener) = 0;
  virtual void SetTitleListener(IWebTitleChangedHandler* listener) = 0;
  // The panel's control inside its parent.
  virtual DuiLib::CControlUI* GetPanelControl() = 0;

 protected:
  ~IWebLayoutPage() = default;
};

class WebLayoutPanel : public duilib_base::PanelBase<DuiLib::CContainerUI>,
                       public IWebLayoutPage,
                       public CJsDialogHandlerBase,
                       public cefrel::IOnTitleChangeHandler,
                       public cefrel::IOnBeforePopup,
                       public sigslot::has_slots<> {
 public:
  // Page commands act in the window of `manager`.
  explicit WebLayoutPanel(DuiLib::CPaintManagerUI* manager);
  ~WebLayoutPanel() override;

  // Adds the panel to `parent` and builds "panel_layout/web_layout_panel.xml" into it; false,
  // with its line, when that fails (the panel has no web control then).
  using duilib_base::PanelBase<DuiLib::CContainerUI>::Create;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  // "IWeblayoutPanelHandler" (any case) gives the panel's handler.
  LPVOID GetInterface(const wchar_t* name) override;

  // IWebLayoutPage.
  void LoadWeb(const std::wstring& url, int16_t layoutType) override;
  void GetTitle(std::wstring& title) override { title = title_; }
  std::wstring GetCurrentUrl() const override { return url_; }
  void SetReloadWhenShown(bool reload) override { reload_when_shown_ = reload; }
  void SetJsListener(cefrel::IOnjsDialogHandler* listener) override { bridge_ = listener; }
  void SetTitleListener(IWebTitleChangedHandler* listener) override { title_listener_ = listener; }
  DuiLib::CControlUI* GetPanelControl() override { return this; }

  // The controller's listener first, then the default handling.
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;
  bool OnTitleChange(const std::wstring& title, CCefWebUI* control) override;
  // The page's own pop-ups open as web page tags of the window (and the engine's is
  // cancelled); another control's pop-up is the engine's to open.
  bool OnBeforePopup(std::wstring url, CCefWebUI* control) override;

  CCefWebUI* web() const { return web_; }
  int16_t layout_type() const { return layout_type_; }
  bool url_changed() const { return url_changed_; }
  bool listeners_registered() const { return listeners_registered_; }
  bool reload_when_shown() const { return reload_when_shown_; }

  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void OnNetStatus(const data_center::structs::NetStatus& status);

  CCefWebUI* web_ = nullptr;
  int16_t layout_type_ = 0;
  std::wstring url_;
  std::wstring title_;
  bool listeners_registered_ = false;
  bool reload_when_shown_ = false;
  bool url_changed_ = false;
  cefrel::IOnjsDialogHandler* bridge_ = nullptr;
  IWebTitleChangedHandler* title_listener_ = nullptr;
  // The quote link's statuses, through the subscription kit. Last: it stops before the rest goes.
  ui_data::LinkStatusWatch link_status_{[this](const data_center::structs::NetStatus& status) { OnNetStatus(status); }};
};

// Makes a panel and creates it inside `parent` with `pump`; null when it does not build
// (nothing is left in the parent). The parent owns the panel.
using WebLayoutPanelCreator = std::function<IWebLayoutPage*(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump)>;

IWebLayoutPage* CreateWebLayoutPanel(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

inline constexpr uint16_t kWebPopupPageType = 103;
