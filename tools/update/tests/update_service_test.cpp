// The local update service the updater's tests and the simulators run: its release list and
// files, and its place in the fake web service.
#include <gtest/gtest.h>

#include "testing/web_server/fake_web_service.h"
#include "testing/web_server/update_service.h"
#include "tools/update/curl_http_client.h"
#include "tools/update/version_query.h"

namespace {

using namespace qrvl_testing::web;

// Each byte becomes one wide character, which is right only for ASCII text such as the URLs built
// here; UTF-8 beyond ASCII would come out wrong.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The usual digest of "abc" begins 90015098; the list writes each four-byte group as a
// little-endian word, so those bytes appear as 98500190. The size, 3 bytes, follows as sixteen
// digits, and tabs separate the three fields.
TEST(UpdateServiceTest, Md5ListLineWritesStateWordsAndSizeHalves) {
  EXPECT_EQ(Md5ListLine("\\bin\\a.txt", "abc"), "98500190b04fd23c7d3f96d6727fe128\t0000000000000003\t\\bin\\a.txt");
}

TEST(UpdateServiceTest, PublishedReleaseIsServedBelowItsFolder) {
  qrvl_testing::HttpTestServer server;
  ASSERT_TRUE(server.Start());
  UpdateService service(&server);
  const std::string list = service.PublishRelease("search", 10, {{"\\bin\\a b.dll", "library"}, {"\\x.txt", "abc"}});
  // The lines keep the order of the published files, and the last one ends in CR LF too.
  EXPECT_EQ(list, Md5ListLine("\\bin\\a b.dll", "library") + "\r\n" + Md5ListLine("\\x.txt", "abc") + "\r\n");
  const std::string folder = service.ReleaseFolderUrl("search", 10);
  EXPECT_EQ(folder, server.BaseUrl() + "/search/10");
  EXPECT_EQ(update::RestClient::Request(Wide(folder + "/md5.txt")).body, list);
  EXPECT_EQ(update::RestClient::Request(Wide(folder + "/x.txt")).body, "abc");
}

TEST(UpdateServiceTest, FakeWebServiceAnswersTheVersionQuery) {
  FakeWebServiceOptions options;
  options.bundle_path = ShippedBundlePath(QRVL_SOURCE_DIR);
  FakeWebService web(options);
  std::string error;
  ASSERT_TRUE(web.Start(&error)) << error;
  // The simulators' default release is never newer than an installation.
  update::ServerVersionInfo info;
  const update::RestResponse reply = update::RestClient::Request(
      Wide(web.Endpoints().at("update") + kVersionQueryPath + "?checkCode=3"));
  ASSERT_TRUE(update::ParseVersionReply(reply.body, &info)) << reply.body;
  EXPECT_EQ(info.upgrade_code, L"0");
  // An upgrade code of 0 does not exceed the stored 0, so an installation at 1.0.0 gets no update
  // window from the default release.
  EXPECT_FALSE(update::IsServerNewer(L"1.0.0", L"0", info));
  // The request made above is the one that was recorded; a retry or a second request would raise
  // the count.
  EXPECT_EQ(web.updates().Queries().size(), 1u);
}

}  // namespace
