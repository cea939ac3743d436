// The star-chart file reader over files as the data server and the CDN publish them, and over
// files they must never make it misread: one table of files and the stars each gives.
#include "panels/market/picking/feeds/star_chart_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"

namespace starchart {
namespace {

// A small code table: two sectors of market 8 and one stock of market 0.
bool Lookup(int16_t market, const std::string& code, std::wstring* name) {
  // The key pairs market with code, so the same digits under another market are a different
  // security: {8, "880301"} is found and {0, "880301"} is not.
  static const std::map<std::pair<int16_t, std::string>, std::wstring> kTable = {
      {{8, "880301"}, L"银行"}, {{8, "880302"}, L"证券"}, {{0, "000001"}, L"平安银行"}};
  const auto found = kTable.find({market, code});
  // A miss leaves *name untouched; the table below expects the reader to drop such a line and go
  // on to the next.
  if (found == kTable.end()) return false;
  *name = found->second;
  return true;
}

// A star as "code name time heat limitUps change netBuy", so a failing case shows the list.
std::string Star(const SectorStarItem& item) {
  char text[160];
  // The fields follow the file's column order, with the time already turned into a chart position.
  // The cast makes the 64-bit net buy match %lld whichever integer type stands behind it.
  std::snprintf(text, sizeof text, "%s %s %d %d %d %d %lld", WideToUtf8(item.sectorCode).c_str(),
                WideToUtf8(item.sectorName).c_str(), item.timePos, item.heat, item.limitUpCount, item.changeRatio,
                static_cast<long long>(item.mainNetBuy));
  return text;
}

using Stars = std::vector<std::string>;

// Each case runs one file through ParseStarChartFile with Lookup as the code table and compares
// the whole list, so a missing, extra or misplaced star fails it. Lines are given in an order that
// differs from rising heat where sorting matters: in the CRLF case heat 2 comes before heat 1 in
// the file and after it in the result.
TEST(StarChartFileTest, ReadsTheStarsOfAFileSortedByHeat) {
  const std::string kHeader = "time\tid\tx\theat\tup\tchange\tnetbuy\n";
  struct Case {
    const char* name;
    // The second column packs market and code as market * 100000000 + code: 800880301 is market 8,
    // code 880301, while 1 is market 0 with the code padded to 000001.
    std::string file;
    // The third value is the time as minutes of trading after 9:30 plus 15. 935 gives 20 and 1130
    // gives 135; the midday break adds nothing, so 1200 and 1300 give 135 too, and 1412 gives 135
    // + 72 = 207.
    Stars stars;
    // 0: exactly the file's size.
    uint64_t cap = kDefaultStarChartMaxBytes;
  } cases[] = {
      {"a header only", kHeader, {}},
      {"an empty first line yields nothing", "\n935\t800880301\t0\t1\t2\t3\t4\n", {}},
      {"an empty first line before CRLF yields nothing", "\r\n935\t800880301\t0\t1\t2\t3\t4\r\n", {}},
      {"six fields are skipped, seven and eight read",
       kHeader + "935\t800880301\t0\t1\t2\t3\n935\t800880301\t0\t2\t5\t-120\t700\n1000\t800880302\t0\t3\t1\t45\t-9\tmore\n",
       {"880301 银行 20 2 5 -120 700", "880302 证券 45 3 1 45 -9"}},
      {"a heat that is no number reads 0 and sorts first",
       kHeader + "935\t800880301\t0\t4\t1\t1\t1\n935\t800880302\t0\thot\t1\t1\t1\n",
       {"880302 证券 20 0 1 1 1", "880301 银行 20 4 1 1 1"}},
      {"a net buy above 2^31 is read whole", kHeader + "935\t800880301\t0\t1\t0\t0\t98765432109\n",
       {"880301 银行 20 1 0 0 98765432109"}},
      {"CRLF lines", "h\r\n935\t800880301\t0\t2\t1\t1\t123\r\n940\t800880302\t0\t1\t1\t1\t-5\r\n",
       {"880302 证券 25 1 1 1 -5", "880301 银行 20 2 1 1 123"}},
      {"a sector missing from the code table is skipped, the next read",
       kHeader + "935\t800880399\t0\t1\t1\t1\t1\n935\t800880301\t0\t2\t1\t1\t1\n", {"880301 银行 20 2 1 1 1"}},
      {"an identifier below 100000000 reads as market 0",
       kHeader + "935\t1\t0\t1\t1\t1\t1\n935\t880301\t0\t2\t1\t1\t1\n", {"000001 平安银行 20 1 1 1 1"}},
      {"two lines of one sector give two stars",
       kHeader + "935\t800880301\t0\t1\t1\t1\t1\n1412\t800880301\t0\t2\t1\t1\t1\n",
       {"880301 银行 20 1 1 1 1", "880301 银行 207 2 1 1 1"}},
      {"times 930, 1130, 1200, 1300 and 1500",
       kHeader + "930\t800880301\t0\t1\t0\t0\t0\n1130\t800880301\t0\t2\t0\t0\t0\n1200\t800880301\t0\t3\t0\t0\t0\n"
                 "1300\t800880301\t0\t4\t0\t0\t0\n1500\t800880301\t0\t5\t0\t0\t0\n",
       {"880301 银行 15 1 0 0 0", "880301 银行 135 2 0 0 0", "880301 银行 135 3 0 0 0", "880301 银行 135 4 0 0 0",
        "880301 银行 255 5 0 0 0"}},
      {"blank and garbage lines between stars, no last newline",
       kHeader + "\n\ngarbage\n\t\t\t\t\t\n935\t800880301\t0\t1\t1\t1\t1", {"880301 银行 20 1 1 1 1"}},
      {"a file one byte above the cap reads nothing", kHeader + "935\t800880301\t0\t1\t1\t1\t1\n", {},
       kHeader.size() + 23},
      {"a file at the cap is read", kHeader + "935\t800880301\t0\t1\t1\t1\t1\n", {"880301 银行 20 1 1 1 1"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A cap of 0 is replaced by the file's own size, which tests the limit as inclusive. The case
    // above the cap uses header + 23 because its single data line is 24 bytes long with the
    // newline.
    const std::vector<SectorStarItem> items = ParseStarChartFile(c.file.data(), c.file.size(), c.cap ? c.cap : c.file.size(), Lookup);
    Stars stars;
    for (const SectorStarItem& item : items) {
      stars.push_back(Star(item));
      EXPECT_EQ(0, item.hoverExtra);
      EXPECT_EQ(0xFF000000u, item.starColor);
    }
    EXPECT_EQ(c.stars, stars);
  }
}

// The reader is called again after each rewrite of the same path, so a value remembered from an
// earlier call would fail the test.
TEST(StarChartFileTest, TheCapComesFromTheSettingsFile) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/starchart-capXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  const std::string ini = std::string(dir) + "/server.ini";
  const std::wstring wide = Utf8ToWide(ini);
  // The file does not exist yet: a missing settings file gives the default.
  EXPECT_EQ(kDefaultStarChartMaxBytes, ReadStarChartMaxBytes(wide));
  // maxmb counts units of 2^20 bytes, so 2 gives 2097152. Zero and negative values fall back to
  // the default and do not turn into a zero or huge cap.
  for (const auto& [text, bytes] : std::vector<std::pair<std::string, uint64_t>>{
           {"[starchart]\nmaxmb=2\n", 2ull << 20}, {"[starchart]\nmaxmb=0\n", kDefaultStarChartMaxBytes},
           {"[starchart]\nmaxmb=-3\n", kDefaultStarChartMaxBytes}}) {
    SCOPED_TRACE(text);
    // Mode "w" empties the file first, so each case sees its own text alone.
    FILE* f = std::fopen(ini.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fputs(text.c_str(), f);
    std::fclose(f);
    EXPECT_EQ(bytes, ReadStarChartMaxBytes(wide));
  }
  // rmdir removes empty directories only, so the file has to go first.
  std::remove(ini.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace starchart
