// The simulators' statistics files read back through the client's readers: what a page shows
// from the fake service is what the writers were given.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/common/foreign_stat_files.h"
#include "panels/market/common/sm_season_file.h"
#include "panels/market/common/hero_stock_stat_file.h"
#include "panels/market/common/sm_hook_stock_file.h"
#include "panels/market/common/stat_time_file.h"
#include "panels/market/common/stat_xml_reader.h"
#include "panels/market/common/tests/stat_temp_folder.h"
#include "testing/http_server/http_test_server.h"
#include "testing/market/market_model.h"
#include "testing/web_server/stat_files.h"
#include "testing/web_server/stat_publish.h"

namespace market_common {
namespace {

namespace web = qrvl_testing::web;

TEST(StatFilesWriters, TimeFileReadsBack) {
  std::string date, md5;
  ASSERT_EQ(ReadStatTimeText(web::StatTimeFileText("2026-12-18", "0123456789abcdef0123456789abcdef"), date, md5),
            TimeFileStatus::kOk);
  EXPECT_EQ(date, "2026-12-18");
  EXPECT_EQ(md5, "0123456789abcdef0123456789abcdef");
}

TEST(StatFilesWriters, OrganisationFileReadsBack) {
  std::vector<web::StatOrganisation> given(2);
  // Given in UTF-8 but expected back in GBK, so E9AB98 E793B4 becomes B8DF EAB2. The ampersand is
  // there because XML reserves it: it has to be escaped in the file and come back as a single
  // character.
  given[0].name = "\xE9\xAB\x98\xE7\x93\xB4 & Co";  // 高瓴 & Co
  given[0].org_code = "F001";
  given[0].org_type = 2;
  given[0].stock_num = 37;
  given[0].avg_profit_ratio = 12.5;
  given[0].buy_thirty_price_chg = -1.75;
  given[0].has_new = true;
  given[1].name = "Second";
  std::vector<CirHolderHeroInfo> read;
  ASSERT_TRUE(ReadCirHolderHeroText(web::OrganisationFileText(given), read).ok);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].holderName, "\xB8\xDF\xEA\xB2 & Co");
  EXPECT_EQ(read[0].orgCode, "F001");
  EXPECT_EQ(read[0].orgType, 2);
  EXPECT_EQ(read[0].stockNum, 37);
  EXPECT_DOUBLE_EQ(read[0].avgProfitRatio, 12.5);
  EXPECT_DOUBLE_EQ(read[0].buyStat.declareAvgThirtyPriceChg, -1.75);
  // No assignment above supplies this figure; the buy side got -1.75 and the sell side nothing.
  // The expected number is therefore fixed outside this test and has to change together with its
  // source.
  EXPECT_DOUBLE_EQ(read[0].sellStat.declareAvgThirtyPriceChg, 7654321.0);
  EXPECT_TRUE(read[0].hasNew);
  EXPECT_EQ(read[1].holderName, "Second");
  EXPECT_FALSE(read[1].hasNew);
}

TEST(StatFilesWriters, SeasonFileReadsBack) {
  std::vector<web::StatSeasonStock> given(2);
  // The reader's map is keyed by this full id, while market and code are expected as separate
  // fields. The last six digits are the code: 100600519 gives "600519" with market 1, and
  // 200000001 gives "000001" with its leading zeros kept.
  given[0].stock_id = 100600519;
  given[0].name = "Moutai";
  given[0].end_date = "2026-09-30";
  given[0].hold_pct = 7.25;
  // 3000000000 is above the 32-bit signed limit of 2147483647, so a holding narrowed to int on the
  // way would come back wrong. The -5 does the same job for the sign of a change.
  given[0].holders = {{"H1", 1000, 10}, {"H2", 3000000000LL, -5}};
  given[1].stock_id = 200000001;
  std::map<int32_t, ForeignStockPoolItem> read;
  ASSERT_TRUE(ReadCirStockStatText(web::SeasonFileText(given), read).ok);
  ASSERT_EQ(read.size(), 2u);
  const ForeignStockPoolItem& s = read.at(100600519);
  EXPECT_EQ(s.market, 1);
  EXPECT_EQ(s.code, "600519");
  EXPECT_EQ(s.stockName, "Moutai");
  EXPECT_EQ(s.endDate, "2026-09-30");
  EXPECT_DOUBLE_EQ(s.foreignHoldPct, 7.25);
  // The test sets no holder count; the expected 2 equals the number of entries in
  // given[0].holders.
  EXPECT_EQ(s.holderForeignNum, 2);
  ASSERT_EQ(s.cirHolderTotal.size(), 2u);
  EXPECT_DOUBLE_EQ(s.cirHolderTotal.at("H2").at("holdNum"), 3000000000.0);
  EXPECT_DOUBLE_EQ(s.cirHolderTotal.at("H2").at("addNum"), -5.0);
  EXPECT_EQ(read.at(200000001).code, "000001");
}

