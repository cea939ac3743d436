// Unpacking gzip files with zlib. Callable from any thread; the only state is the output
// limit, which is atomic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Replaces data with the inflated contents of the gzip file at path (a GBK narrow path).
// False (data empty) when the file cannot be opened, does not start with the gzip magic (an
// empty, cut or plain-text download), the stream is damaged or cut short, or it inflates to
// more than the output limit (logged).
bool ReadGzFileData(const char* path, std::vector<uint8_t>& data);
// Largest inflated size accepted (default 256 MiB): a small download that claims gigabytes
// fails instead of exhausting the machine.
void SetGzOutputLimit(size_t bytes);
size_t GzOutputLimit();
// Unpacks "x.gz" into "x" (out_path = gz_path less its last three characters). A path without
// ".gz" returns true and does nothing else. True only when bytes were written.
bool GunzipFileNextTo(const std::wstring& gz_path, std::wstring& out_path, int& status);
