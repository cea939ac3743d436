/*
 * Gathers the folders and the compression flag into one parameter block, which the manager must
 * accept before the updater starts; a false result means this call never reached GlobalDataMgr.
 */
#include "app/data_center_init/init_data_center.h"

#include "app/global_data_mgr/global_data_mgr.h"
#include "base/files/app_paths.h"
#include "data_center/datacenter_manager.h"
#include "data_center/hq_settings.h"

namespace data_center {

bool InitDataCenter() {
  structs::DataCenterInitParam param;
  param.sHomeDir = GetHomeDir();
  param.sCacheDir = GetAppDataDir();
  // A missing file or key reads as 1: compressed.
  param.bCompress = ReadCompressFlag(ServerIniPath());
  if (!DataCenterManager::GetInstance()->Init(param)) return false;
  GlobalDataMgr::GetInstance()->Init();
  return true;
}

}  // namespace data_center
