// The built program as a process on an X server of its own, against the local quote and web
// servers: its main window comes up maximised, the screen holds what the program painted (the
// picture is kept under QRVL_TEST_PNG_DIR for a person to look at), a second start raises the
// first copy and exits -1, and SIGTERM ends it with 0 after its shut-down, also while the boss
// key's message box is open. Skipped, saying so, where Xvfb is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>

#include "app/main/tests/program_process.h"
#include "testing/quote_server/quote_server.h"
#include "testing/web_server/fake_web_service.h"
#include "testing/web_server/url_keys.h"
// After the servers' headers: it brings Xlib's macros, which would rename their names.
#include "platform/testing/x11_test_support.h"

// Last: Xlib's macros would rename the program's own names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kScreenPatience = std::chrono::seconds(60);
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// The status bar's rows: its index quotes roll every three seconds, so between the screenshot
// and the program's last picture of itself they may have moved on.
constexpr int kStatusBarRows = 32;

// The largest viewable top-level window other than |except|, with its place on the screen.
::Window LargestShown(Display* dpy, ::Window except, XWindowAttributes* out) {
  ::Window root_return = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  ::Window best = 0;
  long best_area = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root_return, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (children[i] == except || !XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable)
      continue;
    const long area = static_cast<long>(a.width) * a.height;
    if (area > best_area) {
      best_area = area;
      best = children[i];
      *out = a;
    }
  }
  if (children) XFree(children);
  return best;
}

// The viewable top-level windows.
std::vector<::Window> ViewableWindows(Display* dpy) {
  ::Window root_return = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  std::vector<::Window> out;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root_return, &parent, &children, &count)) return out;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable) out.push_back(children[i]);
  }
  if (children) XFree(children);
  return out;
}

// True when |w| is above |other| in the screen's stacking order.
bool StackedAbove(Display* dpy, ::Window w, ::Window other) {
  ::Window root_return = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root_return, &parent, &children, &count)) return false;
  int at = -1, other_at = -1;
  for (unsigned i = 0; i < count; ++i) {  // bottom first
    if (children[i] == w) at = static_cast<int>(i);
    if (children[i] == other) other_at = static_cast<int>(i);
  }
  if (children) XFree(children);
  return at >= 0 && other_at >= 0 && at > other_at;
}

// The areas of the viewable windows stacked above |w|: there the screen shows them, not |w|.
std::vector<XRectangle> CoveringAbove(Display* dpy, ::Window w) {
  ::Window root_return = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  std::vector<XRectangle> out;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root_return, &parent, &children, &count)) return out;
  bool above = false;
  for (unsigned i = 0; i < count; ++i) {  // bottom first
    XWindowAttributes a{};
    if (above && XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable) {
      out.push_back(XRectangle{static_cast<short>(a.x), static_cast<short>(a.y), static_cast<unsigned short>(a.width),
                               static_cast<unsigned short>(a.height)});
    }
    above = above || children[i] == w;
  }
  if (children) XFree(children);
  return out;
}

class ProgramScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("qrvl_screen_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const char* sub : {"data", "cfg", "cache", "run", "home/config", "reg", "snap"})
      fs::create_directories(root_ / sub);
    fs::permissions(root_ / "run", fs::perms::owner_all);
    fs::create_symlink(fs::path(QRVL_BINARY_DIR) / "QRVLRes.pak", root_ / "home/QRVLRes.pak");
  }
  void TearDown() override {
    program_process::KillAll(running_);
    if (dpy_) XCloseDisplay(dpy_);
    if (dpy_) XSetErrorHandler(previous_handler_);
    if (web_) web_->Stop();
    if (quote_) quote_->Stop();
    fs::remove_all(root_);
  }

  // The local servers, and the settings that point the program at them.
  void StartServers() {
    quote_ = std::make_unique<qrvl_testing::quote::QuoteServer>();
    ASSERT_TRUE(quote_->Start());
    qrvl_testing::web::FakeWebServiceOptions options;
    options.bundle_path = qrvl_testing::web::ShippedBundlePath(QRVL_SOURCE_DIR);
    web_ = std::make_unique<qrvl_testing::web::FakeWebService>(options);
    std::string error;
    ASSERT_TRUE(web_->Start(&error)) << error;
    std::ofstream(root_ / "home/config/server.ini")
        << "[hqserverL1]\ntotal=1\nip1=127.0.0.1\nport1=" << quote_->port() << "\nservername1=SIM\nweight1=1\n";
    std::ofstream(root_ / "home/config/endpoints.ini") << web_->EndpointsIni();
  }

  // Xvfb at the screen's size, the local servers and the program on it, up to its main window
  // shown and mapped across the screen's width; the display stays open until the test ends.
  void StartOnScreen(pid_t* program, XWindowAttributes* main, ::Window* mainX) {
    ASSERT_TRUE(xvfb_.Start(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24"));
    StartServers();
    if (HasFatalFailure()) return;
    dpy_ = XOpenDisplay(xvfb_.display().c_str());
    ASSERT_NE(dpy_, nullptr);
    // The program makes and destroys windows while the test walks the tree: a window gone between
    // XQueryTree and XGetWindowAttributes is an error the walk reads as "not shown". Xlib's
    // default handler would end the test process there, which then hangs in its exit.
    previous_handler_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    *program = Start(xvfb_.display());
    ASSERT_GT(*program, 0);
    ASSERT_TRUE(WaitFor([&] { return Log().find("[MainFrame] the main window is shown") != std::string::npos; }))
        << Log();
    ASSERT_TRUE(WaitFor([&] {
      *mainX = LargestShown(dpy_, 0, main);
      return *mainX && main->width == kScreenWidth;
    })) << "largest window " << main->width << "x" << main->height;
  }

  pid_t Start(const std::string& display) {
    std::vector<std::string> env = program_process::Environment(root_);
    env.push_back("QRVL_SNAPSHOT_DIR=" + (root_ / "snap").string());
    env.push_back("DISPLAY=" + display);
    return program_process::Start(std::move(env), {"info"}, &running_);
  }

  // The exit code, or -1000 when the process did not end in time.
  int WaitExit(pid_t pid) { return program_process::WaitExit(pid, kScreenPatience, &running_); }

  std::string Log() const { return program_process::ReadText(root_ / "data/QRVL-Search/logs/client.log"); }

  template <typename F>
  static bool WaitFor(F done) {
    const auto until = Clock::now() + kScreenPatience;
    while (Clock::now() < until) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  }

  fs::path root_;
  std::vector<pid_t> running_;
  qrvl_test::Xvfb xvfb_;
  Display* dpy_ = nullptr;
  XErrorHandler previous_handler_ = nullptr;
  std::unique_ptr<qrvl_testing::quote::QuoteServer> quote_;
  std::unique_ptr<qrvl_testing::web::FakeWebService> web_;
};

TEST_F(ProgramScreenTest, TheMainWindowOnAnXServerIsRaisedByASecondStartAndEndsOnSigterm) {
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: the program is not started on an X server";
  pid_t first = 0;
  XWindowAttributes main{};
  ::Window mainX = 0;
  StartOnScreen(&first, &main, &mainX);
  ASSERT_FALSE(HasFatalFailure());
  qrvl_test::Xvfb& xvfb = xvfb_;
  Display* dpy = dpy_;
  // Maximised: the main window covers the screen.
  ASSERT_TRUE(WaitFor([&] {
    mainX = LargestShown(dpy, 0, &main);
    return mainX && main.width == kScreenWidth && main.height == kScreenHeight;
  })) << "largest window " << main.width << "x" << main.height;
  EXPECT_EQ(main.x, 0);
  EXPECT_EQ(main.y, 0);

  // Another program's window over it; a second start raises the first copy above it.
  XSetWindowAttributes cover_attrs{};
  cover_attrs.background_pixel = 0x336699;
  const ::Window cover = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, kScreenWidth, kScreenHeight, 0,
                                       CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &cover_attrs);
  XMapRaised(dpy, cover);
  XSync(dpy, False);
  ASSERT_TRUE(StackedAbove(dpy, cover, mainX));
  const pid_t second = Start(xvfb.display());
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitExit(second), -1);
  EXPECT_TRUE(WaitFor([&] { return StackedAbove(dpy, mainX, cover); })) << "the first copy was not raised";
  EXPECT_EQ(::kill(first, 0), 0) << "the first copy must run on";

  // What the screen shows of the window, once its raise has been painted and the picture has
  // settled: the cover's colour gone from the top-left corner, and two shots in a row alike
  // (a loaded machine paints the raise in more than one pass).
  std::vector<uint32_t> screen;
  std::vector<uint32_t> previous;
  ASSERT_TRUE(WaitFor([&] {
    XSync(dpy, False);
    XImage* shot = XGetImage(dpy, DefaultRootWindow(dpy), main.x, main.y, static_cast<unsigned>(main.width),
                             static_cast<unsigned>(main.height), AllPlanes, ZPixmap);
    if (!shot) return false;
    const bool painted = (XGetPixel(shot, 2, 2) & 0xFFFFFF) != 0x336699;
    previous.swap(screen);
    screen.assign(static_cast<size_t>(main.width) * main.height, 0);
    for (int y = 0; y < main.height; ++y)
      for (int x = 0; x < main.width; ++x) screen[static_cast<size_t>(y) * main.width + x] = XGetPixel(shot, x, y) | 0xFF000000u;
    XDestroyImage(shot);
    // The status bar's rows tick on their own and are left out, here as below.
    const size_t settled = static_cast<size_t>(main.width) * (main.height - kStatusBarRows);
    return painted && previous.size() == screen.size() &&
           std::equal(screen.begin(), screen.begin() + settled, previous.begin());
  }));
  if (const char* dir = std::getenv("QRVL_TEST_PNG_DIR"); dir && *dir) {
    cairo_surface_t* png = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(screen.data()), CAIRO_FORMAT_ARGB32, main.width, main.height, main.width * 4);
    cairo_surface_write_to_png(png, (std::string(dir) + "/program_x_screen.png").c_str());
    cairo_surface_destroy(png);
  }

  const std::vector<XRectangle> over = CoveringAbove(dpy, mainX);
  ASSERT_EQ(::kill(first, SIGTERM), 0);
  EXPECT_EQ(WaitExit(first), 0);
  const std::string log = Log();
  const size_t beg = log.find("AppImpl::Uninit|beg, inited=1");
  ASSERT_NE(beg, std::string::npos) << log;
  EXPECT_NE(log.find("AppImpl::Uninit|end", beg), std::string::npos);
  EXPECT_NE(log.find("[loghittest] end!", beg), std::string::npos);
  EXPECT_EQ(log.find("[wWinMain] The main program already exists,exit here and activate !"), log.rfind("[wWinMain] The main program already exists,exit here and activate !"));

  // The program's own last picture of its main window (written as the window went) against
  // the screenshot.
  cairo_surface_t* own = nullptr;
  for (const auto& entry : fs::directory_iterator(root_ / "snap")) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(entry.path().c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(s) == main.width &&
        cairo_image_surface_get_height(s) == main.height && !own) {
      own = s;
    } else {
      cairo_surface_destroy(s);
    }
  }
  ASSERT_NE(own, nullptr) << "the program left no picture of its main window";
  cairo_surface_flush(own);
  const unsigned char* data = cairo_image_surface_get_data(own);
  const int stride = cairo_image_surface_get_stride(own);
  // The program's own windows over the main window (its home advert, owned by it) stay over it
  // after the raise and are left out.
  auto covered = [&](int x, int y) {
    for (const XRectangle& r : over) {
      const int left = r.x - main.x, top = r.y - main.y;
      if (x >= left && x < left + r.width && y >= top && y < top + r.height) return true;
    }
    return false;
  };
  int differing = 0;
  for (int y = 0; y < main.height - kStatusBarRows; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < main.width; ++x) {
      if (covered(x, y)) continue;
      differing += (row[x] & 0xFFFFFF) != (screen[static_cast<size_t>(y) * main.width + x] & 0xFFFFFF);
    }
  }
  cairo_surface_destroy(own);
  EXPECT_EQ(differing, 0) << "pixels where the screen differs from what the program painted";
}

