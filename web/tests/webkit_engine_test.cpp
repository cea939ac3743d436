// The web control on the real engine: pages served by a local server, rendered by WebKitGTK in
// QRVLBrowser's view host inside the control's render child on an Xvfb screen, with the
// engine's events reaching the control as the stand-in reports them. Skipped without Xvfb or
// without a QRVLBrowser built with WebKitGTK.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cef/engine_control.h"
#include "platform/display.h"
#include "platform/testing/x11_test_support.h"
#include "platform/utf8.h"
#include "platform/x11/presenter.h"
#include "testing/http_server/http_test_server.h"
#include "web/own_web_hosts.h"
#include "web/tests/web_test_support.h"

namespace web_test {
namespace {

using platform::kernel_text::FromUtf8;
using platform::kernel_text::ToUtf8;

qrvl_testing::HttpReply Html(std::string body, int status = 200) {
  qrvl_testing::HttpReply r = qrvl_testing::HttpReply::Text(std::move(body), status);
  r.headers.clear();
  r.headers.push_back({"Content-Type", "text/html; charset=utf-8"});
  return r;
}

// A page that calls the bridge once it has loaded.
std::string CallingPage(const std::string& call_script, const std::string& body = "") {
  return "<html><head><title>bridge</title></head><body>" + body + "<script>window.onload=function(){" +
         call_script + "};</script></body></html>";
}

class Listener : public cefrel::IOnjsDialogHandler {
 public:
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) override { calls.push_back(info); }
  std::vector<cefrel::JsonInfo> calls;
};

class PopupOwner : public cefrel::IOnBeforePopup {
 public:
  bool OnBeforePopup(std::wstring url, CCefWebUI*) override {
    urls.push_back(url);
    return false;  // the program opens it its own way
  }
  std::vector<std::wstring> urls;
};

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

struct LoadSeen {
  int status = -1;
  std::wstring url;
};
void OnLoadEnd(const std::wstring&, const cefrel::LoadStateRecord& record, void* user) {
  static_cast<std::vector<LoadSeen>*>(user)->push_back({record.http_status, record.url});
}

class WebKitEngineTest : public WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
#if !QRVL_HAVE_WEBKIT
    GTEST_SKIP() << "skipped: QRVLBrowser is built without WebKitGTK";
#endif
    if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "skipped: no Xvfb";
    ASSERT_TRUE(display_.Start()) << "Xvfb or the presenter did not start";
    ASSERT_TRUE(server_.Start());
    base_ = server_.BaseUrl();
    // The test server is the program's web host; "localhost" names the same server as a
    // foreign one.
    DuiLib::CResourceManager::GetInstance().SetTextVariables({{L"web", FromUtf8(base_)}});
    foreign_ = "http://localhost:" + base_.substr(base_.rfind(':') + 1);
    // The program's own choice: on a screen, with a presenter, the pages go to the view host.
    setenv("QRVL_HEADLESS", "0", 1);
    setenv("DISPLAY", DisplayName().c_str(), 1);
    StartEngine();
    setenv("QRVL_HEADLESS", "1", 1);
    ASSERT_TRUE(platform::cef::ViewHostRunning());
  }
  void TearDown() override {
    if (window_) window_->Destroy();
    window_.reset();
    group_ = platform::cef::ViewHostProcessGroup();
    WebFixture::TearDown();  // shuts the engine down
    unsetenv("DISPLAY");
  }

  std::string DisplayName() const {
    return std::string(DisplayString(display_.display()));
  }

  // Pumps the presenter, this thread and the engine until `done`, at most 120 s (a loaded
  // machine starts WebKit's processes slowly).
  bool Wait(const std::function<bool()>& done) {
    return qrvl_test::StepUntil(
        [&] {
          display_.presenter().Pump();
          PumpUntilIdle();
          platform::cef::RunOnEngine([] {}, 50);
          PumpUntilIdle();
        },
        // The engine's web process starts slowly on a machine that runs thirty test programs:
        // a page's first dialog has taken over 60 s there.
        done, std::chrono::seconds(120));
  }

  CCefWebUI* OpenAt(const std::string& path) {
    CCefWebUI* web = Open();
    if (!web) return nullptr;
    web->load_end_callback = &OnLoadEnd;
    web->load_end_user_data = &loads_;
    web->LoadUrl(FromUtf8(base_ + path));
    return web;
  }

  unsigned long PixelAt(int x, int y) {
    XImage* shot = XGetImage(display_.display(), DefaultRootWindow(display_.display()), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!shot) return ~0ul;
    const unsigned long px = XGetPixel(shot, 0, 0) & 0xFFFFFF;
    XDestroyImage(shot);
    return px;
  }

  qrvl_test::PresentedDisplay display_;
  qrvl_testing::HttpTestServer server_;
  std::string base_, foreign_;
  std::vector<LoadSeen> loads_;
  int group_ = 0;
};

