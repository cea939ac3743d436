#pragma once
// The store behind the full-market pushes: one matrix of 32-bit cells per (market, data kind),
// one row per security and one column per quote field, with the growable buffers it is made
// of, the one-shot inflate into such a buffer and the change-set rule that updates it.
//
// A change set holds, for every row of the current matrix, a column mask of ceil(columns / 8)
// bytes, most significant bit first (column c is bit 7 - c % 8 of byte c / 8), followed by the
// new int32 cell of each set bit in column order; the next row's mask follows directly.
//
// Thread safety: none; the data worker thread owns every matrix.

#include <cstdint>
#include <memory>
#include <vector>

namespace data_center {
namespace net {

// One growable block. Grows, never shrinks; growing drops the old contents.
struct HqMemBuffer {
  std::unique_ptr<uint8_t[]> data;
  int32_t length = 0;    // bytes in use
  int32_t capacity = 0;  // bytes allocated
};

struct HqFullDataMatrix {
  int32_t rows = 0;
  int32_t columns = 0;
  HqMemBuffer AdmFullData;   // rows x columns little-endian int32 cells, row after row
  HqMemBuffer tyZipMemFile;  // inflate buffer, reused by every push of the matrix
};

// The smallest inflate buffer is this many bytes times ten.
constexpr int32_t kMinUnzipSource = 524288;

// size > 0: a block of exactly `size` bytes when the capacity is smaller (old contents
// dropped), then length = size. size <= 0 changes nothing.
void Size(HqMemBuffer& buffer, int32_t size);
// Sizes `buffer` to max(source_length, 524288) x 10 bytes and inflates the zlib stream into
// it; length is then the inflated count (when above 0; an empty output leaves the sized
// length), and *inflated, when given, the count itself. False on any zlib error (corrupt data,
// output larger than the buffer) or a size past the int32 range; the contents are then
// undefined.
bool Unzip(const uint8_t* source, int32_t source_length, HqMemBuffer& buffer,
           int32_t* inflated = nullptr);
// rows x columns zero cells. REQUIRES: rows, columns >= 0 and rows x columns x 4 fits int32.
void InitFull(HqFullDataMatrix& matrix, int32_t rows, int32_t columns);
// Applies the change set in tyZipMemFile (its first `length` bytes). A set that ends before
// every row's mask and cells are read changes nothing and gives false; a matrix without rows
// is left alone (true). |changed_rows|, when given, receives the rows the set changed, in order.
bool ApplyChanges(HqFullDataMatrix& matrix, std::vector<int32_t>* changed_rows = nullptr);

}  // namespace net
}  // namespace data_center
