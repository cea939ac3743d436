/*
 * Builds a new header map on each call from the user store, the system's version name and the
 * program's version. User values are read afresh, so a changed token reaches the next request
 * while maps already returned keep the old one.
 */
#include "webapi/common_params.h"

#include "base/sys/exe_version.h"
#include "base/sys/system_identity.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"

std::map<std::string, std::string> GetCommonParams() {
  const UserDataMgr& user = UserDataMgr::GetInstance();
  const std::string token = WideToAnsi(user.GetToken());
  const std::string os = GetOsVersionName();
  // The running program's version never changes; reading it costs a look into the executable.
  static const std::string version = WideToAnsi(GetExeFileVersion());
  // The token and the system name each go out under two keys.
  return {
      {"userId", std::to_string(user.user_id)},
      {"token", token},
      {"centralToken", token},
      {"productId", std::to_string(user.product_id)},
      {"productVersion", version},
      {"productCode", "3"},
      {"osType", os},
      {"osVersion", os},
      {"loginVersion", "3"},
      {"loginSource", "3"},
      {"accessSource", "3"},
  };
}
