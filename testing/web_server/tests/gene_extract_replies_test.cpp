// The seeded market's gene-extraction replies as the client decodes them: history matches are
// stretches of the asked length inside real bars, likest first, one a security, with what
// followed them worked out from those bars and averaged in the summary; a custom range bounds
// the stretches; recent matches are other stocks' latest bars; bodies the service cannot use
// give no match or a refusal.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "testing/market/market_model.h"
#include "testing/web_server/gene_extract_replies.h"
#include "webapi/gene_patterns_reply_parsers.h"
#include "webapi/web_records.h"

namespace {

namespace market = qrvl_testing::market;
using data_web_signal::GeneExtractItem;

// The tests write a request body with Body, run it through GeneExtractReply and the client's
// decoder in Decoded, and check the matches against the same model's daily bars. Model is shared
// by all of them, so a match's code and dates can be traced back to the very bars the reply was
// worked out from. IdOf and IndexOf do that tracing, and SampleDates picks a sample with enough
// later bars to compare.
constexpr const char kKey[] = "IDR_URL_GET_GENE_EXTRACT";

class GeneExtractRepliesTest : public ::testing::Test {
 protected:
  // The static local keeps the model for the whole run, so the references handed out by Sample and
  // Bars outlive each test.
  static const market::MarketModel& Model() {
    static const auto model = market::MarketModel::Shared(market::MarketOptions{7, 20261217});
    return *model;
  }
  // A Shanghai main-board stock listed long ago.
  static const market::Security& Sample() {
    for (const market::Security& s : Model().securities())
      if (s.market == 1 && s.board == market::Board::kShanghaiMain && s.list_date < 20100101 && s.industry >= 0) return s;
    // Reached only when no security meets every condition; the tests then run on the first one.
    return Model().securities().front();
  }
  static const std::vector<market::Bar>& Bars(int32_t id) { return Model().DailyHistory(id); }
  // The body as the client writes it, spaces and all.
  static std::string Body(int32_t id, int32_t start, int32_t end, int type, int32_t from = 0, int32_t to = 0) {
    // Only type 3 sends from and to; other types repeat the sample's own dates as the custom
    // range. A type 3 caller must pass both, since they default to 0.
    return "{\"requestId\":\"1\",\"sampleId\" : " + std::to_string(id) + ",\"sampleStart\" : " + std::to_string(start) +
           ",\"sampleEnd\" : " + std::to_string(end) + ",\"comparedType\" : " + std::to_string(type) +
           ",\"customStart\" : " + std::to_string(type == 3 ? from : start) + ",\"customEnd\" : " +
           std::to_string(type == 3 ? to : end) + "}";
  }
  // The reply decoded as the client does; |status| gets the reply's "status".
  static data_web_signal::GetGeneExtractRsp Decoded(const std::string& body, int* status = nullptr) {
    // An absent reply becomes text that is not JSON, so it shows up as a failed parse with a
    // readable message.
    const std::string reply = qrvl_testing::web::GeneExtractReply(kKey, body, Model()).value_or("<none>");
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors)) << reply;
    if (status) *status = root["status"].asInt();
    data_web_signal::GetGeneExtractRsp rsp;
    // Any status but 1 leaves the response empty, so callers that care about a refusal must look
    // at the status too.
    if (root["status"].asInt() == 1) gene_patterns::ReadGeneExtract(root, rsp);
    return rsp;
  }
  // Index of |date| in |bars|; -1 when it is none of theirs.
  static int IndexOf(const std::vector<market::Bar>& bars, int32_t date) {
    // The binary search needs bars in ascending time. It lands on the first bar not before the
    // date, which may be a later day, hence the equality test after it.
    auto it = std::lower_bound(bars.begin(), bars.end(), date, [](const market::Bar& b, int32_t d) { return b.time < d; });
    return it != bars.end() && it->time == date ? static_cast<int>(it - bars.begin()) : -1;
  }
  static int32_t IdOf(const GeneExtractItem& item) {
    // stoi drops leading zeros, so code 000858 adds 858 to the base. Any market other than 1 is
    // taken as Shenzhen.
    return (item.stock.market == 1 ? market::kShanghaiBase : market::kShenzhenBase) + std::stoi(item.stock.code);
  }
  // The sample: 30 bars ending 200 bars before the history's end.
  static void SampleDates(size_t bars, int32_t* start, int32_t* end) {
    // Both ends are inclusive, hence bars - 1: with 1000 bars and a length of 30, the sample runs
    // from index 771 to 800. The history must hold at least 199 + bars entries, or the unsigned
    // index wraps.
    const std::vector<market::Bar>& all = Bars(Sample().id);
    *end = all[all.size() - 200].time;
    *start = all[all.size() - 200 - (bars - 1)].time;
  }
};

