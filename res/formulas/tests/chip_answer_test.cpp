// COST through the real calcplug: the kernel answers the chip request itself from its bars and
// the host's share capital, and the host never sees that request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"
#include "shipped_set.h"

namespace formula_set {
namespace {

fc::BarRecord FlatBar(float price, int64_t volume, uint8_t day) {
  fc::BarRecord b{};
  b.year = 2024;
  b.month = 1;
  b.day = day;
  b.open = b.high = b.low = b.close = price;
  b.volume = volume;
  return b;
}

class ChipAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("group0.fml", "formula T\nid 1\nbody\nX:COST(50);\nend\n");
    root_ = std::make_unique<ShippedRoot>(folder_.path());
    ASSERT_EQ(root_->root()->LoadGroup(0, 0), 1);
    ResetHostCounts();
    // One-price bars worked by hand (see the kernel's chip list test): the distribution after
    // each bar, and the price where half of it is reached.
    bars_ = {FlatBar(10.25f, 100, 2), FlatBar(10.00f, 200, 3), FlatBar(10.50f, 100, 4),
             FlatBar(10.25f, 500, 5), FlatBar(10.125f, 300, 8)};
    SetCapitalAnswer({{2000, 1000}, {2000, 1000}, {2000, 1000}, {2000, 1000}, {2000, 0}});
  }
  void TearDown() override {
    SetCapitalAnswer({});
    FailCapital(false);
  }
  ProgramFolder folder_;
  std::unique_ptr<ShippedRoot> root_;
  std::vector<fc::BarRecord> bars_;
};

TEST_F(ChipAnswer, CostPicksThePriceWhereHalfTheChipsLie) {
  const RunResult r = RunFormula(1, fc::kPDay, bars_);
  ASSERT_TRUE(r.bound && r.calculated) << r.error;
  ASSERT_EQ(r.values.size(), 1u);
  const std::vector<float> want = {10.25f, 10.01f, 10.01f, 10.25f, 10.25f};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(r.values[0][i], want[i]) << i;
  EXPECT_EQ(HostRequestsSeen(fc::kReqChips), 0);
  EXPECT_GT(HostRequestsSeen(fc::kReqCapital), 0);
}

TEST_F(ChipAnswer, AFailedCapitalAnswerLeavesCostWritingNothing) {
  FailCapital(true);
  const RunResult r = RunFormula(1, fc::kPDay, bars_);
  ASSERT_TRUE(r.bound && r.calculated) << r.error;
  for (float v : r.values[0]) EXPECT_TRUE(fc::IsInvalid(v));
  EXPECT_EQ(HostRequestsSeen(fc::kReqChips), 0);
}

}  // namespace
}  // namespace formula_set
