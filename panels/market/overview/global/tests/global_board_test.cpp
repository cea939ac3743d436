// The global board on the page fixture against the simulators: its tab of market sub-panels,
// the fund tab the page controllers open, a sub-panel that does not build, and what a fund
// category lists (the served fund blocks' members the store holds) and asks of the quote
// service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "charts/kline/kline_controls.h"
#include "data_center/datacenter_manager.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/global/market_global_panel.h"
#include "panels/market/overview/global/market_sub_panels.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/global_block_files.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/global_market_models.h"

namespace {

// A board whose fund panel is built from |fund_layout| when given, counting its attempts.
class TestBoard : public MarketGlobalPanel {
 public:
  static inline const wchar_t* fund_layout = nullptr;
  static inline int fund_attempts = 0;
  explicit TestBoard(const PageCreateContext& context) : MarketGlobalPanel(context) {}

 protected:
  MarketPageCreator SubPanelCreator(unsigned type) const override {
    if (type != kFundMarket) return MarketGlobalPanel::SubPanelCreator(type);
    return [](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
      ++fund_attempts;
      return std::make_unique<MarketJijinPanel>(context, fund_layout);
    };
  }
};

class GlobalBoardTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    RegisterKLineChartControls();  // the index page's charts
    // 600000 and 600519 are in the store's code table: every fund block lists them.
    ShipBlockFiles(qrvl_testing::web::GlobalBlockListFiles({{1, "600000"}, {1, "600519"}}));
    TestBoard::fund_layout = nullptr;
    TestBoard::fund_attempts = 0;
  }

  MarketGlobalPanel* Board() { return dynamic_cast<MarketGlobalPanel*>(Page()); }
  // The sub-panel shown in the tab, or null.
  global_board::GlobalMarketPanel* Shown() {
    DuiLib::CTabLayoutUI* tab = Board() ? Board()->tab() : nullptr;
    if (!tab || tab->GetCurSel() < 0) return nullptr;
    return dynamic_cast<global_board::GlobalMarketPanel*>(tab->GetItemAt(tab->GetCurSel()));
  }
  global_market::GlobalMarketModel* ModelOf(global_board::GlobalMarketPanel* panel) {
    return panel && panel->hangqing() ? dynamic_cast<global_market::GlobalMarketModel*>(panel->hangqing()->GetDataModel())
                                      : nullptr;
  }
  // The texts of one column of the grid's rows, in the order shown.
  std::vector<std::wstring> ColumnTexts(global_board::GlobalMarketPanel* panel, int column) {
    std::vector<std::wstring> texts;
    GridListDataModel* model = panel && panel->hangqing() ? panel->hangqing()->GetDataModel() : nullptr;
    for (int row = 0; model && row < model->GetRowCount(); ++row) {
      std::wstring text;
      COLORREF colour = 0, background = 0;
      UINT format = 0;
      bool rich = false;
      model->GetCellData(row, column, false, text, colour, background, format, rich);
      texts.push_back(text);
    }
    return texts;
  }
  // The grid's rows as their codes, sorted.
  std::vector<std::string> Codes(global_board::GlobalMarketPanel* panel) {
    std::vector<std::string> codes;
    for (const std::wstring& text : ColumnTexts(panel, 0)) codes.push_back(std::string(text.begin(), text.end()));
    std::sort(codes.begin(), codes.end());
    return codes;
  }
  // The 涨幅 cells of the grid's rows, in the order shown, as numbers.
  std::vector<double> Changes(global_board::GlobalMarketPanel* panel) {
    constexpr int kChangeColumn = 2;
    std::vector<double> changes;
    for (const std::wstring& text : ColumnTexts(panel, kChangeColumn))
      changes.push_back(std::wcstod(text.c_str(), nullptr));
    return changes;
  }
  bool Shows(const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf("tab");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // The holders the quote service counts for a fund block (market 0, as the fund model asks).
  size_t BlockHolders(const std::string& code) {
    data_center::structs::RegBlock2Stock_req req;
    req.market = 0;
    req.vBlockCode = {code};
    req.eStockHqData = 48;
    req.eStockDataEnv = 2;
    const auto& holders = data_center::DataCenterManager::GetInstance()->blockKeyHolders();
    auto it = holders.find(data_center::DataCenterManager::BlockKeyOf(req, 0));
    return it == holders.end() ? 0 : it->second.size();
  }

  page_kit::ScopedPageRegistration board_{MarketGlobalPanel::kType, page_kit::KitPageCreator<TestBoard>()};
};

