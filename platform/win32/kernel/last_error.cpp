#include "win32/errors.h"

namespace {
thread_local DWORD t_last_error = ERROR_SUCCESS;
}

DWORD WINAPI GetLastError() { return t_last_error; }
void WINAPI SetLastError(DWORD error) { t_last_error = error; }
