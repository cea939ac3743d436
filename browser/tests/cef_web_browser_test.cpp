// The engine manager's start: process type, settings, the cache folder and the hidden window.
#include <sys/stat.h>

#include <fstream>

#include "browser/client_apps.h"
#include "browser/tests/browser_test_support.h"
#include "ui/controls/tests/log_capture.h"

namespace {

using browser_test::ManagerFixture;

// One command line and what the start must do with it. In a sub-process row `result` is false,
// because InitializeCef reports a finished sub-process that way.
struct TypeCase {
  const wchar_t* command_line;
  bool result;
  bool browser_process;  // engine started, hidden window, log folder, plug-in switches
  bool renderer_app;     // for a sub-process: the renderer application was chosen
};

class ProcessTypeTest : public ManagerFixture, public ::testing::WithParamInterface<TypeCase> {};

// Runs the manager's start once per row. A browser process must leave a running engine, a hidden
// window and a log folder; a sub-process must leave none of them and must stop before any engine
// setting is filled in.
TEST_P(ProcessTypeTest, TheCommandLineDecidesWhatStarts) {
  const TypeCase& c = GetParam();
  // The settings file is written for sub-process rows too: if the start read it there, the
  // severity would be 2 and the check for 0 below would fail.
  std::filesystem::create_directories(cache() / "QRVLCef");
  std::ofstream(cache() / "QRVLCef" / "cef_config.ini") << "[Log]\nseverity=2\n";
  EXPECT_EQ(c.result, Initialize(c.command_line));
  const platform::cef::Records r = platform::cef::GetRecords();
  HWND hidden = CCefWebBrower::HiddenWindow();
  EXPECT_EQ(c.browser_process, platform::cef::IsRunning());
  EXPECT_EQ(c.browser_process, hidden != nullptr);
  EXPECT_EQ(c.browser_process, std::filesystem::is_directory(cache() / "QRVLCef" / "main" / "Runlog"));
  if (!c.browser_process) {
    EXPECT_EQ(c.renderer_app, r.renderer_app);
    // The manager sets `size` in its own settings when it is constructed or reset, so a recorded
    // size of 0 shows that CefInitialize was never handed them.
    EXPECT_EQ(0u, r.settings.size) << "the engine got settings";
    EXPECT_EQ(0, CCefWebBrower::GetInstance().settings().log_severity) << "the settings file was read";
    return;
  }
  wchar_t class_name[64] = {};
  GetClassNameW(hidden, class_name, 64);
  EXPECT_STREQ(L"Client_TempWindow", class_name);
  EXPECT_EQ(nullptr, GetParent(hidden));
  // The fixture points QRVL_HOME at this folder, and the module path the plug-in path is built
  // from lies under it.
  const std::wstring plugin = (root_ / "home").wstring() + L"/plugins/49.0.2623.112/pepflashplayer.dll";
  const std::wstring& line = r.final_command_line;
  const size_t a = line.find(L"--ppapi-out-of-process");
  const size_t b = line.find(L"--ppapi-flash-version=49.0.2623.112");
  const size_t p = line.find(L"--ppapi-flash-path=" + plugin);
  // These must be assertions that stop the test: npos is the largest size_t, so a missing later
  // switch would still pass the order checks below.
  ASSERT_NE(std::wstring::npos, a) << std::string(line.begin(), line.end());
  ASSERT_NE(std::wstring::npos, b);
  ASSERT_NE(std::wstring::npos, p);
  EXPECT_LT(a, b);
  EXPECT_LT(b, p);
  // InitializeCef adds this switch only to the private command line it reads the process type
  // from. It must not show up in the engine's final one.
  EXPECT_EQ(std::wstring::npos, line.find(L"no-proxy-server")) << "the reader's switch leaked";
}

// The type is compared with exact case, so "Renderer" gets the application for other types, not
// the renderer one. A switch other than "type" still starts the browser process.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProcessTypeTest,
    ::testing::Values(TypeCase{L"QRVLSearch", true, true, false},
                      TypeCase{L"QRVLSearch -clearcefcache=0", true, true, false},
                      TypeCase{L"QRVLSearch --type=renderer", false, false, true},
                      TypeCase{L"QRVLSearch --type=Renderer", false, false, false},
                      TypeCase{L"QRVLSearch --type=gpu-process", false, false, false}));

