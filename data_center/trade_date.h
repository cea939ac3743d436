#pragma once
// The process-wide trading date (yyyymmdd): the local date at start, then the date of
// "GlobalInfo.dat" after each connect. The quote service's decoders stamp answers with it and
// the market data store dates its money-flow files by it.
//
// Thread safety: atomic; read on the data worker and the UI thread, set on the data worker.

#include <cstdint>

namespace data_center {

int32_t CurrentTradeDate();
void SetCurrentTradeDate(int32_t yyyymmdd);

}  // namespace data_center
