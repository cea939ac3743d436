// The block models: the leading block of each hot block with its cells and a safe sort, and the
// blocks of a stock rebuilt from a real block-file reload, refreshed by a block-members answer
// on the hub, with the market status written to the log only when it changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/log4cplus_narrow.h"
#include "ui/grid_models/tool_pages/block_models.h"
#include "ui/grid_models/tool_pages/tests/tool_test_util.h"

namespace {

using data_web_signal::LeadingBlockItem;
using tool_test::CellAt;
using tool_test::RowCodes;

// The cell colours, short for the tables.
constexpr COLORREF kLbFig = tool_test::kFigure;
constexpr COLORREF kLbRed = hq_colors::kRed;
constexpr COLORREF kLbGreen = hq_colors::kGreen;
constexpr COLORREF kLbGrey = hq_colors::kGrey;
constexpr COLORREF kLbYellow = hq_colors::kYellow;


// The block file: block id (market 8 base), name, kind and member identifiers.
struct FileBlock {
  const wchar_t* id;
  const wchar_t* name;
  const wchar_t* kind;
  std::vector<const wchar_t*> members;
};

std::string SecuritySample(const std::vector<FileBlock>& blocks) {
  std::wstring xml = L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<SecurityBlocks>\n";
  for (const FileBlock& b : blocks) {
    xml += std::wstring(L" <SecurityBlock BlockID=\"") + b.id + L"\" BlockName=\"" + b.name + L"\" BlockTypeName=\"" +
           b.kind + L"\">";
    for (const wchar_t* m : b.members) xml += std::wstring(L"<Security>") + m + L"</Security>";
    xml += L"</SecurityBlock>\n";
  }
  return data_center_testing::Gbk((xml + L"</SecurityBlocks>\n").c_str());
}

// The store with named shares and blocks, and a block file of its own in place of the
// process-wide one.
class BlockModelTest : public tool_test::SeededStoreTest {
 protected:
  static constexpr const wchar_t* kFile = L"sector_SecuritySample.xml";

  void SetUp() override {
    SeededStoreTest::SetUp();
    Names(1, {{"600000", "PFYH"}, {"600001", "HNGS"}, {"600002", "QYGF"}});
    Names(0, {{"000001", "PAYH"}, {"000002", "WKA"}, {"000003", "SMALL"}});
    // Type 8 reads the status of the block market's first part.
    Names(8,
          {{"880301", "YH"}, {"880302", "QS"}, {"880311", "XNY"}, {"880312", "XP"}, {"880313", "CN"},
           {"880501", "SWYH"}},
          8);
    WriteBlocks({
        {L"800880301", L"银行", L"行业板块", {L"100600000", L"100600001", L"200000001", L"100600099"}},
        {L"800880311", L"新能源", L"概念板块", {L"200000002", L"200000003"}},
        {L"800880313", L"储能", L"概念板块", {L"100600000"}},
        {L"800880312", L"芯片", L"概念板块", {L"200000002"}},
        {L"800880501", L"申万银行", L"申万一级行业", {L"100600000"}},
    });
    blocks_->Init(folder_.HomeDir(), folder_.CacheDir());
    blocks_->LoadData();
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(blocks_.get());
  }
  void TearDown() override {
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(&data_center::BlockFileData::GetInstance());
    SeededStoreTest::TearDown();
  }
  void WriteBlocks(const std::vector<FileBlock>& blocks) {
    folder_.WriteCache("sector_SecuritySample.xml", SecuritySample(blocks));
  }
  // A quote with its circulating value (0: none sent).
  static void Quote(int16_t market, const std::string& code, double last, double pre_close, double circ = 0,
                    char status = 0) {
    data_center::structs::StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = market;
    item.sCode = code;
    item.price.dNowPrice = item.price.dHigh = item.price.dLow = last;
    item.price.dPreClose = item.price.dOpen = pre_close;
    item.price.lVolume = 1000;
    item.price.dAmount = 1e6;
    item.depth.cTradeStatus = status;
    item.stat.dTotalMarketValue = circ * 2;
    item.stat.dCirculateValue = circ;
    std::vector<data_center::structs::HStockHq> merged;
    data_center::CPTDBEngine::GetInstance()->UpdateStockHq({item}, {"stockHq", 0, 15, 0}, merged);
  }

