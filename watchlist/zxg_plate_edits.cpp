// ZxgMgrCenter's plate edits: add, rename, delete and reorder, with their replies.
#include <algorithm>
#include <ctime>

#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "watchlist/zxg_mgr_center.h"
#include "watchlist/zxg_position_key.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"
#include "webapi/zxg_requests.h"

namespace {
// Plate-change kinds (zxg_object.h).
constexpr int kPlatesReordered = 2;
constexpr int kPlateRenamed = 4;
constexpr int kPlateAdded = 5;
constexpr int kPlateDeleted = 6;

// An empty name is blank too, since the search then also ends at npos; a tab character is not.
bool Blank(const std::wstring& name) { return name.find_first_not_of(L' ') == std::wstring::npos; }
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }
}  // namespace

// Tries ids from 1 up, 0 being the default plate's, and returns -1 when none below kPlateCount is
// free.
int ZxgMgrCenter::GetAvailablePlateid() const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (int id = 1; id < kPlateCount; ++id)
    if (!FindPlate(id)) return id;
  return -1;
}

// With a group id the row is made at once. Without one only a request goes out, and OnGroupEdited
// makes the row once the service has answered with the new group's id, so true can mean sent
// rather than added.
bool ZxgMgrCenter::AddPlate(int plate_id, const std::wstring& name, const std::string& group_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  fw::log::LogInfo(L"[ZxgMgrCenter] AddPlate plate[%d] strname[%s]", plate_id, name);
  if (plate_id < 1 || plate_id >= kPlateCount || Blank(name) || stopped_) return false;
  if (!group_id.empty()) {
    ApplyAddPlate(plate_id, name, group_id);
    return true;
  }
  return SendGroupEdit(plate_id, name, std::string());
}

bool ZxgMgrCenter::SendGroupEdit(int plate_id, const std::wstring& name, const std::string& group_id) {
  HttpRequestZxgGroupInfo request;
  // When no request can be built, nothing is recorded as pending and the caller gets false.
  if (!MakeEditZxgGroupRequest(Web(), name, AnsiToWide(group_id), plate_id, &request)) return false;
  Pending change;
  // An empty group id means the group does not exist yet, so the same request serves as an add;
  // otherwise it is a rename.
  change.kind = group_id.empty() ? Pending::kAddPlate : Pending::kRenamePlate;
  change.plate = plate_id;
  change.name = name;
  // The change is stored under the request id before the send, so the reply handler can find which
  // plate and name it belongs to.
  pending_[request.id] = std::move(change);
  group_edits_.Expect(request.id);
  Web().EditZxgGroup(request);
  return true;
}

void ZxgMgrCenter::ApplyAddPlate(int plate_id, const std::wstring& name, const std::string& group_id) {
  // The new plate goes last: the greatest key among the plates not deleted is found, and the next
  // whole number taken. Keys "0", "3" and "9.5" give "10"; with no key above 0 the result is "1".
  std::wstring last = L"0";
  for (const ZxgPlateRecord& plate : plates_)
    if (plate.status != kZxgPlateDeleted && ZxgPositionKeyLess(last, plate.position_key)) last = plate.position_key;
  // A row already held for this id is reused, its delete time cleared below, so that the id does
  // not get a second row.
  ZxgPlateRecord* row = FindPlate(plate_id, true);
  if (!row) {
    plates_.emplace_back();
    row = &plates_.back();
    row->plate_id = plate_id;
    row->type = 1;
    row->status = kZxgPlateAdded;
  } else {
    row->status = kZxgPlateChanged;
  }
  row->name = name;
  row->group_id = group_id;
  row->position_key = ZxgPositionKeyAfter(last);
  row->create_time = Now();
  row->delete_time = 0;
  row->upload = true;
  row->count = GetZxgCount(plate_id);
  // Sorting moves the records, so |row| may refer to another plate afterwards and must not be used
  // past this point.
  std::stable_sort(plates_.begin(), plates_.end(), ZxgPlateBefore);
  GetZxgPlateChangedSignal().emit(kPlateAdded, 0, plate_id);
}

