/*
 * Keeps configuration modules by name and brings remote documents to those that ask. Registering a
 * module loads its local settings and may at once send a request built from the URL read earlier.
 * The reply comes back through ConfigHttpCallback, which copies what it needs and posts it on, and
 * OnRemoteConfigCallback unpacks it and looks the module up again by name. The module name,
 * carried as the request's tag, is the only link between a request and its module.
 */
#include "app/global/config_manager.h"

#include <windows.h>

#include <json/json.h>

#include <exception>
#include <memory>

#include "app/global/config_opt_stock.h"
#include "base/files/app_paths.h"
#include "base/task/app_loops.h"
#include "base/text/base64_text.h"
#include "base/text/encoding.h"
#include "base/util/json_string.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http/http_interfaces.h"
#include "src/netfw/netfw_factory.h"

namespace gconfig {
namespace {

constexpr int kInfo = 1;
constexpr int kError = 3;

#define GCONFIG_LOG(function, level) \
  ::fw::log::LogMessage("app/global/config_manager", __LINE__, function, level)

// Serves both the outer reply and the document decoded from it. Malformed text and nesting beyond
// 64 levels both end as false, so no parse exception reaches the caller.
bool ParseJson(const std::string& text, Json::Value& out) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = 64;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
  } catch (const std::exception&) {  // jsoncpp throws when nesting passes the stack limit
    return false;
  }
}

netfw::IHttpManager* HttpManager() {
  netfw::NetfwFactory* root = netfw::GetNetfwFactory();
  return root ? root->GetHttpManager() : nullptr;
}

}  // namespace

// The reference taken here is never given back. Without it, the temporary one held by a request in
// GetRemoteConfig could be the last, and its release would destroy the singleton.
ConfigManager* ConfigManager::GetInstance() {
  static ConfigManager* manager = [] {
    auto* m = new ConfigManager();
    m->AddRef();  // kept until process exit
    return m;
  }();
  return manager;
}

// The file name is appended without a separator, so GetHomeDir has to end in one.
ConfigManager::ConfigManager(std::wstring ini_path)
    : ini_path_(ini_path.empty() ? GetHomeDir() + L"config/netfw.ini" : std::move(ini_path)) {}

ConfigManager::~ConfigManager() = default;

bool ConfigManager::Init() {
  // Must come before the modules are added, since AddConfig may send a request that uses
  // request_base_.
  LoadConfigIni();
  AddDefaultConfigs();
  return true;
}

void ConfigManager::LoadConfigIni() {
  wchar_t buffer[260] = {};
  // A missing file or key gives an empty URL, and the buffer holds at most 259 characters plus the
  // terminator.
  GetPrivateProfileStringW(L"config", L"url", L"", buffer, 260, ini_path_.c_str());
  url_ = WideToUtf8(buffer);
  request_base_ = url_ + "?";
}

void ConfigManager::AddDefaultConfigs() {
  AddConfig("OptStock", std::make_shared<ConfigOptStock>(ini_path_));
}

// False only for a null module or an empty name. A failed local load or request is just logged and
// the module stays registered; a second module under the same name replaces the first.
bool ConfigManager::AddConfig(const std::string& module_name, std::shared_ptr<ConfigBase> module) {
  if (!module || module_name.empty()) return false;
  // Stored before anything is requested, because the reply finds its module through this map.
  modules_[module_name] = module;
  if (!module->LoadLocal())
    GCONFIG_LOG("gconfig::ConfigManager::AddConfig", kError)
        << "loadlocal fail. module_name=" << module_name;
  if (module->NeedRemote() && !GetRemoteConfig(module_name))
    GCONFIG_LOG("gconfig::ConfigManager::AddConfig", kError)
        << "get remote config fail. module_name=" << module_name;
  return true;
}

std::shared_ptr<ConfigBase> ConfigManager::GetConfig(const std::string& module_name) const {
  if (module_name.empty()) return nullptr;
  auto it = modules_.find(module_name);
  return it == modules_.end() ? nullptr : it->second;
}

// True means the request was accepted, not that a configuration arrived.
bool ConfigManager::GetRemoteConfig(const std::string& module_name) {
  static const char* kWho = "gconfig::ConfigManager::GetRemoteConfig";
  if (module_name.empty()) return false;
  netfw::IHttpManager* http = HttpManager();
  if (!http) return false;
  const std::string url = request_base_ + "filename=" + module_name;
  // The address is logged without its query; the module is named on its own.
  netfw::IHttpClient* client = http->Open(url.c_str());
  if (!client) {
    GCONFIG_LOG(kWho, kError) << "open config url fail. url=" << fw::log::RedactUrl(url)
                              << ", module_name=" << module_name;
    return false;
  }
  client->SetTag(module_name.c_str());
  // The completion holds this reference, so the manager outlives the request.
  async_task::scoped_refptr<ConfigManager> self(this);
  if (http->SendRequest(client, [self](netfw::IHttpClient* c, bool success) {
        self->ConfigHttpCallback(c, success);
      })) {
    GCONFIG_LOG(kWho, kInfo) << "get config. url=" << fw::log::RedactUrl(url)
                             << ", module_name=" << module_name;
    return true;
  }
  // A refused request has no completion to release the client, so it is released here.
  http->ReleaseClient(client);
  GCONFIG_LOG(kWho, kError) << "send req fail. url=" << fw::log::RedactUrl(url)
                            << ", module_name=" << module_name;
  return false;
}

void ConfigManager::ConfigHttpCallback(netfw::IHttpClient* client, bool success) {
  netfw::IHttpManager* http = HttpManager();
  if (!http || !client) return;
  const int status = client->GetStatusCode();
  const char* body = client->GetResponseBody();
  const char* tag = client->GetTag();
  const std::string name = tag ? tag : "";
  if (success && body && tag) {
    // Name and body travel as copies because the client that owns the originals is released before
    // the posted call may run.
    PostToUIThread(&factory_, &ConfigManager::OnRemoteConfigCallback, name, std::string(body));
  }
  http->ReleaseClient(client);
  GCONFIG_LOG("gconfig::ConfigManager::ConfigHttpCallback", kInfo)
      << "module_name=" << name << ", suc=" << (success ? 1 : 0) << ", status_code=" << status;
}

// The steps stop at the first failure. For example, {"configuration":"e30="} decodes to {}, and
// the module receives an empty object. An unknown module name also ends in the log line and false,
// while the module's own result is not passed on.
bool ConfigManager::OnRemoteConfigCallback(const std::string& module_name,
                                           const std::string& content) {
  Json::Value reply;
  std::string encoded, decoded;
  Json::Value config;
  if (ParseJson(content, reply) && reply.isObject() &&
      GetJsonString(reply, "configuration", encoded) && Base64DecodeText(encoded, decoded) &&
      ParseJson(decoded, config)) {
    if (std::shared_ptr<ConfigBase> module = GetConfig(module_name)) {
      module->OnRemoteConfig(config);
      return true;
    }
  }
  GCONFIG_LOG("gconfig::ConfigManager::OnRemoteConfigCallback", kError)
      << "parse config fail. module_name=" << module_name << ", content=" << content;
  return false;
}

}  // namespace gconfig
