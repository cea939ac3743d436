/*
 * Checks the cache-file encoders and decoders as pairs and against hand-written bytes. Generated
 * records must come back equal from every body, and empty input must give empty or default
 * results. Broken input must give the exact error text without touching the caller's records.
 * Since calls on one thread share buffers, one test mixes large, small and empty bodies in a set
 * order. Output arguments often start with leftover content, so that a call which fails to replace
 * it, or wrongly does, is noticed.
 */
#include <gtest/gtest.h>

#include "tlv/cache_file_bodies.h"
#include "tlv/tests/generated_market.h"
#include "tlv/tests/tlv_test_util.h"

namespace {

using tlvtest::Bytes;

// Works for any record vector with a matching pair of functions. A failed ASSERT leaves only this
// helper, so the calling test still goes on to the next body.
template <typename Records, typename Encode, typename Decode>
void ExpectRoundTrip(const char* name, const Records& records, Encode encode, Decode decode) {
  Bytes body;
  ASSERT_TRUE(encode(records, &body)) << name;
  Records back;
  netfw::TlvResult result = decode(body.data(), body.size(), &back);
  ASSERT_TRUE(result) << name << ": " << result.error;
  // Has to be an ASSERT, because the loop below indexes both vectors up to records.size().
  ASSERT_EQ(back.size(), records.size()) << name;
  // The comparison covers precision as well as the values, so losing the precision in the stream
  // also fails here.
  for (size_t i = 0; i < records.size(); ++i) ASSERT_TRUE(back[i] == records[i]) << name << " element " << i;
}

// 5,000 securities through every cache-file body, plain and compressed.
TEST(CacheFileBodiesTest, GeneratedMarketRoundTripsThroughEveryBody) {
  for (uint8_t precision : {uint8_t{255}, uint8_t{2}, uint8_t{4}}) {
    // Adds the precision to each failure message; without the cast a uint8_t would print as a
    // character.
    SCOPED_TRACE(static_cast<int>(precision));
    const tlvtest::GeneratedMarket m = tlvtest::MarketGenerator(20261217, precision).Generate(5000);

    Bytes body;
    ASSERT_TRUE(netfw::EncodeCodeTableBody(m.table, &body));
    // The code table is a single struct rather than a list; the empty table further down starts
    // with the same byte.
    ASSERT_EQ(body[0], 0x1A);
    netfw::RegCodesData table;
    netfw::TlvResult result = netfw::DecodeCodeTableBody(body.data(), body.size(), &table);
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(table == m.table);

    ExpectRoundTrip("caiwu", m.finance, netfw::EncodeCWDataBody, netfw::DecodeCWDataBody);
    ExpectRoundTrip("baseinfo", m.base_info, netfw::EncodeBaseInfoBody, netfw::DecodeBaseInfoBody);
    ExpectRoundTrip("chuquanfactor", m.ex_rights, netfw::EncodeQXDataBody, netfw::DecodeQXDataBody);
    ExpectRoundTrip("version", m.versions, netfw::EncodeVerDataBody, netfw::DecodeVerDataBody);
    ExpectRoundTrip("mflow", m.money_flow, netfw::EncodeMFlowBody, netfw::DecodeMFlowBody);
    ExpectRoundTrip("hismflow", m.his_money_flow, netfw::EncodeHisMFlowBody, netfw::DecodeHisMFlowBody);
  }
}

TEST(CacheFileBodiesTest, EmptyBodiesAndEmptyLists) {
  // Leftover content that encoding an empty list has to clear.
  Bytes body = {1};
  ASSERT_TRUE(netfw::EncodeCWDataBody({}, &body));
  EXPECT_TRUE(body.empty());
  // Three old records, so that a decoder which returns early on empty input without clearing them
  // would fail.
  std::vector<netfw::CWData> records(3);
  ASSERT_TRUE(netfw::DecodeCWDataBody(nullptr, 0, &records));
  EXPECT_TRUE(records.empty());

  netfw::RegCodesData table;
  ASSERT_TRUE(netfw::EncodeCodeTableBody(table, &body));
  EXPECT_EQ(body, (Bytes{0x1A, 0x0B}));  // market 0 is not written, the table always is
  // A non-default market shows that empty input resets the table instead of leaving it alone.
  table.shtMarket = 5;
  ASSERT_TRUE(netfw::DecodeCodeTableBody(nullptr, 0, &table));
  EXPECT_TRUE(table == netfw::RegCodesData());

  // Fields other than tag 1 at the top level are passed over.
  const Bytes extra = {0x00, 0x07, 0x1A, 0x10, 0x03, 0x0B, 0x26, 0x00};
  ASSERT_TRUE(netfw::DecodeCodeTableBody(extra.data(), extra.size(), &table));
  EXPECT_EQ(table.shtMarket, 3);
}

// A missing required field fails the whole body and leaves the caller's records as they were.
TEST(CacheFileBodiesTest, MissingRequiredFieldFailsTheBody) {
  struct Case {
    const char* name;
    Bytes body;
    const char* error;
  };
  // The errors name the tag inside the record concerned: market is tag 1 and code tag 2 of CWData.
  // In the last case the count of 127 is more than the few bytes that follow can hold, and it is
  // reported as an invalid size.
  const Case cw_cases[] = {
      {"CWData without market", {0x19, 0x00, 0x01, 0x0A, 0x26, 0x00, 0x0B}, "require field not exist, tag: 1"},
      {"CWData without code", {0x19, 0x00, 0x01, 0x0A, 0x1C, 0x0B}, "require field not exist, tag: 2"},
      {"second element missing", {0x19, 0x00, 0x02, 0x0A, 0x1C, 0x26, 0x00, 0x0B}, "require field not exist, tag: 0"},
      {"count above input", {0x19, 0x00, 0x7F, 0x0A, 0x1C, 0x26, 0x00, 0x0B},
       "invalid size, tag: 1, type: 9, size: 127, headTag: 1"},
  };
  for (const Case& c : cw_cases) {
    std::vector<netfw::CWData> records(1);
    // Marks the old record, so that clearing, replacing or adding to the vector before the error
    // would show.
    records[0].sCode = "keep";
    netfw::TlvResult result = netfw::DecodeCWDataBody(c.body.data(), c.body.size(), &records);
    EXPECT_FALSE(result) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].sCode, "keep") << c.name;
  }
  // Both cases expect the same text because the market of QXData and the date of QXItemData are
  // each tag 1 in their own record. The second failure comes from inside the nested list and must
  // still fail the whole body.
  const Case qx_cases[] = {
      {"QXData without market", {0x19, 0x00, 0x01, 0x0A, 0x26, 0x00, 0x0B}, "require field not exist, tag: 1"},
      {"QXItemData without date",
       {0x19, 0x00, 0x01, 0x0A, 0x1C, 0x26, 0x00, 0x39, 0x00, 0x01, 0x0A, 0x2C, 0x0B, 0x0B},
       "require field not exist, tag: 1"},
  };
  for (const Case& c : qx_cases) {
    std::vector<netfw::QXData> records;
    netfw::TlvResult result = netfw::DecodeQXDataBody(c.body.data(), c.body.size(), &records);
    EXPECT_FALSE(result) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
  }
  // Optional fields missing are no error: base information without its code.
  const Bytes base = {0x19, 0x00, 0x01, 0x0A, 0x10, 0x01, 0x0B};
  std::vector<netfw::BaseInfoData> infos;
  ASSERT_TRUE(netfw::DecodeBaseInfoBody(base.data(), base.size(), &infos));
  // Stops the test before infos[0] is read if nothing was decoded.
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].shtMarket, 1);
  EXPECT_TRUE(infos[0].sCode.empty());
}

