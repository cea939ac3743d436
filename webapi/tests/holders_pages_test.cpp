// The holder pages' replies (top-10 holders, base information, last positions, trade record,
// seasons), the attention changes and the holder-change series, against the local web service.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "webapi/data_web.h"
#include "webapi/tests/holders_test_support.h"
#include "webapi/tests/web_test_env.h"

namespace qrvl_testing::web {
namespace {

using namespace data_web_signal;
using Hub = DataSignalHub;

// Drives the holder operations of DataWeb against a local web service and checks the success flag
// together with the decoded record. A test scripts one reply for a URL key and starts the
// operation, and Exchange returns the record that carries the request's identifier on the matching
// hub signal. PassThrough serves operations that take a ready request; the others return their
// identifier themselves. Many checks turn on JSON kinds, since some replies need the status as the
// text "1" and others as the number 1. The last test clears the scripts and reads the service's
// own answers.
class HolderPagesTest : public HoldersWebTest {
 protected:
  template <class Rsp>
  Arrival<Rsp> PassThrough(const char* key, const std::string& body,
                           void (DataWeb::*operation)(const HttpRequestInfo&),
                           HubSignal<Rsp> signal) {
    const std::wstring wkey(key, key + std::char_traits<char>::length(key));
    return Exchange<Rsp>(
        key, body,
        [&](DataWeb* web) {
          CParamTemplate params;
          const HttpRequestInfo request = web->NewRequest(wkey.c_str(), params);
          (web->*operation)(request);
          // The catcher learns this identifier after the lambda returns. A record that arrives in
          // between is held by the catcher and matched once Want names the identifier.
          return request.id;
        },
        signal);
  }

  Arrival<GetStockTop10HoldersRsp> Top10(const std::string& body) {
    return PassThrough("IDR_URL_GET_SM_STOCK_TOP10_HOLDERS", body,
                       &DataWeb::GetLastSeasonTop10Holders, &Hub::m_sigGetLastSeasonTop10Holders);
  }
  Arrival<GetCirHolderBaseInfoRsp> BaseInfo(const std::string& body) {
    return PassThrough("IDR_URL_GET_CIRHOLDER_BASE_INFO", body, &DataWeb::GetCirHolderBaseInfo,
                       &Hub::m_sigGetCirHolderBaseInfo);
  }
  Arrival<GetCirHolderSeasonsRsp> Seasons(const std::string& body) {
    return PassThrough("IDR_URL_GET_CIRHOLDER_QUARTER", body, &DataWeb::GetCirHolderSeasons,
                       &Hub::m_sigGetCirHolderSeasons);
  }
  Arrival<GetCirHolderChangeZbDataRsp> Changes(const std::string& body) {
    return Exchange<GetCirHolderChangeZbDataRsp>(
        "IDR_URL_GET_CIR_CHANGE_ZB_DATA", body,
        [](DataWeb* w) { return w->GetCirHolderChangeZbData(100600519, 7); },
        &Hub::m_sigGetCirHolderChangeZbData);
  }
};

// A security id splits into a market part and a six-digit code: 100600519 gives market 1 and code
// 600519, and 200000001 gives market 0 and code 000001 with its leading zeros. The seven-digit
// third id still yields a holder, of which the retail flag alone is checked.
TEST_F(HolderPagesTest, TopTenHoldersTakeTheirStockFromTheSecurityIdAndOnlyANumberAsRetailFlag) {
  const auto got = Top10(R"({"status":"1","data":[
      {"stockId":100600519,"name":"香港中央结算有限公司","orgCode":12,"holdNum":987654321012,
       "isRetail":0},
      {"stockId":200000001,"name":"某私募","isRetail":1},
      {"stockId":1000002,"name":"乙","isRetail":true}]})");
  EXPECT_EQ(1, got.flag);
  ASSERT_EQ(3u, got.rsp.holders.size());
  const auto& first = got.rsp.holders[0];
  EXPECT_EQ(1, first.market);
  EXPECT_EQ("600519", first.code);
  EXPECT_EQ(12, first.orgCode);
  EXPECT_EQ(987654321012, first.holdNum);
  EXPECT_FALSE(first.isRetail);
  EXPECT_FALSE(first.name.empty());
  EXPECT_EQ(0, got.rsp.holders[1].market);
  EXPECT_EQ("000001", got.rsp.holders[1].code);
  EXPECT_TRUE(got.rsp.holders[1].isRetail);
  EXPECT_FALSE(got.rsp.holders[2].isRetail) << "true is not the number the flag is read from";
}

