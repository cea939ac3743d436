// MiniWndHolder: the process-wide launcher of the mini window. The main panel's mini-window
// button makes it on first use and shows the window through it; the main panel's teardown frees
// it, with the frame. It restores a minimised window, leaves a shown one alone (also when it is
// slid away at an edge) and replaces a closed one by a new frame at the default place. The
// window's current stock lives here, so a new frame's panel starts from the stock the last one
// showed.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/threading/thread_checker.h"

class MiniWndFrame;

class MiniWndHolder {
 public:
  // The distance of the window's left edge from the right end of the primary screen's
  // full-screen area, and its top, when a frame is first shown.
  static constexpr int kRightOffset = 356;
  static constexpr int kTop = 30;

  // The holder, made on first use.
  static MiniWndHolder* GetInstance();
  // The holder if it exists, else null.
  static MiniWndHolder* Existing();
  // Destroys the frame's window and the frame, then the holder. Nothing when there is none.
  static void FreeInstance();

  ~MiniWndHolder();

  void ShowMiniWnd();

  int16_t market() const { return market_; }
  const std::wstring& code() const { return code_; }
  void SetStock(int16_t market, const std::wstring& code);
  // The current frame, or null before the first show.
  MiniWndFrame* frame() const { return frame_.get(); }

 private:
  MiniWndHolder() = default;

  std::unique_ptr<MiniWndFrame> frame_;
  int16_t market_ = 1;
  std::wstring code_ = L"000001";
  platform::ThreadChecker thread_checker_;
};