// Bodies on one thread reuse each other's buffers: nothing of a larger earlier body or list may
// show in a smaller or empty later one, and the caller's old contents never come back.
TEST(CacheFileBodiesTest, LaterBodiesOnTheThreadCarryNothingOfEarlierOnes) {
  const tlvtest::GeneratedMarket big = tlvtest::MarketGenerator(7, 2).Generate(300);
  const tlvtest::GeneratedMarket small = tlvtest::MarketGenerator(8, 255).Generate(3);
  Bytes big_body, small_body;
  ASSERT_TRUE(netfw::EncodeCWDataBody(big.finance, &big_body));
  ASSERT_TRUE(netfw::EncodeCWDataBody(small.finance, &small_body));
  Bytes again;
  // Encodes the large body again after the small one, then the small one after the large, so the
  // buffers are reused in both directions. Each result must match its first encoding byte for
  // byte.
  ASSERT_TRUE(netfw::EncodeCWDataBody(big.finance, &again));
  EXPECT_EQ(again, big_body);
  ASSERT_TRUE(netfw::EncodeCWDataBody(small.finance, &again));
  EXPECT_EQ(again, small_body);

  std::vector<netfw::CWData> first, second;
  ASSERT_TRUE(netfw::DecodeCWDataBody(big_body.data(), big_body.size(), &first));
  // Decodes into the vector that still holds the larger result, so surplus records must go and
  // reused ones must be fully overwritten.
  ASSERT_TRUE(netfw::DecodeCWDataBody(small_body.data(), small_body.size(), &first));
  ASSERT_EQ(first.size(), small.finance.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i] == small.finance[i]) << i;
  // A vector never used before: records appearing here could only come from buffers kept by the
  // thread.
  ASSERT_TRUE(netfw::DecodeCWDataBody(nullptr, 0, &second));
  EXPECT_TRUE(second.empty());
  ASSERT_TRUE(netfw::DecodeCWDataBody(big_body.data(), big_body.size(), &second));
  ASSERT_EQ(second.size(), big.finance.size());
  for (size_t i = 0; i < second.size(); ++i) ASSERT_TRUE(second[i] == big.finance[i]) << i;
  // Now the vector itself is full, and empty input must still empty it.
  ASSERT_TRUE(netfw::DecodeCWDataBody(nullptr, 0, &second));
  EXPECT_TRUE(second.empty());
}

TEST(CacheFileBodiesTest, OversizedStringFailsEncodingAsResult) {
  std::vector<netfw::CWData> records(1);
  // One character above the limit of 104857600, which gives the 104857601 in the message. Tag 43
  // is where CWData writes sIndustry.
  records[0].sIndustry.assign(netfw::kTlvMaxStringSize + 1, 'x');
  Bytes body = {7};
  netfw::TlvResult result = netfw::EncodeCWDataBody(records, &body);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, "invalid string size, tag: 43, size: 104857601");
  // A failed encode must leave the caller's buffer alone, with no partly written body in it.
  EXPECT_EQ(body, Bytes{7});
}

}  // namespace