TEST(StatFilesWriters, HookedStockFileReadsBack) {
  // Positional initialisers, so reordering the fields of StatHookedStock would silently shift
  // values between members of compatible types. The 5000000000 total does not fit in 32 bits,
  // signed or unsigned, and is compared as an exact integer further down.
  std::vector<web::StatHookedStock> given = {{100600519, "2026-09-30", 1688.5, 5000000000LL, 12},
                                             {200000001, "2026-06-30", 11.25, 300, 1}};
  std::vector<SmHookStockItem> read;
  ASSERT_TRUE(ReadSmHookStockText(web::HookedStockFileText(given), read).ok);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].market, 1);
  EXPECT_EQ(read[0].code, "600519");
  EXPECT_EQ(read[0].endDateStr, "2026-09-30");
  EXPECT_DOUBLE_EQ(read[0].declareClosePrice, 1688.5);
  EXPECT_EQ(read[0].totalHoldNum, 5000000000LL);
  EXPECT_EQ(read[0].totalNum, 12);
  EXPECT_EQ(read[1].code, "000001");
}

TEST(StatFilesWriters, HeroStockStatFileReadsBack) {
  std::vector<web::StatHeroStock> given(2);
  // The leading 2 does not come back as 2: this row is expected with market 1, and the row below,
  // which sets just its code, with market 0. The reader's market numbers must not be compared
  // directly with the writer's first field.
  given[0] = {2, "600519", "\xE8\x8C\x85\xE5\x8F\xB0", 1.25, 35, 0.625, -1.5, 3, 17};  // 茅台
  given[1].code = "000001";
  std::vector<HeroStockStatItem> read;
  ASSERT_TRUE(ReadHeroStockStatText(web::HeroStockStatFileText(given), read).ok);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].market, 1);
  EXPECT_EQ(read[0].stockCode, "600519");
  EXPECT_EQ(read[0].stockName, "\xC3\xA9\xCC\xA8");
  EXPECT_DOUBLE_EQ(read[0].bsRatio, 1.25);
  EXPECT_DOUBLE_EQ(read[0].tradingLimitUp2, 35.0);
  EXPECT_DOUBLE_EQ(read[0].successRateNext, 0.625);
  EXPECT_DOUBLE_EQ(read[0].pricechgAvgNext, -1.5);
  EXPECT_EQ(read[0].onlistCountWeek, 3);
  EXPECT_EQ(read[0].onlistCountYear, 17);
  EXPECT_EQ(read[1].market, 0);
  EXPECT_EQ(read[1].stockCode, "000001");
}

