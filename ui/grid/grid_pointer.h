// Toolkit pointer events as the grid's window messages: the one place where a host control hands
// the windowless grid the pointer input every host passes on in the same way. What hosts treat
// differently (keys, hover and leave, the wheel, focus loss, filtered right releases) stays in
// each host's DoEvent.
//
// Thread safety: UI thread only, as the grid.
#pragma once

#include "UIlib.h"
#include "ui/grid/grid_ctrl.h"

namespace grid_pointer {

// The grid's message for a shared pointer event: moves, left presses, releases and double
// clicks, right presses and releases. 0 for any other event.
UINT MessageFor(int event_type);

// Hands `event` to `grid` as `message`, with the event's key state and its client point.
void Send(GridCtrl& grid, UINT message, const DuiLib::TEventUI& event);

// Hands `event` to `grid` when it is a shared pointer event; false, and nothing sent, otherwise.
bool Forward(GridCtrl& grid, const DuiLib::TEventUI& event);

}  // namespace grid_pointer
