#pragma once
// The root of the network framework as its users see it: the configuration facade (usable
// before Init), the connection manager and the HTTP manager (between Init and UnInit).
// One root per process, reached through GetNetfwFactory, which creates it on first use;
// DestoryFactory deletes it (callers run UnInit first).
//
// Thread safety: Init, UnInit and DestoryFactory run on the application's main thread at start
// and end; users take the managers after Init and stop using them before UnInit.

namespace netfw {

class IConnectionManager;
class IHttpManager;

namespace common {
class ConfigManager;
}

class NetfwFactory {
 public:
  virtual bool Init() = 0;
  virtual bool UnInit() = 0;
  virtual common::ConfigManager* GetConfigManager() = 0;
  // Services this system does not provide: always null.
  virtual void* GetService3() = 0;
  virtual void* GetService4() = 0;
  virtual void* GetService5() = 0;
  // Null before Init and after UnInit.
  virtual IConnectionManager* GetConnectionManager() = 0;
  virtual IHttpManager* GetHttpManager() = 0;

 protected:
  virtual ~NetfwFactory() = default;
  friend void DestoryFactory();
};

NetfwFactory* GetNetfwFactory();
void DestoryFactory();

}  // namespace netfw
