// The download job against the local update service: what is fetched, how each transfer fault
// ends, and what the window hears.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <string>

#include "base/text/encoding.h"
#include "tools/update/tests/release_fixture.h"
#include "win32/sync.h"

namespace {

using namespace update_testing;
using qrvl_testing::web::FileFault;
using qrvl_testing::web::PublishedFile;

// Runs the manager's download job against a release on a local server and checks the requests
// made, the files in the cache and the messages to the window. Each test calls Ready first, which
// makes the manager and lets Run pass, then publishes files and starts the download. Most tests
// call DownloadFiles directly; the last starts the job on its worker and shuts the manager down in
// the middle of it. Bytes supplies file contents: byte i is seed + 7 * i cut to a char, so 'c'
// gives 99, 106, 113, and different seeds give different MD5 sums.
std::string Bytes(char seed, size_t n) {
  std::string s(n, seed);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7);
  return s;
}

// Six files are published and two fetched. One is already installed, one lies in the cache, one is
// empty and one is an executable that this client does not take.
TEST(DownloadPassTest, FetchesOnlyWhatIsNeitherInstalledNorCached) {
  ReleaseSetup setup;
  ASSERT_TRUE(setup.Ready());
  const std::string current = Bytes('c', 3000), cached = Bytes('r', 2000), spaced = Bytes('s', 70000);
  const std::string other = Bytes('o', 100), gbk = Bytes('g', 900);
  // The path is put into the release in the ANSI code page, not in UTF-8, so the test covers both
  // the escaping in the URL and the conversion to a local file name.
  const std::string gbk_path = WideToAnsi(L"\\数据\\文件.dat");
  setup.service().PublishRelease("search", kReleaseCode,
                                 std::map<std::string, std::string>{{"\\bin\\current.dll", current},
                                                                    {gbk_path, gbk},
                                                                    {"\\bin\\cached.dll", cached},
                                                                    {"\\bin\\a b.dll", spaced},
                                                                    {"\\bin\\qrvl.exe", other},
                                                                    {"\\empty.txt", ""}});
  // The bytes must equal the published ones: it is the content that spares a file the transfer,
  // not its mere presence.
  ASSERT_TRUE(WriteFileBytes(setup.Install("/bin/current.dll"), current));
  ASSERT_TRUE(WriteFileBytes(setup.Cache("/bin/cached.dll"), cached));

  ASSERT_TRUE(setup.manager().DownloadFiles());

  std::vector<std::string> fetched;
  for (const auto& r : setup.server().Requests())
    if (r.path.rfind("/search/", 0) == 0) fetched.push_back(r.path);
  // In list order; the GBK path travels as its escaped GBK bytes and lands under its UTF-8 name.
  EXPECT_EQ(fetched, (std::vector<std::string>{"/search/10/md5.txt", "/search/10/bin/a%20b.dll",
                                               "/search/10" + qrvl_testing::web::ReleaseUrlPath(gbk_path)}));
  EXPECT_EQ(ReadFileBytes(setup.Cache("/bin/a b.dll")), spaced);
  EXPECT_EQ(ReadFileBytes(setup.Cache("/数据/文件.dat")), gbk);
  const auto done = setup.Messages(update::kUmFileDone);
  // One message for each fetched file. The last carries 2 and 2, so files that needed no transfer
  // are not counted.
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[1].wparam, 2);
  EXPECT_EQ(done[1].lparam, 2);
  const auto end = setup.Messages(update::kUmDownloadDone);
  ASSERT_EQ(end.size(), 1u);
  // The first number is how many files had to be fetched, the second how many of them ended
  // verified. They differ as soon as one file fails.
  EXPECT_EQ(end[0].wparam, 2);
  EXPECT_EQ(end[0].lparam, 2);
  const auto percent = setup.Messages(update::kUmFilePercent);
  ASSERT_FALSE(percent.empty());
  // Posted, not sent: the transfer does not wait until the window has handled its progress.
  EXPECT_TRUE(percent.back().posted);
  EXPECT_EQ(percent.back().wparam, 100);
  EXPECT_TRUE(setup.Pauses().empty());

  // The other executable's entry is gone; the rest is classified.
  std::map<std::wstring, int> status;
  // The empty file counts as current although nothing was installed or requested for it.
  for (const auto& e : setup.manager().FileListSnapshot()) status[e.path] = e.status;
  EXPECT_EQ(status, (std::map<std::wstring, int>{{L"\\bin\\current.dll", update::kFileCurrent},
                                                 {L"\\bin\\cached.dll", update::kFileReady},
                                                 {L"\\bin\\a b.dll", update::kFileReady},
                                                 {L"\\empty.txt", update::kFileCurrent},
                                                 {L"\\数据\\文件.dat", update::kFileReady}}));
}

