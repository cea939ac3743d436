/*
 * Runs the blocking HTTP helpers against a local test server, and the text converters on their
 * own. The fixture starts the server and brings the framework root up for each test, because the
 * helpers send nothing without an initialised root. The request tests register routes, make a
 * call, then compare the returned bool, status and output with what the server sent or recorded.
 * The converter test at the end needs neither server nor root.
 */
#include "src/netfw/http_sync_helpers.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "src/netfw/http/http_time_limits.h"
#include "src/netfw/netfw_factory.h"
#include "src/netfw/tests/root_test_env.h"
#include "testing/framed_server/log_capture.h"
#include "testing/http_server/http_test_server.h"

namespace AUtil::Net {
namespace {

using qrvl_testing::HttpReply;
using qrvl_testing::HttpTestServer;

class HelpersTest : public netfw::RootEnv {
 protected:
  // RootEnv goes first: it points the registry at a private folder, which must be in place before
  // Init writes there.
  void SetUp() override {
    RootEnv::SetUp();
    ASSERT_TRUE(server_.Start());
    netfw::GetNetfwFactory()->Init();
  }
  // Shuts the root down and destroys it while the registry folder still exists, since
  // RootEnv::TearDown deletes it. The test that has already called UnInit passes through here too,
  // so a second UnInit has to be harmless.
  void TearDown() override {
    netfw::GetNetfwFactory()->UnInit();
    netfw::DestoryFactory();
    RootEnv::TearDown();
  }
  // Widens byte by byte without decoding UTF-8, which is correct only for ASCII paths such as the
  // ones used here.
  std::wstring Url(const std::string& path) {
    std::string url = server_.Url(path);
    return std::wstring(url.begin(), url.end());
  }
  HttpTestServer server_;
};

// A refused status is still reported, but the response keeps its earlier text: 204 and 404 both
// leave L"unchanged".
TEST_F(HelpersTest, TextRequestsSucceedOnlyOnStatus200) {
  server_.Route("/ok", HttpReply::Text("\xE4\xB8\xAD ok"));
  server_.Route("/empty", HttpReply::Text("", 204));
  // The explicit length 5 keeps the NUL and the "cd" after it in the body. The text result ends at
  // that NUL, so L"ab" is expected.
  server_.Route("/zero", HttpReply::Text(std::string("ab\0cd", 5)));
  struct Case {
    const char* path;
    bool result;
    int status;
    std::wstring response;
  } cases[] = {{"/ok", true, 200, L"\u4e2d ok"},
               {"/empty", false, 204, L"unchanged"},
               {"/zero", true, 200, L"ab"},
               {"/missing", false, 404, L"unchanged"}};
  for (const Case& c : cases) {
    std::wstring response = L"unchanged";
    int status = -1;
    EXPECT_EQ(c.result, HttpRequestMethod(Url(c.path), L"", false, response, &status, {})) << c.path;
    EXPECT_EQ(c.status, status) << c.path;
    EXPECT_EQ(c.response, response) << c.path;
  }
}

TEST_F(HelpersTest, RawRequestHandsBackEveryByte) {
  // Without the length 7 the string would end at the first NUL, after four bytes, and the test
  // could not show that NULs survive.
  const std::string png("\x89PNG\0\0\x01", 7);
  server_.Route("/img", HttpReply::Text(png));
  std::vector<uint8_t> data;
  int length = 0;
  int status = 0;
  ASSERT_TRUE(HttpRequestMethod(Url("/img"), L"", false, &status, {}, data, length));
  EXPECT_EQ(7, length);
  EXPECT_EQ(png, std::string(data.begin(), data.end()));
}

TEST_F(HelpersTest, PostsCarryTheBodyAsUtf8AndHeaders) {
  server_.Route("/p", HttpReply::Text("ok"));
  struct Case {
    std::wstring body;
    std::string sent;
  } cases[] = {{L"", ""}, {L"a=\u4e2d", "a=\xE4\xB8\xAD"}};
  for (const Case& c : cases) {
    // Drops the previous case's request, so that the count of one below belongs to this case
    // alone.
    server_.ClearRequests();
    std::wstring response;
    ASSERT_TRUE(HttpRequestMethod(Url("/p"), c.body, true, response, nullptr, {{"X-K", "v"}}));
    auto requests = server_.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ(c.sent, requests[0].body);
    EXPECT_EQ("v", requests[0].Header("X-K"));
  }
}

TEST_F(HelpersTest, QueryStringsNeverReachTheLog) {
  server_.Route("/q", HttpReply::Text("ok"));
  qrvl_testing::LogCapture capture;
  std::wstring response;
  ASSERT_TRUE(HttpRequestMethod(Url("/q?token=SECRET&pwd=PW"), L"", false, response, nullptr, {}));
  // Finding the address up to the '?' proves that the request was logged at all; otherwise the
  // absence of SECRET would prove nothing.
  EXPECT_TRUE(capture.Contains("netfw::http::HttpManager::Open|url=" + server_.Url("/q")));
  EXPECT_FALSE(capture.Joined().find("SECRET") != std::string::npos) << capture.Joined();
}

TEST_F(HelpersTest, DownloadCreatesTheFolderAndChecksTheStatus) {
  server_.Route("/f.gz", HttpReply::File("payload"));
  const std::filesystem::path target = dir_ / "deep" / "er" / "x.gz";
  EXPECT_TRUE(DownloadFile(Url("/f.gz"), target.wstring()));
  std::ifstream in(target);
  EXPECT_EQ("payload", std::string(std::istreambuf_iterator<char>(in), {}));
  // Program paths may use either separator and name folders in Chinese (a user's profile).
  const std::wstring mixed = dir_.wstring() + L"\\\u4e0b\u8f7d\\x.gz";
  EXPECT_TRUE(DownloadFile(Url("/f.gz"), mixed));
  std::ifstream in_mixed(dir_ / std::filesystem::u8path("\xE4\xB8\x8B\xE8\xBD\xBD") / "x.gz");
  EXPECT_EQ("payload", std::string(std::istreambuf_iterator<char>(in_mixed), {}));
  const std::filesystem::path missing = dir_ / "m" / "y.gz";
  // A 404 still leaves the folder m behind, but no y.gz in it.
  EXPECT_FALSE(DownloadFile(Url("/nothing"), missing.wstring()));
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "m"));
}

