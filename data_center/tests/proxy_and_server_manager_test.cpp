/*
 * Runs the server and proxy settings against real INI files in a temporary folder, then the
 * weighted pick with an injected draw and clock. GetNetConfig reads the server lists and settles
 * on the override file, the saved user choice or a weighted pick. SaveConfig writes back according
 * to the mode that GetNetConfig loaded, so the tests call them in that order. The pick is also
 * tested alone, because its result depends only on the list and the draw. The last tests cover the
 * random generator and reading the picked host from a second thread.
 */
#include "data_center/proxy_and_server_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/crypto/saved_string_cipher.h"
#include "base/text/encoding.h"
#include "data_center/tests/install_folders_test_base.h"
#include "data_center/weighted_pick.h"
#include "win32/profile.h"

namespace data_center {
namespace {

namespace fs = std::filesystem;

// An installation root (config/server.ini, config/xxxx.ini) and a user data folder
// (QRVL-Search/data/custom.ini), both under one temp folder.
class ProxyAndServerManagerTest : public InstallFoldersTest {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test runs that overlap in time out of each other's
    // files.
    EnterFolders(fs::temp_directory_path() / ("dc_proxy_mgr_" + std::to_string(::getpid())));
  }
  void TearDown() override { LeaveFolders(); }
  fs::path ServerIni() const { return dir_ / "config" / "server.ini"; }
  fs::path OverrideIni() const { return dir_ / "config" / "xxxx.ini"; }
};

TEST_F(ProxyAndServerManagerTest, ServerListsClampWeightsStopAtTotalAndFillDefaults) {
  // The total alone decides how many entries there are: entry 5 exists with nothing but a weight,
  // and entry 6 is ignored although its keys are present.
  Write(ServerIni(),
        "[hqserver]\ndefaulthost=10.9.9.9\n"
        "[hqserverL1]\ntotal=5\n"
        "ip1=h1\nport1=9001\nservername1=A\nweight1=150\n"
        "ip2=h2\nweight2=0\n"
        "ip3=h3\nweight3=-5\n"
        "ip4=h4\n"               // weight key missing
        "weight5=7\n"            // every other key missing
        "ip6=beyond\nweight6=9\n"  // beyond total
        "[hqserverL2]\ntotal=0\nip1=x\n"
        "[noTotal]\nip1=x\n");
  struct Row {
    int index;
    const char* host;
    int port;
    const char* name;
    int weight;
  };
  // Weights end up between 1 and 99: 150 becomes 99, while 0, -5 and a missing key become 1. A
  // missing host falls back to the default host of the general section, a missing port to 8601 and
  // a missing name to BJ1.
  const Row rows[] = {
      {0, "h1", 9001, "A", 99},   {1, "h2", 8601, "BJ1", 1},       {2, "h3", 8601, "BJ1", 1},
      {3, "h4", 8601, "BJ1", 1},  {4, "10.9.9.9", 8601, "BJ1", 7},
  };
  ProxyAndServerManager m;
  std::vector<structs::ServerAddrInfo> l1, l2, none;
  m.ReadServerList(L"hqserverL1", &l1);
  m.ReadServerList(L"hqserverL2", &l2);
  m.ReadServerList(L"noTotal", &none);
  ASSERT_EQ(5u, l1.size());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(r.host, l1[r.index].host);
    EXPECT_EQ(r.port, l1[r.index].port);
    EXPECT_EQ(r.name, l1[r.index].name);
    EXPECT_EQ(r.weight, l1[r.index].weight);
  }
  EXPECT_TRUE(l2.empty());
  // A section without a total behaves like one whose total is 0: its first address is not read.
  EXPECT_TRUE(none.empty());
  // The list is appended to, never emptied first.
  m.ReadServerList(L"hqserverL1", &l1);
  EXPECT_EQ(10u, l1.size());
}