TEST_F(GlobalBoardTest, MarketsAreMadeOnFirstChoiceAndSelectedAgainAfter) {
  ASSERT_TRUE(OpenPage(MarketGlobalPanel::kType));
  ASSERT_TRUE(Board() && Board()->tab());
  DuiLib::CTabLayoutUI* tab = Board()->tab();
  // It opens on the index page, the tab's only child.
  ASSERT_EQ(1, tab->GetCount());
  EXPECT_EQ(static_cast<UINT_PTR>(MarketGlobalPanel::kIndexMarket), tab->GetItemAt(tab->GetCurSel())->GetTag());

  Board()->SwitchToMarket(1);
  global_board::GlobalMarketPanel* gold = Shown();
  ASSERT_NE(nullptr, gold);
  EXPECT_EQ(1u, gold->GetTag());
  EXPECT_EQ(L"panel_layout/market_global/market_huangjin_panel.xml", std::wstring(gold->panel_spec().layout));
  Board()->SwitchToMarket(MarketGlobalPanel::kIndexMarket);
  EXPECT_EQ(0, tab->GetCurSel());
  Board()->SwitchToMarket(1);
  EXPECT_EQ(gold, Shown()) << "the first gold panel is selected again";
  EXPECT_EQ(2, tab->GetCount());

  for (unsigned unknown : {0u, 8u}) {
    ui_controls_test::ClientLogCapture log;
    Board()->SwitchToMarket(unknown);
    EXPECT_TRUE(log.Contains("[MarketGlobalPanel][SwitchToMarket]Unknown market, type:" + std::to_string(unknown)));
    EXPECT_EQ(gold, Shown());
    EXPECT_EQ(2, tab->GetCount());
  }

  // The market buttons choose the same way.
  auto* us = dynamic_cast<DuiLib::COptionUI*>(Find<DuiLib::CControlUI>(window(), L"global_meigu"));
  ASSERT_NE(nullptr, us);
  us->Selected(true);
  PumpUntilIdle();
  ASSERT_NE(nullptr, Shown());
  EXPECT_EQ(3u, Shown()->GetTag());
  EXPECT_TRUE(Shows(L"美股行情延时15分钟")) << "the US grid's quote tip";
}

TEST_F(GlobalBoardTest, TheFundTabOpensOnAFundTypeAndListsTheServedBlock) {
  ASSERT_TRUE(OpenPage(MarketGlobalPanel::kType));
  ASSERT_TRUE(Board());
  EXPECT_EQ(nullptr, Board()->GetPanelByType(4));
  Board()->ShowFundTab(1);
  PumpUntilIdle();
  auto* funds = dynamic_cast<MarketJijinPanel*>(Board()->GetPanelByType(4));
  ASSERT_NE(nullptr, funds);
  EXPECT_EQ(funds, Shown());
  EXPECT_EQ(1, funds->category());
  auto* shjj = dynamic_cast<DuiLib::COptionUI*>(Find<DuiLib::CControlUI>(window(), L"bk_shjj"));
  ASSERT_TRUE(shjj && shjj->IsSelected());
  // Of 上海基金's members only those the store holds are rows.
  EXPECT_EQ((std::vector<std::string>{"600000", "600519"}), Codes(funds));
  CGridCtrlUI* grid = funds->hangqing();
  EXPECT_EQ(0, grid->GetCurRow());
  const std::vector<double> opened = Changes(funds);
  ASSERT_EQ(2u, opened.size());
  EXPECT_LT(opened[0], opened[1]) << "涨幅 ascending";
  EXPECT_TRUE(Shows(L"浦发银行") && Shows(L"贵州茅台"));

  // Another fund type keeps the category and sorts again.
  grid->SelectRow(1);
  ASSERT_EQ(1, grid->GetCurRow());
  Board()->ShowFundTab(5);
  PumpUntilIdle();
  EXPECT_EQ(1, funds->category());
  const std::vector<double> resorted = Changes(funds);
  ASSERT_EQ(2u, resorted.size());
  EXPECT_LT(resorted[0], resorted[1]) << "涨幅 still ascending";
  EXPECT_EQ(0, grid->GetCurRow()) << "the first row is selected again";
  EXPECT_EQ(1, TestBoard::fund_attempts);
}