  data_center_testing::BlockFolder folder_;
  std::unique_ptr<data_center::BlockFileData> blocks_ =
      std::make_unique<data_center::BlockFileData>(std::map<int32_t, std::wstring>{{8, kFile}});
};

LeadingBlockItem Hot(const std::string& code, int32_t heat) {
  LeadingBlockItem item;
  item.blockCode = code;
  item.blockHotValue = heat;
  return item;
}

// Counts data-changed notifications.
class BlockChangeCounter {
 public:
  void OnChanged(INT_PTR, INT_PTR) { ++changes; }
  int changes = 0;
};

TEST_F(BlockModelTest, LeadingBlockCellsByLeader) {
  // 880301: values 5e9, 8e9 and 2e9, the largest rising less than the others.
  Quote(1, "600000", 10.9, 10, 5e9);
  Quote(1, "600001", 10.25, 10, 8e9);
  Quote(0, "000001", 12, 10, 2e9);
  // 880311: 000002 has no quote and must not outrank a small but real value.
  Quote(0, "000003", 9.5, 10, 1e6);
  // The blocks' own quotes: -0.004 % and a suspended block. 880301 is listed twice: both of its
  // rows show the later item.
  Quote(8, "880301", 999.96, 1000);
  Quote(8, "880311", 1100, 1000, 0, 9);

  GridModelLeadingBlock model;
  model.SetData({Hot("880301", 90), Hot("880311", 80), Hot("880312", 70), Hot("880399", 60), Hot("880301", 50)});
  struct Row {
    std::vector<std::wstring> texts;  // columns 117, 118, 119, 120, 121, 3, 2
    std::vector<COLORREF> colours;
  } rows[] = {
      {{L"YH", L"50", L"0.00%", L"HNGS", L"600001", L"10.25", L"+2.50%"},
       {kLbFig, kLbFig, kLbGreen, kLbYellow, kLbFig, kLbRed, kLbRed}},
      {{L"XNY", L"80", L"---", L"SMALL", L"000003", L"9.50", L"-5.00%"},
       {kLbFig, kLbFig, kLbGrey, kLbYellow, kLbFig, kLbGreen, kLbGreen}},
      // Only a member without a quote: no leader.
      {{L"XP", L"70", L"---", L"---", L"---", L"---", L"---"},
       {kLbFig, kLbFig, kLbGrey, kLbGrey, kLbGrey, kLbGrey, kLbGrey}},
      // A block the block file does not list, nor the code table.
      {{L"", L"60", L"---", L"---", L"---", L"---", L"---"},
       {kLbFig, kLbFig, kLbGrey, kLbGrey, kLbGrey, kLbGrey, kLbGrey}},
      // Listed twice: the same item and leader.
      {{L"YH", L"50", L"0.00%", L"HNGS", L"600001", L"10.25", L"+2.50%"},
       {kLbFig, kLbFig, kLbGreen, kLbYellow, kLbFig, kLbRed, kLbRed}},
  };
  ASSERT_EQ(7, model.GetColumnCount());
  ASSERT_EQ(5, model.GetRowCount());
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 7; ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
      const tool_test::ReadCell cell = CellAt(model, r, c);
      EXPECT_EQ(rows[r].texts[static_cast<size_t>(c)], cell.text);
      EXPECT_EQ(rows[r].colours[static_cast<size_t>(c)], cell.color);
    }
  }
  BlockLeader leader;
  ASSERT_TRUE(model.FindBlockLeader("880301", leader));
  EXPECT_EQ("600001", leader.code);
  EXPECT_FALSE(model.FindBlockLeader("880312", leader));
  EXPECT_EQ(50, model.FindBlockItem("880301").blockHotValue);

  // The leader is fixed at SetData; its price follows the store.
  Quote(1, "600000", 11, 10, 9e9);
  Quote(1, "600001", 9.9, 10, 8e9);
  model.RefreshData();
  EXPECT_EQ(L"HNGS", CellAt(model, 0, 3).text);
  EXPECT_EQ(L"9.90", CellAt(model, 0, 5).text);
  EXPECT_EQ(hq_colors::kGreen, CellAt(model, 0, 5).color);
  EXPECT_EQ(L"-1.00%", CellAt(model, 0, 6).text);
}

