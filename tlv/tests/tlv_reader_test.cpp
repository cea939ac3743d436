/*
 * Feeds hand-built bytes to TlvInStream and checks the decoded value, the position it stops at, or
 * the kind and text of the error raised. A field starts with a head byte, tag in the high four
 * bits and wire type in the low four: 0x12 is tag 1, type 2. A high half of 15 puts the tag in the
 * next byte: 0xF2 0x14 is tag 20. Reads search forward for their tag, so several reads on one
 * stream must take the tags in ascending order. Reads expected to fail run inside
 * tlvtest::Capture, which turns the exception into strings.
 */
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tlv/code_table_records.h"
#include "tlv/tlv_in_stream.h"
#include "tlv/tests/tlv_test_util.h"

namespace {

using netfw::TlvInStream;
using tlvtest::Bytes;

// One broken input and the error it has to raise. The lambdas stored in read write to locals of
// the test by reference, so a case must not outlive the test body.
struct ErrorCase {
  const char* name;
  Bytes input;
  std::function<void(TlvInStream&)> read;
  // Compared with the string KindOf returns: mismatch, invalid, require or decode.
  const char* kind;
  const char* message;
};

TEST(TlvReaderTest, DecodeErrorsCarryKindAndExactMessage) {
  // Targets shared by the lambdas in the table. A case may leave data in them for the next one,
  // which does not matter because only the exception is compared.
  int8_t c = 0;
  int16_t s = 0;
  int32_t i = 0;
  int64_t l = 0;
  double d = 0;
  std::string str;
  std::map<std::string, std::string> map;
  Bytes bytes;
  netfw::FormerNameData record;
  std::vector<netfw::FormerNameData> list;
  Bytes long_list = {0x19, 0x01, 0x03, 0xE8};  // count 1000 in a buffer of 999 bytes
  // The count is checked against the length of the whole buffer before an element is read: 1000 is
  // more than 999, so the filler is not reached.
  long_list.resize(999, 0x0C);
  Bytes list_at_length = {0x19, 0x01, 0x03, 0xE8};  // count 1000 in a buffer of 1000 bytes
  // 1000 is not more than 1000, so this count passes although only 996 bytes follow it. The filler
  // then stops the first element: 0xFC announces a tag in the next byte, 252, and the search for
  // an element at tag 0 ends there with a require error.
  list_at_length.resize(1000, 0xFC);

  // Messages are matched in full, so rewording one in the reader means changing it here too.
  // Several cases sit at a bound: the string4 length 0x06400001 is 104857601, one above 100 MiB,
  // and a map count of 3 in a 3-byte input passes the count check and fails only when no key is
  // found at tag 0. Counts are signed, so a Char of 0xFF is -1.
  const ErrorCase cases[] = {
      // Wire type the target cannot take.
      {"char from short", {0x11, 0x00, 0x80}, [&](TlvInStream& in) { in.ReadChar(c, 1, true); }, "mismatch",
       "read 'Char' type mismatch, tag: 1, headTag: 1, get type: 1."},
      {"short from int32", {0x12, 0x00, 0x01, 0x00, 0x00}, [&](TlvInStream& in) { in.ReadShort(s, 1, true); },
       "mismatch", "read 'Short' type mismatch, tag: 1, get type: 2, headTag: 1."},
      {"int32 from int64", {0x13, 0, 0, 0, 1, 0, 0, 0, 0}, [&](TlvInStream& in) { in.ReadInt32(i, 1, true); },
       "mismatch", "read 'Int32' type mismatch, tag: 1, get type: 3."},
      {"int64 from string", {0x16, 0x00}, [&](TlvInStream& in) { in.ReadInt64(l, 1, true); }, "mismatch",
       "read 'Int64' type mismatch, tag: 1, headTag: 1, get type: 6."},
      {"double from string", {0x16, 0x00}, [&](TlvInStream& in) { in.ReadDouble(d, 1, true); }, "mismatch",
       "read 'Double' type mismatch, tag: 1, get type: 6, headType: 1."},
      {"string from int32", {0x12, 0, 1, 0, 0}, [&](TlvInStream& in) { in.ReadString(str, 1, true); }, "mismatch",
       "read 'string' type mismatch, tag: 1, get type: 2."},
      {"map from list", {0x19, 0x0C}, [&](TlvInStream& in) { in.ReadStringMap(map, 1, true); }, "mismatch",
       "read 'map' type mismatch, tag: 1, get type: 9."},
      {"bytes from string", {0x16, 0x00}, [&](TlvInStream& in) { in.ReadBytes(bytes, 1, true); }, "mismatch",
       "type mismatch, tag: 1, type: 6"},
      {"bytes with non-char element head", {0x1D, 0x01, 0x00, 0x01}, [&](TlvInStream& in) { in.ReadBytes(bytes, 1, true); },
       "mismatch", "type mismatch, tag: 1, type: 13, 1, headTag: 1, hheadTag: 0"},
      {"struct from list", {0x19, 0x0C}, [&](TlvInStream& in) { in.ReadStruct(record, 1, true); }, "mismatch",
       "read 'struct' type mismatch, tag: 1, get type: 9, headTag: 1."},
      {"list from struct", {0x1A, 0x0B}, [&](TlvInStream& in) { in.ReadStructList(list, 1, true); }, "mismatch",
       "read 'vector' type mismatch, tag: 1, get type: 10."},
      // Missing required fields; each read has its own wording.
      {"missing char", {}, [&](TlvInStream& in) { in.ReadChar(c, 7, true); }, "require",
       "require field not exist, tag: 7."},
      {"missing short", {}, [&](TlvInStream& in) { in.ReadShort(s, 7, true); }, "require",
       "require field not exist, tag: 7"},
      {"missing int32", {}, [&](TlvInStream& in) { in.ReadInt32(i, 7, true); }, "require",
       "require field not exist, tag: 7 headType: 1, headTag: 1"},
      {"missing string behind higher tag", {0x86, 0x00}, [&](TlvInStream& in) { in.ReadString(str, 7, true); },
       "require", "require field not exist, tag: 7"},
      {"missing struct", {0x0B}, [&](TlvInStream& in) { in.ReadStruct(record, 1, true); }, "require",
       "require field not exist, tag: 1"},
      {"missing list", {}, [&](TlvInStream& in) { in.ReadStructList(list, 1, true); }, "require",
       "require field not exist, tag: 1"},
      // Lengths and counts out of range.
      {"string4 above limit", {0x17, 0x06, 0x40, 0x00, 0x01}, [&](TlvInStream& in) { in.ReadString(str, 1, true); },
       "invalid", "invalid string size, tag: 1, size: 104857601, headTag: 1"},
      {"string longer than input", {0x16, 0x05, 'a', 'b'}, [&](TlvInStream& in) { in.ReadString(str, 1, true); },
       "decode", "buffer overflow when peekBuf, over 4."},
      {"map count above input", {0x18, 0x01, 0x00, 0x10}, [&](TlvInStream& in) { in.ReadStringMap(map, 1, true); },
       "invalid", "invalid map, tag: 1, size: 16, headTag: 1"},
      {"map negative count", {0x18, 0x00, 0xFF}, [&](TlvInStream& in) { in.ReadStringMap(map, 1, true); },
       "invalid", "invalid map, tag: 1, size: -1, headTag: 1"},
      {"map count equal to input passes the check", {0x18, 0x00, 0x03},
       [&](TlvInStream& in) { in.ReadStringMap(map, 1, true); }, "require", "require field not exist, tag: 0"},
      {"char list count above input", {0x19, 0x00, 0x10}, [&](TlvInStream& in) { in.ReadBytes(bytes, 1, true); },
       "invalid", "invalid size, tag: 1, type: 9, size: 16"},
      {"simple list count above input", {0x1D, 0x00, 0x00, 0x10},
       [&](TlvInStream& in) { in.ReadBytes(bytes, 1, true); }, "invalid", "invalid size, tag: 1, type: 13, 0, size: 16"},
      {"simple list longer than rest", {0x1D, 0x00, 0x00, 0x04, 0x01},
       [&](TlvInStream& in) { in.ReadBytes(bytes, 1, true); }, "decode", "buffer overflow when skip, over 5."},
      {"record list count above input", long_list, [&](TlvInStream& in) { in.ReadStructList(list, 1, false); },
       "invalid", "invalid size, tag: 1, type: 9, size: 1000, headTag: 1"},
      {"record list count equal to input", list_at_length,
       [&](TlvInStream& in) { in.ReadStructList(list, 1, false); }, "require", "require field not exist, tag: 0"},
      {"int32 cut short", {0x12, 0x00, 0x01}, [&](TlvInStream& in) { in.ReadInt32(i, 1, true); }, "decode",
       "buffer overflow when peekBuf, over 3."},
      // Skipping to a record's end.
      {"struct end missing", {0x10, 0x05}, [&](TlvInStream& in) { in.SkipToStructEnd(); }, "decode",
       "buffer overflow when peekBuf, over 2."},
      {"escaped head cut after first byte", {0xF2}, [&](TlvInStream& in) { in.SkipToStructEnd(); }, "decode",
       "buffer overflow when peekBuf, over 1."},
      {"undefined type while skipping", {0x0F, 0x0B}, [&](TlvInStream& in) { in.SkipToStructEnd(); }, "mismatch",
       "skipField with invalid type, type value:15."},
      {"skipped simple list with bad element head", {0x0D, 0x01, 0x0B}, [&](TlvInStream& in) { in.SkipToStructEnd(); },
       "mismatch", "skipField with invalid type, type value: 13, 1, headTag: 0."},
      {"skipped string past end", {0x06, 0x09, 'a', 0x0B}, [&](TlvInStream& in) { in.SkipToStructEnd(); }, "decode",
       "buffer overflow when skip, over 4."},
      {"skipped simple list negative count", {0x0D, 0x00, 0x00, 0xFF, 0x0B},
       [&](TlvInStream& in) { in.SkipToStructEnd(); }, "decode", "buffer overflow when skip, over 5."},
      {"raw read past end", {0x01, 0x02}, [&](TlvInStream& in) { uint8_t buf[3]; in.ReadBuf(buf, 3); }, "decode",
       "buffer overflow when skip, over 2."},
      {"raw peek past end", {0x01, 0x02}, [&](TlvInStream& in) { uint8_t buf[3]; in.PeekBuf(buf, 3); }, "decode",
       "buffer overflow when peekBuf, over 2."},
  };
  // This c hides the int8_t c above, which the ReadChar lambdas still write to.
  for (const ErrorCase& c : cases) {
    // Each case gets its own stream, so a failed read cannot shift the next one. For the empty
    // inputs the size is 0 and data() may be null.
    TlvInStream in(c.input.data(), static_cast<uint32_t>(c.input.size()));
    // Only TlvDecodeException and its subclasses are caught; any other exception leaves the test
    // body and fails the test.
    tlvtest::Raised raised = tlvtest::Capture([&] { c.read(in); });
    EXPECT_EQ(raised.kind, c.kind) << c.name;
    EXPECT_EQ(raised.message, c.message) << c.name;
  }
}

// A wide target accepts the narrower wire types and must widen them by sign: the Char 0xFF is -1,
// not 255. The head 0x1C has no payload at all and stands for 0.
TEST(TlvReaderTest, NarrowerIntegersSignExtend) {
  struct Case {
    Bytes input;
    int64_t expected;
  };
  const Case cases[] = {
      {{0x10, 0xFF}, -1},
      {{0x11, 0x80, 0x00}, -32768},
      {{0x12, 0x80, 0x00, 0x00, 0x00}, INT32_MIN},
      {{0x13, 0x80, 0, 0, 0, 0, 0, 0, 0}, INT64_MIN},
      {{0x1C}, 0},
  };
  for (const Case& c : cases) {
    // 99 is not an expected value, so a read that leaves its target alone is noticed, above all in
    // the zero case.
    int64_t l = 99;
    TlvInStream in(c.input.data(), static_cast<uint32_t>(c.input.size()));
    in.ReadInt64(l, 1, true);
    EXPECT_EQ(l, c.expected) << tlvtest::Hex(c.input);
  }
  const Bytes char_ff = {0x10, 0xFF};
  int32_t i = 0;
  TlvInStream in32(char_ff.data(), 2);
  in32.ReadInt32(i, 1, true);
  EXPECT_EQ(i, -1);

  // ReadUInt32 takes an Int64 field, which ReadInt32 rejects with a mismatch. The value here is
  // 0x100000005, or 4294967301, and dropping the upper half leaves 5.
  const Bytes wide = {0x13, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05};
  uint32_t u = 0;
  TlvInStream in_u(wide.data(), static_cast<uint32_t>(wide.size()));
  in_u.ReadUInt32(u, 1, true);
  EXPECT_EQ(u, 5u);  // low 32 bits kept
}

// The same values with input to spare after them (decoded inline) and ending the input, read at
// every width that accepts them: the same value and the same position either way.
TEST(TlvReaderTest, IntegersReadTheSameWithOrWithoutInputToSpare) {
  struct Case {
    Bytes input;
    int64_t expected;
  };
  // Each value is stored in the narrowest type that holds it, and the range checks in the loop
  // depend on that. A small value in a wide type, such as 5 as an Int64, would pass those checks
  // and make the ReadInt32 call raise a mismatch.
  const Case cases[] = {
      {{0x10, 0xFF}, -1},
      {{0x10, 0x7F}, 127},
      {{0x11, 0x80, 0x00}, -32768},
      {{0x12, 0x80, 0x00, 0x00, 0x00}, INT32_MIN},
      {{0x13, 0x80, 0, 0, 0, 0, 0, 0, 0}, INT64_MIN},
      {{0x1C}, 0},
  };
  for (const Case& c : cases) {
    // With padding 0 the value ends the input; with 8 there are enough bytes behind it for a
    // reader that loads more than it needs.
    for (size_t padding : {size_t{0}, size_t{8}}) {
      Bytes input = c.input;
      // 0x0B is the head that ends a record, so the filler is no field that a read could take for
      // its own.
      input.insert(input.end(), padding, 0x0B);
      const uint32_t size = static_cast<uint32_t>(input.size());
      SCOPED_TRACE(tlvtest::Hex(input));
      int64_t l = 99;
      TlvInStream in(input.data(), size);
      in.ReadInt64(l, 1, true);
      EXPECT_EQ(l, c.expected);
      // The padding must not count: 0x10 0x7F leaves the position at 2 whether the input has 2
      // bytes or 10.
      EXPECT_EQ(in.position(), c.input.size());
      // Keeps out INT64_MIN, whose wire type ReadInt32 does not take. INT32_MIN itself is tested
      // here but left out of the ReadShort block below.
      if (c.expected >= INT32_MIN && c.expected <= INT32_MAX) {
        int32_t i = 99;
        TlvInStream in32(input.data(), size);
        in32.ReadInt32(i, 1, true);
        EXPECT_EQ(i, c.expected);
        EXPECT_EQ(in32.position(), c.input.size());
      }
      if (c.expected >= INT16_MIN && c.expected <= INT16_MAX) {
        int16_t s = 99;
        TlvInStream in16(input.data(), size);
        in16.ReadShort(s, 1, true);
        EXPECT_EQ(s, c.expected);
        EXPECT_EQ(in16.position(), c.input.size());
      }
    }
  }
}

// A double target takes three other encodings than its own compressed one: a four-byte float, a
// bare zero head and a plain eight-byte double, one after the other in the same stream.
TEST(TlvReaderTest, DoubleAcceptsFloatZeroAndPlain) {
  const Bytes input = {0x14, 0x3F, 0xC0, 0x00, 0x00,                          // float 1.5
                       0x2C,                                                  // zero
                       0x35, 0xC0, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};  // double -2.5
  TlvInStream in(input.data(), static_cast<uint32_t>(input.size()));
  // b starts at 7 because its field is the zero: starting from 0, a read that wrote nothing would
  // go unnoticed.
  double a = 0, b = 7, c = 0;
  in.ReadDouble(a, 1, true);
  in.ReadDouble(b, 2, true);
  in.ReadDouble(c, 3, true);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, -2.5);
}

