#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tlv/tlv_double_field.h"
#include "tlv/tlv_exceptions.h"
#include "tlv/tlv_precision.h"
#include "tlv/tlv_wire.h"

namespace netfw {

// Reads the tagged binary stream from a buffer the caller keeps alive. Every read asks for one
// field by tag and walks forward to it, skipping fields with lower tags; fields must therefore be
// read in ascending tag order. An absent optional field leaves the target untouched; every
// decode error is raised as TlvDecodeException or one of its kinds, which the subsystem's own
// entry points (cache-body readers, envelope) turn into results.
//
// Outside input is bounded here: lengths and counts are checked against the input before any
// allocation, lists grow only as their elements actually arrive, and skipped records nest at
// most kTlvMaxSkipDepth deep.
//
// Thread safety: none; one thread uses a reader from construction to destruction.
class TlvInStream {
 public:
  struct Head {
    uint8_t type;
    uint8_t tag;
    uint32_t size;  // 1 or 2 bytes
  };

  TlvInStream(const uint8_t* data, uint32_t length) : data_(data), length_(length) {}
  TlvInStream(const TlvInStream&) = delete;
  TlvInStream& operator=(const TlvInStream&) = delete;

  void ReadChar(int8_t& target, uint8_t tag, bool required);
  // Integers present with eight bytes of input left decode inline; the rest (absent, a bad
  // type, a short input) finishes out of line.
  void ReadShort(int16_t& target, uint8_t tag, bool required) {
    uint8_t type = 0;
    const bool found = SkipToTag(tag, &type);
    if (found && TakeInteger(type, kShortTypes, &target)) return;
    FinishShort(target, tag, required, found, type);
  }
  void ReadInt32(int32_t& target, uint8_t tag, bool required) {
    uint8_t type = 0;
    const bool found = SkipToTag(tag, &type);
    if (found && TakeInteger(type, kInt32Types, &target)) return;
    FinishInt32(target, tag, required, found, type);
  }
  void ReadInt64(int64_t& target, uint8_t tag, bool required) {
    uint8_t type = 0;
    const bool found = SkipToTag(tag, &type);
    if (found && TakeInteger(type, kInt64Types, &target)) return;
    FinishInt64(target, tag, required, found, type);
  }
  void ReadUInt32(uint32_t& target, uint8_t tag, bool required);
  // Plain and compressed doubles with their whole payload in the input decode inline here; every
  // other case (zero, float, a short input, a bad type) goes through ReadDoublePayload.
  void ReadDouble(double& target, uint8_t tag, bool required) {
    uint8_t type = 0;
    if (!SkipToTag(tag, &type)) {
      if (required) ThrowRequired(tag);
      return;
    }
    const uint32_t left = length_ - position_;
    const uint8_t* at = data_ + position_;
    if (type == kTlvCompressedDouble && left >= 9) {
      const int precision = at[0] >> 4;
      const int width = at[0] & 0x0F;
      // Widths vary from value to value, so a branch on them mispredicts: the value is one load
      // and one shift whatever its width.
      if (((kValidWidths >> width) & 1u) != 0) {
        const int64_t raw = static_cast<int64_t>(LoadBigEndian(at + 1, 8));
        const int64_t v = width == 0 ? 0 : raw >> ((64 - 8 * width) & 63);
        position_ += 1 + static_cast<uint32_t>(width);
        target = static_cast<double>(v) / PowerOfTen(precision);
        precision_ = static_cast<int8_t>(precision > precision_ ? precision : precision_);
        return;
      }
    } else if (type == kTlvDouble && left >= 8) {
      const uint64_t bits = LoadBigEndian(at, 8);
      std::memcpy(&target, &bits, sizeof(target));
      position_ += 8;
      return;
    }
    ReadDoublePayload(target, tag, type);
  }
  // ReadDouble(record.*field.member, field.tag, false) for each field in turn (tags ascending),
  // with the same results, errors and precision. Records hold long runs of doubles: here the read
  // position and the precision stay in registers for the whole run instead of going through
  // memory at every field, and only what ReadDouble's inline part would not decide (a field to
  // skip, a zero, a float, a short input, a bad type) goes through ReadDouble itself.
  template <typename Record, size_t N>
  void ReadDoubles(Record& record, const TlvDoubleField<Record> (&fields)[N]) {
    ReadDoubleRun<false>(record, fields);
  }
  // ReadDoubles, but each field is set to 0.0 before it is read, so an absent field ends up 0.0
  // (a record's default) instead of keeping what it held. Every field of the run is written once,
  // which spares a record reader zeroing the run beforehand.
  template <typename Record, size_t N>
  void ReadDoublesOrZero(Record& record, const TlvDoubleField<Record> (&fields)[N]) {
    ReadDoubleRun<true>(record, fields);
  }

