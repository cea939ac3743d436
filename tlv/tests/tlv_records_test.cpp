/*
 * Pins the bytes that the netfw records are written as and checks how they are read back. Framed
 * and ReadFramed wrap a record as a struct at tag 0, so its bytes run from 0x0A to 0x0B. Other
 * tests read hand-built bytes over records that already hold data, because a field missing from
 * the stream is reset in some records and kept in others. A failure in the byte tables means that
 * the wire format has changed, not just the code.
 */
#include <functional>

#include <gtest/gtest.h>

#include "tlv/code_table_records.h"
#include "tlv/ex_rights_records.h"
#include "tlv/finance_records.h"
#include "tlv/version_records.h"
#include "tlv/tests/generated_market.h"
#include "tlv/tests/tlv_test_util.h"

namespace {

using netfw::TlvInStream;
using netfw::TlvOutStream;
using tlvtest::Bytes;

// Writes the record between a struct head at tag 0 and its end mark; with no fields to write, the
// result is 0A 0B.
template <typename Record>
Bytes Framed(const Record& record) {
  TlvOutStream out;
  out.WriteStruct(record, 0);
  return out.GetBytes();
}

// Starts from a default record, so fields absent from the bytes show their defaults. The struct
// itself is required, decode errors pass on to the caller, and bytes after the end mark are not
// looked at. Record cannot be deduced and must be named in the call.
template <typename Record>
Record ReadFramed(const Bytes& bytes) {
  Record record;
  TlvInStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  in.ReadStruct(record, 0, true);
  return record;
}

// Which fields each record writes when everything else is at its default.
TEST(TlvRecordsTest, AlwaysWrittenFieldsGolden) {
  netfw::CWData cw_market_code;
  cw_market_code.shtMarket = 1;
  cw_market_code.sCode = "600000";
  netfw::CWData cw_yoy;
  cw_yoy.dRevenueYoY = 0.5;
  netfw::QXItemData qx_item_zero_type;
  // 0 is not the default here: a default item writes B0 01, the value 1 at tag 11. The field is
  // written in both cases, with 0 as the bare zero head BC.
  qx_item_zero_type.eChangeType = static_cast<netfw::QXChangeType>(0);
  netfw::VerData ver;
  // Market 0 is left out, as the VerData default shows, so it takes a nonzero value to make tag 0
  // appear.
  ver.shtMarket = 1;
  ver.lCWVersion = 3;

  struct Case {
    const char* name;
    Bytes written;
    Bytes expected;
  };
  // Some fields are written even when empty: 0x1C is a zero at tag 1, 0x26 0x00 an empty string at
  // tag 2, and 0x1A 0x0B an empty record at tag 1. Tag 15 needs the two-byte head F5 0F, because
  // 15 in the high half of a head already means that the tag follows.
  const Case cases[] = {
      {"QXItemData default", Framed(netfw::QXItemData()), {0x0A, 0x1C, 0xB0, 0x01, 0x0B}},
      {"QXItemData change type 0", Framed(qx_item_zero_type), {0x0A, 0x1C, 0xBC, 0x0B}},
      {"FormerNameData default", Framed(netfw::FormerNameData()), {0x0A, 0x3C, 0x0B}},
      {"StockCodeData default", Framed(netfw::StockCodeData()), {0x0A, 0x0B}},
      {"CodeLongData default", Framed(netfw::CodeLongData()), {0x0A, 0x1A, 0x0B, 0x0B}},
      {"CodeLongDoubleData default", Framed(netfw::CodeLongDoubleData()), {0x0A, 0x1A, 0x0B, 0x0B}},
      {"RegCodesData default", Framed(netfw::RegCodesData()), {0x0A, 0x0B}},
      {"CWData default", Framed(netfw::CWData()), {0x0A, 0x1C, 0x26, 0x00, 0x0B}},
      {"CWData market and code", Framed(cw_market_code),
       {0x0A, 0x10, 0x01, 0x26, 0x06, '6', '0', '0', '0', '0', '0', 0x0B}},
      {"CWData tag 15 plain", Framed(cw_yoy),
       {0x0A, 0x1C, 0x26, 0x00, 0xF5, 0x0F, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0, 0x0B}},
      {"BaseInfoData default", Framed(netfw::BaseInfoData()), {0x0A, 0x0B}},
      {"QXData default", Framed(netfw::QXData()), {0x0A, 0x1C, 0x26, 0x00, 0x0B}},
      {"VerData default", Framed(netfw::VerData()), {0x0A, 0x0B}},
      {"VerData market 1", Framed(ver), {0x0A, 0x00, 0x01, 0x20, 0x03, 0x0B}},
  };
  // Comparing hex text makes a failure print both byte sequences in readable form.
  for (const Case& c : cases) EXPECT_EQ(tlvtest::Hex(c.written), tlvtest::Hex(c.expected)) << c.name;
}

TEST(TlvRecordsTest, CompressedTag15UsesEscapedHead) {
  netfw::CWData cw;
  cw.precision = 2;
  cw.dRevenueYoY = 0.5;
  const Bytes bytes = Framed(cw);
  // FE 0F is type 14 at tag 15. Two bytes follow the head, where the plain double in the table
  // above takes eight.
  EXPECT_EQ(tlvtest::Hex(bytes), tlvtest::Hex({0x0A, 0x1C, 0x26, 0x00, 0xFE, 0x0F, 0x21, 0x32, 0x0B}));
  EXPECT_EQ(ReadFramed<netfw::CWData>(bytes), cw);
}

TEST(TlvRecordsTest, EnumFieldsTakeDefaultWhenAbsentAndAnyNumberWhenPresent) {
  // 0x10 0x05 is there because an item without tag 1 fails to read; tag 11 is what is missing.
  EXPECT_EQ(ReadFramed<netfw::QXItemData>({0x0A, 0x10, 0x05, 0x0B}).eChangeType, netfw::kQXCashDividend);
  // 9 is kept as it came: the read does not check it against the named values, so code that
  // switches on the type must expect unknown numbers.
  EXPECT_EQ(static_cast<int32_t>(ReadFramed<netfw::QXItemData>({0x0A, 0x1C, 0xB0, 0x09, 0x0B}).eChangeType), 9);
  EXPECT_EQ(ReadFramed<netfw::FormerNameData>({0x0A, 0x0B}).eValue3, 0);
}

TEST(TlvRecordsTest, RequiredFieldsOfNestedRecordsFailWithTheirTag) {
  struct Case {
    const char* name;
    Bytes input;
    std::function<void(TlvInStream&)> read;
    const char* message;
  };
  // The message names only the tag, not the record it belongs to. In the QXItemData case tag 1 is
  // the item's: the outer QXData has its own tag 1, and the item inside the list at tag 3 starts
  // at tag 2. List elements are sought at tag 0, so a list that announces two and carries one
  // reports tag 0.
  const Case cases[] = {
      {"CWData without market", {0x0A, 0x26, 0x00, 0x0B},
       [](TlvInStream& in) { netfw::CWData r; in.ReadStruct(r, 0, true); }, "require field not exist, tag: 1"},
      {"CWData without code", {0x0A, 0x1C, 0x0B},
       [](TlvInStream& in) { netfw::CWData r; in.ReadStruct(r, 0, true); }, "require field not exist, tag: 2"},
      {"QXData without code", {0x0A, 0x1C, 0x0B},
       [](TlvInStream& in) { netfw::QXData r; in.ReadStruct(r, 0, true); }, "require field not exist, tag: 2"},
      {"QXItemData without date", {0x09, 0x00, 0x01, 0x0A, 0x1C, 0x26, 0x00, 0x39, 0x00, 0x01, 0x0A, 0x2C, 0x0B, 0x0B},
       [](TlvInStream& in) { std::vector<netfw::QXData> v; in.ReadStructList(v, 0, true); },
       "require field not exist, tag: 1"},
      {"list element missing", {0x09, 0x00, 0x02, 0x0A, 0x1C, 0x26, 0x00, 0x0B},
       [](TlvInStream& in) { std::vector<netfw::CWData> v; in.ReadStructList(v, 0, true); },
       "require field not exist, tag: 0"},
  };
  for (const Case& c : cases) {
    TlvInStream in(c.input.data(), static_cast<uint32_t>(c.input.size()));
    tlvtest::Raised raised = tlvtest::Capture([&] { c.read(in); });
    EXPECT_EQ(raised.message, c.message) << c.name;
  }
}

TEST(TlvRecordsTest, UnknownFieldsAroundKnownOnesAreSkipped) {
  // A StockCodeData with unknown tags 0, 9 (a nested record) and 20 around its own tags 1 and 3,
  // followed by a sibling field at tag 1 of the enclosing stream.
  const Bytes input = {0x0A, 0x00, 0x07, 0x16, 0x01, 'A', 0x36, 0x01, 'N',
                       0x9A, 0x10, 0x01, 0x0B, 0xF2, 0x14, 0x00, 0x01, 0x00, 0x00, 0x0B,
                       0x10, 0x2A};
  TlvInStream in(input.data(), static_cast<uint32_t>(input.size()));
  netfw::StockCodeData code;
  // The record read must go past tags 9 and 20 to the end mark, and the 0x0B that closes the
  // record at tag 9 must not be taken for it.
  in.ReadStruct(code, 0, true);
  EXPECT_EQ(code.sCode, "A");
  EXPECT_EQ(code.sName, "N");
  int8_t after = 0;
  // Succeeds only if the stream stands right behind the record's own end mark.
  in.ReadChar(after, 1, true);
  EXPECT_EQ(after, 0x2A);
}

TEST(TlvRecordsTest, FieldAfterAHigherTagIsLost) {
  // Tag 8 before tag 7: the search for the former names stops at tag 8.
  netfw::StockCodeData code;
  // No error is raised, because the list at tag 7 is optional and is skipped on the way to the end
  // mark. Fields therefore have to be written in ascending tag order.
  code = ReadFramed<netfw::StockCodeData>({0x0A, 0x80, 0x05, 0x79, 0x00, 0x01, 0x0A, 0x3C, 0x0B, 0x0B});
  EXPECT_EQ(code.iAttribute, 5);
  EXPECT_TRUE(code.vFormerName.empty());
}

TEST(TlvRecordsTest, ListReadReusesAndTrimsExistingElements) {
  netfw::StockCodeData with_names;
  with_names.sCode = "old";
  with_names.vFormerName.resize(2);
  // List of two StockCodeData at tag 4: the first carries only a code, the second is empty.
  const Bytes two = {0x49, 0x00, 0x02, 0x0A, 0x16, 0x01, 'X', 0x0B, 0x0A, 0x0B};
  // One element exists and the stream brings two: the first is read over in place, the second is
  // new.
  std::vector<netfw::StockCodeData> list = {with_names};
  TlvInStream in(two.data(), static_cast<uint32_t>(two.size()));
  in.ReadStructList(list, 4, false);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].sCode, "X");
  EXPECT_EQ(list[0].vFormerName.size(), 2u);  // a list the stream does not carry keeps its content
  EXPECT_EQ(list[1], netfw::StockCodeData());

  const Bytes empty = {0x49, 0x0C};
  TlvInStream in_empty(empty.data(), 2);
  // A count of 0, sent as the zero head 0x0C, removes both elements.
  in_empty.ReadStructList(list, 4, false);
  EXPECT_TRUE(list.empty());
}

