// Umbrella header of our Windows API stand-in: the kernel part (win32/winbase.h) and the user
// part of library platform_user (windows, messages, dialogs, the clipboard, drawing, input and
// the tray). Code that links only platform_kernel includes "win32/winbase.h" instead.
#pragma once

#include "win32/winbase.h"

// In dependency order: paint.h uses wingdi.h's types, both use winuser.h's.
#include "win32/winuser.h"
#include "win32/dialogs.h"
#include "win32/clipboard.h"
#include "win32/wingdi.h"
#include "win32/paint.h"
#include "win32/gdi_extras.h"
#include "win32/input.h"
#include "win32/cursor.h"
#include "win32/tooltips.h"
#include "win32/tray.h"