 private:
  template <bool kZeroAbsent, typename Record, size_t N>
  void ReadDoubleRun(Record& record, const TlvDoubleField<Record> (&fields)[N]) {
    const uint8_t* const data = data_;
    const uint32_t length = length_;
    uint32_t position = position_;
    int precision = precision_;
    // Unrolled, a record's fixed table of fields folds into constant offsets and tags.
#pragma GCC unroll 64
    for (size_t i = 0; i < N; ++i) {
      double& target = record.*fields[i].member;
      const uint8_t tag = fields[i].tag;
      // A two-byte head, the precision byte and eight value bytes: every load below is in range.
      if (length - position >= 11) {
        const uint8_t* at = data + position;
        const uint8_t b = at[0];
        uint8_t head_tag;
        if (b < 0xF0) {
          head_tag = static_cast<uint8_t>(b >> 4);
          at += 1;
        } else {
          head_tag = at[1];
          at += 2;
        }
        const uint8_t type = static_cast<uint8_t>(b & 0x0F);
        if (head_tag == tag) {
          if (type == kTlvCompressedDouble) {
            const int value_precision = at[0] >> 4;
            const int width = at[0] & 0x0F;
            // On a predicted branch the next field's position does not wait for this width byte
            // to load; four bytes, the common width of amounts at two decimals, takes it.
            if (width == 4) {
              const int64_t v = static_cast<int32_t>(LoadBigEndian(at + 1, 4));
              target = static_cast<double>(v) / PowerOfTen(value_precision);
              position = static_cast<uint32_t>(at - data) + 5;
              precision = value_precision > precision ? value_precision : precision;
              continue;
            }
            if (((kValidWidths >> width) & 1u) != 0) {
              const int64_t raw = static_cast<int64_t>(LoadBigEndian(at + 1, 8));
              const int64_t v = width == 0 ? 0 : raw >> ((64 - 8 * width) & 63);
              target = static_cast<double>(v) / PowerOfTen(value_precision);
              position = static_cast<uint32_t>(at - data) + 1 + static_cast<uint32_t>(width);
              precision = value_precision > precision ? value_precision : precision;
              continue;
            }
          } else if (type == kTlvDouble) {
            const uint64_t bits = LoadBigEndian(at, 8);
            std::memcpy(&target, &bits, sizeof(target));
            position = static_cast<uint32_t>(at - data) + 8;
            continue;
          }
        } else if (type == kTlvStructEnd || head_tag > tag) {
          if (kZeroAbsent) target = 0.0;
          continue;  // absent
        }
      }
      position_ = position;
      precision_ = static_cast<int8_t>(precision);
      if (kZeroAbsent) target = 0.0;
      ReadDouble(target, tag, false);
      position = position_;
      precision = precision_;
    }
    position_ = position;
    precision_ = static_cast<int8_t>(precision);
  }

 public:
  // The compressed value after its head; raises the stream's precision to the value's.
  void ReadDoubleCompress(double& target, uint8_t tag);
  void ReadString(std::string& target, uint8_t tag, bool required);
  void ReadStringMap(std::map<std::string, std::string>& target, uint8_t tag, bool required);
  void ReadBytes(std::vector<uint8_t>& target, uint8_t tag, bool required);

