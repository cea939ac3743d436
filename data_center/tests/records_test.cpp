/*
 * Checks the building blocks beneath the quote decoding: default and reset values of the records,
 * bounded reads from a received body, conversion between market codes and numeric ids, text and
 * hash helpers, folder creation, decompression and the scaling of wire numbers. The tests share no
 * state and can run in any order. Most of them call one helper with fixed input and compare exact
 * results, so they pin down edge cases such as a sentinel's bit pattern or a truncated output. The
 * decompression test makes its own input through Compress, and the time stamp test changes the
 * process time zone while it converts.
 */
#include "data_center/structs/records.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "data_center/body_reader.h"
#include "data_center/security_id.h"

namespace data_center {
namespace {

using namespace structs;

// A fresh quote marks unset numbers with sentinels instead of zero, so a real zero can be told
// from a missing value. The lot size is an exception and starts at a usable 100.
TEST(RecordsTest, FreshQuoteHoldsTheSentinels) {
  HStockHq hq;
  EXPECT_EQ(kInvalidDouble, hq.dNowPrice);
  EXPECT_EQ(kInvalidInt64, hq.lVolume);
  EXPECT_EQ(100, hq.iLotSize);
  EXPECT_EQ(kInvalidDouble, hq.dExtAmount);
  EXPECT_TRUE(hq.sCode.empty());
  EXPECT_TRUE(hq.depth.vBuyp.empty());
  EXPECT_EQ(' ', hq.depth.cFlag);
  EXPECT_EQ(kInvalidInt16, hq.depth.shtTradeStatus);
  for (int32_t v : hq.hqExt.iExtStat) EXPECT_EQ(kInvalidInt32, v);
  // The kind and market form the one word 0x7FB17FB1.
  uint32_t word = static_cast<uint16_t>(hq.shtKind) | (uint32_t(uint16_t(hq.shtMarket)) << 16);
  // Each half is 0x7FB1. The casts through uint16_t keep a negative half from spreading its sign
  // bits over the other one.
  EXPECT_EQ(kInvalidKindMarketWord, word);
  uint64_t bits;
  std::memcpy(&bits, &hq.dOpen, 8);
  // Comparing the bits pins the exact double, here 7654321.0, where a value comparison would not
  // show the representation.
  EXPECT_EQ(0x415D32EC40000000ull, bits);
  EXPECT_EQ(0, hq.mfPeriods[9].szCode[0]);
  EXPECT_EQ(kInvalidDouble, hq.mfPeriods[9].dPricePercent);
}

// Reset is not the same as assigning a fresh record: iExtStat from index 7 on and vSignedStat
// survive it. Code that reuses a quote for another security still sees those old values.
TEST(RecordsTest, ResetRestoresEverythingButTheKeptMarketStatistics) {
  HStockHq hq;
  hq.sCode = "600000";
  hq.dNowPrice = 10;
  hq.iLotSize = 1;
  hq.depth.vBuyv = {1, 2};
  hq.depth.cFlag = 'x';
  hq.mfFlow.dFlow[3] = 1;
  hq.mfPeriods[4].iFlowDate = 20261217;
  hq.hqExt.iStat = 5;
  // Each slot holds its own index, so the checks below can tell a kept slot from a cleared or
  // shifted one.
  for (int i = 0; i < HStockHqExt::kExtStatCount; ++i) hq.hqExt.iExtStat[i] = i;
  hq.hqExt.vSignedStat = {{3, -1}};
  hq.Reset();
  const HStockHq fresh;
  EXPECT_TRUE(hq.sCode.empty());
  EXPECT_EQ(fresh.dNowPrice, hq.dNowPrice);
  EXPECT_EQ(100, hq.iLotSize);
  EXPECT_TRUE(hq.depth.vBuyv.empty());
  EXPECT_EQ(' ', hq.depth.cFlag);
  EXPECT_EQ(kInvalidDouble, hq.mfFlow.dFlow[3]);
  EXPECT_EQ(kInvalidInt32, hq.mfPeriods[4].iFlowDate);
  EXPECT_EQ(kInvalidInt32, hq.hqExt.iStat);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(kInvalidInt32, hq.hqExt.iExtStat[i]) << i;
  for (int i = 7; i < 11; ++i) EXPECT_EQ(i, hq.hqExt.iExtStat[i]) << i;
  EXPECT_EQ((std::vector<SignedStat>{{3, -1}}), hq.hqExt.vSignedStat);
}

// Unlike HStockHq, these items start at zero and not at the sentinels: the lot size is 0 here and
// 100 there. Only the lead bytes start at 255.
TEST(RecordsTest, ItemLeadBytesAre255AndTheRestZero) {
  StockHqItem item;
  for (uint8_t lead : {item.lead, item.price.lead, item.depth.lead, item.extra.lead, item.mflow.lead,
                       item.info.lead, item.stat.lead, item.valuation.lead})
    EXPECT_EQ(255, lead);
  EXPECT_EQ(0, item.shtKind);
  EXPECT_EQ(0.0, item.price.dNowPrice);
  EXPECT_EQ(0, item.valuation.iLotSize);
  EXPECT_EQ(0.0, item.mflow.dFlow[9]);
  DataCenterInitParam p;
  EXPECT_FALSE(p.bCompress);
  GetUserLogin_req login;
  EXPECT_TRUE(login.sUserName.empty());
  // 65536 is 0x10000, the one login field checked here that does not start out empty.
  EXPECT_EQ(65536, login.iHeader);
}

// Two 4-byte reads leave 2 of the 10 bytes. A read that does not fit leaves its output untouched
// and marks the reader as failed, which lets a caller do several reads and check ok() once.
TEST(BodyReaderTest, ReadsLittleEndianAndNeverPastTheEnd) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xBB};
  BodyReader r(bytes, sizeof(bytes));
  int32_t i = 0;
  uint32_t u = 0;
  int16_t s = 0;
  ASSERT_TRUE(r.ReadInt32(&i));
  EXPECT_EQ(0x04030201, i);
  ASSERT_TRUE(r.ReadUint32(&u));
  EXPECT_EQ(0xFFFFFFFFu, u);
  int64_t wide = 7;
  EXPECT_FALSE(r.ReadInt64(&wide));  // two bytes left
  EXPECT_EQ(7, wide);
  EXPECT_FALSE(r.ok());
  // Two bytes would still be enough for this read; it fails because of the earlier failure alone.
  EXPECT_FALSE(r.ReadInt16(&s));  // a failed reader stays failed
  // A second reader is needed since the first one no longer accepts reads.
  BodyReader again(bytes, sizeof(bytes));
  ASSERT_TRUE(again.Seek(8));
  ASSERT_TRUE(again.ReadInt16(&s));
  EXPECT_EQ(static_cast<int16_t>(0xBBAA), s);
  EXPECT_FALSE(again.Seek(11));
}

