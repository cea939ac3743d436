#include "tlv/tlv_out_stream.h"

#include <cmath>
#include <cstring>
#include <new>

#include "tlv/tlv_precision.h"

namespace netfw {

void TlvOutStream::Grow(uint32_t piece) {
  uint64_t needed = static_cast<uint64_t>(length_) + piece;
  // Doubling keeps the total copying proportional to the final length.
  uint64_t grown = needed * 2;
  if (grown > UINT32_MAX) grown = UINT32_MAX;
  if (needed > grown) throw std::bad_alloc();
  std::unique_ptr<uint8_t[]> fresh(new uint8_t[grown]);
  if (length_ != 0) std::memcpy(fresh.get(), buffer_.get(), length_);
  buffer_ = std::move(fresh);
  capacity_ = static_cast<uint32_t>(grown);
}

void TlvOutStream::WriteChar(int8_t value, uint8_t tag) {
  if (value == 0) {
    WriteHead(kTlvZero, tag);
    return;
  }
  WriteHead(kTlvChar, tag);
  AppendByte(static_cast<uint8_t>(value));
}

void TlvOutStream::WriteShort(int16_t value, uint8_t tag) {
  if (value >= -128 && value <= 127) {
    WriteChar(static_cast<int8_t>(value), tag);
    return;
  }
  WriteHead(kTlvShort, tag);
  AppendBigEndian(static_cast<uint16_t>(value), 2);
}

void TlvOutStream::WriteInt32(int32_t value, uint8_t tag) {
  if (value >= -32768 && value <= 32767) {
    WriteShort(static_cast<int16_t>(value), tag);
    return;
  }
  WriteHead(kTlvInt32, tag);
  AppendBigEndian(static_cast<uint32_t>(value), 4);
}

void TlvOutStream::WriteInt64(int64_t value, uint8_t tag) {
  if (static_cast<uint64_t>(value) + (uint64_t{1} << 31) <= UINT32_MAX) {
    WriteInt32(static_cast<int32_t>(value), tag);
    return;
  }
  WriteHead(kTlvInt64, tag);
  AppendBigEndian(static_cast<uint64_t>(value), 8);
}

void TlvOutStream::WriteDouble(double value, uint8_t tag) {
  if (precision_ >= 0 && precision_ <= kTlvMaxPrecision) {
    WriteDoubleCompress(value, tag);
    return;
  }
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  WriteHead(kTlvDouble, tag);
  AppendBigEndian(bits, 8);
}

void TlvOutStream::WriteDoubleCompress(double value, uint8_t tag) {
  int precision = precision_ < 0 ? 0 : (precision_ > kTlvMaxPrecision ? kTlvMaxPrecision : precision_);
  int64_t v = ScaleToFixedPoint(value, precision);
  int width = FixedPointWidth(v);
  WriteHead(kTlvCompressedDouble, tag);
  AppendByte(static_cast<uint8_t>(precision * 16 + width));
  AppendBigEndian(static_cast<uint64_t>(v), width);
}

void TlvOutStream::WriteString(const std::string& value, uint8_t tag) {
  if (value.size() > kTlvMaxStringSize) {
    throw TlvDecodeInvalidValue(TlvFormat("invalid string size, tag: %d, size: %u", tag,
                                          static_cast<unsigned>(value.size())));
  }
  uint32_t n = static_cast<uint32_t>(value.size());
  if (n <= 255) {
    WriteHead(kTlvString1, tag);
    AppendByte(static_cast<uint8_t>(n));
  } else {
    WriteHead(kTlvString4, tag);
    AppendBigEndian(n, 4);
  }
  Append(value.data(), n);
}

void TlvOutStream::WriteStringMap(const std::map<std::string, std::string>& value, uint8_t tag) {
  WriteHead(kTlvMap, tag);
  WriteInt32(static_cast<int32_t>(value.size()), 0);
  for (const auto& entry : value) {
    WriteString(entry.first, 0);
    WriteString(entry.second, 1);
  }
}

void TlvOutStream::WriteBytes(const std::vector<uint8_t>& value, uint8_t tag) {
  WriteHead(kTlvSimpleList, tag);
  AppendByte(0x00);
  WriteInt32(static_cast<int32_t>(value.size()), 0);
  Append(value.data(), static_cast<uint32_t>(value.size()));
}

void TlvOutStream::PushPrecision(uint8_t record_precision) {
  precision_stack_.push_back(precision_);
  precision_ = static_cast<int8_t>(record_precision);
}

void TlvOutStream::PopPrecision() {
  if (precision_stack_.empty()) return;
  precision_ = precision_stack_.back();
  precision_stack_.pop_back();
}

}  // namespace netfw
