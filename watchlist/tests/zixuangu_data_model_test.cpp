// The plate grid model against the local quote server: its rows for one plate and for all
// plates, the empty-plate notice, the current row's security, and its quote registrations
// across hide, show and a reconnect.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/grid_models/grid_model_hshq.h"
#include "watchlist/tests/zxg_local_plates.h"
#include "watchlist/zixuangu_data_model.h"
#include "watchlist/zxg_mgr_center.h"
#include "win32/format.h"

namespace {

// Builds the key under which the tests look up a security in the server's subscriptions: market 1
// with "600000" gives 100600000, market 0 with "000001" gives 200000001. The code must be numeric,
// or stoi throws.
int32_t SecurityId(int16_t market, const std::string& code) {
  return (market == 1 ? 100000000 : 200000000) + std::stoi(code);
}

using zxg_testing::Stock;

// Keeps every call in order, so comparing a whole vector also catches a notice that came once too
// often.
class RecordingHandlers : public ZiXuanGuDataModel::IZxgPanelHanlder,
                          public ZiXuanGuDataModel::IModalForPanelHanlder {
 public:
  void OnPlateEmpty(bool empty) override { empties.push_back(empty); }
  void OnCurrStockChanged(int16_t market, const std::wstring& code) override { current.emplace_back(market, code); }
  std::vector<bool> empties;
  std::vector<std::pair<int16_t, std::wstring>> current;
};

// Seeds the code tables of two markets; each test supplies its own plates. Models are given a raw
// pointer to |handlers_|, which outlives them because they are locals of the test bodies.
class ZiXuanGuModelTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    auto entry = [](const std::string& code, int16_t type, const std::wstring& name) {
      data_center::MarketCodeInfo info;
      info.sCode = code;
      info.sName = WideToAnsi(name);
      info.shtType = type;
      info.cDecimals = 2;
      return info;
    };
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->UpdateMarketCodes(1, 1, "", {entry("600000", 2, L"浦发银行"), entry("600010", 2, L"包钢股份")});
    store->UpdateMarketCodes(0, 1, "", {entry("000001", 7, L"平安银行"), entry("000002", 7, L"万科A")});
  }
  void TearDown() override {
    ZxgMgrCenter::GetInstance()->Clear();
    // Work that clearing the plates leaves queued runs here, while the application is still up.
    PumpUntilIdle();
    AppFixture::TearDown();
  }
  static void SetPlates(const std::map<int, std::vector<ZxgStockInfo>>& lists) {
    zxg_testing::SetLocalPlates(lists);
  }
  std::unique_ptr<ZiXuanGuDataModel> Model(int plate) {
    auto model = std::make_unique<ZiXuanGuDataModel>(nullptr, nullptr);
    model->SetPanelHandler(&handlers_);
    model->SetModalHandler(&handlers_);
    // The handlers are set before the switch, because the switch itself already reports whether
    // the plate is empty.
    model->SwitchPlate(plate);
    return model;
  }
  static std::vector<std::wstring> Codes(const ZiXuanGuDataModel& model) {
    std::vector<ZxgStockInfo> stocks;
    model.GetSortedStockList(stocks);
    std::vector<std::wstring> codes;
    for (const ZxgStockInfo& stock : stocks) codes.push_back(stock.code);
    return codes;
  }
  // The colours, format and rich flag are needed only to make the call; the tests compare the text
  // alone.
  std::wstring Cell(ZiXuanGuDataModel& model, int row, int column) {
    std::wstring text;
    COLORREF text_colour = 0, background = 0;
    UINT format = 0;
    bool rich = false;
    model.GetCellData(row, column, false, text, text_colour, background, format, rich);
    return text;
  }
  // The subscriptions of the security on the server's newest connection.
  size_t Subscriptions(int16_t market, const std::string& code) {
    // After a reconnect the newest connection is the last one. No connection and an unknown
    // security both count as 0, so waiting for 0 also succeeds while the link is down.
    const std::vector<uint64_t> connections = quote_server().Connections();
    if (connections.empty()) return 0;
    const auto subs = quote_server().Subscriptions(connections.back());
    auto it = subs.find(SecurityId(market, code));
    return it == subs.end() ? 0 : it->second.size();
  }
  bool BothSubscribed() { return Subscriptions(1, "600000") > 0 && Subscriptions(0, "000001") > 0; }

  RecordingHandlers handlers_;
};

