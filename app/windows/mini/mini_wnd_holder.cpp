/*
 * Keeps one holder for the process and decides what a request to show the mini window does, from
 * the open_state() of the frame it owns. The stock stored here outlives each frame: a panel reads
 * it when it binds its controls and writes it back when the user selects another.
 */
#include "app/windows/mini/mini_wnd_holder.h"

#include <windows.h>

#include "app/windows/mini/mini_wnd_frame.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

namespace {

constexpr DWORD kMiniCreateStyle = 0x96C80000;  // popup, visible, clipping, caption, system menu

std::unique_ptr<MiniWndHolder>& MiniHolderSlot() {
  static std::unique_ptr<MiniWndHolder> holder;
  return holder;
}

}  // namespace

MiniWndHolder* MiniWndHolder::GetInstance() {
  std::unique_ptr<MiniWndHolder>& slot = MiniHolderSlot();
  if (!slot) slot.reset(new MiniWndHolder());
  return slot.get();
}

MiniWndHolder* MiniWndHolder::Existing() { return MiniHolderSlot().get(); }

// The slot is emptied before the holder's destructor runs, so Existing() is already null during
// the teardown.
void MiniWndHolder::FreeInstance() { MiniHolderSlot().reset(); }

MiniWndHolder::~MiniWndHolder() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (frame_ && frame_->GetHWND() && ::IsWindow(frame_->GetHWND())) ::DestroyWindow(frame_->GetHWND());
  frame_.reset();
}

void MiniWndHolder::SetStock(int16_t market, const std::wstring& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  market_ = market;
  code_ = code;
}

void MiniWndHolder::ShowMiniWnd() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (frame_) {
    // Restoring through WM_SYSCOMMAND takes the same path as a user's restore, so the frame's
    // OnSysCommand emits state 1 and marks itself shown.
    if (frame_->open_state() == MiniWndFrame::kMinimised) {
      ::SendMessageW(frame_->GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0);
      return;
    }
    if (frame_->open_state() == MiniWndFrame::kShown) return;
    // Closed: a hidden frame is never shown again; the new one starts at the default place.
    if (frame_->GetHWND() && ::IsWindow(frame_->GetHWND())) ::DestroyWindow(frame_->GetHWND());
    frame_.reset();
  }
  auto frame = std::make_unique<MiniWndFrame>();
  const std::wstring title = StringBundle::GetText(L"IDR_TEXT_MINI_FRAME_NAME");
  HWND hwnd = frame->Create(nullptr, title.c_str(), kMiniCreateStyle, 0, 0, 0, 0, 0);
  if (!hwnd) {
    fw::log::LogError(L"[MiniWndHolder] the mini window could not be made");
    return;
  }
  // The frame is kept once its window exists; after a failed Create, frame_ stays null and the
  // next call tries again. With a full-screen width of 1920, the left edge goes to 1564.
  frame_ = std::move(frame);
  // The layout draws the whole border and caption: the style keeps no bit of the creation's.
  const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
  ::SetWindowLongPtrW(hwnd, GWL_STYLE, style & WS_THICKFRAME);
  ::SetWindowPos(hwnd, HWND_TOPMOST, GetSystemMetrics(SM_CXFULLSCREEN) - kRightOffset, kTop, 0, 0,
                 SWP_NOSIZE | SWP_SHOWWINDOW);
}
