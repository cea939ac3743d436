// IThmrHandle: what the sector star chart page gives its CMarketThmrController: the fresh
// quotes of the selected sector, and whether the page is shown.
//
// Thread safety: called on the UI thread only.
#pragma once

#include "data_center/structs/quote_push_records.h"

class IThmrHandle {
 public:
  // One fresh quote of the selected sector.
  virtual void OnBlockHq(const data_center::structs::HStockHq& quote) = 0;
  // Whether the page is shown now.
  virtual bool IsVisible() = 0;

 protected:
  ~IThmrHandle() = default;
};
