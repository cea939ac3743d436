// The global web pop-up over the engine stand-in: the first page loads and later ones navigate
// by script (with addresses that stay text), the buttons and the restore script, Escape and
// the blank page, page commands minimising it first, following the owner, the reload when the
// quote connection is back, and a destroyed pop-up hearing nothing.
#include <gtest/gtest.h>

#include "base/util/param_template.h"
#include "data_center/datacenter_signal.h"
#include "web/js_literal.h"
#include "web/pop_web_frame.h"
#include "web/tests/popup_test_support.h"

namespace web_test {
namespace {

constexpr char kNavigationPrefix[] = "window.location.href=";

class PopWebFrameTest : public PopupFixture {
 protected:
  // A pop-up over the owner window showing `url`, its page loaded.
  std::unique_ptr<PopWebFrame> OpenPopup(const std::wstring& url, const std::wstring& title = L"弹窗") {
    auto frame = std::make_unique<PopWebFrame>(hwnd_);
    // These checks are EXPECT and not ASSERT because a fatal assertion returns without a value,
    // which does not compile in a function returning the frame. A failure is recorded and the test
    // goes on.
    EXPECT_NE(nullptr, frame->GetHWND());
    EXPECT_NE(nullptr, frame->web());
    // The pop-up asks the engine for the address with the date added, so the page has to be
    // scripted under that form, and before the show that starts the load.
    platform::cef::ScriptPage(AppendDateParam(url), platform::cef::ScriptedPage());
    frame->ShowWebPopWindow(title, url);
    EXPECT_TRUE(WaitLoaded(frame->web()));
    return frame;
  }
  // A control that is not found counts as not visible, so a misspelt name would satisfy an
  // EXPECT_FALSE. The button test therefore also expects both names to be visible at some point.
  static bool Visible(PopWebFrame& frame, const wchar_t* name) {
    DuiLib::CControlUI* c = frame.GetPaintManager().FindControl(name);
    return c && c->IsVisible();
  }
  static void EmitNet(int32_t status) {
    data_center::structs::NetStatus s;
    s.eNetStatusCode = status;
    data_center::GetNetStatusSignal().emit(s);
  }
  // Settles first, so that scripts still on their way are counted, then compares whole script
  // texts. The count runs from the start of the test or the last ClearRecords, not from the
  // previous call.
  size_t ScriptCount(const std::string& script) {
    Settle();
    size_t n = 0;
    for (const std::string& s : Scripts()) n += s == script;
    return n;
  }
};

// The literal after the navigation prefix, read as JSON; false when the script is not one
// navigation with one literal.
bool ReadNavigation(const std::string& script, std::string* url) {
  // Searching backwards from position 0 can match at the very start only, which makes this a
  // prefix test.
  if (script.rfind(kNavigationPrefix, 0) != 0) return false;
  Json::Value value;
  Json::CharReaderBuilder builder;
  // Strict mode refuses text after the value as well as single quotes, so `"a";alert(1)` does not
  // pass as one literal. It overwrites the settings, so the strictRoot exception has to be set
  // after it.
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["strictRoot"] = false;  // the document is the one literal
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // sizeof counts the closing null: the prefix has 21 characters and a size of 22, and the literal
  // starts at index 21.
  const std::string literal = script.substr(sizeof(kNavigationPrefix) - 1);
  std::string errors;
  // With strictRoot off a bare number or boolean would parse too, hence the extra string check.
  // `url` is left untouched on failure.
  if (!reader->parse(literal.data(), literal.data() + literal.size(), &value, &errors) || !value.isString()) {
    return false;
  }
  *url = value.asString();
  return true;
}

TEST_F(PopWebFrameTest, TheFirstPageLoadsAndLaterOnesNavigateByScript) {
  StartEngine();
  auto frame = OpenPopup(L"https://pages.example/first?token=t");
  // The first address travels in the creation of the browser itself, so it is looked for there and
  // not among the scripts.
  const auto records = platform::cef::GetRecords();
  ASSERT_EQ(1u, records.creations.size());
  EXPECT_EQ(AppendDateParam(L"https://pages.example/first?token=t"), records.creations[0].url);
  // The address already has a query, so the date must be joined with '&' and not with a second
  // '?'.
  EXPECT_NE(std::wstring::npos, records.creations[0].url.find(L"&date="));
  EXPECT_EQ(L"弹窗", std::wstring(frame->GetPaintManager().FindControl(L"title")->GetText().GetData()));
  Settle();
  EXPECT_TRUE(IsWindowVisible(BrowserWindow(frame->web())));
  SavePng(frame->GetHWND(), "pop_web_frame");

  struct Case {
    const char* what;
    std::wstring url;
  };
  // The addresses hold what could end or break a script literal: a backquote or `${` for a
  // template, quotes for a quoted string, a raw line feed, and `</script>` for a script inside
  // markup.
  const Case cases[] = {
      {"plain", L"https://pages.example/second"},
      {"backquote", L"https://pages.example/a`;alert(1);`"},
      {"template", L"https://pages.example/${alert(1)}"},
      {"quotes", L"https://pages.example/\"+alert(1)+\"'"},
      {"line feed", L"https://pages.example/a\nalert(1)"},
      {"script end", L"https://pages.example/</script><script>alert(1)</script>"},
      {"backslash and a date", L"https://pages.example/a\\\"b?date=20200101"},
      {"characters beyond GBK", L"https://pages.example/公告€😀"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that the one script counted below belongs to this address.
    platform::cef::ClearRecords();
    frame->ShowWebPopWindow(L"", c.url);
    Settle();
    const auto after = platform::cef::GetRecords();
    // A later page must leave no creation and no engine navigation behind; the script is the one
    // trace of it.
    EXPECT_TRUE(after.creations.empty());
    EXPECT_TRUE(after.navigations.empty());
    ASSERT_EQ(1u, after.scripts.size());
    const std::string script = WideToUtf8(after.scripts[0].code);
    // The line feed has to appear as the two characters `\n`, since a raw one would end the string
    // literal with a syntax error.
    EXPECT_EQ(std::string::npos, script.find('\n'));
    EXPECT_EQ(std::string::npos, script.find("</"));
    std::string read_back;
    ASSERT_TRUE(ReadNavigation(script, &read_back)) << script;
    // Reading the literal back must give the full address, which shows that the escapes changed
    // its spelling and not its value. The expected side goes through AppendDateParam too, so the
    // case with a date of its own does not fix what that function does with it.
    EXPECT_EQ(WideToUtf8(AppendDateParam(c.url)), read_back);
  }
}

TEST_F(PopWebFrameTest, AnEmptyUrlOnlySetsTheTitleAndShows) {
  StartEngine();
  PopWebFrame frame(hwnd_);
  ::ShowWindow(frame.GetHWND(), SW_HIDE);
  // The window was hidden just before, so its being visible afterwards is the work of this call.
  frame.ShowWebPopWindow(L"只有标题", L"");
  Settle();
  EXPECT_TRUE(IsWindowVisible(frame.GetHWND()));
  EXPECT_EQ(L"只有标题", std::wstring(frame.GetPaintManager().FindControl(L"title")->GetText().GetData()));
  // The title goes to two places: the label inside the pop-up, checked above, and the caption of
  // the native window.
  wchar_t text[64] = {};
  GetWindowTextW(frame.GetHWND(), text, 64);
  EXPECT_EQ(L"只有标题", std::wstring(text));
  EXPECT_TRUE(platform::cef::GetRecords().creations.empty());
  EXPECT_TRUE(platform::cef::GetRecords().scripts.empty());
}

// The steps build on one another: the window state one step leaves is the start of the next, so
// they cannot be reordered. The records are not cleared in between, so the script counts 0, 0 and
// 1 are running totals.
TEST_F(PopWebFrameTest, ButtonsAndTheRestoreScript) {
  StartEngine();
  auto frame = OpenPopup(L"https://pages.example/buttons");
  const HWND popup = frame->GetHWND();
  EXPECT_TRUE(Visible(*frame, L"maxbtn"));
  EXPECT_FALSE(Visible(*frame, L"restorebtn"));
  // Maximise, minimise, show again: the restore button stands in for the maximise button.
  ASSERT_TRUE(Click(popup, L"maxbtn"));
  EXPECT_TRUE(IsZoomed(popup));
  ASSERT_TRUE(Click(popup, L"minbtn"));
  EXPECT_TRUE(IsIconic(popup));
  EXPECT_TRUE(frame->minimised());
  // With both texts empty the call serves as a plain "show again".
  frame->ShowWebPopWindow(L"", L"");
  EXPECT_FALSE(Visible(*frame, L"maxbtn"));
  EXPECT_TRUE(Visible(*frame, L"restorebtn"));
  // A restore of the maximised window (from the taskbar) runs no script.
  frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(0u, ScriptCount("restorePopup()"));
  ASSERT_TRUE(Click(popup, L"restorebtn"));
  EXPECT_FALSE(frame->maximised());
  EXPECT_EQ(0u, ScriptCount("restorePopup()"));
  // Restoring a normal-sized minimised pop-up tells its page.
  frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  // The running total was 0 before this minimise and restore, so the one script comes from them.
  EXPECT_EQ(1u, ScriptCount("restorePopup()"));
  EXPECT_FALSE(IsIconic(popup));
  // The owner restored from the taskbar puts the maximise button back.
  frame->ShowWebPopWindow(L"", L"");
  GetMainWndStateSignal().emit(1, hwnd_);
  EXPECT_TRUE(Visible(*frame, L"maxbtn"));
  EXPECT_FALSE(Visible(*frame, L"restorebtn"));
}

TEST_F(PopWebFrameTest, EscapeAndTheCloseButtonHideAndLoadTheBlankPage) {
  StartEngine();
  for (bool by_button : {false, true}) {
    SCOPED_TRACE(by_button ? "close button" : "Escape");
    auto frame = OpenPopup(L"https://pages.example/escape");
    const HWND popup = frame->GetHWND();
    // The first page's load is recorded as a navigation as well; left in place, it would end the
    // wait below before the blank page was asked for.
    platform::cef::ClearRecords();
    if (by_button) {
      ASSERT_TRUE(Click(popup, L"closebtn"));
    } else {
      // Both key messages are answered with 1, but the key-down leaves the window up and the
      // key-up hides it.
      EXPECT_EQ(1, frame->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0));
      EXPECT_TRUE(IsWindowVisible(popup));
      EXPECT_EQ(1, frame->SendMessage(WM_KEYUP, VK_ESCAPE, 0));
    }
    // Closing hides the window and keeps its handle.
    EXPECT_TRUE(IsWindow(popup));
    EXPECT_FALSE(IsWindowVisible(popup));
    ASSERT_TRUE(WaitUntil([] { return !Navigations().empty(); }));
    EXPECT_EQ(L"about:blank", Navigations().back().url);
  }
}

TEST_F(PopWebFrameTest, PageCommandsMinimiseItBeforeTheyAct) {
  StartEngine();
  auto frame = OpenPopup(L"https://pages.example/commands");
  const HWND popup = frame->GetHWND();
  std::vector<bool> iconic_at_show;
  // The hook runs inside the handler's show calls, so it samples the pop-up at the moment the
  // command acts. A look after the command could not tell which came first.
  handler_.during_show = [&] { iconic_at_show.push_back(IsIconic(popup) != FALSE); };
  cefrel::JsonInfo stock{"open.stock", "1", R"({"setcode":"1","code":"600000","type":1})", "https://pages.example"};
  frame->web()->DispatchJsCall(stock);
  ::ShowWindow(popup, SW_RESTORE);
  cefrel::JsonInfo pdf{"open.pdf", "2", R"({"url":"https://docs.example/a.pdf","title":"t"})", "https://pages.example"};
  frame->web()->DispatchJsCall(pdf);
  // There is one sample from the stock and one from the document. The pop-up was restored between
  // the two, so the second true is not left over from the first command.
  EXPECT_EQ((std::vector<bool>{true, true}), iconic_at_show);
  ASSERT_EQ(1u, handler_.shows.size());
  EXPECT_EQ(L"600000", handler_.shows[0].code);
  ASSERT_EQ(1u, handler_.web_tags.size());
  // A command the pop-up does not serve leaves it alone.
  ::ShowWindow(popup, SW_RESTORE);
  cefrel::JsonInfo other{"popup.webwnd", "3", R"({"url":"https://pop.example","title":"t"})", "https://pages.example"};
  frame->web()->DispatchJsCall(other);
  EXPECT_FALSE(IsIconic(popup));
  // The recorder makes its manager at the first request that is not a peek, so null shows that no
  // such request came.
  EXPECT_EQ(nullptr, handler_.manager);
}

TEST_F(PopWebFrameTest, FollowsItsOwner) {
  StartEngine();
  duitest::MarkupWindow other(duitest::InWindow(L"<VerticalLayout/>"));
  const HWND other_window = other.Open(0, 0, 100, 100);
  auto frame = OpenPopup(L"https://pages.example/owner");
  const HWND popup = frame->GetHWND();
  // The signal carries the window whose state changed; the same state from a stranger must not
  // touch the pop-up.
  GetMainWndStateSignal().emit(3, other_window);
  EXPECT_FALSE(IsIconic(popup));
  GetMainWndStateSignal().emit(3, hwnd_);
  EXPECT_TRUE(IsIconic(popup));
  // This mark sets apart a pop-up that went down with its owner, and is to come back with it, from
  // one that was closed.
  EXPECT_TRUE(frame->hidden_with_owner());
  EXPECT_TRUE(frame->minimised());
  GetMainWndStateSignal().emit(2, hwnd_);
  EXPECT_FALSE(IsIconic(popup));
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_FALSE(frame->hidden_with_owner());
  // A pop-up the user closed stays closed.
  frame->HideAndBlank();
  // The same two emits brought the shown pop-up back above. Here it was hidden beforehand, so they
  // leave it hidden.
  GetMainWndStateSignal().emit(3, hwnd_);
  GetMainWndStateSignal().emit(2, hwnd_);
  EXPECT_FALSE(IsWindowVisible(popup));
}

TEST_F(PopWebFrameTest, TheConnectionBackReloadsAVisiblePopupOnly) {
  StartEngine();
  auto frame = OpenPopup(L"https://pages.example/net");
  auto reloads = [] {
    size_t n = 0;
    for (const auto& nav : Navigations()) n += nav.reload;
    return n;
  };
  platform::cef::ClearRecords();
  EmitNet(data_center::structs::kNetLost);
  EmitNet(data_center::structs::kNetConnecting);
  // Nothing is expected to happen, so there is no event to wait for; settling gives a wrong reload
  // the time to show up.
  Settle();
  EXPECT_EQ(0u, reloads());
  EmitNet(data_center::structs::kNetConnected);
  ASSERT_TRUE(WaitUntil([&] { return reloads() == 1; }));
  ::ShowWindow(frame->GetHWND(), SW_HIDE);
  // Clears the reload just counted, so that the last check starts from zero.
  platform::cef::ClearRecords();
  EmitNet(data_center::structs::kNetConnected);
  Settle();
  EXPECT_EQ(0u, reloads());
}

TEST_F(PopWebFrameTest, ADestroyedPopupHearsNothing) {
  StartEngine();
  auto frame = OpenPopup(L"https://pages.example/gone");
  const HWND popup = frame->GetHWND();
  frame.reset();
  EXPECT_FALSE(IsWindow(popup));
  // The signals outlive the pop-up. A subscription left behind would call into a destroyed object
  // here.
  GetMainWndStateSignal().emit(3, hwnd_);
  GetMainWndStateSignal().emit(2, hwnd_);
  EmitNet(data_center::structs::kNetConnected);
  Settle();
  EXPECT_EQ(0u, handler_.Calls());
}

TEST(QuoteJsString, Escapes) {
  // A '/' is escaped just after '<', so `<a>` stays as it is. U+2028 and U+2029 are escaped
  // because older JavaScript takes them for line ends inside a string. Backquotes and `${` mean
  // nothing between double quotes and pass unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
      {"</script>", R"("<\/script>")"},
      {"<a>", "\"<a>\""},
      {"\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
      {"公告`${x}`", "\"公告`${x}`\""},
  };
  for (const auto& [text, literal] : cases) EXPECT_EQ(literal, cefrel::QuoteJsString(text)) << text;
}

}  // namespace
}  // namespace web_test
