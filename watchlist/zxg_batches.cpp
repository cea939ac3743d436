// ZxgMgrCenter's batch operations: their limits, their requests and their replies.
#include <algorithm>

#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "watchlist/zxg_mgr_center.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"
#include "webapi/zxg_requests.h"

namespace {

// The code is widened because the held rows and the comparisons in Holds use wide strings. The
// position keeps its default; AddHere sets it when the row joins a plate.
ZxgStockInfo StockOf(const ZxgStockItem& item) {
  ZxgStockInfo stock;
  stock.market = item.market;
  stock.code = AnsiToWide(item.code);
  return stock;
}

std::vector<ZxgStockInfo> StocksOf(const std::vector<ZxgStockItem>& items) {
  std::vector<ZxgStockInfo> stocks;
  for (const ZxgStockItem& item : items) stocks.push_back(StockOf(item));
  return stocks;
}
}  // namespace

// Counts rows, not distinct securities: one held in two plates counts twice towards the limit.
size_t ZxgMgrCenter::StockTotal() const {
  size_t total = 0;
  for (const auto& [plate, stocks] : held_) total += stocks.size();
  return total;
}

// With 998 rows held, two more are accepted (998 + 2 = 1000) and three are refused. At 1000 rows
// even n = 0 answers true, which the first test is for.
bool ZxgMgrCenter::IsOverStockLimit(size_t n) const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const size_t total = StockTotal();
  return total >= kStockLimit || total + n > kStockLimit;
}

// The checks run in a fixed order, so the first that applies gives the code. Securities repeated
// in the input or already in the plate are dropped first, and an empty input therefore ends as
// kAllPresent. The stock limit counts only the new ones, while the one-time limit counts all the
// items given, present ones included.
int ZxgMgrCenter::AddToZxgBatchEx(const std::vector<ZxgStockItem>& items, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const int plate = Resolve(plate_id);
  std::vector<ZxgStockInfo> fresh;
  for (const ZxgStockInfo& stock : StocksOf(items)) {
    const bool listed = std::any_of(fresh.begin(), fresh.end(), [&](const ZxgStockInfo& s) {
      return s.market == stock.market && s.code == stock.code;
    });
    if (!listed && !Holds(plate, stock.market, stock.code)) fresh.push_back(stock);
  }
  if (fresh.empty()) return kAllPresent;
  if (IsOverStockLimit(fresh.size())) return kOverStockLimit;
  if (items.size() > kAddLimitOneTime) return kTooManyToAdd;
  // A record with an empty group id is a plate known here only. A plate with no record at all goes
  // on to SendAdd.
  const ZxgPlateRecord* record = FindPlate(plate);
  if (record && record->group_id.empty()) {
    // A plate the service does not know: the addition is this copy's alone.
    AddHere(plate, fresh);
    return 0;
  }
  SendAdd(std::move(fresh), plate);
  return 0;
}

int ZxgMgrCenter::DelFromZxgBatchEx(const std::vector<ZxgStockItem>& items) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (items.size() > kBatchLimit) return kTooManyToDelete;
  return DelFromZxgBatch(StocksOf(items));
}

int ZxgMgrCenter::DelFromZxgBatch(const std::vector<ZxgStockInfo>& stocks) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The 0 is the plate named in the request. The accepted delete takes the stocks out of all held
  // plates, whichever plate it names.
  SendDelete(stocks, 0);
  return 0;
}

int ZxgMgrCenter::AddZxgToServerBatch(const std::vector<ZxgStockInfo>& stocks, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  SendAdd(stocks, Resolve(plate_id));
  return 0;
}

int ZxgMgrCenter::MoveZXGToPlateBatch(const std::vector<ZxgStockInfo>& stocks, int to_plate, int from_plate) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A move within one plate must stop here: OnMoved takes the stocks out of the source and appends
  // them to the target, so they would only go to the end.
  if (stopped_ || stocks.empty() || to_plate == from_plate) return 0;
  // The client makes the id for this request and returns it, so the pending change can be filed
  // only after the call. The rows stay where they are until OnMoved.
  const int64_t id =
      Web().MoveZxgStockBetweenGroups(JoinZxgStockKeys(KeysOf(stocks)), GroupOf(from_plate), GroupOf(to_plate));
  Pending change;
  change.kind = Pending::kMove;
  change.plate = to_plate;
  change.from_plate = from_plate;
  change.stocks = stocks;
  pending_[id] = std::move(change);
  moves_.Expect(id);
  return 0;
}

// Removes the rows first and keeps them in the pending change with their old places, so that
// OnPlateRemoval can undo the removal. When none of the stocks is held here the request is still
// made, with nothing to put back.
int ZxgMgrCenter::DelFromPlateBatch(const std::vector<ZxgStockInfo>& stocks, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (stocks.size() > kBatchLimit) return kTooManyToDelete;
  if (stopped_ || stocks.empty()) return 0;
  Pending change;
  change.kind = Pending::kDeleteFromPlate;
  change.plate = plate_id;
  change.stocks = stocks;
  auto it = held_.find(plate_id);
  if (it != held_.end()) {
    std::vector<ZxgStockInfo> kept;
    for (size_t i = 0; i < it->second.size(); ++i) {
      const ZxgStockInfo& row = it->second[i];
      const bool going = std::any_of(stocks.begin(), stocks.end(), [&](const ZxgStockInfo& s) {
        return s.market == row.market && s.code == row.code;
      });
      // The index is the row's place in the list before anything left it, and the entries are in
      // ascending order. OnPlateRemoval relies on both.
      if (going) change.removed.emplace_back(i, row);
      else kept.push_back(row);
    }
    it->second = std::move(kept);
  }
  // The rows leave at once: the page that asked redraws without them while the request is out.
  if (!change.removed.empty()) PlateListChanged(plate_id, 0);
  HttpRequestZxgGroupInfo request;
  if (!MakeDeleteZxgFromGroupRequest(Web(), KeysOf(stocks), GroupOf(plate_id), plate_id, &request)) {
    // The guest's list is this copy's alone: the removal stands.
    return 0;
  }
  // Filed before the request goes out, so that the reply finds its change.
  pending_[request.id] = std::move(change);
  plate_removals_.Expect(request.id);
  Web().DeleteZxgFromGroup(request);
  return 0;
}

