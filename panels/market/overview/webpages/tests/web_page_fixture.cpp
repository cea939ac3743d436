/*
 * Runs a web page against a scripted browser engine and reads the engine's records back as the
 * result. Set-up brings the process values, the records and the browser singleton to a known
 * start; a test then opens a page, feeds it prompts through Deliver and looks at the navigations,
 * reloads and scripts that followed. Much of this state belongs to the process and not to the
 * fixture, so tear-down puts the hooks and overrides back and takes the window down before the
 * engine.
 */
#include "panels/market/overview/webpages/tests/web_page_fixture.h"

#include "base/text/encoding.h"
#include "browser/cef_web_browser.h"
#include "browser/engine_fetch.h"
#include "win32/command_line.h"
#include "data_center/datacenter_signal.h"
#include "shell/ui_signals.h"
#include "web/own_web_hosts.h"

namespace webpages_test {

void WebPageFixture::SetUp() {
  PageFixture::SetUp();
  platform::process::SetCommandLineForTesting(std::wstring(L"QRVLSearch"));
  platform::process::SetConnectedStateForTesting(true);
  // The records are cleared here and not at tear-down, so NavigationsTo, Reloads and Scripts count
  // from the start of the current test.
  platform::cef::ClearRecords();
  platform::cef::ClearScripts();
  CCefWebBrower::GetInstance().ResetForTesting();
  // A failed ASSERT returns from SetUp at once, so the fetch hook and the own-host list below are
  // not set; TearDown still runs.
  ASSERT_TRUE(CCefWebBrower::GetInstance().InitializeCef(nullptr, false));
  InstallEngineFetchHook();
  ::SetOwnWebHostsForTesting({"127.0.0.1"});
}

void WebPageFixture::TearDown() {
  // Only when Tags put the recorder in. The earlier handler goes back, or the entry is removed if
  // there was none, because tags_ dies with the fixture and must not stay registered.
  if (installed_ && hwnd_) {
    if (replaced_) RegisterPageTagHandler(hwnd_, replaced_);
    else UnRegisterPageTagHandler(hwnd_);
  }
  // The window's controls go before the engine they hold browsers of.
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  DropQuit();
  hwnd_ = nullptr;
  frame_ = nullptr;
  CefShutdown();
  CCefWebBrower::GetInstance().ResetForTesting();
  platform::cef::SetFetchHook(nullptr);
  platform::cef::ClearScripts();
  platform::process::SetCommandLineForTesting(std::nullopt);
  platform::process::SetConnectedStateForTesting(std::nullopt);
  ::SetOwnWebHostsForTesting({});
  PageFixture::TearDown();
}

webpages::WebPageBase* WebPageFixture::OpenWebPage(uint16_t type) {
  return dynamic_cast<webpages::WebPageBase*>(OpenPage(type));
}

RecordingTagHandler& WebPageFixture::Tags() {
  // Installs at the first call made with a window open; before that the recorder is returned
  // without being registered. Without installed_, a second call would save the recorder itself as
  // replaced_, and tear-down would register it again.
  if (!installed_ && hwnd_) {
    replaced_ = FindPageTagHandler(hwnd_);
    RegisterPageTagHandler(hwnd_, &tags_);
    installed_ = true;
  }
  return tags_;
}

std::vector<std::wstring> WebPageFixture::NavigationsTo(const std::wstring& prefix) const {
  std::vector<std::wstring> out;
  for (const auto& nav : platform::cef::GetRecords().navigations) {
    // Looks only at the first prefix.size() characters; an address shorter than the prefix
    // compares unequal. Reloads are left out here and counted by Reloads().
    if (!nav.reload && nav.url.compare(0, prefix.size(), prefix) == 0) out.push_back(nav.url);
  }
  return out;
}

size_t WebPageFixture::Reloads() const {
  size_t n = 0;
  for (const auto& nav : platform::cef::GetRecords().navigations) n += nav.reload;
  return n;
}

std::vector<std::wstring> WebPageFixture::Scripts() const {
  std::vector<std::wstring> out;
  for (const auto& script : platform::cef::GetRecords().scripts) out.push_back(script.code);
  return out;
}

void WebPageFixture::Deliver(CCefWebUI* web, const std::vector<std::wstring>& calls) {
  ASSERT_NE(nullptr, web);
  const std::wstring url = web->page_url();
  platform::cef::ScriptedPage page;
  // Each prompt carries the origin of the control's own address, as if the loaded page had made
  // the call.
  const std::wstring origin = Utf8ToWide(web::WebOriginOf(WideToUtf8(url)));
  for (const std::wstring& call : calls) page.prompts.push_back({call, origin, L""});
  platform::cef::ScriptPage(url, page);
  // Taken before the reload so that only new dialogs end the wait: with 3 recorded already and 2
  // calls, it runs until there are 5. A failed ASSERT leaves only Deliver, not the test that
  // called it.
  const size_t before = platform::cef::GetRecords().dialogs.size();
  web->Reload();
  ASSERT_TRUE(RunUntil([&] { return platform::cef::GetRecords().dialogs.size() >= before + calls.size(); }))
      << "the page's calls did not arrive";
  PumpUntilIdle();
}

std::wstring WebPageFixture::Call(cefrel::JSONCMD_TYPE command, const std::string& json, const std::string& id) {
  return Utf8ToWide("velk://[\"" + cefrel::GetJsCommandName(command) + "\",\"" + id + "\"," + json + "]");
}

bool WebPageFixture::Registered(const CCefWebUI* web, cefrel::IOnjsDialogHandler* listener) {
  // Listeners are looked up by command name, so each command number is turned into its name and
  // asked for in turn. The control must not be null.
  for (int i = 0; i < cefrel::JSONCMD_TYPE_COUNT; ++i) {
    if (web->listeners().IsRegistered(cefrel::GetJsCommandName(i), listener)) return true;
  }
  return false;
}

void WebPageFixture::EmitNet(int32_t status) {
  data_center::structs::NetStatus s;
  // WebPageBase::FollowLink takes 0 as connected and any other status as a broken link.
  s.eNetStatusCode = status;
  data_center::GetNetStatusSignal().emit(s);
}

std::wstring WebPageFixture::ServedBase(const char* key) const {
  const auto* found = const_cast<WebPageFixture*>(this)->web_service().FindKey(key);
  // An unknown key gives a text that is no address, so a comparison with a real one fails and
  // shows the cause.
  if (!found) return L"<no key>";
  const std::string web = const_cast<WebPageFixture*>(this)->web_service().Endpoints()["web"];
  return Utf8ToWide(web + found->path);
}

}  // namespace webpages_test
