// The fixture of the executives' sub-page tests: the page fixture over the seeded market with
// the executives' container as page 69 (or |Base|'s page fixture), opened on the sub-page of
// |SubPage|::kSubPageType. The container makes only that sub-page for real (any other it is
// asked for is a placeholder), so a test sees the requests of its own page alone. Page(), Role(), Drawn(), TextsOf() and
// ColourOf() answer for the sub-page, as the page fixture's do for a page of its own.
#pragma once

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/exec/exec_container_page.h"
#include "platform/gdi_recorder.h"
#include "testing/page_fixture/seeded_market_page.h"

namespace exec_test {

template <class SubPage, class Base = qrvl_testing::SeededMarketPageFixture>
class ExecSubPageFixture : public Base {
 protected:
  // Opens page 69 on the sub-page, made as a |Made| (SubPage or a class derived from it); its
  // data may still be on the way.
  template <class Made = SubPage>
  Made* OpenSubPage() {
    sub_page_ = page_kit::KitPageCreator<Made>();
    auto* container =
        dynamic_cast<exec_pages::MarketHushenToolExecsPanel*>(this->OpenPage(exec_pages::MarketHushenToolExecsPanel::kType));
    if (!container) return nullptr;
    container->SelectSubPage(SubPage::kSubPageType);
    return dynamic_cast<Made*>(Page());
  }
  exec_pages::MarketHushenToolExecsPanel* Container() const {
    return dynamic_cast<exec_pages::MarketHushenToolExecsPanel*>(Base::Page());
  }
  SubPage* Page() const {
    exec_pages::MarketHushenToolExecsPanel* container = Container();
    return container ? dynamic_cast<SubPage*>(container->GetPanelByType(SubPage::kSubPageType)) : nullptr;
  }
  template <class T = DuiLib::CControlUI>
  T* Role(const std::string& role) const {
    SubPage* page = Page();
    return page ? dynamic_cast<T*>(page->ControlOfRole(role)) : nullptr;
  }
  platform::gdi::DrawOps Drawn(const std::string& role = "") {
    const platform::gdi::DrawOps all = Base::Drawn();
    if (role.empty()) return all;
    DuiLib::CControlUI* control = Role(role);
    EXPECT_NE(nullptr, control) << "no control of role " << role;
    return control ? all.In(WideToUtf8(control->GetName().GetData())) : platform::gdi::DrawOps();
  }
  std::vector<std::wstring> TextsOf(const std::string& role) { return Drawn(role).Of("text").Texts(); }
  COLORREF ColourOf(const std::string& role, const std::wstring& text) {
    for (const platform::gdi::DrawOp& op : Drawn(role).Of("text").ops()) {
      if (op.text == text) return op.text_color;
    }
    return platform::gdi::kNoColor;
  }

  MarketPageCreator sub_page_ = page_kit::KitPageCreator<SubPage>();
  page_kit::ScopedPageRegistration container_registration_{
      exec_pages::MarketHushenToolExecsPanel::kType, [this](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
        // Any other sub-page the container is asked for is a placeholder.
        auto creators = [this](uint16_t type) -> MarketPageCreator {
          if (type == SubPage::kSubPageType) return sub_page_;
          return [](const PageCreateContext& c) { return MakePlaceholderPage(c); };
        };
        return std::make_unique<exec_pages::MarketHushenToolExecsPanel>(context, creators);
      }};
};

}  // namespace exec_test
