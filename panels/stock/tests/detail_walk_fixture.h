// The detail area of a window for the paging tests: the page controller's harness window with
// the real detail tab layout, the page controller as the window's page handler (its show
// entries posting to the UI loop as the main panel's do), three counting detail panels from
// its creator, the shortcut table loaded, and a code table of twelve Shanghai shares, an index
// of each exchange and a Shenzhen share in the real store.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/page_controller/tests/controller_harness.h"
#include "shell/shortcut_mgr.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop_ui.h"
#include "base/task/thread.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"

namespace detail_walk_test {

using Strings = std::vector<std::string>;

// A detail panel that counts its refreshes and records the security each refresh saw.
class CountingPanel : public SingleDetailPanelBase {
 public:
  CountingPanel(DuiLib::CPaintManagerUI* manager, Strings* log, int32_t kind)
      : SingleDetailPanelBase(manager), log_(log), kind_(kind) {}

  uint16_t GetPeriod() override { return 0; }
  void RefreshName() override {
    ++refreshName;
    Log("name " + WideToAnsi(GetStockCode()));
  }
  void RebindStock() override {
    ++rebindStock;
    Log("rebind " + WideToAnsi(GetStockCode()));
  }
  void RefreshStock() override {
    ++refreshStock;
    Log("refresh " + WideToAnsi(GetStockCode()));
  }
  void UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* getter) override {
    ++rememberCalls;
    rememberedFrom = getter;
  }
  void ToggleFullScreen() override { ++toggles; }
  void ResetCounts() { refreshName = rebindStock = refreshStock = rememberCalls = toggles = 0; }

  int refreshName = 0;
  int rebindStock = 0;
  int refreshStock = 0;
  int rememberCalls = 0;
  int toggles = 0;
  ISingleDetailPanelRememberStateInfoGetter* rememberedFrom = nullptr;

 private:
  void Log(const std::string& line) { log_->push_back(std::to_string(kind_) + " " + line); }
  Strings* log_;
  int32_t kind_;
};

// The window's page handler: the page controller behind the entries the detail area uses; the
// single-stock and block shows are posted, the index show runs at once (as the main panel's).
class WalkHost : public shell_test::NullPageTagHandler {
 public:
  void ShowSingleStock(int16_t setcode, const std::wstring& code, const std::wstring& name, int32_t id, int,
                       uint16_t option, global::ZBConfigs configs) override {
    shows.push_back("single " + WideToAnsi(code));
    if (controller) controller->AsyncShowSingleStock(setcode, code, name, id, nullptr, option, configs);
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring& name, int32_t id, int, int,
                      global::ZBConfigs configs) override {
    shows.push_back("block " + WideToAnsi(code));
    if (controller) controller->AsyncShowBlockStock(1, code, name, id, nullptr, configs);
  }
  void ShowIndexStock(int16_t setcode, const std::wstring& code, const std::wstring& name, int32_t id, int, int,
                      global::ZBConfigs configs) override {
    shows.push_back("index " + WideToAnsi(code));
    if (controller) controller->ShowIndexStock(setcode, code, name, id, nullptr, configs);
  }
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    return controller ? controller->UpdateShowSingleDetailEnterInfo(std::move(command)) : 0;
  }
  MainPanelController* controller = nullptr;  // none: only records
  Strings shows;
};