// A search that misses still consumes the lower tags it passed. After looking for tag 2, the field
// at tag 1 can no longer be read from this stream, while the higher tag that stopped the search
// stays available.
TEST(TlvReaderTest, SearchSkipsLowerTagsAndStopsAtHigherOnes) {
  const Bytes input = {0x10, 0x05, 0x3C};  // tag 1 Char 5, tag 3 zero
  TlvInStream in(input.data(), 3);
  int32_t v = 42;
  in.ReadInt32(v, 2, false);  // finds tag 3 first: absent, not consumed
  EXPECT_EQ(v, 42);
  // The two bytes of tag 1 are gone; the head of tag 3 was looked at but not taken.
  EXPECT_EQ(in.position(), 2u);
  in.ReadInt32(v, 3, false);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(in.position(), 3u);
}

// An optional read does not report damage it meets while looking for its tag: the field counts as
// absent and the target keeps its value. The same damage raises an error when SkipToStructEnd
// meets it, as in the error table above.
TEST(TlvReaderTest, BrokenOrEndingFieldsCountAsAbsentInsideSearch) {
  struct Case {
    const char* name;
    Bytes input;
    // Bytes taken before the search gave up are not handed back. 0x1F gives 1, since the head was
    // consumed before its type 15 was refused; the string gives 2, since its head and length byte
    // were consumed but its 9 bytes do not fit.
    uint32_t position_after;
  };
  const Case cases[] = {
      {"struct end before the tag", {0x0B, 0x3C}, 0},
      {"escaped head as last byte", {0xF2}, 0},
      {"undefined type below the tag", {0x1F, 0x3C}, 1},
      {"string running past the end", {0x16, 0x09, 'a', 0x3C}, 2},
  };
  for (const Case& c : cases) {
    TlvInStream in(c.input.data(), static_cast<uint32_t>(c.input.size()));
    int32_t v = 42;
    // The tag sought is 3, so the 0x3C behind the damage would set v to 0 if the search got past
    // it.
    tlvtest::Raised raised = tlvtest::Capture([&] { in.ReadInt32(v, 3, false); });
    EXPECT_EQ(raised.kind, "none") << c.name;
    EXPECT_EQ(v, 42) << c.name;
    EXPECT_EQ(in.position(), c.position_after) << c.name;
  }
}

