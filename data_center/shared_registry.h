#pragma once
// Shared request registrations: several windows that want the same push stream (same key) share
// one server registration. The first caller's registration is passed on, a later caller's is
// passed on as a one-off get (so it receives its own full first answer while the existing
// registration carries the updates), and a cancel is passed on only when the last caller of the
// key lets go. Gets are never shared. Answer decoders map a reply's request id back to the
// stored request and the callers it is meant for.
//
// Thread safety: the k-line registry is used on the UI thread (charts) and on the data worker
// thread (next-page requests, answer matching). One mutex is held for the whole of each
// operation, since the three maps change together; log lines are composed under it and written
// after it is released, so nothing outside the registry runs while it is held.

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "data_center/structs/registration_requests.h"
#include "data_center/structs/requests.h"

namespace data_center {
namespace requst {

// Answer kind of a server push (ResultMsg::iVersion of pushed updates).
constexpr int kAnswerKindPush = 100;

template <class Traits>
class SharedRegistry {
 public:
  using Req = typename Traits::Req;

  static SharedRegistry& GetInstance() {
    static SharedRegistry instance;
    return instance;
  }

  // Records a get, push registration or cancel under *reqId and decides what is passed on:
  // sendReq becomes a copy of req (a later registration turned into a get), bNoSend is set when
  // nothing is to be passed on. False only for an ePushFlag outside 0-2; nothing is recorded.
  bool ManagerReq(const int32_t* reqId, const Req& req, Req* sendReq, bool* bNoSend);
  // Fills req with the stored request of *reqId and appends the callers the answer is for.
  // 1 when matched, 0 otherwise. ansKind 100 marks a server push.
  int GetReqInfo(const int32_t* reqId, const int* ansKind, Req* req, std::vector<int32_t>* reqIds);
  void Clear();

  static std::string KeyOf(const Req& req) { return Traits::Key(req); }

  // Snapshots for tests and diagnostics.
  std::map<int32_t, Req> ReqInfoMapForTesting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reqInfoMap_;
  }
  std::map<std::string, std::map<int32_t, bool>> RegCountMapForTesting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return regCountMap_;
  }
  std::map<std::string, int32_t> SendReqMapForTesting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sendReqMap_;
  }

 private:
  SharedRegistry() = default;

  mutable std::mutex mutex_;
  std::map<int32_t, Req> reqInfoMap_;
  std::map<std::string, std::map<int32_t, bool>> regCountMap_;
  std::map<std::string, int32_t> sendReqMap_;
};

// Formats into a 260-byte buffer as the key texts have always been written.
template <class... Args>
std::string FormatKey(const char* format, Args... args) {
  char buf[260];
  std::snprintf(buf, sizeof(buf), format, args...);
  return buf;
}

struct KLineTraits {
  using Req = structs::RegKLine_req;
  static constexpr const char* kPrefix = "[datacenter::requst::RegKLineRequst]";
  static std::string Key(const Req& r) {
    return FormatKey("%2d_%s_%d", static_cast<int>(r.market), r.code.c_str(), r.eLineType);
  }
};

struct TransDataTraits {
  using Req = structs::RegTransData_req;
  static constexpr const char* kPrefix = "[datacenter::requst::HQ_RegTransData]";
  static std::string Key(const Req& r) {
    return FormatKey("%2d_%s_%d_%d_%d", static_cast<int>(r.market), r.code.c_str(), r.iStart,
                     r.iNum, r.iExtra);
  }
};

struct OrderQueueTraits {
  using Req = structs::RegOrderQueue_req;
  static constexpr const char* kPrefix = "[datacenter::requst::HQ_RegOrderQueue]";
  static std::string Key(const Req& r) {
    return FormatKey("%2d_%s", static_cast<int>(r.market), r.code.c_str());
  }
};

using RegKLineRequst = SharedRegistry<KLineTraits>;
using HQ_RegTransData = SharedRegistry<TransDataTraits>;
using HQ_RegOrderQueue = SharedRegistry<OrderQueueTraits>;

// Writes one registry log line at the given level (0 info, 1 warning).
void WriteRegistryLog(int level, const std::string& line);

