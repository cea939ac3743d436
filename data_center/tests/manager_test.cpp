/*
 * Runs the manager together with its surroundings: callbacks looked up by name, the worker thread,
 * the market data store and a real connection to a local quote server. Manager and task manager
 * are single shared objects, so tests reset or stop them where leftovers would matter. The
 * connection test follows the full order: login file, framework, callback, worker, server,
 * connect, then the same taken down again. Status codes arrive on another thread and are collected
 * under a lock. The last test reads and writes the trade date from two threads.
 */
#include "data_center/datacenter_manager.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "data_center/async_task_manager.h"
#include "data_center/net/hq_connection.h"
#include "data_center/net/quote_types.h"
#include "data_center/net/recv_dispatch.h"
#include <thread>
#include "data_center/tests/log_lines.h"
#include "data_center/trade_date.h"
#include "src/netfw/netfw_factory.h"
#include "src/netfw/tests/root_test_env.h"
#include "testing/quote_server/quote_server.h"

namespace data_center {
namespace {

// Two functions that do nothing; the registry test compares their addresses to see which one was
// kept.
void CallbackA(const structs::NetStatus&) {}
void CallbackB(const structs::NetStatus&) {}

TEST(ManagerRegistryTest, FirstRegistrationWinsAndUnknownNamesGiveNull) {
  DataCenterManager* m = DataCenterManager::GetInstance();
  m->ResetForTesting();
  // An empty name or a null callback is refused, and neither attempt leaves an entry behind.
  EXPECT_FALSE(m->RegCallback(&CallbackA, ""));
  EXPECT_FALSE(m->RegCallback(static_cast<answers::NetStatus::Callback*>(nullptr), "netStatus"));
  EXPECT_EQ(nullptr, m->GetCallback("netStatus"));
  EXPECT_TRUE(m->RegCallback(&CallbackA, "netStatus"));
  // Returns true although the first callback stays in place, so the result does not tell a caller
  // whether its own callback will be used. The answer type stands for the same name, "netStatus".
  EXPECT_TRUE(m->RegCallback(&CallbackB, answers::NetStatus()));
  EXPECT_EQ(&CallbackA, m->GetCallback<answers::NetStatus>());
  EXPECT_EQ(nullptr, m->GetCallback("NetStatus"));  // case-sensitive
  EXPECT_EQ(nullptr, m->GetCallback("neverRegistered"));
  EXPECT_EQ(nullptr, m->GetCallback(nullptr));
  m->ResetForTesting();
}

TEST(ManagerRegistryTest, ReconnectListsNeedAtLeastOneEntry) {
  data_center_testing::LogLines log;
  // Refused only when both lists are empty; the second call passes with an empty first list.
  EXPECT_FALSE(DataCenterManager::GetInstance()->SetReconnectAddrList({}, {}));
  EXPECT_TRUE(log.Contains("[DataCenterManager::SetReconnectAddrList] param empty"));
  EXPECT_TRUE(DataCenterManager::GetInstance()->SetReconnectAddrList({}, {{"127.0.0.1", 1, "x", 1}}));
}

// Stands in for the real store: it records what it was given and returns whatever the test has
// set, so failures can be produced at will.
class FakeStore : public MarketStore {
 public:
  bool Init(const std::wstring& home, const std::wstring& cache) override {
    homes.push_back(home + L"|" + cache);
    return init_result;
  }
  bool Reload(const std::vector<std::wstring>& files) override {
    reloaded = files;
    return reload_result;
  }
  bool init_result = true;
  bool reload_result = true;
  std::vector<std::wstring> homes;
  std::vector<std::wstring> reloaded;
};

std::string ThreadName() {
  char name[32] = {0};
  pthread_getname_np(pthread_self(), name, sizeof(name));
  return name;
}

TEST(WorkerThreadsTest, PostingNeedsARunningWorkerAndRunsInOrderThere) {
  AsyncTaskManager* tasks = AsyncTaskManager::GetInstance();
  // The worker may still be running from an earlier test, and the first checks need it stopped.
  tasks->UnInit();
  data_center_testing::LogLines log;
  // A null task is turned down without a log line, whereas a real task with no worker to run it is
  // logged.
  EXPECT_FALSE(tasks->PostWorkerTask(static_cast<async_task::Task*>(nullptr)));
  EXPECT_FALSE(log.Contains("PostWorkerTask"));
  EXPECT_FALSE(tasks->PostWorkerTask(async_task::NewFunctionTask([] { FAIL() << "ran on no thread"; })));
  EXPECT_TRUE(log.Contains("AsyncTaskManager::PostWorkerTask||worker thread not running"));

  ASSERT_TRUE(tasks->Init());
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::string> ran;
  for (const char* tag : {"first", "second"}) {
    // The tag is copied because the loop variable is gone by the time the task runs. The other
    // locals are captured by reference, so the test has to wait for both tasks before it ends.
    ASSERT_TRUE(tasks->PostWorkerTask(async_task::NewFunctionTask([&, tag] {
      std::lock_guard<std::mutex> lock(mutex);
      ran.push_back(std::string(tag) + "@" + ThreadName());
      cv.notify_all();
    })));
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return ran.size() == 2; }));
  }
  // Thread names are cut at 15 characters by the system.
  EXPECT_EQ("first@" + std::string("data_worker_thread").substr(0, 15), ran[0]);
  // "data_worker_thread" has 18 characters and shows up as "data_worker_thr".
  EXPECT_EQ("second@" + std::string("data_worker_thread").substr(0, 15), ran[1]);
  EXPECT_TRUE(tasks->UnInit());
  EXPECT_TRUE(tasks->UnInit());  // nothing left to stop
}