// What the fake service publishes: each family's time file names the trade date and a stamp the
// client records, and every data file it announces reads back with rows of known securities.
TEST(StatFilesWriters, PublishedFilesReadBack) {
  // The shared pointer stays in scope for the whole loop because the loop works with the raw
  // pointer taken from it.
  const std::shared_ptr<const qrvl_testing::market::MarketModel> model =
      qrvl_testing::market::MarketModel::Shared({7, 20261218});
  // The cast gives both list elements one pointer type; a bare nullptr beside model.get() would
  // not let the compiler deduce the initializer list.
  for (const qrvl_testing::market::MarketModel* m : {static_cast<const qrvl_testing::market::MarketModel*>(nullptr), model.get()}) {
    SCOPED_TRACE(m ? "seeded market" : "fixed stocks");
    const std::map<std::string, std::string> files = web::StatFilesToPublish(m);
    const std::string date = web::StatTradeDate(m);
    // Four separate time files must agree on one date and one stamp. The date matters beyond its
    // own check, since it is also the folder name in the data file paths built below.
    for (const char* time : {"/hero/Hero_New_Trade_Date.xml", "/simu/Simu_New_Query_Date.xml",
                             "/foreign/FOREIGN_CIR_HOLDER_HERO.xml", "/foreign/Foreign_New_Query_Date.xml"}) {
      std::string read_date, stamp;
      ASSERT_EQ(files.count(time), 1u) << time;
      ASSERT_EQ(ReadStatTimeText(files.at(time), read_date, stamp), TimeFileStatus::kOk) << time;
      EXPECT_EQ(read_date, date);
      EXPECT_EQ(stamp, web::StatStamp(m));
    }
    // A missing path is recorded as a failure and yields empty text, so the remaining files still
    // get checked and files.at is not reached with an unknown key. EXPECT is needed here because a
    // fatal ASSERT returns without a value, which a lambda returning a string cannot do.
    auto xml = [&](const std::string& family, const std::string& name) {
      const std::string path = "/" + family + "/" + date + "/" + name;
      EXPECT_EQ(files.count(path), 1u) << path;
      return files.count(path) ? qrvl_testing::GunzipForTest(files.at(path)) : std::string();
    };
    for (const char* period : {"One_Week", "One_Month", "Three_Month", "One_Year"}) {
      std::vector<HeroStockStatItem> rows;
      EXPECT_TRUE(ReadHeroStockStatText(xml("hero", std::string("HeroStockStat_") + period + ".xml.gz"), rows).ok);
      EXPECT_FALSE(rows.empty()) << period;
    }
    std::vector<SmHookStockItem> hooked;
    const StatFileReadResult h = ReadSmHookStockText(xml("simu", "beddStock.xml.gz"), hooked);
    EXPECT_FALSE(hooked.empty());
    // A row the reader drops would not show in the non-empty check, so the skipped count is tested
    // as well.
    EXPECT_EQ(h.skipped, 0u);
    for (int p = 1; p <= 4; ++p) {
      std::vector<CirHolderHeroInfo> orgs;
      EXPECT_TRUE(ReadCirHolderHeroText(xml("foreign", "foreignorg-" + std::to_string(p) + ".xml.gz"), orgs).ok);
      ASSERT_EQ(orgs.size(), web::ForeignOrganisations(m, p).size());
      EXPECT_EQ(orgs[0].stockNum, web::ForeignOrganisations(m, p)[0].stock_num);
    }
    // Year and quarter go into the file name unpadded: 2026 and 3 would ask for
    // foreign2026-S3.xml.gz.
    for (const auto& [year, quarter] : web::StatSeasons()) {
      std::map<int32_t, ForeignStockPoolItem> pool;
      const StatFileReadResult r =
          ReadCirStockStatText(xml("foreign", "foreign" + std::to_string(year) + "-S" + std::to_string(quarter) + ".xml.gz"), pool);
      EXPECT_FALSE(pool.empty());
      EXPECT_EQ(r.skipped, 0u);
    }
  }
}

// The private funds' season pools on disk, as the trends page finds them after a download: every
// stock the pool names reads back with its dates, disclosure price and each fund's figures.
class PlacementSeasonFiles : public StatTempFolderTest {};

