/*
 * Decodes fields out of line: the cases the inline reads leave over, strings, maps and byte lists,
 * and the skipping of fields nobody asked for. A read first walks to its tag, which consumes the
 * head, then checks the wire type and takes the payload at position_. Skipping recurses through
 * SkipField, SkipOneField and SkipToStructEnd, with skip_depth_ as the shared bound. precision_
 * collects the highest precision among the compressed doubles read, and the push and pop pair
 * keeps it separate for each record.
 */
#include "tlv/tlv_in_stream.h"

#include <cstring>

#include "tlv/tlv_precision.h"

namespace netfw {

namespace {

// Counts the nesting of skipped records, maps and lists; the input alone must not decide how
// deep the skip recursion goes.
class SkipDepthGuard {
 public:
  explicit SkipDepthGuard(int* depth) : depth_(depth) {
    if (++*depth_ > kTlvMaxSkipDepth) {
      // A constructor that throws gets no destructor call, so the level is given back here.
      // Otherwise the count would stay one too high once SkipToTagSlow swallows the error and
      // reading goes on.
      --*depth_;
      throw TlvDecodeException(
          TlvFormat("nesting too deep when skip, over %d.", kTlvMaxSkipDepth));
    }
  }
  ~SkipDepthGuard() { --*depth_; }
  SkipDepthGuard(const SkipDepthGuard&) = delete;
  SkipDepthGuard& operator=(const SkipDepthGuard&) = delete;

