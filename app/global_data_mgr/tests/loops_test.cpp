// The delayed work: a cycle after each connect, and the six time-out answers on their loops.
#include <atomic>
#include <mutex>
#include <thread>

#include "app/global_data_mgr/tests/updater_fixture.h"
#include "data_center/datacenter_manager.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace global_data_mgr_testing {
namespace {

using namespace data_web_signal;

// Gives the manager both loops: a real thread for the logic loop, and a UI loop that runs on the
// test's own thread. Work posted to the UI loop waits until RunUiLoop, so a test can change the
// state between posting and running.
class LoopsTest : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    ASSERT_TRUE(logic_.Start());
    async_task::AppLoops::Register(&ui_loop_, &logic_);
  }
  void TearDown() override {
    // The loops are unregistered before the logic thread stops, so that nobody can reach a stopped
    // thread or, later, the members of a destroyed fixture through AppLoops.
    async_task::AppLoops::ClearLoops();
    logic_.Stop();
    UpdaterTest::TearDown();
  }
  void Status(int32_t code) {
    NetStatus status;
    status.eNetStatusCode = code;
    mgr_->GetNetStatusHandleData(status);
  }
  // Runs the UI loop until something quits it; gives up after ten seconds.
  void RunUiLoop() {
    // The limit only keeps a failing test from hanging; the checks after the run then report what
    // did not arrive.
    ui_loop_.PostDelayedTask(std::make_unique<async_task::ThreadQuitTask>(), 10000);
    ui_loop_.Run();
  }

  async_task::Thread logic_{"logic_thread"};
  async_task::MessageLoop ui_loop_;
};

// Two connects queue two cycles, and the loop quits at the second query. The first request's
// answer is well formed but comes too late: it must store nothing and leave the second request
// pending.
TEST_F(LoopsTest, EveryConnectStartsACycleAndANewCycleForgetsTheOld) {
  Status(kNetConnected);
  Status(kNetConnected);
  quit_after_queries_ = 2;
  RunUiLoop();
  ASSERT_EQ(2u, ids_.size());
  Answer(ids_[0], ListFile(Entry("SecurityInfo.dat.gz", "0123456789abcdef0123456789abcdef")));
  EXPECT_FALSE(fs::exists(Temp() / "data_file_list.xml"));
  EXPECT_EQ(1u, mgr_->pending_files().count(ids_[1]));
}

// The connection drops while the cycle is still queued, so the cycle has to check the state when
// it runs, not when it was posted.
TEST_F(LoopsTest, CycleFindingTheConnectionDownDoesNothing) {
  Status(kNetConnected);
  Status(kNetConnecting);
  // Queued after the cycle's task, so it runs once that task has run.
  ui_loop_.PostTask(std::make_unique<async_task::ThreadQuitTask>());
  RunUiLoop();
  EXPECT_TRUE(queries_.empty());
}

