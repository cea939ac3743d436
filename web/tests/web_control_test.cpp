// The web control over the engine stand-in: what each load outcome leaves on screen and tells
// the host, the attributes, the owner's questions, the key filter, the focus after a
// navigation, the bridge's road from a page's prompt to a listener's answer, and a control
// destroyed while its engine still reports.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/input.h"
#include "web/tests/web_test_support.h"

namespace web_test {
namespace {

using platform::cef::ScriptedPage;

struct LoadLog {
  std::vector<std::pair<std::wstring, int>> ends;      // url, state
  std::vector<std::pair<std::wstring, int>> failures;  // url, error
};

void RecordEnd(const std::wstring& url, const cefrel::LoadStateRecord& r, void* user) {
  static_cast<LoadLog*>(user)->ends.push_back({url, r.state});
}
void RecordFailure(const std::wstring& url, const cefrel::LoadStateRecord& r, void* user) {
  static_cast<LoadLog*>(user)->failures.push_back({url, r.error_code});
}

class WebControlTest : public WebFixture {
 protected:
  // The callbacks are plain functions, so the log travels as an untyped pointer that they cast
  // back. It must outlive the control's loads. Both are set before the caller loads anything, so
  // no outcome is missed.
  CCefWebUI* OpenRecording(LoadLog* log) {
    CCefWebUI* web = Open();
    web->load_end_callback = &RecordEnd;
    web->load_end_user_data = log;
    web->load_failed_callback = &RecordFailure;
    web->load_failed_user_data = log;
    return web;
  }
  // The control holds its pages as items and shows the selected one, so comparing this pointer
  // with a page tells what is on screen.
  static DuiLib::CControlUI* Selected(CCefWebUI* web) { return web->GetItemAt(web->GetCurSel()); }
};

TEST_F(WebControlTest, LoadOutcomes) {
  StartEngine();
  struct Case {
    const char* what;
    ScriptedPage page;
    bool connected;
    int state;            // the control's load state afterwards
    int shown;            // 3 placeholder (page), 0 loading, 1 failed, 2 off-net
    bool browser_shown;
    UINT host_message;    // 0: none
    LPARAM host_value;
    size_t ends, failures;
  };
  ScriptedPage ok;
  ScriptedPage missing;
  // A 404 is still a finished load: the page stays shown, and the host hears of the status in a
  // message besides the load-end callback.
  missing.http_status = 404;
  ScriptedPage with_sub;
  with_sub.sub_frames = {{L"ad", L"https://sub.example/ad", 200, 0}};
  ScriptedPage aborted;
  // ERR_ABORTED is the -3 of the case below. It counts neither as an end nor as a failure, so the
  // control stays on its loading page and no callback runs.
  aborted.error_code = ERR_ABORTED;
  ScriptedPage sub_error;
  sub_error.sub_frames = {{L"ad", L"https://sub.example/ad", 0, ERR_NAME_NOT_RESOLVED}};
  ScriptedPage failed;
  failed.error_code = ERR_CONNECTION_REFUSED;
  ScriptedPage off_net;
  off_net.error_code = ERR_INTERNET_DISCONNECTED;
  // The sub-frame cases show which counts they move: a finished sub-frame adds a second load end,
  // while a failed one adds no failure and leaves the main page shown.
  const Case cases[] = {
      {"load end 200", ok, true, 3, 3, true, 0, 0, 1, 0},
      {"load end 404", missing, true, 3, 3, true, WM_WEB_HTTP_STATUS_ERROR, 404, 1, 0},
      {"a sub-frame's load end", with_sub, true, 3, 3, true, 0, 0, 2, 0},
      {"error -3", aborted, true, 0, 0, false, 0, 0, 0, 0},
      {"a sub-frame's error", sub_error, true, 3, 3, true, 0, 0, 1, 0},
      {"a main-frame error while connected (then the engine's error page)", failed, true, 1, 1,
       false, WM_WEB_LOAD_FAILED, ERR_CONNECTION_REFUSED, 0, 1},
      {"a main-frame error off the net", off_net, false, 2, 2, false, WM_WEB_LOAD_FAILED,
       ERR_INTERNET_DISCONNECTED, 0, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::process::SetConnectedStateForTesting(c.connected);
    LoadLog log;
    CCefWebUI* web = OpenRecording(&log);
    ASSERT_NE(nullptr, web);
    const std::wstring url = L"https://pages.example/p" + std::to_wstring(++n) + L"?token=secret";
    platform::cef::ScriptPage(url, c.page);
    web->LoadUrl(url);
    // The load state cannot serve as the signal here, as the aborted case ends in the same state 0
    // it started from. So the wait asks the engine: a browser exists, a navigation was recorded,
    // and loading is over. browser_created comes first because the last test uses the browser.
    ASSERT_TRUE(WaitUntil([&] {
      return web->browser_created() && !platform::cef::GetRecords().navigations.empty() &&
             !CefRefPtr<CefBrowser>(web->client()->GetBrowser())->IsLoading();
    }));
    // The engine being done does not mean the control has heard of it; settling lets the reports
    // arrive.
    Settle();
    EXPECT_EQ(c.state, web->load_state());
    DuiLib::CControlUI* expected_page = c.shown == 3 ? web->page_placeholder()
                                        : c.shown == 0 ? web->loading_page()
                                        : c.shown == 1 ? web->load_failed_page()
                                                       : web->off_net_page();
    EXPECT_EQ(expected_page, Selected(web));
    EXPECT_EQ(c.browser_shown, IsWindowVisible(BrowserWindow(web)) != FALSE);
    if (c.host_message) {
      ASSERT_EQ(1u, window_->seen.size());
      EXPECT_EQ(c.host_message, window_->seen[0].msg);
      // The host gets the whole address, query included.
      EXPECT_EQ(url, window_->seen[0].url);
      // The message's lParam holds the HTTP status for a status error, such as 404, and the
      // engine's error code for a failed load.
      EXPECT_EQ(c.host_value, window_->seen[0].lp);
    } else {
      EXPECT_TRUE(window_->seen.empty());
    }
    ASSERT_EQ(c.ends, log.ends.size());
    for (const auto& end : log.ends) EXPECT_EQ(url, end.first);  // the main frame's, also for sub-frames
    ASSERT_EQ(c.failures, log.failures.size());
    // Without this the next case's wait would find this case's navigation and end too early.
    platform::cef::ClearRecords();
  }
}

TEST_F(WebControlTest, RetryReloadsAndTheShownUrlInOtherCaseIsNotLoadedAgain) {
  StartEngine();
  LoadLog log;
  CCefWebUI* web = OpenRecording(&log);
  ScriptedPage failing;
  failing.error_code = ERR_CONNECTION_RESET;
  ASSERT_TRUE(LoadScripted(web, L"https://pages.example/retry", failing, cefrel::kLoadFailed));
  // The same address is scripted anew as a good page before the click, so the retry has something
  // to succeed with.
  platform::cef::ScriptPage(L"https://pages.example/retry", ScriptedPage());
  ASSERT_TRUE(Click(hwnd_, L"retry_load"));
  ASSERT_TRUE(WaitUntil([&] { return web->load_state() == cefrel::kLoadLoaded; }));
  const auto navs = platform::cef::GetRecords().navigations;
  ASSERT_FALSE(navs.empty());
  // The retry has to be a reload of the failed page and not a fresh load of its address.
  EXPECT_TRUE(navs.back().reload);

  const size_t before = platform::cef::GetRecords().navigations.size();
  // Addresses are compared without regard to case, so nothing is loaded, yet page_url takes over
  // the new spelling.
  web->LoadUrl(L"HTTPS://PAGES.EXAMPLE/RETRY");
  Settle();
  EXPECT_EQ(before, platform::cef::GetRecords().navigations.size());
  EXPECT_EQ(cefrel::kLoadLoaded, web->load_state());
  EXPECT_EQ(L"HTTPS://PAGES.EXAMPLE/RETRY", web->page_url());

  // Another page asked for and the shown one again, before the engine thread got to the first
  // load (a tab switched away and straight back): the shown page is asked for again and ends
  // on screen, not the other.
  platform::cef::ScriptPage(L"https://pages.example/other", ScriptedPage());
  // The engine thread held in a task that serves only the messages sent to it (the control's
  // window calls), so the loads posted meanwhile wait behind it.
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The promise tells this thread that the engine thread is inside the holding task. Loads posted
  // earlier might be carried out one by one and miss the situation under test.
  std::promise<void> entered;
  std::future<void> entered_future = entered.get_future();
  // RunOnEngine blocks its caller until the task ends, so it gets a thread of its own and this one
  // stays free to call LoadUrl. Its limit of 15 seconds is longer than the 10 seconds of the wait
  // inside, so the task ends before its caller gives up.
  std::thread holder([&entered, release] {
    platform::cef::RunOnEngine([&entered, release] {
      entered.set_value();
      platform::cef::WaitServingSends(release, 10000);
    }, 15000);
  });
  // The result is kept and asserted after the join. A fatal assertion here would leave the test
  // with the thread still running, which ends the program.
  const bool held = entered_future.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  const size_t asked = platform::cef::GetRecords().navigations.size();
  if (held) {
    web->LoadUrl(L"https://pages.example/other");
    // The engine still shows this page, since the first load is waiting. Skipping the request
    // because the address matches would let the other page win.
    web->LoadUrl(L"https://pages.example/retry");
  }
  // The order counts: the event frees the engine thread, the join waits until nothing uses the
  // event or the promise, and only then is the handle closed.
  SetEvent(release);
  holder.join();
  CloseHandle(release);
  ASSERT_TRUE(held);
  CefRefPtr<CefBrowser> browser = web->client()->GetBrowser();
  ASSERT_TRUE(WaitUntil([&] {
    // Two more navigations prove that both loads reached the engine, so the second was not
    // dropped.
    return platform::cef::GetRecords().navigations.size() >= asked + 2 && !browser->IsLoading();
  }));
  Settle();
  EXPECT_EQ(L"https://pages.example/retry", platform::cef::GetRecords().navigations.back().url);
  EXPECT_EQ(L"https://pages.example/retry", browser->GetMainFrame()->GetURL().ToWString());
  EXPECT_EQ(cefrel::kLoadLoaded, web->load_state());
}

TEST_F(WebControlTest, AHiddenControlKeepsItsStateAndAppliesItWhenShown) {
  StartEngine();
  CCefWebUI* web = Open();
  web->SetVisible(false);
  ASSERT_TRUE(LoadScripted(web, L"https://pages.example/hidden", ScriptedPage(), cefrel::kLoadLoaded));
  Settle();
  // The load is complete in the control's state, but the browser window has to stay hidden along
  // with its control.
  EXPECT_FALSE(IsWindowVisible(BrowserWindow(web)));
  web->SetVisible(true);
  // Showing the control applies the kept state at once, so pumping this thread is enough and no
  // new load is waited for.
  PumpUntilIdle();
  EXPECT_EQ(cefrel::kLoadLoaded, web->load_state());
  EXPECT_EQ(web->page_placeholder(), Selected(web));
  EXPECT_TRUE(IsWindowVisible(BrowserWindow(web)));
  SavePng(hwnd_, "web_control_loaded");
}

TEST_F(WebControlTest, WithoutTheEngineALoadShowsTheFailedPage) {
  // This has to come before StartEngine, as it makes the next initialisation fail.
  platform::cef::FailNextInitialize();
  StartEngine();
  ASSERT_FALSE(CCefWebBrower::GetInstance().engine_available());
  CCefWebUI* web = Open();
  // The loading page is the one selected before any load is asked for. The load below turns it
  // into the failed page without creating a browser.
  EXPECT_EQ(web->loading_page(), Selected(web));
  web->LoadUrl(L"https://pages.example/none");
  PumpUntilIdle();
  EXPECT_EQ(cefrel::kLoadFailed, web->load_state());
  EXPECT_EQ(web->load_failed_page(), Selected(web));
  EXPECT_TRUE(platform::cef::GetRecords().creations.empty());
  SavePng(hwnd_, "web_control_failed");
}

TEST_F(WebControlTest, Attributes) {
  StartEngine();
  // Puts an entry into the text bundle, so that one case can give WebUrl as a key and get the
  // entry's text as its address.
  DuiLib::CResourceManager::GetInstance().SetText(L"url_test_page", L"https://bundle.example/page");
  struct Case {
    const char* what;
    std::wstring attributes;
    std::wstring url;
    DWORD color;
  };
  // The rows that give one attribute also show what the other is without it. Leading blanks and a
  // '#' are skipped, and a short value is taken as it stands: `  #1234` gives 0x1234 with no alpha
  // added.
  const Case cases[] = {
      {"WebUrl as a bundle key", L"WebUrl=\"url_test_page\"", L"https://bundle.example/page", 0x01262A30},
      {"WebUrl as a plain URL", L"WebUrl=\"https://plain.example/x\"", L"https://plain.example/x", 0x01262A30},
      {"colour with #", L"wndbackgroundcolor=\"#FF102030\"", L"", 0xFF102030},
      {"colour without #", L"wndbackgroundcolor=\"FF102030\"", L"", 0xFF102030},
      {"colour after blanks", L"wndbackgroundcolor=\"  #1234\"", L"", 0x1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCefWebUI* web = Open(c.attributes);
    ASSERT_NE(nullptr, web);
    EXPECT_EQ(c.url, web->page_url());
    EXPECT_EQ(c.color, web->background_color());
  }
  Settle();
  // Never given LoadUrl: no browser, even with a WebUrl.
  EXPECT_TRUE(platform::cef::GetRecords().creations.empty());

  CCefWebUI* web = Open(L"wndbackgroundcolor=\"#FF102030\" cef_web_attr_current_name=\"news\"");
  // An attribute name the control does not know itself is kept as a custom attribute, and reads as
  // null once removed.
  EXPECT_STREQ(L"news", web->GetCustomAttribute(L"cef_web_attr_current_name"));
  web->RemoveCustomAttribute(L"cef_web_attr_current_name");
  EXPECT_EQ(nullptr, web->GetCustomAttribute(L"cef_web_attr_current_name"));
  // Both pages are remembered, to show that the attribute replaces the off-net page and leaves the
  // failed one alone. The old off-net pointer is only compared afterwards, as its page may be
  // gone.
  DuiLib::CControlUI* failed = web->load_failed_page();
  DuiLib::CControlUI* off_net = web->off_net_page();
  web->SetAttribute(L"offnetpage", L"<VerticalLayout name=\"my_off_net\"/>");
  EXPECT_EQ(failed, web->load_failed_page());
  ASSERT_NE(nullptr, web->off_net_page());
  EXPECT_NE(off_net, web->off_net_page());
  EXPECT_EQ(L"my_off_net", std::wstring(web->off_net_page()->GetName().GetData()));
  ASSERT_TRUE(LoadScripted(web, L"https://pages.example/colour", ScriptedPage(), cefrel::kLoadLoaded));
  const auto creations = platform::cef::GetRecords().creations;
  ASSERT_EQ(1u, creations.size());
  // The colour from the markup must be handed over when the browser is created.
  EXPECT_EQ(0xFF102030u, creations[0].settings.background_color);
  EXPECT_EQ(L"UTF-8", creations[0].settings.default_encoding.ToWString());
  EXPECT_EQ(0x56010000u, creations[0].style);
  EXPECT_EQ(hwnd_, creations[0].parent);
}

// ---- Owner questions ------------------------------------------------------------------------

class Owner : public cefrel::IOnBeforePopup, public cefrel::IOnTitleChangeHandler {
 public:
  // The answer true lets the pop-up open and false cancels it.
  bool OnBeforePopup(std::wstring url, CCefWebUI*) override {
    popups.push_back(url);
    return allow_popups;
  }
  bool OnTitleChange(const std::wstring& title, CCefWebUI*) override {
    titles.push_back(title);
    return true;
  }
  bool allow_popups = false;
  std::vector<std::wstring> popups, titles;
};

TEST_F(WebControlTest, TitlesAndPopups) {
  StartEngine();
  struct Case {
    const char* what;
    std::wstring title;
    bool title_sent;
  };
  // Titles that look like addresses and empty ones are held back from the owner; one that starts
  // with HTTP in capitals still goes through.
  const Case titles[] = {
      {"plain", L"行情中心", true},
      {"http", L"https://x.example", false},
      {"www", L"www.example.com", false},
      {"capitals", L"HTTP PAGE", true},
      {"empty", L"", false},
  };
  int n = 0;
  for (bool with_owner : {true, false}) {
    for (const Case& c : titles) {
      SCOPED_TRACE(std::string(c.what) + (with_owner ? " with owner" : " without owner"));
      Owner owner;
      // n is read here before the load below raises it, so in the round with an owner it runs from
      // 0 to 4: pop-ups are allowed at 0, 2 and 4 and refused at 1 and 3.
      owner.allow_popups = n % 2 == 0;
      CCefWebUI* web = Open();
      if (with_owner) {
        web->title_handler = &owner;
        web->popup_handler = &owner;
      }
      ScriptedPage page;
      page.title = c.title;
      page.popups = {L"https://popup.example/" + std::to_wstring(n)};
      platform::cef::ClearRecords();
      ASSERT_TRUE(LoadScripted(web, L"https://pages.example/t" + std::to_wstring(++n), page,
                               cefrel::kLoadLoaded));
      Settle();
      EXPECT_EQ(with_owner && c.title_sent ? 1u : 0u, owner.titles.size());
      const auto popups = platform::cef::GetRecords().popups;
      ASSERT_EQ(1u, popups.size());
      // Without a handler a pop-up is cancelled; with one, the handler's answer decides.
      EXPECT_EQ(!(with_owner && owner.allow_popups), popups[0].cancelled);
      // Whatever the pop-up did, the control's page stays shown.
      EXPECT_EQ(web->page_placeholder(), Selected(web));
      EXPECT_EQ(cefrel::kLoadLoaded, web->load_state());
    }
  }
}

TEST_F(WebControlTest, ContextMenusOfThePageAndOfEditableFieldsAreEmpty) {
  StartEngine();
  CCefWebUI* web = Open();
  ASSERT_TRUE(LoadScripted(web, L"https://pages.example/menu", ScriptedPage(), cefrel::kLoadLoaded));
  CefRefPtr<CefBrowser> browser = web->client()->GetBrowser();
  struct Case {
    const char* what;
    int flags;
    int items;
  };
  // The page or editable flag empties the menu even when a link flag is set with it; a link or a
  // selection alone keeps its three items.
  const Case cases[] = {
      {"page", CM_TYPEFLAG_PAGE, 0},
      {"editable", CM_TYPEFLAG_EDITABLE, 0},
      {"link in a page", CM_TYPEFLAG_PAGE | CM_TYPEFLAG_LINK, 0},
      {"link", CM_TYPEFLAG_LINK, 3},
      {"selection", CM_TYPEFLAG_SELECTION, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at -1, so that a menu call that never set it cannot pass for an empty menu.
    int items = -1;
    ASSERT_TRUE(platform::cef::RunOnEngine([&] { items = platform::cef::ShowContextMenu(browser, c.flags); }));
    EXPECT_EQ(c.items, items);
  }
  // Both start as the opposite of what is expected, so a command that did not run fails the
  // checks.
  bool back = false, reload = true;
  ASSERT_TRUE(platform::cef::RunOnEngine([&] {
    back = platform::cef::RunContextMenuCommand(browser, 1);
    reload = platform::cef::RunContextMenuCommand(browser, 3);
  }));
  EXPECT_TRUE(back);     // taken, and nothing done
  EXPECT_FALSE(reload);  // left to the engine
}

// ---- Keys -----------------------------------------------------------------------------------

class KeyOwner : public cefrel::IPreKeyEventHandler {
 public:
  void OnPreKeyEvent(cefrel::KeyRecord* record, CCefWebUI*) override {
    // The copy is taken before the record is marked, so the test sees the key as it was asked
    // about. The mark is what keeps the key from the page.
    keys.push_back(*record);
    record->handled = true;
  }
  std::vector<cefrel::KeyRecord> keys;
};

CefKeyEvent KeyEvent(cef_key_event_type_t type, int code, uint32_t modifiers = 0) {
  CefKeyEvent e;
  e.type = type;
  e.windows_key_code = code;
  e.modifiers = modifiers;
  return e;
}

TEST_F(WebControlTest, KeyFilter) {
  StartEngine();
  struct Case {
    const char* what;
    CefKeyEvent key;
    bool skipped;       // the filter lets the page have it without asking the UI thread
    bool reaches_page;  // without an owner handler
    UINT posted;        // to the host, without an owner handler
    WPARAM posted_wp;
    size_t dev_tools;
  };
  // The Ctrl rule compares the whole set of modifiers: with Num Lock added the key no longer
  // counts as Ctrl alone and is kept from the page. The character case sends 'A' but expects 'a',
  // because the letter follows Caps Lock and Shift, both off here. F12 reaches the page and also
  // opens the developer tools.
  const Case cases[] = {
      {"Ctrl alone", KeyEvent(KEYEVENT_KEYUP, 'C', EVENTFLAG_CONTROL_DOWN), true, true, 0, 0, 0},
      {"Ctrl+Tab", KeyEvent(KEYEVENT_KEYUP, VK_TAB, EVENTFLAG_CONTROL_DOWN), false, false, WM_KEYUP, VK_TAB, 0},
      {"Ctrl with Num Lock", KeyEvent(KEYEVENT_KEYUP, 'C', EVENTFLAG_CONTROL_DOWN | EVENTFLAG_NUM_LOCK_ON),
       false, false, WM_KEYUP, 'C', 0},
      {"page down", KeyEvent(KEYEVENT_KEYUP, VK_NEXT), true, true, 0, 0, 0},
      {"arrow", KeyEvent(KEYEVENT_KEYUP, VK_DOWN), true, true, 0, 0, 0},
      {"key-down", KeyEvent(KEYEVENT_RAWKEYDOWN, 'A'), false, true, 0, 0, 0},
      {"key-up", KeyEvent(KEYEVENT_KEYUP, 'A'), false, false, WM_KEYUP, 'A', 0},
      {"character A", KeyEvent(KEYEVENT_CHAR, 'A'), false, false, WM_CHAR, 'a', 0},
      {"F12", KeyEvent(KEYEVENT_RAWKEYDOWN, 0x7B), false, true, 0, 0, 1},
  };
  int n = 0;
  for (bool with_owner : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (with_owner ? " with owner" : " without owner"));
      KeyOwner owner;
      CCefWebUI* web = Open();
      if (with_owner) web->key_handler = &owner;
      ScriptedPage page;
      page.keys = {c.key};
      platform::cef::ClearRecords();
      ASSERT_TRUE(LoadScripted(web, L"https://pages.example/k" + std::to_wstring(++n), page,
                               cefrel::kLoadLoaded));
      Settle();
      const auto records = platform::cef::GetRecords();
      ASSERT_EQ(1u, records.keys.size());
      if (with_owner) {
        // The owner alone decides (here: it keeps every key it is asked about).
        EXPECT_EQ(c.skipped ? 0u : 1u, owner.keys.size());
        // A skipped key goes to the page without the owner hearing of it. The others stop at the
        // owner, so reached_page equals skipped.
        EXPECT_EQ(c.skipped, records.keys[0].reached_page);
        // With an owner the built-in handling is off: F12 opens no tools and nothing is posted to
        // the host.
        EXPECT_TRUE(records.dev_tools.empty());
        EXPECT_TRUE(window_->seen.empty());
      } else {
        EXPECT_EQ(c.reaches_page, records.keys[0].reached_page);
        EXPECT_EQ(c.dev_tools, records.dev_tools.size());
        if (c.dev_tools) {
          EXPECT_EQ(L"Dev Tools", records.dev_tools[0].window_name);
        }
        if (c.posted) {
          ASSERT_EQ(1u, window_->seen.size());
          // A key the page did not get is passed to the host window as an ordinary key message,
          // once.
          EXPECT_EQ(c.posted, window_->seen[0].msg);
          EXPECT_EQ(c.posted_wp, window_->seen[0].wp);
        } else {
          EXPECT_TRUE(window_->seen.empty());
        }
        EXPECT_EQ(web->page_placeholder(), Selected(web));
      }
    }
  }
}

TEST_F(WebControlTest, CharactersFollowCapsLockAndShiftOfTheEngineThread) {
  StartEngine();
  KeyOwner owner;
  CCefWebUI* web = Open();
  web->key_handler = &owner;
  ASSERT_TRUE(LoadScripted(web, L"https://pages.example/caps", ScriptedPage(), cefrel::kLoadLoaded));
  CefRefPtr<CBrowserClient> client(web->client());
  CefRefPtr<CefBrowser> browser = client->GetBrowser();
  const HWND render = platform::cef::GetRecords().creations.at(0).render_window;
  // Key state is per thread: the keys are typed into the page's window on the engine thread,
  // and taken from its queue there.
  auto press = [&](UINT vk, bool down) {
    ASSERT_TRUE(platform::cef::RunOnEngine([&] {
      // Typed keys go to the focused window of the thread, so the page's window needs the focus
      // first.
      SetFocus(render);
      if (down) platform::input::KeyDown(vk);
      else platform::input::KeyUp(vk);
      MSG m;
      // Taking a key message out of the queue is what updates the thread's key state. The messages
      // are dropped and not dispatched, so the page itself sees no key.
      while (PeekMessageW(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
      }
    }));
  };
  // Sends the same 'A' event on every call, so a change in the result can come from the key state
  // alone. It gives -1 unless the owner was asked exactly once.
  auto character_of_a = [&] {
    owner.keys.clear();
    EXPECT_TRUE(platform::cef::RunOnEngine([&] {
      bool shortcut = false;
      client->OnPreKeyEvent(browser, KeyEvent(KEYEVENT_CHAR, 'A'), nullptr, &shortcut);
    }));
    return owner.keys.size() == 1 ? owner.keys[0].character : -1;
  };
  EXPECT_EQ('a', character_of_a());
  press(VK_CAPITAL, true);
  press(VK_CAPITAL, false);
  // Caps Lock toggles on the press and keeps its state after the release, so a full press leaves
  // capitals on.
  EXPECT_EQ('A', character_of_a());  // Caps Lock on
  press(VK_SHIFT, true);
  EXPECT_EQ('a', character_of_a());  // both
  // This second press turns Caps Lock off while Shift is still down, which leaves Shift to make
  // the capital.
  press(VK_CAPITAL, true);
  press(VK_CAPITAL, false);
  EXPECT_EQ('A', character_of_a());  // Shift alone
  press(VK_SHIFT, false);
  // The last event asked about must have arrived as a character message and not as a key-down or
  // key-up.
  EXPECT_EQ(WM_CHAR, owner.keys.empty() ? 0 : owner.keys[0].message);
}

// ---- Focus ----------------------------------------------------------------------------------

TEST_F(WebControlTest, FocusAfterNavigation) {
  StartEngine();
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "navigation focus allowed" : "not allowed");
    CCefWebUI* web = Open();
    // Set before the load, because the page reaches for the focus while it loads.
    web->client()->set_navigation_focus_allowed(allowed);
    ScriptedPage page;
    page.take_focus = true;
    platform::cef::ClearRecords();
    ASSERT_TRUE(LoadScripted(web, allowed ? L"https://pages.example/fa" : L"https://pages.example/fn",
                             page, cefrel::kLoadLoaded));
    Settle();
    const auto focus = platform::cef::GetRecords().focus;
    ASSERT_EQ(1u, focus.size());
    EXPECT_EQ(allowed, focus[0].page_took_focus);
    // A page that is refused the focus leads to one message telling the host so; when it is
    // allowed there is none.
    EXPECT_EQ(allowed ? 0u : 1u, window_->Count(WM_WEB_FOCUS_RETURNED));
  }
}

TEST_F(WebControlTest, SetWebFocusGoesThroughTheEngineHost) {
  StartEngine();
  CCefWebUI* web = Open();
  // With auto_focus set before the load the control asks for the focus by itself; the test makes
  // no focus call.
  web->auto_focus = true;
  ASSERT_TRUE(LoadScripted(web, L"https://pages.example/focus", ScriptedPage(), cefrel::kLoadLoaded));
  // The focus request reaches the engine later than the load end, so it needs a wait of its own.
  // The recorded id shows that it went to this control's browser.
  ASSERT_TRUE(WaitUntil([&] { return !platform::cef::GetRecords().host_focus.empty(); }));
  EXPECT_EQ(web->client()->browser_id(), platform::cef::GetRecords().host_focus[0]);
}

// ---- The bridge from a page's prompt to a listener's answer ---------------------------------

class AnsweringListener : public cefrel::IOnjsDialogHandler {
 public:
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override {
    calls.push_back(info);
    // The answer is sent from inside the callback. Its text has a quote and a line feed, both of
    // which have to be escaped to survive in a single-quoted script string.
    control->ExecuteJavaScript(cefrel::MakeNativeCallbackScript(info.callbackid, 0, "it's\n"));
  }
  std::vector<cefrel::JsonInfo> calls;
};

TEST_F(WebControlTest, APageCallReachesItsListenersAndTheAnswerRunsInThePage) {
  StartEngine();
  CCefWebUI* web = Open();
  AnsweringListener listener;
  ASSERT_TRUE(web->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_WEB), &listener));
  ScriptedPage page;
  // The program's web host (the fixture's endpoints), then a page from elsewhere.
  const std::wstring own = L"http://127.0.0.1:1/frame";
  // A call is a prompt whose text holds a command name, a callback id and parameters as a JSON
  // array. The four prompts are a call with a listener, one without, an ordinary question, and a
  // call from a host that is not the program's own.
  page.prompts = {{LR"(velk://["open.web","id1",{"url":"a,b"}])", own, L""},
                  {LR"(velk://["user.info",2,{}])", own, L""},
                  {L"What is your name?", own, L""},
                  {LR"(velk://["open.web","id9",{"url":"x"}])", L"https://frame.example", L""}};
  ASSERT_TRUE(LoadScripted(web, L"https://pages.example/bridge", page, cefrel::kLoadLoaded));
  Settle();
  // Just the first of the four prompts gets through to the listener.
  ASSERT_EQ(1u, listener.calls.size());
  EXPECT_EQ("open.web", listener.calls[0].cmdline);
  // The id is kept as its JSON text, quotes included, so a string id comes back to the page in the
  // form it was sent.
  EXPECT_EQ("\"id1\"", listener.calls[0].callbackid);
  // The comma inside the address stays where it was, so the call is not cut at commas.
  EXPECT_EQ(R"({"url":"a,b"})", listener.calls[0].jsoncode);
  EXPECT_EQ("http://127.0.0.1:1/frame", listener.calls[0].origin);
  const auto records = platform::cef::GetRecords();
  ASSERT_EQ(1u, records.scripts.size());
  EXPECT_EQ(LR"(nativeCallback('"id1"', 0, 'it\'s\n');)", records.scripts[0].code);
  // The answer runs in the control's main page, although the prompt came from a frame with another
  // address.
  EXPECT_EQ(L"https://pages.example/bridge", records.scripts[0].url);
  ASSERT_EQ(4u, records.dialogs.size());
  EXPECT_FALSE(records.dialogs[0].shown_by_engine);
  EXPECT_FALSE(records.dialogs[1].shown_by_engine);  // a call nobody listens to is still a call
  EXPECT_TRUE(records.dialogs[2].shown_by_engine);
  EXPECT_FALSE(records.dialogs[3].shown_by_engine);  // refused, and no dialog shows either
  // The prompt itself gets no answer; the page learns the result from the script.
  EXPECT_FALSE(records.dialogs[0].answered);
}