// GetNetConfig over the three files: what is chosen, and what is left alone.
TEST_F(ProxyAndServerManagerTest, NetConfigChoosesFromOverrideUserChoiceOrWeightedPick) {
  const std::string servers =
      "[hqserver]\ndefaulthost=10.9.9.9\n"
      "[hqserverL1]\ntotal=1\nip1=10.0.0.1\nport1=7001\nservername1=L1A\nweight1=5\n"
      "[hqserverL2]\ntotal=2\nip1=10.0.0.2\nport1=7002\nservername1=L2A\nip2=10.0.0.3\nservername2=L2B\n";
  // The file holds the password encrypted and converted to ANSI, so the expected proxy below,
  // which has the plain text, also checks the decryption.
  const std::string pwd = WideToAnsi(BlowfishEncryptString(L"s3cret"));
  const std::string proxy = "[Proxy]\nType=3\nIP=10.1.1.1\nPort=1080\nUser=pu\nPwd=" + pwd + "\n";
  struct Case {
    const char* label;
    std::string server_ini;  // empty: no file
    std::string user_ini;    // empty: no file
    const char* override_ini;  // null: no file
    bool ok;
    const char* address;
    const char* servername;
    bool is_auto;
    bool is_override;
    bool proxy_read;
  };
  // A saved choice counts only when address and name are both present; with one missing, both are
  // replaced by the pick. The mode is automatic unless the file says 0, and the override forces it
  // to automatic even over a saved 0.
  const Case cases[] = {
      {"saved choice", servers,
       "[selecthqserver]\nisAuto=0\naddress=10.5.5.5:7100\nservername=MINE\n" + proxy, nullptr, true,
       "10.5.5.5:7100", "MINE", false, false, true},
      {"address without name: weighted pick replaces both", servers,
       "[selecthqserver]\naddress=10.5.5.5:7100\n" + proxy, nullptr, true, "10.0.0.1:7001", "L1A", true,
       false, true},
      {"name without address: weighted pick replaces both", servers,
       "[selecthqserver]\nisAuto=1\nservername=MINE\n" + proxy, nullptr, true, "10.0.0.1:7001", "L1A", true,
       false, true},
      {"no user INI: automatic, weighted pick", servers, "", nullptr, true, "10.0.0.1:7001", "L1A", true,
       false, false},
      {"no server.ini and no choice: nothing to connect to", "", proxy, nullptr, false, "", "", true, false,
       false},
      {"override pins its server, user INI untouched", servers,
       "[selecthqserver]\nisAuto=0\naddress=10.5.5.5:7100\nservername=MINE\n" + proxy,
       "[hqserver]\naddress=10.7.7.7:7700\nservername=TEST\n", true, "10.7.7.7:7700", "TEST", true, true,
       false},
      {"override without keys: default host and name", servers, proxy, "", true, "10.9.9.9:8601", "BJ1",
       true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts with none of the three files, because a leftover override would decide
    // every later case.
    fs::remove(ServerIni());
    fs::remove(UserIni());
    fs::remove(OverrideIni());
    if (!c.server_ini.empty()) Write(ServerIni(), c.server_ini);
    if (!c.user_ini.empty()) Write(UserIni(), c.user_ini);
    // Null means no override file, while an empty string writes an empty one. The mere presence of
    // that file switches the override on, and its missing keys are then filled with defaults.
    if (c.override_ini) Write(OverrideIni(), c.override_ini);

    ProxyAndServerManager m;
    structs::HqServerInfo out;
    // Failure is an expected result too: with no list and no saved choice the call returns false
    // and the address and name stay empty.
    ASSERT_EQ(c.ok, m.GetNetConfig(&out));
    EXPECT_EQ(c.address, out.address);
    EXPECT_EQ(c.servername, out.servername);
    EXPECT_EQ(c.is_auto, m.is_auto());
    EXPECT_EQ(c.is_override, m.is_override());
    // The user path is empty exactly when the override is in force. It is set even in the case
    // where no user file exists.
    EXPECT_EQ(c.is_override, m.user_ini_path().empty());
    structs::ProxyInfo expected_proxy;
    // Cases that do not read the proxy must leave it at its defaults, although several of them
    // have a proxy section in the user file.
    if (c.proxy_read) expected_proxy = {3, "10.1.1.1", 1080, "pu", "s3cret"};
    EXPECT_EQ(expected_proxy, m.proxy());
    if (c.ok) {
      EXPECT_EQ(expected_proxy, out.proxy);
    }
    // Only a manual choice becomes the manual server.
    EXPECT_EQ(c.ok && !c.is_auto ? out : structs::HqServerInfo(), m.manual_server());
    // The lists are loaded whichever way the server was chosen, including under the override.
    if (!c.server_ini.empty()) {
      EXPECT_EQ(1u, m.level1_list().size());
      EXPECT_EQ(2u, m.level2_list().size());
    }
    // The whole text is compared, so even a rewrite that kept every value but changed the layout
    // would fail.
    if (!c.user_ini.empty() && c.override_ini) {
      EXPECT_EQ(c.user_ini, Slurp(UserIni()));
    }
  }
}

TEST_F(ProxyAndServerManagerTest, ProxyPasswordThatCannotBeDecryptedIsEmpty) {
  // Address and name are both given, so GetNetConfig succeeds here without any server.ini.
  Write(UserIni(), "[selecthqserver]\naddress=h:1\nservername=N\n[Proxy]\nType=1\nPwd=\n");
  ProxyAndServerManager m;
  structs::HqServerInfo out;
  ASSERT_TRUE(m.GetNetConfig(&out));
  EXPECT_EQ(1, out.proxy.type);
  EXPECT_EQ("", out.proxy.pwd);
}

// SaveConfig by mode: which sections are written from which record.
TEST_F(ProxyAndServerManagerTest, SaveConfigWritesTheChoiceOfItsMode) {
  // Both server sections start with recognisable old values, so each check can tell a kept entry
  // from a written one. The unrelated section shows whether saving disturbs its neighbours.
  auto before = [](bool is_auto) {
    return std::string("[selecthqserver]\nisAuto=") + (is_auto ? "1" : "0") +
           "\naddress=old1:1\nservername=OLD1\n"
           "[bestlv2hqserver]\naddress=old2:2\nservername=OLD2\n"
           "[Proxy]\nType=0\n[other]\nkeep=me\n";
  };
  // Three records with different contents, so the text found in the file reveals which of them was
  // written.
  const structs::HqServerInfo auto_l1{"a1:10", "AUTO1", {}};
  const structs::HqServerInfo best_l2{"b2:20", "BEST2", {}};
  const structs::HqServerInfo manual{"m:30", "MAN", {}};
  struct Case {
    const char* label;
    bool is_auto;
    bool level2;
    bool empty_auto_server;
    bool empty_best_l2;
    const char* isAuto;
    const char* sel_address;
    const char* sel_name;
    const char* l2_address;
    const char* l2_name;
  };
  // Automatic mode writes both sections, each from its own record. Manual mode writes only the
  // section of the current level and leaves the other as it was, even though the automatic records
  // are filled in.
  const Case cases[] = {
      {"automatic", true, false, false, false, "1", "a1:10", "AUTO1", "b2:20", "BEST2"},
      // An empty record never overwrites what the file holds.
      {"automatic with no server yet: the saved choice stays", true, false, true, false, "1", "old1:1",
       "OLD1", "b2:20", "BEST2"},
      {"automatic, never on level 2: the saved level-2 server stays", true, false, false, true, "1", "a1:10",
       "AUTO1", "old2:2", "OLD2"},
      {"manual level 1", false, false, false, false, "0", "m:30", "MAN", "old2:2", "OLD2"},
      {"manual level 2: level-1 choice kept", false, true, false, false, "0", "old1:1", "OLD1", "m:30", "MAN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Write(UserIni(), before(c.is_auto));
    ProxyAndServerManager m;
    structs::HqServerInfo out;
    // Loading has to come first: it sets the mode that SaveConfig goes by, and the assignments
    // below would otherwise act on a manager that had read nothing.
    ASSERT_TRUE(m.GetNetConfig(&out));
    ASSERT_EQ(c.is_auto, m.is_auto());
    m.set_level2(c.level2);
    if (!c.empty_auto_server) m.auto_level1_server() = auto_l1;
    if (!c.empty_best_l2) m.best_level2_server() = best_l2;
    // The manual server is set in the automatic cases as well, to show that it is not written
    // there.
    m.manual_server() = manual;
    m.SaveConfig();
    EXPECT_EQ(c.isAuto, UserValue(L"selecthqserver", L"isAuto"));
    EXPECT_EQ(c.sel_address, UserValue(L"selecthqserver", L"address"));
    EXPECT_EQ(c.sel_name, UserValue(L"selecthqserver", L"servername"));
    EXPECT_EQ(c.l2_address, UserValue(L"bestlv2hqserver", L"address"));
    EXPECT_EQ(c.l2_name, UserValue(L"bestlv2hqserver", L"servername"));
    EXPECT_EQ("0", UserValue(L"Proxy", L"Type"));
    EXPECT_EQ("me", UserValue(L"other", L"keep"));
  }
}

TEST_F(ProxyAndServerManagerTest, WithTheOverrideSaveConfigWritesNoFile) {
  Write(OverrideIni(), "[hqserver]\naddress=10.7.7.7:7700\nservername=TEST\n");
  const std::string user = "[selecthqserver]\nisAuto=1\naddress=u:1\nservername=U\n";
  Write(UserIni(), user);
  ProxyAndServerManager m;
  structs::HqServerInfo out;
  ASSERT_TRUE(m.GetNetConfig(&out));
  // Gives the manager a server that it would write in automatic mode, so an unchanged file is not
  // merely the result of having nothing to save.
  m.auto_level1_server() = {"a1:10", "AUTO1", {}};
  m.SaveConfig();
  EXPECT_EQ(user, Slurp(UserIni()));
  // Nor a file at an empty or relative path.
  std::vector<std::string> config_files;
  // The user file lives in another folder, so the override must be the only name listed here.
  for (const auto& e : fs::directory_iterator(dir_ / "config")) config_files.push_back(e.path().filename());
  EXPECT_EQ(std::vector<std::string>{"xxxx.ini"}, config_files);
}

// Host, port and name are all derived from the index, so a pick that mixed fields of two entries
// would show: index 2 gives h2, 1002 and S2.
structs::ServerAddrInfo Entry(int i, int weight) {
  return {"h" + std::to_string(i), 1000 + i, "S" + std::to_string(i), weight};
}

// r is the draw modulo the total, and the entry is the first running total not below r (a
// lower bound): entry 0 takes one value more than its weight, the last one value less.
TEST_F(ProxyAndServerManagerTest, WeightedPickTakesTheFirstRunningTotalNotBelowTheDraw) {
  struct Row {
    std::vector<int> weights;
    int first_r, last_r;  // every draw in this range
    int entry;
  };
  // For weights 10, 20 and 30 the running totals are 10, 30 and 60. A draw of 11 is above 10 and
  // so goes to the second entry, and 70 wraps to 10 and returns to the first.
  const Row rows[] = {
      {{10, 20, 30}, 0, 10, 0}, {{10, 20, 30}, 11, 30, 1}, {{10, 20, 30}, 31, 59, 2},
      {{10, 20, 30}, 60, 70, 0},  // draws wrap modulo the total
      {{1, 1}, 0, 5, 0},           // r is 0 or 1: the second entry is never chosen
      {{7}, 0, 20, 0},
      // A negative weight counts as 0 and cannot pull a later total below an earlier one.
      {{5, -5, 5}, 0, 5, 0}, {{5, -5, 5}, 6, 9, 2},
      {{0, 0}, 0, 32767, 0},  // nothing to draw modulo of: the first entry
  };
  for (const Row& row : rows) {
    std::vector<structs::ServerAddrInfo> list;
    for (size_t i = 0; i < row.weights.size(); ++i) list.push_back(Entry(static_cast<int>(i), row.weights[i]));
    // Both ends and the middle of each range are tried, since a boundary off by one would show
    // only at the ends.
    for (int draw : {row.first_r, (row.first_r + row.last_r) / 2, row.last_r}) {
      SCOPED_TRACE(::testing::Message() << "weights[0]=" << row.weights[0] << " draw=" << draw);
      ProxyAndServerManager m;
      m.SetDrawForTesting([&](uint32_t) { return draw; });
      structs::HqServerInfo out;
      // Preset so the check below can tell that the pick fills in address and name but leaves the
      // caller's proxy alone.
      out.proxy.type = 3;
      ASSERT_TRUE(m.PickServerByWeight(list, &out));
      const structs::ServerAddrInfo& want = list[static_cast<size_t>(row.entry)];
      EXPECT_EQ(want.host + ":" + std::to_string(want.port), out.address);
      EXPECT_EQ(want.name, out.servername);
      EXPECT_EQ(want.host, m.GetPickedServerHost());
      EXPECT_EQ(3, out.proxy.type);  // the proxy is not the pick's
    }
  }
  ProxyAndServerManager m;
  structs::HqServerInfo out;
  out.address = "keep:1";
  // An empty list fails without touching the output, and the picked host stays empty because
  // nothing was picked before.
  EXPECT_FALSE(m.PickServerByWeight({}, &out));
  EXPECT_EQ("keep:1", out.address);
  EXPECT_EQ("", m.GetPickedServerHost());
}

// Every pick seeds the generator with the clock's seconds: picks within one second agree, and
// the seed is the time, not a counter.
TEST_F(ProxyAndServerManagerTest, EveryPickIsSeededWithTheTimeInSeconds) {
  std::vector<structs::ServerAddrInfo> list;
  // With fifty equal entries, two picks made from unrelated draws would seldom agree, so equal
  // addresses point to equal seeds.
  for (int i = 0; i < 50; ++i) list.push_back(Entry(i, 100));
  ProxyAndServerManager m;
  int64_t now = 1798000000;
  m.SetClockForTesting([&] { return now; });
  std::vector<uint32_t> seeds;
  // Records each seed and then draws from the real generator, so the addresses can later be
  // compared with those of a manager that has no injected draw.
  m.SetDrawForTesting([&](uint32_t seed) {
    seeds.push_back(seed);
    Rand15 g;
    g.Seed(seed);
    return g.Next();
  });
  structs::HqServerInfo a, b, c;
  ASSERT_TRUE(m.PickServerByWeight(list, &a));
  ASSERT_TRUE(m.PickServerByWeight(list, &b));
  // Only the seed is checked after this step. Two different seeds may still land on the same
  // entry, so comparing the addresses would prove nothing.
  now += 1;
  ASSERT_TRUE(m.PickServerByWeight(list, &c));
  EXPECT_EQ(a.address, b.address);
  EXPECT_EQ((std::vector<uint32_t>{1798000000u, 1798000000u, 1798000001u}), seeds);

  // The default draw is the same generator under the same seed.
  ProxyAndServerManager d;
  d.SetClockForTesting([&] { return int64_t{1798000000}; });
  structs::HqServerInfo e;
  ASSERT_TRUE(d.PickServerByWeight(list, &e));
  EXPECT_EQ(a.address, e.address);
}

TEST(Rand15Test, DrawsStayInFifteenBitsAndFollowTheSeed) {
  Rand15 a, b;
  a.Seed(12345);
  b.Seed(12345);
  // Reaching 16384 requires the fifteenth bit, so this catches a generator whose draws stay in a
  // narrower range.
  bool high_seen = false;
  for (int i = 0; i < 1000; ++i) {
    const int x = a.Next();
    ASSERT_GE(x, 0);
    ASSERT_LE(x, 32767);
    high_seen = high_seen || x >= 16384;
    ASSERT_EQ(x, b.Next());
  }
  EXPECT_TRUE(high_seen);
  // The first generator is a thousand draws along, so it is seeded again to compare the two seeds
  // from the same starting position.
  b.Seed(12346);
  a.Seed(12345);
  EXPECT_NE(a.Next(), b.Next());
}

// The web pool reads the host while the UI thread picks: a torn or racing read is what TSan
// reports here.
TEST(PickedHostTest, ReadFromAnotherThreadWhilePicking) {
  ProxyAndServerManager m;
  // The two hosts differ in length as well as content, so a string mixed from both would match
  // neither accepted value.
  const std::vector<structs::ServerAddrInfo> list = {Entry(1, 1), Entry(22222, 1)};
  int n = 0;
  m.SetDrawForTesting([&](uint32_t) { return n++ % 3; });
  // The flag is atomic because both threads use it. The draw counter can be a plain int, since it
  // changes only during picks, which all run on this thread.
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop.load()) {
      const std::string host = m.GetPickedServerHost();
      // Empty is accepted because the reader may run before the first pick. A failed assertion
      // here returns from the lambda only, which ends the reader thread while the picks go on.
      ASSERT_TRUE(host.empty() || host == "h1" || host == "h22222") << host;
    }
  });
  structs::HqServerInfo out;
  for (int i = 0; i < 2000; ++i) m.PickServerByWeight(list, &out);
  // The flag must be set before joining; the reader loops until it sees it, so the join would
  // otherwise wait forever.
  stop = true;
  reader.join();
}

}  // namespace
}  // namespace data_center