// The 108-byte body loses its 4-byte trailer in ForBody and 4 more bytes in Skip, so 100 remain.
// Ten records of 10 bytes fit exactly, and eleven do not.
TEST(BodyReaderTest, CountsThatWouldReadPastTheDataDoNotFit) {
  std::vector<uint8_t> body(4 + 100 + 4, 0);  // 100 data bytes and the trailer
  BodyReader r = BodyReader::ForBody(body.data(), static_cast<int32_t>(body.size()));
  ASSERT_TRUE(r.Skip(4));
  EXPECT_EQ(100u, r.remaining());
  EXPECT_TRUE(r.FitsRecords(10, 10));
  EXPECT_TRUE(r.FitsRecords(0, 44));
  EXPECT_FALSE(BodyReader(body.data(), 100).FitsRecords(11, 10));
  EXPECT_FALSE(BodyReader(body.data(), 100).FitsRecords(-1, 10));
  // In 32 bits this product wraps to -48, which a plain signed comparison would take as fitting.
  EXPECT_FALSE(BodyReader(body.data(), 100).FitsRecords(0x7FFFFFFF, 48));
  // A body shorter than its trailer gives length 0, where an unsigned subtraction would wrap to a
  // huge length.
  EXPECT_EQ(0u, BodyReader::ForBody(body.data(), 3).length());
  EXPECT_EQ(0u, BodyReader::ForBody(nullptr, 50).length());
  std::string text;
  const char name[6] = {'a', 'b', 0, 'z', 'z', 'z'};
  BodyReader t(reinterpret_cast<const uint8_t*>(name), 6);
  // The text ends at the first zero byte, so the bytes after it in the field are not part of the
  // result.
  ASSERT_TRUE(t.ReadFixedText(6, &text));
  EXPECT_EQ("ab", text);
}

