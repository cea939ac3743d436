/*
 * Keeps a local copy of the watch-list in step with the web service. A request that changes stocks
 * is filed by its id in pending_, and the reply's handler takes it out, applies it to held_ and
 * asks for the whole list again. OnGroups rebuilds the plates and OnList sorts the stocks into
 * them by group id, so a groups reply is followed by another list request. Changed lists go to the
 * plate objects first, then the counts are taken from those objects, and only then are the pages
 * signalled. Growing request ids tell a late list from a newer one.
 */
#include "watchlist/zxg_mgr_center.h"

#include <algorithm>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/singletons/singleton_resets.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"
#include "webapi/zxg_requests.h"

namespace {
// Shown for plate 0 when the service sends its default group without a name.
constexpr wchar_t kDefaultPlateName[] = L"默认";

// The position is left out, so two lists are equal when the same stocks stand in the same order.
bool SameStock(const ZxgStockInfo& a, const ZxgStockInfo& b) { return a.market == b.market && a.code == b.code; }

}  // namespace

// The keys keep the order of the stocks; SendPlateOrder depends on this, since that order is what
// it sends.
std::vector<std::wstring> ZxgMgrCenter::KeysOf(const std::vector<ZxgStockInfo>& stocks) {
  std::vector<std::wstring> keys;
  for (const ZxgStockInfo& stock : stocks) keys.push_back(ZxgStockKey(stock.market, stock.code));
  return keys;
}

ZxgMgrCenter* ZxgMgrCenter::GetInstance() {
  static ZxgMgrCenter center;
  return &center;
}

// Clear leaves the web client as it is, so the reset sets it to null separately, which brings back
// the process-wide client.
QRVL_SINGLETON_RESET("ZxgMgrCenter", platform::ResetLayer::kApplication, [] {
  ZxgMgrCenter::GetInstance()->Clear();
  ZxgMgrCenter::GetInstance()->SetWebClient(nullptr);
});

// The receivers' callbacks hold this, so the object must stay at one address; its copy operations
// are deleted. Adds and deletes have separate receivers but share OnChanged.
ZxgMgrCenter::ZxgMgrCenter()
    : groups_(ui_data::web_answers::GetZxgGroup{},
              [this](bool ok, const data_web_signal::GetZxgGroupRsp& r) { OnGroups(ok, r); }),
      lists_(ui_data::web_answers::GetZxgList{},
             [this](bool ok, const data_web_signal::ZxgListRsp& r) { OnList(ok, r); }),
      adds_(ui_data::web_answers::AddZxgToGroup{},
            [this](bool ok, const data_web_signal::UpdateZxgRsp& r) { OnChanged(ok, r); }),
      deletes_(ui_data::web_answers::DeleteZxg{},
               [this](bool ok, const data_web_signal::UpdateZxgRsp& r) { OnChanged(ok, r); }),
      moves_(ui_data::web_answers::MoveZxgStockBetweenGroups{},
             [this](bool ok, const data_web_signal::MoveZxgStockBetweenGroupsRsp& r) { OnMoved(ok, r); }),
      plate_removals_(ui_data::web_answers::DeleteZxgFromGroup{},
                      [this](bool ok, const data_web_signal::EditZxgGroupRsp& r) { OnPlateRemoval(ok, r); }),
      group_edits_(ui_data::web_answers::EditZxgGroup{},
                   [this](bool ok, const data_web_signal::EditZxgGroupRsp& r) { OnGroupEdited(ok, r); }),
      group_deletes_(ui_data::web_answers::DeleteZxgGroup{},
                     [this](bool ok, const data_web_signal::EditZxgGroupRsp& r) { OnGroupDeleted(ok, r); }) {
  // The process-wide instance may be made on any thread; it belongs to the first checked call.
  QRVL_DETACH_FROM_THREAD(thread_checker_);
}

ZxgMgrCenter::~ZxgMgrCenter() = default;

DataWeb& ZxgMgrCenter::Web() {
  return web_ ? *web_ : *DataWeb::GetInstance();
}