// Each row publishes one file with one fault. A file that stays bad is requested three times, and
// the log tells whether the transfer or the MD5 check failed.
TEST(DownloadPassTest, EachTransferFaultEndsAsAFailedOrRefetchedFile) {
  struct Row {
    FileFault fault;
    bool fetched;        // the faulty file ends verified
    bool md5_fails;      // the transfer completes, the check fails (else the transfer fails)
  };
  // A transfer may complete and still bring the wrong content, which only the MD5 check notices. A
  // reply without a length is no fault in itself: the file is accepted once its MD5 sum agrees.
  const Row rows[] = {
      {FileFault::kNotFound, false, false},  {FileFault::kNotModified, false, true},
      {FileFault::kWrongBytes, false, true}, {FileFault::kCutShort, false, false},
      {FileFault::kStall, false, false},     {FileFault::kLonger, false, false},
      {FileFault::kNoLength, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.fault));
    ReleaseSetup setup;
    ASSERT_TRUE(setup.Ready());
    const std::string body = Bytes('f', 5000);
    // The release also lists \md5.txt with content other than the real list. Both share one URL,
    // so what arrives for that entry is the list, and its check fails.
    setup.service().PublishRelease(
        "search", kReleaseCode,
        std::map<std::string, PublishedFile>{{"\\bin\\f.dll", {body, row.fault}},
                                             {"\\md5.txt", {"not the list", FileFault::kNone}}});
    // True even when files failed; false is kept for a list that cannot be used. The numbers in
    // the final message tell how the files fared.
    ASSERT_TRUE(setup.manager().DownloadFiles());
    const size_t requests = setup.server().RequestsTo("/search/10/bin/f.dll").size();
    const auto end = setup.Messages(update::kUmDownloadDone);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].wparam, 2);  // the listed md5.txt is fetched like any file
    const std::wstring log = setup.Log();
    if (row.fetched) {
      EXPECT_EQ(requests, 1u);
      // md5.txt's own entry never verifies, yet does not hold completion back: one pass.
      EXPECT_EQ(end[0].lparam, 1);
      EXPECT_TRUE(setup.Pauses().empty());
      EXPECT_EQ(ReadFileBytes(setup.Cache("/bin/f.dll")), body);
      continue;
    }
    EXPECT_EQ(requests, 3u);
    EXPECT_EQ(end[0].lparam, 0);
    // The fixture only records these pauses, so the 2000 ms they add up to are not spent by the
    // test.
    EXPECT_EQ(setup.Pauses(), (std::vector<DWORD>{500, 500, 1000}));
    // The MD5 line names just the local file, the transfer line the URL and the file. One such
    // line is expected for each of the three requests.
    const std::wstring line =
        row.md5_fails ? L"MD5不一致, " + Utf8ToWide(setup.Cache("/bin/f.dll"))
                      : L"升级 文件下载失败 " + Utf8ToWide(setup.server().Url("/search/10/bin/f.dll")) + L"，" +
                            Utf8ToWide(setup.Cache("/bin/f.dll"));
    EXPECT_EQ(CountOf(log, line), 3u);
    // Whatever is left in the cache never exceeds the published size, even when the server sends
    // more than that.
    EXPECT_LE(ReadFileBytes(setup.Cache("/bin/f.dll")).size(), body.size());
    // The server's error page lands in the file's place in the cache. A cached file therefore
    // means nothing until its MD5 sum has been checked.
    if (row.fault == FileFault::kNotFound) {
      EXPECT_NE(ReadFileBytes(setup.Cache("/bin/f.dll")).find("404 Not Found"), std::string::npos);
    }
  }
}