bool ZxgMgrCenter::ModifyPlateName(int plate_id, const std::wstring& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  ZxgPlateRecord* row = FindPlate(plate_id);
  // An unchanged name also returns false, without a request or a signal.
  if (!row || row->name == name || Blank(name) || stopped_) return false;
  // A local-only plate has no group to rename on the server, so the change is applied directly.
  // Otherwise the old name stays until the reply is accepted.
  if (row->group_id.empty()) {
    row->name = name;
    row->status = kZxgPlateChanged;
    row->upload = true;
    GetZxgPlateChangedSignal().emit(kPlateRenamed, 0, plate_id);
    return true;
  }
  return SendGroupEdit(plate_id, name, row->group_id);
}

bool ZxgMgrCenter::DeletePlate(int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The default plate stays.
  const ZxgPlateRecord* row = FindPlate(plate_id);
  if (plate_id == 0 || !row || stopped_) return false;
  // As with renaming, a local-only plate goes at once, while one with a group stays listed until
  // OnGroupDeleted confirms.
  if (row->group_id.empty()) {
    ApplyDeletePlate(plate_id);
    return true;
  }
  Pending change;
  change.kind = Pending::kDeletePlate;
  change.plate = plate_id;
  HttpRequestZxgGroupInfo request = MakeDeleteZxgGroupRequest(Web(), AnsiToWide(row->group_id), plate_id);
  pending_[request.id] = std::move(change);
  group_deletes_.Expect(request.id);
  Web().DeleteZxgGroup(request);
  return true;
}

// Changes the row without any request, even when the plate has a group. Unlike ModifyPlateName it
// accepts the name the plate already has, and still marks the row and emits the signal.
bool ZxgMgrCenter::RenamePlateHere(int plate_id, const std::wstring& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  ZxgPlateRecord* row = FindPlate(plate_id);
  if (!row || Blank(name) || stopped_) return false;
  row->name = name;
  row->status = kZxgPlateChanged;
  row->upload = true;
  GetZxgPlateChangedSignal().emit(kPlateRenamed, 0, plate_id);
  return true;
}

bool ZxgMgrCenter::DeletePlateHere(int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (plate_id == 0 || !FindPlate(plate_id) || stopped_) return false;
  ApplyDeletePlate(plate_id);
  return true;
}

void ZxgMgrCenter::OnGroupEdited(bool ok, const data_web_signal::EditZxgGroupRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  group_edits_.Forget(reply.id);
  Pending change;
  // A reply whose id has no pending change is ignored, and so is one that arrives after the
  // manager has stopped.
  if (!TakePending(reply.id, &change) || stopped_) return;
  // An error code counts as a refusal even when the transfer itself succeeded.
  if (!ok || !reply.errorCode.empty()) {
    // "400002": another group has the name; the row stays as it was.
    fw::log::LogInfo(L"ZxgMgrCenter::OnGroupEdited|refused, plate:%d, code:%s", change.plate, reply.errorCode);
    return;
  }
  if (change.kind == Pending::kAddPlate) {
    ApplyAddPlate(change.plate, change.name, reply.newGroupId);
    return;
  }
  // The plate is looked up again because it may have gone while the request was under way; the
  // rename is then dropped.
  ZxgPlateRecord* row = FindPlate(change.plate);
  if (!row) return;
  row->name = change.name;
  row->status = kZxgPlateChanged;
  row->upload = true;
  GetZxgPlateChangedSignal().emit(kPlateRenamed, 0, change.plate);
}

void ZxgMgrCenter::OnGroupDeleted(bool ok, const data_web_signal::EditZxgGroupRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  group_deletes_.Forget(reply.id);
  Pending change;
  if (!TakePending(reply.id, &change) || stopped_) return;
  if (!ok) {
    fw::log::LogInfo(L"ZxgMgrCenter::OnGroupDeleted|refused, plate:%d, status:%s", change.plate, reply.statusText);
    return;
  }
  ApplyDeletePlate(change.plate);
}