// Follows each listed season through the published archive, a plain file on disk and the
// path-based reader, then compares with the rows PlacementSeason returns for the same model, year
// and quarter.
TEST_F(PlacementSeasonFiles, EachSeasonOfTheListReadsBackThroughTheFileReader) {
  const std::shared_ptr<const qrvl_testing::market::MarketModel> model =
      qrvl_testing::market::MarketModel::Shared({7, 20261218});
  for (const qrvl_testing::market::MarketModel* m : {static_cast<const qrvl_testing::market::MarketModel*>(nullptr), model.get()}) {
    SCOPED_TRACE(m ? "seeded market" : "fixed stocks");
    const std::map<std::string, std::string> files = web::StatFilesToPublish(m);
    for (const auto& [year, quarter] : web::StatSeasons()) {
      const std::string name = "dynamicCondition" + std::to_string(year) + "-S" + std::to_string(quarter) + ".xml.gz";
      SCOPED_TRACE(name);
      const std::string path = "/simu/" + web::StatTradeDate(m) + "/" + name;
      ASSERT_EQ(files.count(path), 1u) << path;
      // Dropping three characters removes ".gz", so dynamicCondition2026-S3.xml.gz would be stored
      // as dynamicCondition2026-S3.xml, matching the unpacked content.
      const std::string local = dir_ + "/" + name.substr(0, name.size() - 3);
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before the reader opens the file. Truncation matters because the second model writes the
      // same names into the same folder.
      std::ofstream(local, std::ios::binary | std::ios::trunc) << qrvl_testing::GunzipForTest(files.at(path));
      std::map<int32_t, SmPoolStockItem> read;
      const StatFileReadResult r = ReadSmSeasonFile(Utf8ToWide(local), read);
      ASSERT_TRUE(r.ok);
      EXPECT_EQ(r.skipped, 0u);
      const std::vector<web::StatPlacementStock> given = web::PlacementSeason(m, year, quarter);
      // Without this, an empty season would pass, as the loop below would compare nothing.
      ASSERT_FALSE(given.empty());
      // Equal sizes plus the lookup of each given id rule out extra stocks. A repeated id in the
      // given rows would also fail here, because the map keeps one entry per key.
      ASSERT_EQ(read.size(), given.size());
      for (const web::StatPlacementStock& g : given) {
        SCOPED_TRACE(g.stock_id);
        ASSERT_EQ(read.count(g.stock_id), 1u);
        const SmPoolStockItem& s = read.at(g.stock_id);
        EXPECT_EQ(s.id, g.id);
        EXPECT_EQ(s.stockName, StatTextToGbk(g.name));
        EXPECT_EQ(s.retailAddHolderNum, g.add_holders);
        EXPECT_EQ(s.retailNewHolderNum, g.new_holders);
        EXPECT_EQ(s.retailReduceHolderNum, g.reduce_holders);
        EXPECT_EQ(s.totalRetailNum, g.total_retail);
        EXPECT_EQ(s.holderNum, g.holder_num);
        // Fifteen significant digits need not restore the identical double, hence a tolerance
        // instead of equality. It scales with the value: about 1e-12 near zero and about 0.001 at
        // 1e9. A figure below -1 would make the tolerance negative and fail the check.
        EXPECT_NEAR(s.retailAddNum, g.add, 1e-12 * (1 + g.add));  // written with 15 digits
        EXPECT_NEAR(s.retailNewNum, g.new_num, 1e-12 * (1 + g.new_num));  // written with 15 digits
        EXPECT_NEAR(s.retailHoldPct, g.hold_pct, 1e-12 * (1 + g.hold_pct));  // written with 15 digits
        EXPECT_NEAR(s.retailHoldNum, g.retail_hold, 1e-12 * (1 + g.retail_hold));  // written with 15 digits
        EXPECT_NEAR(s.totalRetailInputCapital, g.input_capital, 1e-12 * (1 + g.input_capital));  // written with 15 digits
        EXPECT_EQ(s.endDate, g.end_date);
        EXPECT_EQ(s.declareDate, g.declare_date);
        EXPECT_EQ(s.declareTradeDate, g.declare_trade_date);
        EXPECT_DOUBLE_EQ(s.declareClosePrice, g.declare_close_price);
        ASSERT_EQ(s.cirHolderTotal.size(), g.holders.size());
        for (const web::StatPlacementHolder& h : g.holders) {
          // Holder figures are keyed by the GBK name, so the writer's name is converted before the
          // lookup. A name that is absent makes at() throw, which ends the test.
          const PoolHolderFigures& f = s.cirHolderTotal.at(StatTextToGbk(h.name));
          // The figures map holds doubles, so the integer counts are cast; doubles represent
          // integers exactly up to 2^53.
          EXPECT_DOUBLE_EQ(f.at("holdNum"), static_cast<double>(h.hold_num));
          EXPECT_DOUBLE_EQ(f.at("addNum"), static_cast<double>(h.add_num));
          EXPECT_DOUBLE_EQ(f.at("newNum"), static_cast<double>(h.new_num));
          EXPECT_DOUBLE_EQ(f.at("reduceNum"), static_cast<double>(h.reduce_num));
        }
      }
    }
  }
}

}  // namespace
}  // namespace market_common
