// ZxsbBuyAttentionSeatFrame: the small topmost window that lists a listed stock's followed
// seats, one name a line, under the seat button of its compound-filter row. It never takes the
// activation from the main window. The page creates one and shows it when a row's seat button
// is selected; when the window loses the focus it hides and deselects the button, unless the
// mouse is over the button itself (whose own click then deselects it).
//
// Each name gets 20 pixels of height for every started 285 pixels of its width at 14 pixels;
// the window is 305 pixels wide and 20 pixels taller than its lines.
//
// Thread safety: UI thread only.
#pragma once

#include <string>
#include <vector>

#include "shell/frame_base.h"

namespace longhubang {

class ZxsbBuyAttentionSeatFrame : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/lhb_zxsb_buy_attention_seat_frame.xml";
  static constexpr int kWidth = 305;
  static constexpr int kLineHeight = 20;
  static constexpr int kLineWidth = 285;
  static constexpr int kFrameHeight = 20;

  // Creates the window, hidden, over |parent|.
  explicit ZxsbBuyAttentionSeatFrame(HWND parent);

  // Shows the names of |seats| (joined by ",") with the window's top-left corner at |at| (screen
  // coordinates), for |anchor|, the button the window belongs to.
  void ShowSeats(POINT at, const std::wstring& seats, DuiLib::COptionUI* anchor);
  // The height of the line of a name that is |width| pixels wide.
  static int LineHeight(int width);
  DuiLib::COptionUI* anchor() const { return anchor_; }
  // The names the window lists, top down, as last shown.
  std::vector<std::wstring> SeatNames() const;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"ZxsbBuyAttentionSeat"; }
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  void InitWindow() override;
  LRESULT HandleCustomMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  void OnKillFocus();

  DuiLib::CContainerUI* seat_ = nullptr;
  DuiLib::COptionUI* anchor_ = nullptr;
};

}  // namespace longhubang
