#include "base/files/gzip_file.h"

#include <zlib.h>

#include <atomic>
#include <cstdio>

#include "base/logging/log.h"
#include "base/text/encoding.h"
#include "base/util/native_path.h"

namespace {

std::atomic<size_t> g_limit{size_t{256} << 20};

// True when the file starts with the gzip magic (1f 8b). zlib's reader hands any other input
// through as it stands, so without this check an empty, cut or plain-text download would be
// taken as its own unpacked contents.
bool HasGzipMagic(const std::string& native) {
  FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) return false;
  unsigned char magic[2] = {0, 0};
  const size_t n = std::fread(magic, 1, sizeof(magic), f);
  std::fclose(f);
  return n == sizeof(magic) && magic[0] == 0x1f && magic[1] == 0x8b;
}

bool ReadGzNative(const std::string& native, std::vector<uint8_t>& data) {
  data.clear();
  gzFile file = gzopen(native.c_str(), "rb");
  if (!file) return false;
  if (!HasGzipMagic(native)) {
    gzclose_r(file);
    base::logging::LogError("ReadGzFileData|not a gzip file|%s", Utf8ToWide(native));
    return false;
  }
  uint8_t block[4096];
  bool ok = true;
  const size_t limit = g_limit.load();
  for (;;) {
    int n = gzread(file, block, sizeof(block));
    if (n < 0) {
      int code = 0;
      const char* why = gzerror(file, &code);
      base::logging::LogError("ReadGzFileData|read failed: %s|%s", why ? why : "", Utf8ToWide(native));
      ok = false;
      break;
    }
    if (static_cast<size_t>(n) > limit - data.size()) {
      base::logging::LogError("ReadGzFileData|inflates beyond the limit of %zu bytes|%s", limit,
                              Utf8ToWide(native));
      ok = false;
      break;
    }
    data.insert(data.end(), block, block + n);
    if (n < static_cast<int>(sizeof(block))) break;
  }
  // A stream cut short can end a read without an error; the close reports it then.
  int closed = gzclose_r(file);
  if (!ok) {
    data.clear();
    return false;
  }
  if (closed != Z_OK) {
    base::logging::LogError("ReadGzFileData|damaged or truncated stream (%d)|%s", closed, Utf8ToWide(native));
    ok = false;
  }
  if (!ok) data.clear();
  return ok;
}

}  // namespace

void SetGzOutputLimit(size_t bytes) { g_limit.store(bytes); }
size_t GzOutputLimit() { return g_limit.load(); }

bool ReadGzFileData(const char* path, std::vector<uint8_t>& data) {
  if (!path) return false;
  return ReadGzNative(ToNativePath(AnsiToWide(path)), data);
}

bool GunzipFileNextTo(const std::wstring& gz_path, std::wstring& out_path, int& status) {
  try {
    out_path = gz_path.size() >= 3 ? gz_path.substr(0, gz_path.size() - 3) : std::wstring();
    if (gz_path.find(L".gz") == std::wstring::npos) return true;
    std::vector<uint8_t> bytes;
    // The wide path goes straight to the file system: a detour through GBK would turn
    // characters GBK lacks into '?' and miss the file.
    if (!ReadGzNative(ToNativePath(gz_path), bytes)) return false;
    FILE* out = std::fopen(ToNativePath(out_path).c_str(), "wb+");
    if (!out) return false;
    bool written = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    std::fclose(out);
    return written;
  } catch (...) {
    status = 0;
    return false;
  }
}
