// CFileKeep: drawing files in UTF-16LE. A file is the mark FF FE and then records, each ended
// by U+001E; a line feed inside a record is stored as CR LF and read back as a line feed.
// Characters beyond U+FFFF are written as surrogate pairs.
//
// Writing collects the file in memory and stores it whole at Close through the writer (by
// default WriteFileBytesAtomic), so a failed save leaves the previous file as it was.
// Reading takes the whole file at OpenRead and checks its shape: a file without the mark, with
// an odd number of bytes or above kMaxFileBytes opens, but Damaged() is true and no record
// reads. A file that does not exist does not open.
//
// Thread safety: one object per thread; the store uses it on the UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "charts/drawing/data_keep.h"

class CFileKeep : public IDataKeep {
 public:
  static constexpr size_t kMaxFileBytes = 16u << 20;
  // Stores the bytes of a whole file at `path`; true when they are in place.
  using Writer = std::function<bool(const std::wstring& path, const std::string& bytes)>;

  CFileKeep();
  ~CFileKeep() override;

  bool OpenWrite(const std::wstring& path) override;
  bool OpenRead(const std::wstring& path) override;
  bool Close() override;
  bool ReadRecord(wchar_t* buffer, size_t capacity) override;
  bool WriteRecord(const std::wstring& text) override;
  bool Damaged() const override { return damaged_; }
  // What made the open file damaged ("no byte-order mark", ...); empty when it is not.
  const std::string& DamageReason() const { return damage_reason_; }

  // Replaces the writer (tests inject a failing one); null restores the default.
  void SetWriter(Writer writer);

 private:
  enum class Mode { kClosed, kRead, kWrite };
  void MarkDamaged(const std::string& reason);

  Mode mode_ = Mode::kClosed;
  std::wstring path_;
  std::string out_;   // UTF-16LE bytes being written
  std::wstring in_;   // decoded characters being read
  size_t pos_ = 0;
  bool damaged_ = false;
  std::string damage_reason_;
  Writer writer_;
};
