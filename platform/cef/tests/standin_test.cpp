// The engine stand-in as the program sees it: browsers made on the engine thread under the
// host, handlers called there in the engine's order, closing and detaching, and the recorders.
#include <algorithm>
#include <optional>

#include "platform/cef/tests/engine_test_support.h"

namespace {

using cef_test::EngineFixture;
using cef_test::RecordingClient;
using platform::cef::ScriptedPage;

std::vector<LONG> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

std::wstring ClassOf(HWND hwnd) {
  // Zero-filled, so a failed lookup yields an empty name rather than stray characters.
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// The last entry of expected is also the text the test waits for, so it must not occur earlier in
// the run or the wait would end too soon.
struct OrderCase {
  const char* name;
  std::wstring url;
  std::optional<ScriptedPage> page;  // none: the default (probe) driver
  bool async_requests;
  std::vector<std::wstring> expected;  // after AfterCreated, Address, Loading, LoadStart:main, BeforeResourceLoad:0
};

ScriptedPage PageWithFrames() {
  ScriptedPage p;
  p.title = L"Quotes";
  // One sub-frame loads with status 200 and one fails with status 0 and an error code, so a single
  // page covers both endings.
  p.sub_frames = {{L"ads", L"http://a.test/ads", 200, 0}, {L"bad", L"http://a.test/bad", 0, ERR_NAME_NOT_RESOLVED}};
  return p;
}

ScriptedPage Failing(int code) {
  ScriptedPage p;
  p.error_code = code;
  return p;
}

// Holds pairs with opposite outcomes for a client that keeps key 0x41: the raw 'A' is kept while
// the character 'b' passes, and the "take me" prompt is answered by the client while the other is
// left to the engine.
ScriptedPage Interactive() {
  ScriptedPage p;
  p.take_focus = true;
  CefKeyEvent down;
  down.type = KEYEVENT_RAWKEYDOWN;
  down.windows_key_code = 0x41;
  CefKeyEvent ch;
  ch.type = KEYEVENT_CHAR;
  ch.windows_key_code = 0x62;
  ch.character = L'b';
  p.keys = {down, ch};
  p.prompts = {{L"velk://[\"open.web\",7,{}]", L"http://a.test", L""}, {L"take me", L"http://b.test", L""}};
  p.popups = {L"http://a.test/pop"};
  return p;
}

class EngineOrderTest : public EngineFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(EngineOrderTest, HandlersRunOnTheEngineThreadInTheEnginesOrder) {
  const OrderCase& c = GetParam();
  // Without a page nothing is scripted, so the address gets the default driver.
  if (c.page) platform::cef::ScriptPage(c.url, *c.page);
  CefRefPtr<RecordingClient> client = new RecordingClient();
  client->async_requests = c.async_requests;
  client->keep_key = 0x41;
  client->ArmFor(c.expected.back());
  CefWindowInfo info;
  info.SetAsChild(host_, RECT{0, 0, 100, 100});
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client, c.url, CefBrowserSettings(), nullptr));
  ASSERT_TRUE(client->Wait()) << c.name;

  // These five calls open every run, whatever the page does, so the rows list only what follows
  // them.
  std::vector<std::wstring> expected = {L"AfterCreated", L"Address:" + c.url, L"Loading",
                                        L"LoadStart:main", L"BeforeResourceLoad:0"};
  expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  // The whole list must match, so an extra or repeated call fails as well. Wait has let the engine
  // task finish, so calls it made after the awaited one are included.
  EXPECT_EQ(expected, client->events()) << c.name;
  for (DWORD t : client->threads()) EXPECT_EQ(platform::cef::EngineThreadId(), t) << c.name;
  // Keeps the loop above from passing on an engine that simply runs on the test's own thread.
  EXPECT_NE(GetCurrentThreadId(), platform::cef::EngineThreadId());
}

const std::wstring kPage = L"http://a.test/page";

