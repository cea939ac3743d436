#pragma once
// The account data of a successful login, built by the login flows from the login reply and
// handed to UserDataMgr::SetLoginUser. Only the fields the settings store reads live here.
#include <cstdint>
#include <string>

struct LoginUserInfo {
  std::wstring token;
  std::wstring phone;
  std::wstring phone_mask;
  int32_t user_id = -1;
  std::wstring display_name;
  int32_t product_id = -1;  // taken by the store only when 1 or more
};
