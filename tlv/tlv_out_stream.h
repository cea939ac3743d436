#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tlv/tlv_exceptions.h"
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
  TlvOutStream(const TlvOutStream&) = delete;
  TlvOutStream& operator=(const TlvOutStream&) = delete;

  void WriteHead(uint8_t type, uint8_t tag) {
    if (tag < kTlvTagEscape) {
      AppendByte(static_cast<uint8_t>((tag << 4) | (type & 0x0F)));
    } else {
      uint8_t head[2] = {static_cast<uint8_t>(0xF0 | (type & 0x0F)), tag};
      Append(head, 2);
    }
  }
  void WriteChar(int8_t value, uint8_t tag);
  void WriteShort(int16_t value, uint8_t tag);
  void WriteInt32(int32_t value, uint8_t tag);
  void WriteInt64(int64_t value, uint8_t tag);
  // Compressed when the stream's precision is 0..15, else the plain 8-byte form.
  void WriteDouble(double value, uint8_t tag);
  // The compressed form at the stream's precision (which must be 0..15).
  void WriteDoubleCompress(double value, uint8_t tag);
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

  const uint8_t* GetBuffer() const { return buffer_.get(); }
  uint32_t GetLength() const { return length_; }
  std::vector<uint8_t> GetBytes() const {
    return std::vector<uint8_t>(buffer_.get(), buffer_.get() + length_);
  }

 private:
  // Makes room for `piece` more bytes: a new buffer of twice the needed size when it is short.
  void Reserve(uint32_t piece) {
    if (static_cast<uint64_t>(length_) + piece > capacity_) Grow(piece);
  }
  void Grow(uint32_t piece);
  void Append(const void* data, uint32_t size) {
    if (size == 0) return;
    Reserve(size);
    std::memcpy(buffer_.get() + length_, data, size);
    length_ += size;
  }
  void AppendByte(uint8_t byte) {
    Reserve(1);
    buffer_[length_++] = byte;
  }
  void AppendBigEndian(uint64_t value, int width) {
    Reserve(static_cast<uint32_t>(width));
    uint8_t* at = buffer_.get() + length_;
    for (int i = 0; i < width; ++i) at[i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    length_ += static_cast<uint32_t>(width);
  }

  std::unique_ptr<uint8_t[]> buffer_;
  uint32_t length_ = 0;
  uint32_t capacity_ = 0;
  int8_t precision_ = -1;
  std::vector<int8_t> precision_stack_;
};

}  // namespace netfw
