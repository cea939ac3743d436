// What the three web pop-ups share: raising a window without activating it, the load lines
// their web controls write, and the blank page they load before hiding.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "win32/types.h"

class CCefWebUI;

namespace web_popup {

// Shows `window` without activating it and brings it to the top unless it is there already.
void ShowAndRaise(HWND window);

// Hangs the load-end (DEBUG) and load-failure (ERROR) lines of `owner_name` on `web`; each line
// reads "[<owner_name>] success to load url[...]." or "... failed to load url[...]." with the
// address redacted. Pass the same name to ClearLoadLines.
void HangLoadLines(CCefWebUI* web, const wchar_t* owner_name);
void ClearLoadLines(CCefWebUI* web);

// The text of IDR_URL_ABOUT_BLANK; empty when the bundle lacks it.
std::wstring BlankPageUrl();

// True when `state_window` is an event of the pop-up's owner: every event for a pop-up
// without an owner, only the owner's own otherwise.
inline bool IsOwnerEvent(HWND owner, HWND state_window) { return !owner || state_window == owner; }

}  // namespace web_popup
