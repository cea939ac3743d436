// The zoom pop-up of a top-trader page's seat lists: a LongHuBangPopFrame over the page's window
// with copies of the selected stock's buying and selling seats, centred and run modally, and
// gone when it closes.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <vector>

#include <windows.h>
#include "webapi/web_records.h"

class LongHuBangPopFrame;

namespace longhubang {

// How the seat pop-up is run once filled; the default centres it and runs it modally. Tests
// install one that looks at it instead. An empty runner restores the default.
using SeatPopupRunner = std::function<void(LongHuBangPopFrame& frame)>;
void SetSeatPopupRunner(SeatPopupRunner runner);

// Shows |buys| and |sells| in the pop-up over |owner|; returns when it has closed.
void ShowSeatPopup(HWND owner, const std::vector<data_web_signal::LhbBranch>& buys,
                   const std::vector<data_web_signal::LhbBranch>& sells);

}  // namespace longhubang
