// File operations several subsystems share. Paths are wide; "\" and "/" both separate.
// Folder arguments of the scans end in a separator. None of them logs; stateless, reentrant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/types.h"

// True when the file exists afterwards; an existing file is left alone. On failure error gets
// the system error code.
bool CreateEmptyFile(const std::wstring& path, DWORD& error);
// Null gives false; an existing file or folder gives true; else the folder tree is made.
bool MakeSureDirExists(const wchar_t* path);
// Deletes every plain file of folder whose full path (folder + name) is not in keep.
void DeleteFilesInDirExcept(const std::vector<std::wstring>& keep, const wchar_t* folder);
// Full paths of the plain files of folder whose name contains pattern (case-sensitive).
bool FindFilesContaining(const wchar_t* folder, const std::wstring& pattern,
                         std::vector<std::wstring>& found);
// Copies every plain file whose name lacks pattern to folder + "cache_" + name (overwriting).
void CopyFilesNotContaining(const std::wstring& folder, const std::wstring& pattern);
// Deletes folder and everything below it. A symbolic link inside is removed as a link, never
// followed, so nothing outside the tree is touched.
void DeleteDirRecursive(const std::wstring& folder);
// MD5 of the file as 32 lower-case hex digits, or "" when it cannot be opened.
std::string FileMd5Hex(const std::wstring& path);
// True only when every byte was read.
bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& out);
