#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tlv/tlv_double_field.h"
#include "tlv/tlv_exceptions.h"
#include "tlv/tlv_precision.h"
#include "tlv/tlv_wire.h"

namespace netfw {

// Writes the tagged binary stream into a growing byte buffer that it owns. Numbers go out in the
// narrowest wire type that holds them, doubles compressed when the current record carries a
// precision of 0 to 15. Records write themselves with `writeTo(TlvOutStream&)`; WriteStruct and
// WriteStructList frame nested records and lists of them.
//
// Thread safety: none; one thread uses a stream from construction to destruction.
class TlvOutStream {
 public:
  TlvOutStream() = default;
  // Writes into `storage`, reusing its capacity; what it held is discarded. Its size is room
  // already, and the rest of its capacity is taken as needed (Grow): sizing it all up front would
  // zero-fill the whole spare tail on every use.
  explicit TlvOutStream(std::vector<uint8_t> storage) : storage_(std::move(storage)) {}
  TlvOutStream(const TlvOutStream&) = delete;
  TlvOutStream& operator=(const TlvOutStream&) = delete;

  void WriteHead(uint8_t type, uint8_t tag) {
    uint8_t* at = Room(kMaxHead);
    Commit(PutHead(at, type, tag));
  }
  // Every integer goes out in the narrowest of zero, char, short, int32 and int64 that holds it.
  void WriteChar(int8_t value, uint8_t tag) { WriteInteger(value, tag); }
  void WriteShort(int16_t value, uint8_t tag) { WriteInteger(value, tag); }
  void WriteInt32(int32_t value, uint8_t tag) { WriteInteger(value, tag); }
  void WriteInt64(int64_t value, uint8_t tag) { WriteInteger(value, tag); }
  // Compressed when the stream's precision is 0..15, else the plain 8-byte form.
  void WriteDouble(double value, uint8_t tag) {
    if (precision_ >= 0 && precision_ <= kTlvMaxPrecision) {
      WriteDoubleCompress(value, tag);
      return;
    }
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    uint8_t* at = PutHead(Room(kMaxHead + 8), kTlvDouble, tag);
    Commit(PutBigEndian(at, bits, 8));
  }
  // WriteDouble for a non-zero value; a zero (either sign) writes nothing. Records leave their
  // zero doubles out, and whether a value is zero varies from value to value: the field is
  // always put down and its length kept or dropped, so no branch mispredicts on it.
  void WriteDoubleUnlessZero(double value, uint8_t tag) {
    const uint32_t start = length_;
    WriteDouble(value, tag);
    // A mask rather than a conditional, which compilers tend to turn back into a branch.
    const uint32_t keep = 0u - static_cast<uint32_t>(value != 0.0);
    length_ = start + ((length_ - start) & keep);
  }
  // WriteDoubleUnlessZero for a run of fields at once: one reservation, one precision check and
  // the write position kept in a register for the whole run.
  void WriteDoublesUnlessZero(const double* values, const uint8_t* tags, size_t count) {
    PutDoublesUnlessZero(count, [&](size_t i) { return values[i]; }, [&](size_t i) { return tags[i]; });
  }
  // The same for a record's own members, read in place.
  template <typename Record, size_t N>
  void WriteDoublesUnlessZero(const Record& record, const TlvDoubleField<Record> (&fields)[N]) {
    PutDoublesUnlessZero(
        N, [&](size_t i) { return record.*fields[i].member; }, [&](size_t i) { return fields[i].tag; });
  }
  // The compressed form at the stream's precision (which must be 0..15).
  void WriteDoubleCompress(double value, uint8_t tag) {
    const int precision = precision_ < 0 ? 0 : (precision_ > kTlvMaxPrecision ? kTlvMaxPrecision : precision_);
    const int64_t v = ScaleToFixedPoint(value, precision);
    const int width = FixedPointWidth(v);
    uint8_t* at = PutHead(Room(kMaxHead + 1 + 8), kTlvCompressedDouble, tag);
    *at++ = static_cast<uint8_t>(precision * 16 + width);
    // Widths vary from value to value, so a branch on them mispredicts: all eight bytes are
    // stored with the value's significant bytes first, and only `width` of them are kept.
    // Width 0 means v is 0, which any shift keeps: no test on the width.
    const int shift = (64 - 8 * width) & 63;
    PutBigEndian(at, static_cast<uint64_t>(v) << shift, 8);
    Commit(at + width);
  }
  // Raises TlvDecodeInvalidValue for more than kTlvMaxStringSize bytes, writing nothing.
  void WriteString(const std::string& value, uint8_t tag);
  void WriteStringMap(const std::map<std::string, std::string>& value, uint8_t tag);
  void WriteBytes(const std::vector<uint8_t>& value, uint8_t tag);

