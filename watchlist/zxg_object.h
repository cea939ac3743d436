// The securities of one watch-list plate in the plate's own order, as the pages that list a
// plate read them, and the plate records with their order keys.
//
// Thread safety: UI thread only (the manager fills them from its web answers there).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sigslot/sigslot.h"

// One security of a plate.
struct ZxgStockInfo {
  int16_t market = 0;
  std::wstring code;
  int64_t add_time = 0;
  int32_t position = 0;
  std::wstring note;
  std::wstring extra;
  int32_t sort_number = 0;
};

// What became of a plate row since the service's groups were last loaded.
enum ZxgPlateStatus : int32_t {
  kZxgPlateLoaded = 0,
  kZxgPlateDeleted = 1,  // soft-deleted: kept with its delete time, listed nowhere
  kZxgPlateAdded = 2,
  kZxgPlateChanged = 3,
};

// One plate as the manager knows it. Type 0 is the default plate, 1 the user's own.
struct ZxgPlateRecord {
  int plate_id = 0;
  std::wstring name;
  std::wstring position_key;  // a decimal key ("3", "9.5"); see ZxgPositionKeyLess
  int count = 0;
  int type = 1;
  int32_t status = kZxgPlateLoaded;
  bool upload = false;          // changed here since the last load of the groups
  std::string group_id{};       // the server's group (decimal); empty for a local-only plate
  int64_t create_time = 0;      // seconds since the epoch, of an add here
  int64_t delete_time = 0;
};

// The plate order: by position key, compared as decimal keys (ZxgPositionKeyLess).
bool ZxgPlateBefore(const ZxgPlateRecord& a, const ZxgPlateRecord& b);

class CZxgObject {
 public:
  // Appends the plate's securities whose code the market code table holds, in the plate's
  // order; returns how many were appended.
  int GetZxgList(std::vector<ZxgStockInfo>& out) const;
  void SetStocks(std::vector<ZxgStockInfo> stocks) { stocks_ = std::move(stocks); }
  const std::vector<ZxgStockInfo>& stocks() const { return stocks_; }

 private:
  std::vector<ZxgStockInfo> stocks_;
};

// The plate's object from the process-wide map; made empty on first use.
CZxgObject* GetZxgPlate(int plate_id);
// Empties every plate (logout, tests).
void ClearZxgPlates();

// The plate-change signal (kind, extra, plate id), emitted on the UI thread: 2 and 3 the plate
// list changed (3 after a load), 4 a plate renamed, 5 a plate added, 6 a plate deleted.
sigslot::signal3<int, int, int>& GetZxgPlateChangedSignal();
