/*
 * Checks the way from Unihan text to the two resources, from the smallest step up. Tables of cases
 * cover the reduction of one syllable to plain letters and the splitting of a field value into
 * syllables. The last test feeds lines to one collector, then looks at the same collected state as
 * lists and as encoded bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unihan_readings.h"

namespace {

using pinyin_tables::FieldReadings;
using pinyin_tables::PlainSyllable;
using pinyin_tables::ReadingCollector;

// Input that is not wholly a syllable gives an empty string, not the usable part: zhong1 does not
// become zhong.
TEST(UnihanReadingsTest, SyllablesLoseTheirTonesAndUmlautBecomesV) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"zhōng", "zhong"}, {"xíng", "xing"},  {"lǜ", "lv"},     {"nü", "nv"},
      {"lu\xCC\x88", "lv"},                                   // u + combining diaeresis
      {"ê\xCC\x84", "e"},  {"ḿ", "m"},         {"ǹg", "ng"},   {"Wàn", "wan"},
      {"zhong1", ""},      {"日", ""},          {"", ""},       {"\xE0\x80", ""},  // broken UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(PlainSyllable(c.in), c.out) << c.in;
}

// Syllables that differ only in tone stay as repeats here, as in zhong, zhong; merging them is
// left to the collector.
TEST(UnihanReadingsTest, FieldValuesOfEveryShapeGiveTheirReadingsInOrder) {
  struct Case {
    const char* value;
    std::vector<std::string> readings;
  } cases[] = {
      {"wàn mò", {"wan", "mo"}},                                      // kMandarin
      {"10028.100:zhōng,zhòng", {"zhong", "zhong"}},                   // kHanyuPinyin
      {"10019.020,10020.030:tiàn 20811.060:háng", {"tian", "hang"}},  // several locations
      {"0121.040:cháng 1456.020*:zhǎng", {"chang", "zhang"}},         // kXHC1983
      {"yī(32747) yí(3354)", {"yi", "yi"}},                           // kHanyuPinlu
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldReadings(c.value), c.readings) << c.value;
}

// Joins byte pairs low byte first. The unsigned casts matter where char is signed: the low byte A5
// of 9FA5 would otherwise extend to FFA5 and spoil the high half.
std::u16string Decode(const std::string& bytes) {
  std::u16string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return out;
}

TEST(UnihanReadingsTest, TablesPreferTheCustomaryReadingAndFallBackToHistoricalOnes) {
  ReadingCollector c;
  const char* lines[] = {
      "# comment",
      "U+957F\tkDefinition\tlong",
      "U+957F\tkHanyuPinyin\t10000.010:cháng,zhǎng,zhàng",  // historical: ignored, modern exist
      "U+957F\tkMandarin\tzhǎng",
      "U+957F\tkTGHZ2013\t038.110:cháng 466.110:zhǎng",
      "U+957F\tkXHC1983\t0121.040:cháng 1456.020:zhǎng",
      "U+4E28\tkHanyuPinyin\t10012.010:gǔn",                 // only a historical reading
      "U+4E00\tkCantonese\tjat1",                            // no Mandarin reading at all
      "U+3400\tkMandarin\tqiū",                              // outside the tables' range
      "U+9FA5\tkMandarin\tyù\r",
  };
  for (const char* l : lines) c.AddLine(l);
  // The kMandarin reading leads although both modern lines after it list chang first, and repeats
  // across fields collapse into one.
  EXPECT_EQ(c.Readings(0x957F), (std::vector<std::string>{"zhang", "chang"}));
  EXPECT_EQ(c.Readings(0x4E28), (std::vector<std::string>{"gun"}));
  EXPECT_TRUE(c.Readings(0x4E00).empty());
  EXPECT_TRUE(c.Readings(0x3400).empty());

  // Lines in code-point order after the byte-order mark; characters without readings left out.
  EXPECT_EQ(Decode(c.InitialsResource()), u"\uFEFF\u4E28G\n\u957FZC\n\u9FA5Y\n");
  // Initials keep the order of the readings, so zhang chang matches ZC above. The carriage return
  // ending the 9FA5 line must not reach the table.
  EXPECT_EQ(Decode(c.ReadingsResource()), u"\uFEFF\u4E28gun\n\u957Fzhang chang\n\u9FA5yu\n");
}

}  // namespace
