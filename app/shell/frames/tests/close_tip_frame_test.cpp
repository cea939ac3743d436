// The close question: the choice it stores, the banners it shows and the links it opens.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "app/shell/frames/close_tip_frame.h"
#include "app/shell/frames/tests/current_account.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/chart_registration.h"

namespace {

namespace fs = std::filesystem;

// Each test starts with a current account whose close type is 1 (exit) and whose no-tip value is 1
// (still ask). Strings, the resource index and the chart controls are loaded before a frame is
// created from its markup, and the banner folder sits in the test's own temporary folder, so a
// banner case may delete files freely.
class CloseTipFrameTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    ASSERT_TRUE(DuiLib::CPaintManagerUI::LoadResourceIndex(L"index.xml"));
    RegisterChartControls();
    account_ = std::make_unique<frames_testing::CurrentAccount>(TempDir());
    banners_ = fs::path(TempDir()) / "Exit";
    fs::create_directories(banners_);
  }
  void TearDown() override {
    // Dropping the account puts the previous current account id back before the base fixture is
    // torn down.
    account_.reset();
    UiTest::TearDown();
  }

  // Pumping until idle lets the new window handle its pending messages before a test looks up
  // controls or clicks them.
  HWND Open(PopcloseAppTipFrame& frame) {
    HWND hwnd = frame.Create(nullptr, L"close_tip", WS_POPUP | WS_VISIBLE, 0, 0, 0, 420, 330);
    PumpUntilIdle();
    return hwnd;
  }
  // The content is not a real picture: the tests look only at names, paths and whether the file
  // exists. The temporary stream closes at the end of its statement, so the file is complete when
  // the path is returned.
  std::wstring Banner(const std::string& name) {
    std::ofstream(banners_ / name) << "png";
    return Utf8ToWide((banners_ / name).string());
  }
  // Reduces full paths to a set of file names, so that the order in which a folder is listed
  // cannot affect a comparison.
  static std::set<std::string> Names(const std::vector<std::wstring>& paths) {
    std::set<std::string> names;
    for (const std::wstring& p : paths) names.insert(fs::path(WideToUtf8(p)).filename().string());
    return names;
  }

  fs::path banners_;
  std::unique_ptr<frames_testing::CurrentAccount> account_;
};

// Both stored values start at 1 and must end at 0: the close type because minimise was picked, the
// no-tip value because the box was ticked. Here 0 means that the question is not asked again.
TEST_F(CloseTipFrameTest, MiniWithNotPromptStoresMinimiseAndNoLaterQuestion) {
  PopcloseAppTipFrame frame;
  HWND hwnd = Open(frame);
  EXPECT_TRUE(Find<DuiLib::COptionUI>(hwnd, L"closeAppbtn")->IsSelected()) << "the stored close type is exit";
  ASSERT_TRUE(Click(hwnd, L"miniAppbtn"));
  ASSERT_TRUE(Click(hwnd, L"notpromptbtn"));
  SavePng(hwnd, "close_tip");
  ASSERT_TRUE(Click(hwnd, L"confirmbtn"));
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_FALSE(frame.cancelled());
  EXPECT_EQ(0, UserDataMgr::GetInstance().GetCloseAppType());
  EXPECT_EQ(0, UserDataMgr::GetInstance().GetCloseTypeNoTip());
}

TEST_F(CloseTipFrameTest, TextLabelsSelectWithoutConfirmingAndCancelChangesNothing) {
  // Starts from minimise, the opposite of the fixture's value, so that a choice of exit leaking
  // through before confirmation would show up as 1.
  UserDataMgr::GetInstance().SetCloseAppType(0);
  PopcloseAppTipFrame frame;
  HWND hwnd = Open(frame);
  auto* exit_choice = Find<DuiLib::COptionUI>(hwnd, L"closeAppbtn");
  auto* not_prompt = Find<DuiLib::COptionUI>(hwnd, L"notpromptbtn");
  EXPECT_TRUE(Find<DuiLib::COptionUI>(hwnd, L"miniAppbtn")->IsSelected());
  // The two labels behave differently. The exit label acts as one of a pair of choices, so
  // clicking it twice keeps it selected, while the do-not-ask label toggles and a second click
  // clears it.
  ASSERT_TRUE(Click(hwnd, L"closeApptext"));
  EXPECT_TRUE(exit_choice->IsSelected());
  ASSERT_TRUE(Click(hwnd, L"closeApptext"));
  EXPECT_TRUE(exit_choice->IsSelected()) << "a second click keeps it";
  ASSERT_TRUE(Click(hwnd, L"notprompttext"));
  EXPECT_TRUE(not_prompt->IsSelected());
  ASSERT_TRUE(Click(hwnd, L"notprompttext"));
  EXPECT_FALSE(not_prompt->IsSelected());
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_EQ(0, UserDataMgr::GetInstance().GetCloseAppType()) << "not confirmed";
  ASSERT_TRUE(Click(hwnd, L"cancelbtn"));
  EXPECT_TRUE(frame.cancelled());
  EXPECT_EQ(0, UserDataMgr::GetInstance().GetCloseAppType());
  EXPECT_EQ(1, UserDataMgr::GetInstance().GetCloseTypeNoTip());
}

