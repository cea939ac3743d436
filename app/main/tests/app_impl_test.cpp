/*
 * Runs AppImpl against a table of fake services that write their names into one list, so the order
 * of start, run and shut-down can be compared as plain text. The log lines are checked beside the
 * calls through ClientLogLines. The fixture points the XDG folders at a temporary tree, which
 * keeps the autostart entry and other files out of the user's own folders. One test goes through
 * RunProgramEntry instead, to check the exit code of a failed start.
 */
#include "app/main/app_impl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main/autostart.h"
#include "app/main/program_entry.h"
#include "app/main/restart_switches.h"
#include "app/main/tests/app_main_log_lines.h"
#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "data_center/trade_date.h"

namespace {

using app_main_test::ClientLogLines;

constexpr uint64_t kMiB = 1024 * 1024;

// Fills every slot of the table with a fake that records its name; start steps answer true
// unless named in `failing`.
struct RecordingServices {
  // The lambdas from Make hold a pointer to this object, so it must stay in place and outlive the
  // AppImpl that uses them.
  std::vector<std::string> calls;
  std::string failing;
  // Ten GiB, well above the low-disk limit, so no test meets the warning unless it sets another
  // value.
  uint64_t free_bytes = 10 * 1024 * kMiB;
  bool free_known = true;

