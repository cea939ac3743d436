// ReadDoubles decodes a run of double fields on its own path; on any input it must leave exactly
// what reading the same fields one by one with ReadDouble leaves: the values (bit for bit), the
// read position, the precision and the error raised. ReadDoublesOrZero likewise, with each field
// zeroed just before its read.
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tlv/tlv_in_stream.h"
#include "tlv/tlv_wire.h"
#include "tlv/tests/tlv_test_util.h"

namespace {

using netfw::TlvInStream;
using tlvtest::Bytes;

struct DoubleRun {
  double a, b, c, d, e, f, g, h;
};

// Heads of both sizes, neighbouring and distant tags.
const netfw::TlvDoubleField<DoubleRun> kRun[] = {
    {3, &DoubleRun::a},  {5, &DoubleRun::b},  {9, &DoubleRun::c},  {14, &DoubleRun::d},
    {15, &DoubleRun::e}, {16, &DoubleRun::f}, {30, &DoubleRun::g}, {200, &DoubleRun::h}};

struct Outcome {
  DoubleRun values;
  uint32_t position;
  int precision;
  tlvtest::Raised raised;
};

DoubleRun Filled() {
  DoubleRun run;
  for (const auto& field : kRun) run.*field.member = -7.5;  // absent fields must keep it
  return run;
}

// `zero_absent`: each field is set to 0.0 before its read, what ReadDoublesOrZero promises.
Outcome OneByOne(const Bytes& body, int8_t start_precision, bool zero_absent) {
  TlvInStream in(body.data(), static_cast<uint32_t>(body.size()));
  in.PushPrecision(start_precision);
  Outcome out{Filled(), 0, 0, {}};
  out.raised = tlvtest::Capture([&] {
    for (const auto& field : kRun) {
      if (zero_absent) out.values.*field.member = 0.0;
      in.ReadDouble(out.values.*field.member, field.tag, false);
    }
  });
  out.position = in.position();
  out.precision = in.precision();
  return out;
}

Outcome AsRun(const Bytes& body, int8_t start_precision, bool zero_absent) {
  TlvInStream in(body.data(), static_cast<uint32_t>(body.size()));
  in.PushPrecision(start_precision);
  Outcome out{Filled(), 0, 0, {}};
  out.raised = tlvtest::Capture([&] {
    if (zero_absent) {
      in.ReadDoublesOrZero(out.values, kRun);
    } else {
      in.ReadDoubles(out.values, kRun);
    }
  });
  out.position = in.position();
  out.precision = in.precision();
  return out;
}

// Fields near the run's tags, mostly ascending and mostly doubles of either form, with the odd
// other type, stray tag, bad width, record end and cut-off input.
Bytes RandomBody(std::mt19937& rng) {
  Bytes body;
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  auto head = [&](uint8_t type, uint8_t tag) {
    if (tag < netfw::kTlvTagEscape) {
      body.push_back(static_cast<uint8_t>(tag << 4 | type));
    } else {
      body.push_back(static_cast<uint8_t>(0xF0 | type));
      body.push_back(tag);
    }
  };
  auto random_bytes = [&](int n) {
    for (int i = 0; i < n; ++i) body.push_back(static_cast<uint8_t>(rng()));
  };
  int tag = 0;
  const int fields = static_cast<int>(rng() % 14);
  for (int i = 0; i < fields; ++i) {
    tag = chance(10) ? static_cast<int>(rng() % 256) : tag + static_cast<int>(rng() % 4);
    if (tag > 255) tag = 255;
    const int kind = static_cast<int>(rng() % 100);
    if (kind < 45) {
      head(netfw::kTlvCompressedDouble, static_cast<uint8_t>(tag));
      static const int kWidths[] = {0, 1, 2, 4, 8, 4, 2, 8, 3, 15};
      const int width = kWidths[rng() % 10];
      body.push_back(static_cast<uint8_t>((rng() % 16) << 4 | width));
      random_bytes(width);
    } else if (kind < 75) {
      head(netfw::kTlvDouble, static_cast<uint8_t>(tag));
      random_bytes(8);
    } else if (kind < 80) {
      head(netfw::kTlvZero, static_cast<uint8_t>(tag));
    } else if (kind < 85) {
      head(netfw::kTlvFloat, static_cast<uint8_t>(tag));
      random_bytes(4);
    } else if (kind < 90) {
      head(netfw::kTlvString1, static_cast<uint8_t>(tag));
      const int n = static_cast<int>(rng() % 12);
      body.push_back(static_cast<uint8_t>(n));
      random_bytes(n);
    } else if (kind < 95) {
      head(netfw::kTlvInt32, static_cast<uint8_t>(tag));
      random_bytes(4);
    } else {
      head(netfw::kTlvStructEnd, 0);
    }
  }
  if (chance(50)) random_bytes(static_cast<int>(rng() % 12));
  if (chance(25) && !body.empty()) body.resize(rng() % body.size());
  return body;
}

TEST(TlvDoubleRunTest, RunMatchesFieldByFieldOnRandomInput) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 20000; ++round) {
    const Bytes body = RandomBody(rng);
    const int8_t start_precision = static_cast<int8_t>(static_cast<int>(rng() % 18) - 1);
    const bool zero_absent = round % 2 == 1;
    const Outcome expected = OneByOne(body, start_precision, zero_absent);
    const Outcome actual = AsRun(body, start_precision, zero_absent);
    SCOPED_TRACE(tlvtest::Hex(body) + (zero_absent ? " (absent fields zeroed)" : ""));
    ASSERT_EQ(std::memcmp(&actual.values, &expected.values, sizeof(DoubleRun)), 0);
    ASSERT_EQ(actual.position, expected.position);
    ASSERT_EQ(actual.precision, expected.precision);
    ASSERT_EQ(actual.raised.kind, expected.raised.kind);
    ASSERT_EQ(actual.raised.message, expected.raised.message);
  }
}

}  // namespace
