// One step of a held Page Down in the detail area: the list command's step, the code-table
// lookup, the show the page handler posts to the UI loop and, when it runs, the bind of the
// single-stock panel with its light refresh (the walk is running). Over 200 Shanghai shares of
// the real store. Goal: under 0.2 ms per step; printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "UIlib.h"
#include "app/shell/page_controller/main_panel_controller.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop_ui.h"
#include "base/task/thread.h"
#include "base/text/encoding.h"
#include "bench/common/host_window.h"
#include "bench/common/page_area.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace {

using qrvl_bench::kPageAreaMarkup;

// Share i gets code 600000 + i, so the walk's list runs from 600000 to 600199.
constexpr int kShares = 200;

// A panel whose light refresh reads its name, as a panel's header does.
class NamingPanel : public SingleDetailPanelBase {
 public:
  explicit NamingPanel(DuiLib::CPaintManagerUI* manager) : SingleDetailPanelBase(manager) {}
  uint16_t GetPeriod() override { return 0; }
  // Keeps the name the panel holds at each refresh; Scene::Shown reads it as proof that a bind
  // reached the panel.
  void RefreshName() override { shown = GetStockName(); }
  std::wstring shown;
};

// Passes the page handler's calls on to the controller. The pointer is used unchecked, so it must
// be set before the handler is registered for the window.
class PostingHost : public shell_test::NullPageTagHandler {
 public:
  void ShowSingleStock(int16_t setcode, const std::wstring& code, const std::wstring& name, int32_t id, int,
                       uint16_t option, global::ZBConfigs configs) override {
    // The show is only posted here; the bind runs when the UI loop does, which is why each step
    // has to drain the loop to include its cost.
    controller->AsyncShowSingleStock(setcode, code, name, id, nullptr, option, configs);
  }
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    return controller->UpdateShowSingleDetailEnterInfo(std::move(command));
  }
  MainPanelController* controller = nullptr;
};

// Builds the store, loops, window and controller that a step needs, and takes them down again. The
// first show in the constructor ties the controller to the list command, so that later steps have
// a list to walk.
class Scene {
 public:
  Scene() {
    RegisterCommonControls();
    RegisterSingleDetailTabLayout();
    std::vector<data_center::MarketCodeInfo> table;
    std::vector<StockCodeItem> list;
    // One pass fills both the code table and the walk's list, so each listed share can be found by
    // the lookup. For i = 5 the code is 600005 and the name N600005.
    for (int i = 0; i < kShares; ++i) {
      data_center::MarketCodeInfo info;
      info.sCode = std::to_string(600000 + i);
      info.sName = "N" + info.sCode;
      info.shtType = 2;
      table.push_back(info);
      list.push_back({1, AnsiToWide(info.sCode)});
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", table);
    // The benchmark library may call the benchmark function several times, each with a new Scene,
    // so loops left from an earlier one are dropped before these are registered.
    async_task::AppLoops::ResetForTesting();
    loop_ = std::make_unique<async_task::MessageLoopForUI>();
    logic_ = std::make_unique<async_task::Thread>("logic_thread");
    logic_->Start();
    async_task::AppLoops::Register(loop_.get(), logic_.get());

    host_ = qrvl_bench::CreateHostWindow(L"qrvl_detail_paging_bench_host", 1600, 900, WS_POPUP);
    pm_.Init(host_);
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(kPageAreaMarkup, nullptr, nullptr, &pm_);
    pm_.AttachDialog(root);
    root->SetPos(RECT{0, 0, 1600, 900}, false);
    MainPanelController::Services services;
    services.usage = [](int, int) {};
    services.isShSzSingleStock = [](int32_t, const std::wstring&) { return true; };
    // The panel goes into the owner's layout, while panel_ keeps a plain pointer for Shown to
    // read.
    services.detailPanelCreator = [this](int32_t, const DetailPanelOwners& owners, DuiLib::CNotifyPump*) {
      panel_ = new NamingPanel(owners.layout->GetManager());
      owners.layout->Add(panel_);
      return static_cast<SingleDetailPanelBase*>(panel_);
    };
    controller_ = new MainPanelController(nullptr, services);
    // This reference is the scene's own, given back by Release in the destructor.
    controller_->AddRef();
    controller_->SetContainers(static_cast<DuiLib::CTabLayoutUI*>(pm_.FindControl(L"global_page_tag_tablayout")),
                               static_cast<DuiLib::CTabLayoutUI*>(pm_.FindControl(L"main_market_tab")));
    controller_->SetPageTagBar(static_cast<CTagTabLayoutUI*>(pm_.FindControl(L"global_page_tag")));
    host_handler_.controller = controller_;
    RegisterPageTagHandler(host_, &host_handler_);
    layout_ = static_cast<CSingleDetailTabLayoutUI*>(pm_.FindControl(L"singledetail_tablayout"));

    std::unique_ptr<SingleDetailPanelEnterBase> command;
    CreateSingleDetailListEnterCommand(0, list, &command);
    const int32_t id = host_handler_.UpdateShowSingleDetailEnterInfo(std::move(command));
    // The code shown first is the list's first entry, and the id returned for the command links
    // this show to that list.
    controller_->ShowSingleStock(1, L"600000", L"", id, nullptr, global::PanelOptionKeepCurrent, {});
  }
  // Order matters: posted shows run while the controller still exists, the handler is unregistered
  // before the controller goes, and the loops are cleared from AppLoops before they are stopped or
  // destroyed.
  ~Scene() {
    layout_->FinishSwitching();
    RunPosted();
    UnRegisterPageTagHandler(host_);
    controller_->Detach();
    controller_->Release();
    async_task::AppLoops::ClearLoops();
    logic_->Stop();
    DestroyWindow(host_);
    loop_.reset();
    async_task::AppLoops::ResetForTesting();
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
  }
  // One Page Down press of a held key, and the show it posted.
  void Step() {
    layout_->SwitchStocks(SingleDetailPanelEnterBase::kNext, 1);
    RunPosted();
  }
  // False while no panel has been created or its name is still empty.
  bool Shown() const { return panel_ && !panel_->shown.empty(); }

 private:
  // The quit task queues behind the shows already posted, so Run handles those and then returns
  // instead of waiting for more.
  void RunPosted() {
    loop_->PostTask(std::make_unique<async_task::ThreadQuitTask>());
    loop_->Run();
  }

  std::unique_ptr<async_task::MessageLoopForUI> loop_;
  std::unique_ptr<async_task::Thread> logic_;
  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  MainPanelController* controller_ = nullptr;
  PostingHost host_handler_;
  CSingleDetailTabLayoutUI* layout_ = nullptr;
  NamingPanel* panel_ = nullptr;
};

void BM_HeldPageDownStep(benchmark::State& state) {
  Scene scene;
  // One step outside the timing takes the first-time costs and shows that the path works; after
  // SkipWithError the timed loop does not run.
  scene.Step();
  if (!scene.Shown()) state.SkipWithError("the step showed nothing");
  for (auto _ : state) scene.Step();
}
// In this unit the goal of 0.2 ms reads as 200.
BENCHMARK(BM_HeldPageDownStep)->Unit(benchmark::kMicrosecond);

}  // namespace
