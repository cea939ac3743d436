/*
 * Supplies a page for types and classes that have no registered creator: it shows a title in
 * placeholder lines and nothing more. The caller owns it until CreatePage adds it to the parent's
 * control tree.
 */
#include <cstring>
#include <string>

#include "shell/market_page.h"
#include "ui/controls/placeholder_lines.h"

namespace {

// A page that says what it is and that it is not built.
class PlaceholderPage : public DuiLib::CVerticalLayoutUI, public IMarketPage {
 public:
  explicit PlaceholderPage(const PageCreateContext& context) {
    // Without a title the class name is shown, widened character by character, which suits plain
    // ASCII names.
    title_ = context.title.empty() ? std::wstring(context.pageClass, context.pageClass + strlen(context.pageClass))
                                   : context.title;
  }
  DuiLib::CControlUI* GetPageControl() override { return this; }
  bool CreatePage(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump*) override {
    // The lines are filled in only after the parent has accepted the page.
    if (!parent || !parent->Add(this)) return false;
    FillPlaceholderLines(this, L"placeholder_title", title_);
    return true;
  }

 private:
  std::wstring title_;
};

}  // namespace

std::unique_ptr<IMarketPage> MakePlaceholderPage(const PageCreateContext& context) {
  return std::make_unique<PlaceholderPage>(context);
}
