// A secondary window's root layout for the controller's tests: a headless frame with the tag
// bar, the navigation area with its column and the three areas of the page area, all under the
// names the root panel looks for; a root panel that records what the controller asks of it;
// pages and detail panels that record how they were made and steered; and the store's code
// table filled with the tests' securities.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/market_page_faces.h"
#include "app/shell/page_controller/tests/page_area_fakes.h"
#include "app/shell/pagetag/tests/tab_texts.h"
#include "web/own_web_hosts.h"
#include "shell/tests/test_frame.h"
#include "app/windows/secondary/sub_main_panel_controller.h"
#include "app/windows/secondary/sub_page_types.h"
#include "base/task/ref_counted.h"
#include "base/task/test_app_loops.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "panels/stock/single/single_stock_handler.h"
#include "platform/respack/string_bundle.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/close_tab_ui.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace subwnd_test {

using Strings = std::vector<std::string>;

inline std::string Narrow(const std::wstring& w) { return DuiLib::WideToUtf8(w.c_str()); }

// The root panel's face for the market tags; it records what it hears and, as the root panel
// does, switches to the page of an activated market tag.
class FakeRootPanel : public DuiLib::CControlUI, public pagetag::INavigateTabActiveHandler {
 public:
  SubMainPanelController* controller = nullptr;
  LPVOID GetInterface(const wchar_t* name) override {
    if (name && wcscmp(name, L"INavigateTabActiveHandler") == 0)
      return static_cast<pagetag::INavigateTabActiveHandler*>(this);
    return DuiLib::CControlUI::GetInterface(name);
  }
  void OnTagActive(int16_t index, uint16_t type) override {
    heard.push_back("nav " + std::to_string(type) + "/" + std::to_string(index));
    if (controller && type != 0) controller->SwitchToPage(type, nullptr);
  }
  void OnTagNavigateClose(int16_t, uint16_t type) override { heard.push_back("closed " + std::to_string(type)); }
  Strings heard;
};

// A market page that records its making and its steering into the test's log ("3 category 4").
// It answers the quote-board face as page 3 only and the fund face as page 14 only.
class RecordingPage : public DuiLib::CVerticalLayoutUI,
                      public MarketPageWith<IMarketHushenPanelHandler, IMarketGlobalPanelHandler> {
 public:
  RecordingPage(uint16_t type, Strings* log, bool fail) : type_(type), log_(log), fail_(fail) {}
  DuiLib::CControlUI* GetPageControl() override { return this; }
  bool CreatePage(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump*) override {
    if (fail_ || !parent->Add(this)) return false;
    Log("created");
    return true;
  }
  void* FindFace(const void* key) override {
    const bool mine = (type_ == 3 && key == MarketFaceKey<IMarketHushenPanelHandler>()) ||
                      (type_ == 14 && key == MarketFaceKey<IMarketGlobalPanelHandler>());
    return mine ? MarketPageWith::FindFace(key) : nullptr;
  }
  void SetJsListener(cefrel::IOnjsDialogHandler* l) override { listener = l; }
  void SelectQuoteCategory(int32_t c) override { Log("category " + std::to_string(c)); }
  void ShowFundTab(int32_t t) override { Log("fund " + std::to_string(t)); }

  cefrel::IOnjsDialogHandler* listener = nullptr;

 private:
  void Log(const std::string& what) { log_->push_back(std::to_string(type_) + " " + what); }
  uint16_t type_;
  Strings* log_;
  bool fail_;
};

// A detail panel of one kind answering its kind's handler; every call it hears goes into the
// test's log prefixed by the kind ("1 enter first").
class RecordingDetailPanel : public SingleDetailPanelBase, public page_area_fakes::QuietDetailHandlers {
 public:
  RecordingDetailPanel(DuiLib::CPaintManagerUI* manager, int32_t kind, Strings* log)
      : SingleDetailPanelBase(manager), kind_(kind), log_(log) {}

  LPVOID GetInterface(const wchar_t* name) override {
    if (void* handler = HandlerFor(name, kind_)) return handler;
    return SingleDetailPanelBase::GetInterface(name);
  }
  bool Bind(int32_t setcode, const std::wstring& code, int32_t id) override {
    SingleDetailPanelBase::Bind(setcode, code, id);
    return code != refusedCode;
  }
  void HidePanel() override {
    SingleDetailPanelBase::HidePanel();
    Log("hide");
  }
  void UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* from) override { tookFrom = from; }
  bool HandleGoBack() override {
    Log("escape");
    return consumesEscape;
  }
  uint16_t GetPeriod() override { return option; }

  void SyncPeriodOption() override { Log("refresh"); }
  void SelectStockInfoOption() override { Log("enter first"); }
  void SelectTradeDetailsOption() override { Log("enter second"); }
  void ResetPeriodOption() override { Log("enter third"); }
  void SelectPeriodOption(uint16_t o) override {
    option = o;
    Log("option " + std::to_string(o));
  }
  uint16_t GetPeriodCode() override { return option; }
  bool IsPanelVisible() const override { return IsVisible(); }

  ISingleDetailPanelRememberStateInfoGetter* tookFrom = nullptr;
  uint16_t option = 0;
  bool consumesEscape = false;
  std::wstring refusedCode = L"refused";

 private:
  void Log(const std::string& what) { log_->push_back(std::to_string(kind_) + " " + what); }
  int32_t kind_;
  Strings* log_;
};