// ---- Pixels --------------------------------------------------------------------------------

TEST_F(WebKitEngineTest, APageRendersInsideTheControlsWindow) {
  server_.Route("/colour.html", Html("<html><body style='margin:0;background:#1e90ff'>"
                                     "<div style='font-size:48px;line-height:60px;color:#ffffff'>F10 资料 600000</div>"
                                     "</body></html>"));
  CCefWebUI* web = OpenAt("/colour.html");
  ASSERT_NE(nullptr, web);
  ASSERT_TRUE(Wait([&] { return !loads_.empty() && web->load_state() == cefrel::kLoadLoaded; }));
  // The view draws a moment after its load ends.
  ASSERT_TRUE(Wait([&] { return PixelAt(200, 250) == 0x1e90ff; })) << std::hex << PixelAt(200, 250);
  int text = 0;
  for (int x = 0; x < 400; x += 2) text += PixelAt(x, 30) != 0x1e90ff ? 1 : 0;
  EXPECT_GT(text, 10) << "the text row shows no text";
  // Hidden and shown again (its X window made anew), the window shows the same page again.
  ShowWindow(hwnd_, SW_HIDE);
  ASSERT_TRUE(Wait([&] { return PixelAt(200, 250) != 0x1e90ff; }));
  ShowWindow(hwnd_, SW_SHOWNA);
  ASSERT_TRUE(Wait([&] { return PixelAt(200, 250) == 0x1e90ff; })) << std::hex << PixelAt(200, 250);
  EXPECT_EQ(1u, server_.RequestsTo("/colour.html").size());  // not loaded again
}

// ---- The engine's events from the real page ------------------------------------------------

TEST_F(WebKitEngineTest, LoadsReportTheirStatusOrTheirNetworkError) {
  server_.Route("/ok.html", Html("<html><body>ok</body></html>"));
  server_.Route("/missing.html", Html("<html><body>gone</body></html>", 404));
  CCefWebUI* web = OpenAt("/ok.html");
  ASSERT_NE(nullptr, web);
  ASSERT_TRUE(Wait([&] { return !loads_.empty(); }));
  EXPECT_EQ(200, loads_.back().status);
  EXPECT_EQ(FromUtf8(base_ + "/ok.html"), loads_.back().url);

  web->LoadUrl(FromUtf8(base_ + "/missing.html"));
  ASSERT_TRUE(Wait([&] { return window_->Count(WM_WEB_HTTP_STATUS_ERROR) == 1; }));
  EXPECT_EQ(404, window_->seen.back().lp);

  // A port that was free a moment ago: nothing listens there.
  web->LoadUrl(FromUtf8("http://127.0.0.1:" + std::to_string(FreePort()) + "/nowhere.html"));
  ASSERT_TRUE(Wait([&] { return window_->Count(WM_WEB_LOAD_FAILED) == 1; }));
  EXPECT_EQ(ERR_CONNECTION_REFUSED, window_->seen.back().lp);
  EXPECT_EQ(cefrel::kLoadFailed, web->load_state());
}

