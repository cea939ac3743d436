// fake_web_server --data DIR [--bundle FILE] [--date YYYYMMDD] [--seed N] [--table whole|small]
//                 [--endpoints FILE] [--push URL]
// The client's web services and file hosts on 127.0.0.1, for running the client against. It
// writes the data files of the whole seeded market (testing/market; the trade date is the last
// trading day up to --date) into DIR and prints "trade_date=N"; with --table small it publishes
// the *.gz files of DIR instead (or, when DIR has none, writes a small set there). It publishes
// them as the data files of the trade date, writes DIR/data_file_list.xml (the list the quote server hands out),
// prints one "name=value" line per listener and the CA file, then "ready", and runs until SIGINT
// or SIGTERM. With --endpoints it also writes the endpoints file that points the client here,
// and at the push server of --push (fake_push_server) for the "push" endpoint.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "testing/server_program.h"
#include "testing/web_server/data_files.h"
#include "testing/web_server/fake_web_service.h"
#include "testing/web_server/market_files.h"
#include "testing/web_server/sample_files.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: fake_web_server --data DIR [--bundle FILE] [--date YYYYMMDD] [--seed N] "
               "[--table whole|small] [--endpoints FILE] [--push URL]\n");
  return 2;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qrvl_testing::web;
  FakeWebServiceOptions options;
  options.bundle_path = ShippedBundlePath(QRVL_SOURCE_DIR);
  std::string data_dir, endpoints_path;
  int32_t date = qrvl_testing::TodayYyyymmdd();
  uint64_t seed = 1;
  bool whole = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (arg == "--data") data_dir = value;
    else if (arg == "--bundle") options.bundle_path = value;
    else if (arg == "--date") date = static_cast<int32_t>(std::strtol(value, nullptr, 10));
    else if (arg == "--seed") seed = std::strtoull(value, nullptr, 10);
    else if (arg == "--table" && (std::string(value) == "whole" || std::string(value) == "small"))
      whole = std::string(value) == "whole";
    else if (arg == "--endpoints") endpoints_path = value;
    else if (arg == "--push") options.push_url = value;
    else return Usage();
  }
  if (data_dir.empty()) return Usage();

  qrvl_testing::HandleStopSignals();
  std::map<std::string, std::string> files;
  if (whole) {
    const auto model = qrvl_testing::market::MarketModel::Shared({seed, date});
    date = model->trade_date();
    options.market = model;
    files = MakeWholeMarketFiles(*model);
    for (const auto& [name, bytes] : files) {
      if (!WriteFile(data_dir + "/" + name, bytes)) {
        std::fprintf(stderr, "fake_web_server: cannot write into %s\n", data_dir.c_str());
        return 1;
      }
    }
  } else {
    files = ReadGzFilesIn(data_dir);
  }
  std::printf("trade_date=%d\n", date);
  if (files.empty()) {
    files = MakeMarketDataFiles();
    for (const auto& [name, bytes] : files) {
      if (!WriteFile(data_dir + "/" + name, bytes)) {
        std::fprintf(stderr, "fake_web_server: cannot write into %s\n", data_dir.c_str());
        return 1;
      }
    }
  }
  FakeWebService service(options);
  std::string error;
  if (!service.Start(&error)) {
    std::fprintf(stderr, "fake_web_server: %s\n", error.c_str());
    return 1;
  }
  const std::string list = PublishSampleFiles(service.files(), date, files);
  if (!WriteFile(data_dir + "/data_file_list.xml", list) ||
      (!endpoints_path.empty() && !WriteFile(endpoints_path, service.EndpointsIni()))) {
    std::fprintf(stderr, "fake_web_server: cannot write the settings files\n");
    return 1;
  }
  std::printf("web=%s\nhttps=%s\nca=%s\ncdn=%s\nsource=%s\nready\n", service.web().BaseUrl().c_str(),
              service.secure().BaseUrl().c_str(), service.secure().CaFile().c_str(),
              service.files().BaseUrl(FileHost::kCdn).c_str(),
              service.files().BaseUrl(FileHost::kSource).c_str());
  std::fflush(stdout);
  while (!qrvl_testing::StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  service.Stop();
  std::printf("stopped\n");
  return 0;
}