TEST_F(BlockModelTest, LeadingBlockSortPutsLeaderlessRowsLast) {
  Quote(1, "600001", 10.25, 10, 8e9);  // leads 880301
  Quote(0, "000003", 9.5, 10, 1e6);    // leads 880311
  Quote(8, "880301", 990, 1000);
  Quote(8, "880311", 1020, 1000);
  const std::vector<LeadingBlockItem> items{Hot("880312", 70), Hot("880301", 90), Hot("880399", 60),
                                            Hot("880311", 80)};
  // Each sort starts from the reply order; rows without a key keep it (880312 before 880399).
  struct Case {
    int column;
    bool ascending;
    std::vector<std::string> order;
  } cases[] = {
      {3, true, {"880301", "880311", "880312", "880399"}},   // leaders HNGS, SMALL
      {3, false, {"880311", "880301", "880312", "880399"}},
      {4, true, {"880311", "880301", "880312", "880399"}},   // 000003, 600001
      {4, false, {"880301", "880311", "880312", "880399"}},
      {5, true, {"880311", "880301", "880312", "880399"}},   // 9.50, 10.25
      {6, false, {"880301", "880311", "880312", "880399"}},  // 2.5 %, -5 %
      {1, true, {"880399", "880312", "880311", "880301"}},   // heat
      {2, false, {"880311", "880301", "880312", "880399"}},  // the blocks' own changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << (c.ascending ? " up" : " down"));
    GridModelLeadingBlock model;
    model.SetData(items);
    int current = 0;
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(c.column, c.ascending, current, selection));
    EXPECT_EQ(c.order, RowCodes(model));
  }
}

TEST_F(BlockModelTest, LeadingBlockRefreshesOnEveryFullMarketAnswerForItsWholeLife) {
  BlockChangeCounter counter;
  const data_center::structs::RegType2StockSimple_ans answer;
  data_center::structs::ResultMsg failed{};
  failed.code = 1;
  {
    GridModelLeadingBlock model;  // never shown: the page keeps the boards registered
    model.AddDataChangedHandler(new MemHandler<BlockChangeCounter>(&counter, &BlockChangeCounter::OnChanged));
    model.SetData({Hot("880301", 1)});
    data_center::GetType2StockSimpleSignal().emit(answer, {}, {});
    EXPECT_EQ(1, counter.changes);
    data_center::GetType2StockSimpleSignal().emit(answer, {}, failed);
    EXPECT_EQ(1, counter.changes);
    model.SetVisible(true);
    model.SetVisible(false);
    data_center::GetType2StockSimpleSignal().emit(answer, {}, {});
    EXPECT_EQ(2, counter.changes);
  }
  // Gone with the model: an answer after it reaches nothing.
  data_center::GetType2StockSimpleSignal().emit(answer, {}, {});
  EXPECT_EQ(2, counter.changes);
}

// Lines of the client log that contain a text, while it lives.
class GgbkLogLines {
 public:
  explicit GgbkLogLines(std::string text) : appender_(new Appender(std::move(text))) {
    log4cplus::Logger logger = log4cplus::Logger::getInstance("client");
    old_level_ = logger.getLogLevel();
    logger.setLogLevel(log4cplus::TRACE_LOG_LEVEL);
    logger.addAppender(log4cplus::SharedAppenderPtr(appender_));
  }
  ~GgbkLogLines() {
    log4cplus::Logger logger = log4cplus::Logger::getInstance("client");
    logger.removeAppender(log4cplus::SharedAppenderPtr(appender_));
    logger.setLogLevel(old_level_);
  }
  std::vector<std::string> lines() const { return appender_->lines; }

 private:
  class Appender : public log4cplus::Appender {
   public:
    explicit Appender(std::string text) : text_(std::move(text)) {}
    ~Appender() override { destructorImpl(); }
    void close() override {}
    std::vector<std::string> lines;

   protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override {
      if (event.getMessage().find(text_) != std::string::npos) lines.push_back(event.getMessage());
    }

   private:
    std::string text_;
  };
  Appender* appender_;
  log4cplus::LogLevel old_level_;
};

