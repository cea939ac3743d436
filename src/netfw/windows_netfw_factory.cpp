/*
 * Creates the process-wide framework root on first request, brings its services up and down, and
 * deletes it. g_root_mutex guards the g_root pointer alone; Init, UnInit and the getters run
 * outside it. Init starts the worker before it builds the managers, and both teardown paths
 * release the managers before the worker. After DestoryFactory, the next GetNetfwFactory call
 * makes a fresh root that needs its own Init.
 */
#include "src/netfw/windows_netfw_factory.h"

#include <exception>
#include <mutex>

#include "src/netfw/http/http_manager.h"
#include "src/netfw/socket/connection_manager.h"
#include "src/netfw/socket/io_worker.h"
#include "src/netfw/util/netfw_log.h"
#include "platform/singletons/singleton_resets.h"

namespace netfw {
namespace {

constexpr const char* kInit = "netfw::WindowsNetfwFactory::Init";
constexpr const char* kUnInit = "netfw::WindowsNetfwFactory::UnInit";

std::mutex g_root_mutex;
WindowsNetfwFactory* g_root = nullptr;

}  // namespace

NetfwFactory* GetNetfwFactory() {
  std::lock_guard<std::mutex> lock(g_root_mutex);
  if (!g_root) g_root = new WindowsNetfwFactory();
  return g_root;
}

void DestoryFactory() {
  WindowsNetfwFactory* root;
  {
    std::lock_guard<std::mutex> lock(g_root_mutex);
    // Detaching the pointer under the lock and deleting it afterwards keeps the mutex free while
    // the destructor stops the managers.
    root = g_root;
    g_root = nullptr;
  }
  if (!root) return;
  delete root;
  NETFW_LOG(kInfo, "netfw::DestoryFactory", "|destroy");
}

// Brought down the way the program ends it: UnInit, then the root goes.
QRVL_SINGLETON_RESET("netfw::NetfwFactory", platform::ResetLayer::kFramework, [] {
  WindowsNetfwFactory* root;
  {
    std::lock_guard<std::mutex> lock(g_root_mutex);
    // The lock must end before DestoryFactory, which takes the same non-recursive mutex again.
    root = g_root;
  }
  if (root) root->UnInit();
  DestoryFactory();
});

WindowsNetfwFactory::WindowsNetfwFactory()
    : config_(std::make_unique<common::ConfigManager>()), worker_(std::make_unique<IoWorker>()) {}

WindowsNetfwFactory::~WindowsNetfwFactory() {
  // Destruction does not run UnInit; a root destroyed while initialised still stops its
  // managers before the worker they run on goes away.
  if (connections_) connections_->UnInit();
  if (http_) http_->UnInit();
  connections_.reset();
  http_.reset();
  worker_.reset();
}

bool WindowsNetfwFactory::InitWorkService() { return worker_->Start(); }

bool WindowsNetfwFactory::UnInitWorkService() {
  worker_->Stop();
  return true;
}

bool WindowsNetfwFactory::worker_running() const { return worker_->IsRunning(); }

bool WindowsNetfwFactory::Init() {
  if (initialised_) return true;
  NETFW_LOG(kInfo, kInit, "|beg");
  try {
    InitWorkService();
    connections_ = std::make_unique<connection::ConnectionManager>();
    http_ = std::make_unique<http::HttpManager>();
    config_->Refresh();
    // The manager gets a bare pointer, so worker_ has to outlive connections_.
    connections_->Init(worker_.get());
    http_->Init();
    // Set last, so a throw in an earlier step leaves it false and the next Init runs the whole
    // sequence again.
    initialised_ = true;
    NETFW_LOG(kInfo, kInit, "|end");
  } catch (const std::exception& e) {
    NETFW_LOG(kError, kInit, "|exp:" << e.what());
  } catch (...) {
    NETFW_LOG(kError, kInit, "|exp");
  }
  return true;
}

bool WindowsNetfwFactory::UnInit() {
  if (!initialised_) return true;
  NETFW_LOG(kInfo, kUnInit, "|beg");
  if (connections_) connections_->UnInit();
  if (http_) http_->UnInit();
  connections_.reset();
  http_.reset();
  UnInitWorkService();
  initialised_ = false;
  NETFW_LOG(kInfo, kUnInit, "|end");
  return true;
}

// Null until Init has built the manager and again after UnInit; the root keeps ownership.
IConnectionManager* WindowsNetfwFactory::GetConnectionManager() { return connections_.get(); }

IHttpManager* WindowsNetfwFactory::GetHttpManager() { return http_.get(); }

}  // namespace netfw