TEST_F(GeneExtractRepliesTest, HistoryMatchesAreLikeStretchesOfRealBarsWithWhatFollowedThem) {
  int32_t start = 0, end = 0;
  SampleDates(30, &start, &end);
  const data_web_signal::GetGeneExtractRsp rsp = Decoded(Body(Sample().id, start, end, 2));
  ASSERT_FALSE(rsp.dataList.empty());
  EXPECT_LE(rsp.dataList.size(), 10u);
  double change3 = 0, rose10 = 0;
  std::set<int32_t> securities;
  for (size_t i = 0; i < rsp.dataList.size(); ++i) {
    const GeneExtractItem& m = rsp.dataList[i];
    EXPECT_TRUE(securities.insert(IdOf(m)).second) << "one match a security";
    SCOPED_TRACE(m.stock.code + " " + std::to_string(m.startDate));
    if (i > 0) {
      EXPECT_GE(rsp.dataList[i - 1].similarity, m.similarity);
    }
    EXPECT_GT(m.similarity, 0);
    EXPECT_LE(m.similarity, 1);
    const std::vector<market::Bar>& bars = Bars(IdOf(m));
    const int first = IndexOf(bars, m.startDate), last = IndexOf(bars, m.endDate);
    ASSERT_GE(first, 0);
    // Inclusive ends again: a 30-bar stretch starting at index 100 ends at 129. An end date that
    // is no bar gives -1 and fails here too.
    ASSERT_EQ(first + 29, last) << "a stretch of the sample's length";
    if (IdOf(m) == Sample().id) {
      // Not even one shared day is allowed; the stretch must lie wholly before or wholly after the
      // sample.
      EXPECT_TRUE(m.endDate < start || m.startDate > end) << "the sample is no match of itself";
    }
    const double base = bars[static_cast<size_t>(last)].close;
    // Changes are percentages of the stretch's last close: 10.00 followed by 10.30 three bars
    // later is 3. The tolerance admits rounding to two decimals, which can be off by 0.005.
    EXPECT_NEAR((bars[static_cast<size_t>(last) + 3].close / base - 1) * 100, m.chgBwdDay3, 0.006);
    // These starting values lose to the first real bar. The loop reads up to last + 10 unchecked,
    // so it relies on matches ending at least ten bars before the history does.
    double high = 0, low = HUGE_VAL;
    for (int k = 1; k <= 10; ++k) {
      high = std::max<double>(high, bars[static_cast<size_t>(last + k)].high);
      low = std::min<double>(low, bars[static_cast<size_t>(last + k)].low);
    }
    EXPECT_NEAR((high / base - 1) * 100, m.maxProfitDay10, 0.006);
    EXPECT_NEAR((low / base - 1) * 100, m.maxLossDay10, 0.006);
    change3 += m.chgBwdDay3;
    // A change of exactly zero does not count as a rise. Seven rises in ten matches make the
    // summary's ratio 70.
    if (m.chgBwdDay10 > 0) rose10 += 1;
  }
  const double count = static_cast<double>(rsp.dataList.size());
  EXPECT_NEAR(change3 / count, rsp.summary.avgProfitDay3, 0.01);
  EXPECT_NEAR(rose10 / count * 100, rsp.summary.successedRatioDay10, 0.01);
}

TEST_F(GeneExtractRepliesTest, ACustomRangeBoundsTheStretchesAndRecentMatchesAreOtherStocksLatestBars) {
  int32_t start = 0, end = 0;
  SampleDates(10, &start, &end);
  const std::vector<market::Bar>& bars = Bars(Sample().id);
  // The range covers 401 bars and ends well before the sample, which starts 209 bars from the end.
  const int32_t from = bars[bars.size() - 800].time, to = bars[bars.size() - 400].time;
  const data_web_signal::GetGeneExtractRsp custom = Decoded(Body(Sample().id, start, end, 3, from, to));
  ASSERT_FALSE(custom.dataList.empty());
  for (const GeneExtractItem& m : custom.dataList) {
    EXPECT_GE(m.startDate, from);
    EXPECT_LE(m.endDate, to);
  }
  const data_web_signal::GetGeneExtractRsp recent = Decoded(Body(Sample().id, start, end, 1));
  ASSERT_FALSE(recent.dataList.empty());
  for (const GeneExtractItem& m : recent.dataList) {
    EXPECT_NE(Sample().id, IdOf(m));
    EXPECT_EQ(bars.back().time, m.endDate) << m.stock.code;
    // The count of 10 must equal the sample length passed to SampleDates above, as the first of
    // these bars is the expected start.
    const std::vector<market::Bar> latest = Model().RecentDays(IdOf(m), 10);
    EXPECT_EQ(latest.front().time, m.startDate) << m.stock.code;
  }
}

TEST_F(GeneExtractRepliesTest, BodiesTheServiceCannotUseGiveNoMatchOrARefusal) {
  const std::vector<market::Bar>& bars = Bars(Sample().id);
  const int32_t last = bars.back().time;
  // Only the body that does not parse is refused with status 0; the others are answered with
  // status 1 and an empty list. The 121 bars run from size - 121 to size - 1 inclusive.
  const struct {
    const char* what;
    std::string body;
    int status;
  } cases[] = {
      {"not JSON", "{\"sampleId\" : ", 0},
      {"an unknown security", Body(100999999, bars[bars.size() - 10].time, last, 2), 1},
      {"two bars", Body(Sample().id, bars[bars.size() - 2].time, last, 2), 1},
      {"121 bars", Body(Sample().id, bars[bars.size() - 121].time, last, 1), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at a value no case expects, so a status that was never filled in cannot pass.
    int status = -1;
    EXPECT_TRUE(Decoded(c.body, &status).dataList.empty());
    EXPECT_EQ(c.status, status);
  }
  // For another service's key the function returns no value at all, which differs from a reply
  // without matches.
  EXPECT_FALSE(qrvl_testing::web::GeneExtractReply("IDR_URL_GET_MASS_STOCK", Body(Sample().id, last, last, 2), Model()));
}

}  // namespace
