// The latest top-trader listing: reply figures and live quotes to cells, the seat-type icons and
// weights, the sort keys, and the full-market feed the model runs while shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tables/shared_constants.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "ui/grid_models/grid_model_zxsb.h"
#include "ui/grid_models/tests/grid_model_test_util.h"
#include "ui/grid_models/tests/skin_images.h"

namespace {

using namespace hq_colors;

// 龙头席位, 机构, 普通席位 in the reply's code page.
const std::string kLeadSeat = LhbSeatTypeNames[0];
const std::string kInstitution = LhbSeatTypeNames[1];
// The positions 0, 1 and 5 in LhbSeatTypeNames come back as the last number of each icon in the
// expected markup, as in "6 5" for this one.
const std::string kOrdinary = LhbSeatTypeNames[5];

// Fills what the cells and the row user data are checked against: the name is "L" plus the code
// and the wave type is 3. Both seat lists stay empty, and a test that needs seats sets them
// itself.
OnListStockItem OnList(const char* code, double trade, double buy, double sell) {
  OnListStockItem item;
  item.market = 1;
  item.code = code;
  item.name = std::string("L") + code;
  item.waveType = 3;
  item.waveName = "wave";
  item.tradeMoney = trade;
  item.buyAllMoney = buy;
  item.sellAllMoney = sell;
  return item;
}

// Counts the refreshes an answer causes.
class CountedZxsb : public GridModelZxsb {
 public:
  // Counts first, then runs the model's own refresh, so the counting changes nothing in how the
  // model behaves.
  void RefreshData() override {
    ++refreshes;
    GridModelZxsb::RefreshData();
  }
  int refreshes = 0;
};

// Column 89 is the buy amount over the turnover: 3.0e7 / 1.2e8 gives 25.00%. A zero buy is a real
// share there and reads 0.00%, while the amount column 37 shows "---" for the same zero.
TEST(LatestListingModelTest, ReplyFiguresToCells) {
  const struct {
    double trade, buy, sell;
    int id;
    const wchar_t* text;
    COLORREF colour;
  } cases[] = {
      {1.2e8, 3.0e7, 1.5e7, 89, L"25.00%", kCyan},
      {1.2e8, 0, 1.5e7, 89, L"0.00%", kCyan},
      {0, 3.0e7, 0, 89, L"---", kGrey},  // no turnover: no share, never "inf%"
      {0, 3.0e7, 0, 6, L"---", kGrey},
      {1.2e8, 3.0e7, 0, 6, L"1.2亿", kYellow},
      {1.2e8, 0, 0, 37, L"---", kGrey},
      {1.2e8, 3.0e7, 0, 37, L"3000万", kRed},
      {1.2e8, 0, 1.5e7, 38, L"1500万", kGreen},
      {1.2e8, 0, 0, 88, L"wave", kCyan},
      {1.2e8, 0, 0, 94, L"---", kDim},
      {1.2e8, 0, 0, 92, L"---", RGB(224, 224, 224)},  // no industry blocks
      {1.2e8, 0, 0, 2, L"---", kGrey},                // not in the store
  };
  // The record is handed straight to CreateRecordCell, so the model needs no rows and is not
  // shown.
  GridModelZxsb model;
  for (const auto& c : cases) {
    const GridCellData cell = model.CreateRecordCell(OnList("600000", c.trade, c.buy, c.sell), c.id);
    EXPECT_EQ(c.text, cell.text) << c.id << " " << c.trade << "/" << c.buy;
    EXPECT_EQ(c.colour, cell.textColor) << c.id << " " << c.trade << "/" << c.buy;
  }
}

TEST(LatestListingModelTest, SeatIconsAndWeights) {
  GridModelZxsb model;
  // The name holds markup characters of its own. The expected markup has only the plain icon 0, so
  // an unknown name picks an icon and never becomes part of the text.
  const std::string unknown = "seat}{i x.png 1 0";
  const struct {
    std::vector<std::string> seats;
    const wchar_t* markup;
    int score;
  } cases[] = {
      {{kLeadSeat, kInstitution, kOrdinary},
       L"{i panel_layout/res/lhpxw.png 6 0}{x 2}{i panel_layout/res/lhpxw.png 6 1}{x 2}"
       L"{i panel_layout/res/lhpxw.png 6 5}{x 2}",
       12},
      {{unknown}, L"{i panel_layout/res/lhpxw.png 6 0}{x 2}", 0},
      {{}, L"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.markup, model.SeatIconMarkup(c.seats));
    // An empty seat list yields empty markup, in which there is no image to look for.
    if (!c.seats.empty()) grid_test::ExpectImagesDrawable(model.SeatIconMarkup(c.seats));
    EXPECT_EQ(c.score, model.SeatTypeScore(c.seats));
    OnListStockItem item = OnList("600000", 1, 1, 1);
    // Column 91 is drawn from the sell side's seats; the cell is marked as html even when its
    // markup is empty.
    item.sellSeatTypeList = c.seats;
    const GridCellData cell = model.CreateRecordCell(item, 91);
    EXPECT_TRUE(cell.isHtml);
    EXPECT_EQ(c.markup, cell.text);
  }
}

TEST(LatestListingModelTest, SortKeysPlaceMissingValuesLast) {
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // The store is one instance shared by the whole process, so quotes left by another test would
  // otherwise give the other rows a change to sort by.
  store->ResetForTesting();
  data_center::MarketCodeInfo code;
  code.sCode = "600001";
  code.sName = "L600001";
  code.cDecimals = 2;
  code.shtType = 2;
  store->UpdateMarketCodes(1, 1, "", {code});
  data_center::structs::StockHqItem push;
  push.shtKind = 3;
  push.shtMarket = 1;
  push.sCode = "600001";
  push.price.dNowPrice = 11;
  // A price of 11 against a previous close of 10 is the 10.00% in red that the change cell has to
  // show at the end.
  push.price.dPreClose = 10;
  push.price.dOpen = push.price.dHigh = push.price.dLow = 11;
  push.price.lVolume = 100;
  push.price.dAmount = 1e5;
  std::vector<data_center::structs::HStockHq> merged;
  store->UpdateStockHq({push}, {"stockHq", 0, 15, 0}, merged);

  GridModelZxsb model;
  OnListStockItem strong = OnList("600002", 1e8, 3e7, 1.5e7);  // ratio 2
  strong.seatTypeList = {kLeadSeat, kInstitution};
  OnListStockItem weak = OnList("600001", 1e8, 1e7, 1e7);  // ratio 1, in the store
  weak.seatTypeList = {kOrdinary};
  OnListStockItem unsold = OnList("600003", 1e8, 1e7, 0);  // no ratio
  ASSERT_NE(0, model.SetData({strong, weak, unsold}));
  auto codes = [&] {
    std::vector<std::string> out;
    for (const auto& item : model.items()) out.push_back(item.code);
    return out;
  };
  const struct {
    int column;
    bool ascending;
    std::vector<std::string> order;
  } cases[] = {
      {5, true, {"600001", "600002", "600003"}},   // 上榜买比 keys buy/sell
      {5, false, {"600002", "600001", "600003"}},
      {6, false, {"600002", "600001", "600003"}},  // 买入席位 by weight
      {3, false, {"600001", "600002", "600003"}},  // 涨幅: only 600001 has a quote
      {3, true, {"600001", "600002", "600003"}},
  };
  // One model runs through all the cases, so each sort starts from the order the last one left.
  // For column 3 that matters: 600002 and 600003 both lack a quote and stay as the seat sort
  // placed them, 600002 first.
  for (const auto& c : cases) {
    int current = 0;
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(c.column, c.ascending, current, selection));
    EXPECT_EQ(c.order, codes()) << c.column << (c.ascending ? " up" : " down");
  }
  // Row 0 is 600001 after the last sort, the only security the store has a quote for.
  const grid_model_tests::ShownCell change = grid_model_tests::ReadCell(model, 0, 3);
  EXPECT_EQ(L"10.00%", change.text);
  EXPECT_EQ(kRed, change.colour);
  // The row data comes back without its type and static_pointer_cast does not check it, so the
  // type named here has to be the one the model creates. The code shows that the data follows the
  // sorted items: 600001 was the second one given.
  auto index = std::static_pointer_cast<HuShenLHB::GridLHBStockRowIndex>(model.GetRowUserData(0));
  ASSERT_TRUE(index);
  EXPECT_EQ("600001", index->code);
  EXPECT_EQ(3, index->waveType);
  std::vector<StockCodeItem> row_codes;
  model.GetRowCodes(row_codes, 0);
  EXPECT_TRUE(row_codes.empty());
  store->ResetForTesting();
}

// The test fires the signal itself instead of waiting for a server. A count of exactly 1 after the
// first answer also shows that neither SetData nor SetVisible refreshes through RefreshData.
TEST(LatestListingModelTest, AnswersRefreshOnlyWhileShown) {
  CountedZxsb model;
  model.SetData({OnList("600000", 1, 1, 1)});
  data_center::structs::RegType2StockSimple_ans answer;
  data_center::structs::RegType2StockSimple_req request;
  data_center::structs::ResultMsg ok;
  model.SetVisible(true);
  EXPECT_TRUE(model.feed().started());
  data_center::GetType2StockSimpleSignal()(answer, request, ok);
  EXPECT_EQ(1, model.refreshes);
  // Hiding stops the feed, and the same answer fired again must leave the count at 1.
  model.SetVisible(false);
  EXPECT_FALSE(model.feed().started());
  data_center::GetType2StockSimpleSignal()(answer, request, ok);
  EXPECT_EQ(1, model.refreshes);
}

}  // namespace