// Sub-frames finish before the main frame's LoadEnd, and Loaded closes the load in every row. A
// failed main frame gives LoadError and then a LoadEnd with status 0 for the error page's data:
// address; ERR_ABORTED (-3) skips that page. Focus, keys, prompts and pop-ups come only after
// Loaded. Key 65 has PreKey but no Key, because the client keeps it. Tests are named by index
// since the case names contain spaces and punctuation, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Pages, EngineOrderTest,
    ::testing::Values(
        OrderCase{"title and sub-frames", kPage, PageWithFrames(), false,
                  {L"Title:Quotes", L"LoadStart:ads", L"LoadEnd:ads:200:" + kPage, L"LoadStart:bad",
                   L"LoadError:bad:-105", L"LoadEnd:main:200:" + kPage, L"Loaded"}},
        OrderCase{"asynchronous request answer", kPage, ScriptedPage(), true,
                  {L"LoadEnd:main:200:" + kPage, L"Loaded"}},
        OrderCase{"main-frame error shows the engine's error page", kPage, Failing(ERR_CONNECTION_REFUSED), false,
                  {L"LoadError:main:-102", L"LoadEnd:main:0:data:text/html,chromewebdata", L"Loaded"}},
        OrderCase{"aborted load ends without a page", kPage, Failing(ERR_ABORTED), false,
                  {L"LoadError:main:-3", L"Loaded"}},
        OrderCase{"about:blank completes at once", L"about:blank", std::nullopt, false,
                  {L"LoadEnd:main:0:about:blank", L"Loaded"}},
        OrderCase{"a scheme the engine cannot fetch", L"file:///tmp/x.html", std::nullopt, false,
                  {L"LoadError:main:-302", L"LoadEnd:main:0:data:text/html,chromewebdata", L"Loaded"}},
        OrderCase{"focus, keys, prompts and pop-ups after the load", kPage, Interactive(), false,
                  {L"LoadEnd:main:200:" + kPage, L"Loaded", L"SetFocus:0", L"PreKey:65:256",
                   L"PreKey:98:258", L"Key:98", L"JSDialog:http://a.test:velk://[\"open.web\",7,{}]",
                   L"JSDialog:http://b.test:take me", L"BeforePopup:http://a.test/pop"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(EngineFixture, InteractiveOutcomesAreRecordedAsThePageSawThem) {
  platform::cef::ScriptPage(kPage, Interactive());
  CefRefPtr<RecordingClient> client = new RecordingClient();
  client->keep_key = 0x41;
  // The pop-up is the last thing this page does, so by then focus, keys and prompts have been
  // recorded.
  client->ArmFor(L"BeforePopup:http://a.test/pop");
  CefWindowInfo info;
  info.SetAsChild(host_, RECT{0, 0, 100, 100});
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client, kPage, CefBrowserSettings(), nullptr));
  ASSERT_TRUE(client->Wait());
  const platform::cef::Records r = platform::cef::GetRecords();
  ASSERT_EQ(2u, r.keys.size());
  EXPECT_FALSE(r.keys[0].reached_page);  // the client kept 'A'
  EXPECT_TRUE(r.keys[1].reached_page);
  ASSERT_EQ(2u, r.dialogs.size());
  EXPECT_TRUE(r.dialogs[0].shown_by_engine);
  EXPECT_FALSE(r.dialogs[1].shown_by_engine);
  EXPECT_TRUE(r.dialogs[1].answered);
  ASSERT_EQ(1u, r.focus.size());
  EXPECT_TRUE(r.focus[0].page_took_focus);
  ASSERT_EQ(1u, r.popups.size());
  EXPECT_TRUE(r.popups[0].cancelled);
  EXPECT_EQ(1u, r.creations.size()) << "a cancelled pop-up makes no browser";
}

TEST_F(EngineFixture, BrowserWindowIsAChildOfTheHostMadeOnTheEngineThread) {
  CefRefPtr<RecordingClient> client = CreateChild(L"about:blank");
  CefRefPtr<CefBrowser> browser = client->browser();
  ASSERT_TRUE(browser);
  HWND window = browser->GetHost()->GetWindowHandle();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(host_, GetParent(window));
  // A window belongs to the thread that created it, so this shows where the creation ran,
  // independently of the record checked below.
  EXPECT_EQ(platform::cef::EngineThreadId(), GetWindowThreadProcessId(window, nullptr));
  RECT wr{};
  GetWindowRect(window, &wr);
  // These are screen coordinates. They equal the rectangle given to CreateChild because the host
  // is a borderless pop-up at 0, 0.
  EXPECT_EQ((std::vector<LONG>{10, 20, 210, 170}), Edges(wr));
  HWND render = GetWindow(window, GW_CHILD);
  ASSERT_TRUE(IsWindow(render));
  EXPECT_EQ(L"Chrome_RenderWidgetHostHWND", ClassOf(render));
  RECT rr{};
  GetClientRect(render, &rr);
  // The render child fills the browser window: 210 - 10 = 200 wide, 170 - 20 = 150 high.
  EXPECT_EQ((std::vector<LONG>{0, 0, 200, 150}), Edges(rr));

  const platform::cef::Records r = platform::cef::GetRecords();
  ASSERT_EQ(1u, r.creations.size());
  EXPECT_EQ(platform::cef::EngineThreadId(), r.creations[0].thread_id);
  EXPECT_EQ(host_, r.creations[0].parent);
  EXPECT_TRUE(r.creations[0].style & WS_CHILD);
  EXPECT_EQ(0xFF102030u, r.creations[0].settings.background_color);
  EXPECT_EQ(L"about:blank", r.creations[0].url);
  EXPECT_FALSE(browser->IsPopup());
}

TEST_F(EngineFixture, ProgramCallsOnTheBrowserAreRecorded) {
  CefRefPtr<RecordingClient> client = CreateChild(L"about:blank");
  CefRefPtr<CefBrowser> browser = client->browser();
  // The signal is still set from the first load, so without arming again Wait would return before
  // the reload had happened.
  client->ArmFor(L"Loaded");
  browser->Reload();
  ASSERT_TRUE(client->Wait());
  // No handler call reports a script, so nothing is awaited here; it is looked for in the records
  // once the next load has finished.
  browser->GetMainFrame()->ExecuteJavaScript("nativeCallback('7', 0, '');", L"about:blank", 0);
  client->ArmFor(L"Loaded");
  browser->GetMainFrame()->LoadURL(L"about:blank#2");
  ASSERT_TRUE(client->Wait());
  const platform::cef::Records r = platform::cef::GetRecords();
  // The load that came with the browser's creation counts as the first navigation, ahead of the
  // reload and the LoadURL.
  ASSERT_EQ(3u, r.navigations.size());
  EXPECT_FALSE(r.navigations[0].reload);
  EXPECT_TRUE(r.navigations[1].reload);
  EXPECT_EQ(L"about:blank", r.navigations[1].url);
  EXPECT_EQ(L"about:blank#2", r.navigations[2].url);
  ASSERT_EQ(1u, r.scripts.size());
  EXPECT_EQ(L"nativeCallback('7', 0, '');", r.scripts[0].code);
  EXPECT_EQ(L"about:blank", r.scripts[0].url);
  // The main frame's name is empty.
  EXPECT_EQ(L"", r.scripts[0].frame_name);
}

TEST_F(EngineFixture, ABrowserWhoseParentWentBeforeItsWindowLetsItsClientGo) {
  HWND gone = CreateWindowExW(0, L"cef_test_host", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(IsWindow(gone));
  DestroyWindow(gone);
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefWindowInfo info;
  info.SetAsChild(gone, RECT{0, 0, 100, 100});
  // True only means the request was accepted. The missing parent comes to light later, when the
  // engine thread tries to make the window.
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client, L"about:blank", CefBrowserSettings(), nullptr));
  ASSERT_TRUE(platform::cef::RunOnEngine([] {}));  // the creation has run by then
  // The one reference left is the local variable here; any other would keep the client alive with
  // no BeforeClose to release it.
  EXPECT_TRUE(client->HasOneRef()) << "the browser that never opened still holds its client";
}