template <class Traits>
bool SharedRegistry<Traits>::ManagerReq(const int32_t* reqId, const Req& req, Req* sendReq,
                                        bool* bNoSend) {
  const int32_t id = *reqId;
  const std::string key = Traits::Key(req);
  std::string line;
  int level = 0;
  bool result = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    *sendReq = req;
    char buf[512];
    switch (req.ePushFlag) {
      case structs::kPushGet:
        reqInfoMap_[id] = req;
        std::snprintf(buf, sizeof(buf), "%sManagerReq->GET,reqid:%d,reqStr:%s,", Traits::kPrefix,
                      id, key.c_str());
        break;
      case structs::kPushRegister: {
        reqInfoMap_[id] = req;
        auto it = regCountMap_.find(key);
        if (it == regCountMap_.end()) {
          regCountMap_[key][id] = false;
          sendReqMap_[key] = id;
          std::snprintf(buf, sizeof(buf), "%sManagerReq->Reg,reqid:%d,reqStr:%s,count:1,--Reg",
                        Traits::kPrefix, id, key.c_str());
        } else {
          it->second[id] = false;
          sendReq->ePushFlag = structs::kPushGet;
          std::snprintf(buf, sizeof(buf), "%sManagerReq->Reg,reqid:%d,reqStr:%s,count:%d,--Reg",
                        Traits::kPrefix, id, key.c_str(), static_cast<int>(it->second.size()));
        }
        break;
      }
      case structs::kPushCancel: {
        auto it = regCountMap_.find(key);
        if (it == regCountMap_.end()) {
          level = 1;
          std::snprintf(buf, sizeof(buf),
                        "%sManagerReq->Reg,reqid:%d,reqStr:%s, --cancel fail, no reqinfo",
                        Traits::kPrefix, id, key.c_str());
          break;
        }
        it->second.erase(id);
        if (!it->second.empty()) {
          auto sender = sendReqMap_.find(key);
          if (sender != sendReqMap_.end() && sender->second != id) reqInfoMap_.erase(id);
          std::snprintf(buf, sizeof(buf), "%sManagerReq->Reg,reqid:%d,reqStr:%s,count:%d,--UnReg",
                        Traits::kPrefix, id, key.c_str(), static_cast<int>(it->second.size()));
          *bNoSend = true;
          break;
        }
        regCountMap_.erase(it);
        int32_t sender_id = 0;
        auto sender = sendReqMap_.find(key);
        if (sender != sendReqMap_.end()) {
          sender_id = sender->second;
          sendReqMap_.erase(sender);
        }
        reqInfoMap_.erase(sender_id);
        if (sender_id != id) reqInfoMap_.erase(id);
        std::snprintf(buf, sizeof(buf), "%sManagerReq->Reg,reqid:%d,reqStr:%s,count:0,--UnReg",
                      Traits::kPrefix, id, key.c_str());
        break;
      }
      default:
        level = 1;
        result = false;
        std::snprintf(buf, sizeof(buf), "%s ePushFlag error,reqid:%d,reqStr:%s,push_flag:%d",
                      Traits::kPrefix, id, key.c_str(), req.ePushFlag);
        break;
    }
    line = buf;
  }
  WriteRegistryLog(level, line);
  return result;
}

template <class Traits>
int SharedRegistry<Traits>::GetReqInfo(const int32_t* reqId, const int* ansKind, Req* req,
                                       std::vector<int32_t>* reqIds) {
  const int32_t id = *reqId;
  std::string line;
  int result = 1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    char buf[512];
    auto info = reqInfoMap_.find(id);
    if (info == reqInfoMap_.end()) {
      std::snprintf(buf, sizeof(buf), "%sGetReqInfo->PUSH, NO SAVE,reqid:%d", Traits::kPrefix, id);
      line = buf;
      result = 0;
    } else {
      *req = info->second;
      if (req->ePushFlag == structs::kPushGet) {
        reqInfoMap_.erase(info);
        reqIds->push_back(id);
      } else if (req->ePushFlag == structs::kPushRegister) {
        const std::string key = Traits::Key(*req);
        auto count = regCountMap_.find(key);
        if (count == regCountMap_.end()) {
          std::snprintf(buf, sizeof(buf), "%sGetReqInfo->PUSH,REG,NO COUNT2,reqid:%d,reqStr:%s,",
                        Traits::kPrefix, id, key.c_str());
          line = buf;
          result = 0;
        } else if (*ansKind == kAnswerKindPush) {
          for (const auto& [holder, answered] : count->second)
            if (answered) reqIds->push_back(holder);
        } else {
          reqIds->push_back(id);
          auto holder = count->second.find(id);
          if (holder != count->second.end()) {
            holder->second = true;
          } else {
            std::snprintf(buf, sizeof(buf), "%sGetReqInfo->PUSH,REG,NO COUNT1,reqid:%d,reqStr:%s,",
                          Traits::kPrefix, id, key.c_str());
            line = buf;
            result = 0;
          }
        }
      }
    }
  }
  if (!line.empty()) WriteRegistryLog(1, line);
  return result;
}

template <class Traits>
void SharedRegistry<Traits>::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  reqInfoMap_.clear();
  regCountMap_.clear();
  sendReqMap_.clear();
}

}  // namespace requst

// Request cache of the quote service; nothing adds to it today, but the connection-loss reset
// reports and empties it.
class StockHqReqManager {
 public:
  static StockHqReqManager* GetInstance();
  void ClearCache();

 private:
  StockHqReqManager() = default;
  std::mutex mutex_;
  std::map<int32_t, int32_t> reqMap_;
  std::vector<int32_t> unusedList_;
};

}  // namespace data_center
