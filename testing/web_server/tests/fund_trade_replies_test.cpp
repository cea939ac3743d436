// The fake web service's trade records, joint operations and trade outcomes of a fund, read
// through the client's own decoders: every holding status on known securities, the two
// partners with their stocks, one outcome record whose buckets add up to its totals.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <set>
#include <string>

#include "testing/web_server/canned_replies.h"
#include "testing/web_server/fund_trade_replies.h"
#include "webapi/holders_reply_parsers.h"

namespace qrvl_testing::web {
namespace {

// Both tests fetch a reply through Ask, which takes the response type explicitly and the decoder
// and its acceptance rule from the form. The trade records are compared one by one with
// FakeTradeRecords for the same holder id, while joint operations and outcomes are held to fixed
// values and sums. A default context is enough, as these replies must be filled without a seeded
// market.
template <class Reply, class Form>
Reply Ask(const char* key, const std::string& target, const Form& form) {
  RecordedRequest request;
  request.target = target;
  const HttpReply reply = CannedReply(key, request, CannedContext());
  rapidjson::Document root;
  Reply rsp;
  EXPECT_FALSE(root.Parse(reply.body.c_str()).HasParseError()) << reply.body;
  EXPECT_TRUE(webstep::Accepts(form.rule, root)) << reply.body;
  form.decode(root, rsp);
  return rsp;
}

TEST(FundTradeRepliesTest, TradeRecordsOfEveryStatusOnKnownSecurities) {
  const auto rsp = Ask<data_web_signal::GetCirHolderHoldRecordListRsp>(
      "IDR_URL_GET_CIR_HOLDER_HOLD_RECORD", "/api/get_cir_holder_hold_record?productsid=&holderid=80010003&holderdirections=",
      holders::HoldRecordListForm());
  const auto expected = FakeTradeRecords(80010003);
  // Fatal on purpose: the loop indexes both lists by the same i, so unequal lengths would read
  // past the shorter one.
  ASSERT_EQ(rsp.records.size(), expected.size());
  std::set<int32_t> statuses;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& r = rsp.records[i];
    statuses.insert(r.holdingStatus);
    EXPECT_EQ(r.stockId, expected[i].stockId);
    EXPECT_EQ(r.holdingStatus, expected[i].status);
    EXPECT_EQ(r.changeVolume, expected[i].change);
    EXPECT_EQ(r.holderId, 80010003);
    EXPECT_EQ(r.attentionId, -1);  // null: not followed
    // The figure has travelled through reply text, so it is compared with a tolerance and not
    // exactly.
    EXPECT_NEAR(r.holdingShareValue, expected[i].cost, 1e-3);
    EXPECT_EQ(r.startEndDateInt, expected[i].startDate);
    EXPECT_FALSE(r.productsName.empty());
    // Dates are packed as yyyymmdd: 20261031 / 100 % 100 gives month 10 and 20261031 % 100 gives
    // day 31. The check does not know month lengths.
    const int32_t month = r.startEndDateInt / 100 % 100, day = r.startEndDateInt % 100;
    EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31) << r.startEndDateInt;
  }
  // Set equality works both ways: a missing status fails, and so does one outside 0 to 4.
  EXPECT_EQ(statuses, (std::set<int32_t>{0, 1, 2, 3, 4}));
  // Another fund: other figures on the same shape.
  EXPECT_NE(FakeTradeRecords(80010004)[0].quantity, expected[0].quantity);
}

TEST(FundTradeRepliesTest, TwoJointOperationsAndOneOutcomeRecord) {
  const auto joint = Ask<data_web_signal::GetCirHolderJointOperationListRsp>(
      "IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST", "/api/get_cir_holder_joint_operation_list?holderid=80010003",
      holders::JointOperationListForm());
  ASSERT_EQ(joint.data.size(), 2u);
  // One partner is followed and the other is not, so both forms of the attention id pass through
  // the decoder.
  EXPECT_NE(joint.data[0].attentionId, -1);
  EXPECT_EQ(joint.data[1].attentionId, -1);
  ASSERT_EQ(joint.data[0].operateStockList.size(), 2u);
  // The code is compared as text, so its leading zeros must survive.
  EXPECT_EQ(joint.data[0].operateStockList[1].stockCode, L"000858");
  EXPECT_EQ(joint.data[0].operateStockList[1].stockName, L"五粮液");
  EXPECT_EQ(joint.data[1].commonStockNum, 1);

  const auto outcome = Ask<data_web_signal::GetCirHolderReturnInvestListRsp>(
      "IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST",
      "/api/get_cir_holder_return_invest_list?holderid=80010003&companyid=26670001&productsid=80010010&holderlinkstype=0",
      holders::ReturnInvestListForm());
  ASSERT_EQ(outcome.data.size(), 1u);
  const auto& r = outcome.data[0];
  EXPECT_EQ(r.updateTime, L"2026-10-31");
  EXPECT_EQ(r.loss, r.loss20 + r.loss50 + r.lossBeyond50);
  EXPECT_EQ(r.profit, r.profit20 + r.profit50 + r.profitBeyond50);
  // All-zero buckets would satisfy the sums above, so one bucket on each side must be positive.
  EXPECT_GT(r.loss20, 0);
  EXPECT_GT(r.profitBeyond50, 0);
}

}  // namespace
}  // namespace qrvl_testing::web