TEST_F(HelpersTest, UninitialisedRootRefusesAtOnce) {
  netfw::GetNetfwFactory()->UnInit();
  server_.Route("/ok", HttpReply::Text("x"));
  // An unlikely starting value, so that the check below shows the status was not written, unlike a
  // failed request, which sets it.
  int status = 77;
  std::wstring response;
  EXPECT_FALSE(HttpRequestMethod(Url("/ok"), L"", false, response, &status, {}));
  EXPECT_EQ(77, status);
  EXPECT_FALSE(DownloadFile(Url("/ok"), (dir_ / "z").wstring()));
  EXPECT_EQ(0u, server_.RequestCount());
}

TEST_F(HelpersTest, StalledServerEndsWithinTheLimit) {
  netfw::http::HttpTimeLimits limits;
  // Far shorter than the 30 second stall, so the call can only end through the limit. No reply
  // arrives in time, hence status 0.
  limits.request_total = std::chrono::milliseconds(300);
  netfw::http::SetHttpTimeLimitsForTesting(limits);
  HttpReply slow = HttpReply::Text("late");
  slow.stall = std::chrono::seconds(30);
  server_.Route("/slow", slow);
  int status = -1;
  std::wstring response;
  EXPECT_FALSE(HttpRequestMethod(Url("/slow"), L"", false, response, &status, {}));
  EXPECT_EQ(0, status);
  // Restores the defaults for later tests. The checks above are EXPECTs, which do not return
  // early, so a failure still reaches this line.
  netfw::http::SetHttpTimeLimitsForTesting(netfw::http::HttpTimeLimits());
}

TEST(Encoders, UrlEncodeAndPaddedBase64) {
  struct Case {
    std::string in, out;
  } cases[] = {{"a b&c", "a+b%26c"}, {"\xE4\xB8\xAD", "%E4%B8%AD"}, {"-_.~Az9", "-_.~Az9"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(c.out, UrlEncode(c.in));

  // The reported length includes zero padding: 10 decoded bytes give 16, 8 give 8 and none give 0.
  // Line breaks inside the text are skipped.
  struct B64 {
    std::wstring text;
    int length;
    std::string bytes;
  } b64[] = {{L"MDEyMzQ1Njc4OQ==", 16, "0123456789"}, {L"", 0, ""},
             {L"MDEy\nMzQ1\r\nNjc=", 8, "01234567"}};
  for (const B64& c : b64) {
    uint8_t* out = nullptr;
    int length = -1;
    ASSERT_TRUE(Base64DecodePadded(c.text, &out, &length));
    std::unique_ptr<uint8_t[]> owned(out);
    EXPECT_EQ(c.length, length);
    // One more zero is expected past the reported length: for the first case 10 bytes plus 16 + 1
    // - 10 = 7 zeros, 17 in all.
    std::string expected = c.bytes + std::string(static_cast<size_t>(c.length) + 1 - c.bytes.size(), '\0');
    EXPECT_EQ(expected, std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length) + 1));
  }
  // The caller owns the returned array and frees it with delete[], as with the decoded bytes
  // above.
  std::unique_ptr<wchar_t[]> wide(Utf8ToNewWide("\xE4\xB8\xAD"));
  EXPECT_EQ(std::wstring(L"\u4e2d"), wide.get());
}

}  // namespace
}  // namespace AUtil::Net
