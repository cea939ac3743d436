// Replacing a file whole: the bytes go to a temporary file beside the target, are flushed to
// disk and renamed over the target, so a crash at any point leaves either the old file or the
// new one, never a torn one. Writers of data files, images and downloads use it.
// Thread safety: no state; any thread. Two writers of one path race only on which whole file
// wins.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// Writes |size| bytes of |data| as |path| ("\" or "/" separated). The new file gets |mode|.
// False, with the C library's error number in |error|, when the temporary file cannot be made,
// written, flushed or renamed; the old file is then untouched and the temporary removed.
// Temporary files left beside |path| by writers that died are removed after a success.
bool WriteFileBytesAtomic(const std::wstring& path, const void* data, size_t size, int* error = nullptr,
                          mode_t mode = 0644);
