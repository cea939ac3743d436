// IDataKeep: the record file that drawing objects serialise through. A record is its characters
// followed by U+001E; numbers are decimal text. CFileKeep (file_keep.h) is the implementation.
#pragma once

#include <cstddef>
#include <string>

class IDataKeep {
 public:
  virtual ~IDataKeep() = default;
  // Starts a new file at `path` (closing any open one); true when open.
  virtual bool OpenWrite(const std::wstring& path) = 0;
  // Opens `path` for reading (closing any open one); true when open.
  virtual bool OpenRead(const std::wstring& path) = 0;
  // Ends the file; for a file being written, false when it could not be stored.
  virtual bool Close() = 0;
  // Reads the next record into `buffer` (at most capacity - 1 characters and a terminating 0).
  // False at the end of the file, with no file, or when the record does not fit: a record
  // longer than its buffer marks the file damaged (Damaged()).
  virtual bool ReadRecord(wchar_t* buffer, size_t capacity) = 0;
  // Writes `text` and the separator; false with no file open for writing.
  virtual bool WriteRecord(const std::wstring& text) = 0;
  // True once the open file proved malformed (see the implementation for what counts).
  virtual bool Damaged() const = 0;
};
