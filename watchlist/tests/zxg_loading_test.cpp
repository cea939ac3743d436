// Loading the watch-list from the local web service: the plates in order, the default group
// first, and counts of the codes the code table knows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "watchlist/tests/zxg_service_fixture.h"

namespace {

using zxg_testing::ZxgServiceTest;

TEST_F(ZxgServiceTest, PlatesComeInServiceOrderWithTheDefaultGroupFirstAndCountOnlyKnownCodes) {
  ASSERT_TRUE(Loaded());
  const std::vector<ZxgPlateRecord> rows = center_.GetPlateRecords();
  ASSERT_EQ(3u, rows.size());
  const struct {
    int plate;
    const wchar_t* name;
    const char* group;
    int type;
    int count;
  } expected[] = {{0, L"默认", "1", 0, 2}, {1, L"B", "7", 1, 1}, {2, L"C", "9", 1, 0}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(expected[i].plate, rows[i].plate_id) << i;
    EXPECT_EQ(expected[i].name, rows[i].name) << i;
    EXPECT_EQ(expected[i].group, center_.GetServerGroupId(rows[i].plate_id)) << i;
    EXPECT_EQ(expected[i].type, rows[i].type) << i;
    EXPECT_EQ(expected[i].count, rows[i].count) << i;
    EXPECT_EQ(expected[i].count, center_.GetZxgCount(rows[i].plate_id)) << i;
    EXPECT_EQ(kZxgPlateLoaded, rows[i].status) << i;
    EXPECT_FALSE(rows[i].upload) << i;
  }
  // A code the table no longer knows (delisted after the load) is kept, but neither listed
  // nor counted nor held.
  std::vector<data_center::structs::MarketCodeInfo> sh;
  for (int i = 0; i < 10; ++i) {
    data_center::structs::MarketCodeInfo code;
    code.sCode = std::to_string(600000 + i);
    code.shtType = 2;
    sh.push_back(code);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", sh);
  center_.LoadPlateInfo();
  EXPECT_EQ((std::vector<std::wstring>{L"600000", L"600010"}), Codes(0));
  std::vector<ZxgStockInfo> listed;
  EXPECT_EQ(1, GetZxgPlate(0)->GetZxgList(listed));
  ASSERT_EQ(1u, listed.size());
  EXPECT_EQ(L"600000", listed[0].code);
  EXPECT_EQ(1, center_.GetPlateRecords()[0].count);
  EXPECT_EQ(1, center_.GetZxgCount(0));
  EXPECT_FALSE(center_.IsInZxg(1, L"600010", -1));
  EXPECT_TRUE(center_.IsInZxg(1, L"600000", 0));
  EXPECT_EQ(3, center_.GetAvailablePlateid());
  EXPECT_EQ("", center_.GetServerGroupId(3));
}

// Twelve groups: plate keys "0" to "11" keep the service's order through a re-sort (bytewise
// keys put "10" and "11" before "2").
TEST_F(ZxgServiceTest, MoreThanTenPlatesKeepTheirOrder) {
  std::string groups = "{\"status\":\"1\",\"data\":[";
  for (int i = 0; i < 12; ++i) {
    if (i) groups += ",";
    groups += "{\"groupName\":\"G" + std::to_string(i) + "\",\"id\":" + std::to_string(100 + i) +
              ",\"defaultGroup\":" + (i == 0 ? "1" : "0") + ",\"sortNum\":" + std::to_string(i) + "}";
  }
  ScriptJson("IDR_URL_GET_ZXG_GROUP", groups + "]}");
  center_.Load();
  ASSERT_TRUE(RunUntil([&] { return center_.Settled() && center_.GetPlateList().size() == 12; }));
  center_.LoadPlateInfo();
  const std::vector<ZxgPlateInfo> plates = center_.GetPlateList();
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(i, plates[static_cast<size_t>(i)].plate_id);
    EXPECT_EQ(L"G" + std::to_wstring(i), plates[static_cast<size_t>(i)].name);
  }
}

}  // namespace
