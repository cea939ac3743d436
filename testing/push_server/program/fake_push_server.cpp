// fake_push_server --port 0 [--tls --ca FILE]
// A socket.io push server on 127.0.0.1 for running the client against. It prints the port as
// one line ("port=N") and its base URL ("url=http://127.0.0.1:N"); with --tls it serves wss with
// a test CA whose certificate it writes to FILE ("ca=FILE"). Runs until SIGINT or SIGTERM.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "testing/push_server/push_server.h"
#include "testing/server_program.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: fake_push_server --port 0 [--tls --ca FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  qrvl_testing::PushServer::Options options;
  bool port_given = false;
  std::string ca_file;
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
    } else {
      return Usage();
    }
  }
  if (!port_given || options.tls != !ca_file.empty()) return Usage();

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
  while (!qrvl_testing::StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  return 0;
}
