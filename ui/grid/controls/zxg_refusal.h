// The message a page shows when the watch-list manager refuses a batch operation: one place
// from a refusal code to its text, so that every page says the same thing for the same code.
//
// Thread safety: UI thread only (the text bundle and the message box live there).
#pragma once

#include <string>

#include "win32/types.h"

// The message body of watch-list refusal |code| (4 and 5: the list is full; 6 to 9: too many
// stocks at once to add, delete, copy or move); empty for any other code.
std::wstring ZxgRefusalText(int code);

// Shows that message modally over |owner| (warning icon, OK only); nothing for codes without a
// message.
void ShowZxgRefusal(int code, HWND owner);
