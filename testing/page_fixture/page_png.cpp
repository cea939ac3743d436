// The page fixture's pictures, apart from the rest: Xlib's macros would rename its names.
#include <cstdlib>
#include <string>

#include "testing/page_fixture/page_fixture.h"
#include "platform/testing/x11_test_support.h"
// Last: Xlib's macros (RootWindow, Status, None...) would rename the program's own names.
#include "platform/testing/presented_as_painted.h"

namespace qrvl_testing {

void PageFixture::SavePagePng(const std::string& name) { SaveWindowPng(hwnd_, name); }

void PageFixture::SaveWindowPng(HWND hwnd, const std::string& name) {
  if (!std::getenv("QRVL_TEST_PNG_DIR")) return;
  if (qrvl_test::XvfbInstalled()) {
    // A screen that holds the whole window.
    qrvl_test::PresentedDisplay x;
    EXPECT_TRUE(x.Start("1920x1200x24")) << "Xvfb or the presenter did not start";
    std::string seen;
    EXPECT_TRUE(RunUntil([&] { return qrvl_test::PresentedAsPainted(x, hwnd, &seen); }, 20000)) << seen;
  }
  SavePng(hwnd, name);
}

}  // namespace qrvl_testing
