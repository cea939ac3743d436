// Whether the program's memory stays put while a user works: the local simulators pushing, the
// built program on an Xvfb screen, and a scripted drive for --minutes (default 30): every
// --step seconds the next stock of a round of codes is opened by the keyboard search, its day
// chart tab clicked every other time, then the first page again. Prints the resident size each
// minute, the size at two minutes beside the size at the end, the machine's load and the goal
// (the end within 20% of the size at two minutes).
//
//   bench_memory_drive [--minutes 30] [--step 10] [--log info|error]
#include "bench/common/program_drive.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace bench_drive;

// Both exchanges' stocks and an index, as a user's round of the market goes.
const std::vector<std::string> kCodes = {"600000", "000001", "600036", "000002", "601318", "300750", "000300"};

}  // namespace

int main(int argc, char** argv) {
  int minutes = 30, step = 10;
  std::string log = "info";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--minutes") minutes = std::max(3, std::atoi(value.c_str()));
    else if (flag == "--step") step = std::max(2, std::atoi(value.c_str()));
    else if (flag == "--log") log = value;
    else {
      std::fprintf(stderr, "usage: %s [--minutes 30] [--step 10] [--log info|error]\n", argv[0]);
      return 2;
    }
  }
  std::printf("bench_memory_drive: one run of %d minutes, a step every %d s, log level %s, machine load %.2f at start\n",
              minutes, step, log.c_str(), MachineLoad());
  std::fflush(stdout);
  ProgramDrive drive(log);
  if (!drive.StartSimulators()) return 1;
  qrvl_test::Xvfb xvfb;
  if (!StartScreen(xvfb)) return 1;
  Pointer pointer(xvfb.display());
  if (!pointer.ok() || !drive.StartProgram(xvfb.display(), 0)) return 1;
  const auto start = Clock::now();
  const auto elapsed_s = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  long at_two_minutes = -1, last_minute = -1;
  size_t next = 0;
  int opened = 0, missed = 0;
  while (elapsed_s() < minutes * 60.0) {
    const std::string& code = kCodes[next++ % kCodes.size()];
    if (drive.OpenStockPage(pointer, code)) {
      ++opened;
      if (next % 2 == 0) pointer.Click(kDayTabX, kDayTabY);
    } else {
      ++missed;
    }
    pointer.Move(kRestX, kRestY);
    std::this_thread::sleep_for(std::chrono::seconds(step));
    const long minute = static_cast<long>(elapsed_s() / 60);
    if (minute != last_minute) {
      last_minute = minute;
      const long kb = ResidentKb(drive.program());
      if (kb < 0) {
        std::fprintf(stderr, "the program ended at minute %ld\n", minute);
        return 1;
      }
      if (minute >= 2 && at_two_minutes < 0) at_two_minutes = kb;
      std::printf("minute %3ld: resident %ld MB, %d pages opened, %d missed\n", minute, kb / 1024, opened, missed);
      std::fflush(stdout);
    }
  }
  const long end_kb = ResidentKb(drive.program());
  const double ratio = at_two_minutes > 0 ? static_cast<double>(end_kb) / static_cast<double>(at_two_minutes) : 0;
  std::printf("runs: 1; resident %ld MB at two minutes, %ld MB after %d minutes: %.2fx\n", at_two_minutes / 1024,
              end_kb / 1024, minutes, ratio);
  std::printf("goal: the end within 20%% of the size at two minutes: %s\n", ratio > 0 && ratio <= 1.2 ? "met" : "NOT met");
  std::printf("machine load %.2f at the end\n", MachineLoad());
  return 0;
}