  // An enum field: absent gives `default_value`, present gives the number read, named or not.
  template <typename Enum>
  void ReadEnum(Enum& target, uint8_t tag, bool required, Enum default_value) {
    int32_t value = static_cast<int32_t>(default_value);
    ReadInt32(value, tag, required);
    target = static_cast<Enum>(value);
  }

  template <typename Record>
  void ReadStruct(Record& record, uint8_t tag, bool required) {
    uint8_t type = 0;
    if (!SkipToTag(tag, &type)) {
      if (required) ThrowRequired(tag);
      return;
    }
    if (type != kTlvStructBegin) {
      throw TlvDecodeMismatch(TlvFormat(
          "read 'struct' type mismatch, tag: %d, get type: %d, headTag: %d.", tag, type, tag));
    }
    record.readFrom(*this);
    SkipToStructEnd();
  }

  // Reuses the elements already in `records` (each is reset by its readFrom), appends new ones
  // only as they are read, and trims to the count. False: the list is absent, `records` untouched.
  template <typename Record>
  bool ReadStructList(std::vector<Record>& records, uint8_t tag, bool required) {
    uint8_t type = 0;
    if (!SkipToTag(tag, &type)) {
      if (required) ThrowRequired(tag);
      return false;
    }
    if (type != kTlvList) {
      throw TlvDecodeMismatch(
          TlvFormat("read 'vector' type mismatch, tag: %d, get type: %d.", tag, type));
    }
    uint32_t count = ReadCount(tag, type);
    if (records.size() > count) records.erase(records.begin() + count, records.end());
    // Every element takes at least its StructBegin and StructEnd heads, so this is all the
    // elements the input can hold (plus the one whose read may fail).
    records.reserve(std::min<size_t>(count, remaining() / 2 + 1));
    for (uint32_t i = 0; i < count; ++i) {
      if (i == records.size()) records.emplace_back();
      ReadStruct(records[i], 0, true);
    }
    return true;
  }

  // Record bookkeeping: readFrom pushes -1, reads, takes precision() into the record, pops.
  void PushPrecision(int8_t precision);
  void PopPrecision();
  int8_t precision() const { return precision_; }

  // Low-level steps, also used by the record readers.
  Head PeekHead() const {
    if (position_ >= length_) ThrowPeekOverflow();
    const uint8_t b = data_[position_];
    if (b < 0xF0) return Head{static_cast<uint8_t>(b & 0x0F), static_cast<uint8_t>(b >> 4), 1};
    if (length_ - position_ < 2) ThrowPeekOverflow();
    return Head{static_cast<uint8_t>(b & 0x0F), data_[position_ + 1], 2};
  }
  // Walks to the field with `tag`. True: its head is consumed and *type holds its wire type.
  // False: absent (a higher tag, a StructEnd, the end of input, or a decode error on the way).
  // Records are written in tag order, so the next head is nearly always the wanted field or,
  // when that field was left out, a later one; both cases are decided here from the next head
  // alone. Only fields with lower tags to skip (and the end of input) take SkipToTagSlow.
  bool SkipToTag(uint8_t tag, uint8_t* type) {
    const uint32_t left = length_ - position_;
    if (left != 0) {
      const uint8_t b = data_[position_];
      uint8_t head_tag;
      uint32_t head_size;
      if (b < 0xF0) {
        head_tag = static_cast<uint8_t>(b >> 4);
        head_size = 1;
      } else if (left >= 2) {
        head_tag = data_[position_ + 1];
        head_size = 2;
      } else {
        return SkipToTagSlow(tag, type);
      }
      const uint8_t head_type = static_cast<uint8_t>(b & 0x0F);
      if (head_type == kTlvStructEnd || head_tag > tag) return false;
      if (head_tag == tag) {
        position_ += head_size;
        *type = head_type;
        return true;
      }
    }
    return SkipToTagSlow(tag, type);
  }
  void SkipField(uint8_t type);
  void SkipOneField();
  void SkipToStructEnd();
  void ReadBuf(void* dest, uint32_t n);
  void PeekBuf(void* dest, uint32_t n) const;

