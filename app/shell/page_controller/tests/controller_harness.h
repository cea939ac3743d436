// The main window's page area for the controller's tests: a headless frame with the tag bar and
// the three tab layouts of the page area, a main panel that records what the controller asks of
// it, pages that record how the factory wired them, and a controller wired to all of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/page_controller/main_panel_controller.h"
#include "app/shell/page_controller/tests/page_area_fakes.h"
#include "app/shell/pagetag/tests/tab_texts.h"
#include "shell/tests/test_frame.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "base/task/ref_counted.h"
#include "platform/respack/string_bundle.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/close_tab_ui.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace pagectl_test {

inline std::string Narrow(const std::wstring& w) { return DuiLib::WideToUtf8(w.c_str()); }

// The root panel's faces: it records the navigation calls and drops the page of a closed
// market tag, as MainPanel does. It does not switch pages itself, so every switch a test sees
// is one the test asked for.
class FakeMainPanel : public DuiLib::CControlUI, public pagetag::INavigateTabActiveHandler {
 public:
  std::vector<std::string> heard;
  MainPanelController* controller = nullptr;

  LPVOID GetInterface(const wchar_t* name) override {
    if (name && wcscmp(name, L"INavigateTabActiveHandler") == 0)
      return static_cast<pagetag::INavigateTabActiveHandler*>(this);
    return DuiLib::CControlUI::GetInterface(name);
  }
  void OnTagActive(int16_t index, uint16_t type) override {
    heard.push_back("nav " + std::to_string(type) + "/" + std::to_string(index));
  }
  void OnTagNavigateClose(int16_t, uint16_t type) override {
    heard.push_back("closed " + std::to_string(type));
    if (controller) controller->DropClosedPage(type);
  }
};

// A page that records its wiring. Every page made goes into |made| (the tree owns the page).
struct PageRecord {
  uint16_t type = 0;
  int toldType = -1;
  bool created = false;
  cefrel::IOnjsDialogHandler* listener = nullptr;
  cefrel::IOnjsDialogHandler* subListener = nullptr;
};

class RecordingPage : public DuiLib::CVerticalLayoutUI, public IMarketPage {
 public:
  RecordingPage(std::shared_ptr<PageRecord> record, bool fail, bool withSubPage)
      : record_(std::move(record)), fail_(fail) {
    if (withSubPage) sub_ = std::make_unique<SubPage>(record_);
  }
  DuiLib::CControlUI* GetPageControl() override { return this; }
  void SetPageType(uint16_t type) override { record_->toldType = type; }
  bool CreatePage(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump*) override {
    if (fail_ || !parent->Add(this)) return false;
    record_->created = true;
    return true;
  }
  void SetJsListener(cefrel::IOnjsDialogHandler* l) override { record_->listener = l; }
  IMarketPage* GetSubPage(int number) override { return number == 1 ? sub_.get() : nullptr; }

 private:
  class SubPage : public IMarketPage {
   public:
    explicit SubPage(std::shared_ptr<PageRecord> r) : r_(std::move(r)) {}
    DuiLib::CControlUI* GetPageControl() override { return nullptr; }
    bool CreatePage(DuiLib::CContainerUI*, DuiLib::CNotifyPump*) override { return false; }
    void SetJsListener(cefrel::IOnjsDialogHandler* l) override { r_->subListener = l; }

   private:
    std::shared_ptr<PageRecord> r_;
  };
  std::shared_ptr<PageRecord> record_;
  bool fail_;
  std::unique_ptr<SubPage> sub_;
};

class ControllerTest : public platform::testing::UiTest {
 protected:
  static constexpr const wchar_t* kHarness =
      L"<Window size=\"1000,400\"><VerticalLayout name=\"main_panel\" bkcolor=\"#FF101014\">"
      L"<TagTabLayout name=\"global_page_tag\" height=\"30\" itemMinWidth=\"60\"/>"
      L"<TabLayout name=\"global_page_tag_tablayout\">"
      L"<TabLayout name=\"main_market_tab\"/><TabLayout name=\"yunying_tablayout\"/>"
      L"<SingleDetailTabLayout name=\"singledetail_tablayout\"/>"
      L"</TabLayout></VerticalLayout></Window>";

