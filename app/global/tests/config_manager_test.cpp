/*
 * Exercises ConfigManager from an ini file on disk up to a reply served by a local HTTP server.
 * Each test gets its own folder with netfw.ini, a registry directory and client.log, and some
 * checks read that log back, because a refused reply shows there as well as in a false return.
 * RemoteModule stands in for a module that wants a remote document and lets a test wait for it.
 * RemoteConfigTest adds the server and the process-wide network factory, which it shuts down
 * before the base fixture removes the log and the folder.
 */
#include "app/global/config_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/global/config_opt_stock.h"
#include "base/task/app_loops.h"
#include "base/task/thread.h"
#include "base/text/base64_text.h"
#include "base/text/encoding.h"
#include "src/logmgr/client_log_mgr.h"
#include "src/netfw/netfw_factory.h"
#include "testing/http_server/http_test_server.h"

namespace gconfig {
namespace {

namespace fs = std::filesystem;
using qrvl_testing::HttpReply;
using qrvl_testing::HttpTestServer;

// A module that asks for its remote document and records where and what it received.
class RemoteModule : public ConfigBase {
 public:
  bool NeedRemote() override { return true; }
  // The value and thread id are written before the flag under one mutex, so a test that
  // WaitReceived let through can read both without locking.
  bool OnRemoteConfig(const Json::Value& config) override {
    std::lock_guard<std::mutex> lock(mutex);
    value = config;
    thread = std::this_thread::get_id();
    received = true;
    cv.notify_all();
    return true;
  }
  // The predicate also covers a reply that came before the wait began; after ten seconds without
  // one the result is false instead of a hang.
  bool WaitReceived() {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(10), [this] { return received; });
  }
  std::mutex mutex;
  std::condition_variable cv;
  bool received = false;
  Json::Value value;
  std::thread::id thread;
};

class GlobalConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test binaries that run side by side out of each
    // other's files.
    dir_ = fs::temp_directory_path() /
           ("qrvl_gconfig_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "registry");
    ::setenv("QRVL_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
    log_ = std::make_unique<fw::log::ClientLogMgr>(std::vector<std::wstring>{L"info"});
    log_->Init(Utf8ToWide((dir_ / "client.log").string()), 0x500000, 3);
  }
  void TearDown() override {
    // The log manager goes first, so it no longer uses client.log when the folder is deleted.
    log_.reset();
    ::unsetenv("QRVL_REGISTRY_DIR");
    fs::remove_all(dir_);
  }
  std::wstring Ini(const std::string& text) {
    // The unnamed stream closes at the end of the statement, so the text is written out before the
    // path is returned. Truncation lets a loop of cases reuse the one file.
    std::ofstream(dir_ / "netfw.ini", std::ios::trunc) << text;
    return Utf8ToWide((dir_ / "netfw.ini").string());
  }
  std::string LogText() {
    std::ifstream in(dir_ / "client.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Manager objects are reference counted; tests hold them like the program does.
  async_task::scoped_refptr<ConfigManager> Make(const std::wstring& ini) {
    return async_task::scoped_refptr<ConfigManager>(new ConfigManager(ini));
  }

  fs::path dir_;
  std::unique_ptr<fw::log::ClientLogMgr> log_;
};

// A missing key gives true, 0 gives false and 7 gives true, so a number other than 1 can also turn
// the switch on.
TEST_F(GlobalConfigTest, OptStockReadsItsLocalSwitch) {
  struct Case {
    std::string ini;
    bool old_logic;
  } cases[] = {{"", true}, {"[optstock]\nold_logic=0\n", false}, {"[optstock]\nold_logic=7\n", true}};
  for (const Case& c : cases) {
    auto manager = Make(Ini(c.ini));
    ASSERT_TRUE(manager->Init());
    // The cast gives null both for an unregistered module and for one of another type; the assert
    // stops either from being dereferenced.
    auto module = std::dynamic_pointer_cast<ConfigOptStock>(manager->GetConfig("OptStock"));
    ASSERT_TRUE(module) << c.ini;
    EXPECT_EQ(c.old_logic, module->m_old_logic) << c.ini;
  }
}

TEST_F(GlobalConfigTest, RegistryRefusesEmptyNamesAndNullModules) {
  auto manager = Make(Ini(""));
  manager->Init();
  EXPECT_EQ(nullptr, manager->GetConfig(""));
  EXPECT_EQ(nullptr, manager->GetConfig("Nope"));
  EXPECT_FALSE(manager->AddConfig("", std::make_shared<ConfigBase>()));
  EXPECT_FALSE(manager->AddConfig("X", nullptr));
  EXPECT_EQ(nullptr, manager->GetConfig("X"));
  auto replacement = std::make_shared<ConfigBase>();
  // Init has already registered a module under this name, as the test above relies on; adding
  // again replaces it and reports success.
  EXPECT_TRUE(manager->AddConfig("OptStock", replacement));
  EXPECT_EQ(replacement, manager->GetConfig("OptStock"));
}

TEST_F(GlobalConfigTest, MalformedRepliesLeaveTheModuleAlone) {
  auto manager = Make(Ini(""));
  auto module = std::make_shared<RemoteModule>();
  manager->AddConfig("M", module);  // no root: the remote request is refused and logged
  std::string doc;
  Base64EncodeBytes("{\"k\":1}", doc);
  std::string not_json;
  Base64EncodeBytes("not json", not_json);
  // Only the first case carries a decodable document for a registered module. The others break one
  // step each: a number in place of the text, decoded text that is not JSON, characters outside
  // base64, a body that is not JSON, 5000 nested arrays, and a module name that was not added.
  struct Case {
    std::string module;
    std::string content;
    bool result;
  } cases[] = {{"M", "{\"configuration\":\"" + doc + "\"}", true},
               {"M", "{\"configuration\":5}", false},
               {"M", "{\"configuration\":\"" + not_json + "\"}", false},
               {"M", "{\"configuration\":\"@@@\"}", false},
               {"M", "<html>error page</html>", false},
               {"M", std::string(5000, '[') + std::string(5000, ']'), false},
               {"Unknown", "{\"configuration\":\"" + doc + "\"}", false}};
  for (const Case& c : cases) {
    // One module serves all the cases, so the flag set by the first would otherwise still be up
    // for the later ones.
    module->received = false;
    EXPECT_EQ(c.result, manager->OnRemoteConfigCallback(c.module, c.content)) << c.content;
    EXPECT_EQ(c.result && c.module == "M", module->received) << c.content;
    if (!c.result) {
      // Log lines are cut at 1023 characters; the start of the content is enough.
      EXPECT_NE(std::string::npos, LogText().find("parse config fail. module_name=" + c.module +
                                                   ", content=" + c.content.substr(0, 200)));
    }
  }
  // The first case's document is still in place after the six refused replies.
  EXPECT_EQ(1, module->value["k"].asInt());
  EXPECT_NE(std::string::npos, LogText().find("get remote config fail. module_name=M"));
}

class RemoteConfigTest : public GlobalConfigTest {
 protected:
  void SetUp() override {
    GlobalConfigTest::SetUp();
    ASSERT_TRUE(server_.Start());
    netfw::GetNetfwFactory()->Init();
  }
  void TearDown() override {
    // Transfers are ended before the factory, the loops and the log go away, since a late reply
    // could still need them.
    netfw::GetNetfwFactory()->UnInit();
    netfw::DestoryFactory();
    async_task::AppLoops::ResetForTesting();
    GlobalConfigTest::TearDown();
  }
  HttpTestServer server_;
};

TEST_F(RemoteConfigTest, ReplyReachesItsModuleOnTheUiLoop) {
  async_task::Thread ui("ui_for_test");
  ASSERT_TRUE(ui.Start());
  std::atomic<std::thread::id> ui_id{};
  std::mutex m;
  std::condition_variable cv;
  bool known = false;
  class Probe : public async_task::Task {
   public:
    explicit Probe(std::function<void()> f) : f_(std::move(f)) {}
    void Run() override { f_(); }
    std::function<void()> f_;
  };
  // Running a task on the loop is how the test learns that thread's id; ui_id is stored before the
  // flag is raised, so it is valid once the wait below ends.
  ui.message_loop()->PostTask(std::make_unique<Probe>([&] {
    ui_id = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(m);
    known = true;
    cv.notify_all();
  }));
  {
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return known; }));
  }
  // One loop fills both pairs of arguments, and it is registered before AddConfig so that a quick
  // reply already finds it.
  async_task::AppLoops::Register(ui.message_loop(), ui.proxy(), ui.message_loop(), ui.proxy());

