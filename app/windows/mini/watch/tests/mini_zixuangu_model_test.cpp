// The mini watch-list's grid model against the local quote server: its cells, its
// registrations (both ways, the difference on a change, a link that drops and comes back),
// the double-click by security type, and the shared repaint throttle on the manual clock.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/global/config_manager.h"
#include "platform/respack/string_bundle.h"
#include "data_center/datacenter_manager.h"
#include "app/global/config_opt_stock.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "app/windows/mini/watch/mini_zixuangu_data_model.h"
#include "app/windows/mini/watch/tests/mini_watch_fixture.h"
#include "ui/controls/tests/log_capture.h"
#include "win32/clock.h"
#include "data_center/structs/carried_answer_records.h"
#include "data_center/structs/registration_requests.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/mini_grid_ctrl.h"

namespace mini_watch_test {
namespace {

using ui_controls_test::ClientLogCapture;

// Keeps the OnCurrStockChanged calls in their order and drops RetargetStock, so the counts taken
// from it cover stock selections only.
class RecordingHandler : public MiniZiXuanGuDataModel::ICurrStockChangedHandler {
 public:
  void OnCurrStockChanged(int16_t market, const std::wstring& code) override { selected.push_back({market, code}); }
  void RetargetStock(int16_t, const std::wstring&) override {}
  std::vector<std::pair<int16_t, std::wstring>> selected;
};

class MiniZxgModelTest : public MiniWatchFixture {
 protected:
  // The callback checks that a repaint asks for everything (0xFFFFFFFF) and counts it through the
  // caller's pointer. The lambda keeps that raw pointer, so the counter has to outlive the model.
  // The plate is set before the sort is reset.
  std::unique_ptr<MiniZiXuanGuDataModel> Model(int plate, int* repaints = nullptr) {
    auto model = std::make_unique<MiniZiXuanGuDataModel>([repaints](unsigned what) {
      EXPECT_EQ(0xFFFFFFFFu, what);
      if (repaints) ++*repaints;
    });
    model->SetPlateId(plate);
    model->ResetSortZxgIndex();
    return model;
  }
  // Reads one cell the way the grid does and hands back its text, plus the text colour when asked
  // for. Note the order row, then column; the background and the format are dropped.
  std::wstring Cell(MiniZiXuanGuDataModel& model, int row, int column, COLORREF* colour = nullptr) {
    std::wstring text;
    COLORREF text_colour = 0, background = 0;
    UINT format = 0;
    bool rich = false;
    model.GetCellData(row, column, false, text, text_colour, background, format, rich);
    if (colour) *colour = text_colour;
    return text;
  }
  // Uses the watch-list registration (old_logic 0) until the test ends.
  void UseOptRegistration() {
    const std::string ini = TempDir() + "/netfw.ini";
    // The unnamed stream is closed at the end of this statement, so the setting is on disk before
    // the config object below gets the path.
    std::ofstream(ini) << "[optstock]\nold_logic=0\n";
    gconfig::ConfigManager::GetInstance()->AddConfig("OptStock",
                                                     std::make_shared<gconfig::ConfigOptStock>(Utf8ToWide(ini)));
    ASSERT_FALSE(MiniZiXuanGuDataModel::UseOldLogic());
  }
  void TearDown() override {
    // The config manager is a singleton, so a test that switched the registration would change the
    // tests after it. The entry is replaced by one whose ini file does not exist.
    gconfig::ConfigManager::GetInstance()->AddConfig(
        "OptStock", std::make_shared<gconfig::ConfigOptStock>(Utf8ToWide(TempDir() + "/absent.ini")));
    MiniWatchFixture::TearDown();
  }
};

TEST_F(MiniZxgModelTest, CellsFollowTheQuoteTheStatusAndTheColumn) {
  ASSERT_TRUE(WaitForLinkUp(1));
  // Rows 1 and 2 share the code 000001 and differ only in the market: market 1 is the composite
  // index, market 0 a stock. A lookup by code alone would mix the two up in the checks below.
  SetPlates({{0, {Stock(1, L"600000"), Stock(1, L"000001"), Stock(0, L"000001")}}});
  std::unique_ptr<MiniZiXuanGuDataModel> model = Model(0);
  ASSERT_EQ(3, model->GetRowCount());
  // Columns: name, latest, ratio; the header takes its titles from the column table.
  std::wstring title;
  COLORREF colour = 0, background = 0;
  UINT format = 0;
  model->GetHeaderData(2, title, colour, background, format);
  EXPECT_EQ(L"涨幅", title);
  EXPECT_EQ(0x26u, format);
  EXPECT_EQ(90, model->GetColumnWidth(0));

  // No quote yet.
  EXPECT_EQ(L"浦发银行", Cell(*model, 0, 0, &colour));
  EXPECT_EQ(MiniZiXuanGuDataModel::kNameColour, colour);
  EXPECT_EQ(L"---", Cell(*model, 0, 1, &colour));
  EXPECT_EQ(MiniZiXuanGuDataModel::kGrey, colour);
  EXPECT_EQ(L"---", Cell(*model, 0, 2, &colour));
  EXPECT_EQ(MiniZiXuanGuDataModel::kGrey, colour);
  bool rich = false;
  // Three rows are numbered 0 to 2, so row 3 is the first one out of range and must answer -1.
  EXPECT_EQ(-1, model->GetCellData(3, 0, false, title, colour, background, format, rich));

  // Suspended: the suspended text as ratio, the latest price in the ratio's colour.
  data_center::structs::StockHqItem item;
  item.shtKind = 3;
  item.shtMarket = 0;
  item.sCode = "000001";
  item.price.dNowPrice = item.price.dHigh = item.price.dLow = 10.5;
  item.price.dPreClose = item.price.dOpen = 10.0;
  item.price.lVolume = 1000;
  item.price.dAmount = 1e6;
  item.depth.cTradeStatus = 9;
  std::vector<data_center::structs::HStockHq> merged;
  // The quote goes straight into the store, without the server, so the suspended row can be
  // checked before the model has registered for anything. A price of 10.5 over a previous close of
  // 10.0 is a rise.
  data_center::CPTDBEngine::GetInstance()->UpdateStockHq({item}, {"stockHq", 0, 15, 0}, merged);
  data_center::structs::HStockHq suspended;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetCurrStockData(0, "000001", suspended));
  // Proves that the status went through the merge. Without it, a lost status would only show up as
  // a wrong cell text further down.
  ASSERT_EQ(9, suspended.depth.shtTradeStatus);
  // An empty resource text would make the next comparison pass for an empty cell too.
  ASSERT_FALSE(StringBundle::GetText(L"IDR_TEXT_BIZ_TRADE_TINGPAI").empty());
  EXPECT_EQ(StringBundle::GetText(L"IDR_TEXT_BIZ_TRADE_TINGPAI"), Cell(*model, 2, 2, &colour));
  EXPECT_EQ(MiniZiXuanGuDataModel::kGrey, colour);
  EXPECT_EQ(L"10.50", Cell(*model, 2, 1, &colour));
  EXPECT_EQ(suspended.dChangePercent > 0 ? MiniZiXuanGuDataModel::kRise : MiniZiXuanGuDataModel::kFall, colour);

