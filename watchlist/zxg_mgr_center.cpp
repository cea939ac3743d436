#include "watchlist/zxg_mgr_center.h"

#include <algorithm>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/singletons/singleton_resets.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "shell/ui_data/web_answer_receiver.h"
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
    : groups_(ui_data::web_answers::GetZxgGroup{},
              [this](bool ok, const data_web_signal::GetZxgGroupRsp& r) { OnGroups(ok, r); }),
      lists_(ui_data::web_answers::GetZxgList{},
             [this](bool ok, const data_web_signal::ZxgListRsp& r) { OnList(ok, r); }),
      adds_(ui_data::web_answers::AddZxgToGroup{},
            [this](bool ok, const data_web_signal::UpdateZxgRsp& r) { OnChanged(ok, r); }),
      deletes_(ui_data::web_answers::DeleteZxg{},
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
  if (stopped_) return;
  HttpRequestInfo request = MakeGetZxgGroupRequest(Web());
  groups_asked_ = request.id;
  groups_.Expect(request.id);
  Web().GetZxgGroup(request);
  AskList();
}

void ZxgMgrCenter::AskList() {
  HttpRequestZxgInfo request = MakeGetZxgListRequest(Web(), 0);
  list_asked_ = request.id;
  lists_.Expect(request.id);
  Web().GetZxgList(request);
}

bool ZxgMgrCenter::Settled() const {
  return groups_answered_ >= groups_asked_ && list_shown_ >= list_asked_;
}

void ZxgMgrCenter::Clear() {
  ForgetRequestOrder();
  plates_.clear();
  group_ids_.clear();
  held_.clear();
  stopped_ = false;
  ClearZxgPlates();
  QRVL_DETACH_FROM_THREAD(thread_checker_);
}

bool ZxgMgrCenter::IsInZxg(short market, const std::wstring& code, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (plate_id < -1 || plate_id >= kPlateCount) return false;
  auto holds = [&](const std::vector<ZxgStockInfo>& stocks) {
    return std::any_of(stocks.begin(), stocks.end(),
                       [&](const ZxgStockInfo& s) { return s.market == market && s.code == code; });
  };
  bool held = false;
  if (plate_id == -1) {
    for (const auto& [plate, securities] : held_) held = held || holds(securities);
  } else {
    auto it = held_.find(plate_id);
    held = it != held_.end() && holds(it->second);
  }
  return held && data_center::CPTDBEngine::GetInstance()->IsStockCodeExist(market, WideToAnsi(code));
}

void ZxgMgrCenter::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  stopped_ = true;
  fw::log::LogInfo("ZxgMgrCenter::Stop");
}

std::wstring ZxgMgrCenter::GroupOf(int plate_id) const {
  if (plate_id < 0 || static_cast<size_t>(plate_id) >= group_ids_.size()) return std::wstring();
  return AnsiToWide(group_ids_[static_cast<size_t>(plate_id)]);
}

void ZxgMgrCenter::SendAdd(const std::vector<std::wstring>& keys, int plate_id) {
  if (stopped_) return;
  HttpRequestZxgInfo request = MakeAddZxgToGroupRequest(Web(), keys, GroupOf(plate_id), plate_id);
  adds_.Expect(request.id);
  Web().AddZxgToGroup(request);
}

void ZxgMgrCenter::SendDelete(const std::vector<std::wstring>& keys, int plate_id) {
  if (stopped_) return;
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
  std::vector<ZxgPlateInfo> plates;
  for (const ZxgPlateRecord& plate : plates_) plates.push_back({plate.plate_id, plate.name});
  return plates;
}

void ZxgMgrCenter::LoadPlateInfo() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (ZxgPlateRecord& plate : plates_) plate.count = GetZxgCount(plate.plate_id);
  std::stable_sort(plates_.begin(), plates_.end(), ZxgPlateBefore);
}

std::vector<ZxgPlateRecord> ZxgMgrCenter::GetPlateRecords() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  return plates_;
}

std::wstring ZxgMgrCenter::GetPlateName(int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (const ZxgPlateRecord& plate : plates_)
    if (plate.plate_id == plate_id) return plate.name;
  return std::wstring();
}

int ZxgMgrCenter::GetZxgCount(int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  std::vector<ZxgStockInfo> stocks;
  return GetZxgPlate(plate_id)->GetZxgList(stocks);
}

void ZxgMgrCenter::SetLocalCopy(std::vector<ZxgPlateRecord> plates, std::map<int, std::vector<ZxgStockInfo>> stocks) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  plates_ = std::move(plates);
  group_ids_.clear();
  std::stable_sort(plates_.begin(), plates_.end(), ZxgPlateBefore);
  Publish(stocks);
  for (ZxgPlateRecord& plate : plates_) plate.count = GetZxgCount(plate.plate_id);
  GetZxgPlateChangedSignal().emit(3, 0, -1);
}