TEST_F(ZiXuanGuModelTest, ListsThePlateInPlateOrderAndAllPlatesWithEachStockOnce) {
  // 600000 and 000001 each sit in two plates. The all-plates view goes through plates 0, 1 and 2
  // and keeps a stock where it first appears, giving 600000, 000001, 000002, 600010.
  SetPlates({{0, {Stock(1, L"600000"), Stock(0, L"000001")}},
             {1, {Stock(0, L"000002"), Stock(1, L"600000"), Stock(9, L"999999")}},
             {2, {Stock(0, L"000001"), Stock(1, L"600010")}}});
  const struct {
    int plate;
    std::vector<std::wstring> codes;
  } cases[] = {
      {0, {L"600000", L"000001"}},
      // A code the code table does not hold is no row.
      {1, {L"000002", L"600000"}},
      {ZiXuanGuDataModel::kAllPlates, {L"600000", L"000001", L"000002", L"600010"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plate);
    std::unique_ptr<ZiXuanGuDataModel> model = Model(c.plate);
    EXPECT_EQ(c.codes, Codes(*model));
    ASSERT_EQ(static_cast<int>(c.codes.size()), model->GetRowCount());
  }
  // The columns are the quote list's, names from the code table.
  std::unique_ptr<ZiXuanGuDataModel> model = Model(0);
  EXPECT_EQ(static_cast<int>(GridModelHSHQ::QuoteListColumns().size()), model->GetColumnCount());
  EXPECT_EQ(L"浦发银行", Cell(*model, 0, 1));
  EXPECT_EQ(L"平安银行", Cell(*model, 1, 1));
}

TEST_F(ZiXuanGuModelTest, TellsThePageWhetherThePlateIsEmptyOnEveryRebuild) {
  SetPlates({{0, {Stock(1, L"600000")}}});
  std::unique_ptr<ZiXuanGuDataModel> model = Model(1);
  // Plate 1 is not in the map, so it counts as empty, and the notice has arrived by the time
  // SwitchPlate returns.
  EXPECT_EQ(std::vector<bool>{true}, handlers_.empties);
  // An add to the local-only plate reaches the model through the stock-change signal.
  ASSERT_EQ(0, ZxgMgrCenter::GetInstance()->AddToZxgBatchEx({{0, "000001"}}, 1));
  ASSERT_TRUE(RunUntil([&] { return model->GetRowCount() == 1; }));
  EXPECT_EQ((std::vector<bool>{true, false}), handlers_.empties);
  // A change of another plate leaves this one alone.
  ASSERT_EQ(0, ZxgMgrCenter::GetInstance()->AddToZxgBatchEx({{0, "000002"}}, 2));
  // First wait until the other plate really holds the stock, then pump: a wrong rebuild of this
  // model would have added a third notice by then.
  ASSERT_TRUE(RunUntil([&] { return ZxgMgrCenter::GetInstance()->IsInZxg(0, L"000002", 2); }));
  PumpUntilIdle();
  EXPECT_EQ((std::vector<bool>{true, false}), handlers_.empties);
  EXPECT_EQ(std::vector<std::wstring>{L"000001"}, Codes(*model));
}

TEST_F(ZiXuanGuModelTest, TheSelectedRowsStockReachesTheHandlerAndTheRightClick) {
  SetPlates({{0, {Stock(1, L"600000"), Stock(0, L"000001")}}});
  std::vector<std::pair<std::string, std::string>> clicked;
  ZiXuanGuDataModel model(
      [&](int16_t, const std::string& code, const std::string& name, int, int, int,
          const std::vector<HQRowIndex>& rows) {
        clicked.emplace_back(code, name);
        // A failed ASSERT leaves only this lambda, not the test, so the number of clicks is
        // checked again outside.
        ASSERT_EQ(1u, rows.size());
        EXPECT_EQ(AnsiToWide(code), rows[0].code);
      },
      nullptr);
  // No panel handler is set here; the current-stock notice needs only the modal handler.
  model.SetModalHandler(&handlers_);
  model.SwitchPlate(0);
  model.OnSelect(1, 0);
  model.OnSelect(0, 0);
  model.OnSelect(2, 0);  // past the rows: nothing
  EXPECT_EQ((std::vector<std::pair<int16_t, std::wstring>>{{0, L"000001"}, {1, L"600000"}}), handlers_.current);
  model.OnRightClick(1, 0, 10, 20);
  // Row -1 is no row, so of the two right clicks only the first reaches the callback.
  model.OnRightClick(-1, 0, 10, 20);
  ASSERT_EQ(1u, clicked.size());
  EXPECT_EQ("000001", clicked[0].first);
  EXPECT_EQ(WideToAnsi(L"平安银行"), clicked[0].second);
}

TEST_F(ZiXuanGuModelTest, HoldsOneSubscriptionPerStockAcrossHideShowAndReconnect) {
  ASSERT_TRUE(WaitForLinkUp(1));
  SetPlates({{0, {Stock(1, L"600000"), Stock(0, L"000001")}}});
  std::unique_ptr<ZiXuanGuDataModel> model = Model(0);
  model->SetVisible(true);
  ASSERT_TRUE(RunUntil([&] { return BothSubscribed(); }));

  // The page's shown flag off releases, on registers again.
  model->SetShowFlag(false);
  ASSERT_TRUE(RunUntil([&] { return Subscriptions(1, "600000") == 0 && Subscriptions(0, "000001") == 0; }));
  model->SetShowFlag(true);
  ASSERT_TRUE(RunUntil([&] { return BothSubscribed(); }));
  // Hidden by the grid, then shown.
  model->SetVisible(false);
  ASSERT_TRUE(RunUntil([&] { return Subscriptions(1, "600000") == 0; }));
  model->SetVisible(true);
  ASSERT_TRUE(RunUntil([&] { return BothSubscribed(); }));

  // Remembered to compare with the new connection: the reconnect must restore as many
  // subscriptions for the stock as before.
  const size_t types = Subscriptions(1, "600000");
  // The old connection's id lets the wait below tell a redialled connection from one that has not
  // dropped yet.
  const uint64_t first = quote_server().Connections().back();
  quote_server().InjectFault(qrvl_testing::quote::QuoteServer::Fault::kClose);
  ASSERT_TRUE(WaitForLinkUp(2));
  // Between the drop and the redial no connection is open.
  ASSERT_TRUE(RunUntil([&] {
    const std::vector<uint64_t> open = quote_server().Connections();
    return !open.empty() && open.back() != first && BothSubscribed();
  }));
  // Frames still on their way must arrive before the count, or a duplicate registration could be
  // missed.
  ASSERT_TRUE(WaitForServerToCatchUp());
  // The new connection carries each stock once: one registration went out, not one per show.
  const uint64_t second = quote_server().Connections().back();
  for (const char* code : {"600000", "000001"}) {
    SCOPED_TRACE(code);
    // Counts the frames on the new connection whose text names the code. A frame naming both
    // stocks counts once for each, so one joint registration satisfies both passes.
    size_t carrying = 0;
    for (const qrvl_testing::quote::ClientMessage& frame : quote_server().Frames())
      if (frame.connection == second && frame.text.find(code) != std::string::npos) ++carrying;
    EXPECT_EQ(1u, carrying);
  }
  EXPECT_EQ(types, Subscriptions(1, "600000"));

  // The prices the server sent are the cells'.
  data_center::structs::HStockHq quote;
  // Prices arrive asynchronously, so wait for a positive one before comparing; the cell shows it
  // with two decimals, as the fixture's cDecimals of 2 asks.
  ASSERT_TRUE(RunUntil([&] {
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", quote) && quote.dNowPrice > 0;
  }));
  EXPECT_EQ(platform::FormatW(L"%.2f", quote.dNowPrice), Cell(*model, 0, 3));

  // Destruction releases.
  model = nullptr;
  ASSERT_TRUE(RunUntil([&] { return Subscriptions(1, "600000") == 0 && Subscriptions(0, "000001") == 0; }));
}

TEST_F(ZiXuanGuModelTest, ARowDragSendsTheNewOrderAndRestoreReturnsToPlateOrder) {
  // The plate needs a record with a group id here, because the sort request has to name the group:
  // "1" reappears as groupId=1 in the body.
  std::vector<ZxgPlateRecord> records(1);
  records[0].name = L"默认";
  records[0].position_key = L"1";
  records[0].type = 0;
  records[0].group_id = "1";
  ZxgMgrCenter::GetInstance()->SetLocalCopy(
      records, {{0, {Stock(1, L"600000"), Stock(0, L"000001"), Stock(0, L"000002")}}});
  std::unique_ptr<ZiXuanGuDataModel> model = Model(0);
  // The last row dragged onto the first.
  model->OnSwapRow(2, 0);
  EXPECT_EQ((std::vector<std::wstring>{L"000002", L"600000", L"000001"}), Codes(*model));
  ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_SORT_GROUP_ZXG").size() == 1; }));
  // The body lists the whole plate in its new order, with market 0 written as .XSHE and market 1
  // as .XSHG.
  EXPECT_NE(std::string::npos, web_service().RequestsFor("IDR_URL_SORT_GROUP_ZXG")[0].body.find(
                                   "&stockCode=000002.XSHE,600000.XSHG,000001.XSHE&groupId=1&"))
      << web_service().RequestsFor("IDR_URL_SORT_GROUP_ZXG")[0].body;
  // Sorted by a column, then restored.
  int current = 0;
  std::vector<int> selection;
  // Ascending by column 0 puts the codes in ascending order, which differs from the dragged order,
  // so the restore has something to undo.
  ASSERT_EQ(0, model->Sort(0, true, current, selection));
  EXPECT_EQ((std::vector<std::wstring>{L"000001", L"000002", L"600000"}), Codes(*model));
  // Plate order now means the order after the drag, not the one first given to SetLocalCopy.
  model->RestorePlateOrder();
  EXPECT_EQ((std::vector<std::wstring>{L"000002", L"600000", L"000001"}), Codes(*model));
  // Drops that move nothing send nothing.
  for (const auto& drop : std::vector<std::pair<int, int>>{{1, 1}, {0, -2}, {3, 0}}) model->OnSwapRow(drop.first, drop.second);
  // The drops were a row onto itself, a negative target and a source past the last row, 2. Pumping
  // gives a wrongly sent request time to show before the total is checked to be still 1.
  PumpUntilIdle();
  EXPECT_EQ(1u, web_service().RequestsFor("IDR_URL_SORT_GROUP_ZXG").size());
}

}  // namespace