  // Quotes from the server: the latest price with the ratio's colour.
  model->SetModelVisible(true);
  model->RegistHqToSvr(true);
  // The server is ticked in each round, so fresh quotes keep coming until the price of row 0 and
  // the ratio of row 1 have both replaced the dashes.
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return Cell(*model, 0, 1) != L"---" && Cell(*model, 1, 2) != L"---";
  }));
  // A push still in flight may land between reading the store and the cell: take a moment
  // when the two agree.
  data_center::structs::HStockHq quote;
  ASSERT_TRUE(RunUntil([&] {
    // Price and colour come from the same cell read, so the colour checked below belongs to the
    // quote held in this round.
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", quote) &&
           Cell(*model, 0, 1, &colour) == platform::FormatW(L"%.2f", quote.dNowPrice);
  })) << WideToUtf8(Cell(*model, 0, 1)) << " shown, " << quote.dNowPrice << " stored";
  // The expected colour follows the ratio as it is printed, not its raw value: 0.004 prints as
  // 0.00 and is grey, while 0.006 prints as 0.01 and counts as a rise.
  const std::wstring ratio = platform::FormatW(L"%.2f", quote.dChangePercent);
  EXPECT_EQ(ratio == L"0.00" ? MiniZiXuanGuDataModel::kGrey
                             : (quote.dChangePercent > 0 ? MiniZiXuanGuDataModel::kRise : MiniZiXuanGuDataModel::kFall),
            colour);

  // Before the open: the previous close in grey and no ratio, except the Shanghai composite.
  int32_t type = 0;
  // The status is stored per security type within a market, so the type of 600000 is looked up
  // first and status 2 is set for that type. Reading it back through the code confirms that the
  // cell will see it.
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketStatusType(1, "600000", type));
  data_center::CPTDBEngine::GetInstance()->UpdateMarketStatus(1, {{type, 2}});
  int32_t status = 0;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketStatus(1, "600000", status));
  ASSERT_EQ(2, status);
  EXPECT_EQ(platform::FormatW(L"%.2f", quote.dPreClose), Cell(*model, 0, 1, &colour));
  EXPECT_EQ(MiniZiXuanGuDataModel::kGrey, colour);
  EXPECT_EQ(L"---", Cell(*model, 0, 2));
  data_center::structs::HStockHq index;
  // Pushes may still change the index between the two reads, so the test waits for a round in
  // which the store and the cell agree. The ratio cell ends in a percent sign.
  EXPECT_TRUE(RunUntil([&] {
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "000001", index) &&
           Cell(*model, 1, 2) == platform::FormatW(L"%.2f%%", index.dChangePercent);
  })) << WideToUtf8(Cell(*model, 1, 2)) << " shown, " << index.dChangePercent << " stored";
}