  template <typename Record>
  void WriteStruct(const Record& record, uint8_t tag) {
    WriteHead(kTlvStructBegin, tag);
    record.writeTo(*this);
    WriteHead(kTlvStructEnd, 0);
  }

  template <typename Record>
  void WriteStructList(const std::vector<Record>& records, uint8_t tag) {
    WriteHead(kTlvList, tag);
    WriteInt32(static_cast<int32_t>(records.size()), 0);
    for (const Record& record : records) WriteStruct(record, 0);
  }

  // Record bookkeeping: a record's writeTo pushes its own precision byte and pops afterwards.
  void PushPrecision(uint8_t record_precision);
  void PopPrecision();
  int8_t precision() const { return precision_; }

  // Makes room for `bytes` more bytes at once, so a writer that knows roughly how much it will
  // write does not grow the buffer step by step.
  void Reserve(uint32_t bytes) {
    if (static_cast<uint64_t>(length_) + bytes > storage_.size()) Grow(bytes);
  }

  const uint8_t* GetBuffer() const { return storage_.data(); }
  uint32_t GetLength() const { return length_; }
  std::vector<uint8_t> GetBytes() const {
    return std::vector<uint8_t>(storage_.begin(), storage_.begin() + length_);
  }
  // The written bytes, handed over without a copy; the stream is empty afterwards.
  std::vector<uint8_t> TakeBytes() {
    storage_.resize(length_);
    length_ = 0;
    return std::move(storage_);
  }

 private:
  static constexpr uint32_t kMaxHead = 2;

  template <typename ValueAt, typename TagAt>
  void PutDoublesUnlessZero(size_t count, ValueAt value_at, TagAt tag_at) {
    uint8_t* const base = Room(static_cast<uint32_t>(count) * (kMaxHead + 1 + 8));
    uint8_t* at = base;
    if (precision_ >= 0 && precision_ <= kTlvMaxPrecision) {
      const int precision = precision_;
      // Unrolled, a record's fixed table of fields folds into constant offsets and heads: no
      // member pointer or tag is loaded and no head width is tested per field.
#pragma GCC unroll 64
      for (size_t i = 0; i < count; ++i) at = PutCompressedDoubleUnlessZero(at, value_at(i), tag_at(i), precision);
    } else {
#pragma GCC unroll 64
      for (size_t i = 0; i < count; ++i) {
        const double value = value_at(i);
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        uint8_t* end = PutBigEndian(PutHead(at, kTlvDouble, tag_at(i)), bits, 8);
        at = KeepUnlessZero(at, end, value);
      }
    }
    length_ += static_cast<uint32_t>(at - base);
  }

  void WriteInteger(int64_t value, uint8_t tag) {
    uint8_t* at = Room(kMaxHead + 8);
    if (value == 0) {
      Commit(PutHead(at, kTlvZero, tag));
    } else if (value >= -128 && value <= 127) {
      at = PutHead(at, kTlvChar, tag);
      *at = static_cast<uint8_t>(value);
      Commit(at + 1);
    } else if (value >= -32768 && value <= 32767) {
      Commit(PutBigEndian(PutHead(at, kTlvShort, tag), static_cast<uint16_t>(value), 2));
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
      Commit(PutBigEndian(PutHead(at, kTlvInt32, tag), static_cast<uint32_t>(value), 4));
    } else {
      Commit(PutBigEndian(PutHead(at, kTlvInt64, tag), static_cast<uint64_t>(value), 8));
    }
  }

