// The cells and sort keys of the shared quote columns, and the road from the store through the
// row cache to what the grid reads.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace {

using data_center::structs::HStockHq;
using data_center::structs::kInvalidDouble;
using namespace hq_colors;

using grid_model_tests::HeldCodes;

// The base with its protected key rule reachable.
class CellModel : public GridModelHQBase {
 public:
  using GridModelHQBase::GetSortValue;
  using GridModelHQBase::QuoteSortKey;
  // Writes the base's rows and columns directly, so a test can choose them freely. The order of
  // |ids| sets the column positions: with {0, 3, 2}, position 1 is the column with id 3.
  void SetRows(std::vector<HQGridRow> rows, const std::vector<int>& ids) {
    m_vecRows = std::move(rows);
    m_vecColumns.clear();
    for (int id : ids) m_vecColumns.push_back(CopyGridColumn(id, L""));
  }
};

// A traded share: every figure present, rising, with a last tick up.
HStockHq Traded() {
  // The figures agree with each other: 12.87 - 12.6 = 0.27, which is 2.142857% of 12.6. A few are
  // edge cases by design: a circulating value of 0 is shown as dashes, and the -0.001 values round
  // to zero at two decimals, where some columns keep the minus sign and others drop it.
  HStockHq q;
  q.dNowPrice = 12.87;
  q.dOpen = 12.5;
  q.dHigh = 13.0;
  q.dLow = 12.0;
  q.dPreClose = 12.6;
  q.lVolume = 15000;
  q.dAmount = 123456789;
  q.dChange = 0.27;
  q.dChangePercent = 2.142857;
  q.dRangePercent = 7.94;
  q.dTickChange = 0.02;
  q.dTotalMarketValue = 1.5e10;
  q.dCirculateValue = 0;
  q.dPriceRatio = 1.234;
  q.dPeRatio = 15.5;
  q.depth.dTurnoverRate = 1.5;
  q.depth.vBuyp = {12.86};
  q.depth.vSellp = {12.88};
  q.depth.shtTradeStatus = 0;
  q.dLiangBi = 1.2;
  q.dRatioExt = -0.001;
  q.mfFlow.dFlowTotal = -250000;
  q.mfFlow.dTotalPercent = -3.5;
  q.mfFlow.dRefPrice = 12.0;
  q.mfFlow.dPricePercent = -0.001;
  q.hqExt.iCount[3] = 12;
  return q;
}

HStockHq NotTraded() {
  HStockHq q = Traded();
  // A volume and an open of 0 make the share count as not traded. The last price of 12.87 is left
  // in place, so the cases prove that a price alone is not enough.
  q.lVolume = 0;
  q.dOpen = 0;
  return q;
}

HStockHq SuspendedAfterTrading() {
  HStockHq q = Traded();
  // Status 9 is a suspension. The volume and open remain, and that is what separates this quote
  // from the all-day one: its last-price column shows the previous close in grey instead of
  // dashes.
  q.depth.shtTradeStatus = 9;
  return q;
}

HStockHq SuspendedAllDay() {
  HStockHq q = NotTraded();
  q.depth.shtTradeStatus = 9;
  return q;
}

// Takes the quote by value, so a case changes its own copy. The plain function pointer accepts a
// lambda only if it captures nothing.
HStockHq With(HStockHq q, void (*change)(HStockHq&)) {
  change(q);
  return q;
}

