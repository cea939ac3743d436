/*
 * Handles a drawing file as one block in memory. A write session gathers bytes in out_ and passes
 * them to the writer at Close; a read session decodes everything into in_ at OpenRead, and
 * ReadRecord then walks it with pos_. mode_ makes calls of the wrong kind return false, and
 * opening again first closes the session before it, which stores a pending write.
 */
#include "charts/drawing/file_keep.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/files/atomic_file.h"
#include "base/text/encoding.h"

namespace {

constexpr wchar_t kRecordEnd = 0x1E;

// Low byte first: 0x001E becomes the bytes 1E 00. Larger characters must be split into two units
// beforehand, as the upper bits are dropped here.
void PutUnit(std::string& out, uint32_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

bool DefaultWriter(const std::wstring& path, const std::string& bytes) {
  return WriteFileBytesAtomic(path, bytes.data(), bytes.size());
}

}  // namespace

CFileKeep::CFileKeep() = default;

// Stores a write session still open, but its result is lost; call Close to learn of a failure.
CFileKeep::~CFileKeep() { Close(); }

void CFileKeep::SetWriter(Writer writer) { writer_ = std::move(writer); }

void CFileKeep::MarkDamaged(const std::string& reason) {
  // The first reason is kept, since later damage may only follow from it.
  if (!damaged_) damage_reason_ = reason;
  damaged_ = true;
}

bool CFileKeep::OpenWrite(const std::wstring& path) {
  Close();
  mode_ = Mode::kWrite;
  path_ = path;
  out_.assign("\xFF\xFE", 2);
  return true;
}

bool CFileKeep::OpenRead(const std::wstring& path) {
  Close();
  const std::string narrow = WideToUtf8(path);
  FILE* f = std::fopen(narrow.c_str(), "rb");
  if (f == nullptr) return false;
  mode_ = Mode::kRead;
  path_ = path;
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    MarkDamaged("not a regular file");
    return true;
  }
  // Checked before the buffer is allocated; exactly 16 MiB is still accepted.
  if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
    std::fclose(f);
    MarkDamaged("larger than 16 MiB");
    return true;
  }
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  const size_t got = bytes.empty() ? 0 : std::fread(&bytes[0], 1, bytes.size(), f);
  std::fclose(f);
  bytes.resize(got);
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xFE) {
    MarkDamaged("no byte-order mark");
    return true;
  }
  if (bytes.size() % 2 != 0) {
    MarkDamaged("odd byte count");
    return true;
  }
  in_.clear();
  in_.reserve(bytes.size() / 2);
  for (size_t i = 2; i < bytes.size(); i += 2) {
    uint32_t u = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The bound keeps a high surrogate
    // in the last unit from reading past the end.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const uint32_t low = static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        in_.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;  // a lone surrogate
    // Text-mode reading: CR LF is one line feed.
    if (u == 0x0A && !in_.empty() && in_.back() == 0x0D) {
      in_.back() = 0x0A;
      continue;
    }
    in_.push_back(static_cast<wchar_t>(u));
  }
  pos_ = 0;
  return true;
}

// The state is reset even when the writer fails, so a second Close returns true without writing
// again.
bool CFileKeep::Close() {
  bool ok = true;
  if (mode_ == Mode::kWrite) {
    ok = writer_ ? writer_(path_, out_) : DefaultWriter(path_, out_);
  }
  mode_ = Mode::kClosed;
  out_.clear();
  in_.clear();
  pos_ = 0;
  damaged_ = false;
  damage_reason_.clear();
  return ok;
}

bool CFileKeep::ReadRecord(wchar_t* buffer, size_t capacity) {
  if (mode_ != Mode::kRead || buffer == nullptr || capacity == 0) return false;
  if (damaged_) {
    buffer[0] = 0;
    return false;
  }
  size_t n = 0;
  while (pos_ < in_.size()) {
    const wchar_t c = in_[pos_++];
    if (c == kRecordEnd) {
      buffer[n] = 0;
      return true;
    }
    // One place is kept for the terminator: a capacity of 4 holds three characters.
    if (n + 1 >= capacity) {
      buffer[n] = 0;
      MarkDamaged("record longer than its buffer");
      return false;
    }
    buffer[n++] = c;
  }
  // Text after the last separator is copied to the buffer, but false says that it is no complete
  // record.
  buffer[n] = 0;
  return false;
}

bool CFileKeep::WriteRecord(const std::wstring& text) {
  if (mode_ != Mode::kWrite) return false;
  for (wchar_t wc : text) {
    uint32_t c = static_cast<uint32_t>(wc);
    // A null character ends the text early.
    if (c == 0) break;
    if (c == 0x0A) {
      PutUnit(out_, 0x0D);
      PutUnit(out_, 0x0A);
    } else if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      PutUnit(out_, 0xD800 + (c >> 10));
      PutUnit(out_, 0xDC00 + (c & 0x3FF));
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      PutUnit(out_, 0xFFFD);
    } else {
      PutUnit(out_, c);
    }
  }
  PutUnit(out_, kRecordEnd);
  return true;
}
