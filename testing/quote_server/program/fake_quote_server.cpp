// fake_quote_server --port 0 --data DIR [--seed N] [--date YYYYMMDD] [--tick-ms N]
// A quote server on 127.0.0.1 for running the client against: it prints the port it listens on
// as one line ("port=N"), moves its simulated market once a tick, sends keep-alives every 30
// ticks, and runs until it gets SIGINT or SIGTERM.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "testing/quote_server/quote_server.h"
#include "testing/server_program.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: fake_quote_server --port 0 --data DIR [--seed N] [--date YYYYMMDD] "
               "[--tick-ms N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  qrvl_testing::quote::QuoteServerOptions options;
  options.simulator.trade_date = qrvl_testing::TodayYyyymmdd();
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

  qrvl_testing::HandleStopSignals();
  qrvl_testing::quote::QuoteServer server(options);
  if (!server.Start()) {
    std::fprintf(stderr, "fake_quote_server: cannot listen on 127.0.0.1\n");
    return 1;
  }
  std::printf("port=%u\n", static_cast<unsigned>(server.port()));
  std::fflush(stdout);

  int ticks = 0;
  while (!qrvl_testing::StopRequested()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(tick_ms));
    if (qrvl_testing::StopRequested()) break;
    server.Tick();
    if (++ticks % 30 == 0) server.SendKeepAlives();
  }
  server.Stop();
  return 0;
}
