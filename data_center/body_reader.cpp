/*
 * Decodes integers byte by byte at a moving cursor, so the result depends on neither the host's
 * byte order nor alignment. Reads and Skip go through Take, which checks the room but leaves pos_
 * alone; the caller copies first and then advances. Seek and FitsRecords make their own checks.
 * Nothing here sets ok_ back to true, so one failure makes the later calls fail too.
 */
#include "data_center/body_reader.h"

#include <cstring>

#include "src/logmgr/fw_log.h"

namespace data_center {

BodyReader BodyReader::ForBody(const uint8_t* body, int32_t body_length) {
  // A null body or one shorter than the trailer gets length 0; without this the subtraction below
  // would wrap to a huge size.
  if (!body || body_length < 4) return BodyReader(body, 0);
  return BodyReader(body, static_cast<size_t>(body_length) - 4);
}

bool BodyReader::Take(size_t n) {
  // pos_ stays at or below length_, so this subtraction cannot wrap, whereas pos_ + n could
  // overflow for a huge n.
  if (!ok_ || n > length_ - pos_) {
    ok_ = false;
    return false;
  }
  return true;
}

bool BodyReader::ReadBytes(void* out, size_t n) {
  if (!Take(n)) return false;
  if (n) std::memcpy(out, data_ + pos_, n);
  pos_ += n;
  return true;
}

bool BodyReader::ReadInt16(int16_t* out) {
  if (!Take(2)) return false;
  const uint8_t* b = data_ + pos_;
  *out = static_cast<int16_t>(uint16_t(b[0]) | (uint16_t(b[1]) << 8));
  pos_ += 2;
  return true;
}

bool BodyReader::ReadUint32(uint32_t* out) {
  if (!Take(4)) return false;
  const uint8_t* b = data_ + pos_;
  *out = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
  pos_ += 4;
  return true;
}

bool BodyReader::ReadInt32(int32_t* out) {
  uint32_t v = 0;
  if (!ReadUint32(&v)) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

bool BodyReader::ReadInt64(int64_t* out) {
  if (!Take(8)) return false;
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | data_[pos_ + static_cast<size_t>(i)];
  *out = static_cast<int64_t>(v);
  pos_ += 8;
  return true;
}

bool BodyReader::ReadFixedText(size_t width, std::string* out) {
  if (!Take(width)) return false;
  const char* p = reinterpret_cast<const char*>(data_ + pos_);
  const void* nul = std::memchr(p, 0, width);
  out->assign(p, nul ? static_cast<const char*>(nul) - p : width);
  pos_ += width;
  return true;
}

bool BodyReader::Skip(size_t n) {
  if (!Take(n)) return false;
  pos_ += n;
  return true;
}

bool BodyReader::Seek(size_t offset) {
  if (!ok_ || offset > length_) {
    ok_ = false;
    return false;
  }
  pos_ = offset;
  return true;
}

bool BodyReader::FitsRecords(int64_t count, size_t record_size) {
  if (!ok_ || count < 0) {
    ok_ = false;
    return false;
  }
  // Dividing avoids an overflow in count * record_size: with 10 bytes left and 4-byte records the
  // limit is 2, so a count of 3 fails.
  if (record_size != 0 && static_cast<uint64_t>(count) > remaining() / record_size) {
    ok_ = false;
    return false;
  }
  return true;
}

void DropShortBody(const char* decoder, size_t length, size_t need) {
  fw::log::LogWarning("%s|short body, drop. length=%d, need=%d", decoder ? decoder : "",
                      static_cast<int64_t>(length), static_cast<int64_t>(need));
}

}  // namespace data_center
