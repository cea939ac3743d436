// Test helpers of the pages that list plates: a security record and the manager's plates set
// directly (local-only plates 0, the default, to n-1), without the web service.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "watchlist/zxg_mgr_center.h"
#include "win32/format.h"

namespace zxg_testing {

inline ZxgStockInfo Stock(int16_t market, const std::wstring& code) {
  ZxgStockInfo info;
  info.market = market;
  info.code = code;
  return info;
}

inline void SetLocalPlates(const std::map<int, std::vector<ZxgStockInfo>>& lists, int plates = 3) {
  std::vector<ZxgPlateRecord> records;
  for (int id = 0; id < plates; ++id) {
    ZxgPlateRecord record;
    record.plate_id = id;
    record.name = id == 0 ? L"默认" : platform::FormatW(L"分组%d", id);
    record.position_key = platform::FormatW(L"%04d", id);
    record.type = id == 0 ? 0 : 1;
    records.push_back(record);
  }
  ZxgMgrCenter::GetInstance()->SetLocalCopy(records, lists);
}

}  // namespace zxg_testing