// Flag and list follow separate rules. In these cases a status that is present and not null gives
// flag 1, while the list is filled for the text "1" together with an array. The numeric status 1
// beside a filled array therefore succeeds with nothing in it, and a null or absent status, or an
// array as the root, gives 0.
TEST_F(HolderPagesTest, TopTenAndSeasonsSucceedEmptyOnAnotherStatusOrWithoutData) {
  struct Case {
    const char* body;
    int flag;
  };
  const Case cases[] = {
      {R"({"status":"0","data":[{"stockId":100600519}]})", 1},
      {R"({"status":"1"})", 1},
      {R"({"status":"1","data":{"0":{}}})", 1},
      {R"({"status":1,"data":[{"YEAR":2026}]})", 1},
      {R"({"status":null,"data":[{"YEAR":2026}]})", 0},
      {R"({"data":[{"YEAR":2026}]})", 0},
      {R"([{"status":"1"}])", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto top = Top10(c.body);
    EXPECT_EQ(c.flag, top.flag);
    EXPECT_TRUE(top.rsp.holders.empty());
    const auto seasons = Seasons(c.body);
    EXPECT_EQ(c.flag, seasons.flag);
    EXPECT_TRUE(seasons.rsp.seasons.empty());
  }
  const auto seasons =
      Seasons(R"({"status":"1","data":[{"YEAR":2026,"QUARTER":3},{"YEAR":2026,"QUARTER":2}]})");
  EXPECT_EQ(1, seasons.flag);
  ASSERT_EQ(2u, seasons.rsp.seasons.size());
  EXPECT_EQ(2026, seasons.rsp.seasons[0].year);
  EXPECT_EQ(3, seasons.rsp.seasons[0].quarter);
  EXPECT_EQ(2, seasons.rsp.seasons[1].quarter);
}

TEST_F(HolderPagesTest, BaseInformationNeedsBothBlocksAndKeepsTheLaterWeightOfAnIndustry) {
  const auto got = BaseInfo(R"({"status":"1","data":{
      "holder":{"firstDeclareDate":"2019-04-30","firstEndDate":"2019-03-31",
        "holderName":"Alpha Fund","holderNameDigest":"AF","latestDeclareDate":"2026-10-30",
        "latestEndDate":"2026-09-30","orgCode":80012345,"orgType":"PE"},
      "stat":{"avgProfitRatio":0.21,"maxProfitRatio":1.8,
        "profitStat":{"negativeProfitRatio":3,"lteThirtyProfitRatio":5,
          "lteHundredProfitRatio":2,"gtHundredProfitRatio":1},
        "industryStat":[{"industry":"Banks","weight":30},{"industry":"Liquor","weight":20},
          {"industry":"Banks","weight":45}]}}})");
  EXPECT_EQ(1, got.flag);
  const auto& r = got.rsp;
  EXPECT_EQ("2019-04-30", r.firstDeclareDate);
  EXPECT_EQ("2019-03-31", r.firstEndDate);
  EXPECT_EQ("Alpha Fund", r.holderName);
  EXPECT_EQ("AF", r.holderNameDigest);
  EXPECT_EQ("2026-10-30", r.latestDeclareDate);
  EXPECT_EQ("2026-09-30", r.latestEndDate);
  EXPECT_EQ(80012345, r.orgCode);
  EXPECT_EQ("PE", r.orgType);
  EXPECT_DOUBLE_EQ(0.21, r.avgProfitRatio);
  EXPECT_DOUBLE_EQ(1.8, r.maxProfitRatio);
  EXPECT_EQ(3, r.negativeProfitRatio);
  EXPECT_EQ(5, r.lteThirtyProfitRatio);
  EXPECT_EQ(2, r.lteHundredProfitRatio);
  EXPECT_EQ(1, r.gtHundredProfitRatio);
  // The industries become a map keyed by name, so a repeated name keeps one entry. Banks comes
  // with 30 and later with 45 and ends at 45, neither summed to 75 nor left at the first value.
  EXPECT_EQ((std::map<std::string, int32_t>{{"Banks", 45}, {"Liquor", 20}}), r.industryStat);

  // A missing block, a "data" of another kind and a status other than the text "1" each fail the
  // whole reply. The first body does carry a holder name, yet the record's name must stay empty:
  // partly read data may not travel with flag 0.
  for (const char* refused : {R"({"status":"1","data":{"holder":{"holderName":"A"}}})",
                              R"({"status":"1","data":{"stat":{}}})",
                              R"({"status":"1","data":[]})", R"({"status":"1"})",
                              R"({"status":1,"data":{"holder":{},"stat":{}}})",
                              R"({"status":"0","data":{"holder":{},"stat":{}}})"}) {
    SCOPED_TRACE(refused);
    const auto failed = BaseInfo(refused);
    EXPECT_EQ(0, failed.flag);
    EXPECT_TRUE(failed.rsp.holderName.empty());
  }
}

