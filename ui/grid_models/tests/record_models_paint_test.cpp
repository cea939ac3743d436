// What a grid paints from the record models: the Stock Connect texts as the model formats them,
// and the seat icons of the latest listing as images rather than as markup text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/tables/shared_constants.h"
#include "platform/gdi_recorder.h"
#include "platform/testing/test_window.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid_models/grid_model_hsgt.h"
#include "ui/grid_models/grid_model_zxsb.h"

namespace {

// Opens a window with one grid, gives the grid a northbound model and then a latest-listing model,
// and checks the texts recorded from a repaint of each. For each model the order is the same: fill
// it, hand it to the grid, pump until idle, then repaint, so that the recorded operations belong
// to the model just set. Drew compares whole strings, so a cell passes only if its text was drawn
// in one piece.
class RecordModelsPaintTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    RegisterGridControls();
    window_ = std::make_unique<duitest::MarkupWindow>(
        duitest::InWindow(L"<VerticalLayout><GridCtrl name=\"grid\"/></VerticalLayout>", 1400, 300));
    hwnd_ = window_->Open(0, 0, 1400, 300);
    grid_ = Find<CGridCtrlUI>(hwnd_, L"grid");
    ASSERT_NE(nullptr, grid_);
  }
  void TearDown() override {
    // The window goes first, while the application fixture it was opened under is still up.
    window_.reset();
    AppFixture::TearDown();
  }
  static bool Drew(const platform::gdi::DrawOps& texts, const std::wstring& text) {
    const std::vector<std::wstring> all = texts.Texts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  std::unique_ptr<duitest::MarkupWindow> window_;
  HWND hwnd_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
};

TEST_F(RecordModelsPaintTest, StockConnectTextsAndSeatIconsReachTheScreen) {
  auto* north = new GridModelHSGT;
  HsgtTopStock s;
  s.market = 1;
  s.securityCode = "600519";
  s.securityName = "MT";
  s.closePrice = 12.3;
  s.netBuyAmt = "-1234567.89";
  s.dealAmt = 5e9;
  north->SetData({s}, 0);
  grid_->SetDataModel(north, -1);
  PumpUntilIdle();
  SavePng(hwnd_, "stock_connect_grid");
  const platform::gdi::DrawOps texts = Repaint(hwnd_).Of("text");
  EXPECT_TRUE(Drew(texts, L"排名"));
  EXPECT_TRUE(Drew(texts, L"沪股通净买额"));
  // The amount arrives as a string: -1234567.89 / 10,000 = -123.456789, rounded to two decimals
  // with its unit.
  EXPECT_TRUE(Drew(texts, L"-123.46万"));
  EXPECT_TRUE(Drew(texts, L"12.30"));

  auto* latest = new GridModelZxsb;
  OnListStockItem item;
  item.market = 1;
  item.code = "600000";
  item.name = "PF";
  item.tradeMoney = 1.2e8;
  item.buyAllMoney = 3e7;
  item.seatTypeList = {LhbSeatTypeNames[0], LhbSeatTypeNames[1]};
  latest->SetData({item});
  grid_->SetDataModel(latest, -1);
  PumpUntilIdle();
  SavePng(hwnd_, "latest_listing_grid");
  const platform::gdi::DrawOps ops = Repaint(hwnd_);
  // The share of buying in the turnover: 3e7 / 1.2e8 = 0.25.
  EXPECT_TRUE(Drew(ops.Of("text"), L"25.00%"));
  // Searches inside each text, since leftover markup could be part of a longer string.
  for (const std::wstring& text : ops.Of("text").Texts())
    EXPECT_EQ(std::wstring::npos, text.find(L"lhpxw")) << "markup drawn as text";
}

}  // namespace
