// A console reporter that also remembers each benchmark's figure, so that a bench can print its
// project figure beside its anchor's when the run ends. With repetitions a benchmark's figure is
// its median; a single run counts as itself. Header only: every bench program includes it.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <map>
#include <string>
#include <vector>

namespace qrvl_bench {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  // CPU time suits work done on one thread (it wobbles far less than wall time on a shared
  // machine); work that crosses threads needs real time.
  enum class Clock { kCpu, kReal };
  explicit MedianReporter(Clock clock) : clock_(clock) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name = run.run_name.str();
      times_[name] = clock_ == Clock::kCpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
      runs_[name] = run.run_type == Run::RT_Aggregate ? static_cast<int>(run.repetitions) : 1;
      units_[name] = benchmark::GetTimeUnitString(run.time_unit);
    }
  }

 protected:
  bool Has(const std::string& name) const { return times_.count(name) != 0; }
  // In the benchmark's own time unit. REQUIRES: Has(name).
  double Time(const std::string& name) const { return times_.at(name); }
  const std::string& Unit(const std::string& name) const { return units_.at(name); }
  // How many times the benchmark ran (its repetitions). REQUIRES: Has(name).
  int Runs(const std::string& name) const {
    const auto it = runs_.find(name);
    return it == runs_.end() ? 0 : it->second;
  }
  // Both ran and the anchor took a measurable time.
  bool HavePair(const std::string& ours, const std::string& anchor) const {
    return Has(ours) && Has(anchor) && Time(anchor) > 0;
  }

 private:
  Clock clock_;
  std::map<std::string, double> times_;
  std::map<std::string, std::string> units_;
  std::map<std::string, int> runs_;
};

// The calling thread's CPU time in ns, for benches that time two sides within one iteration:
// a pass there is tens of microseconds or more, far above the clock's step.
inline double ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The body of a bench program's main with its own reporter. Unless the command line says
// otherwise, every benchmark runs kDefaultRepetitions times in a random interleaving with the
// others, so that a figure and its anchor share the machine's load of the same moments, and
// the report keeps the aggregates (the median is what MedianReporter takes).
constexpr int kDefaultRepetitions = 5;
inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
  std::vector<char*> args(argv, argv + argc);
  const auto given = [&](const std::string& flag) {
    for (int i = 1; i < argc; ++i)
      if (std::string(argv[i]).rfind(flag, 0) == 0) return true;
    return false;
  };
  static std::string repetitions = "--benchmark_repetitions=" + std::to_string(kDefaultRepetitions);
  static std::string interleaving = "--benchmark_enable_random_interleaving=true";
  static std::string aggregates = "--benchmark_display_aggregates_only=true";
  if (!given("--benchmark_repetitions")) args.push_back(&repetitions[0]);
  if (!given("--benchmark_enable_random_interleaving")) args.push_back(&interleaving[0]);
  if (!given("--benchmark_display_aggregates_only")) args.push_back(&aggregates[0]);
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace qrvl_bench
