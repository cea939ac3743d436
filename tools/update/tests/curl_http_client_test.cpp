// The updater's HTTP client against local servers: one table of requests and what the caller
// gets back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/http_server/http_test_server.h"
#include "tools/update/curl_http_client.h"

namespace {

using qrvl_testing::HttpReply;
using qrvl_testing::HttpTestServer;
using update::RestClient;
using update::RestOptions;
using update::RestResponse;

// Sends one HTTP request for each row of a table to servers running in this process and checks
// what the caller gets back. A row's arrange scripts the servers and returns the URL, the shared
// test body passes it to RestClient::Request, and the row's check then reads the response and,
// where needed, the requests the servers recorded. The servers are started before arrange runs and
// live until check has finished. A last test needs no server: it feeds raw header text straight to
// the two header parsers.
struct Servers {
  HttpTestServer plain;
  HttpTestServer secure{HttpTestServer::Scheme::kHttps};
  HttpTestServer stranger{HttpTestServer::Scheme::kHttps};  // its CA is not the one we trust
};

// The name becomes part of the gtest test name, so it must be unique in the table and hold only
// letters and digits.
struct ClientCase {
  const char* name;
  // Scripts the servers and returns the URL to ask; may change the options.
  std::function<std::string(Servers&, RestOptions&)> arrange;
  // Runs after the request has returned. The servers are new for each row, so their recorded
  // requests belong to this row alone.
  std::function<void(const RestResponse&, Servers&)> check;
};

// gtest finds this by argument-dependent lookup and prints the row's name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const ClientCase& c, std::ostream* os) { *os << c.name; }

// Widens byte by byte, which is right only for ASCII; the URLs built here hold nothing else.
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Position of the first header with exactly this name, case included. A missing header gives
// headers.size(), so a chain of "less than" checks that ends below the size also proves that each
// header is present.
size_t HeaderIndex(const qrvl_testing::RecordedRequest& r, const std::string& name) {
  for (size_t i = 0; i < r.headers.size(); ++i)
    if (r.headers[i].first == name) return i;
  return r.headers.size();
}

const ClientCase kCases[] = {
    {"PathAndQueryTogetherHeadersInNameOrder",
     [](Servers& s, RestOptions& o) {
       s.plain.Route("/client/q.htm", HttpReply::Text("ok"));
       // Set in reverse name order, so the order seen by the server cannot come from the order of
       // insertion. User-Agent is not set in this row, yet it is expected between the two.
       o.headers[L"X-Last"] = L"z";
       o.headers[L"Accept-Language"] = L"zh";
       return s.plain.Url("/client/q.htm?checkCode=3&x=1");
     },
     [](const RestResponse& r, Servers& s) {
       EXPECT_EQ(r.status, 200);
       EXPECT_EQ(r.body, "ok");
       ASSERT_EQ(s.plain.Requests().size(), 1u);
       const auto request = s.plain.Requests()[0];
       EXPECT_EQ(request.target, "/client/q.htm?checkCode=3&x=1");
       EXPECT_LT(HeaderIndex(request, "Accept-Language"), HeaderIndex(request, "User-Agent"));
       EXPECT_LT(HeaderIndex(request, "User-Agent"), HeaderIndex(request, "X-Last"));
       EXPECT_LT(HeaderIndex(request, "X-Last"), request.headers.size());
     }},
    {"GzipDecoded",
     [](Servers& s, RestOptions&) {
       // The different ending shows that the body was unpacked to its last byte, not just its long
       // uniform part.
       HttpReply reply = HttpReply::Text(std::string(2000, 'g') + "end");
       reply.gzip = true;
       s.plain.Route("/z", reply);
       return s.plain.Url("/z");
     },
     [](const RestResponse& r, Servers&) {
       EXPECT_EQ(r.body, std::string(2000, 'g') + "end");
       // The header still says gzip although the body is already unpacked; a caller must not
       // decode a second time because of it.
       EXPECT_EQ(r.headers.at(L"Content-Encoding"), L"gzip");
     }},
    {"RedirectFollowed",
     [](Servers& s, RestOptions&) {
       s.plain.Route("/from", HttpReply::Redirect("/to"));
       s.plain.Route("/to", HttpReply::Text("arrived"));
       return s.plain.Url("/from");
     },
     [](const RestResponse& r, Servers&) {
       EXPECT_EQ(r.status, 200);
       EXPECT_EQ(r.body, "arrived");
     }},
    {"RedirectReturnedWhenNotFollowed",
     [](Servers& s, RestOptions& o) {
       s.plain.Route("/from", HttpReply::Redirect("/to"));
       s.plain.Route("/to", HttpReply::Text("arrived"));
       // The target exists and would answer 200, so a 302 with no request for /to can only mean
       // that the redirect was handed back as it came.
       o.follow_redirects = false;
       return s.plain.Url("/from");
     },
     [](const RestResponse& r, Servers& s) {
       EXPECT_EQ(r.status, 302);
       EXPECT_EQ(s.plain.RequestsTo("/to").size(), 0u);
     }},
    {"HttpsWithTheTrustedCa",
     [](Servers& s, RestOptions& o) {
       s.secure.Route("/v", HttpReply::Text("secure"));
       o.ca_file = s.secure.CaFile();
       return s.secure.Url("/v");
     },
     [](const RestResponse& r, Servers&) {
       EXPECT_EQ(r.status, 200);
       EXPECT_EQ(r.body, "secure");
     }},
    {"HttpsWithAnUnknownCaRefused",
     [](Servers& s, RestOptions& o) {
       s.stranger.Route("/v", HttpReply::Text("secure"));
       // Trusts the CA of the secure server while the URL leads to the stranger, so the
       // certificate cannot be verified.
       o.ca_file = s.secure.CaFile();
       return s.stranger.Url("/v");
     },
     [](const RestResponse& r, Servers&) {
       // Status 0 stands for "no usable response". The shared test body also requires at least one
       // error text whenever the status is 0.
       EXPECT_EQ(r.status, 0);
       EXPECT_EQ(r.body, "");
     }},
    {"RedirectFromHttpsToHttpRefused",
     [](Servers& s, RestOptions& o) {
       s.plain.Route("/notes", HttpReply::Text("downgraded"));
       // An absolute URL, so that following it would change the scheme. The plain page exists; a
       // refusal is therefore not mistaken for a missing page.
       s.secure.Route("/go", HttpReply::Redirect(s.plain.Url("/notes")));
       o.ca_file = s.secure.CaFile();
       return s.secure.Url("/go");
     },
     [](const RestResponse& r, Servers& s) {
       EXPECT_EQ(r.status, 0);
       // The refusal must come before the second request is sent, not after its answer has
       // arrived.
       EXPECT_EQ(s.plain.RequestCount(), 0u);
     }},
    {"PlainHttpToAnotherHostRefused",
     [](Servers&, RestOptions&) { return std::string("http://update.example.invalid/client/q.htm"); },
     [](const RestResponse& r, Servers&) { EXPECT_EQ(r.status, 0); }},
    {"RepeatedHeaderLaterWins",
     [](Servers& s, RestOptions&) {
       HttpReply reply = HttpReply::Text("x");
       // Checks two rules at once: the second header replaces the first, and its value is cut at
       // the semicolon, so "two; q=1" arrives as "two".
       reply.headers = {{"X-Dup", "one"}, {"X-Dup", "two; q=1"}};
       s.plain.Route("/h", reply);
       return s.plain.Url("/h");
     },
     [](const RestResponse& r, Servers&) { EXPECT_EQ(r.headers.at(L"X-Dup"), L"two"); }},
    {"CookiesInNameOrderWithoutEmptyMarks",
     [](Servers& s, RestOptions&) {
       HttpReply reply = HttpReply::Text("x");
       // The attribute path=/ counts as a pair like any other. Sorted by name, the pairs give a,
       // path, sid. The values "-" and '' mark a cookie as empty and keep it out of the joined
       // string, but "gone" can still be looked up in the cookie map.
       reply.headers = {{"Set-Cookie", "sid=abc; path=/"}, {"Set-Cookie", "a=1"},
                        {"Set-Cookie", "gone=-"},          {"Set-Cookie", "empty=''"}};
       s.plain.Route("/c", reply);
       return s.plain.Url("/c");
     },
     [](const RestResponse& r, Servers&) {
       EXPECT_EQ(r.cookie_string, L"a=1; path=/; sid=abc");
       EXPECT_EQ(r.cookies.at(L"gone"), L"-");
       // The joined string is also filed under the name "Set-Cookies", with a final s, which the
       // server never sent.
       EXPECT_EQ(r.headers.at(L"Set-Cookies"), L"a=1; path=/; sid=abc");
     }},
    {"LongHeaderLineParsed",
     [](Servers& s, RestOptions&) {
       HttpReply reply = HttpReply::Text("x");
       // One line of 92160 characters. The short header behind it shows that parsing goes on
       // correctly after the long one.
       reply.headers = {{"X-Long", std::string(90 * 1024, 'v')}, {"X-After", "seen"}};
       s.plain.Route("/l", reply);
       return s.plain.Url("/l");
     },
     [](const RestResponse& r, Servers&) {
       EXPECT_EQ(r.status, 200);
       EXPECT_EQ(r.headers.at(L"X-Long").size(), 90u * 1024);
       EXPECT_EQ(r.headers.at(L"X-After"), L"seen");
     }},
    {"OversizedHeadersRefused",
     [](Servers& s, RestOptions&) {
       HttpReply reply = HttpReply::Text("x");
       // Each line is as long as the one accepted in the row above; it is the total of 4 * 90 KiB
       // = 360 KiB that is refused.
       for (int i = 0; i < 4; ++i) reply.headers.emplace_back("X-Big" + std::to_string(i), std::string(90 * 1024, 'b'));
       s.plain.Route("/big", reply);
       return s.plain.Url("/big");
     },
     [](const RestResponse& r, Servers&) {
       EXPECT_EQ(r.status, 0);
       // A refused response is dropped whole: the caller sees no headers that arrived before the
       // limit was reached.
       EXPECT_TRUE(r.headers.empty());
     }},
    {"TimeOut",
     [](Servers& s, RestOptions& o) {
       HttpReply reply = HttpReply::Text("late");
       // Thirty times the 100 ms allowed below, so a slow test machine does not change the
       // outcome.
       reply.stall = std::chrono::milliseconds(3000);
       s.plain.Route("/slow", reply);
       o.timeout_ms = 100;
       return s.plain.Url("/slow");
     },
     [](const RestResponse& r, Servers&) {
       EXPECT_EQ(r.status, 0);
       EXPECT_EQ(r.body, "");
     }},
};

class CurlHttpClientTest : public ::testing::TestWithParam<ClientCase> {};

TEST_P(CurlHttpClientTest, AnswersTheCaller) {
  Servers servers;
  ASSERT_TRUE(servers.plain.Start());
  ASSERT_TRUE(servers.secure.Start());
  ASSERT_TRUE(servers.stranger.Start());
  // Fresh options for each row, because arrange may change them and must not affect the next row.
  RestOptions options;
  // Must follow the Start calls: arrange asks the running servers for their URLs and CA file.
  const std::string url = GetParam().arrange(servers, options);
  std::vector<std::wstring> errors;
  const RestResponse response =
      RestClient::Request(W(url), &options, [&](const std::wstring& e) { errors.push_back(e); });
  GetParam().check(response, servers);
  // A failed request says why, and never with the query of its URL.
  EXPECT_EQ(response.status == 0, !errors.empty());
  for (const std::wstring& e : errors) EXPECT_EQ(e.find(L"checkCode"), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(Requests, CurlHttpClientTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClientCase>& info) {
                           return std::string(info.param.name);
                         });

// The results are compared as vectors, so the order of the pairs counts too. The first row shows
// that the status line gives no pair, that "; charset=utf-8" is cut off, and that the colons in
// 10:00:00 stay in the value. Its charset is not taken for a cookie, as only Set-Cookie lines
// supply those.
TEST(HeaderScannerTest, MatchesThePatternsResults) {
  struct Row {
    const char* raw;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::pair<std::string, std::string>> cookies;
  };
  const Row rows[] = {
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nDate: Mon, 1 Jan 10:00:00\r\n\r\n",
       {{"Content-Type", "text/html"}, {"Date", "Mon, 1 Jan 10:00:00"}},
       {}},
      // An empty value matches nothing; a value may hold ": ".
      {"X-Empty: \r\nX-Colon: a: b\r\n", {{"X-Colon", "a: b"}}, {}},
      // A value ends at '|' and '^' as well.
      {"X-Bar: left|right\r\nX-Hat: up^down\r\n", {{"X-Bar", "left"}, {"X-Hat", "up"}}, {}},
      // Cookie attributes become pairs; a pair without a value is skipped.
      {"Set-Cookie: id=7; Path=/; HttpOnly; x=\r\n",
       {{"Set-Cookie", "id=7"}},
       {{"id", "7"}, {"Path", "/"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.raw);
    EXPECT_EQ(update::ParseCookiePairs(row.raw), row.cookies);
    EXPECT_EQ(update::ScanHeaderPairs(row.raw), row.headers);
  }
}

}  // namespace
