/*
 * Checks that the signal hub delivers to the listeners connected at the time of an emit, and that
 * its accessors and its members lead to the same process-wide signals. A Window appends what its
 * slots receive to `codes`, so a test emits through the hub and compares that list in order. The
 * hub outlives every test, so a listener has to leave its signals before it goes.
 */
#include "data_center/datacenter_signal.h"

#include <gtest/gtest.h>

namespace data_center {
namespace {

struct Window : sigslot::has_slots<> {
  // Disconnects while `codes` still exists: members are destroyed after this body, and the base
  // class after them.
  ~Window() override { disconnect_all(); }
  void OnNet(const structs::NetStatus& s) { codes.push_back(s.eNetStatusCode); }
  void OnLogin(const structs::GetUserLogin_ans& a, const structs::GetUserLogin_req&,
               const ResultMsg& r) {
    codes.push_back(a.eStatus * 1000 + r.nReqId);
  }
  void OnReloaded(const ResultMsg& r) { codes.push_back(r.code); }
  std::vector<int32_t> codes;
};

TEST(SignalHubTest, WindowsGetWhatIsEmittedWhileTheyLive) {
  DataCenterSignal* hub = DataCenterSignal::GetInstance();
  ASSERT_EQ(hub, DataCenterSignal::GetInstance());
  Window kept;
  GetNetStatusSignal().connect(&kept, &Window::OnNet);
  {
    Window gone;
    GetNetStatusSignal().connect(&gone, &Window::OnNet);
    GetUserLoginAnswerSignal().connect(&gone, &Window::OnLogin);
    structs::NetStatus s;
    s.eNetStatusCode = 2;
    hub->NetStatus(s);
    s.eNetStatusCode = 0;
    hub->NetStatus(s);
    structs::GetUserLogin_ans ans;
    ans.eStatus = 1;
    ResultMsg r;
    r.nReqId = -1;
    hub->UserLogin(ans, {}, r);
    // OnLogin folds answer and result into one number: 1 * 1000 + (-1) = 999.
    EXPECT_EQ((std::vector<int32_t>{2, 0, 999}), gone.codes);
  }
  // The destructor of `gone` took it off both signals; `kept` alone is left on NetStatus.
  EXPECT_EQ(1u, hub->NetStatus.size());
  EXPECT_TRUE(hub->UserLogin.empty());
  structs::NetStatus s;
  s.eNetStatusCode = 1;
  hub->NetStatus(s);
  EXPECT_EQ((std::vector<int32_t>{2, 0, 1}), kept.codes);
  GetNetStatusSignal().disconnect(&kept);
}

TEST(SignalHubTest, SignalsOfTheSameTypesAreDistinct) {
  DataCenterSignal* hub = DataCenterSignal::GetInstance();
  // Addresses are compared, so two members of one type cannot pass for each other.
  EXPECT_NE(static_cast<void*>(&hub->RegKLine), static_cast<void*>(&hub->RegKLineOverlay));
  EXPECT_NE(static_cast<void*>(&hub->StockMFlow), static_cast<void*>(&hub->StockMFlowEx));
  EXPECT_EQ(static_cast<void*>(&GetMarketCodesSignal()), static_cast<void*>(&hub->RegCodes));
  EXPECT_EQ(static_cast<void*>(&GetType2StockSimpleSignal()), static_cast<void*>(&hub->Type2StockSimple));
  EXPECT_EQ(static_cast<void*>(&GetRegMarketStatusSignal()), static_cast<void*>(&hub->RegMarketStatus));
  Window w;
  GetBlockFilesReloadedSignal().connect(&w, &Window::OnReloaded);
  ResultMsg r;
  r.code = 0;
  hub->BlockFilesReloaded(r);
  EXPECT_EQ((std::vector<int32_t>{0}), w.codes);
}

}  // namespace
}  // namespace data_center
