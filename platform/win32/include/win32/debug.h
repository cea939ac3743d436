// Debugger output. There is no debugger channel to write to here: the text goes to the sink a
// program or test installs, and to standard error (as UTF-8) while none is installed.
//
// Thread safety: safe to call from any thread; the sink itself must be thread safe.
#pragma once

#include "win32/types.h"

void WINAPI OutputDebugStringW(LPCWSTR text);

namespace platform {

// Gets each text exactly as written: no line break is added or removed.
using DebugOutputSinkFn = void (*)(const wchar_t* text);

// Null restores standard error.
void SetDebugOutputSink(DebugOutputSinkFn sink);

}  // namespace platform
