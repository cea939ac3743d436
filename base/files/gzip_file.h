// Unpacking gzip files with zlib. Stateless; callable from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Replaces data with the inflated contents of the gzip file at path (a GBK narrow path).
// False when the file cannot be opened or the stream is damaged or cut short (logged).
bool ReadGzFileData(const char* path, std::vector<uint8_t>& data);
// Unpacks "x.gz" into "x" (out_path = gz_path less its last three characters). A path without
// ".gz" returns true and does nothing else. True only when bytes were written.
bool GunzipFileNextTo(const std::wstring& gz_path, std::wstring& out_path, int& status);
