#pragma once
// The framework root: owns the configuration facade, the single I/O worker thread (which runs
// every socket and timer of the framework's TCP connections), the connection manager and the
// HTTP manager, and shuts them down in order: connections, HTTP queues, then the I/O thread.
//
// Thread safety: see NetfwFactory. UnInit must not run on the I/O worker thread (the join is
// then skipped with a warning).

#include <memory>

#include "src/netfw/common/config_manager.h"
#include "src/netfw/netfw_factory.h"

namespace netfw {

class IoWorker;
namespace connection {
class ConnectionManager;
}
namespace http {
class HttpManager;
}

class WindowsNetfwFactory : public NetfwFactory {
 public:
  WindowsNetfwFactory();
  ~WindowsNetfwFactory() override;

  bool Init() override;
  bool UnInit() override;
  common::ConfigManager* GetConfigManager() override { return config_.get(); }
  void* GetService3() override { return nullptr; }
  void* GetService4() override { return nullptr; }
  void* GetService5() override { return nullptr; }
  IConnectionManager* GetConnectionManager() override;
  IHttpManager* GetHttpManager() override;

  bool InitWorkService();
  bool UnInitWorkService();
  bool initialised() const { return initialised_; }
  bool worker_running() const;

 private:
  std::unique_ptr<common::ConfigManager> config_;
  std::unique_ptr<IoWorker> worker_;
  std::unique_ptr<connection::ConnectionManager> connections_;
  std::unique_ptr<http::HttpManager> http_;
  bool initialised_ = false;
};

}  // namespace netfw