// ---- A control destroyed while its engine reports -------------------------------------------

TEST_F(WebControlTest, AControlDestroyedWhileTheEngineFiresIsNeverCalled) {
  StartEngine();
  // Where the destruction falls among the events differs from run to run, so it is tried five
  // times.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    AnsweringListener listener;
    KeyOwner keys;
    Owner owner;
    LoadLog log;
    CCefWebUI* web = OpenRecording(&log);
    web->RegOnjsCallback("open.web", &listener);
    web->key_handler = &keys;
    web->title_handler = &owner;
    ASSERT_TRUE(LoadScripted(web, L"https://pages.example/race" + std::to_wstring(round),
                             ScriptedPage(), cefrel::kLoadLoaded));
    // These references keep the client and the browser alive after the control is gone, so the
    // engine thread can go on calling them as a late event would.
    CefRefPtr<CBrowserClient> client(web->client());
    CefRefPtr<CefBrowser> browser = client->GetBrowser();
    std::atomic<bool> stop{false};
    std::atomic<int> fired{0};
    // The engine thread keeps firing events of every kind until the control is gone.
    std::function<void()> fire = [&] {
      if (stop) return;
      CefRefPtr<CefFrame> main = browser->GetMainFrame();
      client->OnLoadEnd(browser, main, 200);
      client->OnTitleChange(browser, L"title");
      bool shortcut = false;
      client->OnPreKeyEvent(browser, KeyEvent(KEYEVENT_KEYUP, 'A'), nullptr, &shortcut);
      bool suppress = false;
      client->OnJSDialog(browser, L"https://o", JSDIALOGTYPE_PROMPT, L"",
                         LR"(velk://["open.web",1,{}])", nullptr, suppress);
      ++fired;
      // Posting itself again, instead of looping, leaves the engine thread room for its other
      // tasks, such as closing the browser.
      CefPostTask(TID_UI, fire);
    };
    CefPostTask(TID_UI, fire);
    // Several rounds of events have to run while the control is alive.
    ASSERT_TRUE(WaitUntil([&] { return fired > 3; }));
    const size_t calls_before = listener.calls.size() + keys.keys.size() + owner.titles.size() + log.ends.size();
    // Events must have reached the owners before the destruction, or finding them empty afterwards
    // would prove nothing.
    EXPECT_GT(calls_before, 0u);
    // Whatever reaches the owners from here on came after the control was gone.
    bool destroyed = false;
    int fired_at_destroy = 0;
    web->OnDestroy.Add(&destroyed, [&](void*) {
      // The records are emptied at the moment the control goes, so calls made up to then are not
      // held against it.
      listener.calls.clear();
      keys.keys.clear();
      owner.titles.clear();
      log.ends.clear();
      fired_at_destroy = fired;
      destroyed = true;
      return true;
    });
    window_.reset();  // the window, its paint manager and the control go
    // More than three further rounds have to start after the destruction, so that each kind of
    // event was fired at the client without its control.
    ASSERT_TRUE(WaitUntil([&] { return destroyed && fired > fired_at_destroy + 3; }));
    // The posted tasks use `fire`, `stop` and `fired` by reference. Stopping and then settling
    // lets the last of them finish before these go out of scope.
    stop = true;
    Settle();
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_TRUE(owner.titles.empty());
    EXPECT_TRUE(log.ends.empty());
    EXPECT_EQ(nullptr, client->GetBrowser().get());  // its browser is closed
  }
}

