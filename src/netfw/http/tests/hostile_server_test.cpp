// The HTTP engine and manager against scripted hostile servers: each exchange must end with its
// own error within its limit, keep no partial body, and leave the process's memory bounded.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "src/netfw/http/http_manager.h"
#include "src/netfw/http/http_request.h"
#include "src/netfw/http/http_time_limits.h"
#include "testing/framed_server/log_capture.h"
#include "testing/http_server/scripted_tcp_server.h"

namespace netfw::http {
namespace {

using qrvl_testing::ScriptedTcpServer;
using Peer = ScriptedTcpServer::Peer;
using namespace std::chrono_literals;

// Long enough that a client without its limits would still be waiting when the test gives up.
constexpr auto kServerPatience = 30s;
// Short limits so the table runs in seconds: the stalling servers end by the low-speed limit
// (1 s) long before the total, which leaves room to move a capped 16 MiB body on a loaded,
// sanitized build.
constexpr auto kTestTotal = 10s;
constexpr auto kSlack = 5s;  // scheduling and sanitizer slowness on top of a limit
// A capped reply reaches 16 MiB (its string briefly holds twice that while growing); without
// the cap the gzip bomb alone inflates to 2 GiB. ThreadSanitizer's shadow memory multiplies
// what each heap byte costs, so its builds get a wider (still far from 2 GiB) bound.
#if defined(__SANITIZE_THREAD__)
constexpr long kPeakGrowthLimitKb = 4 * 80 * 1024;
#else
constexpr long kPeakGrowthLimitKb = 80 * 1024;
#endif

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A gzip stream of `blocks` MiB of zeros, built from one self-contained deflate piece repeated,
// so a few MB on the wire inflate to gigabytes without the test compressing gigabytes.
struct GzipBomb {
  std::string head;
  std::string piece;  // inflates to 1 MiB
  std::string tail;
  size_t blocks = 0;
  size_t WireSize() const { return head.size() + piece.size() * blocks + tail.size(); }
};

GzipBomb MakeGzipBomb(size_t blocks) {
  const std::string zeros(1 << 20, '\0');
  auto raw_deflate = [](const std::string& in, int flush) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, in.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, flush);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
  };
  GzipBomb bomb;
  bomb.blocks = blocks;
  bomb.head = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  // A full flush ends byte-aligned without the final-block bit and refers to nothing before
  // it, so copies of the piece follow each other as one valid stream.
  bomb.piece = raw_deflate(zeros, Z_FULL_FLUSH);
  const uLong piece_crc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), zeros.size());
  uLong crc = 0;
  for (size_t i = 0; i < blocks; ++i) crc = crc32_combine(crc, piece_crc, zeros.size());
  const uint32_t size_mod = static_cast<uint32_t>(blocks * zeros.size());
  bomb.tail = raw_deflate(std::string(), Z_FINISH);
  for (int i = 0; i < 4; ++i) bomb.tail.push_back(static_cast<char>((crc >> (8 * i)) & 0xff));
  for (int i = 0; i < 4; ++i) bomb.tail.push_back(static_cast<char>((size_mod >> (8 * i)) & 0xff));
  return bomb;
}

struct HostileCase {
  const char* name;
  const char* scheme;
  int curl_code;  // the error the exchange must end with
  ScriptedTcpServer::Script script;
};