// Groups and list are asked for side by side, without waiting for the first. If the list wins, its
// stocks are sorted by the plates known then, and OnGroups asks for it again.
void ZxgMgrCenter::Load() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (stopped_) return;
  HttpRequestInfo request = MakeGetZxgGroupRequest(Web());
  groups_asked_ = request.id;
  groups_.Expect(request.id);
  Web().GetZxgGroup(request);
  AskList();
}

// May be called while an earlier list is still out. list_asked_ moves to the newest id, and OnList
// drops the older reply if it comes after the newer one.
void ZxgMgrCenter::AskList() {
  if (stopped_) return;
  HttpRequestZxgInfo request = MakeGetZxgListRequest(Web(), 0);
  list_asked_ = request.id;
  lists_.Expect(request.id);
  Web().GetZxgList(request);
}

// With lists 7 and 9 asked for, the arrival of 9 settles the list even if 7 is still out. A
// successful groups reply asks for one more list, so the answer is false again until that one
// comes. With nothing asked yet all four ids are 0 and the answer is true.
bool ZxgMgrCenter::Settled() const {
  return groups_answered_ >= groups_asked_ && list_shown_ >= list_asked_;
}

// The request ids go back to 0 with the rows; otherwise a client that numbers from the start would
// have its lists dropped as old. Detaching lets the next checked call bind the manager to its own
// thread.
void ZxgMgrCenter::Clear() {
  ForgetRequestOrder();
  plates_.clear();
  held_.clear();
  pending_.clear();
  guest_rows_.clear();
  current_plate_ = 0;
  stopped_ = false;
  ClearZxgPlates();
  QRVL_DETACH_FROM_THREAD(thread_checker_);
}

// Resolve reads this value when a call is made, so a later switch does not redirect a change
// already sent.
void ZxgMgrCenter::SetCurrentPlate(int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  current_plate_ = plate_id;
}

// Looks at the held rows alone, without the code table. The batch additions use it, so a held
// stock whose code the table lacks still counts as present there, though IsInZxg answers false for
// it.
bool ZxgMgrCenter::Holds(int plate_id, int16_t market, const std::wstring& code) const {
  auto holds = [&](const std::vector<ZxgStockInfo>& stocks) {
    return std::any_of(stocks.begin(), stocks.end(),
                       [&](const ZxgStockInfo& s) { return s.market == market && s.code == code; });
  };
  if (plate_id == -1) {
    return std::any_of(held_.begin(), held_.end(), [&](const auto& plate) { return holds(plate.second); });
  }
  auto it = held_.find(plate_id);
  return it != held_.end() && holds(it->second);
}

bool ZxgMgrCenter::IsInZxg(short market, const std::wstring& code, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Only -1 to 14 pass; kCurrentPlate (-2) is not resolved here and gives false.
  if (plate_id < -1 || plate_id >= kPlateCount) return false;
  return Holds(plate_id, market, code) &&
         data_center::CPTDBEngine::GetInstance()->IsStockCodeExist(market, WideToAnsi(code));
}

// Only sets the flag, which the senders and reply handlers test. Pending changes stay filed until
// their replies come or Clear drops them.
void ZxgMgrCenter::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  stopped_ = true;
  fw::log::LogInfo("ZxgMgrCenter::Stop");
}

// The pointer leads into plates_, so it must not be kept across anything that rebuilds or sorts
// the table.
ZxgPlateRecord* ZxgMgrCenter::FindPlate(int plate_id, bool with_deleted) {
  for (ZxgPlateRecord& plate : plates_)
    if (plate.plate_id == plate_id && (with_deleted || plate.status != kZxgPlateDeleted)) return &plate;
  return nullptr;
}

const ZxgPlateRecord* ZxgMgrCenter::FindPlate(int plate_id, bool with_deleted) const {
  // The cast only shares the search: the other overload changes nothing.
  return const_cast<ZxgMgrCenter*>(this)->FindPlate(plate_id, with_deleted);
}

// Empty has two meanings: no live plate with this id, or a plate without a server group.
// AddToZxgBatchEx calls FindPlate itself to tell them apart.
std::string ZxgMgrCenter::GetServerGroupId(int plate_id) const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const ZxgPlateRecord* plate = FindPlate(plate_id);
  return plate ? plate->group_id : std::string();
}

std::wstring ZxgMgrCenter::GroupOf(int plate_id) const {
  return AnsiToWide(GetServerGroupId(plate_id));
}