TEST_F(BlockModelTest, BlocksOfAStockFollowTheBlockFile) {
  auto* model = new GridModelGGBK;  // owned by the grid in the program; here by the test
  std::unique_ptr<GridModelGGBK> owner(model);
  BlockChangeCounter counter;
  model->AddDataChangedHandler(new MemHandler<BlockChangeCounter>(&counter, &BlockChangeCounter::OnChanged));
  model->SetStock(1, L"600000");
  EXPECT_EQ((std::vector<std::string>{"880301", "880313", "880501"}), RowCodes(*model));
  const std::vector<std::wstring> titles{L"名称", L"代码", L"涨幅", L"板块"};
  for (int c = 0; c < 4; ++c) {
    std::wstring title;
    COLORREF colour = 0, back = 0;
    UINT format = 0;
    model->GetHeaderData(c, title, colour, back, format);
    EXPECT_EQ(titles[static_cast<size_t>(c)], title);
  }
  const std::vector<std::wstring> kinds{L"行业板块", L"概念板块", L"申万一级"};
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(kinds[static_cast<size_t>(r)], CellAt(*model, r, 3).text);
    EXPECT_EQ(hq_colors::kLight, CellAt(*model, r, 3).color);
  }
  EXPECT_EQ(L"银行", CellAt(*model, 0, 0).text);  // the block file's name

  // The file changes on disk and the store reloads it: the rows follow, for the same stock.
  WriteBlocks({
      {L"800880312", L"芯片", L"概念板块", {L"100600000"}},
      {L"800880301", L"银行", L"行业板块", {L"100600001"}},
      {L"800880302", L"券商", L"行业板块", {L"100600000"}},
  });
  const int before = counter.changes;
  data_center::CPTDBEngine::GetInstance()->ReloadBlockFile(kFile);
  EXPECT_EQ(before + 1, counter.changes);
  EXPECT_EQ((std::vector<std::string>{"880312", "880302"}), RowCodes(*model));
  EXPECT_EQ(L"芯片", CellAt(*model, 0, 0).text);

  // A stock in no block: no rows.
  GridModelGGBK none;
  none.SetStock(0, L"000009");
  EXPECT_EQ(0, none.GetRowCount());
}

TEST_F(BlockModelTest, BlocksOfAStockRefreshOnABlockMembersAnswerWhileLive) {
  GridModelGGBK model;
  BlockChangeCounter counter;
  model.AddDataChangedHandler(new MemHandler<BlockChangeCounter>(&counter, &BlockChangeCounter::OnChanged));
  model.SetStock(1, L"600000");
  data_center::structs::RegBlock2Stock_ans members;
  members["880301"].resize(1);
  const data_center::structs::RegBlock2Stock_ans empty;
  const data_center::structs::ResultMsg ok{};
  data_center::structs::ResultMsg failed{};
  failed.code = 1;

  struct Step {
    const char* what;
    bool live;
    const data_center::structs::RegBlock2Stock_ans* answer;
    const data_center::structs::ResultMsg* result;
    int refreshes;
  } steps[] = {
      {"not live yet", false, &members, &ok, 0},
      {"members refresh", true, &members, &ok, 1},
      {"an empty answer does not", true, &empty, &ok, 0},
      {"a failed answer does not", true, &members, &failed, 0},
      {"stopped again", false, &members, &ok, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.live) {
      model.StartGetData();
    } else {
      model.StopGetData();
    }
    const int before = counter.changes;
    data_center::GetBlock2StockSignal().emit(*s.answer, {}, *s.result);
    EXPECT_EQ(before + s.refreshes, counter.changes);
  }
}

TEST_F(BlockModelTest, MarketStatusLineOnlyOnAChangeAcrossModels) {
  GridModelGGBK::ResetLoggedMarketStatusForTesting();
  Quote(8, "880301", 1010, 1000);
  GgbkLogLines log("GridModelGGBK::CreateDataCachemarketstatus:");
  auto* store = data_center::CPTDBEngine::GetInstance();
  struct Step {
    int status;  // of the block market's first part; -1: no status list
    std::wstring change;
    COLORREF colour;
    std::vector<std::string> new_lines;
  } steps[] = {
      // Before any report the block reads closed, a change from the 0 logged last.
      {-1, L"1.00%", hq_colors::kRed, {"GridModelGGBK::CreateDataCachemarketstatus:1"}},
      {2, L"---", RGB(188, 191, 196), {"GridModelGGBK::CreateDataCachemarketstatus:2"}},
      {2, L"---", RGB(188, 191, 196), {}},  // the next model does not repeat it
      {5, L"1.00%", hq_colors::kRed, {"GridModelGGBK::CreateDataCachemarketstatus:5"}},
      {5, L"1.00%", hq_colors::kRed, {}},
  };
  size_t seen = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.status);
    if (s.status >= 0) store->UpdateMarketStatus(8, {{0, s.status}});
    GridModelGGBK model;  // a new model per step, as the panel makes one per stock
    model.SetStock(1, L"600000");
    EXPECT_EQ(L"银行", CellAt(model, 0, 0).text);
    EXPECT_EQ(s.change, CellAt(model, 0, 2).text);
    EXPECT_EQ(s.colour, CellAt(model, 0, 2).color);
    const std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), seen);
    EXPECT_EQ(s.new_lines, std::vector<std::string>(lines.begin() + static_cast<long>(seen), lines.end()));
    seen = lines.size();
  }
  EXPECT_EQ(5, GridModelGGBK::LoggedMarketStatus());
  GridModelGGBK::ResetLoggedMarketStatusForTesting();
}

}  // namespace
