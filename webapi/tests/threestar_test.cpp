// The three-star tool's detail, saved conditions, save and delete against the local web service.

#include <string>
#include <vector>

#include "webapi/tests/capital_threestar_fixture.h"
#include "webapi/threestar_reply_parsers.h"

namespace qrvl_testing::web {
namespace {

using namespace data_web_signal;
using namespace std::chrono_literals;

// Calls the Do... steps of DataWeb themselves rather than the public operations, and reads the
// flag and the record that come back on the step's signal.
class ThreeStarStepTest : public WebStepTest {
 public:
  DataSignalHub* hub() { return GetDataSignalHub(); }
  std::pair<int, GetThreeStarDetailRsp> Detail(const std::string& reply, int http = 200) {
    // The reply is scripted before the step runs. Each call of Detail posts the same fixed
    // request, so the tests vary only the reply and its HTTP status.
    EXPECT_TRUE(service_->Script("IDR_URL_THREE_STAR_DETAIL", Reply(reply, http)));
    return Run(&DataWeb::DoGetThreeStarDetail, hub()->m_sigGetThreeStarDetail,
               PostRequest(L"IDR_URL_THREE_STAR_DETAIL", L"{\"stockId\":100600000}"));
  }
};

TEST_F(ThreeStarStepTest, DetailSendsItsJsonAndDecodesEverySection) {
  // The sections are wrapped differently: herostock and manage hold a "list", blocktrade holds
  // "records", cirholdernew is a bare array and fundFight a single object. Nulls and missing
  // members are mixed in to show their defaults.
  const std::string reply =
      R"({"status":1,"data":{)"
      R"("herostock":{"list":[{"tradeDate":20261216,"waveName":"w","priceChg":2.5,"buyAllMoney":5000000,"sellAllMoney":3000000},)"
      R"({"tradeDate":20261215,"priceChg":null,"buyAllMoney":5000000,"sellAllMoney":null}]},)"
      R"("cirholdernew":[{"holderName":"H","changeVolume":300,"holdVolume":6000000000,"bullFlag":1},{"holderName":"G"}],)"
      R"("manage":{"list":[{"chngDay":20261201,"holder":"M","post":"CEO","chngVol":100,"chngMoney":null,"chngPct":0.5,"relation":"self","chngRsn":"buy","endVol":900}]},)"
      R"("blocktrade":{"records":[{"tradeDate":"2026-12-10","dealPrice":9.5,"dealVolume":1234.9,"dealAmt":11723,"premiunRatio":-0.1,"buyerName":"B"},)"
      R"({"tradeDate":"2026-12-11","dealVolume":-3.7,"buyerName":null,"sellerName":"S"}]},)"
      R"("fundFight":{"endDate":"20260930","mktSec":12.5,"secAmt":8000000000,"stkPct":null}}})";
  auto [ok, rsp] = Detail(reply);
  // back() needs at least one recorded request, so this comes after Detail has run.
  const RecordedRequest sent = service_->RequestsFor("IDR_URL_THREE_STAR_DETAIL").back();
  EXPECT_EQ("POST", sent.method);
  EXPECT_EQ("{\"stockId\":100600000}", sent.body);
  EXPECT_EQ(1, ok);
  ASSERT_EQ(2u, rsp.herostock.size());
  EXPECT_EQ(20261216, rsp.herostock[0].tradeDate);
  EXPECT_EQ("w", rsp.herostock[0].waveName);
  EXPECT_EQ(2.5, rsp.herostock[0].priceChg);
  // netMoney is not in the reply; it is bought minus sold, 5000000 - 3000000 = 2000000. In the
  // next entry the null sale counts as 0, which leaves 5000000.
  EXPECT_EQ(2000000.0, rsp.herostock[0].netMoney);
  EXPECT_EQ(5000000.0, rsp.herostock[1].netMoney);
  EXPECT_EQ(0.0, rsp.herostock[1].priceChg);
  ASSERT_EQ(2u, rsp.cirholdernew.size());
  // The numeric flag 1 becomes the text "1", and a missing one becomes "0" rather than an empty
  // text.
  EXPECT_EQ("1", rsp.cirholdernew[0].bullFlag);
  EXPECT_EQ(300, rsp.cirholdernew[0].changeVolume);
  // Six billion is beyond 32 bits, so the volume needs a 64-bit field, as does secAmt below.
  EXPECT_EQ(6000000000LL, rsp.cirholdernew[0].holdVolume);
  EXPECT_EQ("0", rsp.cirholdernew[1].bullFlag);
  EXPECT_EQ("G", rsp.cirholdernew[1].holderName);
  ASSERT_EQ(1u, rsp.manage.size());
  EXPECT_EQ(20261201, rsp.manage[0].chngDay);
  EXPECT_EQ("CEO", rsp.manage[0].post);
  EXPECT_EQ(0.0, rsp.manage[0].chngMoney);
  EXPECT_EQ("buy", rsp.manage[0].chngRsn);
  EXPECT_EQ(900.0, rsp.manage[0].endVol);
  ASSERT_EQ(2u, rsp.blocktrade.size());
  // Deal volumes arrive with fractions and are cut toward zero: 1234.9 gives 1234, and -3.7 gives
  // -3.
  EXPECT_EQ(1234, rsp.blocktrade[0].dealVolume);
  EXPECT_EQ(-3, rsp.blocktrade[1].dealVolume);
  EXPECT_EQ(L"B", rsp.blocktrade[0].buyerName);
  // The buyer is null here and missing in other entries' sellers; a null text reads as empty.
  EXPECT_EQ(L"", rsp.blocktrade[1].buyerName);
  EXPECT_EQ(L"S", rsp.blocktrade[1].sellerName);
  EXPECT_EQ(L"2026-12-11", rsp.blocktrade[1].tradeDate);
  EXPECT_EQ("20260930", rsp.endDate);
  EXPECT_EQ(8000000000LL, rsp.secAmt);
  EXPECT_EQ(12.5, rsp.mktSec);
  // stkPct is present but null, which reads as 0 and leaves the rest of fundFight in place.
  EXPECT_EQ(0.0, rsp.stkPct);
}

// The flag depends on the status alone, which must be the number 1. A section of the wrong shape
// is left empty without failing the reply, and an empty object inside a proper list still makes an
// entry.
TEST_F(ThreeStarStepTest, DetailSucceedsOnItsStatusWhateverTheSections) {
  struct Case {
    const char* reply;
    int flag;
    size_t sections;  // entries over the four lists
    // Empty in all rows, also in the one that sends "20260930": its fundFight has no stkPct, and
    // the section is then skipped as a whole. A null stkPct, as in the test above, does not have
    // that effect.
    const char* end_date;
  } cases[] = {
      {R"({"status":1,"data":{}})", 1, 0, ""},
      {R"({"status":1})", 1, 0, ""},
      {R"({"status":1,"data":[1,2]})", 1, 0, ""},
      {R"({"status":1,"data":{"herostock":[{}],"cirholdernew":{"list":[{}]},"manage":{"list":null},"blocktrade":{"records":{}}}})",
       1, 0, ""},
      {R"({"status":1,"data":{"herostock":{"list":[{}]},"fundFight":{"endDate":"20260930","mktSec":1,"secAmt":2}}})",
       1, 1, ""},
      {R"({"status":1,"data":{"fundFight":{"endDate":null,"mktSec":null,"secAmt":null,"stkPct":null}}})", 1, 0, ""},
      {R"({"status":1,"data":{"herostock":{"list":[{"tradeDate":"x","buyAllMoney":"9"}]}}})", 1, 1, ""},
      {R"({"status":"1","data":{"herostock":{"list":[{}]}}})", 0, 0, ""},
      {R"({"status":0,"data":{}})", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    auto [ok, rsp] = Detail(c.reply);
    EXPECT_EQ(c.flag, ok);
    // One sum over the four lists is enough, as no row expects more than one entry.
    EXPECT_EQ(c.sections, rsp.herostock.size() + rsp.cirholdernew.size() + rsp.manage.size() +
                              rsp.blocktrade.size());
    EXPECT_EQ(c.end_date, rsp.endDate);
    EXPECT_EQ(0, rsp.secAmt);
    EXPECT_EQ(0.0, rsp.mktSec);
    EXPECT_EQ(0.0, rsp.stkPct);
  }
}

TEST_F(ThreeStarStepTest, DealVolumeTruncatesTowardZeroInsideTheIntRange) {
  // Converting a double outside the int range is undefined in C++, so values such as 1e20 must be
  // clamped first. 2147483647.9 still truncates to the largest int. The smallest int is written as
  // a subtraction because 2147483648 does not fit an int literal.
  const std::pair<double, int32_t> cases[] = {
      {1234.9, 1234}, {-3.7, -3}, {0.99, 0}, {-0.5, 0}, {2147483647.9, 2147483647},
      {1e20, 2147483647}, {-1e20, -2147483647 - 1},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(out, threestar_reply::TruncateToInt32(in)) << in;
}

TEST_F(ThreeStarStepTest, ConditionsAreListedSavedAndDeleted) {
  CParamTemplate p;
  p.SetParam(L"TOKEN", Utf8ToWide(webapi_testing::kToken).c_str());
  ASSERT_TRUE(service_->Script(
      "IDR_URL_GET_THREE_STAR_CONDITION",
      Reply(R"({"status":1,"data":[{"conditionName":"\u6761\u4ef6","conditionParam":"{\"a\":1}","delItem":"7"},{}]})")));
  auto [ok, rsp] = Run(&DataWeb::DoGetThreeStarCondition, hub()->m_sigGetThreeStarCondition,
                       Request(L"IDR_URL_GET_THREE_STAR_CONDITION", p));
  EXPECT_EQ("GET", service_->RequestsFor("IDR_URL_GET_THREE_STAR_CONDITION").back().method);
  EXPECT_EQ(1, ok);
  // The empty object is kept as an entry with empty fields.
  ASSERT_EQ(2u, rsp.data.size());
  EXPECT_EQ(L"条件", rsp.data[0].conditionName);
  EXPECT_EQ("{\"a\":1}", rsp.data[0].conditionParam);
  EXPECT_EQ("7", rsp.data[0].delItem);
  EXPECT_EQ(L"", rsp.data[1].conditionName);

  // All three steps want the number 1 as status. The list step treats missing data, or an object
  // in place of the array, as no saved conditions; the delete step succeeds with null data.
  struct Case {
    const char* key;
    const char* reply;
    int flag;
  } cases[] = {
      {"IDR_URL_GET_THREE_STAR_CONDITION", R"({"status":1})", 1},
      {"IDR_URL_GET_THREE_STAR_CONDITION", R"({"status":1,"data":{"conditionName":"x"}})", 1},
      {"IDR_URL_GET_THREE_STAR_CONDITION", R"({"status":"1","data":[]})", 0},
      {"IDR_URL_SAVE_THREE_STAR_CONDITION", R"({"status":1})", 1},
      {"IDR_URL_SAVE_THREE_STAR_CONDITION", R"({"status":0})", 0},
      {"IDR_URL_SAVE_THREE_STAR_CONDITION", R"({"status":"1"})", 0},
      {"IDR_URL_DELETE_THREE_STAR_CONDITION", R"({"status":1,"data":null})", 1},
      {"IDR_URL_DELETE_THREE_STAR_CONDITION", R"({"status":null})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.reply);
    ASSERT_TRUE(service_->Script(c.key, Reply(c.reply)));
    const std::string key = c.key;
    const HttpRequestInfo request = PostRequest(Utf8ToWide(key).c_str(), L"{\"name\":\"n\"}");
    // Neither expected value is -1, so a flag that was not set cannot pass for a result.
    int flag = -1;
    // The steps have different signal and record types, so each needs its own call of Run. The
    // list step is also given a posted request here, as these rows check its reply handling only.
    if (key == "IDR_URL_GET_THREE_STAR_CONDITION") {
      auto got = Run(&DataWeb::DoGetThreeStarCondition, hub()->m_sigGetThreeStarCondition, request);
      flag = got.first;
      EXPECT_TRUE(got.second.data.empty());
    } else if (key == "IDR_URL_SAVE_THREE_STAR_CONDITION") {
      flag = Run(&DataWeb::DoSaveThreeStarCondition, hub()->m_sigSaveThreeStarCondition, request).first;
      // The request's JSON must arrive at the service unchanged.
      EXPECT_EQ("{\"name\":\"n\"}", service_->RequestsFor(c.key).back().body);
    } else {
      flag = Run(&DataWeb::DoDeleteThreeStarCondition, hub()->m_sigDeleteThreeStarCondition, request).first;
      EXPECT_EQ("POST", service_->RequestsFor(c.key).back().method);
    }
    EXPECT_EQ(c.flag, flag);
  }
}

TEST_F(ThreeStarStepTest, MalformedRepliesDeliverFlagZeroWithTheStepsLine) {
  // The last body would succeed with status 200, so its failure comes from the HTTP status 500
  // alone. A status of true does not count as 1.
  const std::pair<std::string, int> replies[] = {
      {"not json at all", 200},
      {R"([{"status":1}])", 200},
      {R"({"status":true,"data":{}})", 200},
      {R"({"status":1,"data":{}})", 500},
  };
  for (const auto& [body, http] : replies) {
    SCOPED_TRACE(body);
    // Save and Detail read different keys, so the same reply is scripted for each; Detail does its
    // own scripting.
    ASSERT_TRUE(service_->Script("IDR_URL_SAVE_THREE_STAR_CONDITION", Reply(body, http)));
    const HttpRequestInfo save =
        PostRequest(L"IDR_URL_SAVE_THREE_STAR_CONDITION", L"{\"token\":\"" +
                                                              Utf8ToWide(webapi_testing::kToken) + L"\"}");
    EXPECT_EQ(0, Run(&DataWeb::DoSaveThreeStarCondition, hub()->m_sigSaveThreeStarCondition, save).first);
    auto [ok, rsp] = Detail(body, http);
    EXPECT_EQ(0, ok);
    EXPECT_TRUE(rsp.herostock.empty());
    // The line for a failed transfer is expected just for the 500 reply.
    if (http != 200) {
      EXPECT_TRUE(HasFailureLine("DataWeb::DoSaveThreeStarCondition", http, save));
      EXPECT_TRUE(HasFailureLine("DataWeb::DoGetThreeStarDetail", http, rsp));
    }
    // Of these replies this is the one that is not JSON, and the parse line is looked up together
    // with the text received.
    if (body == "not json at all") {
      EXPECT_TRUE(HasParseLine("DataWeb::DoSaveThreeStarCondition", body));
      EXPECT_TRUE(HasParseLine("DataWeb::DoGetThreeStarDetail", body));
    }
  }
  // This body alone gives flag 1, as the table of the test above shows, so the 0 below comes from
  // the delay.
  HttpReply stalled = Reply(R"({"status":1})");
  stalled.stall = 7000ms;
  ASSERT_TRUE(service_->Script("IDR_URL_GET_THREE_STAR_CONDITION", stalled));
  const HttpRequestInfo request = Request(L"IDR_URL_GET_THREE_STAR_CONDITION");
  EXPECT_EQ(0, Run(&DataWeb::DoGetThreeStarCondition, hub()->m_sigGetThreeStarCondition, request).first);
  // The code in the line is 0 because no HTTP status arrived before the step gave up.
  EXPECT_TRUE(HasFailureLine("DataWeb::DoGetThreeStarCondition", 0, request));
}

}  // namespace
}  // namespace qrvl_testing::web