// An id is a market digit times 100000000 plus the numeric code. Market 0 uses digit 2, so market
// 2 has no id of its own and gives 0. Text that is not a number counts as code 0.
TEST(SecurityIdTest, ConvertsBothWays) {
  EXPECT_EQ(200000001, ToSecurityID("000001", 0));
  EXPECT_EQ(100600000, ToSecurityID("600000", 1));
  EXPECT_EQ(0, ToSecurityID("600000", 2));
  EXPECT_EQ(300000000, ToSecurityID("", 3));
  EXPECT_EQ(800000000, ToSecurityID("abc", 8));
  EXPECT_EQ(900000888, GetSecurityID(9, "888"));
  const struct {
    int32_t id;
    int16_t market;
    const char* code;
  } rows[] = {{200000001, 0, "000001"}, {300000002, 3, "000002"}, {100600000, 1, "600000"},
              {12345, 0, "012345"}, {900888001, 9, "888001"}, {100999999, 1, "999999"},
              {101234567, 1, "1234567"}, {-5, 0, "-00005"}};
  for (const auto& row : rows) {
    // The code is the remainder padded to six characters, not cut to six: 101234567 gives
    // "1234567". An id without a market digit, such as 12345, falls to market 0, and a minus sign
    // counts towards the width.
    StkInfo s = SecurityIDToStock(row.id);
    EXPECT_EQ(row.market, s.market) << row.id;
    EXPECT_EQ(row.code, s.code) << row.id;
  }
  StkInfo out{5, "x"};
  SetStockFromSecurityID(out, 100000300);
  EXPECT_EQ((StkInfo{1, "000300"}), out);
}

TEST(SecurityIdTest, HashesAndTextHelpers) {
  EXPECT_EQ(StringHashNoCase("a"), StringHashNoCase("A"));
  // The hash starts at 5381 and for each character multiplies by 33 and adds the upper-case value,
  // here 65 for 'A'.
  EXPECT_EQ(5381 * 33 + 65, StringHashNoCase("a"));
  // The market is hashed as a digit in front of the code, as if both were one string.
  EXPECT_EQ(StringHashNoCase("1600000"), MarketCodeHash(1, "600000"));
  EXPECT_EQ(5381, StringHashNoCase(""));
  // Stored rows are found by these values: digits, capitals and lower case mixed.
  EXPECT_EQ(201480767, StringHashNoCase("6z0A9"));
  // Five characters already overflow: after the fourth the sum is 6383481158, kept modulo 2^32 as
  // 2088513862. Wider arithmetic would give other values.
  EXPECT_EQ(StringHashNoCase("6Z0A9"), StringHashNoCase("6z0a9"));

  // An empty piece between separators is kept, but one after the last separator is dropped. So ";"
  // gives one empty piece and empty text gives none.
  EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), SplitText("a,,b", ","));
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), SplitText("a,b,", ","));
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), SplitText("a;b", ";"));
  EXPECT_EQ((std::vector<std::string>{""}), SplitText(";", ";"));
  EXPECT_TRUE(SplitText("", ",").empty());

  // The argument has to be a writable array, because the trimming happens in place and the same
  // pointer comes back.
  char text[] = "  AB\t";
  EXPECT_EQ(text, TrimWhiteSpace(text));
  EXPECT_STREQ("AB", text);
  char blanks[] = "   ";
  EXPECT_STREQ("", TrimWhiteSpace(blanks));
  EXPECT_EQ(nullptr, TrimWhiteSpace(nullptr));
  // Spaces go from the middle as well as the ends, while a tab stays.
  EXPECT_EQ(L"ab\tc", RemoveBlanks(L" a b\tc "));

  std::string out;
  FormatReportValue(out, 0.5, 6);
  EXPECT_EQ("0.50\xA2\xDA", out);
  // The earlier text in out is replaced, not appended to, and this kind adds no suffix.
  FormatReportValue(out, 0.5, 5);
  EXPECT_EQ("0.50", out);
}

}  // namespace
}  // namespace data_center

