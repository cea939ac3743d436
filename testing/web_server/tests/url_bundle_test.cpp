// Every key of the shipped URL bundle, expanded the way the client expands it, lands on its own
// route of the fake service with each placeholder in the request.

#include <regex>

#include "testing/web_server/data_files.h"
#include "testing/web_server/sample_files.h"
#include "testing/web_server/tests/web_fixture.h"

namespace qrvl_testing::web {
namespace {

TEST_F(WebServiceTest, EveryBundleKeyReachesItsRouteWithItsPlaceholders) {
  const int32_t date = 20261217;
  const auto files = MakeMarketDataFiles();
  PublishSampleFiles(service_->files(), date, files);
  const auto endpoints = service_->Endpoints();
  ASSERT_GT(service_->keys().size(), 100u);
  for (const UrlKey& k : service_->keys()) {
    SCOPED_TRACE(k.key);
    std::map<std::string, std::string> params;
    for (const std::string& name : k.placeholders) params[name] = "v" + name;
    // The file templates get values that name published files.
    if (k.key == "IDR_URL_DOWN_STATIC_FILE_CDN") {
      params = {{"DATE", std::to_string(date)}, {"FILENAME", files.begin()->first}};
    } else if (k.key == "IDR_URL_GET_ZB_DATA") {
      params = {{"STOCKID", std::to_string(kSampleStockIds[1])},
                {"FILENAME", IndicatorFileName(kSampleStockIds[1], 0)}};
    } else if (k.key == "IDR_URL_SM_CHANGE_DATE") {
      params = {{"FILENAME", ChangeDateFileName(kSampleStockIds[2])}};
    }
    const std::string url = DuiLib::WideToUtf8(UrlOf(k.key, params));
    ASSERT_EQ(1u, endpoints.count(k.token));
    const std::string& base = endpoints.at(k.token);
    ASSERT_EQ(0u, url.rfind(base, 0)) << url;
    ASSERT_EQ(0u, url.rfind("http://127.0.0.1:", 0)) << url;
    if (k.path.empty()) {
      EXPECT_EQ(base, url);  // a bare domain: the client appends its own paths
      continue;
    }
    HttpTestServer& host = k.token == "cdn"      ? service_->files().cdn()
                           : k.token == "source" ? service_->files().source()
                                                 : service_->web();
    host.ClearRequests();
    int status = 0;
    std::vector<uint8_t> data;
    int length = 0;
    AUtil::Net::HttpRequestMethod(DuiLib::Utf8ToWide(url), L"", false, &status, {}, data, length);
    const auto recorded = host.Requests();
    ASSERT_EQ(1u, recorded.size()) << url;
    EXPECT_EQ(url.substr(base.size()), recorded[0].target);
    for (const auto& [name, value] : params)
      EXPECT_NE(std::string::npos, recorded[0].target.find(value)) << name;
    if (host.port() == service_->web().port()) {
      // Web routes answer from their handler (the usage reports refuse an empty body with 400).
      EXPECT_TRUE(status == 200 || status == 400) << status;
    } else {
      // The CDN serves the data and indicator files; the change-date file lives below /simu,
      // which only the source serves, and nothing is published below /images/.
      const bool served = k.key == "IDR_URL_DOWN_STATIC_FILE_CDN" || k.key == "IDR_URL_GET_ZB_DATA";
      EXPECT_EQ(served ? 200 : 404, status);
    }
  }
}

// The legal, learning and personal-centre pages that the client's menus open answer as a page
// titled after what it is, not as a data reply.
TEST_F(WebServiceTest, ThePagesTheMenusOpenAnswerTitledHtml) {
  const std::pair<const char*, const char*> pages[] = {
      {"IDR_URL_PRIVACY_POLICY", "隐私政策"},          {"IDR_URL_USER_AGREEMENT", "用户协议"},
      {"IDR_URL_RISKDISCLOSE_STATEMENT", "风险揭示书"}, {"IDR_URL_RISK_ASSESSMENT", "风险测评"},
      {"IDR_URL_XXYD", "学习园地"},                     {"IDR_URL_PERSONER_CENTER", "个人中心"},
  };
  for (const auto& [key, title] : pages) {
    SCOPED_TRACE(key);
    int status = 0;
    std::vector<uint8_t> data;
    int length = 0;
    AUtil::Net::HttpRequestMethod(UrlOf(key, {{"TOKEN", "t"}, {"VERSION", "pro"}}), L"", false, &status, {}, data,
                                  length);
    EXPECT_EQ(200, status);
    const std::string body(data.begin(), data.end());
    EXPECT_NE(std::string::npos, body.find(std::string("<title>") + title + "</title>")) << body;
  }
}

TEST_F(WebServiceTest, HttpsListenerServesTheSameRoutesToAVerifyingClient) {
  const std::string path = service_->FindKey("IDR_URL_GET_NOW_TIME_FROM_SERVER")->path;
  const std::wstring url = DuiLib::Utf8ToWide(service_->secure().Url(path));
  // Without the test CA the peer check refuses the listener.
  EXPECT_FALSE(Send(url).ok);
  netfw::http::CurlGlobal::SetCaBundlePathForTesting(service_->secure().CaFile());
  const Exchange e = Send(url);
  netfw::http::CurlGlobal::SetCaBundlePathForTesting("");
  EXPECT_TRUE(e.ok);
  EXPECT_NE(std::wstring::npos, e.text.find(L"\"timeStr\""));
  // The refused handshake never became a request.
  EXPECT_EQ(1u, service_->RequestsFor("IDR_URL_GET_NOW_TIME_FROM_SERVER", true).size());
  EXPECT_TRUE(service_->RequestsFor("IDR_URL_GET_NOW_TIME_FROM_SERVER").empty());
}

TEST_F(WebServiceTest, UsageReportsValidateTheirJson) {
  struct Case {
    const char* key;
    std::string body;
    int status;
    std::wstring text;
  } cases[] = {
      {"IDR_URL_PAGE_DURATION_STATISTIC", "{\"startTime\":1,\"endTime\":2}", 200,
       DuiLib::Utf8ToWide(kDurationReply)},
      {"IDR_URL_PAGE_DURATION_STATISTIC", "{\"startTime\":1,", 400, L""},
      {"IDR_URL_BURIED_POINT", "{\"eventInfo\":{}}", 200, L"{\"status\":1,\"message\":\"OK\"}"},
      {"IDR_URL_BURIED_POINT", "[1]", 400, L""},
      {"IDR_URL_USER_BEINFO", "data={\"event\":\"start\"}", 200, L"{\"status\":\"1\",\"message\":\"OK\"}"},
      {"IDR_URL_USER_BEINFO", "{\"event\":\"start\"}", 400, L""},
  };
  for (const Case& c : cases) {
    const Exchange e = Send(UrlOf(c.key), c.body, true);
    EXPECT_EQ(c.status, e.status) << c.key << " " << c.body;
    if (c.status == 200) {
      EXPECT_EQ(c.text, e.text) << c.key;
    }
  }
}

// A run of the program fetches every banner the replies name: all are served, and the image
// that tests script for a failed download is not.
TEST_F(WebServiceTest, BannerImagesPointBackAtTheServiceAndAreServed) {
  std::vector<std::string> images;
  for (const char* key : {"IDR_URL_GET_LOGIN_BANNER", "IDR_URL_GET_EXIT_BANNER"}) {
    const std::string text = DuiLib::WideToUtf8(Send(UrlOf(key, {{"VERSIONCODE", "3"}})).text);
    static const std::regex kImage("\"imgUrlClient\":\"([^\"]+)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), kImage), end; it != end; ++it)
      images.push_back((*it)[1]);
  }
  ASSERT_EQ(3u, images.size());
  std::vector<int> statuses;
  for (const std::string& image : images) {
    EXPECT_EQ(0u, image.rfind(service_->web().BaseUrl(), 0)) << image;
    statuses.push_back(Send(DuiLib::Utf8ToWide(image)).status);
  }
  EXPECT_EQ((std::vector<int>{200, 200, 200}), statuses);
  EXPECT_EQ(404, Send(DuiLib::Utf8ToWide(service_->web().BaseUrl() + kMissingBannerImagePath)).status);
}

}  // namespace
}  // namespace qrvl_testing::web
