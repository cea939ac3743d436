#include "testing/app_fixture/app_fixture.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/data_center_adapter/data_center_adapter.h"
#include "base/task/app_loops.h"
#include "base/task/task.h"
#include "base/task/task_clock.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/hq_connection.h"
#include "data_center/hq_settings.h"
#include "data_center/store/market_store_bridge.h"
#include "data_center/store/ptdb_engine.h"
#include "win32/clock.h"
#include "platform/singletons/singleton_resets.h"
#include "src/netfw/netfw_factory.h"
#include "testing/web_server/aim_bundle.h"
#include "testing/web_server/chip_files.h"
#include "testing/web_server/data_files.h"
#include "testing/web_server/sample_files.h"
#include "testing/web_server/url_keys.h"
#include "webapi/data_web.h"

namespace qrvl_testing {

namespace {

constexpr const char* kTestToken = "app7FixtureToken";
constexpr int64_t kPollMs = 5;

}  // namespace

// Counts "connected" as the hub delivers it to windows.
class AppFixture::LinkCounter : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  LinkCounter() { data_center::GetNetStatusSignal().connect(this, &LinkCounter::OnStatus); }
  ~LinkCounter() override { disconnect_all(); }
  void OnStatus(const data_center::structs::NetStatus& status) {
    if (status.eNetStatusCode == data_center::structs::kNetConnected) ++ups;
  }
  int ups = 0;
};

// The market clocks of every "GlobalInfo.dat" answer go into the store, as the program's global
// data keeper puts them: a chart made after the link came up reads its trading day from there,
// and without it would ask for days around the machine's date instead of the market's.
class AppFixture::ClockKeeper : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  ClockKeeper() { data_center::GetCPTMinSignal().connect(this, &ClockKeeper::OnClock); }
  ~ClockKeeper() override { disconnect_all(); }
  void OnClock(const data_center::structs::RegCPTMin_ans& ans, const data_center::structs::RegCPTMin_req& req,
               const data_center::structs::ResultMsg&) {
    data_center::CPTMinInfo clock;
    clock.dwTradeSequence = ans.dwTradeSequence;
    clock.dwTradeDate = ans.dwTradeDate;
    clock.dwTradeTime = ans.dwTradeTime;
    data_center::CPTDBEngine::GetInstance()->UpdateCPTMin(req.market, clock);
  }
};

AppFixture::AppFixture() = default;
AppFixture::~AppFixture() = default;

void AppFixture::SetUp() {
  UiTest::SetUp();
  // Connections, redials and delayed tasks run on the real clock.
  platform::clock::UseReal();
  platform::SingletonResets::ResetAll();
  ui_thread_ = std::this_thread::get_id();

  quote_ = std::make_unique<quote::QuoteServer>(QuoteOptions());
  ASSERT_TRUE(quote_->Start());
  web::FakeWebServiceOptions options;
  options.bundle_path = web::ShippedBundlePath(SourceDir());
  if (WebRepliesFromMarket()) options.market = QuoteOptions().market;
  web_ = std::make_unique<web::FakeWebService>(options);
  std::string error;
  ASSERT_TRUE(web_->Start(&error)) << error;
  // The stock page's day chart asks for these per security; the market's data files come
  // from the tests that need them.
  web::PublishSampleFiles(web_->files(), quote_->TradeDate(), {});
  // The charts of the market pages ask for any security's.
  web::PublishEmptyIndicatorFiles(web_->files());
  // The chip view's history, from the same day bars the quote server answers the chart with.
  web::PublishChipFiles(web_->files(), [quote = quote_.get()](int32_t security, int32_t year) {
    return quote->ChipYearFile(security, year);
  });
  AimSettings();

  ui_loop_ = std::make_unique<async_task::MessageLoopForUI>();
  logic_ = std::make_unique<async_task::Thread>("logic_thread");
  ASSERT_TRUE(logic_->Start());
  async_task::AppLoops::Register(ui_loop_.get(), logic_.get());

  ASSERT_TRUE(netfw::GetNetfwFactory()->Init());
  link_counter_ = std::make_unique<LinkCounter>();
  clock_keeper_ = std::make_unique<ClockKeeper>();
  if (StartsQuoteService()) StartQuoteService();
  LogInTestUser();
  web_client_ = std::make_unique<DataWebHolder>();
  if (StartsQuoteService()) { ASSERT_TRUE(WaitForLinkUp()) << "the quote link did not come up"; }
}

void AppFixture::TearDown() {
  // Workers first, so no step delivers into a loop that is going; then the link, the loops,
  // and every singleton, before the servers go.
  web_client_.reset();
  data_center::net::HqConnection::GetInstance()->Stop();
  async_task::AppLoops::ClearLoops();
  if (logic_) logic_->Stop();
  link_counter_.reset();
  clock_keeper_.reset();
  platform::SingletonResets::ResetAll();
  ui_loop_.reset();
  logic_.reset();
  if (web_) web_->Stop();
  if (quote_) quote_->Stop();
  UserDataMgr::GetInstance().Shutdown();
  UiTest::TearDown();
}

void AppFixture::HandUiLoopToProgram() {
  async_task::AppLoops::ClearLoops();
  ui_loop_.reset();
}