using page_area_fakes::RecordingWebPanel;

// One security of the tests' code tables.
struct CodeEntry {
  int16_t market;
  const wchar_t* code;
  const wchar_t* name;
  int16_t type;
};

// The real store emptied and given |entries| as its code tables, one table a market.
inline void FillCodeTable(std::initializer_list<CodeEntry> entries) {
  auto* store = data_center::CPTDBEngine::GetInstance();
  store->ResetForTesting();
  std::map<int16_t, std::vector<data_center::MarketCodeInfo>> tables;
  for (const CodeEntry& e : entries) {
    data_center::MarketCodeInfo info;
    info.sCode = WideToAnsi(e.code);
    info.sName = WideToAnsi(e.name);
    info.shtType = e.type;
    tables[e.market].push_back(info);
  }
  for (auto& table : tables) store->UpdateMarketCodes(table.first, 1, "", table.second);
}

class SubControllerTest : public platform::testing::UiTest {
 protected:
  static constexpr const wchar_t* kLayout =
      L"<Window size=\"900,360\"><VerticalLayout name=\"sub_main_panel\" bkcolor=\"#FF101014\">"
      L"<TagTabLayout name=\"global_page_tag\" height=\"30\" itemMinWidth=\"60\"/>"
      L"<HorizontalLayout><VerticalLayout name=\"biz_navigate\" width=\"80\"/>"
      L"<TabLayout name=\"global_page_tag_tablayout\">"
      L"<TabLayout name=\"main_market_tab\"/><TabLayout name=\"yunying_tablayout\"/>"
      L"<SingleDetailTabLayout name=\"singledetail_tablayout\"/>"
      L"</TabLayout></HorizontalLayout></VerticalLayout></Window>";

  void SetUp() override {
    UiTest::SetUp();
    // The test pages' hosts are the program's own.
    SetOwnWebHostsForTesting({"127.0.0.1", "pages.example"});
    RegisterCommonControls();
    RegisterSingleDetailTabLayout();
    ASSERT_TRUE(page_area_fakes::LoadShippedStrings(SourceDir()));
    frame_ = std::make_unique<shell_test::MarkupFrame>(kLayout);
    hwnd_ = frame_->Open(900, 360);
    ASSERT_NE(nullptr, hwnd_);
    root_ = new FakeRootPanel();
    root_->SetVisible(false);
    Find<DuiLib::CVerticalLayoutUI>(hwnd_, L"sub_main_panel")->Add(root_);
    bar_ = Find<CTagTabLayoutUI>(hwnd_, L"global_page_tag");
    pageArea_ = Find<DuiLib::CTabLayoutUI>(hwnd_, L"global_page_tag_tablayout");
    market_ = Find<DuiLib::CTabLayoutUI>(hwnd_, L"main_market_tab");
    web_ = Find<DuiLib::CTabLayoutUI>(hwnd_, L"yunying_tablayout");
    detail_ = Find<CSingleDetailTabLayoutUI>(hwnd_, L"singledetail_tablayout");
    navArea_ = Find<DuiLib::CVerticalLayoutUI>(hwnd_, L"biz_navigate");
    ASSERT_TRUE(bar_ && pageArea_ && market_ && web_ && detail_ && navArea_);
    navigate_ = new navigatetab::CNavigateTabCtrlUI();
    navArea_->Add(navigate_);
    bar_->SetAvailableWidth(900);
    FillStore();
  }
  void TearDown() override {
    SetOwnWebHostsForTesting({});
    if (controller_) controller_->Detach();
    controller_ = nullptr;
    root_->controller = nullptr;
    frame_->Close();
    PumpUntilIdle();
    frame_.reset();
    AfterFrameClosed();
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
    UiTest::TearDown();
  }
  // For fixtures that stop something the window's controls used.
  virtual void AfterFrameClosed() {}

  // The real store with the tests' securities: market, code, name, security type.
  void FillStore() {
    FillCodeTable({{1, L"600000", L"浦发银行", 2}, {1, L"600036", L"招商银行", 2},
                   {0, L"000001", L"平安银行", 2}, {0, L"399001", L"深证成指", 6},
                   {1, L"000001", L"上证指数", 1}, {8, L"880001", L"银行", 22},
                   {1, L"refused", L"拒绝", 2}});
  }

