/*
 * Runs HttpDownloader against a local HTTP server and checks the file on disk, the callbacks, the
 * status and the requests the server recorded. Each fixture test registers replies by path, sets
 * up a downloader, calls Reset and then Download, and looks at what is left in a per-test
 * directory. The target and the temporary file share that directory, so a test can tell a
 * completed download from a failed one that must leave an earlier copy alone. The recorded Range
 * headers show how a file was split, or that no body was requested.
 */
#include "src/netfw/http/http_downloader.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/http_server/http_test_server.h"

namespace netfw::http {
namespace {

namespace fs = std::filesystem;
using qrvl_testing::HttpReply;
using qrvl_testing::HttpTestServer;

constexpr double kMiB = 1048576.0;

// The size seeds the generator, so a given size yields the same bytes on each run. Pseudo-random
// content makes a part written at the wrong offset show up in a comparison, which a constant fill
// would hide.
std::shared_ptr<const std::string> Pattern(size_t size) {
  auto data = std::make_shared<std::string>(size, '\0');
  std::mt19937 rng(static_cast<unsigned>(size));
  for (char& c : *data) c = static_cast<char>(rng());
  return data;
}

// Binary mode keeps newline translation from altering the bytes. A file that cannot be opened
// reads as an empty string, just like an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class HttpDownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    // The test's name in the directory name keeps tests of this fixture from sharing a target when
    // they run side by side.
    dir_ = fs::temp_directory_path() /
           ("qrvl_dl_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Target() const { return (dir_ / "file.bin").string(); }
  // Has to match the name the downloader gives its working file. The tests only assert that this
  // path is absent, so with another suffix those checks would pass without testing anything.
  std::string Temp() const { return Target() + ".dl"; }

  // Counts GETs only, so the HEAD probe is left out. A GET without a Range header adds an empty
  // string. The result is sorted because parts can reach the server in any order.
  std::vector<std::string> RangesAsked(const std::string& path) const {
    std::vector<std::string> out;
    for (const auto& r : server_.RequestsTo(path))
      if (r.method == "GET") out.push_back(r.Header("Range"));
    std::sort(out.begin(), out.end());
    return out;
  }

  HttpTestServer server_;
  fs::path dir_;
};

// Splits into parts of size / parts bytes and leaves the last range open, so it also takes the
// remainder. For 8 MiB in 4 parts, len is 2097152 and the ranges are "bytes=0-2097151",
// "bytes=2097152-4194303", "bytes=4194304-6291455" and "bytes=6291456-". A single part means a
// plain GET, hence one empty string.
std::vector<std::string> ExpectedRanges(size_t size, int parts) {
  std::vector<std::string> out;
  if (parts == 1) return {""};
  size_t len = size / parts;
  for (int i = 0; i < parts; ++i) {
    std::string r = "bytes=" + std::to_string(i * len) + "-";
    if (i < parts - 1) r += std::to_string(i * len + len - 1);
    out.push_back(r);
  }
  // Text order, as in RangesAsked, so the two lists compare element by element.
  std::sort(out.begin(), out.end());
  return out;
}

// Up to 10 MiB the expected count grows by one for each full 2 MiB, stays at five through 50 MiB,
// reaches 6 at 60 MiB and stands at ten for both 105 and 500 MiB. One byte over 2 MiB or 10 MiB
// adds no part.
TEST(PartCount, FollowsTheSizeTable) {
  struct Case {
    double size;
    int parts;
  } cases[] = {{0, 1},           {2 * kMiB, 1},   {2 * kMiB + 1, 1}, {4 * kMiB, 2},
               {8 * kMiB, 4},    {10 * kMiB, 5},  {10 * kMiB + 1, 5}, {50 * kMiB, 5},
               {60 * kMiB, 6},   {105 * kMiB, 10}, {500 * kMiB, 10}};
  for (const Case& c : cases) EXPECT_EQ(c.parts, PartCountForSize(c.size)) << c.size;
}

// The name is matched case-sensitively, so "Etag:" yields nothing. The value keeps its quotes, its
// W/ prefix and even a trailing space; only the line ending is dropped.
TEST(ETagOfHeaders, TakesTheFirstETagLineAsSent) {
  struct Case {
    const char* headers;
    const char* etag;
  } cases[] = {{"HTTP/1.1 200 OK\r\nETag: \"abc\"\r\nX: y\r\n\r\n", "\"abc\""},
               {"HTTP/1.1 200 OK\r\nEtag: \"abc\"\r\n", ""},
               {"ETag: W/\"v1\" ", "W/\"v1\" "},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(c.etag, ETagOfHeaders(c.headers)) << c.headers;
}

// The thread number asked for is not always the one used: 8 MiB with 5 requested runs as 4 parts,
// and GetThreadNum reports 4 afterwards. The uneven sizes exercise the remainder: 30 MiB + 7 over
// 5 parts gives 6291457 bytes each with 2 left for the last.
TEST_F(HttpDownloaderTest, RangedDownloadsReassembleByteExact) {
  struct Case {
    size_t size;
    int thread_num;
    int parts;
  } cases[] = {{static_cast<size_t>(1 * kMiB), 5, 1},
               {static_cast<size_t>(8 * kMiB), 5, 4},
               {static_cast<size_t>(30 * kMiB) + 7, 5, 5},
               {static_cast<size_t>(105 * kMiB) + 3, 10, 10}};
  for (const Case& c : cases) {
    const std::string path = "/f" + std::to_string(c.size);
    auto body = Pattern(c.size);
    server_.Route(path, HttpReply::File(body, "\"e1\""));
    // The unnamed stream closes at the end of this statement, so the old text is on disk before
    // the download starts and must be replaced, not appended to.
    std::ofstream(Target()) << "previous copy";
    HttpDownloader dl;
    dl.SetUrl(server_.Url(path));
    dl.SetFilePath(Target());
    dl.SetThreadNum(c.thread_num);
    // Byte-exactness, not speed: under a sanitizer on a loaded machine the local server can
    // leave a part idle past the five-second stall rule while it feeds the others.
    dl.SetLowSpeedTime(300);
    dl.SetProbeTimeoutMs(300000);
    int finished = 0;
    bool finish_ok = false;
    dl.SetFinishCallback([&](int, bool ok, const std::string&) {
      ++finished;
      finish_ok = ok;
    });
    dl.Reset();
    ASSERT_EQ(0, dl.Download()) << c.size << " " << dl.GetError();
    EXPECT_EQ(c.parts, dl.GetThreadNum());
    EXPECT_EQ(1, finished);
    EXPECT_TRUE(finish_ok);
    EXPECT_EQ("\"e1\"", dl.GetETag());
    EXPECT_EQ(c.parts == 1 ? 200 : 206, dl.GetHttpCode());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing up to 105 MiB of binary data.
    EXPECT_TRUE(ReadFile(Target()) == *body) << c.size;
    EXPECT_FALSE(fs::exists(Temp()));
    EXPECT_EQ(ExpectedRanges(c.size, c.parts), RangesAsked(path)) << c.size;
  }
}

TEST_F(HttpDownloaderTest, WithoutRangesTheFileComesInOnePart) {
  auto body = Pattern(static_cast<size_t>(8 * kMiB));
  HttpReply reply = HttpReply::File(body);
  // By size alone 8 MiB would be four parts. Since the server does not announce ranges, one GET
  // without a Range header is expected.
  reply.announce_ranges = false;
  server_.Route("/plain", reply);
  HttpDownloader dl;
  dl.SetUrl(server_.Url("/plain"));
  dl.SetFilePath(Target());
  dl.SetThreadNum(5);
  dl.Reset();
  ASSERT_EQ(0, dl.Download());
  EXPECT_TRUE(ReadFile(Target()) == *body);
  EXPECT_EQ(std::vector<std::string>{""}, RangesAsked("/plain"));
}

// The probe alone settles this case: the held ETag matches, Download returns 0 with status 304,
// and the finish callback stays silent. A caller must read the status to tell this from a new
// file.
TEST_F(HttpDownloaderTest, MatchingETagLeavesTheTargetUntouched) {
  server_.Route("/e", HttpReply::File(Pattern(1000), "\"same\""));
  std::ofstream(Target()) << "held copy";
  HttpDownloader dl;
  dl.SetUrl(server_.Url("/e"));
  dl.SetFilePath(Target());
  dl.SetETag("\"same\"");
  int finished = 0;
  dl.SetFinishCallback([&](int, bool, const std::string&) { ++finished; });
  dl.Reset();
  EXPECT_EQ(0, dl.Download());
  EXPECT_EQ(304, dl.GetHttpCode());
  EXPECT_EQ(0, finished);
  EXPECT_EQ("held copy", ReadFile(Target()));
  EXPECT_FALSE(fs::exists(Temp()));
  EXPECT_TRUE(RangesAsked("/e").empty());  // nothing but the probe
}

TEST_F(HttpDownloaderTest, FailuresRemoveTheTemporaryFileAndKeepTheTarget) {
  const size_t big = static_cast<size_t>(8 * kMiB);
  HttpReply ignores_range = HttpReply::File(Pattern(big));
  ignores_range.honour_range = false;  // announces ranges, then sends the whole file
  HttpReply cut = HttpReply::File(Pattern(1000));
  // The body stops after 400 of its 1000 bytes, so the transfer ends short.
  cut.cut_body_at = 400;
  HttpReply missing = HttpReply::Text("gone", 404);
  HttpReply slow = HttpReply::File(Pattern(1000));
  slow.stall_body = std::chrono::seconds(30);
  server_.Route("/ignores-range", ignores_range);
  server_.Route("/cut", cut);
  server_.Route("/missing", missing);
  server_.Route("/slow", slow);
  struct Case {
    const char* path;
    bool expect_finish;
  } cases[] = {{"/ignores-range", true}, {"/cut", true}, {"/missing", true}, {"/slow", true}};
  for (const Case& c : cases) {
    std::ofstream(Target(), std::ios::trunc) << "last good copy";
    HttpDownloader dl;
    dl.SetUrl(server_.Url(c.path));
    dl.SetFilePath(Target());
    dl.SetThreadNum(5);
    // One second of low speed is enough to give up on /slow, long before its 30-second stall is
    // over.
    dl.SetLowSpeedTime(1);
    int finished = 0;
    // Starts as true so that only a callback reporting false can satisfy the check below.
    bool finish_ok = true;
    dl.SetFinishCallback([&](int, bool ok, const std::string&) {
      ++finished;
      finish_ok = ok;
    });
    dl.Reset();
    const int result = dl.Download();
    if (std::string(c.path) == "/missing") {
      EXPECT_EQ(0, result);  // libcurl completed; the status tells the caller
      EXPECT_EQ(404, dl.GetHttpCode());
    } else {
      EXPECT_NE(0, result) << c.path;
    }
    EXPECT_EQ(1, finished) << c.path;
    EXPECT_FALSE(finish_ok) << c.path;
    EXPECT_FALSE(fs::exists(Temp())) << c.path;
    EXPECT_EQ("last good copy", ReadFile(Target())) << c.path;
  }
}

TEST_F(HttpDownloaderTest, AFileShorterThanTheProbeSaidIsNotKept) {
  // The probe announces 8 MiB; the parts then find only 7 MiB, every range answering cleanly.
  auto announced = Pattern(static_cast<size_t>(8 * kMiB));
  auto served = std::make_shared<const std::string>(announced->substr(0, static_cast<size_t>(7 * kMiB)));
  server_.Route("/shrunk", [announced, served](const qrvl_testing::RecordedRequest& r) {
    return HttpReply::File(r.method == "HEAD" ? announced : served);
  });
  std::ofstream(Target()) << "last good copy";
  HttpDownloader dl;
  dl.SetUrl(server_.Url("/shrunk"));
  dl.SetFilePath(Target());
  dl.SetThreadNum(5);
  dl.Reset();
  // The probed 8 MiB make four parts of 2 MiB. The last one, open from 6 MiB, receives only 1 MiB,
  // yet its transfer ends without an error. The loss shows only when the bytes received are
  // compared with the probed size.
  EXPECT_EQ(CURLE_PARTIAL_FILE, dl.Download());
  EXPECT_EQ("last good copy", ReadFile(Target()));
  EXPECT_FALSE(fs::exists(Temp()));
}

// Without a length, or without a URL to probe, Download returns 2 and never calls the finish
// callback, unlike the failures above, which report once. No earlier copy is written here, so the
// absent target shows that none was created.
TEST_F(HttpDownloaderTest, NoUsableSizeFailsBeforeAnyFileIsMade) {
  HttpReply no_length = HttpReply::File(Pattern(1000));
  no_length.omit_length = true;
  server_.Route("/nolen", no_length);
  struct Case {
    std::string url;
  } cases[] = {{server_.Url("/nolen")}, {""}};
  for (const Case& c : cases) {
    HttpDownloader dl;
    dl.SetUrl(c.url);
    dl.SetFilePath(Target());
    int finished = 0;
    dl.SetFinishCallback([&](int, bool, const std::string&) { ++finished; });
    dl.Reset();
    EXPECT_EQ(2, dl.Download()) << c.url;
    EXPECT_EQ(0, finished);
    EXPECT_FALSE(fs::exists(Temp()));
    EXPECT_FALSE(fs::exists(Target()));
  }
}

TEST_F(HttpDownloaderTest, ProgressCallbackCanAbort) {
  server_.Route("/p", HttpReply::File(Pattern(static_cast<size_t>(1 * kMiB))));
  HttpDownloader dl;
  dl.SetUrl(server_.Url("/p"));
  dl.SetFilePath(Target());
  // A nonzero return tells libcurl to abort. Returning 0 while the total is still 0 lets the
  // exchange go on until a size is known.
  dl.SetProgressCallback([](double total, double, void*) { return total > 0 ? 1 : 0; });
  dl.Reset();
  EXPECT_EQ(CURLE_ABORTED_BY_CALLBACK, dl.Download());
  EXPECT_FALSE(fs::exists(Target()));
  EXPECT_FALSE(fs::exists(Temp()));
}

}  // namespace
}  // namespace netfw::http

namespace netfw::http {
namespace {

TEST_F(HttpDownloaderTest, OversizedOrMisbehavingFilesFailAndLeaveNothing) {
  // /big announces more than the cap; /liar announces 1000 bytes and then sends 2 MiB.
  server_.Route("/big", HttpReply::File(Pattern(static_cast<size_t>(2 * kMiB))));
  auto small = Pattern(1000);
  auto large = Pattern(static_cast<size_t>(2 * kMiB));
  server_.Route("/liar", [small, large](const qrvl_testing::RecordedRequest& r) {
    if (r.method == "HEAD") return HttpReply::File(small);
    HttpReply reply = HttpReply::Text(*large);
    // With no length on the GET reply, the excess can only be noticed as bytes arrive. So /liar
    // costs one GET, while /big is refused on the probe's figure with none.
    reply.omit_length = true;
    return reply;
  });
  server_.Route("/ok", HttpReply::File(Pattern(1000)));
  struct Case {
    const char* path;
    bool throwing_progress;
    int result;
    int body_requests;  // -1: not checked (the abort may come before the request goes out)
  } cases[] = {
      {"/big", false, CURLE_FILESIZE_EXCEEDED, 0},
      {"/liar", false, CURLE_FILESIZE_EXCEEDED, 1},
      {"/ok", true, CURLE_ABORTED_BY_CALLBACK, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::ofstream(Target()) << "last good copy";
    HttpDownloader dl;
    dl.SetUrl(server_.Url(c.path));
    dl.SetFilePath(Target());
    dl.SetMaxFileBytes(static_cast<long long>(1 * kMiB));
    if (c.throwing_progress) {
      // An exception must not unwind through libcurl's C frames, so it has to surface as an
      // ordinary abort.
      dl.SetProgressCallback([](double, double, void*) -> int { throw std::runtime_error("x"); });
    }
    // Starts as true, so even /big, which never sends a GET, must report its failure through the
    // callback.
    bool finish_ok = true;
    dl.SetFinishCallback([&](int, bool ok, const std::string&) { finish_ok = ok; });
    dl.Reset();
    EXPECT_EQ(c.result, dl.Download());
    EXPECT_FALSE(finish_ok);
    if (c.body_requests >= 0) {
      EXPECT_EQ(static_cast<size_t>(c.body_requests), RangesAsked(c.path).size());
    }
    EXPECT_EQ("last good copy", ReadFile(Target()));
    EXPECT_FALSE(fs::exists(Temp()));
  }
}

}  // namespace
}  // namespace netfw::http
