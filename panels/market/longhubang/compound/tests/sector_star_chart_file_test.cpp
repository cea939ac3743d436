// The daily sector star-chart file as the page reads it: the lines that make a hot concept, the
// lines skipped with the rest kept, the order by rank, and the size bound.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/longhubang/compound/sector_star_chart_file.h"

namespace longhubang {
namespace {

// Two blocks of the block market; 885003 is not one of them.
bool Lookup(const std::string& code, std::wstring* name) {
  // Only these two codes resolve. Any other code returns false and leaves *name as it was, which
  // is how the 885003 line comes to be skipped.
  static const std::map<std::string, std::wstring> blocks = {{"885001", L"光伏概念"}, {"885002", L"储能"}};
  auto found = blocks.find(code);
  if (found == blocks.end()) return false;
  *name = found->second;
  return true;
}

// Builds one seven-field line, tab-separated and ending in a newline. The security field carries
// 800 in front of the block code: 800885002 in the file comes out of the parser as 885002.
std::string Line(const std::string& security, const std::string& rank, const std::string& figure = "1200") {
  return "x\t" + security + "\tname\t" + rank + "\t7\tc\t" + figure + "\n";
}

// The first line is a header and makes no concept, but it must not be empty: the case whose text
// starts with a bare newline gives nothing, although a good line follows it.
constexpr const char* kHeader = "date\tid\tname\trank\tsecond\tc\tfigure\n";

TEST(SectorStarChartFileTest, LinesThatMakeAConceptAndLinesSkipped) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::wstring> codes;  // by rank
  } cases[] = {
      {"two concepts sorted by rank", std::string(kHeader) + Line("800885002", "9") + Line("800885001", "2"),
       {L"885001", L"885002"}},
      {"a line of six fields is skipped", std::string(kHeader) + "x\t800885001\tn\t1\t2\tc\n" + Line("800885002", "3"),
       {L"885002"}},
      {"an empty header gives none", "\n" + Line("800885001", "1"), {}},
      {"a code the block market lacks is skipped", std::string(kHeader) + Line("800885003", "1") + Line("800885001", "2"),
       {L"885001"}},
      {"a rank that is no number skips its line", std::string(kHeader) + Line("800885001", "1x") + Line("800885002", "4"),
       {L"885002"}},
      {"a figure past 64 bits skips its line",
       std::string(kHeader) + Line("800885001", "1", "99999999999999999999") + Line("800885002", "4"), {L"885002"}},
      {"an overlong line is skipped", std::string(kHeader) + Line("800885001", "1", std::string(5000, '1')) +
                                          Line("800885002", "5"), {L"885002"}},
      {"CRLF lines and no final newline", "h\r\n" + std::string("x\t800885001\tn\t3\t7\tc\t5\r"), {L"885001"}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::wstring> codes;
    // The codes are collected in the order the parser returns them, so the comparison checks the
    // sort by rank as well as which lines were kept.
    for (const SectorStarChartItem& item : ParseSectorStarChart(c.text, Lookup)) codes.push_back(item.code);
    EXPECT_EQ(c.codes, codes);
  }
}

TEST(SectorStarChartFileTest, AnItemCarriesItsNameAndNumbers) {
  // The figure is minus 2 to the power 32, which no 32-bit integer holds, so the exact match below
  // shows that sign and full width both survive.
  const auto items = ParseSectorStarChart(std::string(kHeader) + Line("800885002", "3", "-4294967296"), Lookup);
  ASSERT_EQ(1u, items.size());
  EXPECT_EQ(L"储能", items[0].name);
  EXPECT_EQ(3, items[0].rank);
  EXPECT_EQ(7, items[0].second);
  EXPECT_EQ(-4294967296LL, items[0].figure);
  EXPECT_EQ(0xFF000000u, items[0].color);
}

TEST(SectorStarChartFileTest, AFileOverTheBoundIsRefused) {
  std::string text = std::string(kHeader) + Line("800885001", "1");
  const std::string path = ::testing::TempDir() + "sector_star_chart_bound.txt";
  for (bool over : {false, true}) {
    SCOPED_TRACE(over ? "over the bound" : "within it");
    {
      // The inner scope closes the stream, and so flushes it, before the file is loaded. Binary
      // mode keeps each newline one byte on Windows, and trunc drops what the earlier pass wrote.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << text;
      // The good line stays at the front and only newlines are added, so the text alone pushes the
      // file past the bound and size is the only reason for an empty result.
      if (over) out << std::string(kMostStarChartBytes, '\n');
    }
    EXPECT_EQ(over ? 0u : 1u, LoadSectorStarChartFile(Utf8ToWide(path), Lookup).size());
  }
  // Removing the file cleans up and also sets up the last check, which loads the same path once
  // nothing is there.
  std::remove(path.c_str());
  EXPECT_TRUE(LoadSectorStarChartFile(Utf8ToWide(path), Lookup).empty()) << "a missing file";
}

}  // namespace
}  // namespace longhubang