TEST(QuoteCellsTest, TextColourBackgroundAndKeyPerColumn) {
  HeldCodes zxg;
  zxg.held.insert({1, L"600000"});
  // The watch list is kept as a pointer to this local object, so it has to be cleared before the
  // test returns.
  SetGridWatchList(&zxg);
  CellModel model;
  data_center::CWDataItem finance;
  // Shown as 20亿 and 15亿. These share counts stay visible when the security has not traded, which
  // is how the cases tell finance columns from quote columns.
  finance.dTotalShares = 2e9;
  finance.dFloatShares = 1.5e9;
  finance.dEps = 0.35;
  finance.sEarningsText = "0.35(3)";
  data_center::MarketCodeInfo info;
  info.cDecimals = 2;
  data_center::MarketCodeInfo whole = info;
  // With 0 decimals the price is cut and not rounded: 12.87 becomes 12, not 13.
  whole.cDecimals = 0;
  const HQGridRow held{1, "600000", "PFYH", 0};
  const HQGridRow other{0, "000001", "PAYH", 0};
  const HStockHq missing;  // what the store gives for a security it does not know

  // Says whether the sort key can be ordered, which is separate from what the cell shows: a
  // suspended security still shows its total shares, but its key is invalid.
  enum KeyIs { kValid, kInvalid };
  // A background of 0 means the cell asks for no colour of its own; the two flash colours depend
  // on the sign of the last tick. Text colours follow from a comparison or a sign: a bid of 12.5
  // is below the previous close of 12.6 and so is green.
  const struct {
    const char* what;
    int id;
    HQGridRow row;
    HStockHq quote;
    const data_center::MarketCodeInfo* info;
    const wchar_t* text;
    COLORREF color;
    COLORREF background;
    KeyIs key;
  } cases[] = {
      {"watch-listed code", 0, held, Traded(), &info, L"600000", kCyan, 0, kValid},
      {"other name", 1, other, Traded(), &info, L"PAYH", kYellow, 0, kValid},
      {"code of a suspended security keeps its key", 0, other, SuspendedAllDay(), &info, L"000001", kYellow, 0, kValid},
      {"change ratio", 2, other, Traded(), &info, L"2.14%", kRed, 0, kValid},
      {"-0.001 stripped in id 2", 2, other,
       With(Traded(), [](HStockHq& q) { q.dChangePercent = -0.001; q.dChange = 0; }), &info, L"0.00%", kGrey, 0, kValid},
      {"-0.001 stripped in id 54", 54, other, Traded(), &info, L"0.00%", kRed, 0, kValid},
      {"-0.001 kept in id 19", 19, other, Traded(), &info, L"-0.00%", kGreen, 0, kValid},
      {"flash up", 3, other, Traded(), &info, L"12.87", kRed, kRedFlash, kValid},
      {"flash down", 3, other, With(Traded(), [](HStockHq& q) { q.dTickChange = -0.02; }), &info, L"12.87", kRed,
       kGreenFlash, kValid},
      {"no flash for a missing tick", 3, other, With(Traded(), [](HStockHq& q) { q.dTickChange = kInvalidDouble; }),
       &info, L"12.87", kRed, 0, kValid},
      {"0 decimals truncate", 3, other, Traded(), &whole, L"12", kRed, kRedFlash, kValid},
      {"volume", 5, other, Traded(), &info, L"1.5万手", kCyan, 0, kValid},
      {"amount", 6, other, Traded(), &info, L"1.23亿", kLime, 0, kValid},
      {"main net buy", 7, other, Traded(), &info, L"-25万", kGreen, 0, kValid},
      {"main ratio", 12, other, Traded(), &info, L"-3.50%", kGreen, 0, kValid},
      {"loss", 20, other, With(Traded(), [](HStockHq& q) { q.dPeRatio = -8; }), &info, L"亏损", kLight, 0, kValid},
      {"zero circulating value", 22, other, Traded(), &info, L"---", kGrey, 0, kInvalid},
      {"eps text", 25, other, Traded(), &info, L"0.35(3)", kLight, 0, kValid},
      {"rising count", 43, other, Traded(), &info, L"12", kRed, 0, kValid},
      {"no leading stock", 42, other, Traded(), &info, L"---", kDim, 0, kInvalid},
      {"bid below previous close", 37, other,
       With(Traded(), [](HStockHq& q) { q.depth.vBuyp = {12.5}; }), &info, L"12.50", kGreen, 0, kValid},
      {"no ask level", 38, other, With(Traded(), [](HStockHq& q) { q.depth.vSellp.clear(); }), &info, L"---", kDim, 0,
       kInvalid},
      // Not traded yet: quote columns "---", finance columns still shown.
      {"not traded: change", 2, other, NotTraded(), &info, L"---", kGrey, 0, kInvalid},
      {"not traded: last", 3, other, NotTraded(), &info, L"---", kGrey, 0, kInvalid},
      {"not traded: volume", 5, other, NotTraded(), &info, L"---", kGrey, 0, kInvalid},
      {"not traded: P/E", 20, other, NotTraded(), &info, L"---", kGrey, 0, kInvalid},
      {"not traded: circulating shares", 21, other, NotTraded(), &info, L"15亿", kLight, 0, kValid},
      {"not traded: total shares", 23, other, NotTraded(), &info, L"20亿", kLight, 0, kValid},
      {"not traded: previous close (a last price)", 28, other, NotTraded(), &info, L"12.60", kPale, 0, kValid},
      // Suspended.
      {"suspended after trading: previous close in grey", 3, other, SuspendedAfterTrading(), &info, L"12.60", kGrey, 0,
       kInvalid},
      {"suspended after trading: change", 4, other, SuspendedAfterTrading(), &info, L"---", kGrey, 0, kInvalid},
      {"suspended all day: last", 3, other, SuspendedAllDay(), &info, L"---", kGrey, 0, kInvalid},
      {"suspended: shares shown, key last", 23, other, SuspendedAllDay(), &info, L"20亿", kLight, 0, kInvalid},
      // Unknown to the store.
      {"missing change", 2, other, missing, &info, L"---", kGrey, 0, kInvalid},
      {"missing last", 3, other, missing, &info, L"---", kGrey, 0, kInvalid},
      {"missing volume", 5, other, missing, &info, L"---", kGrey, 0, kInvalid},
      {"missing main net buy", 7, other, missing, &info, L"---", kDim, 0, kInvalid},
      {"missing high", 30, other, missing, &info, L"---", kDim, 0, kInvalid},
      {"missing rising count", 43, other, missing, &info, L"---", kDim, 0, kInvalid},
      {"no rule: empty, no key", 9, other, Traded(), &info, L"", 0, 0, kInvalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An unknown security gets empty finance data too. The conditional yields a temporary in both
    // branches, and binding it to a const reference keeps it alive to the end of the loop body.
    const data_center::CWDataItem& fin = c.quote.dNowPrice == kInvalidDouble ? data_center::CWDataItem() : finance;
    const GridCellData cell = model.CreateDataCache(c.row, c.quote, fin, *c.info, c.id);
    EXPECT_EQ(c.text, cell.text);
    EXPECT_EQ(c.color, cell.textColor);
    EXPECT_EQ(c.background, cell.bgColor);
    EXPECT_EQ(GridColumnFormat(c.id), cell.format);
    EXPECT_FALSE(cell.isHtml);
    // The key is made from the same row, quote and finance data as the cell but takes no code
    // info, so the number of decimals cannot affect the order.
    EXPECT_EQ(c.key == kValid, CellModel::QuoteSortKey(c.row, c.quote, fin, c.id).Orderable());
  }
  // Must run before |zxg| goes out of scope, or the grid would keep a pointer to a dead object.
  // The loop uses EXPECT and not ASSERT, so a failed case still reaches this line.
  SetGridWatchList(nullptr);
}

TEST(QuoteCellsTest, KeysCarryTheValuesTheColumnsSortBy) {
  CellModel model;
  const HQGridRow row{0, "000001", "PAYH", 0};
  const data_center::CWDataItem finance;
  HStockHq loss = Traded();
  loss.dPeRatio = -8;
  // The cell for this quote reads 亏损, but the key keeps the number, so loss-making shares are
  // ordered among themselves by their ratio.
  const GridSortKey pe = CellModel::QuoteSortKey(row, loss, finance, 20);
  EXPECT_EQ(GridSortKey::kDouble, pe.kind);
  EXPECT_DOUBLE_EQ(-8, pe.dblValue);
  const GridSortKey volume = CellModel::QuoteSortKey(row, Traded(), finance, 5);
  // Volume is compared as a 64-bit integer and not as a double, so the kind is checked along with
  // the value.
  EXPECT_EQ(GridSortKey::kInt64, volume.kind);
  EXPECT_EQ(15000, volume.i64Value);
  const GridSortKey name = CellModel::QuoteSortKey(row, Traded(), finance, 1);
  EXPECT_EQ(GridSortKey::kText, name.kind);
  EXPECT_EQ("PAYH", name.textValue);
  // Hidden from the cell, still a valid key: a main-force amount of 0.
  HStockHq zero = Traded();
  // Zero is a real amount for ordering, unlike a missing one. The cell and the key therefore
  // disagree here on purpose.
  zero.mfFlow.dFlowTotal = 0;
  EXPECT_EQ(L"---", model.CreateDataCache(row, zero, finance, {}, 7).text);
  EXPECT_TRUE(CellModel::QuoteSortKey(row, zero, finance, 7).Orderable());
}

// The store's own records: a code table with 0 decimals and two merged pushes, read through the
// row cache as the grid reads them.
TEST(QuoteCellsTest, CellsComeFromTheStoreThroughTheRowCache) {
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // Starts from an empty store, so that the first push has no earlier price and the tick comes
  // from the two pushes below.
  store->ResetForTesting();
  data_center::MarketCodeInfo code;
  code.sCode = "600000";
  code.sName = "PFYH";
  code.cDecimals = 0;
  code.shtType = 2;
  store->UpdateMarketCodes(1, 1, "", {code});
  // Each call merges one more price into the same security. The store works out the tick from the
  // price before: 12.5 then 12.87 is a step up.
  auto push = [store](double price) {
    data_center::structs::StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = 1;
    item.sCode = "600000";
    item.price.dNowPrice = price;
    item.price.dPreClose = 12.0;
    item.price.dOpen = 12.5;
    item.price.dHigh = item.price.dLow = price;
    item.price.lVolume = 1000;
    item.price.dAmount = 1e6;
    std::vector<HStockHq> merged;
    store->UpdateStockHq({item}, {"stockHq", 0, 15, 0}, merged);
  };
  push(12.5);
  push(12.87);

  CellModel model;
  // The second row's code is never given to the store, which makes it the unknown row checked
  // further down.
  model.SetRows({{1, "600000", "PFYH", 0}, {1, "999999", "NONE", 0}}, {0, 3, 2});
  std::wstring text;
  COLORREF color = 0, background = 0;
  UINT format = 0;
  // Starts as true so that the check for false proves the call wrote it.
  bool rich = true;
  ASSERT_EQ(0, model.GetCellData(0, 1, false, text, color, background, format, rich));
  EXPECT_EQ(L"12", text);
  EXPECT_EQ(kRed, color);
  EXPECT_EQ(kRedFlash, background);
  EXPECT_FALSE(rich);
  // Selected keeps the flash; another selected cell gets the selection colour.
  ASSERT_EQ(0, model.GetCellData(0, 1, true, text, color, background, format, rich));
  EXPECT_EQ(kRedFlash, background);
  ASSERT_EQ(0, model.GetCellData(0, 2, true, text, color, background, format, rich));
  // The change is worked out from the pushed prices: (12.87 - 12.0) / 12.0 is 7.25%. This cell has
  // no flash, so the selection colour can take its background.
  EXPECT_EQ(L"7.25%", text);
  EXPECT_EQ(RGB(50, 51, 55), background);
  // Drawn by the standard painter, selected: the flash filled opaque one pixel short, its text
  // colour forced.
  {
    platform::gdi::SetBoxFontMode(true);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 40);
    // The previous bitmap is kept, because GDI requires it to be selected back before the new one
    // can be deleted.
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Records the drawing calls, so the checks read the painted rectangle, brush and text rather
    // than pixels.
    platform::gdi::Recorder recorder;
    model.DrawCell(0, 1, dc, RECT{100, 0, 180, 28}, true, 0, false, 0, nullptr, nullptr, nullptr);
    const platform::gdi::DrawOps fills = recorder.ops().Of("fill_rect");
    // Exactly one fill is expected: the flash takes the place of the selection background and is
    // not painted on top of it.
    ASSERT_EQ(1u, fills.size());
    EXPECT_EQ(kRedFlash, fills[0].brush);
    // One pixel less on the right and at the bottom than the 180 and 28 passed in.
    const RECT want{100, 0, 179, 27};
    EXPECT_TRUE(EqualRect(&fills[0].rect, &want));
    const platform::gdi::DrawOps texts = recorder.ops().Of("text");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(L"12", texts[0].text);
    EXPECT_EQ(RGB(255, 1, 0), texts[0].text_color);
    // This order matters: the bitmap has to leave the device context before it is deleted, and the
    // context goes last.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Unknown to the store: "---", on the row background.
  ASSERT_EQ(0, model.GetCellData(1, 1, false, text, color, background, format, rich));
  EXPECT_EQ(L"---", text);
  EXPECT_EQ(RGB(28, 29, 33), background);
  // There are two rows and three columns, so row 2 and column 3 are the first positions out of
  // range. Both give -1 rather than an empty cell.
  EXPECT_EQ(-1, model.GetCellData(2, 0, false, text, color, background, format, rich));
  EXPECT_EQ(-1, model.GetCellData(0, 3, false, text, color, background, format, rich));
  // A new price reaches the grid only after the refresh drops the cache.
  push(12.2);
  // The store already holds 12.2, but the cached row still answers with the rising flash of 12.87.
  model.GetCellData(0, 1, false, text, color, background, format, rich);
  EXPECT_EQ(L"12", text);
  EXPECT_EQ(kRedFlash, background);
  model.RefreshData();
  model.GetCellData(0, 1, false, text, color, background, format, rich);
  // The background is what proves the refresh. Both 12.87 and 12.2 are cut to 12 at 0 decimals, so
  // the text could not show the change, while the step down turns the flash green.
  EXPECT_EQ(kGreenFlash, background);
  store->ResetForTesting();
}

// A sort reads its keys through one scratch record that keeps what the row before left in it,
// reading only the fields each key needs, and a sort of the whole list reads them all in one
// pass: every column's key read either way is the key of the row's whole quote, and a sort
// orders the rows as the whole quotes' keys do.
TEST(QuoteCellsTest, SortKeysReadFromTheStoreAreThoseOfEachRowsWholeQuote) {
  // The keys are compared with a reference built here from complete records, one fresh record per
  // lookup, so a field left over from another row shows up as a difference.
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  constexpr int kStored = 6;
  std::vector<data_center::structs::StockHqItem> items(kStored);
  std::vector<HQGridRow> rows;
  for (int i = 0; i < kStored; ++i) {
    auto& item = items[static_cast<size_t>(i)];
    // Values that rise and fall from row to row, so that every column orders the rows anew.
    const double v = (i * 37) % 11 - 5.0;
    // Over the six rows |v| runs -5, -1, 3, -4, 0, 4, six different values in no sorted order. The
    // last prices become 9.5, 9.9, 10.3, 9.6, 10.0 and 10.4 around a previous close of 10.
    item.shtKind = 3;
    item.shtMarket = 1;
    item.sCode = "68890" + std::to_string(i + 1);
    item.sName = "ROW " + std::to_string(i);
    item.price.dPreClose = 10;
    item.price.dNowPrice = 10 + v / 10;
    item.price.dOpen = 10 + i;
    item.price.dHigh = 12 - v / 5;
    item.price.dLow = 9 + v / 7;
    item.price.lVolume = 1000 + 500 * ((i * 3) % 5);
    item.price.dAmount = 1e6 * (6 - i);
    item.price.dPeRatio = v * 3;
    item.price.dPriceRatio = 2 - v;
    item.depth.dTurnoverRate = 1.5 + v;
    item.depth.vBuyp.assign(5, 9.9 - v);
    item.depth.vBuyv.assign(5, 100);
    item.depth.vSellp.assign(5, 10.1 + (i % 3));
    item.depth.vSellv.assign(5, 90);
    item.depth.cTradeStatus = i == 4 ? 9 : 0;  // one suspended
    for (int k = 0; k < 4; ++k) item.extra.dExtValue[k] = (k + 1) * (7 - i) + v;
    item.mflow.iFlowDate = 20261218;
    // The pattern repeats after four rows, so rows 0 and 4 carry the same flows, and so do rows 1
    // and 5. Equal flows let the sort be tested on ties as well.
    for (int k = 0; k < 10; ++k) item.mflow.dFlow[k] = 1e5 * ((i + k) % 4 + 1) * (k % 2 ? 1 : 2);
    for (int k = 0; k < 5; ++k) item.stat.iCount[k] = (i * (k + 3)) % 7;
    item.valuation.dLiangBi = 1 - v / 10;
    item.valuation.dRatioExt = v / 100;
    rows.push_back({1, item.sCode, item.sName, 0});
  }
  // The last one never traded today, and one row the store does not hold.
  items[kStored - 1].price.lVolume = 0;
  items[kStored - 1].price.dOpen = 0;
  // This is row 6, one past the stored items. It joins |rows| but not |items|, so the store has no
  // record for its code.
  rows.push_back({1, "688999", "NOT STORED", 0});
  std::vector<HStockHq> merged;
  // The volume and open of the last item have to be zeroed before this merge, since the model and
  // the reference both read the store's records and not |items|.
  store->UpdateStockHq(items, data_center::QuoteMergeInfo{"stockHq", 100, 0, 2}, merged);
  CellModel model;
  std::vector<int> ids;
  // The ids run from 0 without a gap, so a column's position equals its id in this test. Ids
  // without a rule are included, and their keys must agree too.
  for (int id = 0; id <= 60; ++id) ids.push_back(id);
  model.SetRows(rows, ids);
  // The reference key. A failed lookup puts a default record in place, so an unknown security gets
  // missing figures and nothing from the row before.
  const auto whole_key = [&](const HQGridRow& record, int id) {
    HStockHq whole;
    if (!store->GetCurrStockData(1, record.sCode, whole)) whole = HStockHq();
    data_center::CWDataItem finance;
    if (!store->GetCWData(1, record.sCode, finance)) finance = data_center::CWDataItem();
    return CellModel::QuoteSortKey(record, whole, finance, id);
  };
  // Equality is tested through the comparison the sort uses: if neither key goes before the other,
  // they hold the same place.
  const SortKeyCompare before{true};
  const int count = static_cast<int>(rows.size());
  for (size_t column = 0; column < ids.size(); ++column) {
    const int id = ids[column];
    SCOPED_TRACE(id);
    // The sort at the end of the previous column left the model's rows in another order. They are
    // put back, so that row numbers match |rows| again.
    model.SetRows(rows, ids);
    // Row 6 is unknown to the store and comes just before the second read of row 1, which must
    // give the same key as the first. Row 3 likewise follows row 0, so the reads go both up and
    // down the list.
    for (int row : {1, 0, 3, 6, 1}) {  // each read after another row's
      const GridSortKey expected = whole_key(rows[static_cast<size_t>(row)], id);
      const GridSortKey read = model.GetSortValue(row, id);
      // Orderability is compared by itself, so a difference in validity is reported separately
      // from a difference in order.
      EXPECT_EQ(expected.Orderable(), read.Orderable()) << "row " << row;
      EXPECT_FALSE(before(expected, read) || before(read, expected)) << "row " << row;
    }
    for (bool ascending : {true, false}) {
      int current = 0, expected_current = 0;
      std::vector<int> selection, expected_selection;
      const std::vector<int> order =
          SortedRowOrder(count, ascending, expected_current, expected_selection,
                         [&](int row) { return whole_key(rows[static_cast<size_t>(row)], id); });
      // The rows are put back before each sort, because ties may depend on the starting order and
      // the descending run would otherwise begin from the ascending result.
      model.SetRows(rows, ids);
      ASSERT_EQ(0, model.Sort(static_cast<int>(column), ascending, current, selection));
      std::vector<std::string> expected_codes, sorted_codes;
      std::vector<StockCodeItem> shown;
      model.GetRowCodes(shown, 0);
      for (int row : order) expected_codes.push_back(rows[static_cast<size_t>(row)].sCode);
      // The model hands out wide codes while |rows| holds narrow ones, so they are converted
      // before the lists are compared.
      for (const StockCodeItem& item : shown) sorted_codes.push_back(WideToAnsi(item.code));
      EXPECT_EQ(expected_codes, sorted_codes) << (ascending ? "ascending" : "descending");
      // Both sorts start with row 0 as the current row and must move it to the same place.
      EXPECT_EQ(expected_current, current);
    }
  }
  store->ResetForTesting();
}

}  // namespace

