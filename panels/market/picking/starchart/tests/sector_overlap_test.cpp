// The overlap of the chosen sectors: the common members by code, whatever order the block
// files list them in, and no read past the first empty overlap.
#include "panels/market/picking/starchart/sector_overlap.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using data_center::StkNameInfo;

// The first and last fields are the same for every stock, so entries differ by code and name only.
StkNameInfo Stock(const char* code, const char* name = "") { return StkNameInfo{1, code, name, 0}; }

TEST(SectorOverlapTest, KeepsTheStocksOfEverySectorAndStopsAtTheFirstEmptyOverlap) {
  // A and B are out of code order on purpose, and the letter in a name tells which sector an entry
  // came from.
  const std::map<std::string, std::vector<StkNameInfo>> blocks = {
      {"A", {Stock("600003", "a3"), Stock("600001", "a1"), Stock("600002", "a2")}},
      {"B", {Stock("600002", "b2"), Stock("600009"), Stock("600001", "b1")}},
      {"C", {Stock("600002"), Stock("600007")}},
      {"D", {Stock("600008")}},
      {"E", {}},
  };
  const struct Case {
    const char* name;
    std::vector<std::string> chosen;
    std::vector<std::string> codes;  // of the overlap, in order
    std::vector<std::string> names;
    // Sectors asked for, in call order; a shorter list than `chosen` proves the early stop.
    std::vector<std::string> read;
  } cases[] = {
      {"one sector: its members sorted", {"A"}, {"600001", "600002", "600003"}, {"a1", "a2", "a3"}, {"A"}},
      {"entries come from the first sector", {"A", "B"}, {"600001", "600002"}, {"a1", "a2"}, {"A", "B"}},
      {"three sectors", {"A", "B", "C"}, {"600002"}, {"a2"}, {"A", "B", "C"}},
      {"none in common: the third is not read", {"A", "D", "B"}, {}, {}, {"A", "D"}},
      {"an empty first sector reads no other", {"E", "A"}, {}, {}, {"E"}},
      {"no sector", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> read;
    const std::vector<StkNameInfo> overlap = starchart::OverlapMembers(c.chosen, [&](const std::string& sector) {
      read.push_back(sector);
      // This returns a copy, so moving strings out of the members leaves `blocks` intact for the
      // next case. at() throws on a sector missing from the map, which is why the empty E is
      // listed.
      return blocks.at(sector);
    });
    std::vector<std::string> codes, names;
    for (const StkNameInfo& s : overlap) {
      codes.push_back(s.sCode);
      names.push_back(s.sName);
    }
    EXPECT_EQ(c.codes, codes);
    EXPECT_EQ(c.names, names);
    EXPECT_EQ(c.read, read);
  }
}

}  // namespace
