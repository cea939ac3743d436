// Every adapter test starts from and leaves behind the same process state: no published loops,
// an empty manager registry and no adapter, so one test's registrations never reach another.
#pragma once

#include "app/data_center_adapter/data_center_adapter.h"
#include "base/task/app_loops.h"
#include "data_center/datacenter_manager.h"

namespace data_center {

// Unpublishes the loops and registers a new adapter with an emptied manager.
inline void StartWithFreshAdapter() {
  async_task::AppLoops::ResetForTesting();
  DataCenterManager::GetInstance()->ResetForTesting();
  DataCenterAdapter::SetInstance(nullptr);
  DataCenterAdapter::GetInstance();
}

// Unpublishes the loops, drops the adapter and empties the manager's registry.
inline void DropAdapter() {
  async_task::AppLoops::ResetForTesting();
  DataCenterAdapter::SetInstance(nullptr);
  DataCenterManager::GetInstance()->ResetForTesting();
}

}  // namespace data_center