 private:
  int* depth_;
};

}  // namespace

void TlvInStream::ThrowPeekOverflow() const {
  throw TlvDecodeException(TlvFormat("buffer overflow when peekBuf, over %u.", length_));
}

void TlvInStream::ThrowRequired(uint8_t tag) const {
  throw TlvDecodeRequireNotExist(TlvFormat("require field not exist, tag: %d", tag));
}

// Passes over lower tags until the wanted one or a sign of its absence. With tag 5 wanted and
// heads 2, 3 and 7 ahead, it skips 2 and 3, stops in front of 7 and returns false.
bool TlvInStream::SkipToTagSlow(uint8_t tag, uint8_t* type) {
  try {
    while (position_ < length_) {
      Head head = PeekHead();
      // The head is left unconsumed: a higher tag is still there for the next read, and a
      // StructEnd for the SkipToStructEnd that closes the record.
      if (head.type == kTlvStructEnd || head.tag > tag) return false;
      position_ += head.size;
      if (head.tag == tag) {
        *type = head.type;
        return true;
      }
      SkipField(head.type);
    }
  } catch (const TlvDecodeException&) {
    // A broken field below the wanted tag makes the wanted field count as absent.
  }
  // Also reached at the end of input. Whether absence is an error is up to the caller, through
  // `required`.
  return false;
}

void TlvInStream::Skip(uint32_t n) {
  // The sum is taken in 64 bits because a length from the input can be close to 2^32: position 10
  // plus 4294967290 would wrap to 4 in 32 bits and pass the check.
  if (static_cast<uint64_t>(position_) + n > length_) {
    throw TlvDecodeException(TlvFormat("buffer overflow when skip, over %u.", length_));
  }
  position_ += n;
}

void TlvInStream::ReadBuf(void* dest, uint32_t n) {
  if (n > length_ || static_cast<uint64_t>(position_) + n > length_) {
    throw TlvDecodeException(TlvFormat("buffer overflow when skip, over %u.", length_));
  }
  // An empty read may come with a null `dest`, such as data() of an empty vector, which memcpy
  // must not be given even for zero bytes.
  if (n != 0) std::memcpy(dest, data_ + position_, n);
  position_ += n;
}

// Copies like ReadBuf but leaves the position where it is.
void TlvInStream::PeekBuf(void* dest, uint32_t n) const {
  if (static_cast<uint64_t>(position_) + n > length_) ThrowPeekOverflow();
  if (n != 0) std::memcpy(dest, data_ + position_, n);
}

// Expects the field's head to be consumed already and moves past the payload alone.
void TlvInStream::SkipField(uint8_t type) {
  switch (type) {
    case kTlvChar: Skip(1); break;
    case kTlvShort: Skip(2); break;
    case kTlvInt32:
    case kTlvFloat: Skip(4); break;
    case kTlvInt64:
    case kTlvDouble: Skip(8); break;
    case kTlvString1: Skip(static_cast<uint32_t>(ReadBigEndian(1))); break;
    case kTlvString4: Skip(static_cast<uint32_t>(ReadBigEndian(4))); break;
    case kTlvMap:
    case kTlvList: {
      SkipDepthGuard guard(&skip_depth_);
      int32_t count = 0;
      // The count is an integer field of its own, with a head at tag 0: 00 02 means two.
      ReadInt32(count, 0, true);
      // A map entry is two fields, key and value. The product is 64-bit because doubling a large
      // 32-bit count would overflow.
      int64_t fields = type == kTlvMap ? int64_t{2} * count : count;
      for (int64_t i = 0; i < fields; ++i) SkipOneField();
      break;
    }
    case kTlvStructBegin: {
      SkipDepthGuard guard(&skip_depth_);
      SkipToStructEnd();
      break;
    }
    // Neither has a payload. StructEnd does arrive here, because SkipToStructEnd calls SkipField
    // before it tests the type.
    case kTlvStructEnd:
    case kTlvZero: break;
    case kTlvSimpleList: {
      // A simple list carries a second head for its element type, then the count, then raw bytes
      // without heads: after 8D come 00, 00 03 and 01 02 03.
      Head head = PeekHead();
      position_ += head.size;
      if (head.type != kTlvChar) {
        throw TlvDecodeMismatch(TlvFormat("skipField with invalid type, type value: %d, %d, headTag: %d.",
                                          kTlvSimpleList, head.type, head.tag));
      }
      int32_t count = 0;
      ReadInt32(count, 0, true);
      // Tested before the cast below, which would turn a negative count into a huge unsigned one.
      if (count < 0) throw TlvDecodeException(TlvFormat("buffer overflow when skip, over %u.", length_));
      Skip(static_cast<uint32_t>(count));
      break;
    }
    // The low half of the byte is the width of the value that follows, so 24 skips four more
    // bytes.
    case kTlvCompressedDouble: Skip(static_cast<uint32_t>(ReadBigEndian(1) & 0x0F)); break;
    default:
      throw TlvDecodeMismatch(TlvFormat("skipField with invalid type, type value:%d.", type));
  }
}

void TlvInStream::SkipOneField() {
  Head head = PeekHead();
  position_ += head.size;
  SkipField(head.type);
}

// Consumes everything up to and including the StructEnd of the current record. Nested records are
// swallowed whole by SkipField, so the StructEnd seen here belongs to this level. If it is
// missing, PeekHead throws at the end of input and ends the loop.
void TlvInStream::SkipToStructEnd() {
  for (;;) {
    Head head = PeekHead();
    position_ += head.size;
    SkipField(head.type);
    if (head.type == kTlvStructEnd) return;
  }
}

int64_t TlvInStream::ReadIntegerPayload(uint8_t type) {
  switch (type) {
    case kTlvZero: return 0;
    // The cast to the narrow signed type extends the sign: byte 80 becomes -128, not 128.
    case kTlvChar: return static_cast<int8_t>(ReadBigEndian(1));
    case kTlvShort: return static_cast<int16_t>(ReadBigEndian(2));
    case kTlvInt32: return static_cast<int32_t>(ReadBigEndian(4));
    default: return static_cast<int64_t>(ReadBigEndian(8));
  }
}

void TlvInStream::ReadChar(int8_t& target, uint8_t tag, bool required) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type)) {
    if (required) throw TlvDecodeRequireNotExist(TlvFormat("require field not exist, tag: %d.", tag));
    return;
  }
  if (type != kTlvChar && type != kTlvZero) {
    throw TlvDecodeMismatch(TlvFormat("read 'Char' type mismatch, tag: %d, headTag: %d, get type: %d.",
                                      tag, tag, type));
  }
  target = static_cast<int8_t>(ReadIntegerPayload(type));
}

// Handles what TakeInteger declined: an absent field, a wrong type, or a good one with fewer than
// eight bytes left. A short that ends the input is therefore decoded here, by a read that needs
// only its own two bytes.
void TlvInStream::FinishShort(int16_t& target, uint8_t tag, bool required, bool found, uint8_t type) {
  if (!found) {
    if (required) ThrowRequired(tag);
    return;
  }
  if (type != kTlvChar && type != kTlvShort && type != kTlvZero) {
    throw TlvDecodeMismatch(TlvFormat("read 'Short' type mismatch, tag: %d, get type: %d, headTag: %d.",
                                      tag, type, tag));
  }
  target = static_cast<int16_t>(ReadIntegerPayload(type));
}

