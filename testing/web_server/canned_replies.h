#pragma once
// The replies of the simulator mode: small, plausible bodies per URL key, so that the client can
// log in, show its banners and fill its pages against the fake web service. Keys without a reply
// of their own get an accepted empty list. Signed requests whose sign does not check out, and
// usage reports whose JSON does not parse, are refused.
//
// Thread safety: plain functions over their arguments.

#include <memory>
#include <string>

#include "testing/http_server/http_test_server.h"
#include "testing/market/market_model.h"
#include "testing/web_server/request_checks.h"

namespace qrvl_testing::web {

struct CannedContext {
  std::string web_base;     // "http://127.0.0.1:<port>" of the listener that answers
  std::string update_base;  // where the version check points the updater
  WebSecrets secrets;
  std::string account = "simuser";  // the account the account-and-password login accepts
  std::string password = "simpass";
  std::string top_trader_md5;  // MD5 of the top-trader dates file on the file hosts
  std::string exec_md5;        // MD5 of the executives' dates file on the file hosts
  // The whole seeded market: the keys it has replies for answer from it (market_replies.h).
  std::shared_ptr<const market::MarketModel> market;
};

// The reply for |key| to |request|.
HttpReply CannedReply(const std::string& key, const RecordedRequest& request,
                      const CannedContext& context);

// The event-mark date files the file hosts publish: 600000 and 600519 on the top-trader list and
// with executives' trades in December 2026.
std::string SampleTopTraderDates();
std::string SampleExecDates();

// A watch-list reply carrying a server status ("400003" to "400009"; "1" is success).
HttpReply WatchListStatusReply(const std::string& status);

// Paths of the banner images on the web listener: the login banner and the two exit banners of
// the default reply are served; a banner that tests script with the missing image gets a 404.
constexpr const char* kLoginBannerImagePath = "/images/banner/login_bk.jpg";
constexpr const char* kExitBannerImagePath = "/images/banner/exit_bk0.png";
constexpr const char* kSecondExitBannerImagePath = "/images/banner/exit_bk2.png";
constexpr const char* kMissingBannerImagePath = "/images/banner/exit_bk1.png";
// Bytes of a tiny JPEG-framed image (the QR code and the banners).
std::string FakeImageBytes();

// The reply the page-visit duration report gets.
constexpr const char* kDurationReply = "{\"status\":1,\"message\":\"OK\",\"data\":\"42\"}";

}  // namespace qrvl_testing::web
