#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tlv/tlv_exceptions.h"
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
  void ReadShort(int16_t& target, uint8_t tag, bool required);
  void ReadInt32(int32_t& target, uint8_t tag, bool required);
  void ReadInt64(int64_t& target, uint8_t tag, bool required);
  void ReadUInt32(uint32_t& target, uint8_t tag, bool required);
  void ReadDouble(double& target, uint8_t tag, bool required);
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
  // only as they are read, and trims to the count.
  template <typename Record>
  void ReadStructList(std::vector<Record>& records, uint8_t tag, bool required) {
    uint8_t type = 0;
    if (!SkipToTag(tag, &type)) {
      if (required) ThrowRequired(tag);
      return;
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
  bool SkipToTag(uint8_t tag, uint8_t* type);
  void SkipField(uint8_t type);
  void SkipOneField();
  void SkipToStructEnd();
  void ReadBuf(void* dest, uint32_t n);
  void PeekBuf(void* dest, uint32_t n) const;

  uint32_t position() const { return position_; }
  uint32_t length() const { return length_; }
  uint32_t remaining() const { return length_ - position_; }

 private:
  // An integer of wire type 0..3 or 12 (the caller checked the type), sign-extended.
  int64_t ReadIntegerPayload(uint8_t type);
  uint64_t ReadBigEndian(int width) {
    if (static_cast<uint32_t>(width) > length_ - position_) ThrowPeekOverflow();
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | data_[position_ + i];
    position_ += static_cast<uint32_t>(width);
    return value;
  }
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
