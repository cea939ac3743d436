// The navigation's indicator items: each puts its indicator on the detail kind its record
// applies to, preferring the kind opened last, over fake detail panels whose charts record what
// they were given.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/main_window/tests/main_window_fixture.h"
#include "ui/controls/tests/log_capture.h"
#include "panels/stock/detail_host/detail_panel_faces.h"
#include "panels/stock/detail_host/single_detail_panel_base.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"

namespace main_window_test {
namespace {

// A detail panel whose chart records each indicator put on it as "<kind> <name>", leaving out
// the basic pair every new chart starts with.
class RecordingChartPanel : public SingleDetailPanelBase, public IDetailKLineChart {
 public:
  // The list belongs to the fixture; the panel only keeps the pointer, so the list must outlive
  // every panel made with it.
  RecordingChartPanel(DuiLib::CPaintManagerUI* manager, int32_t kind, std::vector<std::string>* added)
      : SingleDetailPanelBase(manager), kind_(kind), added_(added) {}
  // The panel serves as its own chart. The remaining overrides report an empty chart: no region is
  // found, none is deleted and no names are listed, so an indicator leaves its trace in the list
  // alone.
  IDetailKLineChart* GetKLineChart() override { return this; }
  uint16_t GetPeriod() override { return 0; }
  void AddZB(const std::wstring& name) override {
    if (name != L"MA" && name != L"VOL") added_->push_back(std::to_string(kind_) + " " + WideToUtf8(name));
  }
  int32_t FindRegionOfZB(const std::wstring&) override { return -1; }
  bool DelRegion(int32_t) override { return false; }
  void OnZBChanged(int32_t) override {}
  std::vector<std::wstring> GetZBNames() const override { return {}; }

 private:
  int32_t kind_;
  std::vector<std::string>* added_;
};

// Replaces the detail panels, the guest check and the indicator records with fakes. The lambdas
// read the fixture's members at each call, so a test can change guest_ between steps while the
// window stays open.
class IndicatorItemsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallFakes();
    // The new panel goes into its owners' layout as well as back to the caller, and nothing here
    // deletes it. All kinds share one list, so the kind number in each entry is what tells the
    // charts apart.
    services_.panel.controller.detailPanelCreator = [this](int32_t kind, const DetailPanelOwners& owners,
                                                           DuiLib::CNotifyPump*) -> SingleDetailPanelBase* {
      auto* made = new RecordingChartPanel(owners.layout->GetManager(), kind, &added_);
      owners.layout->Add(made);
      return made;
    };
    services_.panel.isGuest = [this] { return guest_; };
    // A name without a record gives a default ZBExplainInfo instead of failing.
    services_.panel.explainInfo = [this](const std::wstring& name) {
      auto it = records_.find(name);
      return it == records_.end() ? ZBExplainInfo() : it->second;
    };
  }
  // The text stays empty unless given; the steps then expect the item's own name on the chart, and
  // otherwise the text.
  static ZBExplainInfo Record(int32_t mask, const wchar_t* text = L"") {
    ZBExplainInfo info;
    info.mask = mask;
    info.text = text;
    return info;
  }

  std::vector<std::string> added_;
  bool guest_ = false;
  std::map<std::wstring, ZBExplainInfo> records_ = {
      {L"NoKnownBit", Record(0x1000)}, {L"StockOnly", Record(kZBApplyStock)},
      {L"BlockOnly", Record(kZBApplyBlock)}, {L"Everywhere", Record(kZBApplyStock | kZBApplyIndex | kZBApplyBlock)},
      {L"IndexOrBlock", Record(kZBApplyIndex | kZBApplyBlock)},
      {L"Explained", Record(kZBApplyStock, L"ExplainedFormula")},
  };
};

