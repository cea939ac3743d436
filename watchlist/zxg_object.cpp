/*
 * Keeps one object per plate id in a function-local static map, made on first request, and filters
 * a plate's stocks through the market code table when they are read. Entries are never erased, so
 * a pointer from GetZxgPlate stays usable after the plates are cleared.
 */
#include "watchlist/zxg_object.h"

#include <map>
#include <memory>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "watchlist/zxg_position_key.h"

bool ZxgPlateBefore(const ZxgPlateRecord& a, const ZxgPlateRecord& b) {
  return ZxgPositionKeyLess(a.position_key, b.position_key);
}

int CZxgObject::GetZxgList(std::vector<ZxgStockInfo>& out) const {
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  int added = 0;
  for (const ZxgStockInfo& stock : stocks_) {
    // Without an engine no stock passes, so the result is 0 and |out| keeps what it already held.
    if (!engine || !engine->IsStockCodeExist(stock.market, WideToAnsi(stock.code))) continue;
    out.push_back(stock);
    ++added;
  }
  return added;
}

namespace {
std::map<int, std::unique_ptr<CZxgObject>>& ZxgPlateMap() {
  static std::map<int, std::unique_ptr<CZxgObject>> plates;
  return plates;
}
}  // namespace

CZxgObject* GetZxgPlate(int plate_id) {
  std::unique_ptr<CZxgObject>& slot = ZxgPlateMap()[plate_id];
  if (!slot) slot = std::make_unique<CZxgObject>();
  return slot.get();
}

void ClearZxgPlates() {
  // Objects stay (pages may hold them); their lists empty.
  for (auto& [id, plate] : ZxgPlateMap()) plate->SetStocks({});
}

sigslot::signal3<int, int, int>& GetZxgPlateChangedSignal() {
  static sigslot::signal3<int, int, int> signal;
  return signal;
}
