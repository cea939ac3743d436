// Test-only child process for the settings store:
//   save-loop <app data dir>  loads custom.xml, then changes an option and saves, forever
//   save-alternate <app data dir>  loads custom.xml, then saves it forever with the current
//                             account alternating between 1000 and 1001, saying "saving"
//                             before and "saved <microseconds>" after each save
//   save-limited <app data dir>  loads custom.xml, limits its file size to half of it and
//                             saves once (the limit kills it inside the write)
//   guest <app data dir>      takes the guest lock, prints "existed=<0|1>", holds the lock
//                             until its standard input closes
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "testing/kill_loop/kill_loop.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::wstring dir = Utf8ToWide(argv[2]);
  UserDataMgr mgr;
  mgr.Init(dir);
  if (std::strcmp(argv[1], "save-loop") == 0) {
    std::printf("loaded=%zu\n", mgr.Items().size());
    std::fflush(stdout);
    for (int round = 0;; ++round) {
      mgr.SetCloseAppType(round % 2);
      mgr.Save();
    }
  }
  if (std::strcmp(argv[1], "save-alternate") == 0) {
    return qrvl_testing::SaveUntilKilled([&mgr](int round) {
      mgr.current_account_id = round % 2 ? L"1001" : L"1000";
      mgr.Save();
      return true;
    });
  }
  if (std::strcmp(argv[1], "save-limited") == 0) {
    struct stat st;
    if (stat((std::string(argv[2]) + "/work/custom.xml").c_str(), &st) != 0) return 3;
    const rlim_t half = static_cast<rlim_t>(st.st_size / 2);
    struct rlimit limit = {half, half};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    mgr.SetCloseAppType(0);
    mgr.Save();
    return 0;  // not reached when the limit works
  }
  if (std::strcmp(argv[1], "guest") == 0) {
    LoginUserRecord info;
    mgr.SetLoginUser(info, 7, false, UserDataMgr::kGuestId, L"", false);
    mgr.current_account_id = UserDataMgr::kGuestId;
    mgr.LockGuestAccount();
    std::printf("existed=%d\n", mgr.guest_lock_existed() ? 1 : 0);
    std::fflush(stdout);
    char buf[64];
    while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
    }
    mgr.Shutdown();
    return 0;
  }
  return 2;
}
