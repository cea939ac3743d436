#include "data_center/pinyin/py_name_mgr_impl.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "src/logmgr/fw_log.h"
#include "win32/modules.h"

namespace {

// The Chinese characters the walk looks up; U+9FA5 and above are dropped like other non-ASCII.
constexpr wchar_t kChineseFirst = 0x4E00;
constexpr wchar_t kChineseLast = 0x9FA4;
// Lines for characters past the table's end are ignored.
constexpr uint32_t kTableLast = PyNameMgrImpl::kTableFirst + PyNameMgrImpl::kTableChars - 1;
// A pinyin syllable has at most 6 letters; longer "readings" are junk in the resource.
constexpr size_t kMaxReadingLength = 16;
// Cache files are outside input: lines and entries are capped.
constexpr size_t kMaxCacheLine = 4096;
constexpr size_t kMaxCacheEntries = 200000;

bool IsChinese(wchar_t c) { return c >= kChineseFirst && c <= kChineseLast; }

// Full-width capitals (U+FF21..U+FF3B, the last one being the bracket after "Z") count as
// their ASCII twins, so "万科Ａ" is typed as "WKA". Other full-width forms are dropped.
constexpr wchar_t kFullWidthCapitalFirst = 0xFF21;
constexpr wchar_t kFullWidthCapitalLast = 0xFF3B;
constexpr wchar_t kFullWidthOffset = 0xFEE0;
// ASCII from "!" up to and including DEL stays; space and the control characters are dropped.
constexpr wchar_t kAsciiKeptFirst = 0x21;
constexpr wchar_t kAsciiKeptLast = 0x7F;

// What a non-Chinese character adds to both the initials and the full pinyin; 0 drops it.
wchar_t PlainChar(wchar_t c) {
  if (c >= kFullWidthCapitalFirst && c <= kFullWidthCapitalLast)
    return static_cast<wchar_t>(c - kFullWidthOffset);
  if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - L'a' + L'A');
  if (c >= kAsciiKeptFirst && c <= kAsciiKeptLast) return c;
  return 0;
}

// The options one Chinese character gives to the walk.
struct Choices {
  bool stop = false;  // ends the walk (a character without initials)
  size_t count = 0;
  std::array<const wchar_t*, PyNameMgrImpl::kMaxReadings> text{};
  std::array<size_t, PyNameMgrImpl::kMaxReadings> length{};
};

// Walks `name` and joins every combination with single spaces. A character with several
// choices multiplies the combinations so far, in order (the first choice's block first), so
// cutting the list at `cap` keeps exactly the first `cap` combinations of the full order and
// never builds more than `cap` strings.
template <typename ChooseFn>
std::wstring Expand(const std::wstring& name, size_t cap, bool expand, ChooseFn choose) {
  cap = std::max<size_t>(cap, 1);
  std::vector<std::wstring> combos(1);
  for (wchar_t c : name) {
    if (!IsChinese(c)) {
      if (wchar_t p = PlainChar(c))
        for (std::wstring& s : combos) s.push_back(p);
      continue;
    }
    Choices ch = choose(c);
    if (ch.stop) break;
    if (ch.count == 0) continue;
    if (ch.count == 1 || !expand) {
      for (std::wstring& s : combos) s.append(ch.text[0], ch.length[0]);
      continue;
    }
    std::vector<std::wstring> next;
    next.reserve(std::min(cap, combos.size() * ch.count));
    for (size_t i = 0; i < combos.size() && next.size() < cap; ++i) {
      for (size_t k = 0; k < ch.count && next.size() < cap; ++k) {
        next.push_back(combos[i]);
        next.back().append(ch.text[k], ch.length[k]);
      }
    }
    combos.swap(next);
  }
  std::wstring out;
  for (const std::wstring& s : combos) {
    if (s.empty()) continue;
    if (!out.empty()) out.push_back(L' ');
    out += s;
  }
  return out;
}