void ZxgMgrCenter::Publish(const std::map<int, std::vector<ZxgStockInfo>>& stocks) {
  std::set<int> changed;
  for (const auto& [plate, list] : stocks) {
    auto it = held_.find(plate);
    if (it == held_.end() || it->second.size() != list.size() ||
        !std::equal(list.begin(), list.end(), it->second.begin(),
                    [](const ZxgStockInfo& a, const ZxgStockInfo& b) { return a.market == b.market && a.code == b.code; }))
      changed.insert(plate);
  }
  for (const auto& [plate, list] : held_)
    if (!list.empty() && stocks.count(plate) == 0) changed.insert(plate);
  held_ = stocks;
  for (int plate : changed) {
    auto it = held_.find(plate);
    GetZxgPlate(plate)->SetStocks(it == held_.end() ? std::vector<ZxgStockInfo>() : it->second);
  }
  for (ZxgPlateRecord& record : plates_) record.count = GetZxgCount(record.plate_id);
  // Each plate whose list changed is told, so a page showing one plate hears of its own.
  for (int plate : changed) GetZxgStockChangedSignal().emit(0, 0, plate);
}

void ZxgMgrCenter::OnGroups(bool ok, const data_web_signal::GetZxgGroupRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  groups_.Forget(reply.id);
  if (stopped_) return;
  groups_answered_ = std::max(groups_answered_, reply.id);
  if (!ok) {
    fw::log::LogInfo(L"ZxgMgrCenter::OnGroups|Enter, failed");
    return;
  }
  plates_.clear();
  group_ids_.clear();
  // The reply comes by ascending sort number: plate n is the nth group, and its position key
  // keeps that order.
  for (const data_web_signal::ZxgServerGroup& group : reply.groups) {
    if (static_cast<int>(plates_.size()) == kPlateCount) break;
    ZxgPlateRecord record;
    record.plate_id = static_cast<int>(plates_.size());
    record.name = AnsiToWide(group.groupName);
    wchar_t key[16];
    swprintf(key, 16, L"%08d", record.plate_id);
    record.position_key = key;
    record.type = record.plate_id == 0 ? 0 : 1;
    plates_.push_back(record);
    group_ids_.push_back(group.id);
  }
  GetZxgPlateChangedSignal().emit(3, 0, -1);
  // The list may have come first: it is sorted into plates by group again.
  AskList();
}

void ZxgMgrCenter::OnList(bool ok, const data_web_signal::ZxgListRsp& list) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  lists_.Forget(list.id);
  if (stopped_) return;
  // Replies may overtake each other: a list asked for earlier than the one shown is older than
  // it, and would bring back what a later change removed (or take away what it added).
  if (list.id < list_shown_) {
    fw::log::LogInfo(L"ZxgMgrCenter::OnList|an older list came after a newer one, dropped");
    return;
  }
  list_shown_ = list.id;
  if (!ok) {
    fw::log::LogInfo(L"ZxgMgrCenter::OnList|Enter, failed");
    return;
  }
  std::map<int, std::vector<ZxgStockInfo>> held;
  for (const data_web_signal::ZxgServerStock& stock : list.stocks) {
    // A group the plates do not list (or no groups yet) counts as the first plate.
    const std::string group = std::to_string(stock.groupId);
    auto it = std::find(group_ids_.begin(), group_ids_.end(), group);
    const int plate = it == group_ids_.end() ? 0 : static_cast<int>(it - group_ids_.begin());
    std::vector<ZxgStockInfo>& stocks = held[plate];
    const bool seen = std::any_of(stocks.begin(), stocks.end(), [&](const ZxgStockInfo& s) {
      return s.market == static_cast<int16_t>(stock.market) && s.code == stock.code;
    });
    if (seen) continue;
    ZxgStockInfo info;
    info.market = static_cast<int16_t>(stock.market);
    info.code = stock.code;
    info.position = static_cast<int32_t>(stocks.size());
    stocks.push_back(info);
  }
  Publish(held);
}

void ZxgMgrCenter::OnChanged(bool ok, const data_web_signal::UpdateZxgRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  adds_.Forget(reply.id);
  deletes_.Forget(reply.id);
  if (stopped_) return;
  if (!ok) {
    fw::log::LogInfo(L"ZxgMgrCenter::OnChanged|Enter, failed, plate:%d", reply.plateId);
    return;
  }
  AskList();
}