void TlvInStream::FinishInt32(int32_t& target, uint8_t tag, bool required, bool found, uint8_t type) {
  if (!found) {
    if (required) {
      throw TlvDecodeRequireNotExist(
          TlvFormat("require field not exist, tag: %d headType: %d, headTag: %d", tag, 1, 1));
    }
    return;
  }
  if (type != kTlvChar && type != kTlvShort && type != kTlvInt32 && type != kTlvZero) {
    throw TlvDecodeMismatch(TlvFormat("read 'Int32' type mismatch, tag: %d, get type: %d.", tag, type));
  }
  target = static_cast<int32_t>(ReadIntegerPayload(type));
}

void TlvInStream::FinishInt64(int64_t& target, uint8_t tag, bool required, bool found, uint8_t type) {
  if (!found) {
    if (required) ThrowRequired(tag);
    return;
  }
  // Wire types 0 to 3 are the four integer widths, so a single comparison covers them; zero is
  // type 12 and needs its own test.
  if (type > kTlvInt64 && type != kTlvZero) {
    throw TlvDecodeMismatch(TlvFormat("read 'Int64' type mismatch, tag: %d, headTag: %d, get type: %d.",
                                      tag, tag, type));
  }
  target = ReadIntegerPayload(type);
}

void TlvInStream::ReadUInt32(uint32_t& target, uint8_t tag, bool required) {
  // Starts from the current target so that an absent optional field writes the same value back.
  // Reading as Int64 lets values above 2147483647 through; the cast keeps the low 32 bits, so -1
  // becomes 4294967295 and a count like that fails the callers' comparison with the input length.
  int64_t value = target;
  ReadInt64(value, tag, required);
  target = static_cast<uint32_t>(value);
}

void TlvInStream::ReadDoublePayload(double& target, uint8_t tag, uint8_t type) {
  switch (type) {
    case kTlvZero: target = 0.0; break;
    case kTlvFloat: {
      uint32_t bits = static_cast<uint32_t>(ReadBigEndian(4));
      float value;
      // Copies the bit pattern; a numeric conversion from `bits` would give a different value.
      std::memcpy(&value, &bits, sizeof(value));
      target = value;
      break;
    }
    case kTlvDouble: {
      uint64_t bits = ReadBigEndian(8);
      std::memcpy(&target, &bits, sizeof(target));
      break;
    }
    case kTlvCompressedDouble: ReadDoubleCompress(target, tag); break;
    default:
      throw TlvDecodeMismatch(TlvFormat("read 'Double' type mismatch, tag: %d, get type: %d, headType: %d.",
                                        tag, type, tag));
  }
}

// The first byte holds the precision in its high half and the width in its low half. For 22 00 96
// that is precision 2 and width 2, so v is 150 and the result 1.5. Width 0 means the value zero
// with no further bytes.
void TlvInStream::ReadDoubleCompress(double& target, uint8_t tag) {
  uint8_t b = static_cast<uint8_t>(ReadBigEndian(1));
  int precision = b >> 4;
  int width = b & 0x0F;
  int64_t v = 0;
  switch (width) {
    case 0: break;
    case 1: v = static_cast<int8_t>(ReadBigEndian(1)); break;
    case 2: v = static_cast<int16_t>(ReadBigEndian(2)); break;
    case 4: v = static_cast<int32_t>(ReadBigEndian(4)); break;
    case 8: v = static_cast<int64_t>(ReadBigEndian(8)); break;
    default:
      throw TlvDecodeMismatch(TlvFormat(
          "readDoubleCompress error, wrong long-length! Tag: %d, precision: %d, long-length: %d.", tag,
          precision, width));
  }
  target = static_cast<double>(v) / PowerOfTen(precision);
  // Only ever raised, so after several fields it holds the largest precision seen.
  if (precision > precision_) precision_ = static_cast<int8_t>(precision);
}

void TlvInStream::ReadString(std::string& target, uint8_t tag, bool required) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type)) {
    if (required) ThrowRequired(tag);
    return;
  }
  uint32_t size;
  if (type == kTlvString1) {
    size = static_cast<uint32_t>(ReadBigEndian(1));
  } else if (type == kTlvString4) {
    size = static_cast<uint32_t>(ReadBigEndian(4));
    if (size > kTlvMaxStringSize) {
      throw TlvDecodeInvalidValue(TlvFormat("invalid string size, tag: %d, size: %d, headTag: %d", tag,
                                            static_cast<int>(size), tag));
    }
  } else {
    throw TlvDecodeMismatch(TlvFormat("read 'string' type mismatch, tag: %d, get type: %d.", tag, type));
  }
  // Checked before the assignment, so a false length neither allocates memory nor disturbs the
  // target.
  if (static_cast<uint64_t>(position_) + size > length_) ThrowPeekOverflow();
  target.assign(reinterpret_cast<const char*>(data_ + position_), size);
  position_ += size;
}