TEST_F(WebControlTest, AControlRemovedFromItsWindowClosesItsBrowserWithForce) {
  StartEngine();
  CCefWebUI* web = Open();
  ASSERT_TRUE(LoadScripted(web, L"https://pages.example/remove", ScriptedPage(), cefrel::kLoadLoaded));
  // Taken before the removal, as the control may not be used after it. The client is needed for
  // the last check, and the id to match the close with its browser.
  CefRefPtr<CBrowserClient> client(web->client());
  const int id = client->browser_id();
  auto* parent = static_cast<DuiLib::CContainerUI*>(web->GetParent()->GetInterface(L"Container"));
  ASSERT_NE(nullptr, parent);
  ASSERT_TRUE(parent->Remove(web));
  ASSERT_TRUE(WaitUntil([&] { return !platform::cef::GetRecords().closes.empty(); }));
  const auto closes = platform::cef::GetRecords().closes;
  EXPECT_EQ(id, closes[0].browser_id);
  // A forced close does not let the page hold it up with an unload handler.
  EXPECT_TRUE(closes[0].force);
  // The client lets go of its browser once the close has gone through, which comes after the
  // request recorded above.
  EXPECT_TRUE(WaitUntil([&] { return client->GetBrowser() == nullptr; }));
}

}  // namespace
}  // namespace web_test
