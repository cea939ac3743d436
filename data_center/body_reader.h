#pragma once
// The one reader through which every received body is decoded. It reads little-endian fields
// at a cursor and never past the end: a read that does not fit fails, leaves the output
// untouched and marks the reader failed, so a decoder can read a whole record and test ok()
// once. Counts taken from the wire are checked with FitsRecords before anything is sized from
// them. A decoder that meets a failed reader drops the body with DropShortBody's warning line.
//
// Thread safety: one reader per decoding call; it borrows the bytes and owns nothing.

#include <cstddef>
#include <cstdint>
#include <string>

namespace data_center {

class BodyReader {
 public:
  BodyReader(const uint8_t* data, size_t length)
      : data_(data), length_(data ? length : 0) {}
  // A body as the dispatch hands it: bodyLen counts the four trailer bytes, which are not data.
  static BodyReader ForBody(const uint8_t* body, int32_t body_length);

  bool ReadInt16(int16_t* out);
  bool ReadInt32(int32_t* out);
  bool ReadUint32(uint32_t* out);
  bool ReadInt64(int64_t* out);
  bool ReadBytes(void* out, size_t n);
  // Reads a fixed-width text field and keeps it up to its first NUL.
  bool ReadFixedText(size_t width, std::string* out);
  bool Skip(size_t n);
  // Moves the cursor to an absolute offset within the body.
  bool Seek(size_t offset);

  // True when `count` records of `record_size` bytes fit in what is left (a negative count
  // never fits). Failing this marks the reader failed too.
  bool FitsRecords(int64_t count, size_t record_size);

  size_t position() const { return pos_; }
  size_t remaining() const { return length_ - pos_; }
  size_t length() const { return length_; }
  const uint8_t* cursor() const { return data_ + pos_; }
  bool ok() const { return ok_; }

 private:
  bool Take(size_t n);

  const uint8_t* data_;
  size_t length_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Logs the warning line for a body a decoder cannot read whole: "<decoder>|short body, drop.
// length=<n>, need=<m>".
void DropShortBody(const char* decoder, size_t length, size_t need);

}  // namespace data_center
