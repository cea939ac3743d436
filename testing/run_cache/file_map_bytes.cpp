/*
 * Packs a map of named files into one byte string and unpacks it again, so that a whole set fits
 * under a single cache key. The two directions mirror each other field by field, so a change to
 * one needs the same change to the other. Stored bytes that do not parse count as absent: the set
 * is made anew and stored under the same key.
 */
#include "testing/run_cache/file_map_bytes.h"

#include <cstdint>
#include <utility>

#include "data_center/body_reader.h"

namespace qrvl_testing {

namespace {

// Low byte first on every host: 258 goes out as 02 01 00 00.
void PutLength(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutText(std::string* out, const std::string& text) {
  PutLength(out, static_cast<uint32_t>(text.size()));
  *out += text;
}

bool ReadText(data_center::BodyReader* reader, std::string* out) {
  uint32_t length = 0;
  // Checked before the string is sized, so a damaged length fails here instead of asking for up to
  // 4 GB.
  if (!reader->ReadUint32(&length) || !reader->FitsRecords(length, 1)) return false;
  out->assign(length, '\0');
  return reader->ReadBytes(out->data(), length);
}

}  // namespace

std::string FileMapBytes(const std::map<std::string, std::string>& files) {
  std::string out;
  PutLength(&out, static_cast<uint32_t>(files.size()));
  for (const auto& [name, bytes] : files) {
    PutText(&out, name);
    PutText(&out, bytes);
  }
  return out;
}

std::optional<std::map<std::string, std::string>> FileMapFromBytes(const std::string& bytes) {
  data_center::BodyReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  uint32_t count = 0;
  // Each file takes at least its two lengths.
  if (!reader.ReadUint32(&count) || !reader.FitsRecords(count, 8)) return std::nullopt;
  std::map<std::string, std::string> files;
  for (uint32_t i = 0; i < count; ++i) {
    std::string name, content;
    if (!ReadText(&reader, &name) || !ReadText(&reader, &content)) return std::nullopt;
    files[name] = std::move(content);
  }
  // A repeated name overwrites the earlier one, which leaves fewer files than |count|, so such a
  // set is refused too.
  if (reader.remaining() != 0 || files.size() != count) return std::nullopt;
  return files;
}

std::map<std::string, std::string> LoadOrMakeFileMap(const RunCache& cache, const std::string& key,
                                                     const std::function<std::map<std::string, std::string>()>& make) {
  if (std::optional<std::string> stored = cache.Load(key)) {
    if (std::optional<std::map<std::string, std::string>> files = FileMapFromBytes(*stored)) return std::move(*files);
  }
  std::map<std::string, std::string> files = make();
  cache.Store(key, FileMapBytes(files));
  return files;
}

}  // namespace qrvl_testing
