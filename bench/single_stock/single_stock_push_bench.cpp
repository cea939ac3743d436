// One quote push reaching the single-stock panel: the data-center hub's emit, the market
// controller's filter, PushHQInfo with its texts and colours, and the repaint of the handicap
// area. Beside it, the same labels given the same texts and colours directly and repainted the
// same way. Goal: under 0.5 ms per push, at most 1.5 times the direct label updates; both
// printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "UIlib.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop_ui.h"
#include "base/task/thread.h"
#include "bench/common/host_window.h"
#include "bench/common/median_reporter.h"
#include "bench/single_stock/single_stock_page.h"
#include "app/data_center_adapter/data_center_adapter.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/hq_connection.h"
#include "data_center/store/market_store_bridge.h"
#include "platform/singletons/singleton_resets.h"
#include "src/netfw/netfw_factory.h"
#include "testing/quote_server/quote_server.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/quote_push_records.h"
#include "panels/stock/single/single_stock_panel.h"
#include "panels/stock/tests/full_quote.h"

namespace {

namespace structs = data_center::structs;

// The tests' full quote, with the day's high and volume following the price.
structs::HStockHq BenchQuote(double now) {
  structs::HStockHq q = single_panel_test::FullQuote(now, 10.0);
  q.dHigh = now + 0.1;
  q.lVolume = 123456 + static_cast<int64_t>(now * 100);
  q.dAmount = 123456789.0 + now;
  return q;
}

// What one push leaves on a label: its text and colour.
struct LabelState {
  DuiLib::CControlUI* label;
  std::wstring text;
  DWORD colour;
};

class Scene {
 public:
  Scene() {
    single_stock_bench::LoadSkinAndStrings();
    async_task::AppLoops::ResetForTesting();
    loop_ = std::make_unique<async_task::MessageLoopForUI>();
    logic_ = std::make_unique<async_task::Thread>("logic_thread");
    logic_->Start();
    async_task::AppLoops::Register(loop_.get(), logic_.get());
    // The panel's controller filters on its subscription: the quote service is connected to a
    // local quote server, so the panel subscribes as it does in the program.
    if (!ConnectQuoteService()) return;
    single_stock_bench::AddBenchStock();

    host_ = qrvl_bench::CreateHostWindow(L"qrvl_single_stock_bench_host", 1600, 900, WS_POPUP | WS_VISIBLE);
    controller_ = single_stock_bench::OpenSingleStockPage(host_, pm_, &panel_);
    if (!panel_) return;
    handicap_ = pm_.FindSubControlByName(panel_, L"ss_details_layout");
    UpdateWindow(host_);
    // The label states each of the two quotes leaves, for the direct updates.
    for (int i = 0; i < 2; ++i) {
      Push(i);
      if (DuiLib::CControlUI* price = panel_->Slot(quote_slot::kStockPrice)) prices_[i] = price->GetText().GetData();
      for (int32_t role = 0; role < quote_slot::kSlotCount; ++role) {
        auto* label = dynamic_cast<DuiLib::CLabelUI*>(panel_->Slot(role));
        if (label) states_[i].push_back({label, label->GetText().GetData(), label->GetTextColor()});
      }
    }
  }
  ~Scene() {
    single_stock_bench::CloseSingleStockPage(controller_);
    data_center::net::HqConnection::GetInstance()->Stop();
    async_task::AppLoops::ClearLoops();
    logic_->Stop();
    if (host_) DestroyWindow(host_);
    platform::SingletonResets::ResetAll();
    loop_.reset();
    async_task::AppLoops::ResetForTesting();
    quote_.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // Ready when a push changes the price label: the controller let it through.
  bool Ready() const {
    return panel_ && handicap_ && !states_[0].empty() && prices_[0] == L"10.05" && prices_[1] == L"9.97";
  }

  // The push as the adapter delivers it, then the handicap's repaint.
  void Push(int which) {
    answers_[which].clear();
    answers_[which].push_back(quotes_[which]);
    data_center::GetStockHqSignal()(answers_[which], request_, result_);
    Repaint();
  }
  // The same labels set directly, then the same repaint.
  void Direct(int which) {
    wchar_t colour[16];
    for (const LabelState& s : states_[which]) {
      std::swprintf(colour, 16, L"#%08X", static_cast<unsigned>(s.colour));
      s.label->SetAttribute(L"textcolor", colour);
      s.label->SetText(s.text.c_str());
    }
    Repaint();
  }

 private:
  bool ConnectQuoteService() {
    char pattern[] = "/tmp/qrvl_single_stock_bench_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "home");
    std::filesystem::create_directories(dir_ / "cache");
    if (!quote_.Start() || !netfw::GetNetfwFactory()->Init()) return false;
    data_center::DataCenterAdapter::GetInstance();
    data_center::InstallMarketStore(data_center::CPTDBEngine::GetInstance());
    data_center::structs::DataCenterInitParam param;
    param.sHomeDir = DuiLib::Utf8ToWide((dir_ / "home").string() + "/");
    param.sCacheDir = DuiLib::Utf8ToWide((dir_ / "cache").string() + "/");
    if (!data_center::DataCenterManager::GetInstance()->Init(param)) return false;
    data_center::structs::HqServerInfo server;
    server.address = quote_.Address();
    server.servername = "SIM";
    if (!data_center::DataCenterManager::GetInstance()->ConnectHqServer(server)) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!data_center::net::HqConnection::GetInstance()->connected()) {
      if (std::chrono::steady_clock::now() > until) return false;
      RunPosted();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  void RunPosted() {
    loop_->PostTask(std::make_unique<async_task::ThreadQuitTask>());
    loop_->Run();
  }
  void Repaint() {
    handicap_->Invalidate();
    UpdateWindow(host_);
  }

  std::filesystem::path dir_;
  qrvl_testing::quote::QuoteServer quote_;
  std::unique_ptr<async_task::MessageLoopForUI> loop_;
  std::unique_ptr<async_task::Thread> logic_;
  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  MainPanelController* controller_ = nullptr;
  SingleStockPanel* panel_ = nullptr;
  DuiLib::CControlUI* handicap_ = nullptr;
  structs::HStockHq quotes_[2] = {BenchQuote(10.05), BenchQuote(9.97)};
  structs::RegStockHq_ans answers_[2];
  structs::RegStockHq_req request_;
  structs::ResultMsg result_;
  std::vector<LabelState> states_[2];
  std::wstring prices_[2];
};

void BM_SingleStockPush(benchmark::State& state) {
  Scene scene;
  if (!scene.Ready()) state.SkipWithError("the panel was not built or the push did not reach it");
  int which = 0;
  for (auto _ : state) {
    scene.Push(which);
    which ^= 1;
  }
}
BENCHMARK(BM_SingleStockPush)->Unit(benchmark::kMicrosecond);

void BM_SameLabelsDirect(benchmark::State& state) {
  Scene scene;
  if (!scene.Ready()) state.SkipWithError("the panel was not built or the push did not reach it");
  int which = 0;
  for (auto _ : state) {
    scene.Direct(which);
    which ^= 1;
  }
}
BENCHMARK(BM_SameLabelsDirect)->Unit(benchmark::kMicrosecond);

class PushReporter : public qrvl_bench::MedianReporter {
 public:
  PushReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const std::string ours = "BM_SingleStockPush", anchor = "BM_SameLabelsDirect";
    if (HavePair(ours, anchor)) {
      std::printf("single-stock push: %.1f us CPU (goal < 500 us), same labels set directly %.1f us CPU, ratio %.2fx "
                  "(goal <= 1.5x)\n",
                  Time(ours), Time(anchor), Time(ours) / Time(anchor));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  PushReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
