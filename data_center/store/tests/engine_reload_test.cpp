// Which parts of the store a data-file update reloads, by the downloaded names.
#include <gtest/gtest.h>

#include "data_center/datacenter_signal.h"
#include "data_center/store/tests/cache_files_fixture.h"
#include "data_center/store/tests/engine_fixture.h"

namespace {

using data_center_testing::EngineTree;

// Counts the block-file signal; each emission queries the store from the slot, as the sector
// grids do.
struct SectorGrid : sigslot::has_slots<> {
  // The count adds up, while the code and member count are those of the latest emission. The query
  // runs inside the emission, so engine must be set before the slot is connected.
  void OnReloaded(const data_center::structs::ResultMsg& msg) {
    ++signals;
    codes = msg.code;
    std::vector<data_center::StkNameInfo> rows;
    members = engine->GetBlockFileStockInfos(7, "SGT", rows);
  }
  data_center::CPTDBEngine* engine = nullptr;
  int signals = 0;
  int32_t codes = 0;
  // Starts at -1, so a slot that did not run cannot pass for one that found an empty list.
  int32_t members = -1;
};

const char kSgtList[] =
    "<SBlock_ROOT><SBlock><BlockID>SGT</BlockID>"
    "<SStock><Market>1</Market><StockID>600000</StockID></SStock>"
    "<SStock><Market>3</Market><StockID>000001</StockID></SStock>"  // no market-3 store: skipped
    "</SBlock></SBlock_ROOT>";

class EngineReloadTest : public EngineTree {
 protected:
  // What the update delivered, written after the first load.
  void WriteUpdatedFiles() {
    // These files must be written after InitEngine. Otherwise the first load would already pick up
    // NEWNAME, and the cases that expect the old name PFYH would fail.
    WriteCodeTable((CacheMarket("SH") / "stkinfo2").string(),
                   data_center_testing::MakeCodeTable(1, {{"600000", 2, "NEWNAME"}}));
    std::vector<uint8_t> body;
    ASSERT_TRUE(netfw::EncodeMFlowBody(data_center_testing::MoneyFlow(1), &body));
    ASSERT_TRUE(data_center::CMarket::WriteFileData((CacheMarket("SH") / "mflow").string(), body));
    ASSERT_TRUE(netfw::EncodeQXDataBody(data_center_testing::ExRights(1), &body));
    ASSERT_TRUE(data_center::CMarket::WriteFileData((CacheMarket("SH") / "chuquanfactor").string(), body));
    // A record for 600000 is on disk although no case expects it to be read, so a failed lookup
    // shows that the reload passed it over.
    WriteText(root_ / "cache" / "data" / "DB" / "ShareChgInfoHis.dat",
              data_center_testing::ShareRecord(100600000, 20200101, 1000, 800));
    WriteText(CacheBlocks() / "QRVL_SGT.xml", kSgtList);
    WriteText(CacheBlocks() / "QRVL_Local.xml", kSgtList);
  }
};

TEST_F(EngineReloadTest, NamesRouteToTheirLoaders) {
  // The state expected after one Reload. index_builds counts the builds beyond the one made by the
  // first load, and sgt_members is also what the slot must have seen.
  struct Case {
    const char* what;
    std::vector<std::wstring> names;
    bool codes, money_flow, ex_rights;
    int index_builds;
    int signals;
    int32_t sgt_members, local_members;  // GetBlockFileStockInfos of keys 7 and 9
  };
  // The suffix matters differently by kind: QRVL_SGT.xml matches with or without .gz, while
  // stat_summary.dat without it loads nothing. The case with sector_SecuritySample.xml.gz and
  // QRVL_SGT.xml expects two signals, one per name, though one list gains a member.
  const Case cases[] = {
      {"a signalled block list, .gz cut", {L"QRVL_SGT.xml.gz"}, false, false, false, 0, 1, 1, 0},
      {"money flow and a block file", {L"stat_summary.dat.gz", L"QRVL_Local.xml.gz"}, false, true, false, 0, 0, 0, 1},
      {"the security list", {L"SecurityInfo.dat.gz"}, true, false, false, 1, 0, 0, 0},
      {"the name history", {L"security_history_name.txt.gz"}, true, false, false, 1, 0, 0, 0},
      {"ex-rights", {L"dired_right_factor.dat.gz"}, false, false, true, 0, 0, 0, 0},
      {"share capital changes nothing", {L"ShareChgInfo.dat.gz", L"ShareChgInfoHis.dat.gz"}, false, false, false,
       0, 0, 0, 0},
      {"an unregistered list still signals", {L"sector_SecuritySample.xml.gz", L"QRVL_SGT.xml"}, false, false,
       false, 0, 2, 1, 0},
      {"a name only close to a market file", {L"stat_summary.dat"}, false, false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // gtest calls SetUp once for the whole test, so the loop renews the fixture by hand. Without
    // that, a case's first load would find the files written by the case before it.
    TearDown();
    SetUp();
    ASSERT_TRUE(InitEngine());
    WriteUpdatedFiles();
    SectorGrid grid;
    grid.engine = engine_.get();
    data_center::GetBlockFilesReloadedSignal().connect(&grid, &SectorGrid::OnReloaded);

    ASSERT_TRUE(engine_->Reload(c.names));
    data_center::GetBlockFilesReloadedSignal().disconnect(&grid);

    std::string name;
    EXPECT_TRUE(engine_->GetMarketCodeInfo(1, "600000", name));
    EXPECT_EQ(c.codes ? "NEWNAME" : "PFYH", name);
    data_center::structs::HStockHq hq;
    EXPECT_EQ(c.money_flow, engine_->GetCurrStockData(1, "600000", hq));
    std::vector<data_center::QXItem> qx;
    EXPECT_EQ(c.ex_rights, engine_->GetQXInfo(1, "600000", qx));
    data_center::ShareChgInfo share;
    EXPECT_FALSE(engine_->GetHistoryShareChgData(1, "600000", share));
    EXPECT_EQ(1 + c.index_builds, index_->builds);
    EXPECT_EQ(c.signals, grid.signals);
    // Without a signal members would still be -1. With one, the counts agree only if the list is
    // stored before the signal goes out.
    if (c.signals) {
      EXPECT_EQ(0, grid.codes);
      EXPECT_EQ(c.sgt_members, grid.members);  // the slot read the store
    }
    std::vector<data_center::StkNameInfo> rows;
    EXPECT_EQ(c.sgt_members, engine_->GetBlockFileStockInfos(7, "SGT", rows));
    rows.clear();
    EXPECT_EQ(c.local_members, engine_->GetBlockFileStockInfos(9, "SGT", rows));
  }
}

TEST_F(EngineReloadTest, ReloadBlockFileSignalsOnlyForBlockLists) {
  ASSERT_TRUE(InitEngine());
  WriteUpdatedFiles();
  SectorGrid grid;
  grid.engine = engine_.get();
  data_center::GetBlockFilesReloadedSignal().connect(&grid, &SectorGrid::OnReloaded);
  engine_->ReloadBlockFile(L"QRVL_Local.xml");
  // Checked between the two calls, so that the single emission is pinned to QRVL_SGT.xml.
  EXPECT_EQ(0, grid.signals);
  engine_->ReloadBlockFile(L"QRVL_SGT.xml");
  EXPECT_EQ(1, grid.signals);
  EXPECT_EQ(1, grid.members);
  data_center::GetBlockFilesReloadedSignal().disconnect(&grid);
}

}  // namespace
