/*
 * Carries the non-template side of the shared registries: the log writer that ManagerReq and
 * GetReqInfo call once their lock is released, and the reset hooks. One hook empties the three
 * registries one after another, each under its own mutex; the other goes through
 * StockHqReqManager, which reports its sizes as it clears.
 */
#include "data_center/shared_registry.h"

#include "src/logmgr/fw_log.h"
#include "platform/singletons/singleton_resets.h"

namespace data_center {
namespace requst {

void WriteRegistryLog(int level, const std::string& line) {
  // The finished line goes in as an argument to "%s", so a percent sign in it is printed as text,
  // not read as a format.
  if (level == 0)
    fw::log::LogInfo("%s", line.c_str());
  else
    fw::log::LogWarning("%s", line.c_str());
}

}  // namespace requst

// The three shared registrations are templates defined in the header; their one reset is here.
QRVL_SINGLETON_RESET("SharedRegistries", platform::ResetLayer::kService, [] {
  requst::RegKLineRequst::GetInstance().Clear();
  requst::HQ_RegTransData::GetInstance().Clear();
  requst::HQ_RegOrderQueue::GetInstance().Clear();
});

StockHqReqManager* StockHqReqManager::GetInstance() {
  static StockHqReqManager instance;
  return &instance;
}

QRVL_SINGLETON_RESET("StockHqReqManager", platform::ResetLayer::kService,
                     [] { StockHqReqManager::GetInstance()->ClearCache(); });

void StockHqReqManager::ClearCache() {
  size_t req_size = 0;
  size_t unused_size = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    req_size = reqMap_.size();
    unused_size = unusedList_.size();
    reqMap_.clear();
  }
  fw::log::LogMessage(__FILE__, __LINE__, "data_center::StockHqReqManager::ClearCache", 1)
      << "req_map_size=" << req_size << ", unused_list_size=" << unused_size;
}

}  // namespace data_center