TEST_F(MiniZxgModelTest, OldAndWatchListRegistrationsAndAnUnregistrationWithNothingRegistered) {
  ASSERT_TRUE(WaitForLinkUp(1));
  SetPlates({{0, {Stock(1, L"600000"), Stock(0, L"000001")}}, {1, {}}});
  std::unique_ptr<MiniZiXuanGuDataModel> model = Model(0);
  model->SetModelVisible(true);
  // Old logic: single-stock registrations, quote kind 15.
  model->RegistHqToSvr(true);
  ASSERT_TRUE(RunUntil([&] { return Subscribed(1, "600000") && Subscribed(0, "000001"); }));
  EXPECT_TRUE(model->pushing());
  // A second expansion sends nothing more.
  const size_t registered_frames = quote_server().Frames().size();
  model->RegistHqToSvr(true);
  PumpUntilIdle();
  EXPECT_EQ(registered_frames, quote_server().Frames().size());
  model->RegistHqToSvr(false);
  ASSERT_TRUE(RunUntil([&] { return !Subscribed(1, "600000") && !Subscribed(0, "000001"); }));
  {
    // The capture lives in its own block, so the message can only come from this second release
    // and not from the one before it.
    ClientLogCapture log;
    model->RegistHqToSvr(false);
    EXPECT_TRUE(log.Contains("反注册行情RegistHqToSvr不需要，因为没有注册过行情"));
  }
  // No rows: nothing is sent.
  std::unique_ptr<MiniZiXuanGuDataModel> empty = Model(1);
  const size_t frames = quote_server().Frames().size();
  empty->RegistHqToSvr(true);
  PumpUntilIdle();
  EXPECT_TRUE(empty->registered().empty());
  EXPECT_FALSE(empty->pushing());
  EXPECT_EQ(frames, quote_server().Frames().size());

  // old_logic 0: the watch-list registration carries the rows under the model's request id
  // (the quote service keeps it in its bookkeeping) and no single-stock registration goes.
  UseOptRegistration();
  // The model was released above, so this call registers from nothing and the result is due to the
  // changed setting alone.
  model->RegistHqToSvr(true);
  const int32_t id = model->opt_request_id();
  ASSERT_NE(0, id);
  // Held by reference on purpose: the same entry is looked at again after the release, when it
  // must still exist but with an empty stock list and push flag 2.
  const auto& opt = data_center::DataCenterManager::GetInstance()->optReqMap();
  ASSERT_EQ(1u, opt.count(id));
  EXPECT_EQ(2u, opt.at(id).vStock.size());
  EXPECT_EQ(2u, model->registered().size());
  PumpUntilIdle();
  EXPECT_FALSE(Subscribed(1, "600000"));
  // The release under the same id leaves nothing registered.
  model->RegistHqToSvr(false);
  ASSERT_EQ(1u, opt.count(id));
  EXPECT_TRUE(opt.at(id).vStock.empty());
  EXPECT_EQ(2, opt.at(id).ePushFlag);
  EXPECT_TRUE(model->registered().empty());
}

