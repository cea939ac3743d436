/*
 * Checks a file's type and size with stat before opening it, then reads it in one go and reports
 * the outcome as a status with an errno. The number parser below has no state and does not depend
 * on the reader.
 */
#include "data_center/blocks/block_file_reader.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "base/util/native_path.h"

namespace data_center {

BlockFileBytes ReadBlockFile(const std::wstring& path, uint64_t max_bytes) {
  BlockFileBytes out;
  const std::string native = ToNativePath(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) {
    out.error = errno;
    out.status = errno == ENOENT ? BlockFileRead::kMissing : BlockFileRead::kFailed;
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.status = BlockFileRead::kFailed;
    return out;
  }
  if (st.st_size == 0) {
    out.status = BlockFileRead::kEmpty;
    return out;
  }
  // Compared before the buffer is allocated, so a refused file costs no memory; a file of exactly
  // the cap is still read.
  if (static_cast<uint64_t>(st.st_size) > max_bytes) {
    out.status = BlockFileRead::kTooLarge;
    return out;
  }
  FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) {
    out.error = errno;
    out.status = BlockFileRead::kFailed;
    return out;
  }
  const size_t want = static_cast<size_t>(st.st_size);
  out.bytes.resize(want + 1, '\0');
  // The file may change between stat and read: take what is there, up to the size seen.
  const size_t got = std::fread(out.bytes.data(), 1, want, f);
  const bool read_error = std::ferror(f) != 0;
  std::fclose(f);
  if (read_error || got != want) {
    out.bytes.clear();
    out.error = read_error ? EIO : 0;
    // A file emptied since stat reports kEmpty; one cut to a shorter length reports kFailed with
    // error 0.
    out.status = got == 0 && !read_error ? BlockFileRead::kEmpty : BlockFileRead::kFailed;
    return out;
  }
  out.size = want;
  out.status = BlockFileRead::kOk;
  return out;
}

int32_t DecimalToInt32(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Checked at each digit so that |value| cannot overflow. 2147483648 passes because it is valid
    // after a minus sign; the range check below rejects it without one.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int32_t>(value);
}

int32_t DecimalToInt32(const std::string& text) { return DecimalToInt32(text.c_str()); }

}  // namespace data_center