void AppFixture::AimSettings() {
  const std::filesystem::path config = std::filesystem::path(TempDir()) / "home" / "config";
  std::filesystem::create_directories(config);
  // The live data files come from the data server, as under ./run: the web service's source host.
  std::ofstream(config / "server.ini") << "[hqserverL1]\ntotal=1\nip1=127.0.0.1\nport1=" << quote_->port()
                                       << "\nservername1=SIM\nweight1=1\n\n[dataserver]\nhttpbase="
                                       << web_->files().BaseUrl(web::FileHost::kSource) << "\n";
  ASSERT_TRUE(web::AimBundleAt(*web_, SourceDir(), TempDir()));
}

void AppFixture::StartQuoteService() {
  data_center::DataCenterAdapter::GetInstance();  // registers every answer before any arrives
  data_center::InstallMarketStore(data_center::CPTDBEngine::GetInstance());
  data_center::structs::DataCenterInitParam param;
  param.sHomeDir = Utf8ToWide(TempDir() + "/home/");
  param.sCacheDir = Utf8ToWide(TempDir() + "/cache/");
  param.bCompress = data_center::ReadCompressFlag(data_center::ServerIniPath());
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->Init(param));
  std::vector<data_center::structs::ServerAddrInfo> servers;
  data_center::ReadServerList(data_center::ServerIniPath(), L"hqserverL1", &servers);
  ASSERT_EQ(1u, servers.size());
  data_center::structs::HqServerInfo server;
  server.address = servers[0].host + ":" + std::to_string(servers[0].port);
  server.servername = servers[0].name;
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->ConnectHqServer(server));
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(servers, {}));
}

void AppFixture::ImportMarketDataFiles() { ImportDataFiles(web::MakeMarketDataFiles()); }

void AppFixture::ImportDataFiles(const std::map<std::string, std::string>& files) {
  // The store's cache folder is the one StartQuoteService gave the data center.
  const std::filesystem::path temp = std::filesystem::path(TempDir()) / "cache" / "data" / "TEMP";
  std::filesystem::create_directories(temp);
  std::vector<std::wstring> names;
  for (const auto& [name, bytes] : files) {
    std::ofstream(temp / name, std::ios::binary) << bytes;
    names.push_back(Utf8ToWide(name));
  }
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  store->ImportDataFiles(names);
  store->Reload(names);
}

void AppFixture::ShipBlockFiles(const std::map<std::string, std::string>& files) {
  const std::filesystem::path folder = std::filesystem::path(TempDir()) / "cache" / "data" / "BLOCK";
  std::filesystem::create_directories(folder);
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  for (const auto& [name, bytes] : files) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    store->ReloadBlockFile(Utf8ToWide(name));
  }
}

void AppFixture::LogInTestUser() {
  const std::filesystem::path appdata = std::filesystem::path(TempDir()) / "appdata";
  std::filesystem::create_directories(appdata);
  UserDataMgr& users = UserDataMgr::GetInstance();
  users.Init(Utf8ToWide(appdata.string()));
  LoginUserRecord user;
  user.centralToken = Utf8ToWide(kTestToken);
  user.userId = 4321;
  user.productId = 7;
  users.SetLoginUser(user, 1, true, L"", L"", false);
}

DataWeb& AppFixture::web_client() { return *web_client_->get(); }

std::string AppFixture::QuoteAddress() const { return "127.0.0.1:" + std::to_string(quote_->port()); }

bool AppFixture::RunUntil(const std::function<bool()>& done, int64_t timeout_ms) {
  if (done()) return true;
  const int64_t deadline = async_task::NowMicros() + timeout_ms * 1000;
  // Tasks queued behind the quitting poll still run and may undo what it saw (a pushed quote
  // re-sorting a grid moves its selection): such a condition is waited for again.
  while (true) {
    // Shared with the polling tasks, so one left queued after this run does nothing.
    auto finished = std::make_shared<bool>(false);
    std::function<void()> poll;
    poll = [&, finished] {
      if (*finished) return;
      if (done() || async_task::NowMicros() >= deadline) {
        *finished = true;
        ui_loop_->Quit();
        return;
      }
      ui_loop_->PostDelayedTask(std::make_unique<async_task::FunctionTask>(poll), kPollMs);
    };
    ui_loop_->PostTask(std::make_unique<async_task::FunctionTask>(poll));
    ui_loop_->Run();
    *finished = true;
    if (done()) return true;
    if (async_task::NowMicros() >= deadline) return false;
  }
}

bool AppFixture::WaitForLinkUp(int times) {
  return RunUntil([&] { return link_counter_->ups >= times; });
}

int AppFixture::link_ups() const { return link_counter_->ups; }

size_t AppFixture::CaughtUpFrames() {
  EXPECT_TRUE(WaitForServerToCatchUp()) << "the quote server did not record a marked heartbeat";
  size_t n = 0;
  for (const quote::ClientMessage& m : quote_->Frames()) n += m.type != quote::kMsgHeartbeat;
  return n;
}

bool AppFixture::WaitForServerToCatchUp() { return WaitForServerToCatchUp(*quote_); }

bool AppFixture::WaitForServerToCatchUp(const quote::QuoteServer& server) {
  // Far above the ids the quote service hands out, so no heartbeat of its own carries one.
  static int32_t next_mark = 0x51000000;
  const int32_t mark = ++next_mark;
  if (!data_center::net::HqConnection::GetInstance()->builder().SendHeartbeat(mark)) return false;
  return RunUntil([&] {
    for (const quote::ClientMessage& m : server.Frames())
      if (m.type == quote::kMsgHeartbeat && m.req_id == mark) return true;
    return false;
  });
}

}  // namespace qrvl_testing