TEST_F(MiniZxgModelTest, AChangeWhileExpandedSendsOnlyTheDifference) {
  ASSERT_TRUE(WaitForLinkUp(1));
  SetPlates({{0, {Stock(1, L"600000"), Stock(0, L"000001")}}});
  std::unique_ptr<MiniZiXuanGuDataModel> model = Model(0);
  model->SetModelVisible(true);
  model->RegistHqToSvr(true);
  ASSERT_TRUE(RunUntil([&] { return Subscribed(1, "600000") && Subscribed(0, "000001"); }));
  // Index of the first frame sent after the initial registration. The loop below starts here,
  // because the earlier frames rightly name 600000.
  const size_t before = quote_server().Frames().size();
  // 000001 goes, 002001 comes.
  SetPlates({{0, {Stock(1, L"600000"), Stock(0, L"002001")}}});
  ASSERT_TRUE(RunUntil([&] { return Subscribed(0, "002001") && !Subscribed(0, "000001"); }));
  EXPECT_TRUE(Subscribed(1, "600000"));
  const std::vector<qrvl_testing::quote::ClientMessage> frames = quote_server().Frames();
  // Neither 000001 nor 002001 contains the text 600000, so a hit can only mean that the kept row
  // was registered or released again.
  for (size_t i = before; i < frames.size(); ++i)
    EXPECT_EQ(std::string::npos, frames[i].text.find("600000")) << "the kept row went out again: " << frames[i].type << " " << frames[i].command << " " << frames[i].sub_kind << " " << frames[i].text;
  EXPECT_EQ(2u, model->registered().size());
}

TEST_F(MiniZxgModelTest, ALinkThatDropsAndComesBackSubscribesTheRowsAgain) {
  {
    ASSERT_TRUE(WaitForLinkUp(1));
    SetPlates({{0, {Stock(1, L"600000"), Stock(0, L"000001")}}});
    std::unique_ptr<MiniZiXuanGuDataModel> model = Model(0);
    model->SetModelVisible(true);
    model->RegistHqToSvr(true);
    ASSERT_TRUE(RunUntil([&] { return Subscribed(1, "600000") && Subscribed(0, "000001"); }));
    // The connection before the fault. The wait below asks for a different one, since the old
    // connection with its old subscriptions could otherwise satisfy it before the drop is noticed.
    const uint64_t first = quote_server().Connections().back();
    quote_server().InjectFault(qrvl_testing::quote::QuoteServer::Fault::kClose);
    ASSERT_TRUE(WaitForLinkUp(2));
    ASSERT_TRUE(RunUntil([&] {
      const std::vector<uint64_t> open = quote_server().Connections();
      return !open.empty() && open.back() != first && Subscribed(1, "600000") && Subscribed(0, "000001");
    }));
    // And the pushes repaint again.
    int repaints = 0;
    // The old model is destroyed before the new one is made. Assigning directly would build the
    // new model first and leave two of them alive over the same rows for a moment.
    model = nullptr;
    model = Model(0, &repaints);
    model->SetModelVisible(true);
    model->RegistHqToSvr(true);
    ASSERT_TRUE(RunUntil([&] {
      quote_server().Tick();
      return repaints > 0;
    }));
  }
}

TEST_F(MiniZxgModelTest, AnswersOfAnotherRequestAreIgnored) {
  UseOptRegistration();
  ASSERT_TRUE(WaitForLinkUp(1));
  SetPlates({{0, {Stock(1, L"600000")}}});
  int repaints = 0;
  std::unique_ptr<MiniZiXuanGuDataModel> model = Model(0, &repaints);
  model->SetModelVisible(true);
  model->RegistHqToSvr(true);
  PumpUntilIdle();
  // An open throttle interval could hold a repaint back, and the final zero would then pass for
  // the wrong reason. Throttle and counter therefore both start fresh after the registration has
  // settled.
  MiniNotifyThrottle::Get().Reset();
  repaints = 0;
  data_center::structs::RegOptStockHq_ans answer;
  data_center::structs::HStockHq record;
  // The record names the very stock in row 0, so the foreign request id is the only ground for
  // ignoring the answer.
  record.shtMarket = 1;
  record.sCode = "600000";
  answer.push_back(record);
  data_center::structs::ResultMsg result;
  result.nReqId = 987654;
  data_center::GetOptStockHqSignal()(answer, data_center::structs::RegOptStockHq_req{}, result);
  EXPECT_EQ(0, repaints);
}