TEST_F(EngineFixture, CloseBrowserAsksTheClientThenDestroysTheWindow) {
  CefRefPtr<RecordingClient> client = CreateChild(L"about:blank");
  CefRefPtr<CefBrowser> browser = client->browser();
  HWND window = browser->GetHost()->GetWindowHandle();
  // Drops the calls of the first load, so the exact list below holds only the closing ones.
  client->Clear();
  client->ArmFor(L"BeforeClose");
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(client->Wait());
  EXPECT_EQ((std::vector<std::wstring>{L"DoClose", L"BeforeClose"}), client->events());
  EXPECT_FALSE(IsWindow(window));
  // The browser object outlives its window while it is referenced: its main frame is gone, but its
  // identifier can still be matched with the close record.
  EXPECT_FALSE(browser->GetMainFrame());
  const platform::cef::Records r = platform::cef::GetRecords();
  ASSERT_EQ(1u, r.closes.size());
  EXPECT_TRUE(r.closes[0].force);
  EXPECT_EQ(browser->GetIdentifier(), r.closes[0].browser_id);
}

TEST_F(EngineFixture, DetachedBrowserWindowEndsOnTheEngineThreadWithWmClose) {
  CefRefPtr<RecordingClient> client = CreateChild(L"about:blank");
  HWND window = client->browser()->GetHost()->GetWindowHandle();
  // Run on the thread that owns the window, as the program's detaching is expected to leave it a
  // top-level window there.
  ASSERT_TRUE(platform::cef::RunOnEngine([window] { SetParent(window, nullptr); }));
  EXPECT_EQ(nullptr, GetParent(window));
  EXPECT_FALSE(IsChild(host_, window));
  client->Clear();
  client->ArmFor(L"BeforeClose");
  ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
  ASSERT_TRUE(client->Wait());
  EXPECT_FALSE(IsWindow(window));
  // BeforeClose is the only call: a WM_CLOSE posted to the detached window does not ask DoClose
  // first, unlike CloseBrowser.
  ASSERT_EQ(1u, client->threads().size());
  EXPECT_EQ(platform::cef::EngineThreadId(), client->threads()[0]);
}

