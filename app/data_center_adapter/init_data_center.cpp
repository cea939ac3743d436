/*
 * Initialises the data center manager and, only when that succeeds, runs the starter function
 * installed beforehand, which is kept behind a lock.
 */
#include "app/data_center_adapter/init_data_center.h"

#include <mutex>
#include <utility>

#include "base/files/app_paths.h"
#include "data_center/datacenter_manager.h"
#include "data_center/hq_settings.h"

namespace data_center {

namespace {

std::mutex g_starter_lock;
std::function<void()>& Starter() {
  static std::function<void()> start;
  return start;
}

}  // namespace

void SetDataFileUpdaterStarter(std::function<void()> start) {
  std::lock_guard<std::mutex> lock(g_starter_lock);
  Starter() = std::move(start);
}

bool InitDataCenter() {
  structs::DataCenterInitParam param;
  param.sHomeDir = GetHomeDir();
  param.sCacheDir = GetAppDataDir();
  // A missing file or key reads as 1: compressed.
  param.bCompress = ReadCompressFlag(ServerIniPath());
  if (!DataCenterManager::GetInstance()->Init(param)) return false;
  std::function<void()> start;
  {
    // Copied under the lock but called after its release: a starter that calls
    // SetDataFileUpdaterStarter would otherwise lock the same non-recursive mutex twice.
    std::lock_guard<std::mutex> lock(g_starter_lock);
    start = Starter();
  }
  if (start) start();
  return true;
}

}  // namespace data_center