TEST_F(HolderPagesTest, PositionsAndTradesReadThePagingBlockAndTruncateShareCounts) {
  // The fragment's last brace closes the root object that the status prefix opens. Both operations
  // get the same text, so differences between their records come from the decoding.
  const std::string data = R"("data":{"total":41,"pages":3,"pageNum":2,"pageSize":20,"size":20,
      "prePage":1,"nextPage":3,"isFirstPage":false,"isLastPage":1,"hasPreviousPage":true,
      "hasNextPage":true,"list":[{"stockId":100600519,"holdNum":1234.9,"declareClosePrice":1680.5,
        "declareDate":"2026-10-30","endDate":"2026-09-30","holderRetailNum":3,
        "holderForeignNum":1,"holdDirection":"2","industry":"Liquor","highestProfitRatio":0.4,
        "orgCode":80012345,"holderName":"Alpha","profitRatio":-0.1},
      {"stockId":200000001,"holdNum":-7.9,"addNum":500}]}})";
  const auto pos = PassThrough("IDR_URL_GET_CIRHOLDER_LAST_POSITION", "{\"status\":\"1\"," + data,
                               &DataWeb::GetCirHolderLastPosition,
                               &Hub::m_sigGetCirHolderLastPosition);
  EXPECT_EQ(1, pos.flag);
  EXPECT_EQ(41, pos.rsp.total);
  EXPECT_EQ(3, pos.rsp.pages);
  EXPECT_EQ(2, pos.rsp.pageNum);
  EXPECT_EQ(3, pos.rsp.nextPage);
  EXPECT_FALSE(pos.rsp.isFirstPage);
  EXPECT_FALSE(pos.rsp.isLastPage) << "a flag is true only for the JSON literal";
  EXPECT_TRUE(pos.rsp.hasPreviousPage);
  ASSERT_EQ(2u, pos.rsp.list.size());
  const auto& p = pos.rsp.list[0];
  // Share counts are cut toward zero: 1234.9 becomes 1234, and the second entry's -7.9 becomes -7,
  // where rounding down would give -8. An absent count, such as addNum here, reads as 0.
  EXPECT_EQ(1234, p.holdNum);
  EXPECT_EQ(0, p.addNum);
  EXPECT_DOUBLE_EQ(1680.5, p.declareClosePrice);
  EXPECT_EQ("2", p.holdDirection);
  EXPECT_EQ(3, p.holderRetailNum);
  EXPECT_EQ(1, p.market);
  EXPECT_EQ("600519", p.code);
  EXPECT_EQ(-7, pos.rsp.list[1].holdNum);
  EXPECT_EQ(500, pos.rsp.list[1].addNum);

  const auto trades = PassThrough("IDR_URL_GET_CIRHOLDER_TRADE_RECORD",
                                  "{\"status\":\"1\"," + data, &DataWeb::GetCirHolderTradeRecord,
                                  &Hub::m_sigGetCirHolderTradeRecord);
  EXPECT_EQ(1, trades.flag);
  EXPECT_EQ(20, trades.rsp.size);
  ASSERT_EQ(2u, trades.rsp.list.size());
  // The trade record holds orgCode as text although the reply sends a number. An entry without the
  // member gets "0" and not an empty string.
  EXPECT_EQ("80012345", trades.rsp.list[0].orgCode);
  EXPECT_EQ("0", trades.rsp.list[1].orgCode);
  EXPECT_EQ("Alpha", trades.rsp.list[0].holderName);
  EXPECT_DOUBLE_EQ(-0.1, trades.rsp.list[0].profitRatio);
  EXPECT_EQ(1234, trades.rsp.list[0].holdNum);

  for (const char* refused : {R"({"status":"1"})", R"({"status":"1","data":null})",
                              R"({"status":1,"data":{"list":[{}]}})"}) {
    SCOPED_TRACE(refused);
    const auto failed =
        PassThrough("IDR_URL_GET_CIRHOLDER_LAST_POSITION", refused,
                    &DataWeb::GetCirHolderLastPosition, &Hub::m_sigGetCirHolderLastPosition);
    EXPECT_EQ(0, failed.flag);
    EXPECT_TRUE(failed.rsp.list.empty());
  }
}

