// The fixture of the common-control tests: one host window at a time (ControlTest) with the
// program's controls registered, and a resize of that window.
#pragma once

#include "ui/controls/control_registration.h"
#include "ui/controls/tests/chart_host.h"

namespace controls_test {

class CommonControlTest : public charts_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    RegisterCommonControls();
  }
  // Resizes the host window and lays it out again.
  void Resize(int w, int h) {
    SetWindowPos(win_->GetHWND(), nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpUntilIdle();
  }
};

}  // namespace controls_test
