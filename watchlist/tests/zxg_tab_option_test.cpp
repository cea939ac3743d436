// The group tab's option: which mouse sequences are a right click, a drag release or a click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "watchlist/zxg_tab_option.h"

namespace {

// Feeds short press and release sequences to a tab option and records which of its three callbacks
// answer. Each step carries an event type and an x; the callbacks append to one string, which is
// compared at the end of the case.
struct Press {
  int type;
  int x;
};

TEST(ZxgTabOptionTest, TellsARightClickADragReleaseAndAClickApart) {
  // The option covers x 10 to 60, y 0 to 20.
  const struct {
    const char* name;
    std::vector<Press> presses;
    // Empty when no callback may run. From a press at 20, a release at 22 is still a click, while
    // 23 and 17 are drags, so three pixels count in either direction.
    std::string heard;
  } cases[] = {
      {"right release inside", {{DuiLib::UIEVENT_RBUTTONDOWN, 20}, {DuiLib::UIEVENT_RBUTTONUP, 20}}, "right"},
      {"right release outside", {{DuiLib::UIEVENT_RBUTTONDOWN, 20}, {DuiLib::UIEVENT_RBUTTONUP, 80}}, ""},
      {"left release 2 px sideways", {{DuiLib::UIEVENT_BUTTONDOWN, 20}, {DuiLib::UIEVENT_BUTTONUP, 22}}, "click"},
      {"left release 3 px sideways", {{DuiLib::UIEVENT_BUTTONDOWN, 20}, {DuiLib::UIEVENT_BUTTONUP, 23}}, "drag@23"},
      {"left release 3 px back", {{DuiLib::UIEVENT_BUTTONDOWN, 20}, {DuiLib::UIEVENT_BUTTONUP, 17}}, "drag@17"},
      {"release without a press", {{DuiLib::UIEVENT_BUTTONUP, 40}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new option for each case, so that no press is left over from the one before.
    COptionExUI option;
    option.SetPos(RECT{10, 0, 60, 20});
    std::string heard;
    option.SetOnRightClick([&](COptionExUI* o) {
      EXPECT_EQ(&option, o);
      heard += "right";
    });
    option.SetOnClick([&](COptionExUI*) { heard += "click"; });
    option.SetOnDragRelease([&](COptionExUI*, POINT screen) { heard += "drag@" + std::to_string(screen.x); });
    for (const Press& press : c.presses) {
      DuiLib::TEventUI event;
      event.Type = press.type;
      // The height stays at 10, inside the option, so only x decides the outcome.
      event.ptMouse = POINT{press.x, 10};
      option.DoEvent(event);
    }
    EXPECT_EQ(c.heard, heard);
  }
}

}  // namespace