TEST(TlvReaderTest, SkipsEveryWireTypeToReachALaterTag) {
  // All fields before the last have tag 0, so the search for tag 20 has to step over each by its
  // own length. One wrong length would make payload bytes read as heads. In the nested record the
  // first 0x0B closes only the inner record, the second the outer one.
  tlvtest::Bytes input = {
      0x00, 0x01,                                      // char
      0x01, 0x01, 0x02,                                // short
      0x02, 0, 0, 0, 1,                                // int32
      0x03, 0, 0, 0, 0, 0, 0, 0, 1,                    // int64
      0x04, 0, 0, 0, 0,                                // float
      0x05, 0, 0, 0, 0, 0, 0, 0, 0,                    // double
      0x06, 0x02, 'h', 'i',                            // string1
      0x07, 0, 0, 0, 1, 'z',                           // string4
      0x08, 0x00, 0x01, 0x06, 0x01, 'k', 0x16, 0x00,   // map
      0x09, 0x00, 0x02, 0x00, 0x05, 0x0C,              // list
      0x0A, 0x10, 0x01, 0x2A, 0x0B, 0x0B,              // nested record within a record
      0x0C,                                            // zero
      0x0D, 0x00, 0x00, 0x02, 0xAA, 0xBB,              // simple list
      0x0E, 0x22, 0x01, 0x02,                          // compressed double
      0xF2, 0x14, 0x00, 0x00, 0x01, 0x00,              // tag 20 Int32 256
  };
  TlvInStream in(input.data(), static_cast<uint32_t>(input.size()));
  int32_t v = 0;
  in.ReadInt32(v, 20, true);
  EXPECT_EQ(v, 256);
  EXPECT_EQ(in.position(), input.size());
}

