// ZxgMgrCenter and the guest: the guest's stocks of this run, merged into the account that
// logs in after it.
#include <algorithm>

#include "base/userdata/user_data_mgr.h"
#include "src/logmgr/fw_log.h"
#include "watchlist/zxg_mgr_center.h"

// Runs after each list OnList publishes. Once an account is current it returns before the clear,
// so the guest's last rows survive that account's lists. Plates are flattened into one list, with
// a stock held in several kept once.
void ZxgMgrCenter::KeepGuestRows() {
  if (!UserDataMgr::GetInstance().is_guest) return;
  guest_rows_.clear();
  for (const auto& [plate, stocks] : held_) {
    for (const ZxgStockInfo& stock : stocks) {
      const bool kept = std::any_of(guest_rows_.begin(), guest_rows_.end(), [&](const ZxgStockInfo& s) {
        return s.market == stock.market && s.code == stock.code;
      });
      if (!kept) guest_rows_.push_back(stock);
    }
  }
}

bool ZxgMgrCenter::HasGuestZxgData() const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (UserDataMgr::GetInstance().is_guest) return false;
  return std::any_of(guest_rows_.begin(), guest_rows_.end(),
                     [&](const ZxgStockInfo& s) { return !Holds(-1, s.market, s.code); });
}

// Stocks the account holds in any plate are left out. The kept rows are cleared before sending, so
// a second call sends nothing again.
void ZxgMgrCenter::MergeGuestZxgData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (UserDataMgr::GetInstance().is_guest) return;
  std::vector<ZxgStockInfo> fresh;
  for (const ZxgStockInfo& stock : guest_rows_)
    if (!Holds(-1, stock.market, stock.code)) fresh.push_back(stock);
  guest_rows_.clear();
  fw::log::LogInfo(L"[ZxgMgrCenter] MergeGuestZxgData stocks[%d]", static_cast<int>(fresh.size()));
  // Cuts the rows into runs of at most kBatchLimit: twice the limit plus one gives two full
  // requests and one of a single stock.
  for (size_t first = 0; first < fresh.size(); first += kBatchLimit) {
    const size_t last = std::min(fresh.size(), first + kBatchLimit);
    SendAdd(std::vector<ZxgStockInfo>(fresh.begin() + static_cast<std::ptrdiff_t>(first),
                                      fresh.begin() + static_cast<std::ptrdiff_t>(last)),
            0);
  }
  Load();
}
