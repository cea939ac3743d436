#pragma once
// The process-wide trading date (yyyymmdd): the local date at start, then the date of
// "GlobalInfo.dat" after each connect. The quote service's decoders stamp answers with it and
// the market data store dates its money-flow files by it.
// Beside it the start-up date (yyyymmdd): the local date on which the program started, set once
// by the program's start step and never moved by a connect, so that a page can tell whether a
// day is still the one the program began on. 0 until set.
//
// Thread safety: atomic; read on the data worker and the UI thread, set on the data worker (the
// start-up date on the start thread, before any window).

#include <cstdint>

namespace data_center {

int32_t CurrentTradeDate();
void SetCurrentTradeDate(int32_t yyyymmdd);

int32_t StartupDate();
// The start step's one call; tests set it as the day they play.
void SetStartupDate(int32_t yyyymmdd);

}  // namespace data_center
