#include <cstring>
#include <string>

#include "app/shell/page_controller/market_page.h"
#include "platform/respack/string_bundle.h"

namespace {

// A page that holds two lines of text: what it is and that it is not built.
class PlaceholderPage : public DuiLib::CVerticalLayoutUI, public IMarketPage {
 public:
  explicit PlaceholderPage(const PageCreateContext& context) {
    title_ = context.title.empty() ? std::wstring(context.pageClass, context.pageClass + strlen(context.pageClass))
                                   : context.title;
  }
  DuiLib::CControlUI* GetPageControl() override { return this; }
  bool CreatePage(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump*) override {
    if (!parent || !parent->Add(this)) return false;
    SetBkColor(0xFF16171B);
    SetInset(RECT{24, 24, 24, 24});
    AddLine(L"placeholder_title", title_, 0xFFFFFFFF);
    AddLine(L"placeholder_note", StringBundle::GetText(L"IDR_TEXT_PAGE_NOT_BUILT"), 0xFFBCBFC4);
    Add(new DuiLib::CControlUI());  // takes the rest of the height
    return true;
  }

 private:
  void AddLine(const wchar_t* name, const std::wstring& text, DWORD color) {
    auto* label = new DuiLib::CLabelUI();
    label->SetName(name);
    label->SetText(text.c_str());
    label->SetTextColor(color);
    label->SetFixedHeight(28);
    Add(label);
  }

  std::wstring title_;
};

}  // namespace

std::unique_ptr<IMarketPage> MakePlaceholderPage(const PageCreateContext& context) {
  return std::make_unique<PlaceholderPage>(context);
}