TEST(ManagerInitTest, ChecksParametersAndStartsTheStore) {
  DataCenterManager* m = DataCenterManager::GetInstance();
  FakeStore store;
  m->SetMarketStore(&store);
  data_center_testing::LogLines log;
  structs::DataCenterInitParam p;
  // Only one of the two directories is set, which is enough for Init to refuse.
  p.sHomeDir = L"/opt/qrvl/";
  EXPECT_FALSE(m->Init(p));
  EXPECT_TRUE(log.Contains("[DataCenterManager::Init] param error!"));
  EXPECT_TRUE(AsyncTaskManager::GetInstance()->worker_running());  // the threads keep running
  // The parameters are checked before the store is touched, but after the worker has been started.
  EXPECT_TRUE(store.homes.empty());
  EXPECT_TRUE(log.Contains("PerfLog|data_center::DataCenterManager::Init|cost = "));

  p.sCacheDir = L"/tmp/cache/";
  p.bCompress = true;
  store.init_result = false;
  EXPECT_FALSE(m->Init(p));
  EXPECT_TRUE(log.Contains("[DataCenterManager::Init] CPTDBEngine::GetInstance()->Init fail"));
  // A failed Init is not final: the same call succeeds once the store does.
  store.init_result = true;
  EXPECT_TRUE(m->Init(p));
  EXPECT_EQ(L"/opt/qrvl/|/tmp/cache/", store.homes.back());
  EXPECT_TRUE(m->init_param().bCompress);

  EXPECT_TRUE(ReloadData({L"SecurityInfo.dat.gz"}));
  EXPECT_EQ(std::vector<std::wstring>{L"SecurityInfo.dat.gz"}, store.reloaded);
  store.reload_result = false;
  EXPECT_FALSE(ReloadData({}));
  EXPECT_TRUE(log.Contains("CPTDBEngine::GetInstance()->Reload fail"));
  // The store is a local of this test, so the manager has to let go of it before it is destroyed.
  m->SetMarketStore(nullptr);
  AsyncTaskManager::GetInstance()->UnInit();
}

// Through the framework root, as the program runs it: connect, log in, report "connected" to
// the registered "netStatus" callback; a second connect to the same server sends nothing.
struct StatusLog {
  // The callback is a plain function pointer with no room for a context argument, so the log has
  // to be reachable through a static object.
  static StatusLog& Get() {
    static StatusLog s;
    return s;
  }
  static void OnStatus(const structs::NetStatus& s) {
    auto& log = Get();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.codes.push_back(s.eNetStatusCode);
    log.cv.notify_all();
  }
  // Looks at the latest code only: one that has already been followed by another does not count.
  // Gives up after 15 seconds.
  bool WaitFor(int32_t code) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(15), [&] {
      return !codes.empty() && codes.back() == code;
    });
  }
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<int32_t> codes;
};

