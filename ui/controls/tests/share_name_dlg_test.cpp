/*
 * Drives the stock picker dialog with real clicks, against a small set of stocks and one sector
 * file written to a temporary directory. The fixture fills the shared engine and the block data
 * first, since the dialog's class tree and stock lists are built from them, and then opens the
 * dialog over a host window. Tests click class rows, read the resulting stock list, and run the
 * dialog modally to get the result of its buttons.
 */
#include "ui/controls/share_name_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/input.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/tests/chart_host.h"
#include "ui/controls/tests/common_control_test.h"

using data_center::CPTDBEngine;
using data_center::MarketCodeInfo;

namespace {

MarketCodeInfo PickerCode(const char* code, int16_t type, const wchar_t* name) {
  MarketCodeInfo info;
  info.sCode = code;
  info.shtType = type;
  info.sName = WideToAnsi(name);
  return info;
}

class ShareNameDlgTest : public controls_test::CommonControlTest {
 protected:
  void SetUp() override {
    CommonControlTest::SetUp();
    CPTDBEngine* engine = CPTDBEngine::GetInstance();
    // The engine is a process-wide singleton, so stocks left by another test would otherwise show
    // up in the lists.
    engine->ResetForTesting();
    // Shenzhen is market 0, Shanghai 1.
    engine->UpdateMarketCodes(0, 1, "", {PickerCode("000001", 7, L"平安银行"), PickerCode("300750", 10, L"宁德时代")});
    engine->UpdateMarketCodes(1, 1, "", {PickerCode("600000", 2, L"浦发银行"), PickerCode("688001", 4, L"华兴源创")});
    dir_ = std::filesystem::path(TempDir()) / "picker_blocks";
    std::filesystem::create_directories(dir_ / "home");
    std::filesystem::create_directories(dir_ / "cache");
    // Written in binary so that the encoded bytes reach the file unchanged. The two security ids
    // end in 600000 and 000001, the stocks that the sector test expects.
    std::ofstream(dir_ / "cache" / "sector_SecuritySample.xml", std::ios::binary) << WideToAnsi(
        L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<SecurityBlocks>\n"
        L" <SecurityBlock BlockID=\"800880301\" BlockName=\"银行\" BlockTypeName=\"行业板块\">"
        L"<Security>100600000</Security><Security>200000001</Security></SecurityBlock>\n</SecurityBlocks>\n");
    blocks_.Init(Utf8ToWide((dir_ / "home").string()) + L"/", Utf8ToWide((dir_ / "cache").string()) + L"/");
    blocks_.LoadData();
    engine->SetBlockFileData(&blocks_);
    Open<DuiLib::CControlUI>(L"<Control name=\"c\"/>", 300, 200);
    dlg_ = std::make_unique<CShare_Name_Dlg>();
    dlg_->Create(win_->GetHWND(), L"", WS_POPUP, 0, 0, 0, 520, 420);
    dlg_->ShowWindow(true);
    PumpUntilIdle();
  }
  void TearDown() override {
    // The dialog was created with the host window as its parent, so it goes before the base class
    // tears down.
    dlg_.reset();
    CommonControlTest::TearDown();
    // The engine was given the address of blocks_, a member of this fixture, and must drop it
    // before the fixture is destroyed.
    CPTDBEngine::GetInstance()->SetBlockFileData(nullptr);
    CPTDBEngine::GetInstance()->ResetForTesting();
  }
  // Returns the first row with this text, or -1. Folded rows are found too, because folding hides
  // rows without removing them.
  int RowOf(const wchar_t* text) {
    CSharNameClassListUI* list = dlg_->ClassList();
    for (int i = 0; i < list->GetCount(); ++i)
      if (CSharNameClassListUI::NodeOf(list->GetItemAt(i))->text == text) return i;
    return -1;
  }
  // Clicks `dx` pixels right of a class row's left edge.
  void ClickRow(const wchar_t* text, int dx) {
    PumpUntilIdle();  // rows added or shown since are laid out first
    int i = RowOf(text);
    ASSERT_GE(i, 0);
    const RECT r = dlg_->ClassList()->GetItemAt(i)->GetPos();
    ASSERT_TRUE(ClickAt(dlg_->GetHWND(), POINT{r.left + dx, (r.top + r.bottom) / 2}));
  }
  std::vector<std::wstring> Stocks() {
    std::vector<std::wstring> names;
    for (int i = 0; i < dlg_->StockList()->GetCount(); ++i) names.push_back(dlg_->StockList()->GetItemAt(i)->GetText().str());
    return names;
  }
  // Queues a click on a dialog button, then runs the dialog modally until it closes.
  UINT RunModalClicking(const wchar_t* button) {
    // The click is queued before ShowModal because that call does not return until the dialog
    // closes. The control's position is in client coordinates and the input call needs screen
    // ones, hence the conversion.
    const RECT r = dlg_->GetPaintManager().FindControl(button)->GetPos();
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(dlg_->GetHWND(), &p);
    platform::input::Click(p.x, p.y);
    return dlg_->ShowModal();
  }

