// Where a detail panel's unforced request for its chart's keyboard focus goes. With several
// screens linked, the multi-screen manager may want the focus on a window of its own instead of
// on the chart of whichever panel asked last; the manager lives above the panels, so it installs
// its answer here when it starts. With no answer installed (a program without the manager, most
// tests) the chart keeps the focus.
//
// Thread safety: UI thread only (the panels ask and the manager answers on the UI thread).
#pragma once

#include <functional>

namespace screen_focus {

// True when it gave the focus to a window of its own.
using FocusTaker = std::function<bool()>;

// Installs |taker|; an empty function removes the installed one.
void SetFocusTaker(FocusTaker taker);

// Asks the installed taker; false when none is installed or it declined, and the caller then
// focuses its chart.
bool GiveFocusToScreenWindow();

}  // namespace screen_focus
