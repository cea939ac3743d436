// PageFixture: the one host of the market-page tests. The main window on the application
// fixture (app/main_window/tests/main_window_fixture.h): the real skin and bundles, the local
// quote and web servers, the market data files imported, the window's services faked. A test
//   - opens a page by its type through the window's own navigation: OpenPage(type);
//   - reaches the open page's controls by role: Role<CLabelUI>("price");
//   - reads what the user reads, from the draw-call recorder: TextsOf(role), ColourOf(role,
//     text), Drawn(role);
//   - steps the simulators: Tick() (one simulated second of the quote server, then the UI
//     loop runs until idle), TickUntil(done); quote_server() and web_service() are there for
//     the rest;
//   - counts what the quote server holds for the program: SubscribeFrames(), HeldQuoteKeys();
//   - writes a PNG of the window when asked: SavePagePng(name), with $QRVL_TEST_PNG_DIR set,
//     shows the window on an Xvfb first and waits until the screen holds exactly what the
//     window painted (where Xvfb is installed), then saves it into that folder.
// Register the page under test (page_kit::ScopedPageRegistration) before OpenPage; the window
// opens at the first OpenPage.
//
// Thread safety: the test's thread, which is the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/main_window/tests/main_window_fixture.h"
#include "platform/gdi_recorder.h"

namespace page_kit {
class KitPage;
}

namespace qrvl_testing {

class PageFixture : public main_window_test::MainWindowTest {
 protected:
  void SetUp() override;

  // Opens the window when it is not yet open, navigates to |type| and runs until the page of
  // the type is the window's current one. The page's control, or null (a failure is reported).
  DuiLib::CControlUI* OpenPage(uint16_t type);
  // A press of one of the window's navigation buttons ("nav_hq_hs_btn", "nav_block_all_btn",
  // ...), as the window's message map receives it; then the page operations run.
  void PressNavigation(const wchar_t* button);
  // What those buttons do: the quote board with |category|, the sector board with |kind|; the
  // window keeps the category for the board's next show.
  void ShowQuoteCategory(int32_t category);
  void ShowBlockKind(int32_t kind);
  // The open kit page, or null when the current page is not built on the kit.
  page_kit::KitPage* Page() const;
  // The current page's control bound to |role| as a T, or null.
  template <class T = DuiLib::CControlUI>
  T* Role(const std::string& role) const {
    return dynamic_cast<T*>(RoleControl(role));
  }
  // What the window draws inside the control of |role| (the whole window for an empty role).
  platform::gdi::DrawOps Drawn(const std::string& role = "");
  std::vector<std::wstring> TextsOf(const std::string& role) { return Drawn(role).Of("text").Texts(); }
  // The colour |text| is drawn in inside the control of |role|; kNoColor when it is not drawn.
  COLORREF ColourOf(const std::string& role, const std::wstring& text);

  // One simulated second of the quote server, then the UI loop until idle.
  void Tick();
  // Ticks until |done| holds, giving each second's pushes up to a second to come over the
  // link; at most |seconds| simulated seconds. Returns done().
  bool TickUntil(const std::function<bool()>& done, int seconds = 60);
  // The subscribe frames (type 10010 naming a "+") the quote server has received.
  size_t SubscribeFrames();
  // The quote keys the server holds for the program now, per-security and full-market, read
  // after the server has applied every frame sent before.
  size_t HeldQuoteKeys();

  // Nothing without $QRVL_TEST_PNG_DIR.
  void SavePagePng(const std::string& name);
  // The same for another window of the test (a frame a page opens, a test window).
  void SaveWindowPng(HWND hwnd, const std::string& name);
  HWND window() const { return hwnd_; }

 private:
  DuiLib::CControlUI* RoleControl(const std::string& role) const;
};

}  // namespace qrvl_testing
