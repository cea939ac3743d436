// The sector model against the local quote server and the real store, over a block-file
// fixture: the sectors of each kind, the "---" of a sector that has not traded, a reload of
// the block files, and what starting and destroying a model send.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/overview/hushen/grid_model_rmbk.h"
#include "testing/app_fixture/app_fixture.h"

namespace {

namespace structs = data_center::structs;
using data_center_testing::Gbk;
using Strings = std::vector<std::string>;

// The file lists the kinds out of the order the all-sectors kind shows them in.
std::string SectorFile(bool with_new_concept) {
  // A BlockID is the market base plus the six-digit code: 800880201 is 800000000 + 880201, which
  // the tests expect as "8:880201". The securities are written the same way, 100600030 being
  // 600030 of market 1.
  std::wstring xml =
      L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<SecurityBlocks>\n"
      L" <SecurityBlock BlockID=\"800880201\" BlockName=\"上海\" BlockTypeName=\"地区板块\">"
      L"<Security>100600030</Security></SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880301\" BlockName=\"银行\" BlockTypeName=\"行业板块\">"
      L"<Security>100600000</Security><Security>200000001</Security></SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880400\" BlockName=\"大盘\" BlockTypeName=\"风格板块\"/>\n"
      L" <SecurityBlock BlockID=\"800880311\" BlockName=\"新能源\" BlockTypeName=\"概念板块\">"
      L"<Security>100600000</Security></SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880302\" BlockName=\"券商\" BlockTypeName=\"行业板块\">"
      L"<Security>100600030</Security></SecurityBlock>\n";
  // The second version of the file adds one sector, 880312, of the same kind as 880311, so a
  // reload shows as exactly one more row in kind 2.
  if (with_new_concept) {
    xml += L" <SecurityBlock BlockID=\"800880312\" BlockName=\"芯片\" BlockTypeName=\"概念板块\">"
           L"<Security>100600000</Security></SecurityBlock>\n";
  }
  xml += L"</SecurityBlocks>\n";
  // The text is converted to match the encoding that the XML declaration names.
  return Gbk(xml.c_str());
}

// Sector-quote subscribe (+) or release (-) frames the server received.
size_t SectorFrames(qrvl_testing::quote::QuoteServer& server, char sign) {
  // The sign is escaped because a bare plus would be a repeat operator in the expression. The
  // anchor keeps frames that mention the sector base further on from being counted.
  const std::regex pattern(std::string("^800000000=\\") + sign);
  size_t n = 0;
  // The condition is a bool added as 0 or 1, so n is the number of matching frames; the type is
  // tested first and spares other frames the search.
  for (const qrvl_testing::quote::ClientMessage& f : server.Frames()) n += f.type == 10010 && std::regex_search(f.text, pattern);
  return n;
}

// Gives each test its own block folder and block data, and plugs that data into the shared store.
class GridModelRmbkTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The file has to exist before Init and LoadData read the folder, and the data has to be
    // loaded before the store is pointed at it.
    folder_.WriteCache("sector_SecuritySample.xml", SectorFile(false));
    blocks_.Init(folder_.HomeDir(), folder_.CacheDir());
    blocks_.LoadData();
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(&blocks_);
  }
  void TearDown() override {
    // The store is a singleton that outlives the fixture, while blocks_ is a member of it; without
    // this the store would keep a pointer to a destroyed object.
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(nullptr);
    AppFixture::TearDown();
  }
  // Turns each row into "market:code", for example "8:880301", so that a failed comparison prints
  // readable rows and also checks their order.
  static Strings Rows(GridModelRMBK& model) {
    std::vector<StockCodeItem> codes;
    model.GetRowCodes(codes, 0);
    Strings out;
    for (const StockCodeItem& c : codes) out.push_back(std::to_string(c.market) + ":" + WideToAnsi(c.code));
    return out;
  }

  data_center_testing::BlockFolder folder_;
  data_center::BlockFileData blocks_;
};