TEST_F(EngineFixture, CookieWipeIsRecordedWhileTheEngineRuns) {
  CefRefPtr<CefCookieManager> cookies =
      CefRequestContext::GetGlobalContext()->GetDefaultCookieManager(nullptr);
  EXPECT_TRUE(cookies->DeleteCookies(L"", L"", nullptr));
  platform::cef::Records r = platform::cef::GetRecords();
  ASSERT_EQ(1u, r.cookie_wipes.size());
  EXPECT_EQ(L"", r.cookie_wipes[0].url);
  EXPECT_EQ(L"", r.cookie_wipes[0].name);

  // The manager is still referenced after the engine stops. Its wipe must then return false and
  // add no record, while the earlier record stays readable. The fixture's TearDown shuts down once
  // more.
  CefShutdown();
  EXPECT_FALSE(cookies->DeleteCookies(L"", L"", nullptr));
  EXPECT_EQ(1u, platform::cef::GetRecords().cookie_wipes.size());
  EXPECT_FALSE(CefPostTask(TID_UI, [] {}));
}

// A renderer that marks every global it is given, as a page's script object would be set up.
class MarkingRenderer : public CefApp, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    // Stores the frame's name as the value, so the test can tell which frame each context was made
    // for.
    context->GetGlobal()->SetValue(L"marker", CefV8Value::CreateString(frame->GetName()),
                                   V8_PROPERTY_ATTRIBUTE_NONE);
  }
  IMPLEMENT_REFCOUNTING(MarkingRenderer);
};

TEST_F(EngineFixture, EveryFrameGetsAScriptContextFromTheRenderer) {
  // Set before the browser exists, because the contexts are made during its load and a later
  // renderer would miss them.
  platform::cef::SetRendererApp(new MarkingRenderer());
  platform::cef::ScriptPage(kPage, PageWithFrames());
  CefRefPtr<RecordingClient> client = CreateChild(kPage);
  std::vector<std::wstring> markers;
  // The contexts are visited on the engine thread. The captures by reference rely on RunOnEngine
  // waiting for the task before this function reads markers.
  ASSERT_TRUE(platform::cef::RunOnEngine([&] {
    for (const CefRefPtr<CefFrame>& f : client->browser()->GetFrames()) {
      CefRefPtr<CefV8Context> context = f->GetV8Context();
      CefRefPtr<CefV8Value> marker = context ? context->GetGlobal()->GetValue(L"marker") : nullptr;
      markers.push_back(marker && marker->IsString() ? marker->GetStringValue().ToWString() : L"<none>");
    }
  }));
  // The frame whose load failed still gets a context, so bad is listed too.
  EXPECT_EQ((std::vector<std::wstring>{L"", L"ads", L"bad"}), markers);
}

