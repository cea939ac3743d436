// The stock-radar model: risk counts and risk images from the web records, hostile risk keys,
// the columns and the sort keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/grid_models/tool_pages/stock_radar_model.h"
#include "ui/grid_models/tool_pages/tests/tool_test_util.h"
#include "ui/grid_models/tests/skin_images.h"
#include "webapi/strategy_requests.h"

namespace {

using tool_test::CellAt;
using tool_test::RowCodes;
using data_web_signal::StockRadarItem;

StockRadarItem Radar(int32_t count, const std::string& risks, const std::string& code = "600000", int32_t market = 1) {
  StockRadarItem item;
  item.riskItemCount = count;
  item.riskItemList = risks;
  item.market = market;
  item.code = code;
  return item;
}

class StockRadarTest : public tool_test::SeededStoreTest {};

// The radar with its column list readable.
class RadarProbe : public GridModelStockRadar {
 public:
  const std::vector<GridColumnDef>& columns() const { return m_vecColumns; }
};

// Each count a stock can carry names a badge the skin holds.
TEST_F(StockRadarTest, TheRiskCountBadgesAreInTheSkin) {
  for (int32_t count = 0; count <= 20; ++count) {
    SCOPED_TRACE(count);
    GridModelStockRadar model;
    model.SetData({Radar(count, count > 0 ? "zyqy" : "")});
    grid_test::ExpectImagesDrawable(CellAt(model, 0, 0).text);
  }
}

// A stock carrying every risk condition the radar page asks for draws one badge per condition,
// each from the skin, and no two conditions share a badge.
TEST_F(StockRadarTest, EveryRiskConditionOfThePageDrawsItsOwnBadge) {
  std::string all;
  for (const char* key : strategy_requests::kRadarRiskItems) all += std::string(all.empty() ? "" : ",") + key;
  GridModelStockRadar model;
  model.SetData({Radar(9, all)});
  const tool_test::ReadCell cell = CellAt(model, 0, 5);
  ASSERT_TRUE(cell.rich);
  grid_test::ExpectImagesDrawable(cell.text);
  const std::vector<grid_test::NamedImage> images = grid_test::NamedImages(cell.text);
  ASSERT_EQ(9u, images.size());
  std::vector<std::string> bytes;
  for (size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ(std::string("res/tool/radar/risk_") + strategy_requests::kRadarRiskItems[i] + ".png", images[i].path);
    std::ifstream in(std::string(QRVL_SOURCE_DIR) + "/res/skin/" + images[i].path, std::ios::binary);
    bytes.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::sort(bytes.begin(), bytes.end());
  EXPECT_EQ(bytes.end(), std::adjacent_find(bytes.begin(), bytes.end()));
}

TEST_F(StockRadarTest, CountAndRiskImages) {
  const std::wstring img = L"{i res/tool/radar/risk_";
  struct Case {
    int32_t count;
    std::string risks;
    std::wstring count_text;
    std::wstring risk_text;
    bool rich;
  } cases[] = {
      {0, "", L"{i res/tool/radar/risk_count_0.png}", L"无风险项", false},
      {0, "zyqy", L"{i res/tool/radar/risk_count_0.png}", L"无风险项", false},
      {2, "zyqy,sxbq", L"{i res/tool/radar/risk_count_2.png}", img + L"zyqy.png }{x 5}" + img + L"sxbq.png }{x 5}", true},
      {3, "A-1,,b_2", L"{i res/tool/radar/risk_count_3.png}", img + L"A-1.png }{x 5}{x 5}" + img + L"b_2.png }{x 5}", true},
      // Keys that could leave the image folder or break the markup draw no image; the rest stays.
      {3, "../x,a b,ok", L"{i res/tool/radar/risk_count_3.png}", L"{x 5}{x 5}" + img + L"ok.png }{x 5}", true},
      {1, "", L"{i res/tool/radar/risk_count_1.png}", L"{x 5}", true},
      {2, "{i x},}{", L"{i res/tool/radar/risk_count_2.png}", L"{x 5}{x 5}", true},
      {1, "..\\evil", L"{i res/tool/radar/risk_count_1.png}", L"{x 5}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.risks);
    GridModelStockRadar model;
    model.SetData({Radar(c.count, c.risks)});
    const tool_test::ReadCell count = CellAt(model, 0, 0);
    EXPECT_EQ(c.count_text, count.text);
    EXPECT_TRUE(count.rich);
    const tool_test::ReadCell risks = CellAt(model, 0, 5);
    ASSERT_EQ(0, risks.result);
    EXPECT_EQ(c.risk_text, risks.text);
    EXPECT_EQ(c.rich, risks.rich);
    if (!c.rich) {
      EXPECT_EQ(RGB(229, 229, 229), risks.color);
    }
  }
}

TEST_F(StockRadarTest, ColumnsRowsAndSortKeys) {
  RadarProbe model;
  model.SetData({Radar(2, "a,b"), Radar(5, "c", "000001", 0), Radar(0, "", "300999", 0), Radar(9, "z")});
  const std::vector<std::pair<int, std::wstring>> columns{
      {115, L""}, {0, L""}, {1, L""}, {2, L"HS02-ZDF"}, {3, L"HS02-ZXJ"}, {116, L""}};
  ASSERT_EQ(columns.size(), model.columns().size());
  for (size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(columns[i].first, model.columns()[i].id);
    EXPECT_EQ(columns[i].second, model.columns()[i].key);
    EXPECT_EQ(GridColumnRow(columns[i].first)->width, model.columns()[i].width);
  }
  EXPECT_EQ(L"PAYH", CellAt(model, 1, 2).text);
  EXPECT_EQ(L"", CellAt(model, 2, 2).text);
  // A security listed twice shows its first item on both rows.
  EXPECT_EQ(L"{i res/tool/radar/risk_count_2.png}", CellAt(model, 3, 0).text);

  struct Case {
    int column;
    bool ascending;
    std::vector<std::string> order;
  } cases[] = {
      {0, false, {"000001", "600000", "600000", "300999"}},
      {0, true, {"300999", "600000", "600000", "000001"}},
      // By risk list text: the empty list has no value and goes last in both directions.
      {5, false, {"000001", "600000", "600000", "300999"}},
      {5, true, {"600000", "600000", "000001", "300999"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << (c.ascending ? " up" : " down"));
    int current = 0;
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(c.column, c.ascending, current, selection));
    EXPECT_EQ(c.order, RowCodes(model));
  }
}

}  // namespace