TEST(TlvReaderTest, MapsKeepFirstValueOfRepeatedKey) {
  // A map at tag 3 with two entries; keys are stored at tag 0 (0x06) and values at tag 1 (0x16),
  // and both keys are "k".
  const Bytes input = {0x38, 0x00, 0x02, 0x06, 0x01, 'k', 0x16, 0x01, '1', 0x06, 0x01, 'k', 0x16, 0x01, '2'};
  TlvInStream in(input.data(), static_cast<uint32_t>(input.size()));
  // The entry already present must be gone afterwards: the read replaces the map and does not
  // merge into it.
  std::map<std::string, std::string> map = {{"old", "x"}};
  in.ReadStringMap(map, 3, true);
  EXPECT_EQ(map, (std::map<std::string, std::string>{{"k", "1"}}));
}

TEST(TlvReaderTest, BytesFromSimpleListAndCharList) {
  const Bytes input = {0x1D, 0x00, 0x00, 0x02, 0xAA, 0xBB,   // tag 1 simple list
                       0x29, 0x00, 0x02, 0x00, 0x7F, 0x0C};  // tag 2 list of Char: 0x7F, 0
  TlvInStream in(input.data(), static_cast<uint32_t>(input.size()));
  // b is longer than the two bytes it receives, so leftover elements would show. A simple list has
  // one element head for the whole run of raw bytes, while in a list each Char has its own head,
  // which lets 0 shrink to 0x0C.
  Bytes a, b = {9, 9, 9};
  in.ReadBytes(a, 1, true);
  in.ReadBytes(b, 2, true);
  EXPECT_EQ(a, (Bytes{0xAA, 0xBB}));
  EXPECT_EQ(b, (Bytes{0x7F, 0x00}));
}

