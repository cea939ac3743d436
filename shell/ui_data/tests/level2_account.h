// The account's level-2 right as the login reply carries it, the logged-in user kept: what the
// kit's reconnect rule reads, and what the detail panels' tests and benchmarks switch to see the
// level-2 layouts and feeds.
#pragma once

#include "base/userdata/user_data_mgr.h"

namespace ui_data_test {

inline void SetLevel2Right(bool on) {
  UserDataMgr& users = UserDataMgr::GetInstance();
  LoginUserRecord user;
  user.centralToken = users.GetToken();
  user.userId = users.user_id;
  user.level2Flag = on ? 1 : 0;
  users.SetLoginUser(user, users.login_kind, false, L"", L"", false);
}

}  // namespace ui_data_test
