/*
 * Builds the request with the store's current token and hands back its id, by which the answer can
 * be matched later. The answer's items are copied into a new list first, so the old permissions
 * are replaced in one call.
 */
#include "app/login/permission_request.h"

#include <utility>
#include <vector>

#include "shell/command_permissions.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "webapi/data_web.h"

int64_t RequestCommandPermissions() {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return 0;
  CParamTemplate params;
  params.SetParam(L"TOKEN", UserDataMgr::GetInstance().GetToken().c_str());
  HttpRequestInfo request = web->NewRequest(L"IDR_URL_COMMAND_PERMISSION", params);
  web->GetUserCommandPermission(request);
  return request.id;
}

void ApplyCommandPermissions(int ok, const data_web_signal::UserCommandPermissionRsp& record) {
  if (!ok) return;
  std::vector<CommandPermission> list;
  for (const data_web_signal::CommandPermissionItem& item : record.data)
    list.push_back({item.functionId, item.keyword, item.name});
  SetCommandPermissions(std::move(list));
}
