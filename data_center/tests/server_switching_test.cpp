// The server choice against real local quote servers: Init from the INI files, and the switches
// between level-1 and level-2 servers through a SOCKS5 proxy, through the framework root as the
// program runs them. Connect reports travel as in the program: the "netStatus" callback (network
// thread) queues them and the test thread, standing in for the UI thread, emits them on the hub.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "base/crypto/saved_string_cipher.h"
#include "base/text/encoding.h"
#include "data_center/async_task_manager.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/hq_connection.h"
#include "data_center/net/hq_protocal.h"
#include "data_center/net/quote_types.h"
#include "data_center/proxy_and_server_manager.h"
#include "data_center/tests/install_folders_test_base.h"
#include "data_center/tests/log_lines.h"
#include "src/netfw/netfw_factory.h"
#include "testing/proxies/scripted_proxy.h"
#include "testing/quote_server/quote_server.h"
#include "win32/profile.h"

namespace data_center {
namespace {

namespace fs = std::filesystem;
using qrvl_testing::quote::FrameMatch;
using qrvl_testing::quote::QuoteServer;
using structs::HqServerInfo;
using structs::NetStatus;
using structs::ServerAddrInfo;

// The adapter's part: reports from the network thread wait here until the UI thread emits them.
struct StatusQueue {
  static StatusQueue& Get() {
    static StatusQueue q;
    return q;
  }
  static void OnStatus(const NetStatus& s) {
    auto& q = Get();
    // As the web pool may at any time: a switch that held the picked-host lock while its
    // disconnect waits for this thread would hang here.
    std::string picked;
    if (ProxyAndServerManager* m = q.host_reader.load()) picked = m->GetPickedServerHost();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.pending.push_back(s);
    if (!picked.empty()) q.picked_seen = picked;
    q.cv.notify_all();
  }
  std::string PickedSeen() {
    std::lock_guard<std::mutex> lock(mutex);
    return picked_seen;
  }
  void Clear() {
    host_reader = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    pending.clear();
    picked_seen.clear();
  }
  // Emits queued reports on the calling thread until one connects to |address|; bounded.
  bool PumpUntilConnected(const std::string& address) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (;;) {
      NetStatus s;
      {
        std::unique_lock<std::mutex> lock(mutex);
        if (!cv.wait_until(lock, deadline, [&] { return !pending.empty(); })) return false;
        s = pending.front();
        pending.pop_front();
      }
      GetNetStatusSignal().emit(s);
      if (s.eNetStatusCode == structs::kNetConnected && s.sAddress == address) return true;
    }
  }
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<NetStatus> pending;
  std::atomic<ProxyAndServerManager*> host_reader{nullptr};
  std::string picked_seen;
};

std::string ListText(const std::vector<ServerAddrInfo>& list) {
  std::string out;
  for (const auto& e : list) out += e.host + ":" + std::to_string(e.port) + "/" + e.name + ";";
  return out;
}

class ServerSwitchingTest : public InstallFoldersTest {
 protected:
  void SetUp() override {
    EnterFolders(fs::temp_directory_path() /
                 ("dc_switch_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_ / "registry");
    ::setenv("QRVL_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);

    ASSERT_TRUE(netfw::GetNetfwFactory()->Init());
    DataCenterManager::GetInstance()->ResetForTesting();
    DataCenterManager::GetInstance()->RegCallback(&StatusQueue::OnStatus, "netStatus");
    ASSERT_TRUE(AsyncTaskManager::GetInstance()->Init());
    StatusQueue::Get().Clear();
    for (auto* s : {&a_, &b_, &c_}) ASSERT_TRUE(s->Start());
  }
  void TearDown() override {
    EXPECT_TRUE(Uninit());
    netfw::GetNetfwFactory()->UnInit();
    netfw::DestoryFactory();
    DataCenterManager::GetInstance()->ResetForTesting();
    StatusQueue::Get().Clear();
    ::unsetenv("QRVL_REGISTRY_DIR");
    LeaveFolders();
  }

  // server.ini with level 1 = A and level 2 = B, C (or no level-2 entries).
  void WriteServers(bool with_level2 = true) {
    std::string ini = "[hqserverL1]\ntotal=1\nip1=127.0.0.1\nport1=" + std::to_string(a_.port()) +
                      "\nservername1=L1A\nweight1=5\n";
    if (with_level2) {
      ini += "[hqserverL2]\ntotal=2\nip1=127.0.0.1\nport1=" + std::to_string(b_.port()) +
             "\nservername1=L2B\nweight1=5\nip2=127.0.0.1\nport2=" + std::to_string(c_.port()) +
             "\nservername2=L2C\nweight2=5\n";
    }
    Write(dir_ / "config" / "server.ini", ini);
  }
  std::string ProxySection(const qrvl_testing::ScriptedProxy& proxy) const {
    return "[Proxy]\nType=3\nIP=127.0.0.1\nPort=" + PortOf(proxy.Address()) +
           "\nUser=puser\nPwd=" + WideToAnsi(BlowfishEncryptString(L"ppass")) + "\n";
  }
  static std::string PortOf(const std::string& address) { return address.substr(address.find(':') + 1); }

  std::vector<ServerAddrInfo> L1() const { return {{"127.0.0.1", a_.port(), "L1A", 5}}; }
  std::vector<ServerAddrInfo> L2() const {
    return {{"127.0.0.1", b_.port(), "L2B", 5}, {"127.0.0.1", c_.port(), "L2C", 5}};
  }
  static void ExpectLists(const std::vector<ServerAddrInfo>& first, const std::vector<ServerAddrInfo>& second) {
    const auto lists = net::HqConnection::GetInstance()->reconnect_lists();
    EXPECT_EQ(ListText(first), ListText(lists.first));
    EXPECT_EQ(ListText(second), ListText(lists.second));
  }
  // Waits until |s| has received |n| logins (the connect report can beat the login frame to the
  // test); false on a timeout or on more than |n|.
  static bool WaitForLogins(QuoteServer& s, size_t n) {
    for (;;) {
      const auto frames = s.Frames();
      size_t count = 0, after = 0;
      for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].type == net::HQ_MSG_LOGIN) {
          ++count;
          after = i + 1;
        }
      }
      if (count >= n) return count == n;
      if (!s.WaitForFrame(FrameMatch{net::HQ_MSG_LOGIN, -1, ""}, after)) return false;
    }
  }

