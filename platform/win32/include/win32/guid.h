// CoCreateGuid: a random (version 4) GUID from the kernel's random source.
// Thread safety: any thread.
#pragma once

#include "win32/types.h"

HRESULT CoCreateGuid(GUID* pguid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; returns the characters written including the
// NUL, or 0 when cchMax is below 39.
int StringFromGUID2(const GUID& rguid, LPWSTR lpsz, int cchMax);