// Uses no fixture, because the fixture's SetUp would start the engine before the failure could be
// requested.
TEST(EngineStartTest, FailedStartLeavesNothingRunning) {
  platform::cef::FailNextInitialize();
  EXPECT_FALSE(CefInitialize(CefMainArgs(nullptr, L"prog"), CefSettings(), nullptr, nullptr));
  EXPECT_FALSE(platform::cef::IsRunning());
  // With no engine thread, the entry points must refuse at once instead of queueing work that
  // nothing would run.
  EXPECT_FALSE(CefCurrentlyOn(TID_UI));
  EXPECT_FALSE(platform::cef::RunOnEngine([] {}));
  EXPECT_FALSE(CefBrowserHost::CreateBrowser(CefWindowInfo(), nullptr, L"", CefBrowserSettings(), nullptr));
  // The failure was for one start only.
  EXPECT_TRUE(CefInitialize(CefMainArgs(nullptr, L"prog"), CefSettings(), nullptr, nullptr));
  bool on_engine = false;
  EXPECT_TRUE(platform::cef::RunOnEngine([&] { on_engine = CefCurrentlyOn(TID_UI); }));
  EXPECT_TRUE(on_engine);
  CefShutdown();
  EXPECT_FALSE(platform::cef::IsRunning());
}

}  // namespace

namespace {

// Pixels of the render child's top strip that differ from the background, and the colour in
// its middle; read on the thread that owns the child's top-level surface.
struct AreaLook {
  // CLR_INVALID is also what GetPixel returns for a point outside the clipping region, so a
  // surface that could not be read does not pass for background.
  COLORREF middle = CLR_INVALID;
  int text_pixels = 0;
};

AreaLook Look(HWND render, COLORREF background) {
  AreaLook look;
  HDC dc = GetDC(render);
  RECT rc;
  GetClientRect(render, &rc);
  // Sampled 20 pixels below the centre: for the 200 by 150 child that is (100, 95), well clear of
  // the strip of 20 rows searched for text.
  look.middle = GetPixel(dc, rc.right / 2, rc.bottom / 2 + 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < rc.right; ++x)
      if (GetPixel(dc, x, y) != background) ++look.text_pixels;
  ReleaseDC(render, dc);
  return look;
}

// The same look is taken twice because the surface changes hands: under the host it belongs to the
// test's thread, and after detaching to the engine thread. Each reading must therefore run on a
// different thread.
TEST_F(EngineFixture, BrowserAreaShowsItsBackgroundAndAddressHostedOrDetached) {
  CefRefPtr<RecordingClient> client = CreateChild(L"about:blank");
  HWND window = client->browser()->GetHost()->GetWindowHandle();
  HWND render = GetWindow(window, GW_CHILD);
  const COLORREF background = RGB(0x10, 0x20, 0x30);

  // Under the host: painted for the engine by the host's thread.
  ASSERT_TRUE(platform::cef::RunOnEngine([render] {
    InvalidateRect(render, nullptr, TRUE);
    // Paints before returning, so the pixels are there once RunOnEngine is done; InvalidateRect
    // alone would leave the painting for later.
    UpdateWindow(render);
  }));
  AreaLook hosted = Look(render, background);
  EXPECT_EQ(background, hosted.middle);
  EXPECT_GT(hosted.text_pixels, 20) << "no address drawn";

  // Detached: a top-level window of the engine thread, painted there.
  AreaLook detached;
  ASSERT_TRUE(platform::cef::RunOnEngine([&] {
    SetParent(window, nullptr);
    // The window has a new surface after SetParent, so it is painted afresh before being read; the
    // earlier pixels prove nothing here.
    InvalidateRect(render, nullptr, TRUE);
    UpdateWindow(render);
    detached = Look(render, background);
  }));
  EXPECT_EQ(background, detached.middle);
  EXPECT_GT(detached.text_pixels, 20);
}

}  // namespace

