// The dashboard's labels change colour on every quote and answer: most of the time to the
// colour they have. A label set to its own colour would still repaint, and the dashboard's
// refresh paints every label so invalidated, so the colour is set only when it changes.
// UI thread only.
#pragma once

#include "UIlib.h"

namespace dashboard {

// Sets the text colour of |control| ("#AARRGGBB", as the layouts write it); a label that has
// the colour already is left alone. A control that is no label takes the attribute as it is.
void SetTextColour(DuiLib::CControlUI* control, const wchar_t* colour);

}  // namespace dashboard