TEST(DownloadPassTest, MissingEmptyOrUnsafeListEndsWithMinusOne) {
  struct Row {
    const char* name;
    bool publish;
    std::string list;
  };
  // A valid line put before the escaping one: it shows that one unsafe path rejects the whole list
  // and not just its own entry.
  const std::string good = qrvl_testing::web::Md5ListLine("\\bin\\a.dll", "aaa") + "\r\n";
  const Row rows[] = {
      {"missing", false, ""},
      {"empty", true, ""},
      {"blank lines", true, "\r\n \r\n"},
      {"no valid line", true, "98500190b04fd23c7d3f96d6727fe128\t0000000000000003\t \r\n"},
      {"escaping path", true, good + qrvl_testing::web::Md5ListLine("\\..\\..\\escape.txt", "x") + "\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ReleaseSetup setup;
    ASSERT_TRUE(setup.Ready());
    // Makes the good file available, so that zero file requests below means it was not asked for,
    // not that it was missing.
    setup.server().Route("/search/10/bin/a.dll", qrvl_testing::HttpReply::File("aaa"));
    if (row.publish) setup.service().PublishList("search", kReleaseCode, row.list);
    EXPECT_FALSE(setup.manager().DownloadFiles());
    EXPECT_EQ(setup.manager().files_fetched(), -1);
    const auto end = setup.Messages(update::kUmDownloadDone);
    ASSERT_EQ(end.size(), 1u);
    // -1 sets an unusable list apart from 0, which means that files were wanted but none of them
    // could be verified.
    EXPECT_EQ(end[0].lparam, -1);
    EXPECT_EQ(setup.FileRequests(), 0u);
    EXPECT_TRUE(setup.manager().FileListSnapshot().empty());
    // Nothing was written beside or above the test's installation and cache.
    for (const auto& entry : fs::recursive_directory_iterator(setup.dir().path()))
      EXPECT_NE(entry.path().filename(), "escape.txt") << entry.path();
  }
}

// The path in the list is harmless by itself, but bin in the cache is a symbolic link to a folder
// outside it. The list must be refused before any request, and the log must name the path.
TEST(DownloadPassTest, ListThroughALinkedFolderIsRefused) {
  ReleaseSetup setup;
  ASSERT_TRUE(setup.Ready());
  fs::create_directories(setup.dir().Sub("elsewhere"));
  // Creates the cache folder itself, since a link can only be made in a folder that exists.
  fs::create_directories(setup.Cache(""));
  fs::create_directory_symlink(setup.dir().Sub("elsewhere"), setup.Cache("/bin"));
  setup.service().PublishRelease("search", kReleaseCode, std::map<std::string, std::string>{{"\\bin\\a.dll", "aaa"}});
  EXPECT_FALSE(setup.manager().DownloadFiles());
  EXPECT_EQ(setup.FileRequests(), 0u);
  EXPECT_TRUE(fs::is_empty(setup.dir().Sub("elsewhere")));
  EXPECT_NE(setup.Log().find(L"\\bin\\a.dll"), std::wstring::npos);
}

TEST(DownloadPassTest, ShutDownAbandonsAStalledTransfer) {
  ReleaseSetup setup;
  // With 600 seconds allowed for a stalled transfer, only the shutdown can end it within the
  // test's time.
  ASSERT_TRUE(setup.Ready(/*low_speed_seconds=*/600));
  setup.service().PublishRelease("search", kReleaseCode,
                                 std::map<std::string, PublishedFile>{{"\\bin\\f.dll", {"body", FileFault::kStall}}});
  setup.manager().StartDownload();
  // Waits until the server has seen the request, so that the shutdown meets a transfer in
  // progress; the limit keeps a failing test from hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (setup.server().RequestsTo("/search/10/bin/f.dll").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(setup.server().RequestsTo("/search/10/bin/f.dll").size(), 1u);
  // Both workers end inside their waits: the download's transfer does not outlive the manager.
  EXPECT_EQ(setup.DestroyManager(), (std::vector<DWORD>{WAIT_OBJECT_0, WAIT_OBJECT_0}));
  // The abandoned transfer is not tried again on the way out.
  EXPECT_EQ(setup.server().RequestsTo("/search/10/bin/f.dll").size(), 1u);
}

}  // namespace
