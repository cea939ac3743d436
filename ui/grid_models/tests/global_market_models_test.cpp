// The global market models against the local quote server and block-list fixtures: per model and
// category the columns, the rows (members of held markets only) and what the feed became (a
// block counted by the quote service, or a refused registration that is not recorded and sends
// no frame); then the family's own cells over hand-made store records.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/datacenter_manager.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/grid_models/global_market_models.h"
#include "ui/grid_models/tests/grid_model_test_util.h"
#include "ui/grid_models/tests/link_loss_fixture.h"

namespace {

namespace structs = data_center::structs;
using global_market::GlobalMarketModel;
using grid_model_tests::ReadCell;

// One block of a block-list file with its members (market, code).
std::string BlockXml(const std::string& id, const std::vector<std::pair<int, std::string>>& members) {
  // Ids and codes go in unescaped, so they must not contain XML special characters; the tests pass
  // digits only.
  std::string xml = "<SBlock><BlockID>" + id + "</BlockID>";
  for (const auto& [market, code] : members)
    xml += "<SStock><Market>" + std::to_string(market) + "</Market><StockID>" + code + "</StockID></SStock>";
  return xml + "</SBlock>";
}

// Every block the models read: 600000 is held, 00700 (market 2) is not, and 999999 is no code of
// the store.
const std::vector<std::pair<int, std::string>> kMembers = {{1, "600000"}, {2, "00700"}, {1, "999999"}};

// Gives every block the same members, so a row count does not depend on which block a category
// reads.
std::string BlockFile(const std::vector<std::string>& ids) {
  std::string xml = "<SBlock_ROOT>";
  for (const std::string& id : ids) xml += BlockXml(id, kMembers);
  return xml + "</SBlock_ROOT>";
}

// The key of a block in the quote service's bookkeeping, as a model's block request makes it.
std::set<int32_t> Holders(int16_t market, const std::string& code, int32_t kind = 48, int32_t env = 2) {
  structs::RegBlock2Stock_req req;
  req.market = market;
  req.vBlockCode = {code};
  req.eStockHqData = kind;
  req.eStockDataEnv = env;
  const auto& holders = data_center::DataCenterManager::GetInstance()->blockKeyHolders();
  auto it = holders.find(data_center::DataCenterManager::BlockKeyOf(req, 0));
  // A block without an entry gives an empty set, which the tests read as held by nobody.
  return it == holders.end() ? std::set<int32_t>{} : it->second;
}

// Adds block-list files and a loaded BlockFileData to the link-loss fixture. The store gets only a
// raw pointer to it, so the fixture owns the object and has to detach it before it dies.
class GlobalMarketModelsTest : public grid_model_tests::LinkLossFixture {
 protected:
  void SetUp() override {
    LinkLossFixture::SetUp();
    // The code table the rows are checked against.
    ImportMarketDataFiles();
    const std::filesystem::path dir = std::filesystem::path(TempDir()) / "global_blocks";
    std::filesystem::create_directories(dir / "home");
    std::filesystem::create_directories(dir / "cache");
    const struct {
      const char* name;
      std::vector<std::string> blocks;
    } files[] = {
        {"QRVL_HK.xml", {"5004210006", "5004210007", "5004210004", "5004210001", "5004210002", "5004210003"}},
        {"QRVL_US.xml", {"5004310012", "5004310001"}},
        {"QRVL_CNJJ.xml", {"5004610001", "5004610002", "5004610003", "5004620004", "5004620005", "5004620026",
                           "5004620002"}},
        {"QRVL_ForexBlock.xml", {"5004910004", "5004910005"}},
    };
    // The temporary stream closes at the end of each statement, so every file is complete on disk
    // before LoadData runs.
    for (const auto& f : files) std::ofstream(dir / "cache" / f.name, std::ios::binary) << BlockFile(f.blocks);
    // The file names must match those written above. The files exist only under "cache"; "home"
    // stays empty.
    blocks_ = std::make_unique<data_center::BlockFileData>(std::map<int32_t, std::wstring>{
        {2, L"QRVL_HK.xml"}, {8, L"QRVL_US.xml"}, {10, L"QRVL_CNJJ.xml"}, {17, L"QRVL_ForexBlock.xml"}});
    blocks_->Init(Utf8ToWide((dir / "home").string()) + L"/", Utf8ToWide((dir / "cache").string()) + L"/");
    blocks_->LoadData();
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(blocks_.get());
  }
  void TearDown() override {
    // Detached here because blocks_ is destroyed with the fixture after TearDown, which would
    // leave the store with a dangling pointer. The models are locals of the test bodies and are
    // already gone by now.
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(nullptr);
    LinkLossFixture::TearDown();
  }
  std::unique_ptr<data_center::BlockFileData> blocks_;
};

using Factory = std::function<std::unique_ptr<GlobalMarketModel>()>;
// Lets a case table name a model type as a value; each call of the factory builds a fresh model,
// so no state passes from one case to the next.
template <class Model>
Factory Make() {
  return [] { return std::make_unique<Model>(); };
}

// "id" for a column of the table's width, "id:width" for one the model widens.
std::string ColumnsOf(GlobalMarketModel& model) {
  std::string out;
  for (const GridColumnDef& column : model.columns()) {
    if (!out.empty()) out += ",";
    out += std::to_string(column.id);
    // The table's own width is the reference: "0,1:160,2" means that column 1 is 160 wide while
    // columns 0 and 2 keep their table widths.
    if (column.width != CopyGridColumn(column.id, L"").width) out += ":" + std::to_string(column.width);
  }
  return out;
}

// Runs each case through the life of a model: SetType builds columns and rows, StartGetData
// creates the feed, and destruction must give back what the feed held.
TEST_F(GlobalMarketModelsTest, EachCategoryBuildsItsColumnsRowsAndFeed) {
  // Hong Kong keeps these columns even for category 6, which has neither rows nor a feed, whereas
  // gold and futures outside their tables expect no columns at all.
  const std::string kHongKong = "0,1:160,2,3,4,19,5,6,18,29,30,31,28";
  const std::string kFunds = "0,1,2,3,4,19,17,5,6,16,18";
  // A refused full feed exists but its type stays unregistered. A counted block has one holder, a
  // refused block has a feed but no holder, and kNoFeed means that neither feed object was
  // created.
  enum Outcome { kRefusedFull, kCountedBlock, kRefusedBlock, kNoFeed };
  struct Case {
    const char* what;
    Factory make;
    int category;
    std::string columns;
    size_t rows;  // 600000 for every block of a held list
    Outcome outcome;
    int16_t market;
    const char* block;
    int32_t type;  // of a full feed
    // Kind and environment go into the request from which Holders makes its key, so they must
    // equal what the model sends; the basic rates case replaces the defaults with 15 and 0.
    int32_t kind = 48;
    int32_t env = 2;
  } cases[] = {
      {"Hong Kong main board", Make<GridModelGanggu>(), 0, kHongKong, 1, kRefusedFull, 2, nullptr, 37},
      {"Hong Kong growth board", Make<GridModelGanggu>(), 1, kHongKong, 1, kRefusedFull, 2, nullptr, 38},
      {"Hong Kong A+H, a market the store lacks", Make<GridModelGanggu>(), 2, kHongKong, 1, kRefusedBlock, 2,
       "5004210004", 0},
      {"Hong Kong outside the table", Make<GridModelGanggu>(), 6, kHongKong, 0, kNoFeed, 0, nullptr, 0},
      {"Shanghai gold: market 49 is not held", Make<GridModelHuangjin>(), 0,
       "0,1:130,2,3,4,5,6,32,33,19,18,29,30,31,28,36,34,35", 0, kRefusedFull, 49, nullptr, 24},
      {"world gold", Make<GridModelHuangjin>(), 1, "0,1:130,2,3,4,29,30,31,28,34,35", 0, kRefusedFull, 9, nullptr,
       25},
      {"gold outside the table", Make<GridModelHuangjin>(), 2, "", 0, kNoFeed, 0, nullptr, 0},
      {"Shanghai and Shenzhen funds", Make<GridModelJijin>(), 0, kFunds, 1, kRefusedFull, 0, nullptr, 9},
      {"Shanghai funds", Make<GridModelJijin>(), 1, kFunds, 1, kRefusedFull, 0, nullptr, 9100},
      {"ETF", Make<GridModelJijin>(), 3, kFunds, 1, kCountedBlock, 0, "5004620004", 0},
      {"money funds, the Shenzhen funds' block", Make<GridModelJijin>(), 7, kFunds, 1, kCountedBlock, 0,
       "5004610003", 0},
      {"US famous stocks", Make<GridModelMeigu>(), 0, "0,1:230,2,3,4,5,6,18,29:110,30:110,31:110,28:110", 1,
       kRefusedFull, 15, nullptr, 50},
      {"US Chinese stocks", Make<GridModelMeigu>(), 1, "0,1:230,2,3,4,5,6,18,29:110,30:110,31:110,28:110", 1,
       kRefusedBlock, 15, "5004310001", 0},
      {"basic rates", Make<GridModelWaihui>(), 0, "0,1:150,2,3,4,18,37,38,29,30,31,28", 1, kRefusedBlock, 39,
       "5004910004", 0, 15, 0},
      {"futures", Make<GridModelQihuo>(), 2, "", 0, kNoFeed, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaughtUpFrames();
    // The baseline is taken anew for each case, after the previous model has been destroyed, so
    // the later comparison covers this model's own starts only.
    const size_t frames = grid_model_tests::SubscribeFrames(quote_server());
    std::unique_ptr<GlobalMarketModel> model = c.make();
    model->SetType(c.category);
    EXPECT_EQ(c.columns, ColumnsOf(*model));
    // Fatal, because the cell read below needs a row to exist. Of the three members only 600000
    // can become a row, hence 1 or 0.
    ASSERT_EQ(static_cast<int>(c.rows), model->GetRowCount());
    if (c.rows) {
      EXPECT_EQ(L"600000", ReadCell(*model, 0, 0).text);
    }

    model->StartGetData();
    // The second start must add nothing. Holders are a set of request ids, so another registration
    // under a new id would show as 2 instead of 1.
    model->StartGetData();
    switch (c.outcome) {
      case kRefusedFull:
        // The null checks are fatal since the next line dereferences the feed; a failure ends the
        // whole test, not just this case.
        ASSERT_NE(nullptr, model->full_feed());
        EXPECT_FALSE(model->full_feed()->registered(c.type));
        break;
      case kCountedBlock:
      case kRefusedBlock:
        ASSERT_NE(nullptr, model->block_feed());
        // The feed's own view and the service's bookkeeping are checked against each other: both
        // must agree on whether the block is held.
        EXPECT_EQ(c.outcome == kCountedBlock, model->block_feed()->registered(c.block));
        EXPECT_EQ(c.outcome == kCountedBlock ? 1u : 0u, Holders(c.market, c.block, c.kind, c.env).size());
        break;
      case kNoFeed:
        EXPECT_EQ(nullptr, model->full_feed());
        EXPECT_EQ(nullptr, model->block_feed());
        break;
    }
    // Neither a refused type nor a block registration puts a frame on the wire.
    CaughtUpFrames();
    EXPECT_EQ(frames, grid_model_tests::SubscribeFrames(quote_server()));
    // The model is destroyed without being hidden first, so its destruction alone has to release
    // the block.
    model.reset();
    // Cases without a block carry a null pointer, from which the std::string parameter of Holders
    // must not be built.
    if (c.block) {
      EXPECT_TRUE(Holders(c.market, c.block, c.kind, c.env).empty());
    }
  }
}

// Follows the holder count of one block through two models: 2 when both are shown, 1 after one
// hides, 2 when it returns, 0 when both are hidden.
TEST_F(GlobalMarketModelsTest, TwoFundModelsOfOneBlockShareItsCountAndHidingReleasesAndShowingRegistersOnce) {
  GridModelJijin main_window, secondary_window;
  main_window.SetType(5);
  secondary_window.SetType(5);
  main_window.SetVisible(true);
  secondary_window.SetVisible(true);
  EXPECT_EQ(2u, Holders(0, "5004620026").size());

  main_window.SetVisible(false);
  // Hiding a hidden model must not release again: the count has to stop at 1, which is the other
  // model's hold.
  main_window.SetVisible(false);
  EXPECT_EQ(1u, Holders(0, "5004620026").size());
  main_window.SetVisible(true);
  // Showing a visible model again must not register a second time, or the count would reach 3.
  main_window.SetVisible(true);
  EXPECT_EQ(2u, Holders(0, "5004620026").size());
  main_window.SetVisible(false);
  secondary_window.SetVisible(false);
  EXPECT_TRUE(Holders(0, "5004620026").empty());
}

TEST_F(GlobalMarketModelsTest, AModelShownBeforeTheLinkIsUpGoesLiveWhenItComes) {
  qrvl_testing::quote::QuoteServer second;
  TakeTheLinkDown(&second);
  // A fatal assertion inside the helper only leaves the helper, so the test has to stop itself
  // here.
  if (HasFatalFailure()) return;
  GridModelJijin model;
  model.SetType(4);
  model.SetVisible(true);
  // The feed object already exists while the link is down; only its registration is outstanding,
  // so the service lists no holder yet.
  ASSERT_NE(nullptr, model.block_feed());
  EXPECT_TRUE(Holders(0, "5004620005").empty());

  second.SetLogin(qrvl_testing::quote::QuoteServer::Login::kAcceptAll);
  // The registration follows from the login on the second server, not from a call made here, so
  // the test runs until the feed reports it.
  ASSERT_TRUE(RunUntil([&] { return model.block_feed()->registered("5004620005"); }, 30000));
  EXPECT_EQ(1u, Holders(0, "5004620005").size());
  model.SetVisible(false);
  EXPECT_TRUE(Holders(0, "5004620005").empty());
}

// A quote of |code| with the values a cell case sets.
struct QuoteCase {
  const char* what;
  Factory make;
  int category;
  std::string code;
  int column;
  std::function<void(structs::HStockHq&)> set;
  std::wstring text;
  COLORREF colour;
};

// Builds single cells straight from made-up quotes, without model rows or a feed, so codes such as
// "AAPL" need not be in the store. The cases set the cells that a market model overrides beside
// those it leaves to the base.
TEST_F(GlobalMarketModelsTest, TheFamilysOwnCellsAndTheBaseCellsTheyLeave) {
  const COLORREF kDim = RGB(188, 191, 196);
  // The open of 10.2 equals the previous settlement but lies above the previous close of 10.0. The
  // same figure therefore tells the two rules apart: dim for gold, which compares with the
  // settlement, and red for Hong Kong, which compares with the close.
  const auto traded = [](structs::HStockHq& q) {
    q.dNowPrice = 10.5;
    q.dOpen = 10.2;
    q.dHigh = 10.8;
    q.dLow = 9.9;
    q.dPreClose = 10.0;
    q.dChange = 0.5;
    // Prints as 12.5万 everywhere, since 125000 / 10000 = 12.5; only the unit after it and the
    // colour differ between the models.
    q.lVolume = 125000;
    q.dExtValue[0] = 10.2;             // previous settlement
    // Below 2^53, so the double holds it exactly and the expected text can be compared digit by
    // digit.
    q.dExtValue[2] = 5000000000123.0;  // open interest past 32 bits
    q.dExtDiff = -300;
    q.depth.shtTradeStatus = 0;
  };
  const auto suspended = [traded](structs::HStockHq& q) {
    // Must come before the status is set, because it writes 0 there. All prices stay filled in, so
    // the "---" expected below can only come from the status.
    traded(q);
    q.depth.shtTradeStatus = 9;
  };
  const QuoteCase cases[] = {
      {"silver is priced by the kilogram", Make<GridModelHuangjin>(), 0, "Ag(T+D)", 34, traded, L"千克",
       RGB(212, 212, 212)},
      {"other Shanghai gold by the gram", Make<GridModelHuangjin>(), 0, "Au(T+D)", 34, traded, L"克",
       RGB(212, 212, 212)},
      {"Au99.99 has no open interest", Make<GridModelHuangjin>(), 0, "Au99.99", 32, traded, L"---", kDim},
      {"Au99.99 has no change of it", Make<GridModelHuangjin>(), 0, "Au99.99", 33, traded, L"---", kDim},
      {"Au99.99 has no settlement", Make<GridModelHuangjin>(), 0, "Au99.99", 36, traded, L"---", kDim},
      {"5125 in taels", Make<GridModelHuangjin>(), 1, "5125", 34, traded, L"港两", RGB(212, 212, 212)},
      {"5125 in Hong Kong dollars", Make<GridModelHuangjin>(), 1, "5125", 35, traded, L"港元", RGB(212, 212, 212)},
      {"world gold in dollars", Make<GridModelHuangjin>(), 1, "GC", 35, traded, L"美元", RGB(212, 212, 212)},
      {"a 64-bit open interest whole", Make<GridModelHuangjin>(), 0, "Au(T+D)", 32, traded, L"5000000000123",
       RGB(191, 198, 87)},
      {"a falling open interest", Make<GridModelHuangjin>(), 0, "Au(T+D)", 33, traded, L"-300", RGB(49, 237, 36)},
      {"open equal to the settlement", Make<GridModelHuangjin>(), 0, "Au(T+D)", 29, traded, L"10.20", kDim},
      {"high above the settlement", Make<GridModelHuangjin>(), 0, "Au(T+D)", 30, traded, L"10.80",
       RGB(234, 40, 39)},
      {"low below the settlement", Make<GridModelHuangjin>(), 0, "Au(T+D)", 31, traded, L"9.90", RGB(49, 237, 36)},
      {"Hong Kong open against the close, the base's rule", Make<GridModelGanggu>(), 0, "00700", 29, traded,
       L"10.20", RGB(234, 40, 39)},
      {"Hong Kong volume in shares", Make<GridModelGanggu>(), 0, "00700", 5, traded, L"12.5万股",
       RGB(191, 198, 87)},
      {"US volume in shares", Make<GridModelMeigu>(), 0, "AAPL", 5, traded, L"12.5万股", RGB(191, 198, 87)},
      {"gold volume in shares", Make<GridModelHuangjin>(), 0, "Au(T+D)", 5, traded, L"12.5万股",
       RGB(191, 198, 87)},
      {"fund volume in lots, the base's cell", Make<GridModelJijin>(), 0, "510050", 5, traded, L"12.5万手",
       RGB(2, 226, 244)},
      {"a rising last price", Make<GridModelJijin>(), 0, "510050", 3, traded, L"10.50", RGB(234, 40, 39)},
      {"suspended: an overridden cell in the dim colour", Make<GridModelGanggu>(), 0, "00700", 3, suspended,
       L"---", kDim},
      {"suspended: a base cell in the base's grey", Make<GridModelGanggu>(), 0, "00700", 2, suspended, L"---",
       RGB(153, 153, 153)},
  };
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<GlobalMarketModel> model = c.make();
    model->SetType(c.category);
    // The market is 1 in every case, even for "00700" and "AAPL", so differences between the
    // expected cells come from the model, category, code, column and quote, not from the row's
    // market.
    HQGridRow row{1, c.code, "NAME", 0};
    structs::HStockHq quote;
    c.set(quote);
    GridModelHQBase::CodeInfo info;
    // Two decimals make the price 10.5 show as "10.50" and 9.9 as "9.90".
    info.cDecimals = 2;
    const GridCellData cell = model->CreateDataCache(row, quote, GridModelHQBase::Finance{}, info, c.column);
    EXPECT_EQ(c.text, cell.text);
    EXPECT_EQ(c.colour, cell.textColor);
  }
}

}  // namespace
