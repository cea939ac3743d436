// The post-market prices and the message box through the test host.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

// Runs the post-market price functions and the message box in a test host, and checks what they
// return as well as what they leave in the kernel's context and the host's request list. Each test
// gets its own host and kernel, set up with three bars, market 1 and code 600000. Requests pile up
// in the host during a test, so the message box test checks a running total: one, two, then still
// two.
class PostMarketAndMessage : public ::testing::Test {
 protected:
  void SetUp() override {
    kernel_->SetBars(calc_host::BarsFromCloses({10.5f, 11.25f, 9.75f}));
    kernel_->ctx().market = 1;
    std::strncpy(kernel_->ctx().code, "600000", sizeof kernel_->ctx().code - 1);
  }
  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
};

TEST_F(PostMarketAndMessage, PostMarketPricesAreTheBarPricesAndMarkTheContext) {
  std::vector<fc::BarRecord> bars = calc_host::BarsFromCloses({10.5f, 11.25f, 9.75f});
  for (size_t i = 0; i < bars.size(); ++i) {
    bars[i].open = 1.0f + i;
    bars[i].high = 20.0f + i;
    bars[i].low = 0.5f + i;
  }
  kernel_->SetBars(bars);
  const std::pair<const char*, const char*> pairs[] = {
      {"PHOPEN", "OPEN"}, {"PHHIGH", "HIGH"}, {"PHCLOSE", "CLOSE"}, {"PHLOW", "LOW"}};
  for (const auto& [post, plain] : pairs) {
    // The post-market call below sets this flag to 1, so it is cleared for each pair; left set,
    // the check after the plain call would fail from the second pair on.
    kernel_->ctx().uses_post_market = 0;
    const calc_host::CallResult same = host_.Call(*kernel_, plain, {});
    EXPECT_EQ(kernel_->ctx().uses_post_market, 0) << plain;
    const calc_host::CallResult r = host_.Call(*kernel_, post, {});
    ASSERT_TRUE(r.called) << post;
    EXPECT_EQ(r.out, same.out) << post;
    EXPECT_EQ(kernel_->ctx().uses_post_market, 1) << post;
  }
  EXPECT_TRUE(host_.requests().empty());
}

TEST_F(PostMarketAndMessage, MessageBoxHandsTheTextToTheHostAndWritesNothing) {
  host_.Answer(fc::kReqMessageBox, [](const fc::DataRequest&) { return 0; });
  const std::vector<float> prefill(3, 42.0f);
  const calc_host::CallResult r =
      host_.Call(*kernel_, "MESSAGEBOX", {Arg::Text("\xB3\xCC\xCA\xBD")}, &prefill);
  ASSERT_TRUE(r.called);
  ASSERT_EQ(r.text_out.size(), static_cast<size_t>(fc::kTextBytes));
  // The first twelve bytes must still hold the three floats of 42, which shows that the function
  // left its output alone.
  EXPECT_EQ(std::memcmp(r.text_out.data(), prefill.data(), sizeof(float) * prefill.size()), 0);
  ASSERT_EQ(host_.requests().size(), 1u);
  const calc_host::RecordedRequest& sent = host_.requests()[0];
  EXPECT_EQ(sent.request, fc::kReqMessageBox);
  EXPECT_EQ(sent.code, "\xB3\xCC\xCA\xBD");
  // The count is in bytes and leaves out the terminator: the four bytes passed above give 4.
  EXPECT_EQ(sent.count, 4u);
  EXPECT_EQ(sent.ctx, &kernel_->ctx());

  // A slot filled to its last byte carries no terminator: the text stops at the slot's end.
  const fc::CalcFunctionRecord* row = host_.Find("MESSAGEBOX", 1);
  ASSERT_NE(row, nullptr);
  std::unique_ptr<char[]> full(new char[fc::kTextBytes]);
  std::memset(full.get(), 'A', fc::kTextBytes);
  char out[fc::kTextBytes] = {};
  void* args[] = {full.get()};
  EXPECT_EQ(row->fn(&kernel_->ctx(), out, args, 1), out);
  ASSERT_EQ(host_.requests().size(), 2u);
  EXPECT_EQ(host_.requests()[1].code, std::string(fc::kTextBytes, 'A'));
  EXPECT_EQ(host_.requests()[1].count, static_cast<uint32_t>(fc::kTextBytes));

  // Without the data function no request can go out, so the total stays at two.
  kernel_->ctx().data_io = nullptr;
  host_.Call(*kernel_, "MESSAGEBOX", {Arg::Text("x")});
  EXPECT_EQ(host_.requests().size(), 2u);
}

}  // namespace
