#include "testing/run_cache/run_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <utility>

#include "data_center/body_reader.h"

namespace qrvl_testing {

namespace {

constexpr char kMagic[8] = {'Q', 'R', 'V', 'L', 'R', 'U', 'N', '1'};
// A key is a short description; a longer one in a file is damage.
constexpr uint32_t kMaxKeyLength = 4096;

uint32_t Crc32Of(const uint8_t* data, size_t left) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (left > 0) {
    const uInt chunk = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
    crc = crc32(crc, data, chunk);
    data += chunk;
    left -= chunk;
  }
  return static_cast<uint32_t>(crc);
}

void PutUint32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutUint64(std::string* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// FNV-1a: the file name of a key; the key inside the entry settles any collision.
uint64_t NameHash(const std::string& key) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// A file mapped read-only for as long as the object lives; empty when it cannot be mapped.
class MappedFile {
 public:
  explicit MappedFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      void* at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (at != MAP_FAILED) {
        data_ = static_cast<const uint8_t*>(at);
        size_ = static_cast<size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace

RunCache RunCache::FromEnvironment() {
  const char* folder = std::getenv(kFolderVariable);
  if (!folder || !*folder) return RunCache(std::filesystem::path());
  // A folder that an interrupted run left behind, read by a program built since, would hold
  // what older code made: only a folder marked after this program was built is the run's own.
  std::error_code error;
  const std::filesystem::file_time_type marked =
      std::filesystem::last_write_time(std::filesystem::path(folder) / kRunMarker, error);
  if (error) return RunCache(std::filesystem::path());
  const std::filesystem::file_time_type built =
      std::filesystem::last_write_time(std::filesystem::read_symlink("/proc/self/exe", error), error);
  if (error || built > marked) return RunCache(std::filesystem::path());
  return RunCache(std::filesystem::path(folder));
}

RunCache::RunCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path RunCache::EntryPath(const std::string& key) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.entry", static_cast<unsigned long long>(NameHash(key)));
  return folder_ / name;
}

bool RunCache::Read(const std::string& key, const std::function<bool(const uint8_t*, size_t)>& read) const {
  if (!enabled()) return false;
  // Mapped, not read: the day's entry is tens of megabytes, and a copy of it would cost about
  // what reading it saves.
  const MappedFile file(EntryPath(key));
  if (!file.data()) return false;
  data_center::BodyReader reader(file.data(), file.size());
  char magic[sizeof kMagic];
  uint32_t key_length = 0;
  if (!reader.ReadBytes(magic, sizeof magic) || std::string(magic, sizeof magic) != std::string(kMagic, sizeof kMagic)) {
    return false;
  }
  if (!reader.ReadUint32(&key_length) || key_length > kMaxKeyLength) return false;
  std::string stored_key(key_length, '\0');
  if (!reader.ReadBytes(stored_key.data(), key_length) || stored_key != key) return false;
  int64_t length = 0;
  uint32_t crc = 0;
  if (!reader.ReadInt64(&length) || !reader.ReadUint32(&crc)) return false;
  // The content is the rest of the file, exactly: a short or overlong file is damage.
  if (length < 0 || static_cast<uint64_t>(length) != reader.remaining()) return false;
  if (Crc32Of(reader.cursor(), reader.remaining()) != crc) return false;
  return read(reader.cursor(), reader.remaining());
}

std::optional<std::string> RunCache::Load(const std::string& key) const {
  std::optional<std::string> content;
  Read(key, [&content](const uint8_t* data, size_t size) {
    content.emplace(reinterpret_cast<const char*>(data), size);
    return true;
  });
  return content;
}

bool RunCache::Store(const std::string& key, const std::string& content) const {
  if (!enabled() || key.size() > kMaxKeyLength) return false;
  std::string head(kMagic, sizeof kMagic);
  PutUint32(&head, static_cast<uint32_t>(key.size()));
  head += key;
  PutUint64(&head, content.size());
  PutUint32(&head, Crc32Of(reinterpret_cast<const uint8_t*>(content.data()), content.size()));

  static std::atomic<uint32_t> serial{0};
  const std::filesystem::path path = EntryPath(key);
  std::filesystem::path temp = path;
  temp += "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + ".tmp";
  bool written = false;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    written = static_cast<bool>(out);
  }
  std::error_code error;
  if (written) std::filesystem::rename(temp, path, error);
  if (!written || error) {
    std::filesystem::remove(temp, error);
    return false;
  }
  return true;
}

std::string RunCache::LoadOrMake(const std::string& key, const std::function<std::string()>& make) const {
  if (std::optional<std::string> stored = Load(key)) return std::move(*stored);
  std::string content = make();
  Store(key, content);
  return content;
}

}  // namespace qrvl_testing
