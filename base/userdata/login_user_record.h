#pragma once
// The logged-in user of a password or SMS login reply. The web client fills it from the reply;
// UserDataMgr::SetLoginUser takes the fields the account store keeps. It lives here, below the
// web client, because the store must not depend on the client.
#include <cstdint>
#include <string>

struct LoginUserRecord {
  std::wstring centralToken;
  std::wstring phone;
  std::wstring phoneMask;
  int32_t userId = 0;
  std::wstring nickName;   // kept with the current user
  std::wstring avatarUrl;  // kept with the current user
  std::wstring realName;
  int32_t productId = 0;  // replaces the stored product only when 1 or more
  uint8_t vipFlag = 0;     // kept with the current user
  uint8_t level2Flag = 0;  // kept with the current user
  int32_t userType = 0;
  std::wstring inviteCode;
  int32_t channelId = 0;
  std::wstring registerTime;
  std::wstring lastLoginTime;
};