bool ZxgMgrCenter::MoveToTop(short market, const std::string& code, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  auto it = held_.find(plate_id);
  if (it == held_.end()) return false;
  std::vector<ZxgStockInfo>& list = it->second;
  const std::wstring wide = AnsiToWide(code);
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const ZxgStockInfo& s) { return s.market == market && s.code == wide; });
  if (found == list.end()) return false;
  // Moves the found row to the front and shifts those before it by one, leaving the rest alone: A
  // B C D with C chosen becomes C A B D.
  std::rotate(list.begin(), found, found + 1);
  SendPlateOrder(plate_id, list);
  return true;
}

bool ZxgMgrCenter::SetPlateOrder(int plate_id, const std::vector<ZxgStockInfo>& order) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  auto it = held_.find(plate_id);
  if (it == held_.end()) return false;
  std::vector<ZxgStockInfo>& list = it->second;
  auto listed = [&](const ZxgStockInfo& s) {
    return std::any_of(order.begin(), order.end(),
                       [&](const ZxgStockInfo& o) { return o.market == s.market && o.code == s.code; });
  };
  // Every given stock must be the plate's, each once, or the order is not this plate's.
  if (static_cast<size_t>(std::count_if(list.begin(), list.end(), listed)) != order.size()) return false;
  // The given stocks take the places they held among themselves in the new order; the rest (a
  // page lists no code the code table lacks) keep their places.
  std::vector<ZxgStockInfo> reordered;
  reordered.reserve(list.size());
  // Example: the plate holds A B C D and the order is D A. A's place takes D, B and C stay, and
  // D's place takes A, giving D B C A. The count check above keeps next within the order.
  size_t next = 0;
  for (const ZxgStockInfo& stock : list) {
    if (!listed(stock)) {
      reordered.push_back(stock);
      continue;
    }
    const ZxgStockInfo& wanted = order[next++];
    // Copies the held row, not the caller's, so the caller's entry serves only to name the stock.
    // The search needs the old list whole, hence the separate vector.
    reordered.push_back(*std::find_if(list.begin(), list.end(), [&](const ZxgStockInfo& s) {
      return s.market == wanted.market && s.code == wanted.code;
    }));
  }
  list.swap(reordered);
  SendPlateOrder(plate_id, list);
  return true;
}

// Positions are numbered before the signal, so pages that redraw on it read the new order. No
// pending change is filed, so no reply undoes the order here.
void ZxgMgrCenter::SendPlateOrder(int plate_id, std::vector<ZxgStockInfo>& list) {
  for (size_t i = 0; i < list.size(); ++i) list[i].position = static_cast<int32_t>(i);
  PlateListChanged(plate_id, 1);
  if (!stopped_) Web().SortGroupZxg(MakeSortGroupZxgRequest(Web(), KeysOf(list), GroupOf(plate_id)));
}

void ZxgMgrCenter::OnMoved(bool ok, const data_web_signal::MoveZxgStockBetweenGroupsRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  moves_.Forget(reply.id);
  Pending change;
  // The change is taken out before the stopped test, so it no longer counts as pending even when
  // its reply is ignored.
  if (!TakePending(reply.id, &change) || stopped_) return;
  if (!ok) {
    fw::log::LogInfo(L"ZxgMgrCenter::OnMoved|failed, plate:%d", change.plate);
    return;
  }
  // Moved stocks go to the end of the target plate, and one already there is not added twice.
  // AskList then fetches the service's own arrangement.
  RemoveHere(change.from_plate, change.stocks);
  AddHere(change.plate, change.stocks);
  AskList();
}

void ZxgMgrCenter::OnPlateRemoval(bool ok, const data_web_signal::EditZxgGroupRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  plate_removals_.Forget(reply.id);
  Pending change;
  if (!TakePending(reply.id, &change) || stopped_) return;
  // The rows left when the request was sent, so acceptance only needs a fresh list.
  if (ok) {
    AskList();
    return;
  }
  // Refused: the soft-deleted rows come back to their places.
  fw::log::LogInfo(L"ZxgMgrCenter::OnPlateRemoval|refused, plate:%d", change.plate);
  if (change.removed.empty()) return;
  std::vector<ZxgStockInfo>& list = held_[change.plate];
  for (const std::pair<size_t, ZxgStockInfo>& removed : change.removed) {
    const ZxgStockInfo& row = removed.second;
    // A list loaded while the request was out may have brought the row back already.
    const bool back = std::any_of(list.begin(), list.end(), [&](const ZxgStockInfo& s) {
      return s.market == row.market && s.code == row.code;
    });
    // Ascending places rebuild the old order: from A B C D with B and D removed, A C takes B at 1,
    // then D at 3. If the list has become shorter meanwhile, min puts the row at the end.
    if (!back) list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(removed.first, list.size())), row);
  }
  PlateListChanged(change.plate, 0);
}