namespace {

TEST_F(EngineFixture, WheelOverThePageGivesTheHostTheFocus) {
  CefRefPtr<RecordingClient> client = CreateChild(L"about:blank");
  HWND render = GetWindow(client->browser()->GetHost()->GetWindowHandle(), GW_CHILD);
  // Focus is kept per input queue and the host may already have it from being shown. Clearing it
  // makes the last check depend on the wheel alone.
  SetFocus(nullptr);
  ASSERT_EQ(nullptr, GetFocus());
  // The high word holds the wheel distance; 120 is one notch, WHEEL_DELTA.
  ASSERT_TRUE(PostMessageW(render, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0));
  ASSERT_TRUE(platform::cef::RunOnEngine([] {}));  // runs after the wheel: one queue, in order
  EXPECT_EQ(host_, GetFocus());
}

}  // namespace

namespace {

TEST_F(EngineFixture, DeveloperToolsAndAllowedPopUpsGetTopLevelBrowsersOfTheirOwn) {
  platform::cef::ScriptedPage page;
  page.popups = {L"http://a.test/pop"};
  platform::cef::ScriptPage(kPage, page);
  CefRefPtr<RecordingClient> client = new RecordingClient();
  // Lets the pop-up through, so the engine goes on to make a browser for it after the BeforePopup
  // call.
  client->cancel_popups = false;
  client->ArmFor(L"BeforePopup:http://a.test/pop");
  CefWindowInfo info;
  info.SetAsChild(host_, RECT{0, 0, 100, 100});
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client, kPage, CefBrowserSettings(), nullptr));
  // Wait also lets the engine task that called BeforePopup finish, so the pop-up's browser exists
  // before the tools are requested. The indexes into creations below depend on that order.
  ASSERT_TRUE(client->Wait());

  CefWindowInfo tools;
  tools.SetAsPopup(nullptr, L"Dev Tools");
  tools.style = 0x16CF0000;
  // A separate client, so the tools' AfterCreated is not counted among the page client's calls.
  CefRefPtr<RecordingClient> tools_client = new RecordingClient();
  tools_client->ArmFor(L"AfterCreated");
  client->browser()->GetHost()->ShowDevTools(tools, tools_client, CefBrowserSettings(), CefPoint(0, 0));
  ASSERT_TRUE(tools_client->Wait());

  const platform::cef::Records r = platform::cef::GetRecords();
  ASSERT_EQ(3u, r.creations.size());  // the page, its pop-up, the tools
  const platform::cef::CreationRecord& popup = r.creations[1];
  EXPECT_TRUE(popup.popup);
  EXPECT_EQ(L"http://a.test/pop", popup.url);
  EXPECT_EQ(nullptr, GetParent(popup.window));
  ASSERT_EQ(1u, r.dev_tools.size());
  // The record names the inspected browser, not the one made for the tools; the tools' own window
  // is matched with the third creation below.
  EXPECT_EQ(client->browser()->GetIdentifier(), r.dev_tools[0].inspected_browser_id);
  EXPECT_EQ(L"Dev Tools", r.dev_tools[0].window_name);
  EXPECT_EQ(0x16CF0000u, r.dev_tools[0].style);
  EXPECT_EQ(r.creations[2].window, r.dev_tools[0].window);
  wchar_t title[32] = {};
  GetWindowTextW(r.dev_tools[0].window, title, 32);
  EXPECT_STREQ(L"Dev Tools", title);
  // The page's client saw the pop-up's creation too, as the engine reports it.
  const std::vector<std::wstring> events = client->events();
  // One call is for the page and one for its pop-up, which was given no client of its own.
  EXPECT_EQ(2, std::count(events.begin(), events.end(), L"AfterCreated"));
  EXPECT_FALSE(client->browser()->IsPopup());
}

}  // namespace
