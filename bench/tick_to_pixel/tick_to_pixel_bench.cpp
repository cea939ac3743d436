// How long a quote takes to reach the screen: the local simulators pushing a tick every
// --tick-ms, the built program on an Xvfb screen of its own with its tick probe on
// (QRVL_TICK_PROBE), and the probe's samples: from the frame taken off the socket (the
// connection's receive callback stamps it; the stamp rides with the frame to the store's merge)
// to the present of the first frame, after the cell or label took the quote's text, that the
// program copied to the X server (the presenter's flushed copy). --scene picks the pages, each
// opened by the keyboard search in a fresh process each run: "stock" the stock page of --code
// (its price labels, and the visible cells of any quote grid on it), "grid" the
// Shanghai-Shenzhen A-share list (command 60: the whole market's rows, the quote server
// pushing the whole market; its visible cells), "both" one after the other. Reports p50, p99
// and the largest of --ticks samples taken after the page settled, the machine's load, the
// runs, and the goal (p99 under 16 ms on every page).
//
//   bench_tick_to_pixel [--scene both|stock|grid] [--ticks 1000] [--tick-ms 100] [--runs 1]
//                       [--code 600000] [--log info|error] [--shots DIR]
//
// --shots saves the screen of each page as a PNG there (the folder is made), to look at what
// was measured.
#include "bench/common/program_drive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace bench_drive;

struct Options {
  std::string scene = "both";
  int ticks = 1000;
  int tick_ms = 100;
  int runs = 1;
  std::string code = "600000";
  std::string log = "info";
  std::string shots;
};

// The probe's samples: each one's latency and its present's time on the monotonic clock (the
// clock of std::chrono::steady_clock here), in microseconds.
struct Sample {
  long long us = 0;
  long long presented_us = 0;
};

std::vector<Sample> ReadSamples(const fs::path& path) {
  std::ifstream in(path);
  std::vector<Sample> out;
  for (Sample s; in >> s.us >> s.presented_us;) out.push_back(s);
  return out;
}

long long MonotonicMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The samples presented at or after `since_us`, oldest first.
std::vector<Sample> PresentedSince(const std::vector<Sample>& all, long long since_us) {
  std::vector<Sample> out;
  for (const Sample& s : all)
    if (s.presented_us >= since_us) out.push_back(s);
  return out;
}

struct Figures {
  size_t count = 0;
  double p50_ms = 0, p99_ms = 0, max_ms = 0;
  // Samples over the goal, and over a second: a quote that waited that long waited for its
  // row to come into view (a re-sort), not for a paint.
  size_t over_goal = 0, over_second = 0;
};

Figures Summarise(std::vector<long long> us) {
  Figures f;
  f.count = us.size();
  if (us.empty()) return f;
  std::sort(us.begin(), us.end());
  const auto at = [&](double q) {
    const size_t i = std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size() - 1) + 0.5));
    return static_cast<double>(us[i]) / 1000.0;
  };
  f.p50_ms = at(0.50);
  f.p99_ms = at(0.99);
  f.max_ms = static_cast<double>(us.back()) / 1000.0;
  f.over_goal = static_cast<size_t>(us.end() - std::upper_bound(us.begin(), us.end(), 16000LL));
  f.over_second = static_cast<size_t>(us.end() - std::upper_bound(us.begin(), us.end(), 1000000LL));
  return f;
}

class TickBench {
 public:
  TickBench(const Options& options, const std::string& display)
      : options_(options), drive_(options.log), display_(display), pointer_(display) {}

  bool Start() {
    if (!pointer_.ok()) {
      std::fprintf(stderr, "cannot open the bench's X display %s\n", display_.c_str());
      return false;
    }
    return drive_.StartSimulators({"QRVL_SIMS_TICK_MS=" + std::to_string(options_.tick_ms)});
  }

