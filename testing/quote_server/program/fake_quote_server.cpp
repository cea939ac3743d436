// fake_quote_server --port 0 --data DIR [--seed N] [--date YYYYMMDD] [--time HH:MM[:SS]]
//                   [--speed X] [--tick-ms N] [--table whole|small]
// A quote server on 127.0.0.1 for running the client against: it prints the trade date and the
// simulated clock it chose ("trade_date=N", "clock=HH:MM:SS", "speed=X") and then the port it
// listens on as one line ("port=N"), moves its simulated market once a tick, sends keep-alives
// every 30 ticks, and runs until it gets SIGINT or SIGTERM. The market is the whole seeded one
// (testing/market) unless --table small asks for the small fixed table of the tests. The date
// defaults to the last trading day up to today (UTC+8), the time to the machine's time of day
// clamped into the session (or the close when the trade date is over).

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
               "[--time HH:MM[:SS]] [--speed X] [--tick-ms N] [--table whole|small]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  qrvl_testing::quote::QuoteServerOptions options;
  options.simulator.trade_date = qrvl_testing::TodayYyyymmdd();
  qrvl_testing::market::MarketOptions market;
  bool whole = true;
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
      market.seed = options.simulator.seed;
    } else if (arg == "--date") {
      options.simulator.trade_date = static_cast<int32_t>(std::strtol(value, nullptr, 10));
      market.trade_date = options.simulator.trade_date;
    } else if (arg == "--time") {
      options.clock.start_seconds = qrvl_testing::market::ParseTimeOfDay(value);
      if (options.clock.start_seconds < 0) return Usage();
    } else if (arg == "--speed") {
      options.clock.speed = std::strtod(value, nullptr);
      if (!(options.clock.speed > 0)) return Usage();
    } else if (arg == "--table") {
      if (std::strcmp(value, "whole") != 0 && std::strcmp(value, "small") != 0) return Usage();
      whole = std::strcmp(value, "whole") == 0;
    } else if (arg == "--tick-ms") {
      tick_ms = std::strtol(value, nullptr, 10);
      if (tick_ms <= 0) return Usage();
    } else {
      return Usage();
    }
  }
  if (!port_given || options.data_dir.empty()) return Usage();

  qrvl_testing::HandleStopSignals();
  if (whole) options.market = qrvl_testing::market::MarketModel::Shared(market);
  qrvl_testing::quote::QuoteServer server(options);
  if (!server.Start()) {
    std::fprintf(stderr, "fake_quote_server: cannot listen on 127.0.0.1\n");
    return 1;
  }
  const int32_t now = server.TimeHhmmss();
  std::printf("trade_date=%d\nclock=%02d:%02d:%02d\nspeed=%g\n", server.TradeDate(), now / 10000,
              now / 100 % 100, now % 100, whole ? options.clock.speed : 1.0);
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