std::vector<HostileCase> HostileCases() {
  static const GzipBomb bomb = MakeGzipBomb(2048);  // ~2 MB inflating to 2 GiB
  const std::string ok_head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
  return {
      {"gzip bomb", "http", CURLE_FILESIZE_EXCEEDED,
       [ok_head](Peer& p) {
         if (p.ReadRequestHead().empty()) return;
         if (!p.Write(ok_head + "Content-Encoding: gzip\r\nContent-Length: " +
                      std::to_string(bomb.WireSize()) + "\r\n\r\n" + bomb.head))
           return;
         for (size_t i = 0; i < bomb.blocks; ++i)
           if (!p.Write(bomb.piece)) return;
         p.Write(bomb.tail);
       }},
      {"endless body", "http", CURLE_FILESIZE_EXCEEDED,
       [ok_head](Peer& p) {
         if (p.ReadRequestHead().empty()) return;
         if (!p.Write(ok_head + "Connection: close\r\n\r\n")) return;
         const std::string chunk(64 * 1024, 'e');
         for (int i = 0; i < 64 * 1024; ++i)  // 4 GiB, unless the client hangs up first
           if (!p.Write(chunk)) return;
       }},
      {"absurd chunk size", "http", CURLE_FILESIZE_EXCEEDED,
       [ok_head](Peer& p) {
         if (p.ReadRequestHead().empty()) return;
         if (!p.Write(ok_head + "Transfer-Encoding: chunked\r\n\r\n7ffffffffffffff0\r\n")) return;
         const std::string chunk(64 * 1024, 'c');
         for (int i = 0; i < 64 * 1024; ++i)
           if (!p.Write(chunk)) return;
       }},
      {"silent server", "http", CURLE_OPERATION_TIMEDOUT,
       [](Peer& p) {
         p.ReadRequestHead();
         p.Pause(kServerPatience);
       }},
      {"header slowloris", "http", CURLE_OPERATION_TIMEDOUT,
       [](Peer& p) {
         if (p.ReadRequestHead().empty()) return;
         std::string endless_header = "HTTP/1.1 200 OK\r\nX-Drip: ";
         endless_header += std::string(1000, 'd');
         p.Trickle(endless_header, 20ms);
       }},
      {"trickling body", "http", CURLE_OPERATION_TIMEDOUT,
       [ok_head](Peer& p) {
         if (p.ReadRequestHead().empty()) return;
         if (!p.Write(ok_head + "Content-Length: 100000\r\n\r\n")) return;
         p.Trickle(std::string(1000, 't'), 20ms);
       }},
      {"headers then silence", "http", CURLE_OPERATION_TIMEDOUT,
       [ok_head](Peer& p) {
         if (p.ReadRequestHead().empty()) return;
         if (!p.Write(ok_head + "Content-Length: 100\r\n\r\n")) return;
         p.Pause(kServerPatience);
       }},
      {"redirect loop", "http", CURLE_TOO_MANY_REDIRECTS,
       [](Peer& p) {
         while (!p.ReadRequestHead().empty())
           if (!p.Write("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n"))
             return;
       }},
      {"reset", "http", CURLE_RECV_ERROR,
       [](Peer& p) {
         p.ReadRequestHead();
         p.Reset();
       }},
      {"close mid-reply", "http", CURLE_PARTIAL_FILE,
       [ok_head](Peer& p) {
         if (p.ReadRequestHead().empty()) return;
         p.Write(ok_head + "Content-Length: 100000\r\n\r\n" + std::string(1000, 'f'));
         p.Close();
       }},
      {"not TLS on a TLS port", "https", CURLE_SSL_CONNECT_ERROR,
       [](Peer& p) {
         p.Write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
         p.Pause(kServerPatience);
       }},
  };
}

class HostileServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpTimeLimits limits;
    limits.default_request_total = kTestTotal;
    limits.request_total = kTestTotal;
    limits.low_speed_bytes = 1000;
    limits.low_speed_time = 1s;
    SetHttpTimeLimitsForTesting(limits);
  }
  void TearDown() override { SetHttpTimeLimitsForTesting(HttpTimeLimits()); }
};

TEST_F(HostileServerTest, EngineEndsEveryExchangeWithItsErrorAndNoBody) {
  for (HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.name);
    // Per case: the peak only grows, and freed memory a sanitizer holds back counts in it.
    const long peak_before = PeakRssKb();
    ScriptedTcpServer server(c.script);
    ASSERT_TRUE(server.Start());
    qrvl_testing::LogCapture log;
    HttpRequest request;  // no caller's limits: the defaults must hold
    request.SetUrl(server.Url("/loop", c.scheme).c_str());
    int calls = 0;
    size_t reported_body = 1;
    request.SetCallback([&](int, bool success, int, int, const std::string& body) {
      ++calls;
      EXPECT_FALSE(success);
      reported_body = body.size();
    });
    const auto start = std::chrono::steady_clock::now();
    const int result = request.Perform();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(c.curl_code, result);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(),
              std::chrono::milliseconds(kTestTotal + kSlack).count());
    EXPECT_EQ(1, calls);
    EXPECT_EQ(0u, reported_body);
    EXPECT_EQ("", request.GetResponseBody());
    if (c.curl_code == CURLE_FILESIZE_EXCEEDED) {
      EXPECT_TRUE(log.Contains("over the cap")) << log.Joined();
    }
    EXPECT_LT(PeakRssKb() - peak_before, kPeakGrowthLimitKb);
  }
}

TEST_F(HostileServerTest, ManagerCompletesEveryExchangeAsAFailureWithNoBody) {
  HttpManager manager;
  manager.Init();
  for (HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.name);
    const long peak_before = PeakRssKb();
    ScriptedTcpServer server(c.script);
    ASSERT_TRUE(server.Start());
    qrvl_testing::LogCapture log;
    IHttpClient* client = manager.Open(server.Url("/loop", c.scheme).c_str());
    ASSERT_NE(nullptr, client);
    std::promise<bool> done;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(manager.SendRequest(client, [&done](IHttpClient*, bool ok) { done.set_value(ok); }));
    std::future<bool> outcome = done.get_future();
    ASSERT_EQ(std::future_status::ready, outcome.wait_for(kTestTotal + kSlack));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start).count(),
              std::chrono::milliseconds(kTestTotal + kSlack).count());
    EXPECT_FALSE(outcome.get());
    EXPECT_TRUE(log.Contains("curl_code=" + std::to_string(c.curl_code) + ",")) << log.Joined();
    int length = -1;
    client->GetResponseData(&length);
    EXPECT_EQ(0, length);
    manager.ReleaseClient(client);
    EXPECT_LT(PeakRssKb() - peak_before, kPeakGrowthLimitKb);
  }
  manager.UnInit();
}

}  // namespace
}  // namespace netfw::http
