// This file includes the shared header and nothing else of ours: it must compile alone.
#include "platform/formulacore/calc_abi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

float FromBits(uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

TEST(CalcAbiTest, InvalidIsTheBitPatternNotAFloatComparison) {
  EXPECT_TRUE(fc::IsInvalid(FromBits(0xF8F8F8F8u)));
  EXPECT_FALSE(fc::IsInvalid(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(fc::IsInvalid(std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(fc::IsInvalid(0.0f));
  // Its neighbours compare almost equal as floats but are ordinary values.
  EXPECT_FALSE(fc::IsInvalid(FromBits(0xF8F8F8F9u)));
  EXPECT_FALSE(fc::IsInvalid(FromBits(0xF8F8F8F7u)));
}

TEST(CalcAbiTest, FillInvalidWritesExactlyCountValuesAndNothingForZeroOrLess) {
  for (int32_t n : {-5, -1, 0, 1, 7}) {
    std::vector<float> values(10, 1.5f);
    fc::FillInvalid(values.data(), n);
    for (int32_t i = 0; i < 10; ++i) {
      EXPECT_EQ(fc::IsInvalid(values[static_cast<size_t>(i)]), i < n) << "n=" << n << " i=" << i;
    }
  }
}

}  // namespace
