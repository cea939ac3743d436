// Reading and writing the market's cache files: an 8-byte little-endian payload length, the
// payload, anything after it ignored. Paths are narrow (ANSI) texts with "/" or "\".

#include <sys/stat.h>

#include <cstdio>
#include <exception>

#include "base/files/atomic_file.h"
#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "base/util/native_path.h"
#include "data_center/store/market.h"
#include "data_center/store/market_file_io.h"
#include "src/logmgr/fw_log.h"

namespace data_center {

std::string NativeMarketPath(const std::string& path) { return ToNativePath(AnsiToWide(path)); }

bool MarketPathExists(const std::string& path) {
  struct stat st;
  return ::stat(NativeMarketPath(path).c_str(), &st) == 0;
}

bool CopyMarketFile(const std::string& from, const std::string& to) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(AnsiToWide(from), bytes)) return false;
  return WriteFileBytesAtomic(AnsiToWide(to), bytes.data(), bytes.size());
}

bool CMarket::ReadFileData(const std::string& path, std::vector<uint8_t>& out) {
  if (!MarketPathExists(path)) {
    fw::log::LogInfo("ReadFileData file :%s,not exist", path.c_str());
    return false;
  }
  FILE* file = std::fopen(NativeMarketPath(path).c_str(), "rb");
  if (file == nullptr) return false;
  bool ok = false;
  try {
    struct stat st;
    uint8_t prefix[8];
    if (::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode) &&
        std::fread(prefix, 1, sizeof(prefix), file) == sizeof(prefix)) {
      uint64_t length = 0;
      for (int i = 7; i >= 0; --i) length = (length << 8) | prefix[i];
      // The announced length must fit what the file holds before anything is allocated.
      const uint64_t available = static_cast<uint64_t>(st.st_size) - sizeof(prefix);
      if (length <= available && length <= 0x7FFFFFFFu) {
        out.resize(static_cast<size_t>(length));
        ok = length == 0 || std::fread(out.data(), 1, out.size(), file) == out.size();
      }
    }
  } catch (const std::exception&) {
    ok = false;
  }
  std::fclose(file);
  if (!ok) out.clear();
  return ok;
}

bool CMarket::ReadRawFile(const std::string& path, std::vector<uint8_t>& out) {
  if (!MarketPathExists(path)) {
    fw::log::LogInfo("ReadFileData file :%s,not exist", path.c_str());
    return false;
  }
  return ReadFileBytes(AnsiToWide(path), out);
}

bool CMarket::WriteFileData(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFileData(path, bytes.data(), static_cast<int64_t>(bytes.size()));
}

bool CMarket::WriteFileData(const std::string& path, const uint8_t* data, int64_t length) {
  if (length < 0 || (length > 0 && data == nullptr)) return false;
  std::vector<uint8_t> file;
  if (length > 0) {
    file.reserve(8 + static_cast<size_t>(length));
    for (int i = 0; i < 8; ++i) file.push_back(static_cast<uint8_t>(static_cast<uint64_t>(length) >> (8 * i)));
    file.insert(file.end(), data, data + length);
  }
  // An empty payload is an empty file. The old file stays whole until the new one is complete.
  return WriteFileBytesAtomic(AnsiToWide(path), file.data(), file.size());
}

}  // namespace data_center
