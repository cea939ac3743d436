/*
 * Keeps a matrix of cells up to date from compressed pushes. Unzip inflates a push into the
 * matrix's spare buffer, and ApplyChanges walks that buffer and overwrites single cells in place;
 * InitFull starts from zero cells instead. Their storage goes through Size, which reuses a block
 * while it is large enough. A change set carries only the cells it names, so sets must be applied
 * in the order they arrive.
 */
#include "data_center/net/full_market_matrix.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace data_center {
namespace net {

namespace {

constexpr int kBitsPerByte = 8;

inline int BitCount(uint8_t byte) { return __builtin_popcount(byte); }

// The bits of the last mask byte that name columns; the padding bits past the last column own
// no cell.
inline uint8_t LastByteBits(int32_t columns) {
  // For 62 columns the last byte uses 62 % 8 = 6 bits, giving 0xFC; a multiple of 8 uses the whole
  // byte.
  const int32_t used = columns % kBitsPerByte;
  return used ? static_cast<uint8_t>(0xFFu << (kBitsPerByte - used)) : 0xFFu;
}

// Bytes the change set needs for all rows, or -1 when `available` ends first.
int64_t ChangeSetLength(const uint8_t* set, int64_t available, int32_t rows, int32_t columns,
                        int32_t mask_bytes) {
  const uint8_t last_bits = LastByteBits(columns);
  int64_t at = 0;
  for (int32_t r = 0; r < rows; ++r) {
    if (available - at < mask_bytes) return -1;
    int64_t cells = 0;
    for (int32_t b = 0; b + 1 < mask_bytes; ++b) cells += BitCount(set[at + b]);
    cells += BitCount(set[at + mask_bytes - 1] & last_bits);
    // With 62 columns an unchanged row takes its 8 mask bytes, and a row with three set bits 8 + 3
    // x 4 = 20.
    at += mask_bytes + cells * 4;
    if (at > available) return -1;
  }
  // May be less than `available`: bytes after the last row are no error.
  return at;
}

}  // namespace

void Size(HqMemBuffer& buffer, int32_t size) {
  if (size <= 0) return;
  if (size > buffer.capacity) {
    buffer.data.reset(new uint8_t[static_cast<size_t>(size)]);
    buffer.capacity = size;
  }
  buffer.length = size;
}

bool Unzip(const uint8_t* source, int32_t source_length, HqMemBuffer& buffer, int32_t* inflated) {
  if (!source || source_length < 0) return false;
  // A source of 100000 bytes still gets 5242880 bytes of room. Above 214748364 bytes, ten times
  // the source no longer fits int32 and is refused.
  const int64_t size = static_cast<int64_t>(std::max(source_length, kMinUnzipSource)) * 10;
  if (size > std::numeric_limits<int32_t>::max()) return false;
  Size(buffer, static_cast<int32_t>(size));
  uLongf made = static_cast<uLongf>(size);
  if (uncompress(buffer.data.get(), &made, source, static_cast<uLong>(source_length)) != Z_OK)
    return false;
  if (made > 0) buffer.length = static_cast<int32_t>(made);
  if (inflated) *inflated = static_cast<int32_t>(made);
  return true;
}

void InitFull(HqFullDataMatrix& matrix, int32_t rows, int32_t columns) {
  matrix.rows = rows;
  matrix.columns = columns;
  const int32_t bytes = rows * columns * 4;
  // A reused block still holds old cells, hence the memset; Size ignores 0, so an empty matrix has
  // its length cleared by hand.
  Size(matrix.AdmFullData, bytes);
  if (bytes > 0) std::memset(matrix.AdmFullData.data.get(), 0, static_cast<size_t>(bytes));
  else matrix.AdmFullData.length = 0;
}

bool ApplyChanges(HqFullDataMatrix& matrix, std::vector<int32_t>* changed_rows) {
  if (matrix.rows <= 0 || matrix.columns <= 0 || !matrix.AdmFullData.data) return true;
  const int32_t columns = matrix.columns;
  const int32_t mask_bytes = columns / kBitsPerByte + (columns % kBitsPerByte ? 1 : 0);
  const uint8_t* set = matrix.tyZipMemFile.data.get();
  const int64_t available = set ? matrix.tyZipMemFile.length : 0;
  // Measured first, so that a cut-off set leaves the matrix as it was rather than half new.
  if (ChangeSetLength(set, available, matrix.rows, columns, mask_bytes) < 0) return false;
  // Must match the mask used while measuring, or stray padding bits would make this loop read
  // cells that were never counted.
  const uint8_t last_bits = LastByteBits(columns);
  uint8_t* cells = matrix.AdmFullData.data.get();
  const size_t row_bytes = static_cast<size_t>(columns) * 4;
  for (int32_t r = 0; r < matrix.rows; ++r) {
    const uint8_t* mask = set;
    set += mask_bytes;
    uint8_t* row = cells + static_cast<size_t>(r) * row_bytes;
    bool row_changed = false;
    for (int32_t b = 0; b < mask_bytes; ++b) {
      uint8_t bits = b + 1 < mask_bytes ? mask[b] : static_cast<uint8_t>(mask[b] & last_bits);
      // A set bit counts as a change even when the new cell equals the old one.
      row_changed |= bits != 0;
      // A zero byte skips its eight columns at once.
      while (bits) {
        // Mask byte 1 holding 0x90 has bits 7 and 4 set: columns 8 + 0 = 8 and 8 + 3 = 11. The
        // loop condition keeps zero away from __builtin_clz, which is undefined for it.
        const int high = 31 - __builtin_clz(static_cast<unsigned>(bits));  // 7 = first column
        const int32_t c = b * kBitsPerByte + (7 - high);
        bits = static_cast<uint8_t>(bits & ~(1u << high));
        std::memcpy(row + static_cast<size_t>(c) * 4, set, 4);
        set += 4;
      }
    }
    if (row_changed && changed_rows) changed_rows->push_back(r);
  }
  return true;
}

}  // namespace net
}  // namespace data_center