// Splits a table resource into its lines and hands each line's character and the code units
// after it to `line`. The whole resource is refused (with the reason in `error`) unless it is
// UTF-16LE with the byte-order mark and ends with a line feed: a table cut short, or one in
// another encoding, would otherwise fill the table with wrong entries.
template <typename LineFn>
bool ForEachLine(const std::string& bytes, std::string* error, LineFn line) {
  if (bytes.size() < 2) {
    *error = "empty";
    return false;
  }
  if (bytes.size() % 2 != 0) {
    *error = "odd byte count " + std::to_string(bytes.size());
    return false;
  }
  auto unit = [&bytes](size_t i) -> uint32_t {
    return static_cast<unsigned char>(bytes[2 * i]) | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  };
  const size_t units = bytes.size() / 2;
  if (unit(0) != 0xFEFF) {
    *error = "no byte-order mark";
    return false;
  }
  if (units > 1 && unit(units - 1) != L'\n') {
    *error = "last line cut short";
    return false;
  }
  std::vector<wchar_t> rest;
  for (size_t i = 1; i < units;) {
    size_t end = i;
    while (unit(end) != L'\n') ++end;  // the last unit is a line feed
    if (end > i) {
      uint32_t ch = unit(i);
      rest.clear();
      for (size_t k = i + 1; k < end; ++k) rest.push_back(static_cast<wchar_t>(unit(k)));
      if (!rest.empty() && rest.back() == L'\r') rest.pop_back();
      if (ch >= PyNameMgrImpl::kTableFirst && ch <= kTableLast) line(ch - PyNameMgrImpl::kTableFirst, rest);
    }
    i = end + 1;
  }
  return true;
}

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

std::string Utf8Path(const std::wstring& dir, const wchar_t* file) { return WideToUtf8(dir + file); }

// Reads pairs of lines (name, value) in GBK until a pair is incomplete; names already in the
// cache keep their answer.
bool ReadCacheFile(const std::string& path, std::unordered_map<std::wstring, std::wstring>* cache,
                   std::mutex* lock) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  auto next = [&in](std::string* line) {
    if (!std::getline(in, *line) || line->size() > kMaxCacheLine) return false;
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
  };
  std::string name, value;
  size_t entries = 0;
  while (entries < kMaxCacheEntries && next(&name) && next(&value)) {
    std::lock_guard<std::mutex> hold(*lock);
    cache->emplace(AnsiToWide(name), AnsiToWide(value));
    ++entries;
  }
  return true;
}

// Writes the cache sorted by name to a temporary file renamed into place. Entries that cannot
// come back as one line each are left out.
bool WriteCacheFile(const std::string& path, std::map<std::wstring, std::wstring> entries) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    for (const auto& e : entries) {
      if (e.first.find_first_of(L"\r\n") != std::wstring::npos ||
          e.second.find_first_of(L"\r\n") != std::wstring::npos)
        continue;
      out << WideToAnsi(e.first) << '\n' << WideToAnsi(e.second) << '\n';
    }
    if (!out.good()) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

PyNameMgr* PyNameMgr::GetInstance() {
  static PyNameMgrImpl* instance = new PyNameMgrImpl();
  return instance;
}

bool PyNameMgrImpl::ReadPackResource(int id, std::string* bytes) {
  HMODULE module = ::LoadLibraryW(L"QRVLRes.dll");
  if (!module) return false;
  HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
  HGLOBAL data = res ? ::LoadResource(module, res) : nullptr;
  const void* p = data ? ::LockResource(data) : nullptr;
  if (p) bytes->assign(static_cast<const char*>(p), ::SizeofResource(module, res));
  ::FreeLibrary(module);
  return p != nullptr;
}

PyNameMgrImpl::PyNameMgrImpl() : PyNameMgrImpl(Settings(), &PyNameMgrImpl::ReadPackResource) {}

PyNameMgrImpl::PyNameMgrImpl(Settings settings, ResourceReader reader)
    : settings_(std::move(settings)), reader_(std::move(reader)) {}

PyNameMgrImpl::~PyNameMgrImpl() = default;

void PyNameMgrImpl::EnsureInitials() {
  std::call_once(initials_once_, [this] {
    std::string bytes;
    if (!reader_ || !reader_(kInitialsResourceId, &bytes)) {
      fw::log::LogWarning("[PyNameMgr::LoadInitials] resource %d missing", kInitialsResourceId);
      return;
    }
    ParseInitials(bytes);
  });
}

