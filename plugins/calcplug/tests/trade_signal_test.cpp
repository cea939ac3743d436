// SELLSHORT hands one order to the context's trade callback.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

// The callback type carries no user pointer, so the recorder writes to globals; SetUp clears them
// to keep one test's orders out of the next.
std::vector<fc::TradeRequest> g_orders;
std::vector<std::string> g_texts;

int32_t RecordOrder(const fc::TradeRequest* r) {
  g_orders.push_back(*r);
  // The text is copied within 256 bytes, as a full slot has no terminator; a null text becomes a
  // marker distinct from an empty one.
  g_texts.push_back(r->text ? std::string(r->text, strnlen(r->text, 256)) : "<null>");
  static_cast<float*>(r->out)[0] = 5.0f;  // the callback may fill the output
  return 1;
}

class TradeSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    g_orders.clear();
    g_texts.clear();
    kernel_->SetBarCount(2);
    auto& ctx = kernel_->ctx();
    ctx.market = 1;
    std::strncpy(ctx.code, "600000", sizeof ctx.code - 1);
    ctx.trade_first = 11;
    ctx.trade_last = 22;
    for (int i = 0; i < 5; ++i) std::memset(ctx.trade_area[i], 'a' + i, 40);
  }
  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
};

TEST_F(TradeSignal, WithoutCallbackTheOutputIsLeftAsPassed) {
  // Neither value is the 5 that RecordOrder writes, so an unchanged output shows that nothing
  // wrote to it.
  const std::vector<float> prefill = {3, 4};
  const auto r = host_.Call(*kernel_, "SELLSHORT", {Arg::Text("x")}, &prefill);
  ASSERT_TRUE(r.called);
  EXPECT_TRUE(r.returned_output);
  EXPECT_EQ(r.out, prefill);
}

TEST_F(TradeSignal, CallbackGetsTheOrderInOrder) {
  kernel_->ctx().trade_cb = &RecordOrder;
  const auto with_text = host_.Call(*kernel_, "SELLSHORT", {Arg::Text("open short")});
  const auto without = host_.Call(*kernel_, "SELLSHORT", {});
  ASSERT_TRUE(with_text.called && without.called);
  ASSERT_EQ(g_orders.size(), 2u);
  EXPECT_EQ(g_texts, (std::vector<std::string>{"open short", "<null>"}));
  EXPECT_EQ(with_text.out[0], 5.0f);
  for (const fc::TradeRequest& o : g_orders) {
    EXPECT_EQ(o.trade_first, 11);
    // This compares addresses, not contents: the request points into the context's own areas.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(o.areas[i], kernel_->ctx().trade_area[i]);
    EXPECT_EQ(o.code, kernel_->ctx().code);
    EXPECT_EQ(o.market, 1);
    EXPECT_EQ(o.direction, 135);
    // One order per call, although SetUp gives the kernel two bars.
    EXPECT_EQ(o.count, 1u);
    EXPECT_EQ(o.variant, 2);
    EXPECT_EQ(o.trade_last, 22);
    // CalcSELLSHORT assigns neither from nor to, so these zeros come from its memset.
    const uint8_t zero[7] = {};
    EXPECT_EQ(std::memcmp(o.from, zero, 7), 0);
    EXPECT_EQ(std::memcmp(o.to, zero, 7), 0);
  }
  kernel_->ctx().trade_cb = nullptr;
}

}  // namespace