TEST_F(WebKitEngineTest, APageNavigatesByItselfOnlyToWebAddresses) {
  // The first page tries a file, then goes on to the second page over http.
  server_.Route("/first.html", Html(CallingPage("location.href='file:///etc/hostname';"
                                                "setTimeout(function(){location.href='/second.html';},200);")));
  server_.Route("/second.html", Html("<html><head><title>second</title></head><body>2</body></html>"));
  CCefWebUI* web = OpenAt("/first.html");
  ASSERT_NE(nullptr, web);
  ASSERT_TRUE(Wait([&] { return loads_.size() >= 2; }));
  EXPECT_EQ(FromUtf8(base_ + "/first.html"), loads_[0].url);
  EXPECT_EQ(FromUtf8(base_ + "/second.html"), loads_[1].url);
  EXPECT_EQ(200, loads_[1].status);
  Settle();
  for (const LoadSeen& l : loads_) EXPECT_EQ(std::wstring::npos, l.url.find(L"file:")) << l.url;
  // The engine saw the page's own navigation as one: its address and load reached the control.
  bool second = false;
  for (const platform::cef::NavigationRecord& n : platform::cef::GetRecords().navigations)
    second |= n.url == FromUtf8(base_ + "/second.html");
  EXPECT_TRUE(second);
}

struct BridgeCase {
  const char* name;
  std::string page;      // served at /page.html by the program's host, or by a foreign one
  bool foreign;
  const char* command;   // the listener's command
  size_t calls;          // dispatched calls expected
  const char* callbackid;
  const char* jsoncode;
};

TEST_F(WebKitEngineTest, BridgeCallsFromThePage) {
  const std::vector<BridgeCase> cases = {
      {"a call is parsed into its record and dispatched once",
       CallingPage(R"(prompt('x','velk://["open.web",7,{"url":"a,b","t":"资讯"}]');)"), false, "open.web", 1, "7",
       R"({"url":"a,b","t":"资讯"})"},
      {"a foreign page's call is refused",
       CallingPage(R"(prompt('x','velk://["open.web",7,{}]');)"), true, "open.web", 0, "", ""},
      {"a sub-frame sees the external object",
       "<html><body><iframe src='/frame.html'></iframe></body></html>", false, "user.info", 1, "3",
       R"({"external":"object","window_external":"external"})"},
  };
  server_.Route("/frame.html", Html(CallingPage(
      R"(prompt('x','velk://["user.info",3,{"external":"'+typeof external+'","window_external":"'+external.window_external+'"}]');)")));
  for (const BridgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Route("/page.html", Html(c.page));
    Listener listener;
    CCefWebUI* web = Open();
    ASSERT_NE(nullptr, web);
    ASSERT_TRUE(web->RegOnjsCallback(c.command, &listener));
    web->LoadUrl(FromUtf8((c.foreign ? foreign_ : base_) + "/page.html"));
    ASSERT_TRUE(Wait([&] { return platform::cef::GetRecords().dialogs.size() >= 1; }));
    Settle();
    ASSERT_EQ(c.calls, listener.calls.size());
    if (c.calls) {
      EXPECT_EQ(c.command, listener.calls[0].cmdline);
      EXPECT_EQ(c.callbackid, listener.calls[0].callbackid);
      EXPECT_EQ(c.jsoncode, listener.calls[0].jsoncode);
    }
    // No dialog of the engine's own in any case.
    EXPECT_FALSE(platform::cef::GetRecords().dialogs[0].shown_by_engine);
    web->UnRegOnjsCallback(&listener);
    window_->Destroy();
    window_.reset();
    platform::cef::ClearRecords();
  }
}