using ManagerConnectTest = netfw::RootEnv;

TEST_F(ManagerConnectTest, ConnectsThroughTheFrameworkRootAndSkipsTheSameServer) {
  // The login account comes from the installation's server.ini and never reaches the log.
  std::filesystem::create_directories(dir_ / "config");
  // The temporary stream closes at the end of this statement, so the file is complete before
  // anything reads it.
  std::ofstream(dir_ / "config" / "server.ini") << "[hqlogin]\nuser=acct7\npassword=Zq9-secret-Wx\n";
  ::setenv("QRVL_HOME", dir_.c_str(), 1);
  // A destructor clears the variable even when an ASSERT leaves the test early, so later tests do
  // not see this directory.
  struct UnsetHome {
    ~UnsetHome() { ::unsetenv("QRVL_HOME"); }
  } unset_home;
  data_center_testing::LogLines log;
  ASSERT_TRUE(netfw::GetNetfwFactory()->Init());
  DataCenterManager* m = DataCenterManager::GetInstance();
  m->RegCallback(&StatusLog::OnStatus, "netStatus");
  ASSERT_TRUE(AsyncTaskManager::GetInstance()->Init());
  qrvl_testing::quote::QuoteServer server;
  ASSERT_TRUE(server.Start());
  structs::HqServerInfo info;
  info.address = server.Address();
  info.servername = "BJ1";
  ASSERT_TRUE(m->ConnectHqServer(info));
  EXPECT_TRUE(StatusLog::Get().WaitFor(structs::kNetConnected));
  // Once this later frame has arrived, the login sent before it is in the server's list too, and
  // the checks on Frames can rely on it.
  ASSERT_TRUE(server.WaitForFrame({net::HQ_MSG_COMMAND, 77, ""}));
  const long id = net::HqConnection::GetInstance()->conn_id();
  info.proxy.type = 3;  // the proxy is not compared
  EXPECT_TRUE(m->ConnectHqServer(info));
  EXPECT_EQ(id, net::HqConnection::GetInstance()->conn_id());  // no new connection was opened
  size_t logins = 0;
  // The comparison adds 1 for a login frame and 0 for others.
  for (const auto& f : server.Frames()) logins += f.type == net::HQ_MSG_LOGIN;
  EXPECT_EQ(1u, logins);
  EXPECT_EQ("Version=1.20\nUserName=acct7\nPassword=Zq9-secret-Wx", server.Frames().at(0).text);
  EXPECT_FALSE(log.Contains("Zq9-secret-Wx"));
  EXPECT_TRUE(Uninit());
  // Taking the connection down is itself reported to the callback, so the framework must still be
  // up while this waits.
  EXPECT_TRUE(StatusLog::Get().WaitFor(structs::kNetLost));
  EXPECT_EQ(-1, net::HqConnection::GetInstance()->conn_id());
  netfw::GetNetfwFactory()->UnInit();
  netfw::DestoryFactory();
}

}  // namespace
}  // namespace data_center

namespace data_center::net {
namespace {

// The trade date is written by the worker after each connect and read on the UI thread.
TEST(TradeDateTest, WrittenAndReadFromTwoThreads) {
  // Kept so that the date can be put back at the end for other tests in the process.
  const int32_t start = CurrentTradeDate();
  EXPECT_GT(start, 20000101);
  std::thread writer([] {
    // The remainder keeps the day between 1 and 28, so each value written is a real date, from
    // 20260101 to 20260128.
    for (int i = 0; i < 1000; ++i) SetCurrentTradeDate(20260101 + i % 28);
  });
  // Read while the writer runs (ThreadSanitizer reports an unguarded date here).
  for (int i = 0; i < 1000; ++i) {
    const int32_t seen = CurrentTradeDate();
    // The reader may run before the first write, so the starting date is accepted as well.
    EXPECT_TRUE(seen == start || (seen >= 20260101 && seen <= 20260128)) << seen;
  }
  writer.join();
  // After the join the last write must be visible: 999 % 28 is 19, which gives 20260120.
  EXPECT_EQ(20260101 + 999 % 28, CurrentTradeDate());
  SetCurrentTradeDate(start);
}

}  // namespace
}  // namespace data_center::net
