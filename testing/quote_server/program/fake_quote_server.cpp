// fake_quote_server --port 0 --data DIR [--seed N] [--date YYYYMMDD] [--tick-ms N]
// A quote server on 127.0.0.1 for running the client against: it prints the port it listens on
// as one line ("port=N"), moves its simulated market once a tick, sends keep-alives every 30
// ticks, and runs until it gets SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "testing/quote_server/quote_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: fake_quote_server --port 0 --data DIR [--seed N] [--date YYYYMMDD] "
               "[--tick-ms N]\n");
  return 2;
}

int32_t Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

}  // namespace

int main(int argc, char** argv) {
  qrvl_testing::quote::QuoteServerOptions options;
  options.simulator.trade_date = Today();
  long tick_ms = 1000;
  bool port_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (arg == "--port") {
      // Only a kernel-chosen port is offered, so that parallel runs never collide.
      if (std::strcmp(value, "0") != 0) return Usage();
      port_given = true;
    } else if (arg == "--data") {
      options.data_dir = value;
    } else if (arg == "--seed") {
      options.simulator.seed = std::strtoull(value, nullptr, 10);
    } else if (arg == "--date") {
      options.simulator.trade_date = static_cast<int32_t>(std::strtol(value, nullptr, 10));
    } else if (arg == "--tick-ms") {
      tick_ms = std::strtol(value, nullptr, 10);
      if (tick_ms <= 0) return Usage();
    } else {
      return Usage();
    }
  }
  if (!port_given || options.data_dir.empty()) return Usage();

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);
  qrvl_testing::quote::QuoteServer server(options);
  if (!server.Start()) {
    std::fprintf(stderr, "fake_quote_server: cannot listen on 127.0.0.1\n");
    return 1;
  }
  std::printf("port=%u\n", static_cast<unsigned>(server.port()));
  std::fflush(stdout);

  int ticks = 0;
  while (!g_stop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(tick_ms));
    if (g_stop) break;
    server.Tick();
    if (++ticks % 30 == 0) server.SendKeepAlives();
  }
  server.Stop();
  return 0;
}