// Covers the four ways a reply turns into pictures: none, cached files for either of two reasons,
// and the downloaded files. The folder holds two cached banners, one old file and two fresh ones,
// so each case must pick its own subset.
TEST_F(CloseTipFrameTest, BannerCases) {
  // One name has the cached text at its start and the other has it further in; both must count as
  // cached banners.
  Banner("a_cache_exit_bk.png");
  Banner("cache_exit_bk_2.png");
  Banner("old_banner.png");
  const std::wstring fresh1 = Banner("exit_1.png");
  const std::wstring fresh2 = Banner("exit_2.png");
  data_web_signal::BannerItem skip;
  skip.isSkip = 1;
  skip.link = "https://example.com/a";
  skip.localImagePath = fresh1;
  // The entries are copies that differ in one respect each: no isSkip, a path to a file that does
  // not exist, and an empty path.
  data_web_signal::BannerItem no_skip = skip;
  no_skip.isSkip = 0;
  no_skip.localImagePath = fresh2;
  data_web_signal::BannerItem missing = skip;
  missing.localImagePath = Utf8ToWide((banners_ / "gone.png").string());
  data_web_signal::BannerItem not_downloaded = skip;
  not_downloaded.localImagePath.clear();
  // The usable entries are the first and the last, with the two unusable ones between them. The
  // results must close the gap: entries 0 and 3 become images 0 and 1.
  const std::vector<data_web_signal::BannerItem> entries = {skip, missing, not_downloaded, no_skip};

  struct Case {
    const char* what;
    ExitBannerState reply;
    std::set<std::string> images;
  };
  // Going by the case names, the three flags say whether to show banners, whether anything was
  // downloaded, and whether to use the cached files. The last case has downloads as well, so the
  // cached flag must win over them.
  const Case cases[] = {
      {"not shown", {false, true, false, entries}, {}},
      {"nothing downloaded: the cached files", {true, false, false, entries}, {"a_cache_exit_bk.png", "cache_exit_bk_2.png"}},
      {"use cached", {true, true, true, entries}, {"a_cache_exit_bk.png", "cache_exit_bk_2.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PopcloseAppTipFrame frame;
    Open(frame);
    frame.PrepareExitBanners(c.reply, Utf8ToWide(banners_.string() + "/"));
    EXPECT_EQ(c.images, Names(frame.images()));
    // Cached pictures carry no link, even though the reply's entries do.
    for (const std::string& link : frame.links()) EXPECT_TRUE(link.empty());
  }
  EXPECT_TRUE(fs::exists(banners_ / "old_banner.png")) << "only the downloaded case cleans the folder";

  PopcloseAppTipFrame frame;
  Open(frame);
  // This case runs last because it deletes every file in the folder that is not in the new list,
  // including the cached banners that the cases above rely on.
  frame.PrepareExitBanners({true, true, false, entries}, Utf8ToWide(banners_.string() + "/"));
  ASSERT_EQ(2u, frame.images().size());
  EXPECT_EQ(fresh1, frame.images()[0]);
  EXPECT_EQ(fresh2, frame.images()[1]);
  // Links stay parallel to images: the entry without isSkip keeps its place with an empty string,
  // so a picture's index still finds its own link.
  EXPECT_EQ((std::vector<std::string>{"https://example.com/a", ""}), frame.links()) << "a link only with isSkip";
  std::set<std::string> left;
  for (const auto& file : fs::directory_iterator(banners_)) left.insert(file.path().filename().string());
  EXPECT_EQ((std::set<std::string>{"exit_1.png", "exit_2.png"}), left) << "other files deleted";
}

TEST_F(CloseTipFrameTest, ImageClickOpensAnHttpLinkThroughXdgOpenAndAFileLinkNothing) {
  // A stand-in xdg-open first on PATH records what it was asked to open.
  const fs::path bin = fs::path(TempDir()) / "bin";
  const fs::path opened = fs::path(TempDir()) / "opened.txt";
  fs::create_directories(bin);
  {
    // The inner scope closes the script before it is made executable and run; a file still open
    // for writing cannot be executed on Linux.
    std::ofstream script(bin / "xdg-open");
    // The script appends one line per call, so the number of lines in the file is the number of
    // times it was started.
    script << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
  }
  ::chmod((bin / "xdg-open").c_str(), 0755);
  // getenv returns null for an unset variable, and a std::string must not be built from null. The
  // old value is put back at the end, since PATH belongs to the whole process.
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);

  data_web_signal::BannerItem web;
  web.isSkip = 1;
  web.link = "https://example.com/exit";
  web.localImagePath = Banner("exit_web.png");
  data_web_signal::BannerItem file = web;
  file.link = "file:///etc/passwd";
  file.localImagePath = Banner("exit_file.png");

  PopcloseAppTipFrame frame;
  HWND hwnd = Open(frame);
  // The file link is entry 0 and the web link entry 1, so the clicks below try the refused link
  // first, then the accepted one, then an index past the end.
  frame.PrepareExitBanners({true, true, false, {file, web}}, Utf8ToWide(banners_.string() + "/"));
  DuiLib::CControlUI* carousel = Find(hwnd, L"exitBk");
  ASSERT_NE(nullptr, carousel);
  // The carousel reports a click on its picture with the picture's index.
  frame.GetPaintManager().SendNotify(carousel, DUI_MSGTYPE_CLICK, 0);
  frame.GetPaintManager().SendNotify(carousel, DUI_MSGTYPE_CLICK, 1);
  frame.GetPaintManager().SendNotify(carousel, DUI_MSGTYPE_CLICK, 7);  // past the list: nothing
  // The script runs as a separate process, so its output appears some time after the click. The
  // loop polls on real time, for at most ten seconds, and stops at the first non-empty line.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string seen;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(opened);
    std::getline(in, seen);
    if (!seen.empty()) break;
    std::this_thread::yield();
  }
  ::setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ("https://example.com/exit", seen);
  // The one http link is the only line: the file link was refused before any program started.
  std::ifstream in(opened);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) ++lines;
  EXPECT_EQ(1, lines);
}

}  // namespace