class DetailWalkTest : public pagectl_test::ControllerTest {
 protected:
  void SetUp() override {
    // The layout registers its paging keys when the harness builds it.
    ShortcutMgr::GetInstance()->LoadShortcut(ShortcutMgr::MakeShortcutIdList());
    ControllerTest::SetUp();
    ShortcutMgr::GetInstance()->SetMainWnd(hwnd_);
    SeedStore();
    async_task::AppLoops::ResetForTesting();
    uiLoop_ = std::make_unique<async_task::MessageLoopForUI>();
    logic_ = std::make_unique<async_task::Thread>("logic_thread");
    ASSERT_TRUE(logic_->Start());
    async_task::AppLoops::Register(uiLoop_.get(), logic_.get());

    MainPanelController::Services s;
    s.pageTypes = RecordingTable();
    s.detailPanelCreator = [this](int32_t kind, const DetailPanelOwners& owners, DuiLib::CNotifyPump*) {
      auto* panel = new CountingPanel(owners.layout->GetManager(), &log_, kind);
      owners.layout->Add(panel);
      panels_[kind] = panel;
      return static_cast<SingleDetailPanelBase*>(panel);
    };
    s.isShSzSingleStock = [](int32_t setcode, const std::wstring&) { return setcode <= 1; };
    s.codeTableEntry = [](int32_t setcode, const std::wstring& code, std::wstring* name, int16_t* type) {
      data_center::MarketCodeInfo info;
      if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(setcode),
                                                                      WideToAnsi(code), info))
        return false;
      if (name) *name = AnsiToWide(info.sName);
      if (type) *type = info.shtType;
      return true;
    };
    MakeController(std::move(s));
    host_.controller = controller_.get();
    RegisterPageTagHandler(hwnd_, &host_);
  }
  void TearDown() override {
    UnRegisterPageTagHandler(hwnd_);
    RunPosted();
    async_task::AppLoops::ClearLoops();
    logic_->Stop();
    ControllerTest::TearDown();
    uiLoop_.reset();
    async_task::AppLoops::ResetForTesting();
    ShortcutMgr::GetInstance()->UnRegisterShortcut();
    ShortcutMgr::GetInstance()->SetMainWnd(nullptr);
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
  }

  static void SeedStore() {
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->ResetForTesting();
    std::vector<data_center::MarketCodeInfo> shanghai;
    for (int i = 0; i < 12; ++i) shanghai.push_back(Entry(ShanghaiCode(i), 2));
    shanghai.push_back(Entry("000001", 1));
    store->UpdateMarketCodes(1, 1, "", shanghai);
    store->UpdateMarketCodes(0, 1, "", {Entry("000001", 7), Entry("399001", 1)});
  }
  static data_center::MarketCodeInfo Entry(const std::string& code, int16_t type) {
    data_center::MarketCodeInfo info;
    info.sCode = code;
    info.sName = "N" + code;
    info.shtType = type;
    return info;
  }
  static std::string ShanghaiCode(int i) { return std::to_string(600000 + i); }
  static std::vector<StockCodeItem> ShanghaiList(int first, int count) {
    std::vector<StockCodeItem> list;
    for (int i = first; i < first + count; ++i) list.push_back({1, AnsiToWide(ShanghaiCode(i))});
    return list;
  }

  // Opens list[index] from a list, as a list view does, and runs the posted show.
  int32_t OpenFromList(const std::vector<StockCodeItem>& list, int32_t index) {
    std::unique_ptr<SingleDetailPanelEnterBase> command;
    CreateSingleDetailListEnterCommand(index, list, &command);
    const int32_t id = host_.UpdateShowSingleDetailEnterInfo(std::move(command));
    const StockCodeItem& item = list[static_cast<size_t>(index)];
    data_center::MarketCodeInfo info;
    data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(item.market),
                                                               WideToAnsi(item.code), info);
    if (DetailPanelKindOfType(info.shtType) == DetailPanelKind::kIndex) {
      host_.ShowIndexStock(static_cast<int16_t>(item.market), item.code, L"", id, 0, 18, {});
    } else {
      host_.ShowSingleStock(static_cast<int16_t>(item.market), item.code, L"", id, 0, 18, {});
    }
    RunPosted();
    return id;
  }

  // A key as the UI loop's observer hands it to the shortcut table, then the posted shows.
  void KeyTo(HWND window, UINT message, WPARAM vk) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = vk;
    ShortcutMgr::GetInstance()->HandleKeyMessage(msg);
    RunPosted();
  }
  void PageDownHeld(int repeats) {
    for (int i = 0; i < repeats; ++i) KeyTo(hwnd_, WM_KEYDOWN, VK_NEXT);
  }

  void RunPosted() {
    uiLoop_->PostTask(std::make_unique<async_task::ThreadQuitTask>());
    uiLoop_->Run();
  }

  CSingleDetailTabLayoutUI* Layout() { return Find<CSingleDetailTabLayoutUI>(hwnd_, L"singledetail_tablayout"); }
  CountingPanel* Shown() { return static_cast<CountingPanel*>(Layout()->GetCurrentDetailPanel()); }

  WalkHost host_;
  std::map<int32_t, CountingPanel*> panels_;
  Strings log_;
  std::unique_ptr<async_task::MessageLoopForUI> uiLoop_;
  std::unique_ptr<async_task::Thread> logic_;
};

}  // namespace detail_walk_test
