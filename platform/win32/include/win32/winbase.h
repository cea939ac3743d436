// Umbrella header of the kernel part of our Windows API stand-in (library platform_kernel):
// handles, synchronisation, threads, clocks, text conversion, formatting, the registry and
// profiles, processes, modules and the shell. Code that links only the kernel includes this;
// <windows.h>, which adds windows, drawing and input, belongs to platform_user.
#pragma once

#include "win32/types.h"

#include "win32/atoms.h"
#include "win32/clock.h"
#include "win32/codepage.h"
#include "win32/command_line.h"
#include "win32/debug.h"
#include "win32/disk.h"
#include "win32/errors.h"
#include "win32/format.h"
#include "win32/guid.h"
#include "win32/handles.h"
#include "win32/instance.h"
#include "win32/locale.h"
#include "win32/modules.h"
#include "win32/mutex.h"
#include "win32/process.h"
#include "win32/profile.h"
#include "win32/registry.h"
#include "win32/shell.h"
#include "win32/sync.h"
#include "win32/threads.h"
