// ReconnectionFrame: the small popup the status bar shows while the quote connection is being
// re-established: a 15-second countdown, then the failure notice, which hides itself after 9
// seconds. The status bar starts it on a disconnect and stops it on a reconnect; the user's
// close button keeps it hidden for later starts until the next stop.
//
// States: idle (hidden) -> counting (shown, timer 31) -> failed (shown, timer 21) -> idle
// (hidden); Stop returns to idle from any of them.
//
// Thread safety: UI thread only.
#pragma once

#include "shell/frame_base.h"

class ReconnectionFrame : public duilib_base::FrameBase {
 public:
  static constexpr UINT_PTR kCountdownTimer = 31;
  static constexpr UINT_PTR kFailureTimer = 21;
  static constexpr int kCountdownStart = 14;
  static constexpr UINT kFailureShowMs = 9000;

  // Shows the window without activating it; starts the countdown unless one runs. Nothing
  // without a window or after the user closed it.
  void StartCountdown();
  // Stops both timers, back to idle and hidden; a later start shows it again.
  void Stop();

  int countdown() const { return countdown_; }
  bool idle() const { return idle_; }
  bool closed_by_user() const { return closed_by_user_; }
  bool failed() const { return failed_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"panel_layout/reconnection_frame.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void EnterFailure();

  DuiLib::CControlUI* label_ = nullptr;
  DuiLib::CControlUI* reconnect_panel_ = nullptr;
  DuiLib::CControlUI* fail_panel_ = nullptr;
  int countdown_ = kCountdownStart;
  bool idle_ = true;
  bool closed_by_user_ = false;
  bool failed_ = false;
};
