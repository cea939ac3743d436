#include "watchlist/zxg_mgr_center.h"

#include <algorithm>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/singletons/singleton_resets.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "webapi/web_signal_hubs.h"
#include "webapi/zxg_requests.h"

namespace {
constexpr int kBatchTooLargeToAdd = 6;
constexpr int kBatchTooLargeToDelete = 7;
}  // namespace

ZxgMgrCenter* ZxgMgrCenter::GetInstance() {
  static ZxgMgrCenter center;
  return &center;
}

QRVL_SINGLETON_RESET("ZxgMgrCenter", platform::ResetLayer::kApplication, [] {
  ZxgMgrCenter::GetInstance()->Clear();
  ZxgMgrCenter::GetInstance()->SetWebClient(nullptr);
});

ZxgMgrCenter::ZxgMgrCenter()
    : groups_(data_web_signal::GetZxgSignalHub()->m_sigGetZxgGroup,
              [this](bool ok, const data_web_signal::GetZxgGroupRsp& r) { OnGroups(ok, r); }),
      lists_(data_web_signal::GetZxgSignalHub()->m_sigGetZxgList,
             [this](bool ok, const data_web_signal::ZxgListRsp& r) { OnList(ok, r); }),
      adds_(data_web_signal::GetZxgSignalHub()->m_sigAddZxgToGroup,
            [this](bool ok, const data_web_signal::UpdateZxgRsp& r) { OnChanged(ok, r); }),
      deletes_(data_web_signal::GetZxgSignalHub()->m_sigDeleteZxg,
               [this](bool ok, const data_web_signal::UpdateZxgRsp& r) { OnChanged(ok, r); }) {
  // The process-wide instance may be made on any thread; it belongs to the first checked call.
  QRVL_DETACH_FROM_THREAD(thread_checker_);
}

ZxgMgrCenter::~ZxgMgrCenter() = default;

DataWeb& ZxgMgrCenter::Web() {
  return web_ ? *web_ : *DataWeb::GetInstance();
}

void ZxgMgrCenter::Load() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  HttpRequestInfo request = MakeGetZxgGroupRequest(Web());
  groups_.Expect(request.id);
  Web().GetZxgGroup(request);
  AskList();
}

void ZxgMgrCenter::AskList() {
  HttpRequestZxgInfo request = MakeGetZxgListRequest(Web(), 0);
  lists_.Expect(request.id);
  Web().GetZxgList(request);
}

void ZxgMgrCenter::Clear() {
  plates_.clear();
  group_ids_.clear();
  held_.clear();
  QRVL_DETACH_FROM_THREAD(thread_checker_);
}

bool ZxgMgrCenter::IsInZxg(short market, const std::wstring& code, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (plate_id < -1 || plate_id >= kPlateCount) return false;
  const Security security{market, code};
  bool held = false;
  if (plate_id == -1) {
    for (const auto& [plate, securities] : held_) held = held || securities.count(security) > 0;
  } else {
    auto it = held_.find(plate_id);
    held = it != held_.end() && it->second.count(security) > 0;
  }
  return held && data_center::CPTDBEngine::GetInstance()->IsStockCodeExist(market, WideToAnsi(code));
}

std::wstring ZxgMgrCenter::GroupOf(int plate_id) const {
  if (plate_id < 0 || static_cast<size_t>(plate_id) >= group_ids_.size()) return std::wstring();
  return AnsiToWide(group_ids_[static_cast<size_t>(plate_id)]);
}

void ZxgMgrCenter::SendAdd(const std::vector<std::wstring>& keys, int plate_id) {
  HttpRequestZxgInfo request = MakeAddZxgToGroupRequest(Web(), keys, GroupOf(plate_id), plate_id);
  adds_.Expect(request.id);
  Web().AddZxgToGroup(request);
}

void ZxgMgrCenter::SendDelete(const std::vector<std::wstring>& keys, int plate_id) {
  HttpRequestZxgInfo request = MakeDeleteZxgRequest(Web(), keys, plate_id);
  deletes_.Expect(request.id);
  Web().DeleteZxg(request);
}

int ZxgMgrCenter::AddToZxg(short market, const std::wstring& code, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  SendAdd({ZxgStockKey(market, code)}, plate_id);
  return 0;
}

int ZxgMgrCenter::DelFromZxg(short market, const std::wstring& code, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  SendDelete({ZxgStockKey(market, code)}, plate_id);
  return 0;
}

int ZxgMgrCenter::AddToZxgBatchEx(const std::vector<ZxgStockItem>& items, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (items.size() > kBatchLimit) return kBatchTooLargeToAdd;
  std::vector<std::wstring> keys;
  for (const ZxgStockItem& item : items) keys.push_back(ZxgStockKey(item.market, AnsiToWide(item.code)));
  if (!keys.empty()) SendAdd(keys, plate_id);
  return 0;
}

int ZxgMgrCenter::DelFromZxgBatchEx(const std::vector<ZxgStockItem>& items) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (items.size() > kBatchLimit) return kBatchTooLargeToDelete;
  std::vector<std::wstring> keys;
  for (const ZxgStockItem& item : items) keys.push_back(ZxgStockKey(item.market, AnsiToWide(item.code)));
  if (!keys.empty()) SendDelete(keys, 0);
  return 0;
}

std::vector<ZxgPlateInfo> ZxgMgrCenter::GetPlateList() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  return plates_;
}

void ZxgMgrCenter::OnGroups(bool ok, const data_web_signal::GetZxgGroupRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  groups_.Forget(reply.id);
  if (!ok) {
    fw::log::LogInfo(L"ZxgMgrCenter::OnGroups|Enter, failed");
    return;
  }
  plates_.clear();
  group_ids_.clear();
  // The reply comes by ascending sort number: plate n is the nth group.
  for (const data_web_signal::ZxgServerGroup& group : reply.groups) {
    if (static_cast<int>(plates_.size()) == kPlateCount) break;
    plates_.push_back({static_cast<int>(plates_.size()), AnsiToWide(group.groupName)});
    group_ids_.push_back(group.id);
  }
  // The list may have come first: it is sorted into plates by group again.
  AskList();
}

void ZxgMgrCenter::OnList(bool ok, const data_web_signal::ZxgListRsp& list) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  lists_.Forget(list.id);
  if (!ok) {
    fw::log::LogInfo(L"ZxgMgrCenter::OnList|Enter, failed");
    return;
  }
  std::map<int, std::set<Security>> held;
  for (const data_web_signal::ZxgServerStock& stock : list.stocks) {
    // A group the plates do not list (or no groups yet) counts as the first plate.
    const std::string group = std::to_string(stock.groupId);
    auto it = std::find(group_ids_.begin(), group_ids_.end(), group);
    const int plate = it == group_ids_.end() ? 0 : static_cast<int>(it - group_ids_.begin());
    held[plate].insert({static_cast<short>(stock.market), stock.code});
  }
  const bool changed = held != held_;
  held_.swap(held);
  if (changed) GetZxgStockChangedSignal().emit(0, 0, list.rspPlateId);
}

void ZxgMgrCenter::OnChanged(bool ok, const data_web_signal::UpdateZxgRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  adds_.Forget(reply.id);
  deletes_.Forget(reply.id);
  if (!ok) {
    fw::log::LogInfo(L"ZxgMgrCenter::OnChanged|Enter, failed, plate:%d", reply.plateId);
    return;
  }
  AskList();
}
