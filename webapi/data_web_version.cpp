// The version check: the worker step reads the newest version and starts the updater when the
// installed program is older. Nothing is delivered and nothing is shown.
#include <string>

#include <rapidjson/document.h>

#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/data_web.h"
#include "webapi/version_check.h"
#include "webapi/version_reply_parser.h"
#include "webapi/worker_step.h"
#include "win32/handles.h"

void DataWeb::DoGetClientVersion(const HttpRequestInfo& request) {
  std::wstring reply;
  int status = 0;
  if (!AUtil::Net::HttpRequestMethod(request.url, std::wstring(), false, reply, &status,
                                     request.headers)) {
    fw::log::LogError(L"DataWeb::DoGetClientVersion | 数据获取失败，%d, %s", status,
                      webstep::LoggedUrl(request.url));
    return;
  }
  rapidjson::Document root;
  const std::string text = WideToUtf8(reply);
  if (root.Parse(text.c_str(), text.size()).HasParseError()) {
    fw::log::LogError(L"DataWeb::DoGetClientVersion | response error,reason:%s",
                      fw::log::RedactBody(reply));
    return;
  }
  std::string version;
  int64_t upgrade_code = 0;
  if (!version_check::ReadServerVersion(root, &version, &upgrade_code)) return;
  if (!version.empty() && upgrade_code > 0) LaunchUpdater(version, upgrade_code);
}

void DataWeb::LaunchUpdater(const std::string& version, int64_t upgrade_code) {
  // The client neither waits for the updater nor watches it: the updater ends the client.
  const version_check::Launch launch =
      version_check::LaunchUpdater(version_check::CurrentSite(), version, upgrade_code);
  if (launch.process) CloseHandle(launch.process);
}
