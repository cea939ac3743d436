// A test account made the current one of the process's user store for one test: the frames that
// store per-account choices (close type, do-not-ask-again, automatic login) act on it. The
// account that was current before comes back on destruction.
#pragma once

#include <string>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"

namespace frames_testing {

class CurrentAccount {
 public:
  static constexpr const wchar_t* kId = L"321";

  // |work_dir|: the test's folder, the store's work folder.
  explicit CurrentAccount(const std::string& work_dir) {
    UserDataMgr& users = UserDataMgr::GetInstance();
    users.InitWorkDir(Utf8ToWide(work_dir));
    users.AddOrUpdateUserItem(0, 1, 0, L"13800000000", L"", L"138****0000", kId, L"13800000000");
    saved_ = users.current_account_id;
    users.current_account_id = kId;
    users.SetCloseAppType(1);
    users.SetCloseTypeNoTip(1);
    item()->auto_login = false;
  }
  ~CurrentAccount() { UserDataMgr::GetInstance().current_account_id = saved_; }
  CurrentAccount(const CurrentAccount&) = delete;
  CurrentAccount& operator=(const CurrentAccount&) = delete;

  static UserItem* item() { return UserDataMgr::GetInstance().FindUserItemById(kId); }

 private:
  std::wstring saved_;
};

}  // namespace frames_testing
