// The render-process application: its command-line step, the `external` object of every
// frame's context, its accessor, and QRVLBrowser as a process.
#include <sys/wait.h>

#include <cstdlib>

#include "browser/brovane_app.h"
#include "browser/client_apps.h"
#include "platform/cef/tests/engine_test_support.h"

namespace {

// Moves one character past each match's start, so overlapping matches count: "aa" occurs twice in
// "aaa". An empty part gives the text's length plus one.
size_t Count(const std::wstring& text, const std::wstring& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(BrovaneAppTest, NoProxySwitchIsAppendedOnce) {
  struct Case {
    const wchar_t* line;
    CefRefPtr<CefApp> app;
    size_t expected;
  } cases[] = {
      {L"QRVLBrowser --type=renderer", GetBrovaneApp().get(), 1},
      {L"QRVLBrowser --type=renderer --no-proxy-server", GetBrovaneApp().get(), 1},
      {L"QRVLBrowser --type=gpu-process --No-Proxy-Server", GetBrovaneApp().get(), 1},
      // The main program's renderer application leaves the line alone.
      {L"QRVLSearch --type=renderer", new ClientAppRenderer(), 0},
  };
  for (const Case& c : cases) {
    // Without this, a case could read the command line recorded by the one before it.
    platform::cef::ClearRecords();
    EXPECT_EQ(0, CefExecuteProcess(CefMainArgs(nullptr, c.line), c.app, nullptr));
    const std::wstring final_line = platform::cef::GetRecords().final_command_line;
    // The search is case-sensitive, so "--No-Proxy-Server" as typed does not match; the third
    // row's single match must be a lower-case spelling in the final line.
    EXPECT_EQ(c.expected, Count(final_line, L"-proxy-server")) << std::string(final_line.begin(), final_line.end());
  }
}

TEST(BrovaneAppTest, AccessorReadsAndWritesOnlyWindowExternal) {
  // One accessor serves all rows, so the order matters: the first row stores "external", and the
  // later rows check that a wrong type or another name leaves it unchanged.
  CefRefPtr<CCefV8Accessor> accessor = new CCefV8Accessor();
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor);
  struct Case {
    const wchar_t* name;
    CefRefPtr<CefV8Value> value;
    bool result;
    const wchar_t* exception;
    const wchar_t* stored_after;
  } cases[] = {
      {L"window_external", CefV8Value::CreateString(L"external"), true, L"", L"external"},
      {L"window_external", CefV8Value::CreateInt(5), true, L"Invalid value type", L"external"},
      {L"window_external", CefV8Value::CreateObject(nullptr), true, L"Invalid value type", L"external"},
      {L"Window_External", CefV8Value::CreateString(L"x"), false, L"", L"external"},
      {L"external", CefV8Value::CreateString(L"x"), false, L"", L"external"},
  };
  for (const Case& c : cases) {
    CefString exception;
    // The result tells whether the name was recognised, not whether the value was stored: a wrong
    // type still returns true and reports through the exception text.
    EXPECT_EQ(c.result, accessor->Set(c.name, object, c.value, exception)) << c.name;
    EXPECT_EQ(c.exception, exception.ToWString()) << c.name;
    CefRefPtr<CefV8Value> read;
    EXPECT_EQ(c.result, accessor->Get(c.name, object, read, exception)) << c.name;
    if (c.result) EXPECT_EQ(c.stored_after, read->GetStringValue().ToWString());
    else EXPECT_FALSE(read);
  }
  EXPECT_EQ(L"external", accessor->value());
}

class ExternalObjectTest : public cef_test::EngineFixture {};

TEST_F(ExternalObjectTest, EveryFramesContextHasAnExternalObject) {
  // Set before CreateChild, so the application is in place when the frames' contexts are made.
  platform::cef::SetRendererApp(GetBrovaneApp().get());
  platform::cef::ScriptedPage page;
  // Two sub-frames and the main frame make the three entries expected at the end.
  page.sub_frames = {{L"left", L"http://a.test/l", 200, 0}, {L"right", L"http://a.test/r", 200, 0}};
  platform::cef::ScriptPage(L"http://a.test/", page);
  CefRefPtr<cef_test::RecordingClient> client = CreateChild(L"http://a.test/");
  std::vector<std::wstring> seen;
  ASSERT_TRUE(platform::cef::RunOnEngine([&] {
    for (const CefRefPtr<CefFrame>& f : client->browser()->GetFrames()) {
      CefRefPtr<CefV8Value> external = f->GetV8Context()->GetGlobal()->GetValue(L"external");
      // The cast is unchecked and relies on the accessor of `external` being a CCefV8Accessor. A
      // missing object or accessor becomes "<missing>", so a failure shows which frame lacked it.
      auto* accessor = external ? static_cast<CCefV8Accessor*>(external->GetAccessor().get()) : nullptr;
      seen.push_back(external && external->IsObject() && accessor ? accessor->value() : L"<missing>");
    }
  }));
  EXPECT_EQ((std::vector<std::wstring>{L"external", L"external", L"external"}), seen);
}

// The program's path is quoted for the shell, but args is passed as it stands and is split there.
// The value -1000 lies outside the exit codes 0 to 255, so a failed start of the shell cannot pass
// for a result.
int RunProgram(const std::string& args) {
  const std::string command = std::string("\"") + QRVL_BROWSER_PROGRAM + "\" " + args;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

// An exit status keeps only the low eight bits, so a result of -1 is seen here as 255.
TEST(QrvlBrowserProgramTest, ExitsWithTheEnginesResult) {
  EXPECT_EQ(0, RunProgram("--type=renderer"));
  EXPECT_EQ(0, RunProgram("--type=gpu-process"));
  // The stand-in's browser-process result is -1: the program is not meant to run as one.
  EXPECT_EQ(255, RunProgram(""));
}

}  // namespace
