/*
 * Takes kernels through creation, SetData, SetFormula and deletion, and checks what the plug-in,
 * the data host, the log and the kernel's context see at each step. A test first makes a root over
 * the fixture's folder, then its kernels, and deletes them before the root leaves scope, because a
 * root with live kernels refuses to go. Tests that watch notifications load the "good" plug-in and
 * read FakePlug::Events, while a plug-in path of "-" runs the root without one. The events, the
 * data host and the log sink are process-wide, so the fixture resets the first two around the
 * tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "formulacore_test_support.h"
#include "platform/formulacore/calc_kernel.h"
#include "platform/formulacore/formula_root.h"
#include "platform/formulacore/kernel_data_io.h"

namespace {

using fc_test::FakePlug;
using fc_test::LogCapture;
using fc_test::MakeBars;
using fc_test::ScopedRoot;
using fc_test::TempFolder;

// The downcast relies on NewCalcKernel handing out fc::CalcKernel objects. The reference is to the
// kernel's own context, so it shows later SetData calls and must not be used after DelCalcKernel.
const fc::CalcKernelContext& Ctx(fc::ICalcKernel* k) {
  return *static_cast<fc::CalcKernel*>(k)->context();
}

// Builds the line the fake plug-in records for a notification: type 84 with 10 bars for kernel K
// gives "notify 84 K 0 0 bars=10". In these tests type 1 is creation, 84 a length change and 2 a
// deletion or, with the name "null" and -1 bars, the unload.
std::string Event(int type, const char* name, int bars) {
  char text[96];
  std::snprintf(text, sizeof text, "notify %d %s 0 0 bars=%d", type, name, bars);
  return text;
}

class KernelLifeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakePlug::Reset();
    // Two formulas without bodies: enough for binding and parameters, and LoadGroup(0, 0) returns
    // 2 for them.
    folder_.WriteGroup(0,
                       "formula MACD\nid 1003\nparam SHORT 2 200 12\nparam LONG 2 250 26\n"
                       "formula KDJ\nid 1004\nparam N 1 100 9\n");
  }
  void TearDown() override {
    FakePlug::Reset();
    // The host is registered for the whole process; left in place it would answer a later test
    // that expects no host.
    fc::RegisterDataIO(nullptr);
  }

  TempFolder folder_;
};

TEST_F(KernelLifeTest, ThePluginHearsCreationLengthChangesDeletionAndUnloadInOrder) {
  // Copied out of the context, which is gone by the time the expected events are built. The inner
  // scope ends the root first, since the unload event comes only then.
  std::string name;
  {
    ScopedRoot root(folder_.path(), FakePlug::Path("good"));
    fc::ICalcKernel* k = fc::NewCalcKernel();
    ASSERT_NE(k, nullptr);
    name = Ctx(k).kernel_name;
    const std::vector<fc::BarRecord> ten = MakeBars(10), twelve = MakeBars(12);
    EXPECT_TRUE(k->SetData(fc::kPDay, 1, "600000", ten.data(), 10, 0, 0));
    EXPECT_TRUE(k->SetData(fc::kPDay, 1, "600001", twelve.data(), 10, 0, 0));  // same count
    EXPECT_TRUE(k->SetData(fc::kPDay, 1, "600000", twelve.data(), 12, 0, 0));
    fc::DelCalcKernel(k);
  }
  // SetData ran with 10, 10 and 12 bars, but only a changed count notifies, so there are two 84
  // events. The deletion event still reports 12 bars, so it has to be sent while the context holds
  // its data.
  const std::vector<std::string> expected = {"register",
                                             Event(1, name.c_str(), 0),
                                             Event(84, name.c_str(), 10),
                                             Event(84, name.c_str(), 12),
                                             Event(2, name.c_str(), 12),
                                             Event(2, "null", -1)};
  EXPECT_EQ(FakePlug::Events(), expected);
}

TEST_F(KernelLifeTest, TheFirstSetDataNotifiesEvenWithNoBars) {
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  fc::ICalcKernel* k = fc::NewCalcKernel();
  // A null pointer is accepted with a count of 0. A new context already has 0 bars, so comparing
  // counts alone would miss this first notification.
  EXPECT_TRUE(k->SetData(fc::kPDay, 1, "600000", nullptr, 0, 0, 0));
  EXPECT_EQ(FakePlug::Events().back(), Event(84, Ctx(k).kernel_name, 0));
  fc::DelCalcKernel(k);
}

TEST_F(KernelLifeTest, KernelNamesAreNeverReused) {
  std::set<std::string> names;
  {
    ScopedRoot root(folder_.path(), FakePlug::Path("good"));
    for (int i = 0; i < 1000; ++i) {
      fc::ICalcKernel* k = fc::NewCalcKernel();
      ASSERT_NE(k, nullptr);
      const std::string name = Ctx(k).kernel_name;
      // A name is 'K' and eight lowercase hex digits, nine characters in all.
      ASSERT_EQ(name.size(), 9u) << name;
      ASSERT_EQ(name[0], 'K');
      ASSERT_EQ(name.find_first_not_of("0123456789abcdef", 1), std::string::npos) << name;
      names.insert(name);
      fc::DelCalcKernel(k);
    }
  }
  EXPECT_EQ(names.size(), 1000u);
  // Nor by a later root of the same process.
  ScopedRoot again(folder_.path(), "-");
  fc::ICalcKernel* k = fc::NewCalcKernel();
  // Uniqueness holds for the process, not for one root, so whatever yields the names must not
  // start over with a new root.
  EXPECT_EQ(names.count(Ctx(k).kernel_name), 0u);
  fc::DelCalcKernel(k);
}

TEST_F(KernelLifeTest, KernelsCreatedAndDeletedLeaveNothingBehind) {
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  ASSERT_EQ(root->LoadGroup(0, 0), 2);
  const std::vector<fc::BarRecord> bars = MakeBars(300);
  std::vector<fc::ICalcKernel*> kernels;
  for (int i = 0; i < 100; ++i) {
    kernels.push_back(fc::NewCalcKernel());
    // Lengths run from 300 down to 201, so the kernels hold different data while they are all
    // alive.
    EXPECT_TRUE(kernels.back()->SetData(fc::kPDay, 0, "000001", bars.data(), 300 - i, 0, 0));
    EXPECT_TRUE(kernels.back()->SetFormula(1003, 0, 0));
  }
  auto* impl = static_cast<fc::FormulaRoot*>(root.get());
  EXPECT_EQ(impl->live_kernels(), 100u);
  {
    // The root refuses to go while kernels live, and keeps serving.
    LogCapture log;
    // The refusal leaves the pointer valid, so the checks below may go on using it and ScopedRoot
    // can still delete the root at scope end.
    fc::DelSelfFace(root.get());
    EXPECT_TRUE(
        log.Contains("ERROR [formulacore] DelSelfFace: 100 kernels still live; nothing freed"));
    EXPECT_EQ(fc::FormulaRoot::Current(), impl);
    EXPECT_EQ(root->FindFormula(0, "MACD"), 0);
  }
  for (fc::ICalcKernel* k : kernels) fc::DelCalcKernel(k);
  EXPECT_EQ(impl->live_kernels(), 0u);
  LogCapture log;
  // The object is already freed, so DelCalcKernel has to recognise the pointer by its address
  // among the live kernels, without reading through it.
  fc::DelCalcKernel(kernels.front());  // a stale pointer is refused, not freed twice
  EXPECT_TRUE(log.Contains("DelCalcKernel: not a live kernel"));
}

TEST_F(KernelLifeTest, SetFormulaBindsKnownIdsAndResetsTheirParameters) {
  ScopedRoot root(folder_.path(), "-");
  root->LoadGroup(0, 0);
  fc::ICalcKernel* k = fc::NewCalcKernel();
  // Starts at -1 so that the 0 checked below proves GetParams wrote the count even though it
  // returned null.
  int32_t count = -1;
  EXPECT_EQ(k->GetParams(&count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(k->SetFormula(99, 0, 0));
  EXPECT_STREQ(k->GetLastError(), "unknown formula id 99");

  ASSERT_TRUE(k->SetFormula(1003, 0, 0));
  fc::ParamRecord* params = k->GetParams(&count);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(params[0].name, "SHORT");
  EXPECT_EQ(params[0].value, 12.0f);
  EXPECT_EQ(params[1].value, 26.0f);
  // GetParams gives the kernel's own array, not a copy, so these writes change the bound
  // parameters. They survive the failed bind below, where SHORT still reads 5, and a successful
  // bind of the same id brings back the defaults 12 and 26.
  params[0].value = 5.0f;
  params[1].value = 60.0f;
  EXPECT_FALSE(k->SetFormula(77, 0, 0));  // a failed bind keeps the bound formula
  EXPECT_EQ(k->GetParams(&count)[0].value, 5.0f);
  ASSERT_TRUE(k->SetFormula(1003, 0, 0));
  // Fetched again after the bind instead of trusting the earlier pointer.
  params = k->GetParams(&count);
  EXPECT_EQ(params[0].value, 12.0f);
  EXPECT_EQ(params[1].value, 26.0f);
  ASSERT_TRUE(k->SetFormula(1004, 0, 0));
  count = 0;
  EXPECT_STREQ(k->GetParams(&count)[0].name, "N");
  EXPECT_EQ(count, 1);
  // A record without a body computes nothing and says so with no outputs.
  EXPECT_TRUE(k->Calc()) << k->GetLastError();
  EXPECT_EQ(k->GetOutputs(&count), nullptr);
  EXPECT_EQ(count, 0);
  fc::DelCalcKernel(k);
}

TEST_F(KernelLifeTest, SetDataCopiesTheBarsAndFillsTheContext) {
  ScopedRoot root(folder_.path(), "-");
  fc::ICalcKernel* k = fc::NewCalcKernel();
  std::vector<fc::BarRecord> bars = MakeBars(5);
  const struct {
    int16_t given, stored;
  } periods[] = {{fc::kPTodayIntraday, fc::kPIntraday}, {fc::kPDay, fc::kPDay}, {8, 8}, {21, 21}};
  // Only the today-intraday period is stored as another value; the others, including the plain
  // numbers 8 and 21, pass through unchanged.
  for (const auto& p : periods) {
    ASSERT_TRUE(k->SetData(p.given, 1, "600519", bars.data(), 5, 2, 0));
    EXPECT_EQ(Ctx(k).period, p.stored) << p.given;
  }
  bars[4].close = -1.0f;  // the kernel reads its own copy
  const fc::CalcKernelContext& c = Ctx(k);
  EXPECT_EQ(c.abi_version, fc::kAbiVersion);
  EXPECT_EQ(c.market, 1);
  EXPECT_STREQ(c.code, "600519");
  EXPECT_EQ(c.bar_count, 5);
  EXPECT_EQ(c.bars[4].close, 14.0f);
  // The current bar starts at the last one: 5 bars give index 4.
  EXPECT_EQ(c.current_bar, 4);
  EXPECT_EQ(c.first_visible_bar, 0);
  EXPECT_EQ(c.exrights, 2);
  EXPECT_EQ(c.request_flag, 1);
  EXPECT_EQ(c.full_calc, 1);
  EXPECT_STREQ(c.base_dir, folder_.path().c_str());
  EXPECT_EQ(c.data_io, &fc::KernelDataIO);
  EXPECT_EQ(c.trade_cb, nullptr);
  fc::DelCalcKernel(k);
}

TEST_F(KernelLifeTest, SetDataRefusesBadInputAndKeepsThePreviousBars) {
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  fc::ICalcKernel* k = fc::NewCalcKernel();
  const std::vector<fc::BarRecord> bars = MakeBars(6);
  ASSERT_TRUE(k->SetData(fc::kPWeek, 0, "000001", bars.data(), 6, 0, 0));
  const size_t events = FakePlug::Events().size();
  // Each case breaks one rule, and the call also asks for another period, market and code. SetData
  // must therefore check everything before it stores anything, or the checks in the loop would
  // find a mix of old and new values. The last code has 16 characters, one more than fits beside
  // the terminator.
  const struct {
    const char* code;
    const fc::BarRecord* bars;
    int32_t count;
    const char* error;
  } cases[] = {
      {"000002", bars.data(), fc::kMaxBars + 1, "bar count 1048577 outside 0..1048576"},
      {"000002", bars.data(), -1, "bar count -1 outside"},
      {"000002", nullptr, 3, "no bars given"},
      {"0123456789ABCDEF", bars.data(), 2, "security code longer than 15 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_FALSE(k->SetData(fc::kPDay, 1, c.code, c.bars, c.count, 0, 0));
    EXPECT_NE(std::string(k->GetLastError()).find(c.error), std::string::npos) << k->GetLastError();
    EXPECT_EQ(Ctx(k).bar_count, 6);
    EXPECT_EQ(Ctx(k).period, fc::kPWeek);
    EXPECT_STREQ(Ctx(k).code, "000001");
    EXPECT_EQ(Ctx(k).bars[5].close, 15.0f);
  }
  EXPECT_EQ(FakePlug::Events().size(), events);  // no length notification for a refusal
  // The limit itself is allowed: 1048576 bars pass where 1048577 were refused above.
  const std::vector<fc::BarRecord> most = MakeBars(fc::kMaxBars);
  EXPECT_TRUE(k->SetData(fc::kPDay, 1, "600000", most.data(), fc::kMaxBars, 0, 0));
  EXPECT_EQ(Ctx(k).bar_count, fc::kMaxBars);
  fc::DelCalcKernel(k);
}

TEST_F(KernelLifeTest, AThrowingNotificationIsLoggedAndTheKernelGoesOn) {
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  // Set after the root has registered the plug-in, so the setting meets only notifications.
  FakePlug::Throws() = 2;
  LogCapture log;
  fc::ICalcKernel* k = fc::NewCalcKernel();
  ASSERT_NE(k, nullptr);
  const std::vector<fc::BarRecord> bars = MakeBars(3);
  EXPECT_TRUE(k->SetData(fc::kPDay, 1, "600000", bars.data(), 3, 0, 0));
  fc::DelCalcKernel(k);
  EXPECT_EQ(static_cast<fc::FormulaRoot*>(root.get())->live_kernels(), 0u);
  // One line each for creation, the length change and deletion. The root's unload comes later, at
  // scope end, and is not counted.
  EXPECT_EQ(log.Count("ERROR [formulacore] the plug-in threw from NotifyDelICalcKernel"), 3u)
      << log.Joined();
}

// The host of the tests' data requests: records what arrives.
std::vector<fc::DataRequest> g_requests;
// Copies taken during the call, because a request carries only a pointer to a context that the
// kernel may change afterwards. The copy is shallow: its bars pointer is still the kernel's.
std::vector<fc::CalcKernelContext> g_request_contexts;
int32_t RecordingHost(const fc::DataRequest* r) {
  g_requests.push_back(*r);
  g_request_contexts.push_back(*r->ctx);
  return 1;
}

TEST_F(KernelLifeTest, DataRequestsReachTheHostWithTheKernelsContext) {
  g_requests.clear();
  g_request_contexts.clear();
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  using AskFn = int32_t (*)(uint16_t, void*, uint32_t);
  using DataIOGetter = fc::DataIOFn (*)();
  // The lookup succeeds only because the root above has loaded the library, so the root must come
  // first.
  auto ask = reinterpret_cast<AskFn>(fc_test::FakePlugSymbol("good", "FakePlugAsk"));
  auto registered =
      reinterpret_cast<DataIOGetter>(fc_test::FakePlugSymbol("good", "FakePlugDataIO"));
  ASSERT_NE(ask, nullptr);
  ASSERT_NE(registered, nullptr);
  // The plug-in is given the kernel's function, not the host's, so the kernel can answer or refuse
  // a request before the host sees it.
  EXPECT_EQ(registered(), &fc::KernelDataIO);

  fc::ICalcKernel* k = fc::NewCalcKernel();
  const std::vector<fc::BarRecord> bars = MakeBars(7);
  ASSERT_TRUE(k->SetData(fc::kPTodayIntraday, 1, "600000", bars.data(), 7, 0, 0));
  fc::QuoteSnapshot quote{};
  EXPECT_EQ(ask(fc::kReqQuote, &quote, 1), -1);  // no host yet
  fc::RegisterDataIO(&RecordingHost);
  EXPECT_EQ(ask(fc::kReqQuote, &quote, 1), 1);
  // Refused although a host is now registered; the single entry in g_requests shows that it was
  // not passed on.
  EXPECT_EQ(ask(fc::kReqChips, &quote, 1), -1);  // the kernel's own request
  ASSERT_EQ(g_requests.size(), 1u);
  EXPECT_EQ(g_requests[0].ctx, &Ctx(k));
  EXPECT_EQ(g_requests[0].request, fc::kReqQuote);
  EXPECT_EQ(g_requests[0].out, &quote);
  // The host sees the stored period, not the kPTodayIntraday that was passed to SetData.
  EXPECT_EQ(g_request_contexts[0].period, fc::kPIntraday);
  EXPECT_EQ(g_request_contexts[0].bar_count, 7);
  EXPECT_EQ(g_request_contexts[0].bars, Ctx(k).bars);

  // A context the kernel did not make never reaches the host.
  LogCapture log;
  // The copy has the same contents as the real context, so only its address can give it away.
  fc::CalcKernelContext forged = Ctx(k);
  fc::DataRequest r{};
  r.ctx = &forged;
  r.request = fc::kReqQuote;
  EXPECT_EQ(fc::KernelDataIO(&r), -1);
  EXPECT_EQ(fc::KernelDataIO(nullptr), -1);
  EXPECT_EQ(g_requests.size(), 1u);
  EXPECT_TRUE(log.Contains("data request without a live kernel's context"));
  fc::DelCalcKernel(k);
}

TEST_F(KernelLifeTest, CallsFromAnotherThreadAreRefusedAndChangeNothing) {
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  ASSERT_EQ(root->LoadGroup(0, 0), 2);
  fc::ICalcKernel* k = fc::NewCalcKernel();
  const std::vector<fc::BarRecord> bars = MakeBars(4), other = MakeBars(9);
  ASSERT_TRUE(k->SetData(fc::kPDay, 1, "600000", bars.data(), 4, 0, 0));
  ASSERT_TRUE(k->SetFormula(1003, 0, 0));
  const size_t events = FakePlug::Events().size();
  LogCapture log;
  // Joined at once, so the two threads never use the kernel at the same time and only the thread
  // check is tested. The deletions at the end are refused as well, which is why k and root can
  // still be used afterwards.
  std::thread([&] {
    EXPECT_EQ(fc::NewCalcKernel(), nullptr);
    EXPECT_FALSE(k->SetData(fc::kPDay, 1, "600001", other.data(), 9, 0, 0));
    EXPECT_FALSE(k->SetFormula(1004, 0, 0));
    EXPECT_EQ(root->FindFormula(0, "MACD"), -1);
    EXPECT_EQ(root->GetFormulaAt(0, 0), nullptr);
    EXPECT_EQ(root->LoadGroup(1, 0), -1);
    fc::DelCalcKernel(k);
    fc::DelSelfFace(root.get());
  }).join();
  for (const char* what : {"NewCalcKernel", "SetData", "SetFormula", "FindFormula", "GetFormulaAt",
                           "LoadGroup", "DelCalcKernel", "DelSelfFace"}) {
    EXPECT_TRUE(log.Contains(std::string("ERROR [formulacore] ") + what +
                             " called off the formula root's thread; refused"))
        << what << "\n"
        << log.Joined();
  }
  // No refused call reached the plug-in, and the bars, code and bound formula are those set before
  // the thread ran.
  EXPECT_EQ(FakePlug::Events().size(), events);
  EXPECT_EQ(Ctx(k).bar_count, 4);
  EXPECT_STREQ(Ctx(k).code, "600000");
  int32_t count = 0;
  EXPECT_STREQ(k->GetParams(&count)[0].name, "SHORT");
  EXPECT_EQ(root->FindFormula(0, "MACD"), 0);
  fc::DelCalcKernel(k);
}

}  // namespace
