/*
 * Checks how the store decides which codes need new finance, ex-rights or circulating-share data.
 * UpdateVerInfo takes the reported versions, CompareVerInfo sets them against the local map and
 * fills three lists, and StoreVerInfo writes versions of listed codes into that map. A store
 * therefore needs a compare before it, yet reads its values from the latest report.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data_center/security_id.h"
#include "data_center/store/market.h"

namespace data_center {
namespace {

StockVerInfo Ver(const std::string& code, int64_t cw, int64_t qx, int64_t ltg) {
  return StockVerInfo{1, code, cw, qx, ltg};
}

// Sorting keeps the tests independent of the order in which the store lists codes.
std::vector<std::string> Sorted(const std::vector<structs::StkInfo>& list) {
  std::vector<std::string> codes;
  for (const auto& s : list) codes.push_back(s.code);
  std::sort(codes.begin(), codes.end());
  return codes;
}

// The local map is filled the way the cache file fills it: by storing what was reported.
void SetLocal(CMarket& market, const std::vector<StockVerInfo>& local) {
  // On an empty map the compare lists every code, so both stores reach them all: 4 saves the
  // finance version, 5 the ex-rights version.
  market.UpdateVerInfo(local);
  market.CompareVerInfo();
  market.StoreVerInfo(4);
  market.StoreVerInfo(5);
}

TEST(VersionsTest, EmptyLocalMapPutsEveryCodeInAllThreeLists) {
  CMarket market;
  // 600001 reports only zeros and is still listed, since it has no local entry; a zero is passed
  // over only for a code already known.
  market.UpdateVerInfo({Ver("600000", 3, 0, 0), Ver("600001", 0, 0, 0)});
  market.CompareVerInfo();
  const std::vector<std::string> both{"600000", "600001"};
  EXPECT_EQ(both, Sorted(market.GetNeedUpdateCW()));
  EXPECT_EQ(both, Sorted(market.GetNeedUpdateQX()));
  EXPECT_EQ(both, Sorted(market.GetNeedUpdateLTG()));
}

TEST(VersionsTest, CompareListsOnlyChangedNonZeroVersions) {
  CMarket market;
  SetLocal(market, {Ver("A", 1, 1, 0), Ver("B", 1, 1, 0), Ver("C", 1, 1, 0)});
  // The circulating-share version never reaches the local map through a store.
  EXPECT_EQ(0, market.LocalVersions().at(StringHashNoCase("A")).lLTGVersion);
  // A is listed for finance (1 to 2) and circulating shares (0 to 5), B for ex-rights (1 to 3).
  // The zeros of B and C differ from the local 1 but count as not reported, so C is in no list.
  market.UpdateVerInfo({Ver("A", 2, 1, 5), Ver("B", 0, 3, 0), Ver("C", 1, 0, 0)});
  market.CompareVerInfo();
  EXPECT_EQ((std::vector<std::string>{"A"}), Sorted(market.GetNeedUpdateCW()));
  EXPECT_EQ((std::vector<std::string>{"B"}), Sorted(market.GetNeedUpdateQX()));
  EXPECT_EQ((std::vector<std::string>{"A"}), Sorted(market.GetNeedUpdateLTG()));
}

TEST(VersionsTest, StoreCarriesOnlyItsKindsVersion) {
  CMarket market;
  market.UpdateVerInfo({Ver("A", 7, 8, 9)});
  market.CompareVerInfo();
  market.StoreVerInfo(4);
  const StockVerInfo created = market.LocalVersions().at(StringHashNoCase("A"));
  EXPECT_EQ(7, created.lCWVersion);
  EXPECT_EQ(0, created.lQXVersion);
  EXPECT_EQ(0, created.lLTGVersion);
  EXPECT_EQ("A", created.sCode);

  // The entry now exists, so this store changes the ex-rights version and must keep the finance
  // version 7.
  market.StoreVerInfo(5);
  const StockVerInfo updated = market.LocalVersions().at(StringHashNoCase("A"));
  EXPECT_EQ(7, updated.lCWVersion);
  EXPECT_EQ(8, updated.lQXVersion);
  EXPECT_EQ(0, updated.lLTGVersion);

  CMarket exrights;
  exrights.UpdateVerInfo({Ver("B", 7, 8, 9)});
  exrights.CompareVerInfo();
  exrights.StoreVerInfo(5);
  EXPECT_EQ(0, exrights.LocalVersions().at(StringHashNoCase("B")).lCWVersion);
  EXPECT_EQ(8, exrights.LocalVersions().at(StringHashNoCase("B")).lQXVersion);

  // Kinds other than 4 and 5 must not even create an entry.
  for (int kind : {0, 3, 6}) {
    CMarket other;
    other.UpdateVerInfo({Ver("C", 1, 2, 3)});
    other.CompareVerInfo();
    other.StoreVerInfo(kind);
    EXPECT_TRUE(other.LocalVersions().empty()) << kind;
  }
}

TEST(VersionsTest, StoreSkipsCodesThatLostTheirNewRecord) {
  CMarket market;
  market.UpdateVerInfo({Ver("A", 7, 8, 9)});
  market.CompareVerInfo();
  // A new report replaces the previous one. A is listed but has no record now, and B has a record
  // but is not listed, so nothing is stored.
  market.UpdateVerInfo({Ver("B", 1, 1, 1)});  // the list still names A
  market.StoreVerInfo(4);
  EXPECT_TRUE(market.LocalVersions().empty());
}

}  // namespace
}  // namespace data_center
