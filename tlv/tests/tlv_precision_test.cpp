/*
 * Checks how doubles are scaled to fixed point, packed and read back, and how the precision
 * travels with the records. The first tests compare single fields and runs of fields with exact
 * bytes, width limits and error messages. The later ones read and write whole records, where each
 * record pushes its own precision on the stream and pops it afterwards, so that neighbours and
 * enclosing records are not affected. A precision of 0 to 15 selects the compressed form and any
 * other value the plain one.
 */
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tlv/code_table_records.h"
#include "tlv/money_flow_records.h"
#include "tlv/tlv_in_stream.h"
#include "tlv/tlv_out_stream.h"
#include "tlv/tlv_precision.h"
#include "tlv/tests/tlv_test_util.h"

namespace {

using netfw::TlvInStream;
using netfw::TlvOutStream;
using tlvtest::Bytes;

// One value, the exact field it must produce and the double that field gives when read. value and
// read_back differ where the precision cuts digits off.
struct CompressCase {
  uint8_t precision;
  double value;
  uint8_t tag;
  Bytes bytes;
  double read_back;
};

TEST(TlvPrecisionTest, CompressedDoublesGolden) {
  // In the first row 0x4E is tag 4 with the compressed type, 0x21 means precision 2 with one value
  // byte, and 0x7B is 123, so it reads as 1.23. For 12.345 the scaled 1234.5 rounds up to 1235, or
  // 0x04D3, and reads back as 12.35.
  const CompressCase cases[] = {
      {2, 1.23, 4, {0x4E, 0x21, 0x7B}, 1.23},
      {2, 0.004, 4, {0x4E, 0x20}, 0.0},
      {2, -1.2, 4, {0x4E, 0x21, 0x88}, -1.2},
      {2, -1.234, 4, {0x4E, 0x21, 0x85}, -1.23},
      {2, 12.345, 4, {0x4E, 0x22, 0x04, 0xD3}, 12.35},
      {2, 0.005, 4, {0x4E, 0x21, 0x01}, 0.01},     // half away from zero
      {2, -0.005, 4, {0x4E, 0x21, 0xFF}, -0.01},
      {3, 1000.5, 4, {0x4E, 0x34, 0x00, 0x0F, 0x44, 0x34}, 1000.5},
      {0, 5e10, 1, {0x1E, 0x08, 0x00, 0x00, 0x00, 0x0B, 0xA4, 0x3B, 0x74, 0x00}, 5e10},
      {0, 127, 1, {0x1E, 0x01, 0x7F}, 127},
      {0, 128, 1, {0x1E, 0x02, 0x00, 0x80}, 128},
      {0, -32769, 1, {0x1E, 0x04, 0xFF, 0xFF, 0x7F, 0xFF}, -32769},
      {15, 0.5, 15, {0xFE, 0x0F, 0xF8, 0x00, 0x01, 0xC6, 0xBF, 0x52, 0x63, 0x40, 0x00}, 0.5},
      // Plain form whenever the precision is outside 0..15.
      {255, 1.5, 4, {0x45, 0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 1.5},
      {16, 1.5, 4, {0x45, 0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 1.5},
  };
  for (const CompressCase& c : cases) {
    TlvOutStream out;
    out.PushPrecision(c.precision);
    out.WriteDouble(c.value, c.tag);
    const Bytes bytes = out.GetBytes();
    EXPECT_EQ(tlvtest::Hex(bytes), tlvtest::Hex(c.bytes)) << c.value << " at " << int(c.precision);

    // Reads the expected bytes instead of the written ones, so a fault in the writer cannot hide
    // one in the reader.
    TlvInStream in(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    double read = -99;
    in.ReadDouble(read, c.tag, true);
    EXPECT_EQ(read, c.read_back) << c.value << " at " << int(c.precision);
    // Reading a compressed double raises the stream's precision from its initial -1; a plain
    // double leaves it alone.
    const int expected_precision = c.precision <= 15 ? c.precision : -1;
    EXPECT_EQ(in.precision(), expected_precision);
  }
}

// A run of doubles written at once must give the bytes of the fields written one by one (zeros
// left out), at every width boundary; read back with input to spare after each value and with
// the value ending the input, they give the same doubles and the same record precision.
TEST(TlvPrecisionTest, RunsOfDoublesMatchSingleFieldsAtEveryWidth) {
  const double values[] = {0.0,     -0.0,        1.27,         1.28,        -1.28,        -1.29,
                           327.67,  327.68,      -327.68,      -327.69,     21474836.47,  21474836.48,
                           -21474836.48, -21474836.49, 1e300, -1e300,   std::numeric_limits<double>::quiet_NaN(),
                           0.004,   -0.005};
  const size_t n = std::size(values);
  std::vector<uint8_t> tags;
  for (size_t i = 0; i < n; ++i) tags.push_back(static_cast<uint8_t>(10 + i));  // heads of both sizes
  for (uint8_t precision : {uint8_t{2}, uint8_t{255}}) {
    SCOPED_TRACE(static_cast<int>(precision));
    TlvOutStream one_by_one;
    one_by_one.PushPrecision(precision);
    for (size_t i = 0; i < n; ++i) {
      // NaN compares unequal to 0.0 and is written, while -0.0 is left out like 0.0.
      if (values[i] != 0.0) one_by_one.WriteDouble(values[i], tags[i]);
    }
    TlvOutStream run;
    run.PushPrecision(precision);
    run.WriteDoublesUnlessZero(values, tags.data(), n);
    const Bytes bytes = one_by_one.GetBytes();
    ASSERT_EQ(tlvtest::Hex(run.GetBytes()), tlvtest::Hex(bytes));

    // A reader may load more bytes at once than a field holds only when the input has them.
    // Without padding the last field ends the input, and the result must be the same.
    for (size_t padding : {size_t{0}, size_t{16}}) {
      Bytes input = bytes;
      input.insert(input.end(), padding, 0x0B);  // StructEnd heads: nothing more to read
      TlvInStream in(input.data(), static_cast<uint32_t>(input.size()));
      for (size_t i = 0; i < n; ++i) {
        // No field was written for a zero, so an optional read must leave this marker in place.
        double read = -99;
        in.ReadDouble(read, tags[i], false);
        double expected = -99;
        if (values[i] != 0.0) {
          // The original value is no use for comparison, since compression rounds and saturates:
          // 0.004 at precision 2 reads back as 0.0. A field written and read alone gives the right
          // expectation.
          TlvOutStream alone;
          alone.PushPrecision(precision);
          alone.WriteDouble(values[i], tags[i]);
          const Bytes field = alone.GetBytes();
          TlvInStream field_in(field.data(), static_cast<uint32_t>(field.size()));
          field_in.ReadDouble(expected, tags[i], true);
        }
        // NaN never equals itself, so it needs its own check. Only the plain form gets here,
        // because compression stores NaN as 0.
        if (std::isnan(expected)) {
          EXPECT_TRUE(std::isnan(read)) << i;
        } else {
          EXPECT_EQ(read, expected) << "value " << i << " padding " << padding;
        }
      }
      // The position must stop where the real fields end, with none of the padding consumed.
      EXPECT_EQ(in.position(), bytes.size());
      EXPECT_EQ(in.precision(), precision <= 15 ? precision : -1);
    }
  }
}

TEST(TlvPrecisionTest, WrongWidthAndTruncationRaise) {
  // 0x23 means precision 2 with three value bytes, and only 0, 1, 2, 4 and 8 are valid. No value
  // bytes follow, yet the error is about the width, so the width is checked before the value is
  // read.
  const Bytes wrong = {0x1E, 0x23};
  TlvInStream in(wrong.data(), 2);
  double d = 0;
  tlvtest::Raised raised = tlvtest::Capture([&] { in.ReadDouble(d, 1, true); });
  EXPECT_EQ(raised.kind, "mismatch");
  EXPECT_EQ(raised.message, "readDoubleCompress error, wrong long-length! Tag: 1, precision: 2, long-length: 3.");

  // The width byte asks for four bytes and two are there. The message gives the size of the whole
  // input, 4.
  const Bytes cut = {0x1E, 0x24, 0x00, 0x01};
  TlvInStream in_cut(cut.data(), 4);
  raised = tlvtest::Capture([&] { in_cut.ReadDouble(d, 1, true); });
  EXPECT_EQ(raised.kind, "decode");
  EXPECT_EQ(raised.message, "buffer overflow when peekBuf, over 4.");
}

TEST(TlvPrecisionTest, UnrepresentableValuesSaturate) {
  struct Case {
    double value;
    Bytes bytes;
  };
  // NaN becomes 0 and takes no value bytes; values too large either way become the largest or
  // smallest 64-bit integer. The original value is lost in all three cases.
  const Case cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), {0x1E, 0x20}},
      {1e300, {0x1E, 0x28, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {-1e300, {0x1E, 0x28, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    TlvOutStream out;
    out.PushPrecision(2);
    out.WriteDouble(c.value, 1);
    EXPECT_EQ(tlvtest::Hex(out.GetBytes()), tlvtest::Hex(c.bytes)) << c.value;
  }
}

// The fixed-point value and its width at every edge: each width boundary from both sides, the
// saturation limits (2^63 itself saturates, -2^63 is the last value that does not), infinities,
// NaN and both zeros.
TEST(TlvPrecisionTest, FixedPointValuesAndWidthsAtTheEdges) {
  // 2^63 is exact as a double, while INT64_MAX is not, so the limit has to be written this way.
  constexpr double kTwo63 = 9223372036854775808.0;
  const double kInf = std::numeric_limits<double>::infinity();
  // The expected integer after scaling, and the number of bytes it needs. 1.28 at precision 2
  // scales to 128, which no longer fits a signed byte and so needs two.
  struct Case {
    double value;
    int precision;
    int64_t fixed;
    int width;
  };
  const Case cases[] = {
      {0.0, 2, 0, 0},
      {-0.0, 2, 0, 0},
      {0.004, 2, 0, 0},
      {-0.005, 2, -1, 1},
      {1.27, 2, 127, 1},
      {1.28, 2, 128, 2},
      {-1.28, 2, -128, 1},
      {-1.29, 2, -129, 2},
      {32767, 0, 32767, 2},
      {32768, 0, 32768, 4},
      {-32768, 0, -32768, 2},
      {-32769, 0, -32769, 4},
      {2147483647, 0, INT32_MAX, 4},
      {2147483648.0, 0, int64_t{INT32_MAX} + 1, 8},
      {-2147483648.0, 0, INT32_MIN, 4},
      {-2147483649.0, 0, int64_t{INT32_MIN} - 1, 8},
      {9223372036854774784.0, 0, 9223372036854774784, 8},  // the largest double below 2^63
      {kTwo63, 0, INT64_MAX, 8},
      {-kTwo63, 0, INT64_MIN, 8},
      {-kTwo63, 2, INT64_MIN, 8},
      {kInf, 2, INT64_MAX, 8},
      {-kInf, 2, INT64_MIN, 8},
      {std::numeric_limits<double>::quiet_NaN(), 2, 0, 0},
  };
  for (const Case& c : cases) {
    const int64_t fixed = netfw::ScaleToFixedPoint(c.value, c.precision);
    EXPECT_EQ(fixed, c.fixed) << c.value << " at " << c.precision;
    // The width is taken from the computed integer, so a scaling error can make this check fail as
    // well.
    EXPECT_EQ(netfw::FixedPointWidth(fixed), c.width) << c.value;
  }
}

// A record keeps the highest precision of its own compressed doubles and writes all of them at it.
TEST(TlvPrecisionTest, RecordTakesHighestPrecisionOfItsDoubles) {
  const Bytes input = {0x4E, 0x21, 0x7B,         // dIn1 1.23 at precision 2
                       0x5E, 0x42, 0x30, 0x39};  // dOut1 1.2345 at precision 4
  netfw::MFlowData flow;
  TlvInStream in(input.data(), static_cast<uint32_t>(input.size()));
  flow.readFrom(in);
  // The higher of 2 and 4 wins, although the first double had the lower one.
  EXPECT_EQ(flow.precision, 4);
  EXPECT_EQ(flow.dIn1, 1.23);
  EXPECT_EQ(flow.dOut1, 1.2345);
  EXPECT_EQ(in.precision(), -1);  // popped back

  TlvOutStream out;
  flow.writeTo(out);
  // 1.23 is now written at precision 4 as 12300, or 0x300C, so it needs two bytes where it had
  // one. Raising the precision does not change its value.
  EXPECT_EQ(tlvtest::Hex(out.GetBytes()), tlvtest::Hex({0x4E, 0x42, 0x30, 0x0C, 0x5E, 0x42, 0x30, 0x39}));
  // Writing must pop what it pushed; otherwise the doubles of the next record would be compressed
  // at this record's precision.
  EXPECT_EQ(out.precision(), -1);
}

TEST(TlvPrecisionTest, PlainDoublesKeepNoPrecision) {
  netfw::MFlowData flow;
  flow.dIn1 = 0.1;
  TlvOutStream out;
  flow.writeTo(out);
  const Bytes bytes = out.GetBytes();
  // One head byte and eight bytes of double: the fields still at their defaults take no space.
  ASSERT_EQ(bytes.size(), 9u);
  EXPECT_EQ(bytes[0], 0x45);
  netfw::MFlowData back;
  TlvInStream in(bytes.data(), 9);
  back.readFrom(in);
  // Without a compressed double the record reports no precision, which is what makes it equal to
  // the one written.
  EXPECT_EQ(back.precision, netfw::kTlvNoPrecision);
  EXPECT_EQ(back, flow);
}

// The doubles of a list element count for the element only, in both directions.
TEST(TlvPrecisionTest, NestedRecordsKeepTheirOwnPrecision) {
  netfw::RegCodesData table;
  table.vCodeLongDouble.resize(1);
  // Three levels get different precisions, 2 in the element, 5 in the table and 7 on the stream,
  // so the bytes show which one was used.
  table.vCodeLongDouble[0].precision = 2;
  table.vCodeLongDouble[0].dValue = 3.14159;
  table.precision = 5;  // the table has no doubles of its own

  TlvOutStream out;
  out.PushPrecision(7);
  out.WriteStruct(table, 1);
  // The stream's own precision must be back after both nested records have been written.
  EXPECT_EQ(out.precision(), 7);
  // Ends with the element's double at precision 2 (v = 314), then both StructEnds.
  const Bytes bytes = out.GetBytes();
  // 0x22 is precision 2 with two value bytes, and 0x013A is 314, so the element's precision was
  // used and not 5 or 7.
  const Bytes tail = {0x3E, 0x22, 0x01, 0x3A, 0x0B, 0x0B};
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(Bytes(bytes.end() - tail.size(), bytes.end()), tail);

  netfw::RegCodesData back;
  TlvInStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  in.ReadStruct(back, 1, true);
  // The element's precision must not leak into the table, and the 5 set above does not survive the
  // trip because the table has no double to carry it.
  EXPECT_EQ(back.precision, netfw::kTlvNoPrecision);
  ASSERT_EQ(back.vCodeLongDouble.size(), 1u);
  EXPECT_EQ(back.vCodeLongDouble[0].precision, 2);
  // 3.14159 was rounded to two decimals when written, so the further digits are gone.
  EXPECT_EQ(back.vCodeLongDouble[0].dValue, 3.14);
}

}  // namespace
