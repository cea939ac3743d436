// Putting a text on the clipboard as CF_TEXT (ANSI bytes and a terminating zero). Every step is
// checked: a block the clipboard did not take is freed, and the clipboard is closed after every
// open that succeeded.
//
// Thread safety: UI thread only (the clipboard is opened for |owner|).
#pragma once

#include <string>

#include "win32/types.h"

namespace sector_tools {

// False when the block could not be made, the clipboard is held elsewhere or refused it.
bool CopyAnsiTextToClipboard(HWND owner, const std::string& ansi);

}  // namespace sector_tools