void TlvInStream::ReadStringMap(std::map<std::string, std::string>& target, uint8_t tag, bool required) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type)) {
    if (required) ThrowRequired(tag);
    return;
  }
  if (type != kTlvMap) {
    throw TlvDecodeMismatch(TlvFormat("read 'map' type mismatch, tag: %d, get type: %d.", tag, type));
  }
  uint32_t count = 0;
  ReadUInt32(count, 0, true);
  // An entry takes more than one byte, so a count above the input length cannot be honest.
  if (count > length_) {
    throw TlvDecodeInvalidValue(
        TlvFormat("invalid map, tag: %d, size: %d, headTag: %d", tag, static_cast<int>(count), tag));
  }
  // Cleared only after type and count have passed; an error further down leaves the entries read
  // so far.
  target.clear();
  for (uint32_t i = 0; i < count; ++i) {
    std::string key;
    std::string value;
    // Tags start again at 0 for every pair. This works because a read only looks forward from the
    // current position.
    ReadString(key, 0, true);
    ReadString(value, 1, true);
    target.emplace(std::move(key), std::move(value));  // a repeated key keeps its first value
  }
}

// Accepts two encodings: a list whose elements are each a Char field with its own head, and a
// simple list holding one raw block.
void TlvInStream::ReadBytes(std::vector<uint8_t>& target, uint8_t tag, bool required) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type)) {
    if (required) ThrowRequired(tag);
    return;
  }
  if (type == kTlvList) {
    uint32_t count = 0;
    ReadUInt32(count, 0, true);
    if (count > length_) {
      throw TlvDecodeInvalidValue(
          TlvFormat("invalid size, tag: %d, type: %d, size: %d", tag, kTlvList, static_cast<int>(count)));
    }
    // Each element takes at least one byte, so the input bounds the growth.
    if (target.size() > count) target.resize(count);
    // Reserves no more than the remaining bytes could fill, whatever the count claims.
    target.reserve(std::min<size_t>(count, remaining()));
    for (uint32_t i = 0; i < count; ++i) {
      int8_t value = 0;
      ReadChar(value, 0, true);
      if (i < target.size()) {
        target[i] = static_cast<uint8_t>(value);
      } else {
        target.push_back(static_cast<uint8_t>(value));
      }
    }
    return;
  }
  if (type != kTlvSimpleList) {
    throw TlvDecodeMismatch(TlvFormat("type mismatch, tag: %d, type: %d", tag, type));
  }
  Head head = PeekHead();
  position_ += head.size;
  if (head.type != kTlvChar) {
    throw TlvDecodeMismatch(TlvFormat("type mismatch, tag: %d, type: %d, %d, headTag: %d, hheadTag: %d", tag,
                                      kTlvSimpleList, head.type, tag, head.tag));
  }
  uint32_t count = 0;
  ReadUInt32(count, 0, true);
  // A count above the whole input is an invalid value, while one that only exceeds what is left is
  // an overflow. With length 10 and position 4, a count of 12 fails here and 8 fails at the next
  // check.
  if (count > length_) {
    throw TlvDecodeInvalidValue(TlvFormat("invalid size, tag: %d, type: %d, %d, size: %d", tag, kTlvSimpleList,
                                          0, static_cast<int>(count)));
  }
  // Refuse a count the remaining input cannot hold before the vector grows to it.
  if (static_cast<uint64_t>(position_) + count > length_) {
    throw TlvDecodeException(TlvFormat("buffer overflow when skip, over %u.", length_));
  }
  target.resize(count);
  ReadBuf(target.data(), count);
}

// Expects the list's head to be consumed; `tag` and `type` serve only the message.
uint32_t TlvInStream::ReadCount(uint8_t tag, uint8_t type) {
  uint32_t count = 0;
  ReadUInt32(count, 0, true);
  if (count > length_) {
    throw TlvDecodeInvalidValue(TlvFormat("invalid size, tag: %d, type: %d, size: %d, headTag: %d", tag, type,
                                          static_cast<int>(count), tag));
  }
  return count;
}

// Saves the outer precision so that doubles of a nested record cannot raise it.
void TlvInStream::PushPrecision(int8_t precision) {
  precision_stack_.push_back(precision_);
  precision_ = precision;
}

void TlvInStream::PopPrecision() {
  // A pop without a matching push leaves the precision as it is.
  if (precision_stack_.empty()) return;
  precision_ = precision_stack_.back();
  precision_stack_.pop_back();
}

}  // namespace netfw
