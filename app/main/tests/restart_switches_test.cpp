/*
 * Checks how a relaunch command line turns into the two cache-clearing flags, and what follows
 * when the data flag is set. The table test passes the starting flags in and compares the returned
 * pair, so it touches no globals or disk. The fixture tests call ParseRestartSwitches, which
 * reports through the global flags and deletes the data folder between two hooks; they therefore
 * need a fresh directory tree and both flags reset around each test.
 */
#include "app/main/restart_switches.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"

namespace {

// One row: start holds the flags before parsing, cef and data those expected after it. Starting
// from true is what tells a kept flag from a cleared one, since from false both look the same.
struct SwitchCase {
  const wchar_t* line;
  RestartSwitches start;
  bool cef;
  bool data;
};

TEST(RestartSwitchesTest, CommandLinesGiveTheirFlags) {
  const RestartSwitches none{false, false};
  const RestartSwitches both{true, true};
  // The swapped line run from both gives false, false: a piece with "=" but the wrong name clears
  // its flag, while a piece without "=" keeps it.
  const SwitchCase cases[] = {
      // The updater's marker is accepted as it is: nothing changes.
      {L"update.exe", none, false, false},
      {L"update.exe", both, true, true},
      // Case matters for the marker, and a line without relaunch.exe is ignored.
      {L"UPDATE.EXE -clearcefcache=1 -cleardatacahce=1", none, false, false},
      {L"-clearcefcache=1 -cleardatacahce=1", none, false, false},
      {L"-proname=relaunch.exe -clearcefcache=1 -cleardatacahce=0", none, true, false},
      {L"-proname=relaunch.exe -clearcefcache=0 -cleardatacahce=1", none, false, true},
      {L"-proname=relaunch.exe -clearcefcache=1 -cleardatacahce=1", none, true, true},
      {L"-proname=relaunch.exe -clearcefcache=0 -cleardatacahce=0", both, false, false},
      // An empty value is not "0".
      {L"-proname=relaunch.exe -clearcefcache= -cleardatacahce=1", none, true, true},
      // Swapped names: neither is recognised in the other's place.
      {L"-proname=relaunch.exe -cleardatacahce=1 -clearcefcache=1", none, false, false},
      {L"-proname=relaunch.exe -cleardatacahce=1 -clearcefcache=1", both, false, false},
      // A double blank makes an empty piece and shifts the switches.
      {L"-proname=relaunch.exe  -clearcefcache=1 -cleardatacahce=1", none, false, false},
      // Too few pieces leave the flags as they were.
      {L"-proname=relaunch.exe -clearcefcache=1", none, false, false},
      {L"-proname=relaunch.exe -clearcefcache=0", both, true, true},
      // A piece without "=" keeps that flag.
      {L"-proname=relaunch.exe clearcefcache -cleardatacahce=1", both, true, true},
  };
  for (const SwitchCase& c : cases) {
    const RestartSwitches got = ParseRestartSwitchText(c.line, c.start);
    EXPECT_EQ(got.clear_cef_cache, c.cef) << WideToUtf8(c.line);
    EXPECT_EQ(got.clear_data_cache, c.data) << WideToUtf8(c.line);
  }
}

class ClearDataSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("qrvl_clear_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run may have left a tree under the same process id, and creating the link again
    // over an old one would throw.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "appdata/QRVL-Search/logs");
    std::filesystem::create_directories(root_ / "outside");
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test starts.
    std::ofstream(root_ / "appdata/QRVL-Search/logs/client.log") << "old";
    std::ofstream(root_ / "outside/keep.txt") << "keep";
    std::filesystem::create_directory_symlink(root_ / "outside",
                                              root_ / "appdata/QRVL-Search/linked");
    ClearCefCacheFlag = false;
    ClearDataCacheFlag = false;
  }
  void TearDown() override {
    // remove_all deletes a symbolic link itself without following it.
    std::filesystem::remove_all(root_);
    ClearCefCacheFlag = false;
    ClearDataCacheFlag = false;
  }
  std::wstring AppDataDir() const { return Utf8ToWide((root_ / "appdata/QRVL-Search/").string()); }

  std::filesystem::path root_;
};

TEST_F(ClearDataSwitchTest, DeletesTheFolderBetweenTheHooksButNotALinkedTarget) {
  std::vector<std::string> events;
  const std::filesystem::path folder = root_ / "appdata/QRVL-Search";
  // Each hook records whether the folder exists at the moment it is called, which places the
  // deletion between them.
  ClearDataHooks hooks{[&] { events.push_back(std::filesystem::exists(folder) ? "close:present" : "close:gone"); },
                       [&] { events.push_back(std::filesystem::exists(folder) ? "open:present" : "open:gone"); }};
  ParseRestartSwitches(L"-proname=relaunch.exe -clearcefcache=0 -cleardatacahce=1", AppDataDir(),
                       hooks);
  EXPECT_TRUE(ClearDataCacheFlag);
  EXPECT_FALSE(ClearCefCacheFlag);
  // Comparing the whole list also fails on a repeated or missing hook call.
  EXPECT_EQ(events, (std::vector<std::string>{"close:present", "open:gone"}));
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(std::filesystem::exists(root_ / "outside/keep.txt"));
}

TEST_F(ClearDataSwitchTest, KeepsTheFolderWhenTheSwitchIsOff) {
  bool hooked = false;
  // The cef switch is on so that its flag proves the line was parsed; otherwise an ignored line
  // would pass too.
  ParseRestartSwitches(L"-proname=relaunch.exe -clearcefcache=1 -cleardatacahce=0", AppDataDir(),
                       {[&] { hooked = true; }, [&] { hooked = true; }});
  EXPECT_TRUE(ClearCefCacheFlag);
  EXPECT_FALSE(hooked);
  EXPECT_TRUE(std::filesystem::exists(root_ / "appdata/QRVL-Search/logs/client.log"));
}

}  // namespace
