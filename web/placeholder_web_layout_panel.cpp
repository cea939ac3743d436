#include <string>

#include "platform/respack/string_bundle.h"
#include "web/web_layout_panel.h"

namespace {

// Two lines: the address the panel was sent to and the note that web pages are not built.
class PlaceholderWebLayoutPanel : public DuiLib::CVerticalLayoutUI, public WebLayoutPanel {
 public:
  bool Build(DuiLib::CContainerUI* parent) {
    if (!parent || !parent->Add(this)) return false;
    SetBkColor(0xFF16171B);
    SetInset(RECT{24, 24, 24, 24});
    address_ = AddLine(L"web_placeholder_url", 0xFFFFFFFF);
    AddLine(L"web_placeholder_note", 0xFFBCBFC4)->SetText(StringBundle::GetText(L"IDR_TEXT_PAGE_NOT_BUILT").c_str());
    Add(new DuiLib::CControlUI());
    return true;
  }

  void LoadUrl(const std::wstring& url, int16_t) override {
    url_ = url;
    address_->SetText(url_.c_str());
  }
  std::wstring GetCurrentUrl() const override { return url_; }
  void SetReloadWhenShown(bool) override {}
  void SetJsListener(cefrel::IOnjsDialogHandler*) override {}
  void SetTitleListener(IWebTitleChangedHandler*) override {}
  DuiLib::CControlUI* GetPanelControl() override { return this; }

 private:
  DuiLib::CLabelUI* AddLine(const wchar_t* name, DWORD color) {
    auto* label = new DuiLib::CLabelUI();
    label->SetName(name);
    label->SetTextColor(color);
    label->SetFixedHeight(28);
    Add(label);
    return label;
  }

  DuiLib::CLabelUI* address_ = nullptr;
  std::wstring url_;
};

}  // namespace

WebLayoutPanel* CreatePlaceholderWebLayoutPanel(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump*) {
  auto* panel = new PlaceholderWebLayoutPanel();
  if (!panel->Build(parent)) {
    delete panel;
    return nullptr;
  }
  return panel;
}
