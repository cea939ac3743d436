#include "unihan_readings.h"

#include <algorithm>
#include <cstdlib>

namespace pinyin_tables {

namespace {

// Fields in order of preference; the first group wins when it has any reading.
const char* const kModernFields[] = {"kMandarin", "kXHC1983", "kTGHZ2013"};
const char* const kHistoricalFields[] = {"kHanyuPinlu", "kHanyuPinyin"};

// Decodes one UTF-8 sequence at `i`; 0xFFFFFFFF for a broken one.
uint32_t NextCodePoint(const std::string& s, size_t* i) {
  unsigned char c = static_cast<unsigned char>(s[*i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || *i + extra >= s.size()) {
    ++*i;
    return 0xFFFFFFFFu;
  }
  uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[*i + k]);
    if ((cc & 0xC0) != 0x80) {
      *i += k;
      return 0xFFFFFFFFu;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  *i += extra + 1;
  return cp;
}

// The plain letter of a toned pinyin letter; 0 when it is none.
char PlainLetter(uint32_t cp) {
  if (cp >= 'a' && cp <= 'z') return static_cast<char>(cp);
  if (cp >= 'A' && cp <= 'Z') return static_cast<char>(cp - 'A' + 'a');
  switch (cp) {
    case 0x101: case 0xE1: case 0x1CE: case 0xE0: return 'a';
    case 0x113: case 0xE9: case 0x11B: case 0xE8: case 0xEA: case 0x1EBF: case 0x1EC1: return 'e';
    case 0x12B: case 0xED: case 0x1D0: case 0xEC: return 'i';
    case 0x14D: case 0xF3: case 0x1D2: case 0xF2: return 'o';
    case 0x16B: case 0xFA: case 0x1D4: case 0xF9: return 'u';
    case 0xFC: case 0x1D6: case 0x1D8: case 0x1DA: case 0x1DC: return 'v';
    case 0x144: case 0x148: case 0x1F9: return 'n';
    case 0x1E3F: return 'm';
    default: return 0;
  }
}

}  // namespace

std::string PlainSyllable(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = NextCodePoint(utf8, &i);
    if (cp >= 0x300 && cp <= 0x36F) {  // a combining mark: the tone, or the diaeresis of u
      if (cp == 0x308 && !out.empty() && out.back() == 'u') out.back() = 'v';
      continue;
    }
    char c = PlainLetter(cp);
    if (!c) return std::string();
    out.push_back(c);
  }
  return out;
}

std::vector<std::string> FieldReadings(const std::string& value) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(' ', start);
    if (end == std::string::npos) end = value.size();
    std::string token = value.substr(start, end - start);
    size_t colon = token.rfind(':');
    if (colon != std::string::npos) token.erase(0, colon + 1);
    size_t piece = 0;
    while (piece <= token.size()) {
      size_t comma = token.find(',', piece);
      if (comma == std::string::npos) comma = token.size();
      std::string syllable = token.substr(piece, comma - piece);
      size_t paren = syllable.find('(');  // kHanyuPinlu's frequency
      if (paren != std::string::npos) syllable.erase(paren);
      std::string plain = PlainSyllable(syllable);
      if (!plain.empty()) out.push_back(plain);
      piece = comma + 1;
    }
    start = end + 1;
  }
  return out;
}

void ReadingCollector::AddLine(const std::string& line) {
  if (line.size() < 3 || line.compare(0, 2, "U+") != 0) return;
  size_t tab1 = line.find('\t');
  size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
  if (tab2 == std::string::npos) return;
  char* end = nullptr;
  std::string hex = line.substr(2, tab1 - 2);
  unsigned long ch = std::strtoul(hex.c_str(), &end, 16);
  if (hex.empty() || *end || ch < kFirstChar || ch > kLastChar) return;
  std::string field = line.substr(tab1 + 1, tab2 - tab1 - 1);
  bool wanted = std::find(std::begin(kModernFields), std::end(kModernFields), field) != std::end(kModernFields) ||
                std::find(std::begin(kHistoricalFields), std::end(kHistoricalFields), field) !=
                    std::end(kHistoricalFields);
  if (!wanted) return;
  std::string value = line.substr(tab2 + 1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
  auto& readings = chars_[static_cast<uint32_t>(ch)][field];
  for (std::string& r : FieldReadings(value)) readings.push_back(std::move(r));
}

std::vector<std::string> ReadingCollector::Readings(uint32_t ch) const {
  std::vector<std::string> out;
  auto it = chars_.find(ch);
  if (it == chars_.end()) return out;
  auto add = [&](const char* const* first, const char* const* last) {
    for (; first != last; ++first) {
      auto f = it->second.find(*first);
      if (f == it->second.end()) continue;
      for (const std::string& r : f->second)
        if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
  };
  add(std::begin(kModernFields), std::end(kModernFields));
  if (out.empty()) add(std::begin(kHistoricalFields), std::end(kHistoricalFields));
  return out;
}

namespace {

void PutUnit(std::string* out, uint32_t unit) {
  out->push_back(static_cast<char>(unit & 0xFF));
  out->push_back(static_cast<char>((unit >> 8) & 0xFF));
}

void PutAscii(std::string* out, const std::string& text) {
  for (char c : text) PutUnit(out, static_cast<unsigned char>(c));
}

}  // namespace

std::string ReadingCollector::InitialsResource() const {
  std::string out;
  PutUnit(&out, 0xFEFF);
  for (uint32_t ch = kFirstChar; ch <= kLastChar; ++ch) {
    std::string initials;
    for (const std::string& r : Readings(ch)) {
      char initial = static_cast<char>(r[0] - 'a' + 'A');
      if (initials.find(initial) == std::string::npos) initials.push_back(initial);
    }
    if (initials.empty()) continue;
    PutUnit(&out, ch);
    PutAscii(&out, initials);
    PutUnit(&out, '\n');
  }
  return out;
}

std::string ReadingCollector::ReadingsResource() const {
  std::string out;
  PutUnit(&out, 0xFEFF);
  for (uint32_t ch = kFirstChar; ch <= kLastChar; ++ch) {
    std::vector<std::string> readings = Readings(ch);
    if (readings.empty()) continue;
    PutUnit(&out, ch);
    for (size_t i = 0; i < readings.size(); ++i) {
      if (i) PutUnit(&out, ' ');
      PutAscii(&out, readings[i]);
    }
    PutUnit(&out, '\n');
  }
  return out;
}

}  // namespace pinyin_tables