TEST_F(MiniZxgModelTest, DoubleClickOpensByTypeWithPagingOverTheRows) {
  struct Opened {
    char kind;
    int16_t market;
    std::wstring code;
    int32_t entry;
  };
  class Handler : public shell_test::NullPageTagHandler {
   public:
    // Stands in for the paging store: it notes how many rows were offered and which one was
    // clicked, then returns 42. The Show calls must bring that number back as their entry, which
    // proves that the model passes it on.
    int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
      auto* list = dynamic_cast<SingleDetailPanelListEnter*>(command.get());
      if (list) {
        pages = list->List().size();
        index = list->Index();
      }
      return 42;
    }
    void ShowSingleStockForMiniFrame(int16_t m, const std::wstring& c, const std::wstring&, int32_t e) override {
      opened.push_back({'S', m, c, e});
    }
    void ShowBlockStockForMiniFrame(const std::wstring& c, const std::wstring&, int32_t e) override {
      opened.push_back({'B', 8, c, e});
    }
    void ShowIndexStockForMiniFrame(int16_t m, const std::wstring& c, const std::wstring&, int32_t e) override {
      opened.push_back({'I', m, c, e});
    }
    std::vector<Opened> opened;
    size_t pages = 0;
    int32_t index = -1;
  } handler;
  SetDefaultPageTagHandler(&handler);
  // Two indexes, two stocks, a block and one code of an unsupported type, in the order of the
  // cases below. Again 000001 is an index in market 1 and a stock in market 0.
  SetPlates({{0, {Stock(1, L"000001"), Stock(0, L"399001"), Stock(1, L"600000"), Stock(0, L"000001"),
                  Stock(8, L"880001"), Stock(1, L"600001")}}});
  std::unique_ptr<MiniZiXuanGuDataModel> model = Model(0);
  const struct {
    int row;
    char kind;  // 0: nothing opens
  } cases[] = {{0, 'I'}, {1, 'I'}, {2, 'S'}, {3, 'S'}, {4, 'B'}, {5, 0}};
  for (const auto& c : cases) {
    handler.opened.clear();
    ClientLogCapture log;
    model->OnDBClick(c.row, 0);
    SCOPED_TRACE(c.row);
    // Checked before the kind, because the paging list is handed over even for row 5, where
    // nothing opens. The index tells a new call from a leftover: after row 4 it would still read
    // 4.
    EXPECT_EQ(6u, handler.pages);
    EXPECT_EQ(c.row, handler.index);
    if (!c.kind) {
      EXPECT_TRUE(handler.opened.empty());
      EXPECT_TRUE(log.Contains("OnDBClick 无法打开不支持的股票类型"));
      continue;
    }
    ASSERT_EQ(1u, handler.opened.size());
    EXPECT_EQ(c.kind, handler.opened[0].kind);
    EXPECT_EQ(model->rows()[static_cast<size_t>(c.row)].code, handler.opened[0].code);
    EXPECT_EQ(42, handler.opened[0].entry);
  }
  // The handler lives on this test's stack, so the global pointer to it is cleared before it goes
  // out of scope.
  SetDefaultPageTagHandler(nullptr);
}