  uint32_t position() const { return position_; }
  uint32_t length() const { return length_; }
  uint32_t remaining() const { return length_ - position_; }

 private:
  // The wire types each integer read accepts, as bit sets.
  static constexpr uint32_t kShortTypes = (1u << kTlvChar) | (1u << kTlvShort) | (1u << kTlvZero);
  static constexpr uint32_t kInt32Types = kShortTypes | (1u << kTlvInt32);
  static constexpr uint32_t kInt64Types = kInt32Types | (1u << kTlvInt64);
  // The payload of an integer whose head was consumed, when `type` is in `types` and eight bytes
  // are left. Widths vary from value to value, so a branch on them mispredicts: the value is one
  // load and one shift whatever its width (Char, Short, Int32 and Int64 take 1 << type bytes).
  template <typename Int>
  bool TakeInteger(uint8_t type, uint32_t types, Int* target) {
    if (((types >> type) & 1u) == 0 || length_ - position_ < 8) return false;
    const int width = type == kTlvZero ? 0 : 1 << type;
    const int64_t raw = static_cast<int64_t>(LoadBigEndian(data_ + position_, 8));
    *target = static_cast<Int>(width == 0 ? 0 : raw >> ((64 - 8 * width) & 63));
    position_ += static_cast<uint32_t>(width);
    return true;
  }
  // What the integer reads do besides their inline case: `found` and `type` come from SkipToTag.
  void FinishShort(int16_t& target, uint8_t tag, bool required, bool found, uint8_t type);
  void FinishInt32(int32_t& target, uint8_t tag, bool required, bool found, uint8_t type);
  void FinishInt64(int64_t& target, uint8_t tag, bool required, bool found, uint8_t type);
  // The widths a compressed double may take (0, 1, 2, 4 or 8 bytes), as a bit set.
  static constexpr uint32_t kValidWidths = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 8);
  // The payload of a double field whose head ReadDouble consumed.
  void ReadDoublePayload(double& target, uint8_t tag, uint8_t type);
  // An integer of wire type 0..3 or 12 (the caller checked the type), sign-extended.
  int64_t ReadIntegerPayload(uint8_t type);
  // Callers pass a constant width of 1, 2, 4 or 8, so each call compiles to one load.
  uint64_t ReadBigEndian(int width) {
    if (static_cast<uint32_t>(width) > length_ - position_) ThrowPeekOverflow();
    const uint8_t* at = data_ + position_;
    position_ += static_cast<uint32_t>(width);
    return LoadBigEndian(at, width);
  }
  static uint64_t LoadBigEndian(const uint8_t* at, int width) {
    switch (width) {
      case 1: return at[0];
      case 2: {
        uint16_t v;
        std::memcpy(&v, at, 2);
        return __builtin_bswap16(v);
      }
      case 4: {
        uint32_t v;
        std::memcpy(&v, at, 4);
        return __builtin_bswap32(v);
      }
      case 8: {
        uint64_t v;
        std::memcpy(&v, at, 8);
        return __builtin_bswap64(v);
      }
      default: {
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) value = (value << 8) | at[i];
        return value;
      }
    }
  }
  bool SkipToTagSlow(uint8_t tag, uint8_t* type);
  void Skip(uint32_t n);
  // Count of a list: ReadUInt32 at tag 0, refused above the input length.
  uint32_t ReadCount(uint8_t tag, uint8_t type);
  [[noreturn]] void ThrowRequired(uint8_t tag) const;
  [[noreturn]] void ThrowPeekOverflow() const;

  const uint8_t* data_;
  uint32_t length_;
  uint32_t position_ = 0;
  int8_t precision_ = -1;
  std::vector<int8_t> precision_stack_;
  int skip_depth_ = 0;
};

}  // namespace netfw