void ZxgMgrCenter::SendAdd(std::vector<ZxgStockInfo> stocks, int plate_id) {
  if (stopped_ || stocks.empty()) return;
  // The keys must be made before the stocks are moved into the pending change below.
  HttpRequestZxgInfo request = MakeAddZxgToGroupRequest(Web(), KeysOf(stocks), GroupOf(plate_id), plate_id);
  Pending change;
  change.kind = Pending::kAdd;
  change.plate = plate_id;
  change.stocks = std::move(stocks);
  // The change is filed and the receiver told of the id before the request goes out, so that the
  // reply finds both.
  pending_[request.id] = std::move(change);
  adds_.Expect(request.id);
  Web().AddZxgToGroup(request);
}

// The plate travels with the request only: the kDeleteAll kind makes OnChanged remove the stocks
// from all held plates.
void ZxgMgrCenter::SendDelete(std::vector<ZxgStockInfo> stocks, int plate_id) {
  if (stopped_ || stocks.empty()) return;
  HttpRequestZxgInfo request = MakeDeleteZxgRequest(Web(), KeysOf(stocks), plate_id);
  Pending change;
  change.kind = Pending::kDeleteAll;
  change.plate = plate_id;
  change.stocks = std::move(stocks);
  pending_[request.id] = std::move(change);
  deletes_.Expect(request.id);
  Web().DeleteZxg(request);
}

// Checks neither membership nor limits. A stock the plate already holds is sent too, and AddHere
// skips it when the reply comes.
int ZxgMgrCenter::AddToZxg(short market, const std::wstring& code, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const int plate = Resolve(plate_id);
  fw::log::LogInfo(L"[ZxgMgrCenter] AddToZxg market[%d] stock [%s] to plate[%d]", market, code.c_str(), plate);
  ZxgStockInfo stock;
  stock.market = market;
  stock.code = code;
  SendAdd({stock}, plate);
  return 0;
}

int ZxgMgrCenter::DelFromZxg(short market, const std::wstring& code, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  fw::log::LogInfo(L"[ZxgMgrCenter] DelFromZxg market[%d] stock [%s] from plate[%d]", market, code.c_str(),
                   plate_id);
  ZxgStockInfo stock;
  stock.market = market;
  stock.code = code;
  SendDelete({stock}, plate_id);
  return 0;
}

std::vector<ZxgPlateInfo> ZxgMgrCenter::GetPlateList() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  std::vector<ZxgPlateInfo> plates;
  for (const ZxgPlateRecord& plate : plates_)
    if (plate.status != kZxgPlateDeleted) plates.push_back({plate.plate_id, plate.name, plate.type});
  return plates;
}

// Counts are refreshed before the sort, which moves whole records. The stable sort leaves plates
// that compare equal in their present order.
void ZxgMgrCenter::LoadPlateInfo() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (ZxgPlateRecord& plate : plates_) plate.count = GetZxgCount(plate.plate_id);
  std::stable_sort(plates_.begin(), plates_.end(), ZxgPlateBefore);
}

std::vector<ZxgPlateRecord> ZxgMgrCenter::GetPlateRecords(bool with_deleted) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  std::vector<ZxgPlateRecord> plates;
  for (const ZxgPlateRecord& plate : plates_)
    if (with_deleted || plate.status != kZxgPlateDeleted) plates.push_back(plate);
  return plates;
}

std::wstring ZxgMgrCenter::GetPlateName(int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const ZxgPlateRecord* plate = FindPlate(plate_id);
  return plate ? plate->name : std::wstring();
}

// Counts from the plate object, not from held_, so SetStocks must have run before a count is
// taken. The vector is only there to receive the list.
int ZxgMgrCenter::GetZxgCount(int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  std::vector<ZxgStockInfo> stocks;
  return GetZxgPlate(plate_id)->GetZxgList(stocks);
}

// The plates must be in place before Publish, which writes the counts into their records. Pages
// hear of the changed stocks first and of the plates last.
void ZxgMgrCenter::SetLocalCopy(std::vector<ZxgPlateRecord> plates, std::map<int, std::vector<ZxgStockInfo>> stocks) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  plates_ = std::move(plates);
  std::stable_sort(plates_.begin(), plates_.end(), ZxgPlateBefore);
  Publish(stocks);
  for (ZxgPlateRecord& plate : plates_) plate.count = GetZxgCount(plate.plate_id);
  GetZxgPlateChangedSignal().emit(3, 0, -1);
}

