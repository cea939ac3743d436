#pragma once
// Reading a block-folder file whole, within a size cap. The files come from downloads, so a
// file larger than the cap is refused rather than read.
//
// Thread safety: stateless; any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace data_center {

// Default cap on one block-folder file: far above the largest real file (a few MB).
constexpr uint64_t kDefaultBlockFileMaxBytes = 64ull * 1024 * 1024;

enum class BlockFileRead {
  kOk,
  kMissing,   // no such file
  kEmpty,     // length 0
  kTooLarge,  // longer than the cap
  kFailed,    // could not be opened or read whole
};

struct BlockFileBytes {
  BlockFileRead status = BlockFileRead::kFailed;
  // The file's bytes followed by one NUL that |size| does not count, so text parsers that
  // stop at a NUL can never run past the end of a file cut short.
  std::vector<char> bytes;
  size_t size = 0;
  int32_t error = 0;  // errno of a failed open or read, else 0
};

// |path| uses "\" or "/" as separators.
BlockFileBytes ReadBlockFile(const std::wstring& path, uint64_t max_bytes);

// Decimal text as atoi reads it (leading blanks, a sign, digits up to the first other
// character); a value outside int32 gives 0 instead of undefined behaviour.
int32_t DecimalToInt32(const char* text);
int32_t DecimalToInt32(const std::string& text);

}  // namespace data_center