// Records nested deeper than the reader follows: the skip gives up with a decode error instead
// of recursing as deep as the input asks.
TEST(TlvReaderTest, DeepNestingInSkippedFieldsIsBounded) {
  // Opens depth records inside each other at tag 1 and closes them again: nested(2) gives 1A 1A 0B
  // 0B 20 07.
  auto nested = [](int depth) {
    Bytes bytes;
    for (int k = 0; k < depth; ++k) bytes.push_back(0x1A);
    for (int k = 0; k < depth; ++k) bytes.push_back(0x0B);
    bytes.insert(bytes.end(), {0x20, 0x07});  // tag 2 Char 7 after the nest
    return bytes;
  };
  // Exactly the permitted depth, which still has to be skipped to reach tag 2.
  const Bytes shallow = nested(netfw::kTlvMaxSkipDepth);
  TlvInStream in_shallow(shallow.data(), static_cast<uint32_t>(shallow.size()));
  int8_t c = 0;
  in_shallow.ReadChar(c, 2, true);
  EXPECT_EQ(c, 7);

  // 100000 levels make 200002 bytes, enough to show that depth in the input does not become depth
  // of recursion.
  const Bytes deep = nested(100000);
  TlvInStream in_deep(deep.data(), static_cast<uint32_t>(deep.size()));
  // The search treats the failed skip as an absent field, so a required read reports require and
  // not the nesting error.
  tlvtest::Raised raised = tlvtest::Capture([&] { in_deep.ReadChar(c, 2, true); });
  EXPECT_EQ(raised.kind, "require");

  // Skipping directly from the first byte shows the decode error that the search above hides. The
  // 100 in the message is written out here and not taken from kTlvMaxSkipDepth.
  TlvInStream in_skip(deep.data(), static_cast<uint32_t>(deep.size()));
  raised = tlvtest::Capture([&] { in_skip.SkipOneField(); });
  EXPECT_EQ(raised.kind, "decode");
  EXPECT_EQ(raised.message, "nesting too deep when skip, over 100.");
}

// A count the input cannot back never turns into a reservation of that size.
TEST(TlvReaderTest, RecordListGrowsOnlyWithTheInput) {
  // The count equals the input length, the largest that passes the count check. The six bytes here
  // and 99997 empty records of two bytes each make up exactly 200000 bytes.
  Bytes input = {0x19, 0x02, 0x00, 0x03, 0x0D, 0x40};  // count 200,000 = the input length
  while (input.size() < 200000) input.insert(input.end(), {0x0A, 0x0B});
  TlvInStream in(input.data(), static_cast<uint32_t>(input.size()));
  std::vector<netfw::FormerNameData> list;
  tlvtest::Raised raised = tlvtest::Capture([&] { in.ReadStructList(list, 1, true); });
  EXPECT_EQ(raised.kind, "require");
  // In numbers, (200000 - 6) / 2 + 1 = 99998: the element is added before it is read, so the one
  // that fails stays in the list.
  EXPECT_EQ(list.size(), (input.size() - 6) / 2 + 1);  // the empty records that did arrive, plus the one that failed
  // The bound is 100000. Reserving the announced 200000 would break it, and so would plain
  // doubling from one element, which ends at 131072.
  EXPECT_LE(list.capacity(), input.size() / 2);
}

}  // namespace
