/*
 * Fills the pop-up completely before running it, since the run blocks until the user closes it,
 * and hands it to the installed runner if there is one.
 */
#include "panels/market/longhubang/compound/seat_popup.h"

#include <utility>

#include "charts/kline/marks/long_hu_bang_frames.h"

namespace longhubang {

namespace {

SeatPopupRunner& PopupRunner() {
  static SeatPopupRunner runner;
  return runner;
}

}  // namespace

void SetSeatPopupRunner(SeatPopupRunner runner) { PopupRunner() = std::move(runner); }

void ShowSeatPopup(HWND owner, const std::vector<data_web_signal::LhbBranch>& buys,
                   const std::vector<data_web_signal::LhbBranch>& sells) {
  LongHuBangPopFrame frame;
  if (!frame.CreateOver(owner)) return;
  frame.SetSeats(buys, sells);
  frame.FillSeatLists();
  if (PopupRunner()) {
    PopupRunner()(frame);
  } else {
    frame.CenterWindow();
    frame.ShowModal();
  }
  // An installed runner may return with the window still open.
  if (::IsWindow(frame.GetHWND())) ::DestroyWindow(frame.GetHWND());
}

}  // namespace longhubang