  // One page in a fresh process: `open` brings it up; the samples after it settled.
  bool Measure(const std::string& page, const std::function<bool(ProgramDrive&, Pointer&, const fs::path&)>& open,
               Figures* out) {
    const fs::path samples = drive_.root() / ("ticks" + std::to_string(run_));
    if (!drive_.StartProgram(display_, run_++, {"QRVL_TICK_PROBE=" + samples.string()})) return false;
    const long long opening_us = MonotonicMicros();
    if (!open(drive_, pointer_, samples)) {
      if (!options_.shots.empty()) Shot(page + " not opened");
      std::fprintf(stderr, "%s did not open; the log's end:\n%s\n", page.c_str(), Tail(drive_.Log(), 3000).c_str());
      return false;
    }
    pointer_.Move(kRestX, kRestY);
    // The page's first answers (a whole list, the chart's history) are not ticks.
    // The probe writes its samples in batches, so the file's length at this point would not
    // tell the page's first answers from ticks: the samples are told apart by their presents.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long long settled_us = MonotonicMicros();
    if (!options_.shots.empty()) Shot(page);
    const auto patience = std::chrono::seconds(60 + options_.ticks * options_.tick_ms / 1000 * 3);
    if (!WaitFor(std::chrono::duration_cast<std::chrono::seconds>(patience), [&] {
          return PresentedSince(ReadSamples(samples), settled_us).size() >= static_cast<size_t>(options_.ticks);
        })) {
      std::fprintf(stderr, "%s: %zu of %d samples came\n", page.c_str(),
                   PresentedSince(ReadSamples(samples), settled_us).size(), options_.ticks);
      return false;
    }
    const std::vector<Sample> all = ReadSamples(samples);
    const size_t before = all.size() - PresentedSince(all, opening_us).size();
    const std::vector<Sample> after = PresentedSince(all, settled_us);
    std::vector<long long> taken;
    for (size_t i = 0; i < static_cast<size_t>(options_.ticks); ++i) taken.push_back(after[i].us);
    *out = Summarise(taken);
    std::printf("%-28s p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  over %zu ticks (%zu before the page opened); "
                "%zu over 16 ms, %zu over 1 s\n",
                (page + ":").c_str(), out->p50_ms, out->p99_ms, out->max_ms, out->count, before, out->over_goal,
                out->over_second);
    std::fflush(stdout);
    drive_.StopProgram();
    return true;
  }

 private:
  void Shot(const std::string& page) {
    std::string name = page;
    std::replace(name.begin(), name.end(), ' ', '_');
    pid_t pid = Spawn({"import", "-window", "root", "-display", display_, options_.shots + "/" + name + ".png"}, {},
                      drive_.root() / "import.out");
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
  }

  const Options& options_;
  ProgramDrive drive_;
  std::string display_;
  Pointer pointer_;
  int run_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 == argc) {
      options.scene.clear();  // a flag without its value
      break;
    }
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--scene") options.scene = value;
    else if (flag == "--ticks") options.ticks = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--tick-ms") options.tick_ms = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--runs") options.runs = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--code") options.code = value;
    else if (flag == "--log") options.log = value;
    else if (flag == "--shots") options.shots = value;
    else {
      options.scene.clear();
      break;
    }
  }
  const bool stock = options.scene == "both" || options.scene == "stock";
  const bool grid = options.scene == "both" || options.scene == "grid";
  if (!stock && !grid) {
    std::fprintf(stderr,
                 "usage: %s [--scene both|stock|grid] [--ticks 1000] [--tick-ms 100] [--runs 1] [--code 600000] "
                 "[--log info|error] [--shots DIR]\n",
                 argv[0]);
    return 2;
  }
  if (!PiecesBuilt()) return 1;
  if (!options.shots.empty()) {
    std::error_code ec;
    fs::create_directories(options.shots, ec);
    if (ec) {
      std::fprintf(stderr, "cannot make the shots folder %s: %s\n", options.shots.c_str(), ec.message().c_str());
      return 1;
    }
  }
  std::printf("bench_tick_to_pixel: scene %s, %d run(s), %d ticks each, a tick every %d ms, log level %s, "
              "machine load %.2f at start\n",
              options.scene.c_str(), options.runs, options.ticks, options.tick_ms, options.log.c_str(), MachineLoad());
  qrvl_test::Xvfb xvfb;
  if (!StartScreen(xvfb)) return 1;
  TickBench bench(options, xvfb.display());
  if (!bench.Start()) return 1;
  const auto stock_page = [&](ProgramDrive& drive, Pointer& pointer, const fs::path&) {
    return drive.OpenStockPage(pointer, options.code);
  };
  const auto a_share_list = [&](ProgramDrive& drive, Pointer& pointer, const fs::path&) {
    return drive.OpenByKeyboard(pointer, "60", [](const std::string& log) {
      return log.find("OnJPJLSearchReturnNotify code[60]") != std::string::npos;
    });
  };
  double worst = 0;
  for (int r = 0; r < options.runs; ++r) {
    Figures f;
    if (stock) {
      if (!bench.Measure("stock page " + options.code, stock_page, &f)) return 1;
      worst = std::max(worst, f.p99_ms);
    }
    if (grid) {
      if (!bench.Measure("A-share list (grid)", a_share_list, &f)) return 1;
      worst = std::max(worst, f.p99_ms);
    }
  }
  std::printf("runs: %d; slowest p99 %.2f ms\n", options.runs, worst);
  std::printf("goal: p99 under 16 ms: %s\n", worst < 16 ? "met" : "NOT met");
  std::printf("machine load %.2f at the end\n", MachineLoad());
  return 0;
}
