// What an untouched program costs while the market moves: the local simulators (testing/run-sims,
// their clock set inside the morning session so that they push ticks), an Xvfb screen and the
// built program on it; the CPU the program's process takes over a window of wall time on its
// first page (a placeholder page) and, in a fresh process against the same simulators, on the
// day chart of a stock page opened the way a user does (the code typed into the keyboard
// search, Enter, the day-chart tab clicked). Reports each figure as a share of one core with
// the log's growth and the resident size, the ratio of the two and the goal (stock page under
// 5% of a core).
//
//   bench_idle_cpu [--seconds N] [--runs N] [--code 600000] [--log info|error]
//
// One process at a time; everything it starts (simulators, Xvfb, program) is stopped by pid at
// the end, also on a failed step.
#include "bench/common/program_drive.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace bench_drive;

struct Sample {
  double cpu_seconds = 0;
  double wall_seconds = 0;
  long log_bytes = 0;
  long resident_kb = 0;
  double share() const { return wall_seconds > 0 ? 100.0 * cpu_seconds / wall_seconds : 0; }
};

struct Options {
  int seconds = 60;
  int runs = 1;
  std::string code = "600000";
  std::string log = "info";
};

Sample Measure(const ProgramDrive& drive, Pointer& pointer, int seconds) {
  pointer.Move(kRestX, kRestY);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  Sample s;
  const fs::path log = drive.LogPath();
  const auto log_size = [&] {
    std::error_code ec;
    const auto n = fs::file_size(log, ec);
    return ec ? 0L : static_cast<long>(n);
  };
  const long log0 = log_size();
  const double cpu0 = CpuSeconds(drive.program());
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  s.cpu_seconds = CpuSeconds(drive.program()) - cpu0;
  s.wall_seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  s.log_bytes = log_size() - log0;
  s.resident_kb = ResidentKb(drive.program());
  return s;
}

void Print(const char* page, const Sample& s) {
  std::printf("%-34s %6.2f%% of a core (%.2f s CPU in %.1f s), log +%ld KB, resident %ld MB\n", page, s.share(),
              s.cpu_seconds, s.wall_seconds, s.log_bytes / 1024, s.resident_kb / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--seconds") options.seconds = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--runs") options.runs = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--code") options.code = value;
    else if (flag == "--log") options.log = value;
    else {
      std::fprintf(stderr, "usage: %s [--seconds N] [--runs N] [--code 600000] [--log info|error]\n", argv[0]);
      return 2;
    }
  }
  std::printf("bench_idle_cpu: %d run(s) of each page, %d s each, log level %s, machine load %.2f at start\n",
              options.runs, options.seconds, options.log.c_str(), MachineLoad());
  ProgramDrive bench(options.log);
  if (!bench.StartSimulators()) return 1;
  qrvl_test::Xvfb xvfb;
  if (!StartScreen(xvfb)) return 1;
  Pointer pointer(xvfb.display());
  if (!pointer.ok()) return 1;
  std::vector<Sample> placeholder, stock;
  int run = 0;
  for (int r = 0; r < options.runs; ++r) {
    // Interleaved: placeholder, stock, placeholder, ...; each in a fresh process.
    if (!bench.StartProgram(xvfb.display(), run++)) return 1;
    placeholder.push_back(Measure(bench, pointer, options.seconds));
    Print("placeholder page:", placeholder.back());
    bench.StopProgram();
    if (!bench.StartProgram(xvfb.display(), run++) || !bench.OpenStockDayChart(pointer, options.code)) return 1;
    stock.push_back(Measure(bench, pointer, options.seconds));
    Print(("stock page, day chart of " + options.code + ":").c_str(), stock.back());
    bench.StopProgram();
  }
  double worst_stock = 0, best_placeholder = 1e9;
  for (const Sample& s : stock) worst_stock = std::max(worst_stock, s.share());
  for (const Sample& s : placeholder) best_placeholder = std::min(best_placeholder, s.share());
  std::printf("runs: %d of each; slowest stock page %.2f%% of a core, %.2fx the quietest placeholder page\n",
              options.runs, worst_stock, best_placeholder > 0 ? worst_stock / best_placeholder : 0);
  std::printf("goal: stock page under 5%% of a core: %s\n", worst_stock < 5 ? "met" : "NOT met");
  return 0;
}