// The throttle on the manual clock: one repaint per interval by row count, a second group's
// change within the interval delivered at its end, and a GetTickCount wrap.
TEST_F(MiniZxgModelTest, RepaintsArePacedByRowCountAndNoChangeIsLost) {
  SetPlates({{0, Generated(100)}, {1, Generated(300)}, {2, Generated(5)}});
  int small = 0, large = 0, other = 0;
  std::unique_ptr<MiniZiXuanGuDataModel> hundred = Model(0, &small);
  std::unique_ptr<MiniZiXuanGuDataModel> three_hundred = Model(1, &large);
  std::unique_ptr<MiniZiXuanGuDataModel> quiet = Model(2, &other);
  ASSERT_EQ(100, hundred->row_count());
  ASSERT_EQ(300, three_hundred->row_count());
  PumpUntilIdle();

  const struct {
    MiniZiXuanGuDataModel* model;
    int* count;
    // Sixty steps of 100 ms make 6 s. With 100 rows the interval is 1 s: the first change repaints
    // at 0 s and the held ones at 1, 2, 3, 4, 5 and 6 s, seven in all. The larger list repaints
    // only three times in the same span, so its interval is longer.
    int expected;  // over 6 s of an answer every 100 ms
  } cases[] = {{hundred.get(), &small, 7}, {three_hundred.get(), &large, 3}};
  for (const auto& c : cases) {
    // Clears the interval left by the previous case, so the first change of this one repaints at
    // once and the count starts from a known point.
    MiniNotifyThrottle::Get().Reset();
    platform::clock::UseManual();
    *c.count = 0;
    for (int step = 0; step < 60; ++step) {
      c.model->NotifyDataChanged();
      Advance(100);
    }
    PumpUntilIdle();
    platform::clock::UseReal();
    EXPECT_EQ(c.expected, *c.count) << c.model->row_count() << " rows";
  }

  // A second group's change within the first's interval comes at the interval's end.
  MiniNotifyThrottle::Get().Reset();
  platform::clock::UseManual();
  small = other = 0;
  hundred->NotifyDataChanged();
  EXPECT_EQ(1, small);
  Advance(400);
  // The quiet model has not repainted yet but still has to wait, because the interval opened by
  // the other model is shared. At 400 + 599 = 999 ms nothing has come; one more millisecond
  // completes 1000 and delivers it.
  quiet->NotifyDataChanged();
  EXPECT_EQ(0, other);
  Advance(599);
  EXPECT_EQ(0, other);
  Advance(1);
  EXPECT_EQ(1, other);
  Advance(3000);
  EXPECT_EQ(1, other);  // delivered once
  platform::clock::UseReal();

  // Across the counter's wrap.
  MiniNotifyThrottle::Get().Reset();
  // Starts 300 ms before the 32-bit tick count wraps. After 1000 ms the counter reads 700, yet the
  // elapsed time modulo 2^32 is still 1000, so the second change must repaint at once. The third
  // comes 500 ms into the new interval and is held for the other 500.
  platform::clock::UseManual((uint64_t{1} << 32) - 300);
  small = 0;
  hundred->NotifyDataChanged();
  Advance(1000);  // GetTickCount is past zero now
  hundred->NotifyDataChanged();
  EXPECT_EQ(2, small);
  Advance(500);
  hundred->NotifyDataChanged();
  Advance(500);
  EXPECT_EQ(3, small);
  platform::clock::UseReal();
}

TEST_F(MiniZxgModelTest, DeletingTheLastStockWithARowSelectedShowsTheComposite) {
  SetPlates({{0, {Stock(1, L"600000")}}});
  MiniGridCtrl grid;
  RecordingHandler handler;
  // The test gives up ownership here and hands the model to the grid. The raw pointer is kept only
  // to drive the model directly.
  auto* model = Model(0).release();
  grid.setDataModel(model, true);
  model->SetGrid(&grid);
  model->SetHandler(&handler);
  grid.SetCurrentRow(0);
  SetPlates({{0, {}}});
  ASSERT_EQ(1u, handler.selected.size());
  EXPECT_EQ(1, handler.selected[0].first);
  EXPECT_EQ(L"000001", handler.selected[0].second);
  // A select of a row names it to the handler.
  SetPlates({{0, {Stock(0, L"000001")}}});
  // The grid had a row selected: the plate's first row is selected again, and named.
  ASSERT_EQ(2u, handler.selected.size());
  EXPECT_EQ(0, grid.GetCurrentRow());
  // Row 0 is already current, yet selecting it must name it again, hence a third entry. Its market
  // 0 tells the stock from the composite, which has the same code in market 1.
  model->OnSelect(0, 0);
  ASSERT_EQ(3u, handler.selected.size());
  EXPECT_EQ(L"000001", handler.selected[2].second);
  EXPECT_EQ(0, handler.selected[2].first);
}

}  // namespace
}  // namespace mini_watch_test
