/*
 * Turns the configured megabyte limit into the byte cap for block files.
 */
#include "data_center/blocks/block_file_settings.h"

#include "data_center/blocks/block_file_reader.h"
#include "win32/profile.h"

namespace data_center {

uint64_t ReadBlockFileMaxBytes(const std::wstring& ini_path) {
  const int mb = static_cast<int>(GetPrivateProfileIntW(L"blockfile", L"maxmb", 0, ini_path.c_str()));
  if (mb <= 0) return kDefaultBlockFileMaxBytes;
  // Widening before multiplying keeps large limits exact: 4096 gives 4294967296, which 32 bits
  // cannot hold.
  return static_cast<uint64_t>(mb) * 1024 * 1024;
}

}  // namespace data_center
