// The first load of three 5,000-code markets from their cache files as a start-up pays it: each
// repetition starts a fresh process that loads once, so no earlier work has warmed the heap or
// the store's memory. Its anchor, timed the same way in a fresh process of its own: reading the
// same files' bytes and decoding their tagged records, nothing stored. Goals: the load under
// 300 ms and at most 5x its anchor.
//
// A child reports the processor time it spent on the work alone (user and system, page faults
// included; process start and exit left out), which holds far steadier than the wall clock on
// a machine other jobs share. Run it pinned to one core, e.g. `taskset -c 3`.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/median_reporter.h"
#include "bench/data_center_store/load_fixture.h"

extern char** environ;

namespace {

using store_bench::CMarket;

constexpr const char* kChildFlag = "--first-load-child";

double ProcessCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The full load as the engine runs it at start-up; the stores stay alive, as they do there.
bool LoadThreeMarkets(const std::string& root) {
  std::unique_ptr<CMarket> markets[3];
  for (int m = 0; m < 3; ++m) {
    markets[m] = std::make_unique<CMarket>();
    store_bench::PrepareMarket(m, root, *markets[m]);
    if (!markets[m]->LoadData() || markets[m]->CodeTable().size() != static_cast<size_t>(store_bench::kCodes))
      return false;
  }
  return true;
}

// The anchor: the same files read and decoded, one at a time.
bool ReadAndDecodeThreeMarkets(const std::string& root) {
  using data_center::MarketFile;
  for (int m = 0; m < 3; ++m) {
    CMarket paths;
    store_bench::PrepareMarket(m, root, paths);
    const auto read = [&paths](MarketFile file, std::vector<uint8_t>& bytes) {
      return CMarket::ReadFileData(paths.CachePath(file), bytes);
    };
    std::vector<uint8_t> bytes;
    netfw::RegCodesData table;
    std::vector<netfw::CWData> finance;
    std::vector<netfw::BaseInfoData> base;
    if (!read(data_center::kFileStkInfo2, bytes) || !netfw::DecodeCodeTableBody(bytes.data(), bytes.size(), &table).ok)
      return false;
    if (!read(data_center::kFileCaiwu, bytes) || !netfw::DecodeCWDataBody(bytes.data(), bytes.size(), &finance).ok)
      return false;
    if (!read(data_center::kFileBaseInfo, bytes) || !netfw::DecodeBaseInfoBody(bytes.data(), bytes.size(), &base).ok)
      return false;
    for (MarketFile file : {data_center::kFileMFlow, data_center::kFileMFlowEx}) {
      std::vector<uint8_t> flow_bytes;
      std::vector<netfw::MFlowData> flows;
      if (!read(file, flow_bytes) || !netfw::DecodeMFlowBody(flow_bytes.data(), flow_bytes.size(), &flows).ok)
        return false;
      benchmark::DoNotOptimize(flows.data());
    }
    benchmark::DoNotOptimize(table.vCodes.data());
  }
  return true;
}

// The child's side: does the work once and prints the processor seconds it took.
int RunChild(const std::string& what, const std::string& root) {
  const double start = ProcessCpuSeconds();
  const bool ok = what == "load" ? LoadThreeMarkets(root) : ReadAndDecodeThreeMarkets(root);
  const double spent = ProcessCpuSeconds() - start;
  if (!ok) return 1;
  std::printf("%.9f\n", spent);
  std::fflush(stdout);
  std::_Exit(0);  // the stores' teardown is no part of a start-up
}

struct Shared {
  store_bench::LoadFixture fixture;  // written once, by the parent
  std::string self;
};
Shared* shared = nullptr;

// Starts this program as a child doing |what| and returns the seconds it reports, or a
// negative value when it failed.
double TimeInChild(const char* what) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string root = shared->fixture.root.string() + "/";
  std::vector<char*> argv{const_cast<char*>(shared->self.c_str()), const_cast<char*>(kChildFlag),
                          const_cast<char*>(what), const_cast<char*>(root.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, shared->self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[64];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
  return std::strtod(text.c_str(), nullptr);
}

void InFreshProcess(benchmark::State& state, const char* what) {
  for (auto _ : state) {
    const double seconds = TimeInChild(what);
    if (seconds < 0) {
      state.SkipWithError("the child failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK_CAPTURE(InFreshProcess, FirstLoadOfThreeMarkets, "load")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InFreshProcess, ReadAndDecodeAnchor, "decode")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

class FirstLoadReporter : public qrvl_bench::MedianReporter {
 public:
  FirstLoadReporter() : MedianReporter(Clock::kReal) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const std::string load = "InFreshProcess/FirstLoadOfThreeMarkets/iterations:1/manual_time";
    const std::string anchor = "InFreshProcess/ReadAndDecodeAnchor/iterations:1/manual_time";
    if (!HavePair(load, anchor)) return;
    double loadavg[1] = {0};
    getloadavg(loadavg, 1);
    std::printf("first load of three 5,000-code markets in a fresh process: %.1f %s (goal < 300 ms); "
                "read-and-decode anchor %.1f %s; %.2fx the anchor (goal <= 5); load average %.2f\n",
                Time(load), Unit(load).c_str(), Time(anchor), Unit(anchor).c_str(), Time(load) / Time(anchor),
                loadavg[0]);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0) return RunChild(argv[2], argv[3]);
  Shared state;
  state.self = "/proc/self/exe";
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n > 0) state.self.assign(path, static_cast<size_t>(n));
  shared = &state;
  FirstLoadReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