// Finds the changed plates by comparing with the old copy, so held_ must be replaced only after
// both loops. Example: held 0:[A,B] and 1:[C], new 0:[A,B] and 2:[D]. Plate 2 is new and plate 1
// is gone, so both are signalled, plate 1 with an empty list, and plate 0 stays silent.
void ZxgMgrCenter::Publish(const std::map<int, std::vector<ZxgStockInfo>>& stocks) {
  std::set<int> changed;
  for (const auto& [plate, list] : stocks) {
    auto it = held_.find(plate);
    if (it == held_.end() || it->second.size() != list.size() ||
        !std::equal(list.begin(), list.end(), it->second.begin(), SameStock))
      changed.insert(plate);
  }
  for (const auto& [plate, list] : held_)
    if (!list.empty() && stocks.count(plate) == 0) changed.insert(plate);
  held_ = stocks;
  // All plate objects and counts are brought up to date before the first signal, so a page that
  // looks at another plate while handling one does not see old rows.
  for (int plate : changed) {
    auto it = held_.find(plate);
    GetZxgPlate(plate)->SetStocks(it == held_.end() ? std::vector<ZxgStockInfo>() : it->second);
  }
  for (ZxgPlateRecord& record : plates_) record.count = GetZxgCount(record.plate_id);
  // Each plate whose list changed is told, so a page showing one plate hears of its own.
  for (int plate : changed) GetZxgStockChangedSignal().emit(0, 0, plate);
}

// The order matters: the count is read from the plate object, and pages told by the signal read
// both. A plate without a held entry gets an empty list.
void ZxgMgrCenter::PlateListChanged(int plate_id, int kind) {
  auto it = held_.find(plate_id);
  GetZxgPlate(plate_id)->SetStocks(it == held_.end() ? std::vector<ZxgStockInfo>() : it->second);
  if (ZxgPlateRecord* plate = FindPlate(plate_id)) plate->count = GetZxgCount(plate_id);
  GetZxgStockChangedSignal().emit(kind, 0, plate_id);
}

void ZxgMgrCenter::AddHere(int plate_id, const std::vector<ZxgStockInfo>& stocks) {
  // Makes an empty entry when the plate has none yet.
  std::vector<ZxgStockInfo>& list = held_[plate_id];
  bool changed = false;
  for (const ZxgStockInfo& stock : stocks) {
    if (std::any_of(list.begin(), list.end(), [&](const ZxgStockInfo& s) { return SameStock(s, stock); })) continue;
    ZxgStockInfo added = stock;
    // The size before the append is the new row's place: a list of three gives position 3. As the
    // list grows in the loop, a stock given twice is added once.
    added.position = static_cast<int32_t>(list.size());
    list.push_back(added);
    changed = true;
  }
  if (changed) PlateListChanged(plate_id, 0);
}

void ZxgMgrCenter::RemoveHere(int plate_id, const std::vector<ZxgStockInfo>& stocks) {
  auto it = held_.find(plate_id);
  if (it == held_.end()) return;
  const size_t before = it->second.size();
  it->second.erase(std::remove_if(it->second.begin(), it->second.end(),
                                  [&](const ZxgStockInfo& s) {
                                    return std::any_of(stocks.begin(), stocks.end(),
                                                       [&](const ZxgStockInfo& g) { return SameStock(s, g); });
                                  }),
                   it->second.end());
  // A plate that held none of the stocks sends no signal; OnChanged relies on this when it tries
  // each plate in turn.
  if (it->second.size() != before) PlateListChanged(plate_id, 0);
}

// Taking the change out means it is applied at most once: a second reply with the same id finds
// nothing.
bool ZxgMgrCenter::TakePending(int64_t request_id, Pending* out) {
  auto it = pending_.find(request_id);
  if (it == pending_.end()) return false;
  *out = std::move(it->second);
  pending_.erase(it);
  return true;
}

