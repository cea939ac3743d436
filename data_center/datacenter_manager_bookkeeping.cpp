// The manager's watch-list and block bookkeeping and the reset after a connection loss.

#include <cstdio>
#include <cstdlib>

#include "data_center/datacenter_manager.h"
#include "data_center/net/hq_frame_builder.h"
#include "data_center/shared_registry.h"
#include "src/logmgr/fw_log.h"

namespace data_center {

namespace {

// Copies the settings between vBlockCode and ePushFlag, and the market.
void CopyBlockSettings(const structs::RegBlock2Stock_req& from, structs::RegBlock2Stock_req* to) {
  // The push flag and the block codes are left to the caller, so calling this again for each code
  // of one request rewrites the same settings without losing codes already collected.
  to->market = from.market;
  to->iCarried1 = from.iCarried1;
  to->iCarried2 = from.iCarried2;
  to->eStockHqData = from.eStockHqData;
  to->eStockDataEnv = from.eStockDataEnv;
  to->iCarried3 = from.iCarried3;
  to->iCarried4 = from.iCarried4;
  to->bCarried = from.bCarried;
}

constexpr const char* kBlockLog = "[datacenter::DataCenterManager::ManagerReq_block2Stock]";

}  // namespace

// Pads the market to two characters so that StockFromKey can split at a fixed place: market 1 and
// code "600000" give " 1600000". The market must therefore fit in two characters. The buffer holds
// 25 characters plus the NUL, and a longer key is cut.
std::string DataCenterManager::StockKeyOf(int16_t market, const std::string& code) {
  char buf[26];
  std::snprintf(buf, sizeof(buf), "%2d%s", static_cast<int>(market), code.c_str());
  return buf;
}

// Reverses StockKeyOf: in " 1600000" atoi skips the blank and gives market 1, and the rest is the
// code "600000". A key of two characters or fewer gives an empty code.
structs::StkInfo DataCenterManager::StockFromKey(const std::string& key) {
  structs::StkInfo s;
  s.market = static_cast<int16_t>(std::atoi(key.substr(0, 2).c_str()));
  s.code = key.size() > 2 ? key.substr(2) : std::string();
  return s;
}

// The two settings are part of the key, so the same block asked for with other data is held
// separately: market 1, code "AB" and settings 3 and 0 give "01AB30". The index i must be below
// vBlockCode.size().
std::string DataCenterManager::BlockKeyOf(const structs::RegBlock2Stock_req& req, size_t i) {
  char buf[260];
  std::snprintf(buf, sizeof(buf), "%02d%s%d%d", static_cast<int>(req.market),
                req.vBlockCode[i].c_str(), req.eStockHqData, req.eStockDataEnv);
  return buf;
}

// optStockIndex_ maps each stock to the ids holding it, and the combined request is rebuilt from
// that index after each change. For example, id 1 registers A and id 2 registers B, which sends A
// and B. Cancelling 2 removes B, and A is registered again under a fresh id.
bool DataCenterManager::ManagerReq_optStockHq(int32_t* reqId,
                                              const structs::RegOptStockHq_req& req,
                                              structs::RegOptStockHq_req* combined) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(uiThread_);
  // Rebuilds the list in key order with each held stock once, however many ids hold it. The
  // request's own market is set to 0 since each stock carries its market.
  auto fill = [&] {
    combined->vStock.clear();
    for (const auto& [key, ids] : optStockIndex_) combined->vStock.push_back(StockFromKey(key));
    combined->market = 0;
  };
  if (req.ePushFlag == structs::kPushRegister) {
    for (const auto& s : req.vStock) optStockIndex_[StockKeyOf(s.market, s.code)].insert(*reqId);
    fill();
    combined->ePushFlag = structs::kPushRegister;
    // The record holds the combined list, not just this caller's stocks, so a later cancel also
    // walks stocks that other ids hold.
    optReqMap_[*reqId] = *combined;
    optCurrentReqId_ = *reqId;
    return true;
  }
  if (req.ePushFlag != structs::kPushCancel) return false;
  auto stored = optReqMap_.find(*reqId);
  // An unknown id counts as success and leaves *reqId and *combined as they were.
  if (stored == optReqMap_.end()) return true;
  // Copied because the erase below destroys the stored record while its stocks are still needed.
  const structs::RegOptStockHq_req old = stored->second;
  optReqMap_.erase(stored);
  for (const auto& s : old.vStock) {
    auto it = optStockIndex_.find(StockKeyOf(s.market, s.code));
    if (it == optStockIndex_.end()) continue;
    // Erasing an id that does not hold the stock does nothing, so stocks listed only through the
    // combined record keep their real holders.
    it->second.erase(*reqId);
    if (it->second.empty()) optStockIndex_.erase(it);
  }
  fill();
  if (!optStockIndex_.empty()) {
    // The remaining stocks are registered afresh under a new id.
    *reqId = net::NextRequestId();
    combined->ePushFlag = structs::kPushRegister;
  } else {
    // No stock is left, so the id stays the same and the cancel goes out with an empty list.
    combined->ePushFlag = structs::kPushCancel;
  }
  optReqMap_[*reqId] = *combined;
  optCurrentReqId_ = *reqId;
  return true;
}

