// The fixture of the top-trader sub-page tests: the page fixture over the seeded market with
// the web service's top-trader replies made from it, page 50 registered (with the sub-pages of
// SubPages, the program's own unless a fixture makes its own), the web control the recording
// one (recording_web.h), and the sub-page of |SubPage|::kSubType opened in it.
#pragma once

#include <string>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/longhubang_panel.h"
#include "panels/market/longhubang/tests/recording_web.h"
#include "testing/page_fixture/seeded_market_page.h"

namespace longhubang_test {

template <class SubPage>
class SubPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  bool WebRepliesFromMarket() const override { return true; }
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    DuiLib::CControlFactory::GetInstance()->RegistControl(L"CCefWebUI", [] { return new RecordingWeb(); });
  }
  void TearDown() override {
    RegisterWebControls();
    SeededMarketPageFixture::TearDown();
  }

  // Opens page 50 on the sub-page; its data may still be on the way.
  SubPage* Create() {
    auto* container = dynamic_cast<longhubang::MarketLongHuBangPanel*>(OpenPage(longhubang::MarketLongHuBangPanel::kType));
    if (!container) return nullptr;
    container->SwitchToType(SubPage::kSubType);
    return dynamic_cast<SubPage*>(container->GetPanelByType(SubPage::kSubType));
  }
  template <class T = DuiLib::CControlUI>
  static T* Of(SubPage* page, const char* role) {
    return dynamic_cast<T*>(page->ControlOfRole(role));
  }
  static int TabOf(SubPage* page, const char* role) {
    auto* tab = Of<DuiLib::CTabLayoutUI>(page, role);
    return tab ? tab->GetCurSel() : -1;
  }
  // Sends |type| from the page's control named |name|.
  void Notify(SubPage* page, const wchar_t* name, const wchar_t* type) {
    DuiLib::CControlUI* c = page->GetManager()->FindSubControlByName(page, name);
    ASSERT_NE(nullptr, c) << "no control " << WideToUtf8(name) << " in the layout";
    c->GetManager()->SendNotify(c, type, 0, 0, false);
  }
  void Click(SubPage* page, const wchar_t* name) { Notify(page, name, DUI_MSGTYPE_CLICK); }

  // The creators of page 50's sub-pages; null: the program's own.
  virtual longhubang::SubPageCreators SubPages() { return nullptr; }

  page_kit::ScopedPageRegistration page_{
      longhubang::MarketLongHuBangPanel::kType, [this](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
        return std::make_unique<longhubang::MarketLongHuBangPanel>(context, SubPages());
      }};
};

}  // namespace longhubang_test
