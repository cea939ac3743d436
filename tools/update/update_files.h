// File-system helpers of the updater: the running updater's folder, the making of folders, and
// the write probe of the cache folder.
//
// Thread safety: plain functions.
#pragma once

#include <string>

namespace update {

// The path of the running updater executable (the real file); empty when it cannot be read.
std::wstring GetModulePath();

// The folder of the running updater executable (the real file, wherever the environment says
// the installation is), without trailing separator; empty when it cannot be read.
std::wstring GetModuleDir();

// Creates every missing folder of `path` up to its last '/' or '\'; what follows is a file name
// and is not created. True when the folders exist afterwards.
bool EnsureDirectory(const std::wstring& path);

// Whether a file can be written in `folder`: "tempqwer.tmp" there is created or truncated
// without following a link in its place, closed and removed.
bool ProbeWritable(const std::wstring& folder);

}  // namespace update