// A finance record read over a fully populated one keeps nothing of it: every field the stream
// leaves out is back at its default.
TEST(TlvRecordsTest, FinanceRecordReadOverAFullOneKeepsNothingOfIt) {
  netfw::CWData minimal;
  minimal.shtMarket = 1;
  minimal.sCode = "600000";
  const Bytes bytes = Framed(minimal);
  // The braces with uint8_t give the list a single element type that fits the generator's
  // argument.
  for (uint8_t precision : {uint8_t{2}, uint8_t{255}}) {
    // Copies the element out, since the generated data is a temporary that ends with this
    // statement.
    netfw::CWData full = tlvtest::MarketGenerator(3, precision).Generate(1).finance[0];
    // Set by hand so that these two fields hold something to lose, whatever the generator puts
    // there.
    full.iUpdateDate = 20240102;
    full.lVersion = 9;
    TlvInStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    in.ReadStruct(full, 0, true);
    // The cast prints the precision as a number; a uint8_t would be printed as a character.
    EXPECT_TRUE(full == ReadFramed<netfw::CWData>(bytes)) << int(precision);
  }
}

// Unlike the finance record above, a CodeLongData keeps a nested record that the stream does not
// carry. Whoever reuses an entry has to clear it first if old data must not remain.
TEST(TlvRecordsTest, AbsentOptionalRecordLeavesTargetUntouched) {
  netfw::CodeLongData entry;
  entry.stCode.sCode = "keep";
  entry.lValue = 9;
  const Bytes no_code = {0x0A, 0x20, 0x04, 0x0B};  // lValue 4, no stCode
  TlvInStream in(no_code.data(), static_cast<uint32_t>(no_code.size()));
  in.ReadStruct(entry, 0, true);
  EXPECT_EQ(entry.stCode.sCode, "keep");
  EXPECT_EQ(entry.lValue, 4);
}

TEST(TlvRecordsTest, VersionListBeginsWithMarketAsChar) {
  std::vector<netfw::VerData> list(2);
  // Market 0 would not be written, and the element would then not begin with tag 0.
  list[0].shtMarket = 1;
  list[1].shtMarket = 1;
  TlvOutStream out;
  out.WriteStructList(list, 1);
  const Bytes bytes = out.GetBytes();
  const Bytes head = {0x19, 0x00, 0x02, 0x0A, 0x00, 0x01};
  // Stops the test here if the output is too short, because begin() + 6 would then lie past the
  // end.
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + head.size()), head);
}

}  // namespace