// Checks the settings the engine received, restarting it for each variant of the log settings
// file.
TEST_F(ManagerFixture, EngineSettingsOfTheBrowserProcess) {
  // Only the key "severity" in section "Log" counts. A missing file, another key or another
  // section each falls back to the default, 99.
  struct Case {
    const char* ini;  // null: no settings file
    int severity;
  } cases[] = {{nullptr, 99}, {"[Log]\nseverity=2\n", 2}, {"[Log]\nlevel=2\n", 99}, {"[Other]\nseverity=3\n", 99}};
  for (const Case& c : cases) {
    // Removes the previous round's settings file, which would otherwise still be read in a round
    // that has none.
    std::filesystem::remove_all(cache());
    if (c.ini) {
      std::filesystem::create_directories(cache() / "QRVLCef");
      std::ofstream(cache() / "QRVLCef" / "cef_config.ini") << c.ini;
    }
    ASSERT_TRUE(Initialize(L"QRVLSearch"));
    const CefSettings s = platform::cef::GetRecords().settings;
    EXPECT_EQ(c.severity, s.log_severity) << (c.ini ? c.ini : "no file");
    EXPECT_EQ(1, s.no_sandbox);
    EXPECT_EQ(1, s.multi_threaded_message_loop);
    EXPECT_EQ(L"QRVLBrowser.exe", s.browser_subprocess_path.ToWString());
    EXPECT_EQ(L"zh-CN", s.accept_language_list.ToWString());
    EXPECT_EQ(L"", s.locale.ToWString());
    EXPECT_EQ((cache() / "QRVLCef/main/Runlog/run.log").wstring(), s.log_file.ToWString());
    EXPECT_EQ(browser_cache().wstring(), s.cache_path.ToWString());
    // The engine must be stopped and the manager reset before the next round can start them
    // afresh.
    CefShutdown();
    CCefWebBrower::GetInstance().ResetForTesting();
  }
}

// Starts twice on the same folder, first keeping the cache and then clearing it. The link inside
// leads to a folder outside the cache, whose file must survive both rounds.
TEST_F(ManagerFixture, ClearingTheCacheRemovesItsContentButNoLinkTarget) {
  const std::filesystem::path outside = root_ / "outside";
  for (bool clear : {false, true}) {
    std::filesystem::create_directories(browser_cache() / "Cache");
    std::filesystem::create_directories(outside);
    std::ofstream(browser_cache() / "Cache" / "data_0") << "x";
    std::ofstream(outside / "keep") << "y";
    std::error_code ec;
    // In the second round the link is still there from the first, so making it fails. The error
    // code takes that failure, where the overload without it would throw.
    std::filesystem::create_directory_symlink(outside, browser_cache() / "linked", ec);
    ASSERT_TRUE(Initialize(L"QRVLSearch", clear));
    EXPECT_EQ(!clear, std::filesystem::exists(browser_cache() / "Cache" / "data_0")) << clear;
    EXPECT_EQ(!clear, std::filesystem::is_symlink(browser_cache() / "linked")) << clear;
    EXPECT_TRUE(std::filesystem::exists(outside / "keep")) << "a link's target was followed";
    // With clearing on, the whole folder is removed, so its presence here shows that
    // SetCacheDirPath made it again.
    EXPECT_TRUE(std::filesystem::is_directory(browser_cache())) << "the folder is made again";
    CefShutdown();
    CCefWebBrower::GetInstance().ResetForTesting();
  }
}

