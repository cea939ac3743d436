#pragma once
// The words the simulated market is named from: name syllables with their pinyin initials, the
// industries, regions, concepts and styles of its blocks. Texts are UTF-8.
//
// Thread safety: constant tables.

#include <cstddef>
#include <cstdint>

namespace qrvl_testing::market {

struct Syllable {
  const char* text;
  const char* initials;  // upper-case pinyin initials, one letter per character
};

// The first two characters of a generated name.
extern const Syllable kLeadSyllables[];
extern const size_t kLeadSyllableCount;
// The last two characters.
extern const Syllable kTailWords[];
extern const size_t kTailWordCount;

extern const char* const kIndustryNames[];
extern const size_t kIndustryCount;
extern const char* const kRegionNames[];
extern const size_t kRegionCount;
extern const char* const kConceptThemes[];
extern const size_t kConceptThemeCount;
extern const char* const kStyleNames[];
extern const size_t kStyleCount;

// The Shenwan level-1 industries with their six-digit codes, and the level-2 sub-sectors of
// each, coded from the industry's code upwards (801780 -> 801781, 801782...).
struct ShenwanSector {
  int32_t code;
  const char* name;
  const char* const* sub_sectors;  // ends with a null
};
extern const ShenwanSector kShenwanSectors[];
extern const size_t kShenwanSectorCount;

}  // namespace qrvl_testing::market