TEST_F(WebKitEngineTest, ScriptFromTheProgramChangesThePage) {
  server_.Route("/page.html", Html("<html><body><p id='t'>before</p></body></html>"));
  Listener listener;
  CCefWebUI* web = OpenAt("/page.html");
  ASSERT_NE(nullptr, web);
  ASSERT_TRUE(web->RegOnjsCallback("user.info", &listener));
  ASSERT_TRUE(Wait([&] { return web->load_state() == cefrel::kLoadLoaded; }));
  web->ExecuteJavaScript("document.getElementById('t').textContent='after';");
  web->ExecuteJavaScript(
      R"(prompt('x','velk://["user.info",5,{"t":"'+document.getElementById('t').textContent+'"}]');)");
  ASSERT_TRUE(Wait([&] { return !listener.calls.empty(); }));
  EXPECT_EQ(R"({"t":"after"})", listener.calls[0].jsoncode);
  web->UnRegOnjsCallback(&listener);
}

TEST_F(WebKitEngineTest, AWindowOpenGoesToTheProgramsPopupWindow) {
  server_.Route("/page.html", Html(CallingPage("window.open('/popup.html');")));
  server_.Route("/popup.html", Html("<html><body>pop</body></html>"));
  PopupOwner owner;
  CCefWebUI* web = OpenAt("/page.html");
  ASSERT_NE(nullptr, web);
  web->popup_handler = &owner;
  ASSERT_TRUE(Wait([&] { return !owner.urls.empty(); }));
  EXPECT_EQ(FromUtf8(base_ + "/popup.html"), owner.urls[0]);
  Settle();
  // No browser of the engine's own opened for it.
  EXPECT_EQ(1u, platform::cef::GetRecords().creations.size());
  EXPECT_EQ(0u, server_.RequestsTo("/popup.html").size());
  web->popup_handler = nullptr;
}

TEST_F(WebKitEngineTest, KeysInThePageReachTheControlFirst) {
  server_.Route("/page.html", Html("<html><body style='margin:0;background:#1e90ff'>keys</body></html>"));
  CCefWebUI* web = OpenAt("/page.html");
  ASSERT_NE(nullptr, web);
  ASSERT_TRUE(Wait([&] { return web->load_state() == cefrel::kLoadLoaded; }));
  ASSERT_TRUE(Wait([&] { return PixelAt(200, 150) == 0x1e90ff; }));
  Display* dpy = display_.display();
  // A click gives the page the keyboard; then F5 as a user presses it.
  XTestFakeMotionEvent(dpy, 0, 200, 150, 0);
  XTestFakeButtonEvent(dpy, 1, True, 0);
  XTestFakeButtonEvent(dpy, 1, False, 0);
  const KeyCode f5 = XKeysymToKeycode(dpy, XK_F5);
  XTestFakeKeyEvent(dpy, f5, True, 0);
  XTestFakeKeyEvent(dpy, f5, False, 0);
  XFlush(dpy);
  // The key's release is the host window's (the control's key step), not the page's.
  ASSERT_TRUE(Wait([&] {
    for (const HostWindow::Seen& s : window_->seen)
      if (s.msg == WM_KEYUP && s.wp == VK_F5) return true;
    return false;
  }));
  bool down_reached_page = false;
  for (const platform::cef::KeyRecord& k : platform::cef::GetRecords().keys)
    down_reached_page |= k.windows_key_code == VK_F5 && k.type == KEYEVENT_RAWKEYDOWN && k.reached_page;
  EXPECT_TRUE(down_reached_page);
}

// ---- Shut-down ---------------------------------------------------------------------------

TEST_F(WebKitEngineTest, ShuttingDownLeavesNoEngineProcess) {
  server_.Route("/ok.html", Html("<html><body>ok</body></html>"));
  CCefWebUI* web = OpenAt("/ok.html");
  ASSERT_NE(nullptr, web);
  ASSERT_TRUE(Wait([&] { return !loads_.empty(); }));
  const int group = platform::cef::ViewHostProcessGroup();
  ASSERT_GT(group, 0);
  EXPECT_EQ(0, kill(-group, 0)) << "the view host's group runs WebKit";
  window_->Destroy();
  window_.reset();
  CefShutdown();
  EXPECT_FALSE(platform::cef::ViewHostRunning());
  EXPECT_NE(0, kill(-group, 0)) << "a process of the view host's group is left";
}

}  // namespace
}  // namespace web_test