void ZxgMgrCenter::ApplyDeletePlate(int plate_id) {
  ZxgPlateRecord* row = FindPlate(plate_id);
  if (!row) return;
  // The row stays in plates_ and is only marked, so code that walks the plates has to skip this
  // status, as ApplyAddPlate and InsertPlatePosition do.
  row->status = kZxgPlateDeleted;
  row->delete_time = Now();
  row->upload = true;
  row->count = 0;
  // The current plate must not be a deleted one, so the selection falls back to the default plate.
  if (current_plate_ == plate_id) current_plate_ = 0;
  // The list change is reported only if the plate had an entry in held_.
  if (held_.erase(plate_id) > 0) PlateListChanged(plate_id, 0);
  GetZxgPlateChangedSignal().emit(kPlateDeleted, 0, plate_id);
}

// Moves |src| to the place of |dst| by giving it a new key between its new neighbours, so other
// rows normally stay untouched. With plates P, A, B, C keyed 0 to 3, moving C onto A gives it
// "0.5", and moving A onto C gives it "4".
bool ZxgMgrCenter::InsertPlatePosition(int dst, int src) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  fw::log::LogInfo(L"[ZxgMgrCenter] InsertPlatePosition dstPlateID[%d] srcPlateID[%d]", dst, src);
  if (dst == src || !FindPlate(dst) || !FindPlate(src)) return false;
  std::stable_sort(plates_.begin(), plates_.end(), ZxgPlateBefore);
  // These point into plates_, so they hold only until the sort at the end.
  std::vector<ZxgPlateRecord*> order;  // the live plates but |src|, in plate order
  bool src_first = false;
  for (ZxgPlateRecord& plate : plates_) {
    if (plate.status == kZxgPlateDeleted) continue;
    if (plate.plate_id == src) {
      // If |dst| has not been collected when |src| turns up, |src| stands before it and is moving
      // down.
      src_first = std::none_of(order.begin(), order.end(), [&](ZxgPlateRecord* p) { return p->plate_id == dst; });
      continue;
    }
    order.push_back(&plate);
  }
  const size_t at = static_cast<size_t>(
      std::find_if(order.begin(), order.end(), [&](ZxgPlateRecord* p) { return p->plate_id == dst; }) - order.begin());
  // Moving down the plate takes the place after |dst|; moving up, the place before it, which
  // may not be before the default plate.
  const size_t before = src_first ? at + 1 : at;
  // This also keeps order[before - 1] below within range.
  if (before == 0) return false;
  // Keys that do not leave room between them (equal values) are numbered afresh first.
  const bool room = before == order.size() ||
                    ZxgPositionKeyLess(order[before - 1]->position_key, order[before]->position_key);
  // With keys "0", "1", "1" and a drop between the last two, no key fits. They become "0", "1",
  // "2", and the moved plate gets "1.5".
  if (!room) {
    for (size_t i = 0; i < order.size(); ++i) {
      const std::wstring key = std::to_wstring(i);
      // Rows that already have the right key are not marked as changed.
      if (order[i]->position_key == key) continue;
      order[i]->position_key = key;
      order[i]->status = order[i]->status == kZxgPlateAdded ? kZxgPlateAdded : kZxgPlateChanged;
      order[i]->upload = true;
    }
  }
  const std::wstring key = before == order.size()
                               ? ZxgPositionKeyAfter(order[before - 1]->position_key)
                               : ZxgPositionKeyBetween(order[before - 1]->position_key, order[before]->position_key);
  // |src| was left out of |order|, so the renumbering did not touch its key.
  ZxgPlateRecord* moved = FindPlate(src);
  moved->position_key = key;
  moved->status = kZxgPlateChanged;
  moved->upload = true;
  std::stable_sort(plates_.begin(), plates_.end(), ZxgPlateBefore);
  GetZxgPlateChangedSignal().emit(kPlatesReordered, 0, src);
  return true;
}
