/*
 * Pins the exact bytes TlvOutStream produces for given writes. A table of single writes is checked
 * first, each against a full expected byte sequence. The later tests then cover the string size
 * limit, a long run of integers that outgrows the buffer, and texts written into a buffer that
 * arrives with old contents. Expected bytes are spelled out or built by hand, so the writer is
 * never checked against itself or a reader.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tlv/code_table_records.h"
#include "tlv/tlv_out_stream.h"
#include "tlv/tests/tlv_test_util.h"

namespace {

using netfw::TlvOutStream;
using tlvtest::Bytes;

// One write and the complete output it must give. `name` appears only in the failure message.
struct GoldenCase {
  const char* name;
  std::function<void(TlvOutStream&)> write;
  Bytes expected;
};

Bytes Repeat(uint8_t byte, size_t n) { return Bytes(n, byte); }

TEST(TlvWriterTest, GoldenBytes) {
  // These two straddle the one-byte length: 255 still fits as type 6 with length FF, while 256
  // needs type 7 with the four-byte length 00 00 01 00. Rows capture both by reference, so they
  // must outlive `cases`.
  const std::string s255(255, 'x');
  const std::string s256(256, 'y');
  // In a one-byte head the high half is the tag and the low half the wire type: 3C is tag 3, type
  // 12 (zero, no payload). A high half of F means the tag follows in its own byte, so tag 15 gives
  // F0 0F. Payloads are big-endian, and 200 needs two bytes (00 C8) because one signed byte ends
  // at 127.
  const GoldenCase cases[] = {
      // Heads: one byte below tag 15, escaped from 15 on, for every wire type.
      {"char 5 tag 14", [](TlvOutStream& o) { o.WriteChar(5, 14); }, {0xE0, 0x05}},
      {"char 5 tag 15", [](TlvOutStream& o) { o.WriteChar(5, 15); }, {0xF0, 0x0F, 0x05}},
      {"char 5 tag 255", [](TlvOutStream& o) { o.WriteChar(5, 255); }, {0xF0, 0xFF, 0x05}},
      {"char 0 tag 15", [](TlvOutStream& o) { o.WriteChar(0, 15); }, {0xFC, 0x0F}},
      {"int32 0 tag 3", [](TlvOutStream& o) { o.WriteInt32(0, 3); }, {0x3C}},
      {"struct end", [](TlvOutStream& o) { o.WriteHead(netfw::kTlvStructEnd, 0); }, {0x0B}},
      {"head type 14 tag 255", [](TlvOutStream& o) { o.WriteHead(netfw::kTlvCompressedDouble, 255); }, {0xFE, 0xFF}},
      // Narrowest integer at each width boundary.
      {"int32 127", [](TlvOutStream& o) { o.WriteInt32(127, 0); }, {0x00, 0x7F}},
      {"int32 -128", [](TlvOutStream& o) { o.WriteInt32(-128, 0); }, {0x00, 0x80}},
      {"int32 -1", [](TlvOutStream& o) { o.WriteInt32(-1, 0); }, {0x00, 0xFF}},
      {"int32 128", [](TlvOutStream& o) { o.WriteInt32(128, 0); }, {0x01, 0x00, 0x80}},
      {"int32 -129", [](TlvOutStream& o) { o.WriteInt32(-129, 0); }, {0x01, 0xFF, 0x7F}},
      {"short 200 tag 2", [](TlvOutStream& o) { o.WriteShort(200, 2); }, {0x21, 0x00, 0xC8}},
      {"int32 32767", [](TlvOutStream& o) { o.WriteInt32(32767, 0); }, {0x01, 0x7F, 0xFF}},
      {"int32 -32768", [](TlvOutStream& o) { o.WriteInt32(-32768, 0); }, {0x01, 0x80, 0x00}},
      {"int32 32768", [](TlvOutStream& o) { o.WriteInt32(32768, 0); }, {0x02, 0x00, 0x00, 0x80, 0x00}},
      {"int32 -32769", [](TlvOutStream& o) { o.WriteInt32(-32769, 0); }, {0x02, 0xFF, 0xFF, 0x7F, 0xFF}},
      {"int64 2^31-1 tag 1", [](TlvOutStream& o) { o.WriteInt64(2147483647LL, 1); }, {0x12, 0x7F, 0xFF, 0xFF, 0xFF}},
      {"int64 -2^31", [](TlvOutStream& o) { o.WriteInt64(-2147483648LL, 1); }, {0x12, 0x80, 0x00, 0x00, 0x00}},
      {"int64 2^31", [](TlvOutStream& o) { o.WriteInt64(2147483648LL, 1); },
       {0x13, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00}},
      {"int64 -2^31-1", [](TlvOutStream& o) { o.WriteInt64(-2147483649LL, 1); },
       {0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}},
      {"int64 0", [](TlvOutStream& o) { o.WriteInt64(0, 1); }, {0x1C}},
      // Plain double (no precision in force).
      {"double 1.5 tag 4", [](TlvOutStream& o) { o.WriteDouble(1.5, 4); },
       {0x45, 0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      // Strings.
      {"empty string tag 2", [](TlvOutStream& o) { o.WriteString("", 2); }, {0x26, 0x00}},
      {"string tag 20", [](TlvOutStream& o) { o.WriteString("ab", 20); }, {0xF6, 0x14, 0x02, 'a', 'b'}},
      {"string of 255", [&](TlvOutStream& o) { o.WriteString(s255, 0); },
       tlvtest::Concat({0x06, 0xFF}, Repeat('x', 255))},
      {"string of 256", [&](TlvOutStream& o) { o.WriteString(s256, 0); },
       tlvtest::Concat({0x07, 0x00, 0x00, 0x01, 0x00}, Repeat('y', 256))},
      // Maps: keys in ascending order whatever the insertion order.
      {"empty map tag 11", [](TlvOutStream& o) { o.WriteStringMap({}, 11); }, {0xB8, 0x0C}},
      {"map of two", [](TlvOutStream& o) { o.WriteStringMap({{"b", "2"}, {"a", "1"}}, 3); },
       {0x38, 0x00, 0x02, 0x06, 0x01, 'a', 0x16, 0x01, '1', 0x06, 0x01, 'b', 0x16, 0x01, '2'}},
      // Byte lists.
      {"bytes tag 8", [](TlvOutStream& o) { o.WriteBytes({1, 2, 3}, 8); }, {0x8D, 0x00, 0x00, 0x03, 1, 2, 3}},
      {"empty bytes", [](TlvOutStream& o) { o.WriteBytes({}, 8); }, {0x8D, 0x00, 0x0C}},
      // Nested records and lists of records.
      {"nested record tag 2", [](TlvOutStream& o) { o.WriteStruct(netfw::FormerNameData(), 2); }, {0x2A, 0x3C, 0x0B}},
      {"nested record tag 16",
       [](TlvOutStream& o) { o.WriteStruct(netfw::StockCodeData(), 16); }, {0xFA, 0x10, 0x0B}},
      {"list of two tag 1",
       [](TlvOutStream& o) { o.WriteStructList(std::vector<netfw::FormerNameData>(2), 1); },
       {0x19, 0x00, 0x02, 0x0A, 0x3C, 0x0B, 0x0A, 0x3C, 0x0B}},
      {"empty list tag 7",
       [](TlvOutStream& o) { o.WriteStructList(std::vector<netfw::FormerNameData>(), 7); }, {0x79, 0x0C}},
  };
  for (const GoldenCase& c : cases) {
    // A fresh stream for each row keeps bytes and state of one case out of the next.
    TlvOutStream out;
    c.write(out);
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    EXPECT_EQ(tlvtest::Hex(out.GetBytes()), tlvtest::Hex(c.expected)) << c.name;
  }
}

TEST(TlvWriterTest, StringSizeLimitLeavesStreamUnchanged) {
  TlvOutStream out;
  out.WriteInt32(7, 1);
  const Bytes before = out.GetBytes();
  // One byte over the limit of 104857600.
  std::string big(netfw::kTlvMaxStringSize + 1, 'a');
  tlvtest::Raised raised = tlvtest::Capture([&] { out.WriteString(big, 2); });
  EXPECT_EQ(raised.kind, "invalid");
  EXPECT_EQ(raised.message, "invalid string size, tag: 2, size: 104857601");
  // The size has to be checked before the head goes out; a head written first would stay behind as
  // a stray byte.
  EXPECT_EQ(out.GetBytes(), before);

  big.pop_back();  // exactly at the limit: written as type 7
  out.WriteString(big, 2);
  // The 5 is one head byte plus the four-byte length. ASSERT stops the test here because the next
  // line indexes into the buffer.
  ASSERT_EQ(out.GetLength(), before.size() + 5 + big.size());
  // 27 is tag 2, type 7.
  EXPECT_EQ(out.GetBuffer()[before.size()], 0x27);
}

TEST(TlvWriterTest, BufferGrowthKeepsEarlierBytes) {
  TlvOutStream out;
  Bytes expected;
  // Values from 40000 up exceed 32767, so each one takes five bytes: 40000 is 22 00 00 9C 40. The
  // thousand writes add up to 5000 bytes.
  for (int i = 0; i < 1000; ++i) {
    out.WriteInt32(40000 + i, 2);
    const uint32_t v = 40000 + i;
    expected.insert(expected.end(), {0x22, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  }
  EXPECT_EQ(out.GetBytes(), expected);
}

// Texts of every short length (each copy width and both of its overlapping halves), then the long
// ones, written into a buffer handed over with junk in it and spare capacity beyond its size: the
// bytes are exactly head, length and text, whether the room came from the old size, from the spare
// capacity or from a fresh allocation.
TEST(TlvWriterTest, TextsOfEveryLengthIntoAReusedBuffer) {
  // With two bytes of head and length per short text, the output passes these 40 old bytes at
  // length 7 (44 in all). It reaches 252 after length 20, still within the 300 reserved, and 509
  // after length 255.
  std::vector<uint8_t> reused(40, 0xAA);
  reused.reserve(300);
  TlvOutStream out(std::move(reused));
  Bytes expected;
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 20; ++n) lengths.push_back(n);
  lengths.insert(lengths.end(), {255, 256, 1000});
  for (size_t n : lengths) {
    std::string text;
    // The starting character shifts by seven with each length, so neighbouring texts differ and a
    // misplaced or leftover byte shows up.
    for (size_t i = 0; i < n; ++i) text.push_back(static_cast<char>(0x30 + (n * 7 + i) % 200));
    out.WriteString(text, 3);
    if (n <= 255) {
      expected.insert(expected.end(), {0x36, static_cast<uint8_t>(n)});
    } else {
      // The two upper length bytes can be constant zeros because the longest text is 1000, or 03
      // E8.
      expected.insert(expected.end(), {0x37, 0, 0, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
    }
    expected.insert(expected.end(), text.begin(), text.end());
    // Everything written so far is compared after each text, which also catches damage to earlier
    // ones. ASSERT stops at the first bad length, since all later comparisons would fail too.
    ASSERT_EQ(tlvtest::Hex(out.GetBytes()), tlvtest::Hex(expected)) << "after length " << n;
  }
}

}  // namespace