// The steps run in one window and build on each other, so their order matters. The fifth step
// shows no stock of its own and expects 600000 left by the fourth; the seventh expects kind 2 only
// because the sixth opened the block detail last.
TEST_F(IndicatorItemsTest, AnItemPutsItsIndicatorOnTheDetailKindItsMaskAllows) {
  ASSERT_TRUE(OpenMainWindow());
  PumpUntilIdle();
  struct Step {
    const char* what;
    const wchar_t* stockFirst;  // a single stock shown before the item; null: none
    bool guest;
    const wchar_t* item;
    std::vector<std::string> added;  // the indicators the detail charts took, "<kind> <name>"
    const wchar_t* singleCode;       // the single-stock panel's code afterwards; null: no panel
  };
  // In the expected entries 1 is the single stock, 2 the block and 3 the index. The last step
  // shows 600000 first, which makes kind 1 the latest; its mask holds index and block only, so the
  // result is "3 IndexOrBlock", while the stock panel keeps 600000.
  const Step steps[] = {
      {"no known bit opens nothing", nullptr, false, L"NoKnownBit", {}, nullptr},
      {"the guest gets the prompt and nothing opens", nullptr, true, L"StockOnly", {}, nullptr},
      {"a stock item without a panel shows the first stock",
       nullptr, false, L"StockOnly", {"1 StockOnly"}, L"000001"},
      {"a single-stock item keeps the shown stock", L"600000", false, L"StockOnly", {"1 StockOnly"}, L"600000"},
      {"the record's text names the formula", nullptr, false, L"Explained", {"1 ExplainedFormula"}, L"600000"},
      {"a block-only mask opens the block detail after a stock detail",
       nullptr, false, L"BlockOnly", {"2 BlockOnly"}, L"600000"},
      {"the block detail opened last is kept when the mask allows it",
       nullptr, false, L"Everywhere", {"2 Everywhere"}, L"600000"},
      {"a stock detail outside the mask gives its first kind, the index",
       L"600000", false, L"IndexOrBlock", {"3 IndexOrBlock"}, L"600000"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.stockFirst) {
      panel()->ShowSingleStock(1, step.stockFirst, L"", 0, 0, 18, {});
      Settle();
    }
    guest_ = step.guest;
    // Cleared after the stock was shown and settled, so that what follows counts only the effects
    // of the menu item.
    heard_.calls.clear();
    added_.clear();
    panel()->OnMenuItem(L"menu_zb_1", step.item);
    Settle();
    EXPECT_EQ(step.added, added_);
    // The count is checked in both directions: exactly one log-in prompt for the guest, and none
    // in the other steps.
    EXPECT_EQ(step.guest ? 1 : 0, heard_.count("box " + WideToUtf8(StringBundle::GetText(L"IDR_TEXT_EXIT_AND_LOGIN"))));
    SingleDetailPanelBase* single = panel()->controller()->GetDetailPanel(kDetailSingleStock);
    // A null code demands that no single-stock panel exists, which can hold only in the steps
    // before the first one that opens it.
    if (!step.singleCode) {
      EXPECT_EQ(nullptr, single);
    } else {
      ASSERT_NE(nullptr, single);
      EXPECT_EQ(step.singleCode, single->GetStockCode());
    }
  }
  // Only the last step opens the index detail. No index was shown before, so it comes up with a
  // first one of its own. The set code is checked as well, since an earlier step expects the same
  // code, 000001, for a stock.
  SingleDetailPanelBase* index = panel()->controller()->GetDetailPanel(kDetailIndex);
  ASSERT_NE(nullptr, index);
  EXPECT_EQ(L"000001", index->GetStockCode());
  EXPECT_EQ(1, index->GetStockSetcode());
}

// The menu's items name the program's own indicators, whose records come from the real store.
TEST_F(IndicatorItemsTest, AClickedMenuItemPutsTheProgramsOwnIndicatorOnTheStockDetail) {
  services_.panel.explainInfo = nullptr;
  ASSERT_TRUE(OpenMainWindow());
  PumpUntilIdle();
  ASSERT_NE(nullptr, panel()->ShowDropDownMenu(0, Find(hwnd_, L"sbgs_btn")->GetPos()));
  HWND menuWnd = FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(nullptr, menuWnd);
  SavePng(menuWnd, "nav_menu_zb");
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(menuWnd);
  ASSERT_NE(nullptr, pm);
  // Copied before the click, so the later comparison does not depend on the menu window still
  // being there. The same text is expected as the indicator's name on the stock chart.
  const std::wstring shown = pm->FindControl(L"menu_zb_1")->GetText().str();
  EXPECT_EQ(StringBundle::GetText(L"IDR_TEXT_KLINE_ZBCOMM_1"), shown);
  ASSERT_TRUE(Click(menuWnd, L"menu_zb_1"));
  Settle();
  EXPECT_EQ((std::vector<std::string>{"1 " + WideToUtf8(shown)}), added_);
  SingleDetailPanelBase* single = panel()->controller()->GetDetailPanel(kDetailSingleStock);
  ASSERT_NE(nullptr, single);
  EXPECT_EQ(L"000001", single->GetStockCode());
  // A second indicator keeps the stock the panel shows: no failure is logged for it.
  ui_controls_test::ClientLogCapture log;
  panel()->OnMenuItem(L"menu_zb_2", StringBundle::GetText(L"IDR_TEXT_KLINE_ZBCOMM_2"));
  Settle();
  // The list was not cleared after the first indicator, so 2 means one entry from the click and
  // one from this call.
  EXPECT_EQ(2u, added_.size());
  EXPECT_FALSE(log.Contains("failed to bind")) << log.Joined();
}

}  // namespace
}  // namespace main_window_test
