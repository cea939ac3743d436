// The two version maps: what the cache files hold and what the quote service last reported.

#include "data_center/security_id.h"
#include "data_center/store/market.h"
#include "src/logmgr/fw_log.h"
#include "tlv/cache_file_bodies.h"

namespace data_center {

// Replaces the whole reported map, so codes absent from this batch are forgotten. The key is a
// case-blind hash of the code; of two items with the same key the later one stays.
void CMarket::UpdateVerInfo(const std::vector<StockVerInfo>& items) {
  new_versions_.clear();
  for (const StockVerInfo& item : items) new_versions_[StringHashNoCase(item.sCode.c_str())] = item;
  DumpData(3);
}

// Rebuilds the three fetch lists from the reported map. Reported versions 7, 0, 4 against local 5,
// 3, 4 queue the security for finance only: the 0 is skipped and the 4 matches.
void CMarket::CompareVerInfo() {
  cw_update_list_.clear();
  qx_update_list_.clear();
  ltg_update_list_.clear();
  for (const auto& [key, fresh] : new_versions_) {
    structs::StkInfo stock{fresh.shtMarket, fresh.sCode};
    auto local = local_versions_.find(key);
    // Without a local record nothing is known to be current, so all three lists get the security
    // whatever versions were reported.
    if (local == local_versions_.end()) {
      cw_update_list_.push_back(stock);
      qx_update_list_.push_back(stock);
      ltg_update_list_.push_back(stock);
      continue;
    }
    // A version of 0 is "not reported": it never asks for an update.
    if (fresh.lCWVersion != local->second.lCWVersion && fresh.lCWVersion != 0)
      cw_update_list_.push_back(stock);
    if (fresh.lQXVersion != local->second.lQXVersion && fresh.lQXVersion != 0)
      qx_update_list_.push_back(stock);
    if (fresh.lLTGVersion != local->second.lLTGVersion && fresh.lLTGVersion != 0)
      ltg_update_list_.push_back(stock);
  }
  DumpData(3);
}

// Marks the fetched data as current: kind 4 for finance, 5 for ex-rights. It works from the list
// CompareVerInfo left and the versions UpdateVerInfo stored, so both must have run before.
void CMarket::StoreVerInfo(int32_t kind) {
  if (kind != 4 && kind != 5) return;
  const std::vector<structs::StkInfo>& updated = kind == 4 ? cw_update_list_ : qx_update_list_;
  for (const structs::StkInfo& stock : updated) {
    const int32_t key = StringHashNoCase(stock.code.c_str());
    auto fresh = new_versions_.find(key);
    // A newer report may have dropped the code since the list was built.
    if (fresh == new_versions_.end()) continue;
    auto local = local_versions_.find(key);
    if (local != local_versions_.end()) {
      if (kind == 4)
        local->second.lCWVersion = fresh->second.lCWVersion;
      else
        local->second.lQXVersion = fresh->second.lQXVersion;
      continue;
    }
    // Only the data just written is current; the others must still be fetched.
    StockVerInfo record = fresh->second;
    if (kind == 4) {
      record.lQXVersion = 0;
    } else {
      record.lCWVersion = 0;
    }
    // Neither kind delivers circulating shares; the 0 makes the next comparison queue them once a
    // non-zero version is reported.
    record.lLTGVersion = 0;
    local_versions_[key] = record;
  }
  if (cache_folder_.empty()) return;
  // The file is rewritten whole from the map, including securities this call did not touch.
  std::vector<netfw::VerData> records;
  records.reserve(local_versions_.size());
  for (const auto& [key, v] : local_versions_) {
    netfw::VerData r;
    r.shtMarket = v.shtMarket;
    r.sCode = v.sCode;
    r.lCWVersion = v.lCWVersion;
    r.lQXVersion = v.lQXVersion;
    r.lLTGVersion = v.lLTGVersion;
    records.push_back(std::move(r));
  }
  std::vector<uint8_t> body;
  if (!netfw::EncodeVerDataBody(records, &body) || !WriteFileData(CachePath(kFileVersion), body))
    fw::log::LogWarning("[CMarket::StoreVerInfo] WriteFileData fail,path:%s", CachePath(kFileVersion).c_str());
}

}  // namespace data_center
