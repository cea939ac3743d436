#include "tlv/tlv_out_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "tlv/tlv_precision.h"

namespace netfw {

void TlvOutStream::Grow(uint32_t piece) {
  uint64_t needed = static_cast<uint64_t>(length_) + piece;
  // Doubling keeps the total copying proportional to the final length. Inside the capacity of a
  // reused buffer nothing is copied, and the steps stay short, because the resize zero-fills all
  // it adds.
  uint64_t grown = needed * 2;
  if (needed <= storage_.capacity()) grown = std::min<uint64_t>(storage_.capacity(), needed + needed / 16);
  if (grown > UINT32_MAX) grown = UINT32_MAX;
  if (needed > grown) throw std::bad_alloc();
  storage_.resize(grown);
}

void TlvOutStream::WriteString(const std::string& value, uint8_t tag) {
  if (value.size() > kTlvMaxStringSize) {
    throw TlvDecodeInvalidValue(TlvFormat("invalid string size, tag: %d, size: %u", tag,
                                          static_cast<unsigned>(value.size())));
  }
  uint32_t n = static_cast<uint32_t>(value.size());
  // Head, length and text take one reservation; n is below 2^27, so the sum cannot wrap.
  uint8_t* at = Room(kMaxHead + 4 + n);
  if (n <= 255) {
    at = PutHead(at, kTlvString1, tag);
    *at++ = static_cast<uint8_t>(n);
  } else {
    at = PutBigEndian(PutHead(at, kTlvString4, tag), n, 4);
  }
  CopyText(at, value.data(), n);
  Commit(at + n);
}

// Codes and names are short: two overlapping fixed-size copies each take one load and one store,
// where a call into the general copy costs more than the text itself.
void TlvOutStream::CopyText(uint8_t* at, const char* text, uint32_t n) {
  if (n >= 8 && n <= 16) {
    std::memcpy(at, text, 8);
    std::memcpy(at + n - 8, text + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(at, text, 4);
    std::memcpy(at + n - 4, text + n - 4, 4);
  } else if (n > 0 && n < 4) {
    at[0] = static_cast<uint8_t>(text[0]);
    at[n / 2] = static_cast<uint8_t>(text[n / 2]);
    at[n - 1] = static_cast<uint8_t>(text[n - 1]);
  } else if (n > 16) {
    std::memcpy(at, text, n);
  }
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
  WriteHead(kTlvChar, 0);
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
