// Per-kernel environments: life by notification, re-sizing rules, re-binding by name, failures
// as results.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/calcplug/calc_env.h"
#include "plugins/calcplug/debug_print.h"
#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calcplug::CBasicEnvInfo;
using calcplug::EnvironmentMap;

fc::CalcKernelContext Context(const char* name, int32_t bars) {
  fc::CalcKernelContext ctx{};
  std::snprintf(ctx.kernel_name, sizeof ctx.kernel_name, "%s", name);
  ctx.bar_count = bars;
  return ctx;
}

CBasicEnvInfo* Env(const fc::CalcKernelContext& ctx) {
  return dynamic_cast<CBasicEnvInfo*>(EnvironmentMap::Get().Find(&ctx));
}

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override { fc::NotifyDelICalcKernel(nullptr, fc::kNotifyDeleted, 0, 0); }
  void TearDown() override { fc::NotifyDelICalcKernel(nullptr, fc::kNotifyDeleted, 0, 0); }
};

// One kernel through the re-size rules: {bars, type, sub-code, result, buffers?, elements,
// re-allocated?}.
TEST_F(EnvironmentTest, ResizeRulesStepByStep) {
  fc::CalcKernelContext k = Context("K1", 10);
  ASSERT_EQ(fc::NotifyDelICalcKernel(&k, fc::kNotifyCreated, 0, 0), 0);
  ASSERT_NE(Env(k), nullptr);
  EXPECT_EQ(Env(k)->buffer_a(), nullptr);  // no buffers before the first data length
  struct Step { int32_t bars; int32_t type; uint32_t sub; bool realloc; int32_t elements; };
  const Step steps[] = {
      {10, 84, 0, true, 210},   // first length: buffers of count + 200
      {10, 84, 3, false, 210},  // same count: kept
      {20, 84, 3, true, 220},   // changed: re-sized, the remembered count stays 10
      {20, 84, 3, true, 220},   // still differs from the remembered 10: again
      {20, 84, 1, true, 220},   // sub-codes 0-2 re-size and remember 20
      {20, 84, 3, false, 220},  // now equal: kept
      {30, 84, 7, false, 220},  // other sub-codes do nothing
      {30, 5, 0, false, 220},   // other codes do nothing
      {5, 84, 2, true, 205},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("bars " + std::to_string(s.bars) + " type " + std::to_string(s.type) + "/" +
                 std::to_string(s.sub));
    CBasicEnvInfo* env = Env(k);
    const float* before = env->buffer_a();
    env->work_values()[3] = 77;
    k.bar_count = s.bars;
    EXPECT_EQ(fc::NotifyDelICalcKernel(&k, s.type, s.sub, 0), 0);
    ASSERT_NE(env->buffer_a(), nullptr);
    ASSERT_NE(env->buffer_b(), nullptr);
    EXPECT_EQ(env->buffer_elements(), s.elements);
    EXPECT_EQ(env->work_values()[3], s.realloc ? 0u : 77u);
    if (!s.realloc) {
      EXPECT_EQ(env->buffer_a(), before);
    }
    // The whole buffer is usable (a sanitizer build reports an overrun here).
    env->buffer_a()[s.elements - 1] = 1;
    env->buffer_b()[s.elements - 1] = 1;
  }
  EXPECT_EQ(fc::NotifyDelICalcKernel(&k, fc::kNotifyDeleted, 0, 0), 0);
  EXPECT_EQ(EnvironmentMap::Get().size(), 0u);
}

TEST_F(EnvironmentTest, LifeAndBindingByName) {
  fc::CalcKernelContext a = Context("K7", 4), b = Context("K7", 9), c = Context("K8", 4);
  // A kernel without an entry is ignored by everything but creation.
  EXPECT_EQ(fc::NotifyDelICalcKernel(&c, fc::kNotifyDeleted, 0, 0), 0);
  EXPECT_EQ(fc::NotifyDelICalcKernel(&c, 84, 0, 0), 0);
  EXPECT_EQ(EnvironmentMap::Get().size(), 0u);
  fc::NotifyDelICalcKernel(&a, fc::kNotifyCreated, 0, 0);
  CBasicEnvInfo* env = Env(a);
  fc::NotifyDelICalcKernel(&b, fc::kNotifyCreated, 0, 0);  // same name: re-bound, not replaced
  EXPECT_EQ(Env(b), env);
  EXPECT_EQ(env->kernel(), &b);
  EXPECT_EQ(EnvironmentMap::Get().size(), 1u);
  fc::NotifyDelICalcKernel(&c, fc::kNotifyCreated, 0, 0);
  // Creation without a kernel binds nothing; a data length without one reaches every entry.
  EXPECT_EQ(fc::NotifyDelICalcKernel(nullptr, fc::kNotifyCreated, 0, 0), 0);
  EXPECT_EQ(env->kernel(), &b);
  EXPECT_EQ(fc::NotifyDelICalcKernel(nullptr, 84, 0, 0), 0);
  EXPECT_EQ(Env(b)->buffer_elements(), 209);
  EXPECT_EQ(Env(c)->buffer_elements(), 204);
  // Deletion without a kernel releases them all.
  EXPECT_EQ(fc::NotifyDelICalcKernel(nullptr, fc::kNotifyDeleted, 0, 0), 0);
  EXPECT_EQ(EnvironmentMap::Get().size(), 0u);
}

TEST_F(EnvironmentTest, UnallocatableSizeIsAResultNotAnException) {
  std::vector<std::string> lines;
  auto previous = calcplug::SetDebugSink([&](const std::string& l) { lines.push_back(l); });
  fc::CalcKernelContext k = Context("K9", 16);
  fc::NotifyDelICalcKernel(&k, fc::kNotifyCreated, 0, 0);
  ASSERT_EQ(fc::NotifyDelICalcKernel(&k, 84, 0, 0), 0);
  k.bar_count = INT32_MAX;  // its byte count overflows 32 bits
  EXPECT_EQ(fc::NotifyDelICalcKernel(&k, 84, 0, 0), -1);
  EXPECT_EQ(Env(k)->buffer_a(), nullptr);
  EXPECT_EQ(Env(k)->buffer_b(), nullptr);
  EXPECT_EQ(lines.size(), 1u);
  k.bar_count = 3;  // and recovers on the next good size
  EXPECT_EQ(fc::NotifyDelICalcKernel(&k, 84, 0, 0), 0);
  EXPECT_EQ(Env(k)->buffer_elements(), 203);
  calcplug::SetDebugSink(std::move(previous));
}

TEST_F(EnvironmentTest, HundredKernelsThroughTheHost) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  for (int i = 0; i < 100; ++i) {
    auto kernel = host.NewKernel();
    kernel->SetBarCount(50 + i);
    ASSERT_EQ(kernel->last_notify_result(), 0);
    ASSERT_EQ(EnvironmentMap::Get().size(), 1u);
    EXPECT_EQ(Env(kernel->ctx())->buffer_elements(), 250 + i);
  }
  EXPECT_EQ(EnvironmentMap::Get().size(), 0u);
}

}  // namespace