TEST_F(HolderPagesTest, ATransferFailureLogsTheStepStatusAndUrlWithoutTheQuery) {
  // The log can already hold text from earlier exchanges. Remembering its length limits both
  // searches below to what this request adds, so the check for an absent code cannot trip over
  // older lines.
  const size_t before = webapi_testing::LogText().size();
  const auto got = Exchange<GetCirHolderBaseInfoRsp>(
      "IDR_URL_GET_CIRHOLDER_BASE_INFO", JsonReply("{}", 503),
      [](DataWeb* web) {
        CParamTemplate params;
        params.SetParam(L"CODE", L"80012345");
        const HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_CIRHOLDER_BASE_INFO", params);
        web->GetCirHolderBaseInfo(request);
        return request.id;
      },
      &Hub::m_sigGetCirHolderBaseInfo);
  EXPECT_EQ(0, got.flag);
  const std::string log = webapi_testing::LogText().substr(before);
  EXPECT_NE(std::string::npos, log.find("DataWeb::DoGetCirHolderBaseInfo | 数据获取失败，503, "));
  EXPECT_EQ(std::string::npos, log.find("80012345"));
}

// The data text is a comma-separated list of date-amount items. An item puts its amount at its
// date and a 0 at the last quarter end strictly before it: 20260515 adds 20260331, and 20260210
// goes back to 20251231. A change on a quarter end looks further back too, so 20260331 also adds
// 20251231.
TEST_F(HolderPagesTest, TheChangeSeriesGetsAZeroAtTheQuarterEndBeforeEachChange) {
  struct Case {
    const char* data;
    std::map<int32_t, int64_t> series;
  };
  // An added zero does not replace an amount: in the third case 20260515 leads to 20260331, which
  // keeps its 7. A repeated date keeps the later amount. "abc" and the empty field in "--5" read
  // as 0, a third field is dropped so that "9-1" gives 9, and items that are empty or lack a dash
  // add nothing.
  const Case cases[] = {
      {"20260515-100", {{20260331, 0}, {20260515, 100}}},
      {"20260210-5", {{20251231, 0}, {20260210, 5}}},
      {"20260331-7,20260515-3", {{20251231, 0}, {20260331, 7}, {20260515, 3}}},
      {"20260815-2,20261120-4", {{20260630, 0}, {20260815, 2}, {20260930, 0}, {20261120, 4}}},
      {"20260515-abc", {{20260331, 0}, {20260515, 0}}},
      {"20260515-1,20260515-2", {{20260331, 0}, {20260515, 2}}},
      {"20260515--5", {{20260331, 0}, {20260515, 0}}},
      {"20260515-9-1,,20260601,x", {{20260331, 0}, {20260515, 9}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const auto got = Changes(std::string(R"({"status":1,"data":")") + c.data + "\"}");
    EXPECT_EQ(1, got.flag);
    EXPECT_EQ(c.series, got.rsp.data);
  }
  // An empty text was accepted above as an empty series, but "data" that is missing, null or a
  // number fails. The status has to be the number here, the reverse of the base information.
  for (const char* refused :
       {R"({"status":1})", R"({"status":1,"data":null})", R"({"status":"1","data":"20260515-1"})",
        R"({"status":1,"data":20260515})"}) {
    SCOPED_TRACE(refused);
    const auto failed = Changes(refused);
    EXPECT_EQ(0, failed.flag);
    EXPECT_TRUE(failed.rsp.data.empty());
  }
}

// The number 1 as status is enough for flag 1, with or without "data". Identifiers that the reply
// omits or sends as null stay at -1, so success has to be read from the flag and not from them.
TEST_F(HolderPagesTest, AttentionChangesRestOnTheStatusAlone) {
  const auto add = [&](const std::string& body) {
    return Exchange<CirHolderAddAttentionRsp>(
        "IDR_UR_CIR_HOLDER_ADD_ATTENTION", body,
        [](DataWeb* w) { return w->CirHolderAddAttention(1, 7, 100600519); },
        &Hub::m_sigCirHolderAddAttention);
  };
  const auto del = [&](const std::string& body) {
    return Exchange<CirHolderDelAttentionRsp>(
        "IDR_URL_GET_CIR_HOLDER_DEL_ATTENTION", body,
        [](DataWeb* w) { return w->CirHolderDelAttention(17); },
        &Hub::m_sigCirHolderDelAttention);
  };
  auto got = add(R"({"status":1})");
  EXPECT_EQ(1, got.flag);
  EXPECT_EQ(-1, got.rsp.attentionId);
  EXPECT_EQ(-1, got.rsp.holderId);
  EXPECT_EQ(-1, got.rsp.stockId);

  got = add(R"({"status":1,"data":{"id":17,"holderId":7,"stockId":null}})");
  EXPECT_EQ(1, got.flag);
  EXPECT_EQ(17, got.rsp.attentionId);
  EXPECT_EQ(7, got.rsp.holderId);
  EXPECT_EQ(-1, got.rsp.stockId);
  // The reply's own "id" of 17 goes to attentionId. The catcher matches on the record's id, so
  // overwriting that field would make the record unrecognisable and let the wait run out.
  EXPECT_GT(got.rsp.id, 0) << "the head's identifier stays the request's";

  EXPECT_EQ(0, add(R"({"status":"1","data":{"id":17}})").flag);
  EXPECT_EQ(0, add(R"({"status":0})").flag);

  auto removed = del(R"({"status":1,"data":{"holderId":7,"stockId":100600519}})");
  EXPECT_EQ(1, removed.flag);
  EXPECT_EQ(7, removed.rsp.holderId);
  EXPECT_EQ(100600519, removed.rsp.stockId);
  removed = del(R"({"status":1})");
  EXPECT_EQ(1, removed.flag);
  EXPECT_EQ(-1, removed.rsp.holderId);
  // Flag 0, and not the -1 of an empty Arrival, shows that an unreadable body still produces a
  // record under the request's identifier.
  EXPECT_EQ(0, del("not json").flag);
}

TEST_F(HolderPagesTest, TheLocalServiceAnswersTheHolderPagesWithRepliesTheClientAccepts) {
  service_->ClearScripts();
  const auto run = [&](const wchar_t* key, void (DataWeb::*operation)(const HttpRequestInfo&),
                       auto catcher) {
    CParamTemplate params;
    const HttpRequestInfo request = web_->NewRequest(key, params);
    // The identifier is known before the operation starts, so the catcher is told first and no
    // early record has to be held.
    catcher->Want(request.id);
    (web_.get()->*operation)(request);
    return catcher->Wait();
  };
  ArrivalCatcher<GetStockTop10HoldersRsp> top(&Hub::m_sigGetLastSeasonTop10Holders);
  const auto holders =
      run(L"IDR_URL_GET_SM_STOCK_TOP10_HOLDERS", &DataWeb::GetLastSeasonTop10Holders, &top);
  // Wait gives up after 20 seconds with an empty optional, hence the fatal check before the result
  // is dereferenced, here and in the blocks below.
  ASSERT_TRUE(holders);
  EXPECT_EQ(1, holders->flag);
  EXPECT_FALSE(holders->rsp.holders.empty());
  ArrivalCatcher<GetCirHolderBaseInfoRsp> base(&Hub::m_sigGetCirHolderBaseInfo);
  const auto info = run(L"IDR_URL_GET_CIRHOLDER_BASE_INFO", &DataWeb::GetCirHolderBaseInfo, &base);
  ASSERT_TRUE(info);
  EXPECT_EQ(1, info->flag);
  EXPECT_FALSE(info->rsp.holderName.empty());
  ArrivalCatcher<GetCirHolderLastPositionRsp> last(&Hub::m_sigGetCirHolderLastPosition);
  const auto positions =
      run(L"IDR_URL_GET_CIRHOLDER_LAST_POSITION", &DataWeb::GetCirHolderLastPosition, &last);
  ASSERT_TRUE(positions);
  EXPECT_EQ(1, positions->flag);
  EXPECT_FALSE(positions->rsp.list.empty());
  ArrivalCatcher<GetCirHolderTradeRecordRsp> trade(&Hub::m_sigGetCirHolderTradeRecord);
  const auto trades =
      run(L"IDR_URL_GET_CIRHOLDER_TRADE_RECORD", &DataWeb::GetCirHolderTradeRecord, &trade);
  ASSERT_TRUE(trades);
  EXPECT_EQ(1, trades->flag);
  EXPECT_FALSE(trades->rsp.list.empty());
  ArrivalCatcher<GetCirHolderSeasonsRsp> quarter(&Hub::m_sigGetCirHolderSeasons);
  const auto seasons = run(L"IDR_URL_GET_CIRHOLDER_QUARTER", &DataWeb::GetCirHolderSeasons, &quarter);
  ASSERT_TRUE(seasons);
  EXPECT_EQ(1, seasons->flag);
  EXPECT_FALSE(seasons->rsp.seasons.empty());
}

}  // namespace
}  // namespace qrvl_testing::web