// Counts holders per block key, so that only the first registration and the last cancel of a key
// reach push. If id 7 registers X and then id 8 registers X and Y, X goes to get and Y to push for
// id 8. Codes are appended to both outputs without clearing them, so the caller passes them in
// empty.
bool DataCenterManager::ManagerReq_block2Stock(int32_t* reqId,
                                               const structs::RegBlock2Stock_req& req,
                                               structs::RegBlock2Stock_req* get,
                                               structs::RegBlock2Stock_req* push) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(uiThread_);
  const int32_t id = *reqId;
  switch (req.ePushFlag) {
    // A plain get is recorded under its id but takes no hold on any key, so it does not affect
    // when a block is cancelled.
    case structs::kPushGet:
      *get = req;
      blockReqMap_[id] = req;
      for (const auto& code : req.vBlockCode)
        fw::log::LogInfo("%s,RegBlock2Stock->GET,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
                         "E_STOCK_DATA_ENV:%d",
                         kBlockLog, id, code.c_str(), req.eStockHqData, req.eStockDataEnv);
      return true;
    case structs::kPushRegister:
      blockReqMap_[id] = req;
      for (size_t i = 0; i < req.vBlockCode.size(); ++i) {
        const std::string key = BlockKeyOf(req, i);
        const std::string& code = req.vBlockCode[i];
        auto it = blockKeyHolders_.find(key);
        if (it != blockKeyHolders_.end()) {
          // The holders form a set, so the same id registering a key again does not raise the
          // count; a code repeated within one request lands here the second time.
          it->second.insert(id);
          CopyBlockSettings(req, get);
          get->ePushFlag = structs::kPushGet;
          get->vBlockCode.push_back(code);
          fw::log::LogInfo("%s,RegBlock2Stock->Reg,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
                           "E_STOCK_DATA_ENV:%d,COUNT:%d,--Reg",
                           kBlockLog, id, code.c_str(), req.eStockHqData, req.eStockDataEnv,
                           static_cast<int>(it->second.size()));
        } else {
          blockKeyHolders_[key] = {id};
          CopyBlockSettings(req, push);
          push->ePushFlag = req.ePushFlag;
          push->vBlockCode.push_back(code);
          // The first holder becomes the owner and stays so until the last holder leaves, even if
          // it cancels earlier itself.
          blockKeyOwner_[key] = id;
          fw::log::LogInfo("%s,RegBlock2Stock->Reg,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
                           "E_STOCK_DATA_ENV:%d,COUNT:1,--Reg",
                           kBlockLog, id, code.c_str(), req.eStockHqData, req.eStockDataEnv);
        }
      }
      return true;
    case structs::kPushCancel:
      for (size_t i = 0; i < req.vBlockCode.size(); ++i) {
        const std::string key = BlockKeyOf(req, i);
        const std::string& code = req.vBlockCode[i];
        auto it = blockKeyHolders_.find(key);
        // A key nobody holds is logged and skipped; the remaining codes are still handled and the
        // call returns true.
        if (it == blockKeyHolders_.end()) {
          fw::log::LogWarning("%s,RegBlock2Stock->Reg,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
                              "E_STOCK_DATA_ENV:%d,--cancel fail,no reqinfo",
                              kBlockLog, id, code.c_str(), req.eStockHqData, req.eStockDataEnv);
          continue;
        }
        it->second.erase(id);
        if (!it->second.empty()) {
          auto owner = blockKeyOwner_.find(key);
          // While others hold the key, a leaving owner keeps its record and another holder loses
          // its own. If 7 owns X and 8 also holds it, a cancel by 7 leaves record 7 in place until
          // 8 cancels too.
          if (owner != blockKeyOwner_.end() && owner->second != id) blockReqMap_.erase(id);
          fw::log::LogInfo("%s,RegBlock2Stock->Reg,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
                           "E_STOCK_DATA_ENV:%d,COUNT:%d,--UnReg",
                           kBlockLog, id, code.c_str(), req.eStockHqData, req.eStockDataEnv,
                           static_cast<int>(it->second.size()));
          continue;
        }
        // The last holder is gone, so the key is dropped and the cancel is passed on through push.
        blockKeyHolders_.erase(it);
        CopyBlockSettings(req, push);
        push->ePushFlag = req.ePushFlag;
        push->vBlockCode.push_back(code);
        int32_t owner_id = 0;
        auto owner = blockKeyOwner_.find(key);
        if (owner != blockKeyOwner_.end()) {
          owner_id = owner->second;
          blockKeyOwner_.erase(owner);
        }
        // The owner may have left earlier with its record kept, so that record goes now, together
        // with the one of the id cancelling last.
        blockReqMap_.erase(owner_id);
        if (owner_id != id) blockReqMap_.erase(id);
        fw::log::LogInfo("%s,RegBlock2Stock->Reg,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
                         "E_STOCK_DATA_ENV:%d,COUNT:0,--UnReg",
                         kBlockLog, id, code.c_str(), req.eStockHqData, req.eStockDataEnv);
      }
      return true;
    // An unknown flag changes no bookkeeping and neither output.
    default:
      for (const auto& code : req.vBlockCode)
        fw::log::LogWarning("%s push_flag error,reqid:%d,vBlockCode:%s,E_STOCK_HQ_DATA:%d,"
                            "E_STOCK_DATA_ENV:%d,E_HQ_PUSH_REG:%d",
                            kBlockLog, id, code.c_str(), req.eStockHqData, req.eStockDataEnv,
                            req.ePushFlag);
      return false;
  }
}

// Emptying the holder maps makes the next registration of each block count as the first again, so
// it goes to push rather than get.
void DataCenterManager::ClearAllReqInfo() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(uiThread_);
  StockHqReqManager::GetInstance()->ClearCache();
  requst::RegKLineRequst::GetInstance().Clear();
  requst::HQ_RegTransData::GetInstance().Clear();
  requst::HQ_RegOrderQueue::GetInstance().Clear();
  // A cancel of an earlier id then finds its record but no stock to release; if nothing was
  // registered since, it yields a cancel with an empty list.
  optStockIndex_.clear();
  optCurrentReqId_ = -1;
  blockReqMap_.clear();
  blockKeyHolders_.clear();
  blockKeyOwner_.clear();
}

}  // namespace data_center