  std::string doc;
  Base64EncodeBytes("{\"switch\":\"on\",\"n\":3}", doc);
  server_.Route("/cfg", HttpReply::Text("{\"configuration\":\"" + doc + "\",\"extra\":1}"));
  auto manager = Make(Ini("[config]\nurl=" + server_.Url("/cfg") + "\n"));
  manager->Init();
  auto module = std::make_shared<RemoteModule>();
  // Adding the module is what sends the request, as its NeedRemote returns true.
  ASSERT_TRUE(manager->AddConfig("Quotes", module));
  ASSERT_TRUE(module->WaitReceived());
  EXPECT_EQ("on", module->value["switch"].asString());
  EXPECT_EQ(3, module->value["n"].asInt());
  EXPECT_EQ(ui_id.load(), module->thread);
  ASSERT_EQ(1u, server_.RequestsTo("/cfg").size());
  EXPECT_EQ("/cfg?filename=Quotes", server_.RequestsTo("/cfg")[0].target);
  async_task::AppLoops::ClearLoops();
  ui.Stop();
}

// AddConfig still succeeds without a configured url, because the request fails only later, in the
// transfer; the log must then show that failure and no parse error.
TEST_F(RemoteConfigTest, EmptyUrlFailsInTheTransferAndParsesNothing) {
  auto manager = Make(Ini(""));
  manager->Init();
  auto module = std::make_shared<RemoteModule>();
  ASSERT_TRUE(manager->AddConfig("Quotes", module));  // queued: "?filename=Quotes"
  // TearDown calls UnInit once more after this, so the call has to bear repeating.
  netfw::GetNetfwFactory()->UnInit();                  // waits for the queue
  EXPECT_FALSE(module->received);
  const std::string log = LogText();
  EXPECT_NE(std::string::npos, log.find("module_name=Quotes, suc=0, status_code=0")) << log;
  EXPECT_EQ(std::string::npos, log.find("parse config fail"));
}

}  // namespace
}  // namespace gconfig
