// A client polling every route round after round, through canned and scripted replies and the
// file hosts: every poll is answered, and under AddressSanitizer nothing leaks.

#include <json/json.h>

#include <sstream>

#include "testing/web_server/data_files.h"
#include "testing/web_server/sample_files.h"
#include "testing/web_server/sim_pages.h"
#include "testing/web_server/tests/web_fixture.h"

namespace qrvl_testing::web {
namespace {

TEST_F(WebServiceTest, ClientPollingEveryRouteIsAlwaysAnswered) {
  PublishSampleFiles(service_->files(), 20261217, MakeMarketDataFiles());
  HttpReply chunked = HttpReply::Text("{\"status\":1,\"data\":[]}");
  chunked.chunked = true;
  chunked.chunk_size = 5;
  HttpReply cut = HttpReply::Text(std::string(3000, 'z'));
  cut.cut_body_at = 100;
  ASSERT_TRUE(service_->Script("IDR_URL_GET_HSGTMONEY", chunked));
  ASSERT_TRUE(service_->Script("IDR_URL_GET_STAFF_STOCK", cut));
  constexpr int kRounds = 4;
  size_t web_polls = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (const UrlKey& k : service_->keys()) {
      if (k.token == "cdn" || k.token == "source" || k.path.empty()) continue;
      const std::string json = "{\"round\":" + std::to_string(round) + "}";
      // The behaviour report is a form field holding the JSON.
      const Exchange e =
          Send(UrlOf(k.key), k.key == "IDR_URL_USER_BEINFO" ? "data=" + json : json, true);
      ++web_polls;
      if (k.key == "IDR_URL_GET_STAFF_STOCK") {
        EXPECT_EQ(0, e.status);
      } else {
        EXPECT_EQ(200, e.status) << k.key;
      }
      if (round > 0 || !e.ok) continue;
      // Every reply passes the client's first checks: an md5 XML document, a page the client
      // shows as it is (titled), or a JSON object whose "status" is present and not null.
      const std::string text = DuiLib::WideToUtf8(e.text);
      if (text.rfind("<!DOCTYPE html>", 0) == 0) {
        EXPECT_NE(std::string::npos, text.find("<title>")) << k.key;
        continue;
      }
      if (text.rfind("<?xml", 0) == 0) {
        EXPECT_NE(std::string::npos, text.find("<HeroTradeDate><md5>")) << k.key;
        continue;
      }
      if (text.rfind("<!DOCTYPE html>", 0) == 0) {  // a page the client shows in a web control
        EXPECT_TRUE(SimPageFor(k.key, RecordedRequest()).has_value()) << k.key;
        continue;
      }
      Json::Value root;
      std::istringstream in(text);
      ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) << k.key;
      EXPECT_TRUE(root.isObject() && root.isMember("status") && !root["status"].isNull()) << k.key;
    }
    for (int32_t id : kSampleStockIds) {
      const std::string local = (dir_ / "poll.gz").string();
      EXPECT_TRUE(AUtil::Net::DownloadFile(
          DuiLib::Utf8ToWide(service_->files().BaseUrl(FileHost::kCdn) + IndicatorFilePath(id, 0)),
          DuiLib::Utf8ToWide(local)));
    }
  }
  EXPECT_EQ(web_polls, service_->web().RequestCount());
  EXPECT_EQ(static_cast<size_t>(kRounds),
            service_->files().Count(FileHost::kCdn, IndicatorFilePath(kSampleStockIds[0], 0)));
}

}  // namespace
}  // namespace qrvl_testing::web
