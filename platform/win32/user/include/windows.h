// Umbrella header of our Windows API stand-in. Each area lives in its own header under win32/.
#pragma once

#include "win32/types.h"

#if __has_include("win32/errors.h")
#include "win32/errors.h"
#endif
#if __has_include("win32/handles.h")
#include "win32/handles.h"
#endif
#if __has_include("win32/sync.h")
#include "win32/sync.h"
#endif
#if __has_include("win32/threads.h")
#include "win32/threads.h"
#endif
#if __has_include("win32/clock.h")
#include "win32/clock.h"
#endif
#if __has_include("win32/codepage.h")
#include "win32/codepage.h"
#endif
#if __has_include("win32/format.h")
#include "win32/format.h"
#endif
#if __has_include("win32/locale.h")
#include "win32/locale.h"
#endif
#if __has_include("win32/files.h")
#include "win32/files.h"
#endif
#if __has_include("win32/registry.h")
#include "win32/registry.h"
#endif
#if __has_include("win32/profile.h")
#include "win32/profile.h"
#endif
#if __has_include("win32/process.h")
#include "win32/process.h"
#endif
#if __has_include("win32/mutex.h")
#include "win32/mutex.h"
#endif
#if __has_include("win32/modules.h")
#include "win32/modules.h"
#endif
#if __has_include("win32/winuser.h")
#include "win32/winuser.h"
#endif
#if __has_include("win32/dialogs.h")
#include "win32/dialogs.h"
#endif
#if __has_include("win32/clipboard.h")
#include "win32/clipboard.h"
#endif
#if __has_include("win32/wingdi.h")
#include "win32/wingdi.h"
#endif
#if __has_include("win32/paint.h")
#include "win32/paint.h"
#endif
#if __has_include("win32/input.h")
#include "win32/input.h"
#endif
#if __has_include("win32/display.h")
#include "win32/display.h"
#endif
#if __has_include("win32/shell.h")
#include "win32/shell.h"
#endif
#if __has_include("win32/tray.h")
#include "win32/tray.h"
#endif
#if __has_include("win32/guid.h")
#include "win32/guid.h"
#endif
#if __has_include("win32/instance.h")
#include "win32/instance.h"
#endif