void PyNameMgrImpl::EnsureReadings() {
  std::call_once(readings_once_, [this] {
    std::string bytes;
    if (!reader_ || !reader_(kReadingsResourceId, &bytes)) {
      fw::log::LogWarning("[PyNameMgr::LoadReadings] resource %d missing", kReadingsResourceId);
      return;
    }
    ParseReadings(bytes);
  });
}

bool PyNameMgrImpl::ParseInitials(const std::string& bytes) {
  std::vector<InitialsEntry> table(kTableChars);
  std::string error;
  bool ok = ForEachLine(bytes, &error, [&table](size_t index, const std::vector<wchar_t>& rest) {
    InitialsEntry entry;
    for (wchar_t c : rest) {
      if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
      if (c < L'A' || c > L'Z') continue;
      auto end = entry.letters.begin() + entry.count;
      if (std::find(entry.letters.begin(), end, c) != end) continue;
      if (entry.count == kMaxInitials) break;
      entry.letters[entry.count++] = c;
    }
    table[index] = entry;
  });
  if (!ok) {
    fw::log::LogWarning("[PyNameMgr::LoadInitials] resource %d refused: %s", kInitialsResourceId, error);
    return false;
  }
  initials_.swap(table);
  return true;
}

bool PyNameMgrImpl::ParseReadings(const std::string& bytes) {
  std::vector<ReadingsEntry> table(kTableChars);
  std::wstring pool;
  std::string error;
  bool ok = ForEachLine(bytes, &error, [&table, &pool](size_t index, const std::vector<wchar_t>& rest) {
    ReadingsEntry entry;
    entry.offset = static_cast<uint32_t>(pool.size());
    size_t count = 0;
    for (size_t i = 0; i < rest.size() && count < kMaxReadings;) {
      size_t end = i;
      while (end < rest.size() && rest[end] != L' ') ++end;
      std::wstring reading;
      bool letters = end - i <= kMaxReadingLength;
      for (size_t k = i; letters && k < end; ++k) {
        wchar_t c = AsciiLower(rest[k]);
        letters = c >= L'a' && c <= L'z';
        reading.push_back(c);
      }
      i = end + 1;
      if (!letters || reading.empty()) continue;
      // Duplicates would only repeat combinations.
      bool seen = false;
      for (size_t r = 0, at = entry.offset; r < count && !seen; at += entry.lengths[r], ++r)
        seen = pool.compare(at, entry.lengths[r], reading) == 0;
      if (seen) continue;
      pool += reading;
      entry.lengths[count++] = static_cast<uint8_t>(reading.size());
    }
    table[index] = entry;
  });
  if (!ok) {
    fw::log::LogWarning("[PyNameMgr::LoadReadings] resource %d refused: %s", kReadingsResourceId, error);
    return false;
  }
  readings_.swap(table);
  readings_pool_.swap(pool);
  return true;
}

std::wstring PyNameMgrImpl::ComputeInitials(const std::wstring& name) const {
  bool expand = name.size() <= settings_.max_expanded_length;
  return Expand(name, settings_.max_combinations, expand, [this](wchar_t c) {
    Choices ch;
    size_t index = static_cast<size_t>(c) - kTableFirst;
    if (index >= initials_.size() || initials_[index].count == 0) {
      ch.stop = true;
      return ch;
    }
    const InitialsEntry& e = initials_[index];
    ch.count = e.count;
    for (size_t k = 0; k < e.count; ++k) {
      ch.text[k] = &e.letters[k];
      ch.length[k] = 1;
    }
    return ch;
  });
}

std::wstring PyNameMgrImpl::ComputeFullPinyin(const std::wstring& name) const {
  bool expand = name.size() <= settings_.max_expanded_length;
  return Expand(name, settings_.max_combinations, expand, [this](wchar_t c) {
    Choices ch;
    size_t index = static_cast<size_t>(c) - kTableFirst;
    if (index >= readings_.size()) return ch;
    const ReadingsEntry& e = readings_[index];
    size_t at = e.offset;
    for (size_t k = 0; k < kMaxReadings && e.lengths[k]; ++k) {
      ch.text[k] = readings_pool_.data() + at;
      ch.length[k] = e.lengths[k];
      at += e.lengths[k];
      ++ch.count;
    }
    return ch;
  });
}