TEST_F(GlobalBoardTest, ABlockCategoryHoldsItsBlockOnlyWhileTheBoardIsShown) {
  ASSERT_TRUE(OpenPage(MarketGlobalPanel::kType));
  Board()->SwitchToMarket(4);
  auto* funds = dynamic_cast<MarketJijinPanel*>(Board()->GetPanelByType(4));
  ASSERT_NE(nullptr, funds);
  auto* etf = dynamic_cast<DuiLib::COptionUI*>(Find<DuiLib::CControlUI>(window(), L"bk_etf"));
  ASSERT_NE(nullptr, etf);
  etf->Selected(true);
  PumpUntilIdle();
  EXPECT_EQ(3, funds->category());
  EXPECT_EQ(1u, BlockHolders("5004620004"));
  EXPECT_EQ(0u, BlockHolders("5004610002"));

  // Another page hides the board: the block is released; shown again, held once more.
  ASSERT_TRUE(OpenPage(1));
  EXPECT_EQ(0u, BlockHolders("5004620004"));
  ASSERT_TRUE(OpenPage(MarketGlobalPanel::kType));
  EXPECT_EQ(1u, BlockHolders("5004620004"));

  // A switch to another block releases the first before the second is held.
  auto* lof = dynamic_cast<DuiLib::COptionUI*>(Find<DuiLib::CControlUI>(window(), L"bk_lof"));
  ASSERT_NE(nullptr, lof);
  lof->Selected(true);
  PumpUntilIdle();
  EXPECT_EQ(0u, BlockHolders("5004620004"));
  EXPECT_EQ(1u, BlockHolders("5004620005"));
  SavePagePng("global_board_funds");
}

TEST_F(GlobalBoardTest, AFundPanelThatDoesNotBuildLeavesTheTabAsItWas) {
  TestBoard::fund_layout = L"<VerticalLayout><GridCtrl name=\"grid_hangqing\"";
  ASSERT_TRUE(OpenPage(MarketGlobalPanel::kType));
  Board()->SwitchToMarket(1);
  global_board::GlobalMarketPanel* gold = Shown();
  const int children = Board()->tab()->GetCount();
  {
    ui_controls_test::ClientLogCapture log;
    Board()->SwitchToMarket(4);
    EXPECT_TRUE(log.Contains("[MarketJijinPanel]创建“基金”窗格失败！！！")) << log.Joined();
    EXPECT_TRUE(log.Contains("[MarketGlobalPanel][SwitchToMarket]MarketJijinPanel create failed"));
  }
  EXPECT_EQ(children, Board()->tab()->GetCount());
  EXPECT_EQ(gold, Shown());
  EXPECT_EQ(nullptr, Board()->GetPanelByType(4));
  // The tab still draws and takes input after the failed child went.
  Drawn("tab");
  Board()->SwitchToMarket(4);
  EXPECT_EQ(2, TestBoard::fund_attempts) << "the next choice tries again";

  // With a layout that builds, the fund panel comes.
  TestBoard::fund_layout = nullptr;
  Board()->SwitchToMarket(4);
  EXPECT_NE(nullptr, Board()->GetPanelByType(4));
  EXPECT_EQ(children + 1, Board()->tab()->GetCount());
}

TEST_F(GlobalBoardTest, EachSubPanelShowsItsMarketsColumnsAndTheFuturesNone) {
  ASSERT_TRUE(OpenPage(MarketGlobalPanel::kType));
  const struct {
    unsigned market;
    int columns;
  } cases[] = {{1, 18}, {2, 13}, {3, 12}, {4, 11}, {5, 0}, {6, 12}};
  for (const auto& c : cases) {
    Board()->SwitchToMarket(c.market);
    global_board::GlobalMarketPanel* panel = Shown();
    ASSERT_NE(nullptr, panel) << c.market;
    ASSERT_NE(nullptr, ModelOf(panel)) << c.market;
    EXPECT_EQ(c.columns, ModelOf(panel)->GetColumnCount()) << c.market;
    if (c.market == 5) {
      EXPECT_EQ(0, ModelOf(panel)->GetRowCount());
    }
    SavePagePng("global_board_market_" + std::to_string(c.market));
  }
}

}  // namespace