TEST_F(GridModelRmbkTest, EachKindListsItsSectorsAndTheAllKindOrdersThemByKind) {
  // Kind 0 gathers kinds 1 to 4 in that order, although the file starts with a sector of kind 3.
  // Kind 6 lists the given codes in the given order, and none for an empty list; kind 5 stays
  // empty even with a code. The column count is 11 in each case, rows or not.
  const struct {
    int kind;
    std::vector<std::string> codes;
    Strings rows;
  } cases[] = {
      {0, {}, {"8:880301", "8:880302", "8:880311", "8:880201", "8:880400"}},
      {1, {}, {"8:880301", "8:880302"}},
      {2, {}, {"8:880311"}},
      {3, {}, {"8:880201"}},
      {4, {}, {"8:880400"}},
      {6, {"880311", "880201"}, {"8:880311", "8:880201"}},
      {6, {}, {}},
      {5, {"880311"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    GridModelRMBK model;
    model.SetParam(c.kind, c.codes);
    EXPECT_EQ(c.rows, Rows(model));
    ASSERT_EQ(11, model.GetColumnCount());
  }
}

TEST_F(GridModelRmbkTest, AnUntradedSectorShowsDashesInItsTradeFiguresOnly) {
  auto* store = data_center::CPTDBEngine::GetInstance();
  // 880301 has a close but no trade today; 880302 has traded.
  std::vector<structs::StockHqItem> pushes;
  // Both sectors get a previous close of 1000, so the sole difference between them is the trade
  // data that 880302 receives below.
  for (const char* code : {"880301", "880302"}) {
    structs::StockHqItem push;
    push.shtKind = 3;
    push.shtMarket = 8;
    push.sCode = code;
    push.price.dPreClose = 1000;
    if (std::string(code) == "880302") {
      push.price.dNowPrice = push.price.dOpen = push.price.dHigh = push.price.dLow = 1010;
      push.price.lVolume = 5000;
      push.price.dAmount = 6e6;
    }
    pushes.push_back(push);
  }
  // The quotes are merged into the store before the model exists, so its first cells already see
  // them.
  std::vector<structs::HStockHq> merged;
  store->UpdateStockHq(pushes, {"stockHq", 0, 15, 0}, merged);

  GridModelRMBK model;
  model.SetParam(1, {});
  ASSERT_EQ((Strings{"8:880301", "8:880302"}), Rows(model));
  // These are column ids, not positions; the loop below translates each position through
  // SectorColumns().
  const std::vector<int> blanked = {2, 5, 6, 19, 43, 44, 45};
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    // Rebuilt by hand with the same code and name as the model's row, because the base class is
    // asked for the same cell as a reference.
    const HQGridRow record{8, row == 0 ? "880301" : "880302", row == 0 ? Gbk(L"银行") : Gbk(L"券商"), 0};
    GridModelHQBase::Quote quote;
    GridModelHQBase::Finance finance;
    GridModelHQBase::CodeInfo info;
    store->GetCurrStockData(8, record.sCode, quote);
    store->GetCWData(8, record.sCode, finance);
    store->GetMarketCodeInfo(8, record.sCode, info);
    for (int position = 0; position < model.GetColumnCount(); ++position) {
      const int id = model.SectorColumns()[static_cast<size_t>(position)].id;
      SCOPED_TRACE(id);
      std::wstring text;
      COLORREF colour = 0, background = 0;
      UINT format = 0;
      bool rich = false;
      ASSERT_EQ(0, model.GetCellData(row, position, false, text, colour, background, format, rich));
      // The qualified call bypasses any override in the sector model and gives the plain cell.
      // Cells that are not blanked must equal it in text and colour, which shows that the dashes
      // replace nothing else.
      const GridCellData base = model.GridModelHQBase::CreateDataCache(record, quote, finance, info, id);
      // Row 0 is 880301, the sector without a trade; in row 1 the same columns must keep their
      // figures.
      const bool dashes = row == 0 && std::find(blanked.begin(), blanked.end(), id) != blanked.end();
      if (dashes) {
        EXPECT_EQ(L"---", text);
        EXPECT_EQ(hq_colors::kDim, colour);
      } else {
        EXPECT_EQ(base.text, text);
        EXPECT_EQ(base.textColor, colour);
      }
    }
  }
  // The traded sector's change is a figure, not the blank.
  std::wstring change;
  COLORREF colour = 0, background = 0;
  UINT format = 0;
  bool rich = false;
  ASSERT_EQ(0, model.GetCellData(1, 2, false, change, colour, background, format, rich));
  EXPECT_NE(L"---", change);
  // A price of 1010 against a close of 1000 is a rise of 10 / 1000, or 1.00 percent.
  EXPECT_NE(std::wstring::npos, change.find(L"1.00"));
}

TEST_F(GridModelRmbkTest, ABlockFileReloadRebuildsTheRows) {
  GridModelRMBK model;
  model.SetParam(2, {});
  int refreshed = 0;
  // Counts the data-changed calls and ignores their arguments; it keeps a pointer to the test's
  // own counter, so the test can read the count afterwards.
  struct Counter {
    int* n;
    void On(INT_PTR, INT_PTR) { ++*n; }
  } counter{&refreshed};
  model.AddDataChangedHandler(new MemHandler<Counter>(&counter, &Counter::On));
  // Reads the rows once before the file changes, so that the later checks compare against a list
  // the model has already built.
  ASSERT_EQ((Strings{"8:880311"}), Rows(model));
  folder_.WriteCache("sector_SecuritySample.xml", SectorFile(true));
  // Reloading changes the block data alone. The rows must stay as they are until the signal,
  // raised by hand two lines below, tells the model; only then does 880312 appear.
  blocks_.Reload(L"sector_SecuritySample.xml");
  EXPECT_EQ((Strings{"8:880311"}), Rows(model)) << "rebuilt before the store's notice";
  data_center::GetBlockFilesReloadedSignal()(structs::ResultMsg{});
  EXPECT_EQ((Strings{"8:880311", "8:880312"}), Rows(model));
  EXPECT_GE(refreshed, 1) << "the grid was not told";
}

TEST_F(GridModelRmbkTest, AStartedModelHoldsTheSectorQuotesAndItsDestructionReleasesThemOnce) {
  // The baselines are taken once the link is up and the server has caught up, so frames from the
  // start of the program do not count as the model's.
  ASSERT_TRUE(WaitForLinkUp());
  ASSERT_TRUE(WaitForServerToCatchUp());
  const size_t subscribed = SectorFrames(quote_server(), '+');
  const size_t released = SectorFrames(quote_server(), '-');
  auto model = std::make_unique<GridModelRMBK>();
  model->SetParam(0, {});
  model->SetVisible(true);
  model->StartGetData();  // a second start asks nothing more
  // One more subscribe frame than before is expected, although the model was both made visible and
  // started explicitly.
  ASSERT_TRUE(RunUntil([&] { return SectorFrames(quote_server(), '+') == subscribed + 1; }));
  EXPECT_TRUE(model->registered());
  // Destroying the model is what must send the release; nothing else in the test stops it.
  model.reset();
  ASSERT_TRUE(RunUntil([&] { return SectorFrames(quote_server(), '-') == released + 1; }));
  // Waiting once more lets a surplus frame arrive before the final counts. Without it, a second
  // subscribe or release still on its way would go unnoticed.
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(subscribed + 1, SectorFrames(quote_server(), '+'));
  EXPECT_EQ(released + 1, SectorFrames(quote_server(), '-'));
}

}  // namespace