  static uint8_t* PutCompressedDoubleUnlessZero(uint8_t* at, double value, uint8_t tag, int precision) {
    const int64_t v = ScaleToFixedPoint(value, precision);
    const unsigned top_bit = FixedPointTopBit(v);
    const size_t width = kFixedPointWidthByTopBit[top_bit] & (size_t{0} - static_cast<size_t>(v != 0));
    uint8_t* end = PutHead(at, kTlvCompressedDouble, tag);
    *end++ = static_cast<uint8_t>(precision * 16 + width);
    // The shift comes from the top bit, not the masked width: v = 0 (whose top bit reads as 0)
    // stays 0 under any shift, and the shift no longer waits for the zero test. A test on the
    // width here compiles to a branch that mispredicts on every zero.
    PutBigEndian(end, static_cast<uint64_t>(v) << kShiftByTopBit[top_bit], 8);
    return KeepUnlessZero(at, end + width, value);
  }
  // 64 - 8 x the width by the top bit, modulo 64: the shift that brings the value's significant
  // bytes to the top of eight.
  static constexpr uint8_t kShiftByTopBit[64] = {
      56, 56, 56, 56, 56, 56, 56, 48, 48, 48, 48, 48, 48, 48, 48, 32, 32, 32, 32, 32, 32, 32,
      32, 32, 32, 32, 32, 32, 32, 32, 32, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
  // `end` when the value is non-zero, else `start` (the field put down is dropped), by a mask:
  // a conditional here tends to compile back into a branch that mispredicts.
  // The test is on the bits without the sign (zero for both zeros only, as value != 0.0 is): a
  // floating compare costs more instructions for its unordered case.
  static uint8_t* KeepUnlessZero(uint8_t* start, uint8_t* end, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uintptr_t keep = uintptr_t{0} - static_cast<uintptr_t>((bits << 1) != 0);
    return start + (static_cast<uintptr_t>(end - start) & keep);
  }

  // Room for `n` more bytes: the caller writes through the pointer, then commits the end.
  uint8_t* Room(uint32_t n) {
    Reserve(n);
    return storage_.data() + length_;
  }
  void Commit(uint8_t* end) { length_ = static_cast<uint32_t>(end - storage_.data()); }
  static uint8_t* PutHead(uint8_t* at, uint8_t type, uint8_t tag) {
    if (tag < kTlvTagEscape) {
      *at = static_cast<uint8_t>((tag << 4) | (type & 0x0F));
      return at + 1;
    }
    at[0] = static_cast<uint8_t>(0xF0 | (type & 0x0F));
    at[1] = tag;
    return at + 2;
  }
  // Callers pass a constant width of 0, 1, 2, 4 or 8, so each call compiles to one store.
  static uint8_t* PutBigEndian(uint8_t* at, uint64_t value, int width) {
    switch (width) {
      case 0: break;
      case 1: *at = static_cast<uint8_t>(value); break;
      case 2: {
        uint16_t v = __builtin_bswap16(static_cast<uint16_t>(value));
        std::memcpy(at, &v, 2);
        break;
      }
      case 4: {
        uint32_t v = __builtin_bswap32(static_cast<uint32_t>(value));
        std::memcpy(at, &v, 4);
        break;
      }
      default: {
        uint64_t v = __builtin_bswap64(value);
        std::memcpy(at, &v, 8);
        break;
      }
    }
    return at + width;
  }
  void Grow(uint32_t piece);
  static void CopyText(uint8_t* at, const char* text, uint32_t n);
  void Append(const void* data, uint32_t size) {
    if (size == 0) return;
    std::memcpy(Room(size), data, size);
    length_ += size;
  }

  // Bytes [0, length_) are written; the whole size() is usable room.
  std::vector<uint8_t> storage_;
  uint32_t length_ = 0;
  int8_t precision_ = -1;
  std::vector<int8_t> precision_stack_;
};

}  // namespace netfw
