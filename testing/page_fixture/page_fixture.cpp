/*
 * Drives the application's main window for page tests: it prepares fakes, controls and market
 * data, navigates, and reads back what was painted. SetUp must run first, and OpenPage creates the
 * window on its first call; the navigation helpers do nothing before that. They then let the
 * window settle, so a test can read the result at once. Reads by role go through the current page,
 * and the tick and count helpers work on the fixture's quote server.
 */
#include "testing/page_fixture/page_fixture.h"

#include "app/main_window/main_panel.h"
#include "app/shell/page_controller/main_panel_controller.h"
#include "panels/market/kit/kit_page.h"
#include "ui/grid/controls/grid_registration.h"
#include "web/cef_web_ui.h"

namespace qrvl_testing {

namespace {
constexpr int32_t kSubscribeFrame = 10010;
}

void PageFixture::SetUp() {
  MainWindowTest::SetUp();
  InstallFakes();
  RegisterGridControls();
  RegisterWebControls();
  ImportMarketDataFiles();
}

DuiLib::CControlUI* PageFixture::OpenPage(uint16_t type) {
  if (!hwnd_) {
    EXPECT_TRUE(OpenMainWindow()) << "the main window did not open";
    // The expectation above records a failure but does not stop, so a null window has to be turned
    // away here.
    if (!hwnd_) return nullptr;
    Settle();
  }
  panel()->NavigateTo(type);
  Settle();
  EXPECT_EQ(type, CurrentPage()) << "the window did not switch to page " << type;
  DuiLib::CControlUI* page = panel()->controller()->GetPagePanelMap().Get(type);
  EXPECT_NE(nullptr, page) << "no page of type " << type;
  return page;
}

void PageFixture::PressNavigation(const wchar_t* button) {
  if (!frame_) return;
  DuiLib::CButtonUI pressed;
  pressed.SetName(button);
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_CLICK;
  msg.pSender = &pressed;
  panel()->NotifyPump(msg);
  Settle();
}

void PageFixture::ShowQuoteCategory(int32_t category) {
  if (!frame_) return;
  panel()->ShowAgrdCategory(category, true);
  Settle();
}

void PageFixture::ShowBlockKind(int32_t kind) {
  if (!frame_) return;
  panel()->ShowBlockCategory(kind);
  Settle();
}

page_kit::KitPage* PageFixture::Page() const {
  if (!frame_) return nullptr;
  return dynamic_cast<page_kit::KitPage*>(panel()->controller()->GetPagePanelMap().Get(CurrentPage()));
}

DuiLib::CControlUI* PageFixture::RoleControl(const std::string& role) const {
  page_kit::KitPage* page = Page();
  return page ? page->ControlOfRole(role) : nullptr;
}

platform::gdi::DrawOps PageFixture::Drawn(const std::string& role) {
  const platform::gdi::DrawOps all = Repaint(hwnd_);
  if (role.empty()) return all;
  DuiLib::CControlUI* control = RoleControl(role);
  EXPECT_NE(nullptr, control) << "no control of role " << role;
  // Drawing is matched to the control by its name, converted to UTF-8, not by its role.
  return control ? all.In(WideToUtf8(control->GetName().GetData())) : platform::gdi::DrawOps();
}

COLORREF PageFixture::ColourOf(const std::string& role, const std::wstring& text) {
  const platform::gdi::DrawOps texts = Drawn(role).Of("text");
  for (const platform::gdi::DrawOp& op : texts.ops()) {
    if (op.text == text) return op.text_color;
  }
  return platform::gdi::kNoColor;
}

void PageFixture::Tick() {
  quote_server().Tick();
  PumpUntilIdle();
}

bool PageFixture::TickUntil(const std::function<bool()>& done, int seconds) {
  // |done| is tested before each tick, so a condition that already holds costs no simulated time.
  for (int second = 0; second < seconds && !done(); ++second) {
    Tick();
    RunUntil(done, 1000);
  }
  return done();
}

size_t PageFixture::SubscribeFrames() {
  size_t n = 0;
  for (const quote::ClientMessage& frame : quote_server().Frames()) {
    // Adds one for a matching frame, however many keys it names.
    n += frame.type == kSubscribeFrame && frame.text.find("=+") != std::string::npos;
  }
  return n;
}

size_t PageFixture::HeldQuoteKeys() {
  EXPECT_TRUE(WaitForServerToCatchUp());
  size_t n = 0;
  for (uint64_t connection : quote_server().Connections()) {
    // Sums over connections, so a key held on two of them counts twice.
    n += quote_server().Subscriptions(connection).size() + quote_server().FullMarketSubscriptions(connection).size();
  }
  return n;
}


}  // namespace qrvl_testing
