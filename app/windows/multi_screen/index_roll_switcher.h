// Helpers of the rolling index ticker that the status bars of the main and the secondary main
// windows share: which rows stay visible while one slides over the other, and how a no-data
// text turns into a zero text when the market opens.
//
// Thread safety: UI thread only (they touch toolkit controls or plain text).
#pragma once

#include <string>

#include "UIlib.h"

namespace IndexRollSwitcher {

// Hides every item of |container| except |current| and |next| (either may be null); their own
// visibility is left as it is. Nothing for a null container.
void HideOthers(DuiLib::CContainerUI* container, DuiLib::CControlUI* current, DuiLib::CControlUI* next);

}  // namespace IndexRollSwitcher

// Replaces every "--  --" of |text| by "0.00  0.00%" (each mark grows the text by five
// characters); returns the number of marks replaced.
int ReplaceNoDataMarks(std::wstring& text);
