#include "push/msg_center.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "push/sio/tests/sio_test_support.h"

namespace {

// One observer of every list; it writes what it heard into a shared journal.
class CentreWitness : public IPushMsgData, public IPushMsgUI, public IUserChanged, public IPushRemoteLoginUI {
 public:
  CentreWitness(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
  void OnPushMsg(const CStringA& text) override { Note("push:" + std::string(text.GetString())); }
  void OnUnReadMsg(bool has_unread, const std::string& text) override {
    Note(std::string("unread:") + (has_unread ? "true" : "false") + ":" + text);
  }
  void OnUserChanged() override {
    Note("user");
    if (on_user) on_user();
  }
  void OnRemoteLogin() override { Note("remote"); }
  std::function<void()> on_user;

 private:
  void Note(const std::string& what) { journal_->push_back(name_ + " " + what); }
  std::string name_;
  std::vector<std::string>* journal_;
};

class MsgCenterTest : public ::testing::Test {
 protected:
  void SetUp() override { MsgCenter::ResetForTesting(); }
  void TearDown() override { MsgCenter::ResetForTesting(); }
  MsgCenter& centre() { return *MsgCenter::GetInstance(); }
  std::vector<std::string> journal_;
};

TEST_F(MsgCenterTest, RegistrationsAndCallsByTable) {
  struct Case {
    const char* what;
    std::function<void(MsgCenter&, CentreWitness&, CentreWitness&)> act;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"a push handler registered twice, even with another type, is kept once",
       [](MsgCenter& c, CentreWitness& a, CentreWitness&) {
         c.RegisterPushMsgHandler(1, &a);
         c.RegisterPushMsgHandler(2, &a);
         c.DispatchPushMsg("m");
       },
       {"a push:m"}},
      {"and one removal leaves none",
       [](MsgCenter& c, CentreWitness& a, CentreWitness&) {
         c.RegisterPushMsgHandler(1, &a);
         c.RegisterPushMsgHandler(2, &a);
         c.UnregisterPushMsgHandler(&a);
         c.DispatchPushMsg("m");
       },
       {}},
      {"removing observers never added changes nothing",
       [](MsgCenter& c, CentreWitness& a, CentreWitness& b) {
         c.AddPushMsgUI(&a);
         c.AddUserChanged(&a);
         c.AddRemoteLoginUI(&a);
         c.RegisterPushMsgHandler(1, &a);
         c.RemovePushMsgUI(&b);
         c.RemoveUserChanged(&b);
         c.RemoveRemoteLoginUI(&b);
         c.UnregisterPushMsgHandler(&b);
         c.OnUnReadMsgUpdated(1, "t");
         c.OnUserChanged();
         c.NotifyOtherDeviceLogin();
         c.DispatchPushMsg("m");
       },
       {"a unread:true:t", "a user", "a remote", "a push:m"}},
      {"unread flags: 2 is true, 0 and -1 false",
       [](MsgCenter& c, CentreWitness& a, CentreWitness&) {
         c.AddPushMsgUI(&a);
         c.OnUnReadMsgUpdated(2, "x");
         c.OnUnReadMsgUpdated(0, "");
         c.OnUnReadMsgUpdated(-1, "y");
       },
       {"a unread:true:x", "a unread:false:", "a unread:false:y"}},
      {"login status 5 and 7 reach the user-changed observers once each; 2, 3, 6 do not",
       [](MsgCenter& c, CentreWitness& a, CentreWitness& b) {
         c.AddUserChanged(&a);
         c.AddUserChanged(&b);
         c.AddUserChanged(&a);
         for (int status : {2, 3, 5, 6, 7}) c.OnUserLoginStatusChanged(status);
       },
       {"a user", "b user", "a user", "b user"}},
      {"observers are called in registration order and removal keeps the order",
       [](MsgCenter& c, CentreWitness& a, CentreWitness& b) {
         c.AddRemoteLoginUI(&b);
         c.AddRemoteLoginUI(&a);
         c.RegisterPushMsgHandler(1, &b);
         c.RegisterPushMsgHandler(1, &a);
         c.NotifyOtherDeviceLogin();
         c.RemoveRemoteLoginUI(&b);
         c.NotifyOtherDeviceLogin();
         c.DispatchPushMsg("z");
       },
       {"b remote", "a remote", "a remote", "b push:z", "a push:z"}},
      {"an observer added during a walk is called in the same walk",
       [](MsgCenter& c, CentreWitness& a, CentreWitness& b) {
         a.on_user = [&c, &b] { c.AddUserChanged(&b); };
         c.AddUserChanged(&a);
         c.OnUserChanged();
       },
       {"a user", "b user"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MsgCenter::ResetForTesting();
    journal_.clear();
    CentreWitness a("a", &journal_);
    CentreWitness b("b", &journal_);
    c.act(centre(), a, b);
    EXPECT_EQ(c.heard, journal_);
  }
}

TEST_F(MsgCenterTest, WithNoObserversOnlyTheLogLinesAppear) {
  sio_test::SioLogCapture log;
  centre().OnUnReadMsgUpdated(1, "t");
  centre().OnUserLoginStatusChanged(5);
  centre().DispatchPushMsg("m");
  centre().NotifyOtherDeviceLogin();
  EXPECT_TRUE(log.Contains("[MsgCenter][OnUnReadMsgUpdated]Triggerd")) << log.Joined();
  EXPECT_TRUE(log.Contains("[MsgCenter][OnUserLoginStatusChanged]Triggerd, login_state:5")) << log.Joined();
  EXPECT_TRUE(log.Contains("[MsgCenter][OnUserChanged]Triggerd")) << log.Joined();
  EXPECT_EQ(3u, log.Lines().size()) << log.Joined();
}

TEST_F(MsgCenterTest, ACallFromAnotherThreadFailsItsThreadCheck) {
#if !QRVL_THREAD_CHECKS
  GTEST_SKIP() << "thread checks are compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CentreWitness a("a", &journal_);
  centre().AddPushMsgUI(&a);  // binds the centre to this thread
  EXPECT_DEATH(std::thread([&] { centre().OnUnReadMsgUpdated(1, "t"); }).join(),
               "called on the wrong thread");
#endif
}

}  // namespace
