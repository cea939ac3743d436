#pragma once
// The block-file store's setting: the largest block-folder file it reads, section "blockfile",
// key "maxmb" (megabytes) of the installation's settings file (config/server.ini). A missing,
// zero or negative value gives kDefaultBlockFileMaxBytes.
//
// Thread safety: reads the file only; any thread.

#include <cstdint>
#include <string>

namespace data_center {

uint64_t ReadBlockFileMaxBytes(const std::wstring& ini_path);

}  // namespace data_center
