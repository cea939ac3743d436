// The engine's command-line object and the process-type decision made from it.
#include <gtest/gtest.h>

#include "platform/cef/engine_control.h"

namespace {

// Reads command-line text into the engine's object, writes it back, and checks the process-type
// decision CefExecuteProcess makes from such text. Each table row is compared part by part, then
// written out and read by a second object that must hold the same switches and arguments. The
// process tests pass in an app that notes the type it is handed, and compare that with the return
// value and the engine's records. The records and the process's own command line are shared state,
// so the tests clear or reset them.
struct ReadCase {
  const wchar_t* text;
  const wchar_t* program;
  std::vector<std::pair<std::wstring, std::wstring>> switches;
  std::vector<std::wstring> arguments;
};

class CommandLineReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CommandLineReadTest, ReadsProgramSwitchesAndArgumentsAndWritesThemBack) {
  const ReadCase& c = GetParam();
  CefRefPtr<CefCommandLine> line = CefCommandLine::CreateCommandLine();
  line->AppendSwitch(L"stale");  // replaced by the read
  line->InitFromString(c.text);
  EXPECT_EQ(c.program, line->GetProgram().ToWString());
  EXPECT_EQ(c.switches, line->switches());
  EXPECT_EQ(c.arguments, line->GetArguments());

  CefRefPtr<CefCommandLine> again = CefCommandLine::CreateCommandLine();
  // The two texts are not compared, because spelling is not kept: --Type=Renderer is held as
  // switch type with value Renderer. Only a second read shows that quoting and order lose nothing.
  again->InitFromString(line->GetCommandLineString());
  EXPECT_EQ(line->switches(), again->switches()) << line->GetCommandLineString().ToString();
  EXPECT_EQ(line->GetArguments(), again->GetArguments());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CommandLineReadTest,
    ::testing::Values(
        ReadCase{L"", L"", {}, {}},
        ReadCase{L"QRVLSearch.exe", L"QRVLSearch.exe", {}, {}},
        ReadCase{L"a.exe --type=renderer --no-sandbox", L"a.exe", {{L"type", L"renderer"}, {L"no-sandbox", L""}}, {}},
        ReadCase{L"a.exe --Type=Renderer -clearcefcache=1", L"a.exe", {{L"type", L"Renderer"}, {L"clearcefcache", L"1"}}, {}},
        ReadCase{L"\"C:\\Program Files\\a.exe\" \"--lang=zh CN\" --x=a=b", L"C:\\Program Files\\a.exe",
                 {{L"lang", L"zh CN"}, {L"x", L"a=b"}}, {}},
        ReadCase{L"a.exe file.txt --k -- --not-a-switch", L"a.exe", {{L"k", L""}}, {L"file.txt", L"--not-a-switch"}},
        ReadCase{L"a.exe --k=1 --K=2 - --=v", L"a.exe", {{L"k", L"2"}}, {L"-", L"--=v"}},
        ReadCase{L"a.exe \"--q=say \\\"hi\\\"\\\\\"", L"a.exe", {{L"q", L"say \"hi\"\\"}}, {}}));

TEST(CommandLineWriteTest, AppendedSwitchesKeepTheirOrderAndLoseTheirDashes) {
  CefRefPtr<CefCommandLine> line = CefCommandLine::CreateCommandLine();
  line->InitFromString(L"prog");
  line->AppendSwitch(L"--ppapi-out-of-process");
  line->AppendSwitchWithValue(L"ppapi-flash-version", L"49.0.2623.112");
  line->AppendSwitchWithValue(L"ppapi-flash-path", L"/opt/q/plugins/x.dll");
  EXPECT_TRUE(line->HasSwitch(L"PPAPI-OUT-OF-PROCESS"));
  EXPECT_EQ(L"49.0.2623.112", line->GetSwitchValue(L"ppapi-flash-version").ToWString());
  // An absent switch and one without a value both read as empty, so only HasSwitch tells them
  // apart.
  EXPECT_EQ(L"", line->GetSwitchValue(L"absent").ToWString());
  EXPECT_EQ(L"prog --ppapi-out-of-process --ppapi-flash-version=49.0.2623.112 "
            L"--ppapi-flash-path=/opt/q/plugins/x.dll",
            line->GetCommandLineString().ToWString());
}

// An application that notes the command-line step it is given.
class NotingApp : public CefApp {
 public:
  void OnBeforeCommandLineProcessing(const CefString& type, CefRefPtr<CefCommandLine> line) override {
    seen_type = type.ToWString();
    line->AppendSwitch(L"added-by-app");
    ++calls;
  }
  std::wstring seen_type = L"<none>";
  int calls = 0;
  IMPLEMENT_REFCOUNTING(NotingApp);
};

TEST(ExecuteProcessTest, OnlyACommandLineWithATypeRunsASubProcess) {
  struct Case {
    const wchar_t* text;
    int result;
    const wchar_t* type;
  } cases[] = {
      {L"prog", -1, L"<none>"},
      {L"prog --other --typ=renderer", -1, L"<none>"},
      {L"prog --type=renderer", 0, L"renderer"},
      {L"prog --type=gpu-process --x", 0, L"gpu-process"},
  };
  for (const Case& c : cases) {
    platform::cef::ClearRecords();
    CefRefPtr<NotingApp> app = new NotingApp();
    EXPECT_EQ(c.result, CefExecuteProcess(CefMainArgs(nullptr, c.text), app, nullptr)) << c.text;
    EXPECT_EQ(c.type, app->seen_type) << c.text;
    const platform::cef::Records r = platform::cef::GetRecords();
    if (c.result < 0) {
      // Needs the ClearRecords above: a line left by an earlier sub-process run would fail the
      // rows that expect -1.
      EXPECT_EQ(L"", r.final_command_line) << c.text;
    } else {
      // The app appends this switch inside its callback, so finding it shows the line was recorded
      // after the app had changed it.
      EXPECT_NE(std::wstring::npos, r.final_command_line.find(L"--added-by-app")) << c.text;
      EXPECT_EQ(c.type, r.process_type);
    }
  }
}

TEST(ExecuteProcessTest, TheProcessesOwnCommandLineIsReadWhenNoneIsGiven) {
  platform::process::SetCommandLineForTesting(std::wstring(L"QRVLBrowser --type=renderer"));
  CefRefPtr<NotingApp> app = new NotingApp();
  EXPECT_EQ(0, CefExecuteProcess(CefMainArgs(nullptr), app, nullptr));
  EXPECT_EQ(L"renderer", app->seen_type);
  // The override is process-wide. Dropping it takes the renderer type away, so the same call now
  // gives -1 and later tests do not inherit it.
  platform::process::SetCommandLineForTesting(std::nullopt);
  EXPECT_EQ(-1, CefExecuteProcess(CefMainArgs(nullptr), app, nullptr));
}

}  // namespace
