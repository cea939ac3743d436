// The writer's compressed doubles against a plainly written model of the format (branch by branch,
// no tables or masks), so the tuned writers cannot drift from it by a single byte.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tlv/tlv_out_stream.h"
#include "tlv/tests/tlv_test_util.h"

namespace {

using tlvtest::Bytes;

// Adds half a unit away from zero and lets the cast drop the fraction: -0.005 at precision 2
// becomes -0.5 - 0.5 = -1, and 0.004 becomes 0.4 + 0.5, which is cut to 0. NaN and out-of-range
// values must be dealt with before the cast, where they would be undefined behavior.
int64_t ModelFixedPoint(double value, int precision) {
  if (std::isnan(value)) return 0;
  const double shifted = value * std::pow(10.0, precision) + (std::signbit(value) ? -0.5 : 0.5);
  // The limit is 2^63, because INT64_MAX itself has no exact double. The largest double below it
  // still converts normally.
  if (shifted >= 9223372036854775808.0) return INT64_MAX;
  if (shifted <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(shifted);
}

// One compressed field: head, precision and width byte, then the value's low bytes big-endian.
void ModelField(double value, int precision, uint8_t tag, Bytes* out) {
  const int64_t v = ModelFixedPoint(value, precision);
  // Eight bytes unless a narrower range fits, tried from the smallest up: 127 takes one byte, 128
  // takes two and 32768 takes four. Zero takes no value bytes at all.
  int width = 8;
  if (v == 0) {
    width = 0;
  } else if (v >= INT8_MIN && v <= INT8_MAX) {
    width = 1;
  } else if (v >= INT16_MIN && v <= INT16_MAX) {
    width = 2;
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    width = 4;
  }
  // Tags up to 14 share a byte with the type, so tag 4 gives 0x4E. From 15 on, the high bits hold
  // 15 as a marker and the tag follows in its own byte.
  if (tag < 15) {
    out->push_back(static_cast<uint8_t>(tag << 4 | netfw::kTlvCompressedDouble));
  } else {
    out->push_back(0xF0 | netfw::kTlvCompressedDouble);
    out->push_back(tag);
  }
  // Precision 2 with one value byte gives 0x21. Both numbers must stay within 0 to 15 to share the
  // byte.
  out->push_back(static_cast<uint8_t>(precision * 16 + width));
  // Shifting as unsigned keeps the two's complement bits: -129 at width 2 gives 0xFF, 0x7F.
  for (int i = width - 1; i >= 0; --i) out->push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
}

std::vector<double> EdgeValues() {
  const double kInf = std::numeric_limits<double>::infinity();
  return {0.0,
          -0.0,
          1e-300,
          -1e-300,
          std::numeric_limits<double>::denorm_min(),
          0.004,
          0.005,
          -0.005,
          0.5,
          -0.5,
          1.27,
          1.28,
          -1.28,
          -1.29,
          127,
          128,
          -128,
          -129,
          32767,
          32768,
          -32768,
          -32769,
          2147483647,
          2147483648.0,
          -2147483648.0,
          -2147483649.0,
          9223372036854774784.0,
          9223372036854775808.0,
          -9223372036854775808.0,
          1e300,
          -1e300,
          std::numeric_limits<double>::max(),
          std::numeric_limits<double>::lowest(),
          kInf,
          -kInf,
          std::numeric_limits<double>::quiet_NaN(),
          -std::numeric_limits<double>::quiet_NaN()};
}

// Random doubles of every size the format meets: prices and amounts at the precision, any bit
// pattern (NaNs, infinities and denormals included), and zeros among them.
std::vector<double> RandomValues(uint32_t seed, int count) {
  std::mt19937_64 rng(seed);
  std::vector<double> values;
  for (int i = 0; i < count; ++i) {
    const uint64_t r = rng();
    // r only picks the branch; the values come from further draws. With a fixed seed the same list
    // comes back on each run.
    switch (r % 5) {
      case 0: values.push_back(0.0); break;
      case 1: values.push_back(static_cast<double>(static_cast<int32_t>(rng())) / 100.0); break;
      case 2: values.push_back(std::ldexp(static_cast<double>(static_cast<int32_t>(rng())), static_cast<int>(rng() % 90) - 45)); break;
      case 3: {
        const uint64_t bits = rng();
        double d;
        // Copying the bytes turns any bit pattern into a double without breaking the aliasing
        // rules.
        std::memcpy(&d, &bits, sizeof(d));
        values.push_back(d);
        break;
      }
      // A shift by 0 to 63 bits spreads the integers over all magnitudes, where unshifted draws
      // would nearly all need eight bytes.
      default: values.push_back(static_cast<double>(static_cast<int64_t>(rng()) >> (rng() % 64))); break;
    }
  }
  return values;
}

TEST(TlvCompressedReferenceTest, BothWritersGiveTheModelsBytes) {
  struct Input {
    const char* name;
    std::vector<double> values;
  };
  const Input inputs[] = {{"edges", EdgeValues()},
                          {"seed 1", RandomValues(1, 400)},
                          {"seed 42", RandomValues(42, 400)},
                          {"seed 20240101", RandomValues(20240101, 400)}};
  for (const Input& input : inputs) {
    const size_t n = input.values.size();
    std::vector<uint8_t> tags;
    // Tags cycle through 1 to 40, so they repeat in longer lists. That does no harm here, because
    // the bytes are compared and not read back.
    for (size_t i = 0; i < n; ++i) tags.push_back(static_cast<uint8_t>(1 + i % 40));  // both head sizes
    for (int precision : {0, 1, 2, 3, 4, 15}) {
      SCOPED_TRACE(testing::Message() << input.name << ", precision " << precision);
      Bytes model;
      for (size_t i = 0; i < n; ++i) {
        // -0.0 compares equal to 0.0, so both zeros are left out. NaN compares unequal and is
        // written, with a fixed-point value of 0.
        if (input.values[i] != 0.0) ModelField(input.values[i], precision, tags[i], &model);
      }
      netfw::TlvOutStream run;
      run.PushPrecision(static_cast<uint8_t>(precision));
      run.WriteDoublesUnlessZero(input.values.data(), tags.data(), n);
      EXPECT_EQ(tlvtest::Hex(run.GetBytes()), tlvtest::Hex(model));

      // The same values go through the single-field writer, so a mismatch tells which of the two
      // writers differs from the model.
      netfw::TlvOutStream single;
      single.PushPrecision(static_cast<uint8_t>(precision));
      for (size_t i = 0; i < n; ++i) single.WriteDoubleUnlessZero(input.values[i], tags[i]);
      EXPECT_EQ(tlvtest::Hex(single.GetBytes()), tlvtest::Hex(model));
    }
  }
}

}  // namespace