TEST_F(ManagerFixture, CacheFolderIsPrivateAndMustBeTheUsersDirectory) {
  // The folder exists beforehand with mode 0755, so mkdir fails with EEXIST and the mode 0700
  // checked below can only come from the later chmod.
  std::filesystem::create_directories(browser_cache());
  ::chmod(browser_cache().c_str(), 0755);
  EXPECT_TRUE(CCefWebBrower::GetInstance().SetCacheDirPath(false));
  struct stat st {};
  ASSERT_EQ(0, ::stat(browser_cache().c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777u);
  EXPECT_EQ(browser_cache().wstring(), CCefWebBrower::GetInstance().settings().cache_path.ToWString());

  // Each `make` puts something at the cache path that mkdir reports as existing but that is not a
  // directory. The link leads to a folder of the same user and is refused all the same, because
  // lstat looks at the link itself.
  struct Refused {
    const char* what;
    void (*make)(const std::filesystem::path& at, const std::filesystem::path& elsewhere);
  } refused[] = {
      {"a link to another folder",
       [](const std::filesystem::path& at, const std::filesystem::path& elsewhere) {
         std::filesystem::create_directories(elsewhere);
         std::filesystem::create_directory_symlink(elsewhere, at);
       }},
      {"a plain file",
       [](const std::filesystem::path& at, const std::filesystem::path&) { std::ofstream(at) << "x"; }},
  };
  for (const Refused& r : refused) {
    // Clears the path recorded by the accepted call above, so that an empty path afterwards shows
    // the refusal recorded nothing.
    CCefWebBrower::GetInstance().ResetForTesting();
    // Takes away what the previous round left at the path, so that `make` can put its own entry
    // there.
    std::filesystem::remove_all(browser_cache());
    r.make(browser_cache(), root_ / "elsewhere");
    EXPECT_FALSE(CCefWebBrower::GetInstance().SetCacheDirPath(false)) << r.what;
    EXPECT_EQ(L"", CCefWebBrower::GetInstance().settings().cache_path.ToWString()) << r.what;
  }
  // Start-up goes on without a cache path.
  EXPECT_TRUE(Initialize(L"QRVLSearch"));
  // The plain file from the last round still blocks the path. InitializeCef ignores the result of
  // SetCacheDirPath, so the engine starts with the path left empty.
  EXPECT_EQ(L"", platform::cef::GetRecords().settings.cache_path.ToWString());
}

// A failed engine start still returns true, since false would tell the caller that this was a
// finished sub-process and end the program's start-up.
TEST_F(ManagerFixture, FailingEngineStartIsLoggedAndLeavesNoHiddenWindow) {
  ui_controls_test::ClientLogCapture log;
  // Must come before Initialize, as it affects the next CefInitialize call.
  platform::cef::FailNextInitialize();
  EXPECT_TRUE(Initialize(L"QRVLSearch"));
  EXPECT_TRUE(log.Contains("CCefWebBrower::InitializeCef|CefInitialize failed")) << log.Joined();
  EXPECT_EQ(nullptr, CCefWebBrower::HiddenWindow());
  EXPECT_FALSE(CCefWebBrower::GetInstance().engine_available());
  EXPECT_FALSE(platform::cef::IsRunning());
}

TEST_F(ManagerFixture, CookieWipeAndHiddenWindowClose) {
  ASSERT_TRUE(Initialize(L"QRVLSearch"));
  EXPECT_TRUE(CCefWebBrower::GetInstance().engine_available());
  CCefWebBrower::GetInstance().DeleteAllCookies();
  const platform::cef::Records r = platform::cef::GetRecords();
  ASSERT_EQ(1u, r.cookie_wipes.size());
  EXPECT_EQ(L"", r.cookie_wipes[0].url);
  EXPECT_EQ(L"", r.cookie_wipes[0].name);

  // The handle is kept because HiddenWindow returns null after the close, and it is needed to
  // check that the window itself is gone.
  HWND hidden = CCefWebBrower::HiddenWindow();
  ASSERT_TRUE(IsWindow(hidden));
  CCefWebBrower::GetInstance().CloseHiddenWindow();
  EXPECT_EQ(nullptr, CCefWebBrower::HiddenWindow());
  // No message loop runs in this test. WM_CLOSE is sent, so the window procedure handles it during
  // the call, and the default handling destroys the window.
  EXPECT_FALSE(IsWindow(hidden)) << "closed without a message loop running";
}

}  // namespace