std::wstring PyNameMgrImpl::Lookup(const std::unordered_map<std::wstring, std::wstring>& cache,
                                   const std::wstring& name, bool* found) {
  std::lock_guard<std::mutex> hold(cache_lock_);
  auto it = cache.find(name);
  *found = it != cache.end();
  return *found ? it->second : std::wstring();
}

std::wstring PyNameMgrImpl::Store(std::unordered_map<std::wstring, std::wstring>* cache,
                                  const std::wstring& name, std::wstring value) {
  std::lock_guard<std::mutex> hold(cache_lock_);
  return cache->emplace(name, std::move(value)).first->second;
}

std::wstring PyNameMgrImpl::GetInitials(const wchar_t* name) {
  if (!name || !*name) return std::wstring();
  std::wstring key(name);
  bool found = false;
  std::wstring cached = Lookup(initials_cache_, key, &found);
  if (found) return cached;
  EnsureInitials();
  return Store(&initials_cache_, key, ComputeInitials(key));
}

std::wstring PyNameMgrImpl::GetFullPinyin(const wchar_t* name) {
  if (!name || !*name) return std::wstring();
  std::wstring key(name);
  bool found = false;
  std::wstring cached = Lookup(full_pinyin_cache_, key, &found);
  if (found) return cached;
  EnsureReadings();
  return Store(&full_pinyin_cache_, key, ComputeFullPinyin(key));
}

std::wstring PyNameMgrImpl::GetCompactName(const wchar_t* name, bool compute) {
  if (!name || !*name) return std::wstring();
  std::wstring key(name);
  bool found = false;
  std::wstring cached = Lookup(compact_cache_, key, &found);
  if (found || !compute) return cached;
  std::wstring text;
  for (wchar_t c : key)
    if (c != L' ') text.push_back(c);
  ToHalfWidth(text);  // on failure the space-free text is used as it is
  if (text == key) return key;
  return Store(&compact_cache_, key, std::move(text));
}

size_t PyNameMgrImpl::CharsWithInitials() {
  EnsureInitials();
  return static_cast<size_t>(
      std::count_if(initials_.begin(), initials_.end(), [](const InitialsEntry& e) { return e.count > 0; }));
}

size_t PyNameMgrImpl::CharsWithReadings() {
  EnsureReadings();
  return static_cast<size_t>(
      std::count_if(readings_.begin(), readings_.end(), [](const ReadingsEntry& e) { return e.lengths[0] > 0; }));
}

std::wstring PyNameMgrImpl::CacheDir() const {
  if (!settings_.cache_dir.empty()) {
    std::wstring dir = settings_.cache_dir;
    if (dir.back() != L'/') dir.push_back(L'/');
    return dir;
  }
  return GetHomeDir() + L"data/";
}

bool PyNameMgrImpl::LoadNameCache() {
  std::wstring dir = CacheDir();
  bool initials = ReadCacheFile(Utf8Path(dir, L"py.map"), &initials_cache_, &cache_lock_);
  bool compact = ReadCacheFile(Utf8Path(dir, L"pySpace.map"), &compact_cache_, &cache_lock_);
  return initials && compact;
}

bool PyNameMgrImpl::SaveNameCache() {
  std::map<std::wstring, std::wstring> initials, compact;
  {
    std::lock_guard<std::mutex> hold(cache_lock_);
    initials.insert(initials_cache_.begin(), initials_cache_.end());
    compact.insert(compact_cache_.begin(), compact_cache_.end());
  }
  std::wstring dir = CacheDir();
  std::error_code ec;
  std::filesystem::create_directories(WideToUtf8(dir), ec);
  bool ok_initials = WriteCacheFile(Utf8Path(dir, L"py.map"), std::move(initials));
  bool ok_compact = WriteCacheFile(Utf8Path(dir, L"pySpace.map"), std::move(compact));
  return ok_initials && ok_compact;
}
