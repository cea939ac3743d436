// General functions for files, folders, numbers and the spin-counted lock. Paths are wide texts
// in which "\" and "/" both separate. Free functions without state; reentrant.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "win32/winbase.h"

// Appends the whole file to output (when given; it is not cleared). False only when the file
// cannot be opened; a read error ends the reading like the end of the file.
bool ReadWholeFile(const std::wstring& path, std::string* output);
// fopen with an ASCII mode; other openers are not locked out. Null on failure.
FILE* OpenFileShared(const std::wstring& path, const char* mode);
// Decimal text, also for the most negative value.
std::string FormatInt64(int64_t value);
// True when the path is a folder afterwards; a file in the way makes it fail.
bool CreateDirectoryTree(const std::wstring& path);
// "C:\a\b" -> "C:\a"; "C:\a" and "C:\" -> "C:\"; "name" -> "."; "\\server" -> "\\".
std::wstring ParentDirectory(const std::wstring& path);
bool IsDirectory(const std::wstring& path);
// Critical section with a spin count of 2000.
void InitSpinLock(CRITICAL_SECTION* section);
