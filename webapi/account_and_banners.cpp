// The two helpers the banner and simulated-account steps call on their worker thread.
#include "base/files/app_paths.h"
#include "base/userdata/user_data_mgr.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/data_web.h"
#include "webapi/trade_account_file.h"
#include "webapi/web_records.h"

bool DataWeb::SaveAccountInfo(data_web_signal::GetSimulatedTradeUserInfoRsp rsp) {
  return SaveTradeAccountFile(GetHomeDir(), rsp.userAccount, rsp.password);
}

bool DataWeb::DownloadBannerImage(const std::wstring& url, const std::wstring& file_name) {
  const std::wstring path = UserDataMgr::GetInstance().GetWorkDir() + file_name;
  // The download lands beside the target and replaces it only once complete.
  if (AUtil::Net::DownloadFile(url, path)) {
    fw::log::LogInfo(L"DataWeb::DownloadBannerImage | download login_banner ok!");
    return true;
  }
  fw::log::LogError(L"DataWeb::DownloadBannerImage | download login_banner failed!");
  return false;
}
