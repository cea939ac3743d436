// The host itself, against a recording fake plug-in: the life notifications in the kernel's
// order, calls shaped as the kernel shapes them, and scripted data answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testing/calc_host/calc_host.h"

namespace {

// What one notification looked like when it arrived. bars is -1 when no kernel came with it.
struct Notice {
  bool has_kernel;
  int32_t type;
  uint32_t a;
  int32_t bars;
};
// The plug-in exports are plain function pointers with no state of their own, so the fakes record
// into these globals. They outlive a single test, which is why a test clears a list before
// counting on it.
std::vector<Notice> g_notices;
fc::DataIOFn g_data_io = nullptr;
std::vector<int32_t> g_nargs;

uint32_t FakeAbi() { return fc::kAbiVersion; }

int32_t FakeNotify(fc::CalcKernelContext* ctx, int32_t type, uint32_t a, int32_t) {
  // The bar count is copied now because the kernel is already destroyed when the test compares the
  // notices.
  g_notices.push_back({ctx != nullptr, type, a, ctx ? ctx->bar_count : -1});
  return 0;
}

// Asks the host for request 164 into its output and returns it.
void* FakeFlow(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t nargs) {
  g_nargs.push_back(nargs);
  fc::DataRequest r{};
  r.ctx = ctx;
  r.code = ctx->code;
  r.market = ctx->market;
  r.request = fc::kReqMoneyFlow;
  r.out = out;
  r.count = static_cast<uint32_t>(ctx->bar_count);
  r.flag = ctx->request_flag;
  // The return value is not checked; the test sees the reply through the output buffer.
  ctx->data_io(&r);
  r.request = 999;  // nobody answers this one
  EXPECT_EQ(ctx->data_io(&r), -1);
  return out;
}

int32_t FakeRegister(fc::RegisterFunctionFn reg, fc::DataIOFn data_io) {
  g_data_io = data_io;
  fc::CalcFunctionRecord row;
  std::memset(&row, 0, sizeof row);
  std::strcpy(row.category, "test");
  std::strcpy(row.name, "FLOW");
  std::strcpy(row.signature, "220");
  row.fn = &FakeFlow;
  // A local buffer that ends with this call, so its contents can be examined only while reg runs.
  unsigned char scratch[500] = {};
  if (reg) reg(&row, scratch);
  return 0;
}

calc_host::PluginExports Fake() {
  calc_host::PluginExports e;
  e.abi_version = &FakeAbi;
  e.register_extern_calc = &FakeRegister;
  e.notify = &FakeNotify;
  return e;
}

TEST(CalcHost, NotifiesLifeInTheKernelsOrder) {
  g_notices.clear();
  {
    // The inner block ends the host before the comparison, because its destructor sends the last
    // expected notice.
    calc_host::CalcHost host(Fake());
    ASSERT_EQ(host.rows().size(), 1u);
    EXPECT_NE(g_data_io, nullptr);
    auto kernel = host.NewKernel();
    kernel->SetBarCount(0);  // the first data counts even when empty
    kernel->SetBarCount(5);
    kernel->SetBarCount(5);  // unchanged: no notice
    // Going from five bars to three is a change of count, so this gives "k84/3".
    kernel->SetBars(calc_host::BarsFromCloses({1, 2, 3}));
    kernel.reset();
  }
  // Each entry is "k" or "-" for a kernel or none, then type, slash and bar count. So "-2/-1" is
  // type 2 without a kernel, not a negative type.
  const std::vector<std::string> want = {"k1/0", "k84/0", "k84/5", "k84/3", "k2/3", "-2/-1"};
  std::vector<std::string> got;
  for (const Notice& n : g_notices) {
    got.push_back((n.has_kernel ? "k" : "-") + std::to_string(n.type) + "/" + std::to_string(n.bars));
    if (n.type == fc::kNotifyDataLength) {
      EXPECT_EQ(n.a, 0u);
    }
  }
  EXPECT_EQ(got, want);
}

TEST(CalcHost, CallsShapedAsTheKernelAndAnswersScripted) {
  calc_host::CalcHost host(Fake());
  auto kernel = host.NewKernel();
  kernel->SetBars(calc_host::BarsFromCloses({10, 11, 12, 13}));
  // The reply fills element 2 only, so element 0 still shows what the host put there before the
  // call.
  host.Answer(fc::kReqMoneyFlow, [](const fc::DataRequest& r) {
    static_cast<float*>(r.out)[2] = 42;
    return 1;
  });
  EXPECT_EQ(host.Find("FLOW", 1), nullptr);  // wrong argument count
  EXPECT_NE(host.Find("flow", 2), nullptr);  // the only case-insensitive match
  g_nargs.clear();
  const calc_host::CallResult r =
      host.Call(*kernel, "FLOW", {calc_host::Arg::Number(1), calc_host::Arg::Number(2)});
  ASSERT_TRUE(r.called);
  EXPECT_EQ(g_nargs, std::vector<int32_t>{2});
  ASSERT_EQ(r.out.size(), 4u);
  EXPECT_TRUE(fc::IsInvalid(r.out[0]));  // prefilled invalid
  EXPECT_EQ(r.out[2], 42.0f);
  EXPECT_EQ(r.args_after[1], std::vector<float>(4, 2.0f));  // numbers broadcast
  // The unanswered request 999 is recorded as well, after the answered one.
  ASSERT_EQ(host.requests().size(), 2u);
  const calc_host::RecordedRequest& q = host.requests()[0];
  EXPECT_TRUE(q.ctx_set);
  EXPECT_EQ(q.code, "600000");
  EXPECT_EQ(q.request, fc::kReqMoneyFlow);
  EXPECT_EQ(q.count, 4u);
  EXPECT_EQ(q.flag, 1);
  EXPECT_TRUE(q.dates_zero);
  EXPECT_EQ(host.requests()[1].request, 999);
}

}  // namespace