  std::filesystem::path dir_;
  data_center::BlockFileData blocks_;
  std::unique_ptr<CShare_Name_Dlg> dlg_;
};

TEST_F(ShareNameDlgTest, FoldMarkerTogglesWithoutSelectingAndTheRowSelects) {
  CSharNameClassListUI* list = dlg_->ClassList();
  ASSERT_NE(list, nullptr);
  // This index stays valid through the folding below, which changes only the row's visibility.
  const int board = RowOf(L"沪深A股");
  ASSERT_TRUE(list->GetItemAt(board)->IsVisible());
  ClickRow(L"板块", 12);  // on the marker
  EXPECT_FALSE(list->GetItemAt(board)->IsVisible());
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_TRUE(Stocks().empty());
  ClickRow(L"板块", 12);
  EXPECT_TRUE(list->GetItemAt(board)->IsVisible());
  EXPECT_EQ(list->GetCurSel(), -1);
  // Elsewhere on an expanded group's row: it selects, and so does its first child.
  ClickRow(L"板块", 100);
  EXPECT_EQ(list->GetCurSel(), board);
  // The Shanghai stock comes first although Shenzhen was loaded first. The other two stocks,
  // 300750 and 688001, belong to boards of their own and are not listed here.
  EXPECT_EQ(Stocks(), (std::vector<std::wstring>{L"浦发银行", L"平安银行"}));
  Repaint(dlg_->GetHWND());
  SavePng(dlg_->GetHWND(), "share_name_dlg");
}

TEST_F(ShareNameDlgTest, BoardsAndSectorsListTheirStocks) {
  struct Case {
    const wchar_t* row;
    std::vector<std::wstring> stocks;
  };
  for (const Case& c : std::vector<Case>{{L"沪深A股", {L"浦发银行", L"平安银行"}},
                                         {L"沪市A股", {L"浦发银行"}},
                                         {L"创业板", {L"宁德时代"}},
                                         {L"科创板", {L"华兴源创"}},
                                         {L"沪深B股", {}}}) {
    // The dialog is kept between cases, so the last one, which has no stocks, also shows that the
    // previous board's list is cleared.
    ClickRow(c.row, 100);
    EXPECT_EQ(Stocks(), c.stocks) << DuiLib::WideToUtf8(c.row);
  }
  // The sector rows start folded, and a hidden row could not be clicked.
  ClickRow(L"行业", 12);  // unfold the sectors
  ClickRow(L"银行", 100);
  EXPECT_EQ(Stocks(), (std::vector<std::wstring>{L"浦发银行", L"平安银行"}));
  // A child whose key is not in its group's table empties the list.
  ShareClassNode* sectors = CSharNameClassListUI::NodeOf(dlg_->ClassList()->GetItemAt(RowOf(L"行业")));
  dlg_->ClassList()->AddNode(sectors, L"已删除", 99);
  ClickRow(L"已删除", 100);
  EXPECT_TRUE(Stocks().empty());
}

TEST_F(ShareNameDlgTest, OkReturnsTheFocusedStockButNothingAfterABoardSwitch) {
  ClickRow(L"沪深A股", 100);
  ASSERT_TRUE(ClickAt(dlg_->GetHWND(), [&] {
    // Position 1 is the second row, stock 000001 of market 0, as the checks below confirm.
    const RECT r = dlg_->StockList()->GetItemAt(1)->GetPos();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }()));
  StkNameInfo picked;
  dlg_->GetSelectedStock(picked);
  EXPECT_EQ(picked.sCode, "000001");
  EXPECT_EQ(picked.shtMarket, 0);

  ClickRow(L"沪市A股", 100);  // one stock now: position 1 would be nothing, position 0 another
  // The button still closes with its usual result, 2, when no stock is chosen, so a caller cannot
  // tell from the result alone that there is a pick.
  EXPECT_EQ(RunModalClicking(L"okbtn"), 2u);
  StkNameInfo untouched;
  // A marker value: it survives only if GetSelectedStock leaves its argument untouched when
  // nothing is focused.
  untouched.sCode = "keep";
  dlg_->GetSelectedStock(untouched);
  EXPECT_EQ(untouched.sCode, "keep");
}

TEST_F(ShareNameDlgTest, CloseAndHideGiveTheirResults) {
  EXPECT_EQ(RunModalClicking(L"closebtn"), 1u);
  // The first run ends with its dialog closed, so the other button is tried on a new one. The
  // results 1 and 0 differ from the 2 of the OK button.
  dlg_ = std::make_unique<CShare_Name_Dlg>();
  dlg_->Create(win_->GetHWND(), L"", WS_POPUP, 0, 0, 0, 520, 420);
  dlg_->ShowWindow(true);
  PumpUntilIdle();
  EXPECT_EQ(RunModalClicking(L"hidebtn"), 0u);
}

}  // namespace