void ZxgMgrCenter::OnGroups(bool ok, const data_web_signal::GetZxgGroupRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  groups_.Forget(reply.id);
  if (stopped_) return;
  // A failed reply counts as an answer too, so Settled does not wait for it for ever. The max
  // keeps a late, older reply from lowering the number.
  groups_answered_ = std::max(groups_answered_, reply.id);
  if (!ok) {
    fw::log::LogInfo(L"ZxgMgrCenter::OnGroups|Enter, failed");
    return;
  }
  // The default group is plate 0 wherever the service sorts it; the others follow in the
  // reply's order (ascending sort number), plate n the nth, its position key n.
  std::vector<const data_web_signal::ZxgServerGroup*> groups;
  for (const data_web_signal::ZxgServerGroup& group : reply.groups) groups.push_back(&group);
  // Stable, so the other groups keep the reply's order: X, default, Y become plates 0 = default, 1
  // = X, 2 = Y. If no group is marked as default, the first in the reply becomes plate 0.
  std::stable_partition(groups.begin(), groups.end(),
                        [](const data_web_signal::ZxgServerGroup* g) { return g->defaultGroup == 1; });
  // Rebuilding the table also drops soft-deleted rows and the marks of local edits.
  plates_.clear();
  for (const data_web_signal::ZxgServerGroup* group : groups) {
    // Groups beyond the fifteenth get no plate; OnList puts their stocks into plate 0.
    if (static_cast<int>(plates_.size()) == kPlateCount) break;
    ZxgPlateRecord record;
    record.plate_id = static_cast<int>(plates_.size());
    record.name = AnsiToWide(group->groupName);
    if (record.plate_id == 0 && record.name.empty()) record.name = kDefaultPlateName;
    record.position_key = std::to_wstring(record.plate_id);
    record.type = record.plate_id == 0 ? 0 : 1;
    record.group_id = group->id;
    plates_.push_back(record);
  }
  // The new records have no counts from the held stocks yet; Publish fills them in when the list
  // asked for below arrives.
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
  // Set before the failure test: a failed list settles the request as well, and the rows shown
  // stay as they are.
  list_shown_ = list.id;
  if (!ok) {
    fw::log::LogInfo(L"ZxgMgrCenter::OnList|Enter, failed");
    return;
  }
  std::map<int, std::vector<ZxgStockInfo>> held;
  for (const data_web_signal::ZxgServerStock& stock : list.stocks) {
    // A group the plates do not list (or no groups yet) counts as the first plate.
    const std::string group = std::to_string(stock.groupId);
    auto it = std::find_if(plates_.begin(), plates_.end(), [&](const ZxgPlateRecord& p) {
      return p.group_id == group && p.status != kZxgPlateDeleted;
    });
    const int plate = it == plates_.end() ? 0 : it->plate_id;
    std::vector<ZxgStockInfo>& stocks = held[plate];
    // Needed because several groups can fall into plate 0: a stock listed in two of them appears
    // once, at its first place.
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
  // Must follow Publish, since it copies the guest's rows from held_.
  KeepGuestRows();
}

void ZxgMgrCenter::OnChanged(bool ok, const data_web_signal::UpdateZxgRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // One handler serves both receivers and the reply does not say which of them expected it, so the
  // id is taken from both.
  adds_.Forget(reply.id);
  deletes_.Forget(reply.id);
  Pending change;
  // Taken out even when the reply is a failure or the manager has stopped, so PendingChanges goes
  // down either way.
  const bool known = TakePending(reply.id, &change);
  if (stopped_) return;
  if (!ok) {
    fw::log::LogInfo(L"ZxgMgrCenter::OnChanged|Enter, failed, plate:%d", reply.plateId);
    return;
  }
  // The plate is the one the request named, not the one shown now.
  if (known && change.kind == Pending::kAdd) AddHere(change.plate, change.stocks);
  if (known && change.kind == Pending::kDeleteAll) {
    // Walks a copy, because RemoveHere edits the lists in held_ and signals the pages in the
    // middle of the loop.
    for (const auto& [plate, stocks] : std::map<int, std::vector<ZxgStockInfo>>(held_)) RemoveHere(plate, change.stocks);
  }
  // Also done when no pending change matched the reply, so the copy still follows what the service
  // now holds.
  AskList();
}