  // The secondary page table with recording pages; |failing| types fail to build.
  std::vector<PageTypeRow> RecordingTable(std::vector<uint16_t> failing = {}) {
    std::vector<PageTypeRow> table = SubPageTypeTable();
    for (PageTypeRow& row : table) {
      const bool fail = std::find(failing.begin(), failing.end(), row.type) != failing.end();
      row.creator = [this, fail](const PageCreateContext& c) -> std::unique_ptr<IMarketPage> {
        auto page = std::make_unique<RecordingPage>(c.type, &log_, fail);
        pages_[c.type] = page.get();
        return page;
      };
    }
    return table;
  }
  // Recording detail panels, recording message boxes and the recording pages.
  SubMainPanelController::Services RecordingServices() {
    SubMainPanelController::Services s;
    s.pageTypes = RecordingTable();
    s.msgBox = [this](HWND, const wchar_t* title, const wchar_t*, const wchar_t* body, int cancel, int icon) {
      boxes_.push_back(Narrow(title) + ": " + Narrow(body) + " cancel " + std::to_string(cancel) + " icon " +
                       std::to_string(icon));
      return 0;
    };
    s.detailPanelCreator = [this](int32_t kind, const DetailPanelOwners& owners, DuiLib::CNotifyPump*) {
      auto* panel = new RecordingDetailPanel(owners.layout->GetManager(), kind, &log_);
      owners.layout->Add(panel);
      panels_[kind] = panel;
      log_.push_back(std::to_string(kind) + " created");
      return static_cast<SingleDetailPanelBase*>(panel);
    };
    s.webPanelCreator = [this](DuiLib::CContainerUI* parent, DuiLib::CNotifyPump*) -> IWebLayoutPage* {
      if (failWebPanels_) return nullptr;
      auto* panel = new RecordingWebPanel(&log_);
      parent->Add(panel);
      log_.push_back("web created");
      return panel;
    };
    return s;
  }

  // Builds the controller as the root panel does once its layout exists.
  void MakeController(SubMainPanelController::Services services) {
    controller_ = new SubMainPanelController(root_, std::move(services));
    root_->controller = controller_.get();
    SubMainPanelController::Controls controls;
    controls.pageArea = pageArea_;
    controls.marketTab = market_;
    controls.navigate = navigate_;
    controls.navigateArea = navArea_;
    controller_->SetControls(controls);
    controller_->SetPageTagBar(bar_);
  }
  void MakeRecordingController() { MakeController(RecordingServices()); }

  Strings Tabs() { return pagetag_test::TabTexts(bar_); }
  std::string Text(const wchar_t* key) { return Narrow(StringBundle::GetText(key)); }
  CCloseTabUI* TabNamed(const std::wstring& text) { return page_area_fakes::TabNamed(bar_, text); }
  bool Web(int16_t type, const std::wstring& url, const std::wstring& title) {
    return controller_->ShowWebTagPanel(0, type, title, url, nullptr, true);
  }
  RecordingWebPanel* WebPanel(int16_t type) {
    return static_cast<RecordingWebPanel*>(controller_->GetWebPanel(type));
  }
  Strings LogFrom(size_t from) { return Strings(log_.begin() + static_cast<long>(from), log_.end()); }

  std::unique_ptr<shell_test::MarkupFrame> frame_;
  HWND hwnd_ = nullptr;
  FakeRootPanel* root_ = nullptr;
  CTagTabLayoutUI* bar_ = nullptr;
  DuiLib::CTabLayoutUI* pageArea_ = nullptr;
  DuiLib::CTabLayoutUI* market_ = nullptr;
  DuiLib::CTabLayoutUI* web_ = nullptr;
  CSingleDetailTabLayoutUI* detail_ = nullptr;
  DuiLib::CVerticalLayoutUI* navArea_ = nullptr;
  navigatetab::CNavigateTabCtrlUI* navigate_ = nullptr;
  async_task::scoped_refptr<SubMainPanelController> controller_;
  Strings log_;
  Strings boxes_;
  std::map<uint16_t, RecordingPage*> pages_;
  std::map<int32_t, RecordingDetailPanel*> panels_;
  bool failWebPanels_ = false;
};

// With the program's loops published, as in the running program: posted work waits for
// RunPosted, and answers from other threads reach the windows on this one.
class SubLoopsTest : public SubControllerTest {
 protected:
  void SetUp() override {
    SubControllerTest::SetUp();
    loops_ = std::make_unique<async_task::TestAppLoops>();
    ASSERT_TRUE(loops_->started());
  }
  void TearDown() override {
    loops_.reset();
    if (controller_) controller_->Detach();
    controller_ = nullptr;
    SubControllerTest::TearDown();
  }
  void RunPosted() { loops_->RunPosted(); }

  std::unique_ptr<async_task::TestAppLoops> loops_;
};

}  // namespace subwnd_test