namespace data_center {
namespace {

TEST(UtilityTest, MakeDirectoriesCreatesEachMissingFolder) {
  // The process id keeps runs that share a temporary folder from meeting in the same tree.
  const std::string root = ::testing::TempDir() + "dc_dirs_" + std::to_string(::getpid());
  EXPECT_FALSE(MakeDirectories(nullptr));
  EXPECT_TRUE(MakeDirectories((root + "\\a/b\\c").c_str()));  // either separator
  EXPECT_TRUE(std::filesystem::is_directory(root + "/a/b/c"));
  EXPECT_TRUE(MakeDirectories((root + "/a/b/").c_str()));  // existing folders are fine
  // A plain file in the middle of the path cannot become a folder, so the call has to fail.
  std::ofstream(root + "/file") << "x";
  EXPECT_FALSE(MakeDirectories((root + "/file/sub").c_str()));
  EXPECT_FALSE(MakeDirectories(("/" + std::string(300, 'x')).c_str()));
  std::filesystem::remove_all(root);
}

// Compresses data in one call. window_bits picks the wrapper: 15 writes a zlib header, 31 (15 +
// 16) a gzip header and -15 none.
std::string Compress(const std::string& data, int window_bits) {
  z_stream zs{};
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
  // One deflate call with Z_FINISH completes only if the whole result fits, so the buffer gets the
  // upper bound and is cut to total_out afterwards.
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// The length argument is capacity on the way in and bytes written on the way out: 4000 becomes
// 3000. With a capacity of 100 the result is still 0, so the return value does not tell a caller
// that data was cut off.
TEST(UtilityTest, InflateChipDataTakesZlibOrGzipAndStopsAtTheTarget) {
  std::string data(3000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  for (int bits : {15, 31}) {  // zlib header, gzip header
    const std::string packed = Compress(data, bits);
    std::vector<uint8_t> out(4000);
    uint32_t length = static_cast<uint32_t>(out.size());
    ASSERT_EQ(0, InflateChipData(reinterpret_cast<const uint8_t*>(packed.data()),
                                 static_cast<uint32_t>(packed.size()), out.data(), &length)) << bits;
    EXPECT_EQ(data.size(), length);
    EXPECT_EQ(data, std::string(out.begin(), out.begin() + length));
    uint32_t small = 100;
    ASSERT_EQ(0, InflateChipData(reinterpret_cast<const uint8_t*>(packed.data()),
                                 static_cast<uint32_t>(packed.size()), out.data(), &small));
    EXPECT_EQ(100u, small);
  }
  const std::string raw = Compress(data, -15);  // no header: refused
  std::vector<uint8_t> out(4000);
  uint32_t length = static_cast<uint32_t>(out.size());
  EXPECT_EQ(-1, InflateChipData(reinterpret_cast<const uint8_t*>(raw.data()),
                                static_cast<uint32_t>(raw.size()), out.data(), &length));
}

}  // namespace
}  // namespace data_center

#include "data_center/wire_values.h"

namespace data_center {
namespace {

// Prices are divided by 10000 and amounts by 100. Volumes are divided by 100 as integers and round
// towards zero, so -12345 gives -123. A time of day is HHMMSSmmm: 93005123 gives 93005 and minute
// 9 x 60 + 30 = 570.
TEST(WireValuesTest, ScalingsOfTheRecurringForms) {
  EXPECT_DOUBLE_EQ(429496.7295, WirePrice(0xFFFFFFFFu));
  EXPECT_DOUBLE_EQ(-1.5, WireSignedPrice(-15000));
  EXPECT_EQ(123, WireVolume(12345));
  EXPECT_EQ(-123, WireVolume(-12345));
  EXPECT_DOUBLE_EQ(123.45, WireAmount(12345));
  const WireTimeOfDay t = WireTime(93005123);
  EXPECT_EQ(93005, t.iTime);
  EXPECT_EQ(570, t.iMinute);
  EXPECT_EQ(23 * 60 + 59, WireTime(235959999).iMinute);
  // 2026-12-17 22:13:20 UTC, whatever the local zone.
  ::setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  // In the zone set above this moment is already 06:13 on the 18th, so a conversion through local
  // time would show up in both fields. The expected minute is 22 x 60 + 13 = 1333, with the
  // seconds dropped.
  const WireStamp s = WireTimeStamp(1797465600 + 22 * 3600 + 13 * 60 + 20);
  ::unsetenv("TZ");
  tzset();
  EXPECT_EQ(20261217, s.date);
  EXPECT_EQ(1333, s.minute);
}

}  // namespace
}  // namespace data_center
