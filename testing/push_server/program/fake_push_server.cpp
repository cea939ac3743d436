// fake_push_server --port 0 [--tls --ca FILE] [--seed N --date YYYYMMDD [--user ID]]
// A socket.io push server on 127.0.0.1 for running the client against. It prints the port as
// one line ("port=N") and its base URL ("url=http://127.0.0.1:N"); with --tls it serves wss with
// a test CA whose certificate it writes to FILE ("ca=FILE"). With a seed and a date it pushes the
// notices of that seeded market (the last trading day on or before the date) to user ID
// (default 10001, the web simulator's user), one every 30 seconds while a client is connected,
// from the first on again after the last. Runs until SIGINT or SIGTERM.

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "testing/push_server/market_notices.h"
#include "testing/push_server/push_server.h"
#include "testing/server_program.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: fake_push_server --port 0 [--tls --ca FILE] [--seed N --date YYYYMMDD [--user ID]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  qrvl_testing::PushServer::Options options;
  bool port_given = false;
  std::string ca_file;
  uint64_t seed = 0;
  int32_t date = 0;
  int32_t user = 10001;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--tls") {
      options.tls = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (arg == "--port") {
      // Only a kernel-chosen port is offered, so that parallel runs never collide.
      if (std::strcmp(value, "0") != 0) return Usage();
      port_given = true;
    } else if (arg == "--ca") {
      ca_file = value;
    } else if (arg == "--seed") {
      seed = std::strtoull(value, nullptr, 10);
    } else if (arg == "--date") {
      date = static_cast<int32_t>(std::strtol(value, nullptr, 10));
    } else if (arg == "--user") {
      user = static_cast<int32_t>(std::strtol(value, nullptr, 10));
    } else {
      return Usage();
    }
  }
  if (!port_given || options.tls != !ca_file.empty() || (seed == 0) != (date == 0)) return Usage();

  qrvl_testing::HandleStopSignals();
  qrvl_testing::PushServer server(options);
  if (!server.Start()) {
    std::fprintf(stderr, "fake_push_server: cannot listen on 127.0.0.1\n");
    return 1;
  }
  if (options.tls) {
    std::ofstream(ca_file, std::ios::binary | std::ios::trunc) << server.CaPem();
    std::printf("ca=%s\n", ca_file.c_str());
  }
  std::printf("url=%s\n", server.BaseUrl().c_str());
  std::printf("port=%u\n", static_cast<unsigned>(server.port()));
  std::fflush(stdout);
  std::vector<std::string> notices;
  if (seed != 0) {
    const auto model = qrvl_testing::market::MarketModel::Shared(qrvl_testing::market::MarketOptions{seed, date});
    for (const std::string& document : qrvl_testing::MarketNoticeDocuments(*model, user)) {
      notices.push_back(qrvl_testing::PushPayload(document));
    }
  }
  size_t next = 0;
  auto due = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!qrvl_testing::StopRequested()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (notices.empty() || std::chrono::steady_clock::now() < due) continue;
    due += std::chrono::seconds(30);
    if (server.Push(qrvl_testing::kPushNamespace, qrvl_testing::kPushEvent, notices[next]) > 0) {
      next = (next + 1) % notices.size();
    }
  }
  server.Stop();
  return 0;
}
