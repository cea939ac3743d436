#pragma once
// One configuration module of the application: loads its settings locally and may ask for a
// remote configuration document, which the configuration manager fetches and hands over.
//
// Thread safety: LoadLocal and NeedRemote run on the start-up thread; OnRemoteConfig on the UI
// thread once the UI loop is registered (before that, on the HTTP request thread).

#include <json/value.h>

namespace gconfig {

class ConfigBase {
 public:
  virtual ~ConfigBase() = default;
  virtual bool LoadLocal() { return true; }
  virtual bool NeedRemote() { return false; }
  virtual bool OnRemoteConfig(const Json::Value& /*config*/) { return true; }
};

}  // namespace gconfig
