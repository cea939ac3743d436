#pragma once
// The application's registry of configuration modules. Each module loads its settings locally;
// one that asks for a remote document gets it fetched over HTTP from the configured URL
// ("<url>?filename=<module>"), decoded (a JSON reply whose "configuration" member is the Base64
// text of the module's JSON document) and handed to it on the UI thread.
//
// Thread safety: Init, AddConfig and GetConfig run on the start-up and UI threads (the module
// map takes no lock and changes only during start-up). The HTTP completion runs on the HTTP
// manager's request thread and posts the decoded reply to the UI loop through the method
// factory, so a reply still queued when the manager is destroyed is dropped.

#include <memory>
#include <string>
#include <unordered_map>

#include "app/global/config_base.h"
#include "base/task/ref_counted.h"
#include "base/task/runnable_method_factory.h"

namespace netfw {
class IHttpClient;
}

namespace gconfig {

// A reference-counted owner of posted member calls.
template <class T>
class TaskSwitcher : public async_task::RefCountedThreadSafe<T> {
 protected:
  TaskSwitcher() : factory_(static_cast<T*>(this)) {}
  async_task::ScopedRunnableMethodFactory<T> factory_;
};

class ConfigManager : public TaskSwitcher<ConfigManager> {
 public:
  static ConfigManager* GetInstance();

  // `ini_path`: the configuration file; empty means config/netfw.ini of the installation.
  explicit ConfigManager(std::wstring ini_path = std::wstring());

  // Always true: reads the URL, then registers the default modules.
  bool Init();
  bool AddConfig(const std::string& module_name, std::shared_ptr<ConfigBase> module);
  std::shared_ptr<ConfigBase> GetConfig(const std::string& module_name) const;
  bool GetRemoteConfig(const std::string& module_name);
  void ConfigHttpCallback(netfw::IHttpClient* client, bool success);
  bool OnRemoteConfigCallback(const std::string& module_name, const std::string& content);

  const std::string& url() const { return url_; }

 private:
  friend struct async_task::destruct::RefCountedThreadPtrDestruct;
  ~ConfigManager();

  void LoadConfigIni();
  void AddDefaultConfigs();

  std::wstring ini_path_;
  std::string url_;
  std::string request_base_;
  std::unordered_map<std::string, std::shared_ptr<ConfigBase>> modules_;
};

}  // namespace gconfig
