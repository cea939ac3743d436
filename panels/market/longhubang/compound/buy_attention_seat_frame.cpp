/*
 * Keeps one popup that is refilled and moved for whichever row's button asks, instead of a window
 * per row. ShowSeats replaces the lines in the container that InitWindow looked up and sizes the
 * window to them. The button passed in last stays the anchor, and losing the focus hides the
 * window and settles that button's state.
 */
#include "panels/market/longhubang/compound/buy_attention_seat_frame.h"

#include <windows.h>

#include "panels/market/longhubang/compound/seat_name_width.h"
#include "win32/input.h"

namespace longhubang {
namespace {

constexpr int kNameFont = 1400;
constexpr int kNamePixels = 14;
constexpr DWORD kNameColour = 0xFF333333;

}  // namespace

ZxsbBuyAttentionSeatFrame::ZxsbBuyAttentionSeatFrame(HWND parent) {
  RECT empty{0, 0, 0, 0};
  Create(parent, L"ZxsbBuyAttentionSeat", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, empty);
  ShowWindow(false, false);
}

void ZxsbBuyAttentionSeatFrame::InitWindow() {
  seat_ = dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"seat"));
}

int ZxsbBuyAttentionSeatFrame::LineHeight(int width) {
  if (width <= 0) return 0;
  // Rounds up to whole lines: 285 pixels give 569 / 285 = 1 line and 20 pixels, 286 give 570 / 285
  // = 2 lines and 40.
  return (width + kLineWidth - 1) / kLineWidth * kLineHeight;
}

void ZxsbBuyAttentionSeatFrame::ShowSeats(POINT at, const std::wstring& seats, DuiLib::COptionUI* anchor) {
  anchor_ = anchor;
  int height = kFrameHeight;
  if (seat_) {
    seat_->RemoveAll();
    // Empty pieces stay: a line of no height.
    for (size_t start = 0;;) {
      const size_t end = seats.find(L',', start);
      // "a,,b" gives "a", an empty piece and "b"; the last piece runs to the end of the text.
      const std::wstring name = seats.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
      auto* line = new DuiLib::CLabelUI;
      line->SetText(name.c_str());
      line->SetTextColor(kNameColour);
      line->SetFont(kNameFont);
      line->SetTextStyle(DT_LEFT | DT_WORDBREAK);
      const int line_height = LineHeight(static_cast<int>(MeasureSeatName(name, kNamePixels)));
      line->SetFixedHeight(line_height);
      if (line_height == 0) line->SetVisible(false);
      seat_->Add(line);
      height += line_height;
      if (end == std::wstring::npos) break;
      start = end + 1;
    }
  }
  ::SetWindowPos(GetHWND(), HWND_TOPMOST, at.x, at.y, kWidth, height, SWP_NOREDRAW | SWP_NOACTIVATE);
  ::ShowWindow(GetHWND(), SW_SHOWNOACTIVATE);
}

std::vector<std::wstring> ZxsbBuyAttentionSeatFrame::SeatNames() const {
  std::vector<std::wstring> names;
  // Hidden empty lines are listed too; without the container the result is empty.
  for (int i = 0; seat_ && i < seat_->GetCount(); ++i)
    if (DuiLib::CControlUI* line = seat_->GetItemAt(i)) names.push_back(line->GetText().GetData());
  return names;
}

LRESULT ZxsbBuyAttentionSeatFrame::HandleCustomMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  if (message == WM_KILLFOCUS) OnKillFocus();
  return FrameBase::HandleCustomMessage(message, wparam, lparam, handled);
}

void ZxsbBuyAttentionSeatFrame::OnKillFocus() {
  ::ShowWindow(GetHWND(), SW_HIDE);
  if (!anchor_ || !anchor_->GetManager()) return;
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(anchor_->GetManager()->GetPaintWindow(), &cursor);
  // GetPos is in client coordinates of the paint window, hence the cursor's conversion before the
  // test.
  const RECT rc = anchor_->GetPos();
  // A press on the button itself deselects it by its own click.
  if (!::PtInRect(&rc, cursor)) anchor_->Selected(false);
}

}  // namespace longhubang
