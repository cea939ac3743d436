// The shared pointer mapping: each toolkit event type against the message the grid gets, with
// the key state and the client point, and nothing at all for the events every host treats its
// own way.
#include "ui/grid/grid_pointer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SeenMessage {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// A grid that records what it is handed instead of acting on it.
class MessageRecordingGrid : public GridCtrl {
 public:
  int ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam) override {
    seen.push_back(SeenMessage{message, wparam, lparam});
    return 1;
  }
  std::vector<SeenMessage> seen;
};

TEST(GridPointerTest, SharedPointerEventsReachTheGridAsTheirMessageAndNoOtherEventDoes) {
  const struct {
    int type;
    UINT message;
  } shared[] = {
      {DuiLib::UIEVENT_MOUSEMOVE, WM_MOUSEMOVE},     {DuiLib::UIEVENT_BUTTONDOWN, WM_LBUTTONDOWN},
      {DuiLib::UIEVENT_BUTTONUP, WM_LBUTTONUP},      {DuiLib::UIEVENT_RBUTTONDOWN, WM_RBUTTONDOWN},
      {DuiLib::UIEVENT_RBUTTONUP, WM_RBUTTONUP},     {DuiLib::UIEVENT_DBLCLICK, WM_LBUTTONDBLCLK},
  };
  for (int type = DuiLib::UIEVENT__FIRST; type <= DuiLib::UIEVENT__LAST; ++type) {
    SCOPED_TRACE(type);
    UINT expected = 0;
    for (const auto& s : shared) {
      if (s.type == type) expected = s.message;
    }
    MessageRecordingGrid grid;
    DuiLib::TEventUI event;
    event.Type = type;
    event.wParam = MK_SHIFT;
    event.lParam = 0x7fff;  // not the point: the point comes from ptMouse
    event.ptMouse = POINT{123, 45};
    EXPECT_EQ(expected, grid_pointer::MessageFor(type));
    EXPECT_EQ(expected != 0, grid_pointer::Forward(grid, event));
    if (expected == 0) {
      EXPECT_TRUE(grid.seen.empty());
      continue;
    }
    ASSERT_EQ(1u, grid.seen.size());
    EXPECT_EQ(expected, grid.seen[0].message);
    EXPECT_EQ(static_cast<WPARAM>(MK_SHIFT), grid.seen[0].wparam);
    EXPECT_EQ(MAKELPARAM(123, 45), grid.seen[0].lparam);
  }
}

}  // namespace
