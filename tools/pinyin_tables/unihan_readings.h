// Turns the Mandarin readings of the Unihan database (Unihan_Readings.txt) into the two pinyin
// tables the program ships as resources: per character, its readings in lower-case pinyin
// without tone marks ("u" with diaeresis written "v", as typed on a keyboard), and the distinct
// upper-case initials of those readings.
//
// Which readings: the customary one (kMandarin) first, then those of the two modern standard
// dictionaries (kXHC1983, kTGHZ2013); the historical ones (kHanyuPinlu, kHanyuPinyin) only for a
// character that has none of the others, so rare archaic readings do not multiply the
// combinations of common names.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pinyin_tables {

// The characters the tables cover.
constexpr uint32_t kFirstChar = 0x4E00;
constexpr uint32_t kLastChar = 0x9FA5;

// One pinyin syllable as written in Unihan (UTF-8, with tone marks) to plain lower-case ASCII;
// empty when it holds anything that is not a pinyin letter.
std::string PlainSyllable(const std::string& utf8);

// The readings of one Unihan field value ("zhōng zhòng", "10028.100:zhōng,zhòng",
// "yī(32747) yí(3354)"), plain and in order, duplicates included.
std::vector<std::string> FieldReadings(const std::string& value);

class ReadingCollector {
 public:
  // One line of Unihan_Readings.txt ("U+4E2D<TAB>kMandarin<TAB>zhōng"); comments, other fields
  // and characters outside the covered range are ignored.
  void AddLine(const std::string& line);
  // Distinct readings of the character, in order of preference.
  std::vector<std::string> Readings(uint32_t ch) const;

  // The resources, UTF-16LE with a byte-order mark, one LF-ended line per character that has a
  // reading: the character and its initials (no separator), or the character and its readings
  // separated by single spaces.
  std::string InitialsResource() const;
  std::string ReadingsResource() const;

 private:
  // character -> field name -> readings
  std::map<uint32_t, std::map<std::string, std::vector<std::string>>> chars_;
};

}  // namespace pinyin_tables