// The boss key's question box open over the main window (a modal loop) does not hold a stop:
// SIGTERM ends the box and the program with 0, its shut-down run in order.
TEST_F(ProgramScreenTest, SigtermWithTheBossKeysMessageBoxOpenEndsTheProgramInOrder) {
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: the program is not started on an X server";
  pid_t program = 0;
  XWindowAttributes main{};
  ::Window mainX = 0;
  StartOnScreen(&program, &main, &mainX);
  ASSERT_FALSE(HasFatalFailure());
  Display* dpy = dpy_;
  // Alt+Z: the box asks whether to hide the window, and waits. It is the one window that the
  // key brings up.
  const std::vector<::Window> before = ViewableWindows(dpy);
  const KeyCode alt = XKeysymToKeycode(dpy, XK_Alt_L), z = XKeysymToKeycode(dpy, XK_z);
  XTestFakeKeyEvent(dpy, alt, True, 0);
  XTestFakeKeyEvent(dpy, z, True, 0);
  XTestFakeKeyEvent(dpy, z, False, 0);
  XTestFakeKeyEvent(dpy, alt, False, 0);
  XSync(dpy, False);
  ASSERT_TRUE(WaitFor([&] {
    for (::Window w : ViewableWindows(dpy))
      if (std::find(before.begin(), before.end(), w) == before.end()) return true;
    return false;
  })) << "the boss key's box did not open";

  ASSERT_EQ(::kill(program, SIGTERM), 0);
  EXPECT_EQ(WaitExit(program), 0);
  const std::string log = Log();
  const size_t beg = log.find("AppImpl::Uninit|beg, inited=1");
  ASSERT_NE(beg, std::string::npos) << log;
  EXPECT_NE(log.find("AppImpl::Uninit|end", beg), std::string::npos);
  EXPECT_NE(log.find("[loghittest] end!", beg), std::string::npos);
  EXPECT_EQ(log.find("有其它的模态窗口，不关闭主程序"), std::string::npos) << "the close was refused under the box";
}

}  // namespace