  void SetUp() override {
    UiTest::SetUp();
    RegisterCommonControls();
    RegisterSingleDetailTabLayout();
    ASSERT_TRUE(page_area_fakes::LoadShippedStrings(SourceDir()));
    frame_ = std::make_unique<shell_test::MarkupFrame>(kHarness);
    hwnd_ = frame_->Open(1000, 400);
    ASSERT_NE(nullptr, hwnd_);
    mainPanel_ = new FakeMainPanel();
    mainPanel_->SetVisible(false);
    Find<DuiLib::CVerticalLayoutUI>(hwnd_, L"main_panel")->Add(mainPanel_);
    bar_ = Find<CTagTabLayoutUI>(hwnd_, L"global_page_tag");
    global_ = Find<DuiLib::CTabLayoutUI>(hwnd_, L"global_page_tag_tablayout");
    market_ = Find<DuiLib::CTabLayoutUI>(hwnd_, L"main_market_tab");
    ASSERT_TRUE(bar_ && global_ && market_);
    bar_->SetAvailableWidth(1000);
  }
  void TearDown() override {
    if (controller_) {
      controller_->Detach();
      controller_ = nullptr;
    }
    frame_->Close();
    PumpUntilIdle();
    frame_.reset();
    UiTest::TearDown();
  }

  // The page table with recording pages; |failing| types fail to build.
  std::vector<PageTypeRow> RecordingTable(std::vector<uint16_t> failing = {}) {
    std::vector<PageTypeRow> table = PageTypeTable();
    for (PageTypeRow& row : table) {
      if (!row.creator) continue;
      const bool fail = std::find(failing.begin(), failing.end(), row.type) != failing.end();
      row.creator = [this, fail](const PageCreateContext& c) -> std::unique_ptr<IMarketPage> {
        auto record = std::make_shared<PageRecord>();
        record->type = c.type;
        made_.push_back(record);
        return std::make_unique<RecordingPage>(record, fail, c.type == 2);
      };
    }
    return table;
  }

  // Builds the controller as MainPanel does once its layout exists.
  void MakeController(MainPanelController::Services services, bool withContainers = true) {
    services.usage = [this](int type, int id) { usage_.push_back(std::to_string(type) + ":" + std::to_string(id)); };
    controller_ = new MainPanelController(mainPanel_, std::move(services));
    mainPanel_->controller = controller_.get();
    if (withContainers) {
      controller_->SetContainers(global_, market_);
      controller_->SetPageTagBar(bar_);
    }
  }
  void MakeRecordingController() {
    MainPanelController::Services s;
    s.pageTypes = RecordingTable();
    MakeController(std::move(s));
  }

  // Drops the controller and empties the page area, for a table of fresh starts.
  void ResetPageArea() {
    if (controller_) controller_->Detach();
    controller_ = nullptr;
    bar_->RemoveAll();
    bar_->SetTag(0);
    market_->RemoveAll();
    mainPanel_->heard.clear();
  }

  // The tab texts in strip order; the current one in brackets.
  std::vector<std::string> Tabs() { return pagetag_test::TabTexts(bar_); }
  std::string Text(const wchar_t* key) { return Narrow(StringBundle::GetText(key)); }
  CCloseTabUI* TabNamed(const std::wstring& text) { return page_area_fakes::TabNamed(bar_, text); }

  std::unique_ptr<shell_test::MarkupFrame> frame_;
  HWND hwnd_ = nullptr;
  FakeMainPanel* mainPanel_ = nullptr;
  CTagTabLayoutUI* bar_ = nullptr;
  DuiLib::CTabLayoutUI* global_ = nullptr;
  DuiLib::CTabLayoutUI* market_ = nullptr;
  async_task::scoped_refptr<MainPanelController> controller_;
  std::vector<std::shared_ptr<PageRecord>> made_;
  std::vector<std::string> usage_;
};

}  // namespace pagectl_test
