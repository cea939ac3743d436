// The gene pages' data side: the request body byte for byte, the date arithmetic, the
// statistics rows and the labels of a selected match.
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/tools/pick/gene_dates.h"
#include "panels/market/tools/pick/gene_extract_body.h"
#include "panels/market/tools/pick/gene_match_labels.h"
#include "panels/market/tools/pick/gene_statistic_rows.h"

namespace gene_analysis {
namespace {

// A Shanghai sample whose custom range differs from its own dates, so that a written body shows
// which of the two ranges was sent.
GeneExtractInput Sample(int32_t type) {
  GeneExtractInput input;
  input.market = 1;
  input.code = L"600000";
  input.sample_start = 20210104;
  input.sample_end = 20210303;
  input.compared_type = type;
  input.custom_start = 20200601;
  input.custom_end = 20201231;
  return input;
}

// The requestId is market, code, start and end run together: 1, 600000, 20210104 and 20210303 give
// 16000002021010420210303. The sampleId depends on the market: code 600000 in market 1 gives
// 100600000, and code 000001 in market 0 gives 200000001. Market 5 has no such id and sends 0, yet
// its digit still opens the requestId. The uneven spaces around the colons are part of the
// expected bytes: the first member has none, the later ones have one on each side.
TEST(GeneExtractBodyTest, WritesTheServiceLayoutByteForByte) {
  GeneExtractInput shenzhen = Sample(kCompareRecent);
  shenzhen.market = 0;
  shenzhen.code = L"000001";
  GeneExtractInput unknown_market = Sample(kCompareHistory);
  unknown_market.market = 5;
  const struct {
    const char* what;
    GeneExtractInput input;
    const wchar_t* bytes;
  } cases[] = {
      // Any type but the custom one sends the sample's own dates as the custom range.
      {"history", Sample(kCompareHistory),
       L"{\"requestId\":\"16000002021010420210303\",\"sampleId\" : 100600000,\"sampleStart\" : 20210104,"
       L"\"sampleEnd\" : 20210303,\"comparedType\" : 2,\"customStart\" : 20210104,\"customEnd\" : 20210303}"},
      {"recent, Shenzhen", shenzhen,
       L"{\"requestId\":\"00000012021010420210303\",\"sampleId\" : 200000001,\"sampleStart\" : 20210104,"
       L"\"sampleEnd\" : 20210303,\"comparedType\" : 1,\"customStart\" : 20210104,\"customEnd\" : 20210303}"},
      {"custom", Sample(kCompareCustom),
       L"{\"requestId\":\"16000002021010420210303\",\"sampleId\" : 100600000,\"sampleStart\" : 20210104,"
       L"\"sampleEnd\" : 20210303,\"comparedType\" : 3,\"customStart\" : 20200601,\"customEnd\" : 20201231}"},
      {"market without ids", unknown_market,
       L"{\"requestId\":\"56000002021010420210303\",\"sampleId\" : 0,\"sampleStart\" : 20210104,"
       L"\"sampleEnd\" : 20210303,\"comparedType\" : 2,\"customStart\" : 20210104,\"customEnd\" : 20210303}"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::wstring(c.bytes), GeneExtractBody(c.input)) << c.what;
}

TEST(GeneExtractBodyTest, ACodeWithAQuoteOrABackslashStaysInsideTheRequestId) {
  // Written unescaped, the first code would end the text early, the second would start an escape
  // that JSON does not have, and the third would close the whole object.
  for (const wchar_t* code : {L"60\"0000", L"600\\000", L"6000\"}"}) {
    GeneExtractInput input = Sample(kCompareHistory);
    input.code = code;
    const std::string body = WideToUtf8(GeneExtractBody(input));
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    ASSERT_TRUE(reader->parse(body.data(), body.data() + body.size(), &root, &errors)) << body;
    // Parsing must give back the code exactly as it was set; the members read after it show that
    // nothing spilled out of the requestId.
    EXPECT_EQ("1" + WideToUtf8(code) + "2021010420210303", root["requestId"].asString()) << body;
    EXPECT_EQ(2, root["comparedType"].asInt()) << body;
    EXPECT_EQ(20210303, root["customEnd"].asInt()) << body;
  }
}

TEST(GeneDatesTest, AddsTenCalendarDaysAndFormatsDatesWithoutLeadingZeros) {
  // Times are yyyymmddhhmm. In leap year 2020, 25 February plus ten days is day 35, less 29 gives
  // 6 March; in 2021, less 28 gives 7 March. The result's last four digits are zero even for a
  // 15:30 input. A number of eleven digits is too short to be such a time and gives 0, as 0 itself
  // does.
  const struct {
    int64_t time;
    int64_t ten_days_later;
  } times[] = {
      {202112310000LL, 202201100000LL},  // year end
      {202101040000LL, 202101140000LL},
      {202101250000LL, 202102040000LL},  // month end
      {202002250000LL, 202003060000LL},  // leap February
      {202102250000LL, 202103070000LL},  // common February
      {202002201530LL, 202003010000LL},  // the time of day is dropped
      {99999999999LL, 0},
      {0, 0},
  };
  for (const auto& t : times) EXPECT_EQ(t.ten_days_later, AddTenDaysToKLineTime(t.time)) << t.time;

  // Eight digits are the lower limit: 10000000 is still split, into year 1000 with month 0 and day
  // 0, so the parts are not checked against the calendar. One less, zero and negative numbers give
  // an empty text.
  const struct {
    int32_t date;
    const wchar_t* text;
  } dates[] = {{20210104, L"2021-1-4"}, {20211231, L"2021-12-31"}, {10000000, L"1000-0-0"},
               {9999999, L""}, {0, L""}, {-20210104, L""}};
  for (const auto& d : dates) EXPECT_EQ(std::wstring(d.text), FormatYmdDate(d.date)) << d.date;
  EXPECT_EQ(20210303, DateOfKLineTime(202103030000LL));
}

TEST(GeneStatisticRowsTest, ShowsEachMeasureInItsOwnRowAfterEachSpan) {
  // All twelve values differ, so a measure in the wrong row or a span in the wrong column changes
  // the joined text. Values are rounded to two decimals, as 66.666 to 66.67, and a small loss
  // keeps its sign: -0.004 shows as -0.00.
  data_web_signal::GeneExtractSummary s;
  s.maxProfitDay3 = 1.234;
  s.maxProfitDay5 = 2.5;
  s.maxProfitDay10 = -3.456;
  s.maxProfitDay20 = 4;
  s.avgProfitDay3 = 0.111;
  s.avgProfitDay5 = 0.226;
  s.avgProfitDay10 = 0.5;
  s.avgProfitDay20 = -0.004;
  s.successedRatioDay3 = 50;
  s.successedRatioDay5 = 66.666;
  s.successedRatioDay10 = 75;
  s.successedRatioDay20 = 100;
  const std::vector<GeneStatisticRow> rows = GeneStatisticRows(s);
  ASSERT_EQ(3u, rows.size());
  const auto joined = [](const GeneStatisticRow& r) {
    return r.title + L"|" + r.day3 + L"|" + r.day5 + L"|" + r.day10 + L"|" + r.day20;
  };
  EXPECT_EQ(L"平均最高收益%|1.23|2.50|-3.46|4.00", joined(rows[0]));
  EXPECT_EQ(L"平均收益%|0.11|0.23|0.50|-0.00", joined(rows[1]));
  EXPECT_EQ(L"成功%|50.00|66.67|75.00|100.00", joined(rows[2]));
}

TEST(GeneMatchLabelsTest, NamesTheMatchWithItsRangeAndSimilarity) {
  HQGeneStockRowIndex match;
  match.market = 1;
  match.code = L"600519";
  match.name = L"贵州茅台";
  match.startDate = 20210104;
  match.endDate = 20210303;
  // The similarity is a fraction and is shown as a percentage: 0.87654 becomes 87.654, cut to
  // 87.65%.
  match.similarity = 0.87654;
  const GeneMatchLabels labels = MatchLabels(match);
  EXPECT_EQ(L"贵州茅台 600519", labels.name_code);
  EXPECT_EQ(L"日期：2021-1-4 至 2021-3-3", labels.interval);
  EXPECT_EQ(L"相似度：87.65%", labels.similarity);
}

}  // namespace
}  // namespace gene_analysis
