// The single-stock panel as the program hosts it: the page controller of the shell in a
// headless frame with the real detail tab layout and the real skin, the local quote server and
// the real store behind it (the application fixture), and a code table of a few Shanghai and
// Shenzhen shares. Panels are opened the way a list opens them: through the controller.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/page_controller/main_panel_controller.h"
#include "app/shell/page_controller/tests/controller_harness.h"
#include "shell/tests/test_frame.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "panels/stock/tests/level2_right.h"
#include "panels/stock/tests/full_quote.h"
#include "panels/stock/single/single_stock_panel.h"
#include "platform/respack/string_bundle.h"
#include "panels/stock/single/trade_lists.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/controls/control_registration.h"

namespace single_panel_test {

namespace structs = data_center::structs;
namespace qs = quote_slot;

constexpr DWORD kRed = 0xFFEA2827;
constexpr DWORD kGreen = 0xFF0FBA0F;
constexpr DWORD kGreyText = 0xFFBCBFC4;

inline std::string Narrow(const std::wstring& w) { return WideToUtf8(w); }


class SingleStockPanelTest : public qrvl_testing::AppFixture {
 protected:
  // The page area of the main window, at |size|.
  static std::wstring Harness(SIZE size) {
    return L"<Window size=\"" + std::to_wstring(size.cx) + L"," + std::to_wstring(size.cy) +
           L"\"><VerticalLayout name=\"main_panel\" bkcolor=\"#FF101014\">"
      L"<TagTabLayout name=\"global_page_tag\" height=\"30\" itemMinWidth=\"60\"/>"
      L"<TabLayout name=\"global_page_tag_tablayout\">"
      L"<TabLayout name=\"main_market_tab\"/><TabLayout name=\"yunying_tablayout\"/>"
      L"<SingleDetailTabLayout name=\"singledetail_tablayout\"/>"
           L"</TabLayout></VerticalLayout></Window>";
  }

  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(WaitForLinkUp());
    RegisterCommonControls();
    RegisterSingleDetailTabLayout();
    std::ifstream in(SourceDir() + "/res/skin/i18n/string_bundle.xml");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(DuiLib::Utf8ToWide(text.str()).c_str()));
    SeedCodes();
    frame_ = std::make_unique<shell_test::MarkupFrame>(Harness(FrameSize()));
    hwnd_ = frame_->Open(FrameSize().cx, FrameSize().cy);
    ASSERT_NE(nullptr, hwnd_);
    mainPanel_ = new pagectl_test::FakeMainPanel();
    mainPanel_->SetVisible(false);
    Find<DuiLib::CVerticalLayoutUI>(hwnd_, L"main_panel")->Add(mainPanel_);
    bar_ = Find<CTagTabLayoutUI>(hwnd_, L"global_page_tag");
    global_ = Find<DuiLib::CTabLayoutUI>(hwnd_, L"global_page_tag_tablayout");
    market_ = Find<DuiLib::CTabLayoutUI>(hwnd_, L"main_market_tab");
    ASSERT_TRUE(bar_ && global_ && market_);
    bar_->SetAvailableWidth(FrameSize().cx);
    MakeController();
  }

  void TearDown() override {
    if (controller_) {
      controller_->Detach();
      controller_ = nullptr;
    }
    if (frame_) frame_->Close();
    PumpUntilIdle();
    frame_.reset();
    AppFixture::TearDown();
  }

  // The program's creator; the chart's web-data requests go to the fixture's web client, which
  // the fixture stops before the network goes.
  virtual MainPanelController::Services MakeServices() {
    MainPanelController::Services s;
    s.detailPanelCreator = [this](int32_t kind, const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump) {
      return UseTestWebClient(CreateDetailPanel(kind, owners, pump));
    };
    return s;
  }
  SingleDetailPanelBase* UseTestWebClient(SingleDetailPanelBase* panel) {
    auto* single = dynamic_cast<SingleStockPanel*>(panel);
    if (single && single->GetChart()) single->GetChart()->SetWebClient(&web_client());
    return panel;
  }

  void MakeController() {
    MainPanelController::Services s = MakeServices();
    s.usage = [](int, int) {};
    controller_ = new MainPanelController(mainPanel_, std::move(s));
    mainPanel_->controller = controller_.get();
    controller_->SetContainers(global_, market_);
    controller_->SetPageTagBar(bar_);
  }

  static data_center::MarketCodeInfo Entry(const std::string& code, int16_t type, const std::string& utf8Name,
                                           uint8_t decimals = 2, int32_t attribute = 0) {
    data_center::MarketCodeInfo info;
    info.sCode = code;
    info.sName = Utf8ToAnsi(utf8Name);
    info.shtType = type;
    info.cDecimals = decimals;
    info.iAttribute = attribute;
    return info;
  }

  virtual SIZE FrameSize() const { return SIZE{1100, 720}; }

  virtual void SeedCodes() {
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->UpdateMarketCodes(1, 1, "",
                             {Entry("600000", 2, "浦发银行"), Entry("600036", 2, "招商银行"),
                              Entry("688001", 4, "华兴源创", 2, (1 << 9) | (1 << 12)), Entry("900901", 3, "云赛B股"),
                              Entry("600519", 2, "贵州茅台", 3), Entry("000001", 1, "上证指数")});
    store->UpdateMarketCodes(0, 1, "",
                             {Entry("000001", 7, "平安银行"), Entry("200002", 8, "万科B"),
                              Entry("300750", 10, "宁德时代", 2, (1 << 10) | (1 << 11))});
  }

  // Opens the stock through the controller, as a list does; the panel of kind 1.
  SingleStockPanel* Open(int32_t setcode, const std::wstring& code) {
    controller_->ShowSingleStock(setcode, code, L"", 0, Pump(), 18, {});
    PumpUntilIdle();
    return Panel();
  }
  // The frame's pump, as the main panel hands its own to the controller.
  DuiLib::CNotifyPump* Pump() const { return frame_.get(); }
  SingleStockPanel* Panel() const {
    return static_cast<SingleStockPanel*>(controller_ ? controller_->GetDetailPanel(kDetailSingleStock) : nullptr);
  }
  CSingleDetailTabLayoutUI* Layout() { return Find<CSingleDetailTabLayoutUI>(hwnd_, L"singledetail_tablayout"); }
  DuiLib::CControlUI* Named(SingleStockPanel* panel, const wchar_t* name) {
    return panel->GetManager()->FindSubControlByName(panel, name);
  }
  static std::string TextOf(DuiLib::CControlUI* c) { return c ? Narrow(c->GetText().GetData()) : "<none>"; }
  static DWORD ColourOf(DuiLib::CControlUI* c) {
    auto* label = dynamic_cast<DuiLib::CLabelUI*>(c);
    return label ? label->GetTextColor() : 0;
  }
  static std::string RoleText(SingleStockPanel* p, int32_t role) { return TextOf(p->Slot(role)); }
  static DWORD RoleColour(SingleStockPanel* p, int32_t role) { return ColourOf(p->Slot(role)); }

  // The real formula kernel and plug-in under a formula root of the test's own, so that the
  // charts take indicators (ZBMgr::ResetForTesting undoes it).
  bool LoadFormulaRoot() {
    const std::string root = TempDir() + "/formula_root";
    std::filesystem::create_directories(root + "/formulas");
    for (int g = 0; g < 8; ++g) {
      const std::string name = "/group" + std::to_string(g) + ".fml";
      std::filesystem::copy_file(std::string(FORMULA_FILES_DIR) + name, root + "/formulas" + name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    return ZBMgr::GetInstance().Init(fc::RootOptions{root.c_str(), CALCPLUG_SO_PATH});
  }

  // The account's level-2 right as the login reply carries it (the logged-in test user kept).
  static void SetLevel2Right(bool on) { stock_panel_test::SetLevel2Right(on); }

  std::unique_ptr<shell_test::MarkupFrame> frame_;
  HWND hwnd_ = nullptr;
  pagectl_test::FakeMainPanel* mainPanel_ = nullptr;
  CTagTabLayoutUI* bar_ = nullptr;
  DuiLib::CTabLayoutUI* global_ = nullptr;
  DuiLib::CTabLayoutUI* market_ = nullptr;
  async_task::scoped_refptr<MainPanelController> controller_;
};

}  // namespace single_panel_test
