// AppFixture: the application as a window sees it, for tests that join a window with the
// simulators. On top of UiTest (headless display, box fonts, temporary folders, the skin) it
//   - puts every process singleton back to its start state (SingletonResets) before and after
//     each test;
//   - starts the local quote server and the fake web service on free ports and aims the
//     program's settings at them (config/server.ini under QRVL_HOME, the endpoints file and the
//     URL bundle);
//   - registers the test's thread as the UI loop and a started "logic_thread" in AppLoops, so
//     answers reach windows on the UI thread as in the program;
//   - starts the network framework, the data-center adapter, the quote service (worker threads
//     and store) connected to the quote server, and a web client with a logged-in test user.
// The clock is the real one: connections, redials and delayed tasks need time to pass. Wait
// with RunUntil, which runs the UI loop until a condition holds, bounded.
//
// Thread safety: use from the test's thread, which is the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "base/task/message_loop_ui.h"
#include "base/task/thread.h"
#include "platform/testing/ui_test.h"
#include "testing/quote_server/quote_server.h"
#include "testing/web_server/fake_web_service.h"

class DataWeb;
class DataWebHolder;

namespace qrvl_testing {

class AppFixture : public platform::testing::UiTest {
 protected:
  AppFixture();
  ~AppFixture() override;
  void SetUp() override;
  void TearDown() override;
  // The options of the local quote server that SetUp starts; a fixture may give its own market
  // (another history length, say).
  virtual quote::QuoteServerOptions QuoteOptions() const { return {}; }
  // True: the web service answers from the quote server's market where a reply has a market
  // form (the top-trader list, say); otherwise its canned replies alone.
  virtual bool WebRepliesFromMarket() const { return false; }
  // False for a test that starts the quote service the program's own way (its main window's
  // data start): SetUp then only aims the settings at the quote server.
  virtual bool StartsQuoteService() const { return true; }
  // For a test that runs the program's own UI start, which makes and registers its own loops:
  // a thread's current loop is the first one made there, so the fixture's must be gone first,
  // or the program's UI posts would find no proxy and run on the posting thread.
  void HandUiLoopToProgram();

  // Runs the UI loop until |done| holds (checked every few milliseconds and after each task
  // that quits the loop) or |timeout_ms| has passed; returns done().
  bool RunUntil(const std::function<bool()>& done, int64_t timeout_ms = 15000);
  // Runs the UI loop until the quote link has reported "connected" |times| times in all, as
  // the UI thread heard it from the hub.
  bool WaitForLinkUp(int times = 1);
  int link_ups() const;
  // Sends a marked heartbeat down the quote link and runs the UI loop until the server has
  // recorded it. The link keeps its frames in order and the server records a frame once it has
  // applied it, so by then the server holds what every frame sent before it asked for: a test
  // that toggled subscriptions reads the end state, not one half-way through the stream.
  bool WaitForServerToCatchUp();
  // The same for another server the link is on (a second server of a reconnect test).
  bool WaitForServerToCatchUp(const quote::QuoteServer& server);
  // The frames the quote server holds once it has caught up with the client, heartbeats aside
  // (the link sends them on its own clock, and the catching up sends one): a step that must send
  // nothing leaves the count as it was, and one that sent a frame too many is seen to. A failed
  // wait fails the test.
  size_t CaughtUpFrames();

  quote::QuoteServer& quote_server() { return *quote_; }
  web::FakeWebService& web_service() { return *web_; }
  DataWeb& web_client();
  std::thread::id ui_thread() const { return ui_thread_; }
  // The address of the quote server as the settings name it.
  std::string QuoteAddress() const;
  // The market data files ./run's web simulator publishes (its code table with the indexes,
  // base information and limit prices, index members, blocks), imported into the store and
  // loaded as the data-file updater does after a download. REQUIRES: StartsQuoteService().
  void ImportMarketDataFiles();
  // The same for the given files (name to gzip bytes), such as the whole seeded market's.
  void ImportDataFiles(const std::map<std::string, std::string>& files);
  // Block files as an installation ships them (file name to its unpacked bytes), in the store's
  // block folder, each then reloaded by name as after a sync. REQUIRES: StartsQuoteService().
  void ShipBlockFiles(const std::map<std::string, std::string>& files);

 private:
  class LinkCounter;
  class ClockKeeper;
  void AimSettings();
  void StartQuoteService();
  void LogInTestUser();

  std::thread::id ui_thread_;
  std::unique_ptr<quote::QuoteServer> quote_;
  std::unique_ptr<web::FakeWebService> web_;
  std::unique_ptr<async_task::MessageLoopForUI> ui_loop_;
  std::unique_ptr<async_task::Thread> logic_;
  std::unique_ptr<DataWebHolder> web_client_;
  std::unique_ptr<LinkCounter> link_counter_;
  std::unique_ptr<ClockKeeper> clock_keeper_;
};

}  // namespace qrvl_testing
