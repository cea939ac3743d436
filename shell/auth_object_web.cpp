/*
 * Answers questions about the logged-in account from the user store and registers two of those
 * answers as hooks; the level-2 account name lives in a static here.
 */
#include "shell/auth_object_web.h"

#include "shell/netfw_adapter/netfw_adapter_hooks.h"
#include "base/userdata/user_data_mgr.h"

int32_t CAuthObjectWeb::Level2State() {
  return UserDataMgr::GetInstance().GetLevel2Flag() != 0 ? 1 : 0;
}

std::wstring CAuthObjectWeb::VelkId() {
  const int32_t id = UserDataMgr::GetInstance().user_id;
  // Ids of 0 or below become empty text.
  return id > 0 ? std::to_wstring(id) : std::wstring();
}

namespace {
std::wstring& Level2Account() {
  static std::wstring name;
  return name;
}
}  // namespace

std::wstring CAuthObjectWeb::Level2AccountName() { return Level2Account(); }

void CAuthObjectWeb::SetLevel2AccountName(const std::wstring& name) { Level2Account() = name; }

void CAuthObjectWeb::InstallHooks() {
  UserDataMgr::GetInstance().SetLevel2StateHook(&CAuthObjectWeb::Level2State);
  // Copying the current hooks first keeps the ones already set.
  netfw::NetfwAdapterHooks hooks = netfw::GetNetfwAdapterHooks();
  hooks.velk_id = &CAuthObjectWeb::VelkId;
  netfw::SetNetfwAdapterHooks(std::move(hooks));
}
