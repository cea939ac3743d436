/*
 * Stands in for a web panel with a few lines of text, one of which shows the last address it was
 * given. The factory function creates the panel and attaches it through Build, which must succeed
 * before LoadUrl because it sets the label LoadUrl writes to. Listeners and the reload setting are
 * accepted and ignored.
 */
#include <string>

#include "ui/controls/placeholder_lines.h"
#include "web/web_layout_panel.h"

namespace {

// Says which address it was sent to and that web pages are not built.
class PlaceholderWebLayoutPanel : public DuiLib::CVerticalLayoutUI, public WebLayoutPanel {
 public:
  bool Build(DuiLib::CContainerUI* parent) {
    if (!parent || !parent->Add(this)) return false;
    address_ = FillPlaceholderLines(this, L"web_placeholder_url", std::wstring());
    return true;
  }

  void LoadUrl(const std::wstring& url, int16_t) override {
    url_ = url;
    address_->SetText(url_.c_str());
  }
  // Returns the last address passed to LoadUrl, empty before the first call.
  std::wstring GetCurrentUrl() const override { return url_; }
  void SetReloadWhenShown(bool) override {}
  void SetJsListener(cefrel::IOnjsDialogHandler*) override {}
  void SetTitleListener(IWebTitleChangedHandler*) override {}
  DuiLib::CControlUI* GetPanelControl() override { return this; }

 private:
  DuiLib::CLabelUI* address_ = nullptr;
  std::wstring url_;
};

}  // namespace

WebLayoutPanel* CreatePlaceholderWebLayoutPanel(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump*) {
  auto* panel = new PlaceholderWebLayoutPanel();
  if (!panel->Build(parent)) {
    // Build failed, so the panel is deleted here and the caller gets null.
    delete panel;
    return nullptr;
  }
  return panel;
}