TEST_F(UpdaterTest, LostConnectionForgetsTheRegisteredRequests) {
  // The manager's request bookkeeping reads -1 once cleared, 0 when fresh.
  const struct {
    int32_t status;
    int32_t want_req_id;
  } cases[] = {{kNetLost, -1}, {kNetConnecting, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Back to the fresh 0 before each case, or the -1 of the lost connection would carry over into
    // the connecting one.
    data_center::DataCenterManager::GetInstance()->ResetForTesting();
    NetStatus status;
    status.eNetStatusCode = c.status;
    mgr_->GetNetStatusHandleData(status);
    EXPECT_EQ(c.want_req_id, data_center::DataCenterManager::GetInstance()->optCurrentReqId());
  }
  // The manager of the data centre is shared by the whole test program, so the cleared state must
  // not reach later tests.
  data_center::DataCenterManager::GetInstance()->ResetForTesting();
}

// Notes which answers arrive and on which thread. Slots run on both the logic thread and the UI
// loop's thread, which is why |seen| is kept under a lock.
struct TimeoutListener : sigslot::has_slots<sigslot::multi_threaded_local> {
  void Seen(const char* what, int ok, bool timeout, int64_t id) {
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back({what, ok, timeout, id, std::this_thread::get_id()});
    // Six answers are expected, one for each request, and the sixth ends the UI loop from
    // whichever thread it came on. |ui| has to be set before that; a test that gets fewer answers
    // may leave it null.
    if (seen.size() == 6) ui->PostTask(std::make_unique<async_task::ThreadQuitTask>());
  }
  void LoginBanner(int ok, GetLoginBannerRsp& r) { Seen("login banner", ok, r.timeout, r.id); }
  void ExitBanner(int ok, GetBannerRsp& r) { Seen("exit banner", ok, r.timeout, r.id); }
  // The time-out of this request is posted without a request head, so there is no identifier to
  // compare and 0 is noted.
  void Simulated(int ok, GetSimulatedTradeUserInfoRsp& r) { Seen("simulated", ok, r.timeout, 0); }
  void Pwd(int ok, PwdLoginRsp& r) { Seen("pwd", ok, r.timeout, r.id); }
  void Sms(int ok, SendPhoneAuthCodeRsp& r) { Seen("sms", ok, r.timeout, r.id); }
  void SmsLogin(int ok, PhoneAuthCodeLoginRsp& r) { Seen("sms login", ok, r.timeout, r.id); }
  struct Seen_ {
    std::string what;
    int ok;
    bool timeout;
    int64_t id;
    std::thread::id thread;
  };
  std::mutex mutex;
  std::vector<Seen_> seen;
  async_task::MessageLoop* ui = nullptr;
};

TEST_F(LoopsTest, TimeOutAnswersArriveOnTheirLoops) {
  GlobalDataMgr::Settings().banner_timeout_ms = 0;
  GlobalDataMgr::Settings().simulated_timeout_ms = 0;
  GlobalDataMgr::Settings().login_timeout_ms = 0;
  TimeoutListener listener;
  listener.ui = &ui_loop_;
  GetBannerSignalHub()->m_sigGetLoginBanner.connect(&listener, &TimeoutListener::LoginBanner);
  GetBannerSignalHub()->m_sigGetExitBanner.connect(&listener, &TimeoutListener::ExitBanner);
  GetSimulatedTradeSignalHub()->m_sigGetSimulatedTradeUserInfo.connect(&listener,
                                                                      &TimeoutListener::Simulated);
  GetLoginSignalHub()->m_sigPwdLogin.connect(&listener, &TimeoutListener::Pwd);
  GetLoginSignalHub()->m_sigSendPhoneAuthCode.connect(&listener, &TimeoutListener::Sms);
  GetLoginSignalHub()->m_sigPhoneAuthCodeLogin.connect(&listener, &TimeoutListener::SmsLogin);
  HttpRequestInfo request;
  int64_t next = 41;
  // Counts up before use, so the five requests with a head get 42 to 46 in the order of the calls
  // below; the simulated one takes no number.
  auto Next = [&] {
    request.id = ++next;
    return request;
  };
  mgr_->PostGetLoginBannerTimeout(Next());
  mgr_->PostGetBannerTimeout(Next());
  mgr_->PostGetSimulatedTradeUserInfoTimeout();
  mgr_->PostPwdLoginTimeout(Next());
  mgr_->PostSendPhoneAuthCodeTimeout(Next());
  mgr_->PostPhoneAuthCodeLoginTimeout(Next());
  RunUiLoop();
  // Disconnected before the listener goes out of scope, so no hub keeps a slot of a dead object.
  listener.disconnect_all();
  std::lock_guard<std::mutex> lock(listener.mutex);
  ASSERT_EQ(6u, listener.seen.size());
  // The two loops run side by side, so the order of arrival is not fixed and answers are looked up
  // by name. Six answers with all six names present also means that none came twice.
  std::map<std::string, TimeoutListener::Seen_> by_name;
  for (const auto& s : listener.seen) by_name[s.what] = s;
  const std::map<std::string, int64_t> want_ids = {{"login banner", 42}, {"exit banner", 43},
                                                   {"simulated", 0},     {"pwd", 44},
                                                   {"sms", 45},          {"sms login", 46}};
  for (const auto& want : want_ids) {
    SCOPED_TRACE(want.first);
    ASSERT_EQ(1u, by_name.count(want.first));
    const auto& s = by_name[want.first];
    EXPECT_EQ(1, s.ok);
    EXPECT_TRUE(s.timeout);
    EXPECT_EQ(want.second, s.id);
    const bool on_ui = want.first == "simulated";
    // The UI loop ran on this thread, so only the simulated answer may carry its id; the other
    // five must come from the logic thread.
    EXPECT_EQ(on_ui, s.thread == std::this_thread::get_id());
  }
}

// Built on the plain fixture, which registers no loops here. One request of each kind is tried:
// the password login would go to the logic loop, the simulated one to the UI loop.
TEST_F(UpdaterTest, NoLoopsNoTimeOutAnswers) {
  TimeoutListener listener;
  GetLoginSignalHub()->m_sigPwdLogin.connect(&listener, &TimeoutListener::Pwd);
  GetSimulatedTradeSignalHub()->m_sigGetSimulatedTradeUserInfo.connect(&listener,
                                                                      &TimeoutListener::Simulated);
  GlobalDataMgr::Settings().login_timeout_ms = 0;
  mgr_->PostPwdLoginTimeout(HttpRequestInfo());
  mgr_->PostGetSimulatedTradeUserInfoTimeout();
  // With no loop there is nothing to run a task later: nothing was queued anywhere.
  listener.disconnect_all();
  EXPECT_TRUE(listener.seen.empty());
}

}  // namespace
}  // namespace global_data_mgr_testing
