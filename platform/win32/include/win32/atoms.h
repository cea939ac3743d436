// The global atom table: reference-counted names mapped to 16-bit values. String atoms are
// 0xC001..0xFFFF (0xC000 is never handed out, so an id derived as atom - 0xC000 is never 0);
// names compare without regard to case. "#n" with n in 1..0xBFFF is an integer
// atom: the value n itself, not stored. The table belongs to this process (no other program
// shares it here), which is all its users need: unique ids derived from a name.
// Thread safety: any thread.
#pragma once

#include "win32/types.h"

// The atom of `lpString`, added or with its count raised. 0 with ERROR_INVALID_PARAMETER for a
// null, empty or over-long (more than 255 characters) name or an integer atom out of range, and
// with ERROR_NOT_ENOUGH_MEMORY when all 16383 string atoms are in use.
ATOM WINAPI GlobalAddAtomW(LPCWSTR lpString);
// Lowers the count and frees the atom at zero. Returns 0 on success, else the atom itself with
// ERROR_INVALID_HANDLE (an atom that is not in the table).
ATOM WINAPI GlobalDeleteAtom(ATOM nAtom);
// The atom of `lpString` without changing its count; 0 with ERROR_FILE_NOT_FOUND when absent.
ATOM WINAPI GlobalFindAtomW(LPCWSTR lpString);