  AppServices Make() {
    AppServices s;
    auto start = [this](const char* name) {
      return [this, name] {
        calls.push_back(name);
        // The name is recorded before the answer, so a failing step still appears in `calls`. The
        // comparison is by text, since `failing` is a std::string.
        return failing != name;
      };
    };
    auto step = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
    s.initialize_cef = [this](bool clear) {
      calls.push_back(clear ? "cef(clear)" : "cef");
      return failing != "cef";
    };
    s.netfw_init = start("netfw");
    s.push_init = start("push");
    s.zbmgr_init = start("zbmgr");
    s.load_shortcut = step("shortcut");
    s.multiscreen_init = start("multiscreen");
    s.config_manager_init = start("config");
    s.close_cef_window = step("close_cef_window");
    s.cef_shutdown = step("cef_shutdown");
    s.netfw_uninit = step("netfw_uninit");
    s.push_disconnect_login = step("push_disconnect_login");
    s.stop_web_client = step("stop_web_client");
    s.stop_watchlist = step("stop_watchlist");
    s.drop_global_data_mgr = step("drop_global_data_mgr");
    s.data_center_uninit = step("data_center_uninit");
    s.drop_server_manager = step("drop_server_manager");
    s.drop_shortcut_mgr = step("drop_shortcut_mgr");
    s.drop_multiscreen = step("drop_multiscreen");
    s.run_ui = [this](IMainWndDestroyHandler*) { calls.push_back("run_ui"); };
    // Writes the byte count even when it reports the space as unknown, so a caller that ignored
    // the return value would see 0 bytes and call the disk low.
    s.disk_free = [this](const std::wstring&, uint64_t* bytes) {
      *bytes = free_bytes;
      return free_known;
    };
    s.app_data_dir = L"/tmp/qrvl-appdata/";
    return s;
  }
};

// Temporary XDG folders for the tests that reach files (autostart, client log, mutex).
class AppImplTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name in the path keep tests that run side by side out of each
    // other's files.
    root_ = std::filesystem::temp_directory_path() /
            ("qrvl_appimpl_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "run");
    // The XDG base directory specification wants the runtime folder open to its owner alone, mode
    // 0700.
    std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME"}) {
      const char* old = std::getenv(name);
      // An unset variable is saved as nullopt and not as empty text, so that TearDown can unset it
      // again.
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    }
    setenv("XDG_CONFIG_HOME", (root_ / "cfg").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    // This flag is a process-wide global and would otherwise carry over from the test before.
    ClearCefCacheFlag = false;
  }
  void TearDown() override {
    // A test whose start failed, or that stopped at an ASSERT, never reaches Uninit, so the
    // application record is dropped here for the next test.
    DeleteAppData();
    ClearCefCacheFlag = false;
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Follows one whole life: Init, Run, Uninit. The global cache flag is set beforehand and must
// reach the first service as its argument, which the fake shows as "cef(clear)".
TEST_F(AppImplTest, StartsEveryServiceInOrderAndRunsOnlyAfterASuccessfulInit) {
  RecordingServices fakes;
  ClearCefCacheFlag = true;
  ClientLogLines log;
  AppImpl app(nullptr, fakes.Make());
  ASSERT_TRUE(app.Init());
  EXPECT_TRUE(app.inited());
  EXPECT_EQ(fakes.calls, (std::vector<std::string>{"cef(clear)", "netfw", "push", "zbmgr",
                                                   "shortcut", "multiscreen", "config"}));
  EXPECT_GE(log.Find("AppImpl::Init | end, suc=1"), 0) << log.Joined();
  // The cost line must come after the end line. Find gives -1 for a missing line, so this check
  // fails as well when the cost line was not written.
  EXPECT_GT(log.Find("PerfLog|AppImpl::Init|cost = "), log.Find("AppImpl::Init | end, suc=1"));
  // Emptied so that the next list holds what Run and Uninit call, without the start steps.
  fakes.calls.clear();
  EXPECT_EQ(app.Run(), 0);
  app.Uninit();
  EXPECT_FALSE(app.inited());
  // The browser window is closed before the browser engine is shut down, and both come before the
  // network and push services stop. The list covers Run and Uninit together, so it fixes the order
  // but not which of the two makes each call.
  EXPECT_EQ(fakes.calls, (std::vector<std::string>{"run_ui", "close_cef_window", "cef_shutdown",
                                                   "stop_web_client", "netfw_uninit",
                                                   "push_disconnect_login"}));
  EXPECT_GE(log.Find("AppImpl::Uninit|beg, inited=1"), 0);
  EXPECT_GT(log.Find("AppImpl::Uninit|end"), log.Find("AppImpl::Uninit|beg"));
}

// Makes one start step fail per case and expects the calls to stop right there, the failing step
// included. For "push" that is cef, netfw, push, with zbmgr never asked. The shortcut step has no
// case, because it returns nothing and so cannot fail.
TEST_F(AppImplTest, AStoppingFailureEndsTheStartWithItsLine) {
  struct FailCase {
    const char* failing;
    const char* fail_line;
    std::vector<std::string> calls;
  };
  const FailCase cases[] = {
      {"cef", "AppImpl::Init | InitializeCef fail", {"cef"}},
      {"netfw", "AppImpl::Init | NetfwAdapter Init fail", {"cef", "netfw"}},
      {"push", "AppImpl::Init | PushService Init fail", {"cef", "netfw", "push"}},
      {"zbmgr", "AppImpl::Init | ZBMgr Init fail", {"cef", "netfw", "push", "zbmgr"}},
      {"multiscreen",
       "AppImpl::Init | MultiScreenMgr init fail",
       {"cef", "netfw", "push", "zbmgr", "shortcut", "multiscreen"}},
      {"config",
       "AppImpl::Init | ConfigManager init fail",
       {"cef", "netfw", "push", "zbmgr", "shortcut", "multiscreen", "config"}},
  };
  for (const FailCase& c : cases) {
    // Put back to 0 for each case, so that today's date found further down was set by this run and
    // not by the one before.
    data_center::SetStartupDate(0);
    RecordingServices fakes;
    fakes.failing = c.failing;
    ClientLogLines log;
    EntryOptions entry;
    entry.guard.app_data_dir = Utf8ToWide((root_ / "data/QRVL-Search/").string());
    entry.guard.log_arguments = {L"info"};
    // Captures `fakes` by reference, which holds because RunProgramEntry returns before the case's
    // locals go.
    entry.make_services = [&fakes] { return fakes.Make(); };
    // The entry sequence: the exit code is -1 and neither Run nor Uninit happens.
    EXPECT_EQ(RunProgramEntry(entry), -1) << c.failing;
    EXPECT_EQ(fakes.calls, c.calls) << c.failing;
    // The start step dates the run before any service starts.
    EXPECT_EQ(GetTodayInt(), data_center::StartupDate()) << c.failing;
    const int fail = log.Find(c.fail_line);
    ASSERT_GE(fail, 0) << c.failing << "\n" << log.Joined();
    EXPECT_EQ(log.Lines()[fail].level, "ERROR");
    // The end line must follow the failure line directly, with nothing logged between them.
    EXPECT_EQ(log.Find("AppImpl::Init | end, suc=0"), fail + 1) << log.Joined();
    // A negative index means not found: after a failed Init there is no Uninit line at all.
    EXPECT_LT(log.Find("AppImpl::Uninit"), 0);
  }
}

TEST_F(AppImplTest, AnAbsentServiceIsLoggedAndTheStartGoesOn) {
  RecordingServices fakes;
  AppServices services = fakes.Make();
  // An empty std::function stands for a service that does not exist. Init has to test the slot
  // before the call, since calling an empty one throws std::bad_function_call.
  services.push_init = nullptr;
  services.initialize_cef = nullptr;
  ClientLogLines log;
  AppImpl app(nullptr, std::move(services));
  EXPECT_TRUE(app.Init());
  EXPECT_EQ(fakes.calls,
            (std::vector<std::string>{"netfw", "zbmgr", "shortcut", "multiscreen", "config"}));
  const int line = log.Find("AppImpl::Init | PushService Init not built");
  ASSERT_GE(line, 0) << log.Joined();
  // INFO and not ERROR: an absent service does not stop the start, while one that answers false
  // does.
  EXPECT_EQ(log.Lines()[line].level, "INFO");
  EXPECT_GE(log.Find("AppImpl::Init | InitializeCef not built"), 0);
  app.Uninit();
}

// Calls the destroy handler directly, without Init or Run, so the list holds the shut-down steps
// alone. The web client and the watchlist stop before the data they may still use is dropped.
TEST_F(AppImplTest, ShutDownStopsTheServicesInOrder) {
  RecordingServices fakes;
  AppImpl app(nullptr, fakes.Make());
  app.OnMainWndDestroy();
  EXPECT_EQ(fakes.calls,
            (std::vector<std::string>{"stop_web_client", "stop_watchlist", "drop_global_data_mgr",
                                      "data_center_uninit", "drop_server_manager",
                                      "drop_shortcut_mgr", "drop_multiscreen"}));
}

// The limit counts whole MiB, rounded down. 101 * 1048576 - 1 = 105906175 bytes is 100 whole MiB
// and still low; one byte more makes 101 and is enough.
TEST_F(AppImplTest, TheDiskIsLowAtOneHundredWholeMiBOrLess) {
  struct DiskCase {
    uint64_t free_bytes;
    bool known;
    bool low;
  };
  const DiskCase cases[] = {
      {0, true, true},
      {100 * kMiB, true, true},
      {101 * kMiB - 1, true, true},  // 100 whole MiB
      {101 * kMiB, true, false},
      {0, false, false},  // unknown free space is not low
  };
  for (const DiskCase& c : cases) {
    RecordingServices fakes;
    fakes.free_bytes = c.free_bytes;
    fakes.free_known = c.known;
    std::vector<std::wstring> boxes;
    ClientLogLines log;
    AppServices services = fakes.Make();
    // Asked before show_warning is replaced and before Init, so the rule is checked on its own
    // first and through the start afterwards.
    EXPECT_EQ(IsDiskSpaceLow(L"/", services), c.low) << c.free_bytes;
    // The box closes before the ERROR line is written, and the start goes on.
    services.show_warning = [&](const std::wstring& text, const std::wstring& caption) {
      // Runs while the box is up. Finding no line here and one after Init proves that the line is
      // written once the box has returned.
      EXPECT_FALSE(log.Contains("FreeByte In Disk lower than 100M!"));
      boxes.push_back(caption + L": " + text);
    };
    AppImpl app(nullptr, std::move(services));
    EXPECT_TRUE(app.Init());
    if (c.low) {
      EXPECT_EQ(boxes, (std::vector<std::wstring>{L"提示: /盘空间不足，请及时清理!"}));
      const int line = log.Find("AppImpl::Init|FreeByte In Disk lower than 100M!");
      ASSERT_GE(line, 0);
      EXPECT_EQ(log.Lines()[line].level, "ERROR");
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_FALSE(log.Contains("FreeByte In Disk"));
    }
    app.Uninit();
  }
}

// Takes the autostart flag both ways: from the missing file into the application record through
// Init, then from the record to the file and away again. The steps build on each other, and the
// writes need the record, which Uninit removes at the end.
TEST_F(AppImplTest, TheAutostartEntryIsWrittenReadAndRemoved) {
  EXPECT_EQ(AutoStartFilePath(), (root_ / "cfg/autostart/QRVLSearch_Starter.desktop").string());
  EXPECT_FALSE(ReadAutoStartValue());

  // Init reads the flag into the application record; a fresh record says true.
  RecordingServices fakes;
  // Starts as true so that the false expected below can only come from the record read inside
  // run_ui.
  bool seen_flag = true;
  AppServices services = fakes.Make();
  services.run_ui = [&](IMainWndDestroyHandler*) { seen_flag = GetAppData()->auto_start; };
  AppImpl app(nullptr, std::move(services));
  ASSERT_TRUE(app.Init());
  app.Run();
  EXPECT_FALSE(seen_flag);

  GetAppData()->auto_start = true;
  GetAppData()->WriteAutoStartValue();
  ASSERT_TRUE(ReadAutoStartValue());
  std::ifstream in(AutoStartFilePath());
  std::stringstream text;
  text << in.rdbuf();
  // The link /proc/self/exe names the running test binary, which is the program the entry must
  // start. The path is expected in quotes, so one with blanks stays a single argument.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_NE(text.str().find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(text.str().find("Exec=\"" + self + "\"\n"), std::string::npos) << text.str();

  GetAppData()->auto_start = false;
  GetAppData()->WriteAutoStartValue();
  EXPECT_FALSE(ReadAutoStartValue());
  app.Uninit();
  EXPECT_EQ(GetAppData(), nullptr);
}

}  // namespace