  QuoteServer a_, b_, c_;
};

// The SOCKS5 connect request ends with the destination port, big-endian.
uint16_t TunnelPort(const std::string& handshake) {
  if (handshake.size() < 2) return 0;
  return static_cast<uint16_t>((static_cast<uint8_t>(handshake[handshake.size() - 2]) << 8) |
                               static_cast<uint8_t>(handshake.back()));
}

// Level 1, level 2, the next level 2, back to level 1, level 2 again and the automatic return:
// at each step the server connected, the level-2 flag, the reconnect lists and the proxy used.
TEST_F(ServerSwitchingTest, SwitchesBetweenLevelsThroughTheConfiguredProxy) {
  qrvl_testing::ProxyScript script;
  script.kind = qrvl_testing::ProxyScript::Kind::kSocks5;
  script.user = "puser";
  script.password = "ppass";
  qrvl_testing::ScriptedProxy proxy(script);
  ASSERT_TRUE(proxy.Start());
  WriteServers();
  Write(UserIni(), "[selecthqserver]\nisAuto=1\n" + ProxySection(proxy));
  data_center_testing::LogLines log;

  ProxyAndServerManager m;
  m.SetDrawForTesting([](uint32_t) { return 0; });  // level-2 pick: the first entry, B
  StatusQueue::Get().host_reader = &m;
  const structs::ProxyInfo configured{3, "127.0.0.1", std::stoi(PortOf(proxy.Address())), "puser", "ppass"};
  const HqServerInfo at_a{a_.Address(), "L1A", configured};
  const HqServerInfo at_b{b_.Address(), "L2B", configured};
  const HqServerInfo at_c{c_.Address(), "L2C", configured};
  size_t tunnels = 0;
  auto expect_at = [&](const QuoteServer& server, const HqServerInfo& want, bool level2, const char* step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(StatusQueue::Get().PumpUntilConnected(server.Address()));
    EXPECT_EQ(want, m.current_server());
    EXPECT_EQ(level2, m.is_level2());
    const auto handshakes = proxy.Handshakes();  // recorded before the client hears the reply
    ASSERT_EQ(++tunnels, handshakes.size());
    EXPECT_EQ(server.port(), TunnelPort(handshakes.back()));
    EXPECT_NE(std::string::npos, handshakes.back().find("ppass"));  // the decrypted password
    EXPECT_EQ(at_a, m.auto_level1_server());  // level-2 reports never become the level-1 choice
  };

  ASSERT_TRUE(m.Init());
  expect_at(a_, at_a, false, "level 1");
  ExpectLists({}, L1());
  EXPECT_EQ(1u, log.Count("ProxyAndServerManager::Init|Connecting hq server!Addr=" + a_.Address() +
                          ",ServerName=L1A,ProxyType=3,ProxyIp=127.0.0.1,ProxyPort=" + PortOf(proxy.Address())));
  EXPECT_TRUE(log.Contains("ProxyAndServerManager::GetNetStatusHandleData|connect hq server succ!Addr=" +
                           a_.Address() + ",ServerName=L1A"));

  bool reconnecting = false;
  HqServerInfo given;
  ASSERT_TRUE(m.ReConnectLV2HqServer(&reconnecting, &given));
  EXPECT_TRUE(reconnecting);
  EXPECT_EQ(at_b, given);
  expect_at(b_, at_b, true, "level 2");
  EXPECT_EQ("127.0.0.1", StatusQueue::Get().PickedSeen());
  ExpectLists(L2(), L2());
  EXPECT_TRUE(log.Contains("ProxyAndServerManager::ReConnectLV2HqServer|Reconnecting L2 hq server!Addr=" +
                           b_.Address() + ",ServerName=L2B,ProxyType=3"));

  // The level-2 authorisation hands the next server from its copy of the list, without a proxy.
  ASSERT_TRUE(m.ConnectLv2HqServerGiven({c_.Address(), "L2C", {}}));
  expect_at(c_, at_c, true, "next level 2");
  ExpectLists(L2(), L2());
  EXPECT_EQ(at_b, m.best_level2_server());

  ASSERT_TRUE(m.ReConnectHqServerFromlv2Tolv1());
  expect_at(a_, at_a, true, "back to level 1 keeps the flag");
  ExpectLists({}, L1());

  // The best level-2 server is kept for the run.
  ASSERT_TRUE(m.ReConnectLV2HqServer(&reconnecting, &given));
  EXPECT_EQ(at_b, given);
  expect_at(b_, at_b, true, "level 2 again");

  ASSERT_TRUE(m.ReConnectHqServerAuto(true));
  expect_at(a_, at_a, false, "automatic");
  ExpectLists({}, L1());
  EXPECT_TRUE(WaitForLogins(a_, 3));
  EXPECT_TRUE(WaitForLogins(b_, 2));
  EXPECT_TRUE(WaitForLogins(c_, 1));

  // Already on the target: nothing is stopped or started.
  const long id = net::HqConnection::GetInstance()->conn_id();
  EXPECT_TRUE(m.ReConnectHqServerFromlv2Tolv1());
  EXPECT_TRUE(m.ReConnectHqServerAuto(true));
  EXPECT_EQ(id, net::HqConnection::GetInstance()->conn_id());
  EXPECT_FALSE(log.Contains("ppass"));

  StatusQueue::Get().host_reader = nullptr;
  m.SaveConfig();
  EXPECT_EQ("1", UserValue(L"selecthqserver", L"isAuto"));
  EXPECT_EQ(a_.Address(), UserValue(L"selecthqserver", L"address"));
  EXPECT_EQ("L1A", UserValue(L"selecthqserver", L"servername"));
  EXPECT_EQ(b_.Address(), UserValue(L"bestlv2hqserver", L"address"));
  EXPECT_EQ("L2B", UserValue(L"bestlv2hqserver", L"servername"));
}

// The target is chosen before the connection is touched: with nowhere to go, quotes stay up.
TEST_F(ServerSwitchingTest, WithNoLevel2ServerTheLinkStaysUp) {
  WriteServers(/*with_level2=*/false);
  ProxyAndServerManager m;
  ASSERT_TRUE(m.Init());
  ASSERT_TRUE(StatusQueue::Get().PumpUntilConnected(a_.Address()));
  ASSERT_TRUE(WaitForLogins(a_, 1));
  const long id = net::HqConnection::GetInstance()->conn_id();
  bool reconnecting = true;
  HqServerInfo server;
  EXPECT_FALSE(m.ReConnectLV2HqServer(&reconnecting, &server));
  EXPECT_FALSE(reconnecting);
  EXPECT_FALSE(m.is_level2());
  EXPECT_EQ(id, net::HqConnection::GetInstance()->conn_id());
  EXPECT_TRUE(net::HqConnection::GetInstance()->connected());
  ExpectLists({}, L1());
  EXPECT_TRUE(WaitForLogins(a_, 1));
}

// With the override every switch that picks its own target leaves the pinned server alone; the
// given level-2 server is still connected, as the level-2 authorisation asked.
TEST_F(ServerSwitchingTest, TheOverridePinsTheServerAgainstEverySwitch) {
  WriteServers();
  Write(dir_ / "config" / "xxxx.ini", "[hqserver]\naddress=" + a_.Address() + "\nservername=TEST\n");
  const std::string user = "[selecthqserver]\nisAuto=0\naddress=" + c_.Address() + "\nservername=MINE\n";
  Write(UserIni(), user);
  ProxyAndServerManager m;
  ASSERT_TRUE(m.Init());
  ASSERT_TRUE(StatusQueue::Get().PumpUntilConnected(a_.Address()));
  ASSERT_TRUE(WaitForLogins(a_, 1));
  const long id = net::HqConnection::GetInstance()->conn_id();

  bool reconnecting = true;
  HqServerInfo server;
  EXPECT_TRUE(m.ReConnectLV2HqServer(&reconnecting, &server));
  EXPECT_FALSE(reconnecting);
  EXPECT_FALSE(m.is_level2());
  EXPECT_TRUE(m.ReConnectHqServerFromlv2Tolv1());
  m.set_level2(true);
  EXPECT_TRUE(m.ReConnectHqServerAuto(true));
  EXPECT_FALSE(m.is_level2());  // cleared even with the override
  EXPECT_EQ(id, net::HqConnection::GetInstance()->conn_id());
  EXPECT_TRUE(WaitForLogins(a_, 1));

  ASSERT_TRUE(m.ConnectLv2HqServerGiven({b_.Address(), "L2B", {}}));
  ASSERT_TRUE(StatusQueue::Get().PumpUntilConnected(b_.Address()));
  EXPECT_EQ((HqServerInfo{b_.Address(), "L2B", {}}), m.current_server());
  ExpectLists(L2(), L2());
  m.SaveConfig();
  EXPECT_EQ(user, Slurp(UserIni()));
}

// A run that went to level 2 in automatic mode stores the level-1 server it started on, not the
// level-2 one it ended on.
TEST_F(ServerSwitchingTest, ALevel2RunSavesBothServers) {
  WriteServers();
  ProxyAndServerManager m;
  m.SetDrawForTesting([](uint32_t) { return 9; });  // level 2: r = 9 % 10, the second entry
  ASSERT_TRUE(m.Init());
  ASSERT_TRUE(StatusQueue::Get().PumpUntilConnected(a_.Address()));
  bool reconnecting = false;
  HqServerInfo server;
  ASSERT_TRUE(m.ReConnectLV2HqServer(&reconnecting, &server));
  ASSERT_TRUE(StatusQueue::Get().PumpUntilConnected(c_.Address()));
  m.SaveConfig();
  EXPECT_EQ(a_.Address(), UserValue(L"selecthqserver", L"address"));
  EXPECT_EQ("L1A", UserValue(L"selecthqserver", L"servername"));
  EXPECT_EQ(c_.Address(), UserValue(L"bestlv2hqserver", L"address"));
  EXPECT_EQ("L2C", UserValue(L"bestlv2hqserver", L"servername"));
}

// In manual mode the way back from level 2 is the user's own server, also when the caller does
// not say it came from level 2; SaveConfig then stores that server.
TEST_F(ServerSwitchingTest, ManualModeReturnsToTheUsersServer) {
  WriteServers();
  Write(UserIni(), "[selecthqserver]\nisAuto=0\naddress=" + a_.Address() + "\nservername=MINE\n");
  ProxyAndServerManager m;
  m.SetDrawForTesting([](uint32_t) { return 0; });  // level 2: B
  ASSERT_TRUE(m.Init());
  ASSERT_TRUE(StatusQueue::Get().PumpUntilConnected(a_.Address()));
  bool reconnecting = false;
  HqServerInfo server;
  ASSERT_TRUE(m.ReConnectLV2HqServer(&reconnecting, &server));
  ASSERT_TRUE(StatusQueue::Get().PumpUntilConnected(b_.Address()));
  ASSERT_TRUE(m.ReConnectHqServerAuto(false));
  ASSERT_TRUE(StatusQueue::Get().PumpUntilConnected(a_.Address()));
  EXPECT_EQ((HqServerInfo{a_.Address(), "MINE", {}}), m.current_server());
  EXPECT_FALSE(m.is_level2());
  ExpectLists({}, L1());
  m.SaveConfig();
  EXPECT_EQ("0", UserValue(L"selecthqserver", L"isAuto"));
  EXPECT_EQ(a_.Address(), UserValue(L"selecthqserver", L"address"));
  EXPECT_EQ("MINE", UserValue(L"selecthqserver", L"servername"));
}

// Init against the INI files: the weights, a saved manual choice and the override decide which
// of two servers it connects to; the connection always gets (no list, the level-1 list), and
// SaveConfig afterwards writes the server the run started on and erases nothing.
TEST_F(ServerSwitchingTest, InitConnectsToTheServerTheSettingsChoose) {
  const std::string old_l2 = "[bestlv2hqserver]\naddress=127.0.0.1:1\nservername=OLD2\n";
  struct Case {
    const char* label;
    const char* w0;  // null: no weight key
    const char* w1;
    int draw;
    std::string user_ini;
    bool override_file;
    bool to_b;
    const char* name;
  };
  const std::string manual_b = "[selecthqserver]\nisAuto=0\naddress=" + b_.Address() + "\nservername=MINE\n";
  const std::string manual_a = "[selecthqserver]\nisAuto=0\naddress=" + a_.Address() + "\nservername=MINE\n";
  const Case cases[] = {
      // Weights 1 and 99: r = draw % 100, the first server takes r 0..1.
      {"weight 0 counts as 1", "0", "150", 1, old_l2, false, false, "S0"},
      {"weight -5 counts as 1", "-5", "150", 1, old_l2, false, false, "S0"},
      {"a missing weight counts as 1", nullptr, "150", 1, old_l2, false, false, "S0"},
      {"weight 150 is cut to 99", "1", "150", 100, old_l2, false, false, "S0"},
      {"past the first running total", "1", "150", 2, old_l2, false, true, "S1"},
      {"a saved manual choice wins over the weights", "5", "5", 0, manual_b + old_l2, false, true, "MINE"},
      {"the override pins its server over the user's", "5", "5", 0, manual_a + old_l2, true, true, "TEST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string ini = "[hqserverL1]\ntotal=2\nip1=127.0.0.1\nport1=" + std::to_string(a_.port()) +
                      "\nservername1=S0\nip2=127.0.0.1\nport2=" + std::to_string(b_.port()) + "\nservername2=S1\n";
    if (c.w0) ini += std::string("weight1=") + c.w0 + "\n";
    ini += std::string("weight2=") + c.w1 + "\n";
    Write(dir_ / "config" / "server.ini", ini);
    Write(UserIni(), c.user_ini);
    fs::remove(dir_ / "config" / "xxxx.ini");
    if (c.override_file) {
      Write(dir_ / "config" / "xxxx.ini", "[hqserver]\naddress=" + b_.Address() + "\nservername=TEST\n");
    }
    const int w0 = c.w0 && std::stoi(c.w0) > 0 ? std::min(std::stoi(c.w0), 99) : 1;
    const int w1 = std::min(std::max(std::stoi(c.w1), 1), 99);
    const std::vector<ServerAddrInfo> l1 = {{"127.0.0.1", a_.port(), "S0", w0}, {"127.0.0.1", b_.port(), "S1", w1}};
    const QuoteServer& want = c.to_b ? b_ : a_;

    ProxyAndServerManager m;
    m.SetDrawForTesting([&](uint32_t) { return c.draw; });
    ASSERT_TRUE(m.Init());
    ASSERT_TRUE(StatusQueue::Get().PumpUntilConnected(want.Address()));
    EXPECT_EQ(want.Address(), m.current_server().address);
    EXPECT_EQ(c.name, m.current_server().servername);
    ExpectLists({}, l1);

    m.SaveConfig();
    if (c.override_file) {
      EXPECT_EQ(c.user_ini, Slurp(UserIni()));
    } else {
      EXPECT_EQ(want.Address(), UserValue(L"selecthqserver", L"address"));
      EXPECT_EQ(c.name, UserValue(L"selecthqserver", L"servername"));
      EXPECT_EQ("127.0.0.1:1", UserValue(L"bestlv2hqserver", L"address"));
      EXPECT_EQ("OLD2", UserValue(L"bestlv2hqserver", L"servername"));
    }
    // The next row starts from no connection, as a new run would.
    net::HqProtocal::GetInstance()->Disconnect();
    StatusQueue::Get().Clear();
  }
}

TEST_F(ServerSwitchingTest, InitLogsWhyItFailed) {
  data_center_testing::LogLines log;
  {
    ProxyAndServerManager m;  // no server.ini and no saved choice
    EXPECT_FALSE(m.Init());
  }
  EXPECT_TRUE(log.Contains("ProxyAndServerManager::Init|Get net config fail！！！"));
  Write(UserIni(), "[selecthqserver]\nisAuto=0\naddress=no port here\nservername=X\n");
  {
    ProxyAndServerManager m;
    EXPECT_FALSE(m.Init());
  }
  EXPECT_TRUE(log.Contains("ProxyAndServerManager::Init|Connect hq server fail！！！"));
  // Neither failure listens to the hub.
  EXPECT_FALSE(log.Contains("connect hq server succ!"));
}

// Only a connect report moves the current server; it carries the configured proxy whatever the
// connect asked for, and it refreshes the automatic level-1 server only while not on level 2.
TEST_F(ServerSwitchingTest, ConnectReportsMoveTheCurrentServer) {
  Write(UserIni(), "[selecthqserver]\nisAuto=1\naddress=h:1\nservername=START\n[Proxy]\nType=2\nIP=p\nPort=9\n");
  ProxyAndServerManager m;
  structs::HqServerInfo start;
  ASSERT_TRUE(m.GetNetConfig(&start));
  m.auto_level1_server() = start;
  const structs::ProxyInfo proxy{2, "p", 9, "", ""};
  struct Step {
    int32_t code;
    bool level2;
    const char* address;
    const char* want_current;
    const char* want_auto;
  };
  const Step steps[] = {
      {structs::kNetLost, false, "x:1", "", "h:1"},
      {structs::kNetConnecting, false, "x:2", "", "h:1"},
      {structs::kNetConnected, false, "x:3", "x:3", "x:3"},
      {structs::kNetConnected, true, "x:4", "x:4", "x:3"},
      {structs::kNetLost, false, "x:5", "x:4", "x:3"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.address);
    m.set_level2(s.level2);
    m.GetNetStatusHandleData({s.code, s.address, "N"});
    EXPECT_EQ(s.want_current, m.current_server().address);
    if (*s.want_current) { EXPECT_EQ(proxy, m.current_server().proxy); }
    EXPECT_EQ(s.want_auto, m.auto_level1_server().address);
  }
}

}  // namespace
}  // namespace data_center
