// The fake web service's fund list: pages of the sixty funds in the order asked, read through the
// client's own decoder; the series list when the linked holders are asked.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "testing/web_server/canned_replies.h"
#include "testing/web_server/fund_page_replies.h"
#include "webapi/holders_reply_parsers.h"

namespace qrvl_testing::web {
namespace {

// Each test builds a target with Query, passes it to Ask and compares the decoded page with the
// order it asked for or with the FakeFunds table. Ask calls CannedReply directly with a default
// context, then parses, checks and decodes the body. Its expectations are not fatal, so after a
// bad body it still returns a response, and callers assert the record count before they index.
data_web_signal::GetCirHolderDataPageListRsp Ask(const std::string& query) {
  RecordedRequest request;
  request.target = "/api/get_cir_holder_data_page_list?" + query;
  const HttpReply reply = CannedReply("IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST", request, CannedContext());
  rapidjson::Document root;
  data_web_signal::GetCirHolderDataPageListRsp rsp;
  EXPECT_FALSE(root.Parse(reply.body.c_str()).HasParseError()) << reply.body;
  EXPECT_TRUE(webstep::Accepts(holders::DataPageListForm().rule, root)) << reply.body;
  holders::DataPageListForm().decode(root, rsp);
  return rsp;
}

// The range is half open: 0 to 20 brings records 0 through 19. The arguments are pasted in
// unescaped, so they must be plain query text.
std::string Query(const char* links, int start, int end, const char* field, bool descending) {
  return std::string("holderlinkstype=") + links + "&holdertype=&limitstart=" + std::to_string(start) +
         "&limitend=" + std::to_string(end) + "&sortfiled=" + field +
         "&sortdirection=" + (descending ? "true" : "false") + "&filterstr=";
}

TEST(FundPageRepliesTest, PagesInTheAskedOrder) {
  const struct {
    const char* field;
    bool descending;
    double (*key)(const data_web_signal::CirHolderData&);
  } sorts[] = {
      {"stockCountOperate", true, [](const data_web_signal::CirHolderData& f) { return 1.0 * f.stockCountOperate; }},
      {"stockCountCurrentHold", false,
       [](const data_web_signal::CirHolderData& f) { return 1.0 * f.stockCountCurrentHold; }},
      {"successRate", true, [](const data_web_signal::CirHolderData& f) { return f.successRate; }},
      {"returnAvg", false, [](const data_web_signal::CirHolderData& f) { return f.returnAvg; }},
      {"holdMoneyCurrent", true, [](const data_web_signal::CirHolderData& f) { return f.holdMoneyCurrent; }},
      {"holdPeriodAvg", false, [](const data_web_signal::CirHolderData& f) { return f.holdPeriodAvg; }},
  };
  for (const auto& s : sorts) {
    SCOPED_TRACE(s.field);
    std::vector<data_web_signal::CirHolderData> all;
    // Three pages start at 0, 25 and 50. The last asks up to 75, past the sixty funds, so the
    // total of 60 below holds only if that page stops at ten records.
    for (int start = 0; start < 60; start += 25) {
      const auto page = Ask(Query("", start, start + 25, s.field, s.descending));
      EXPECT_EQ(60, page.total);
      EXPECT_EQ(start, page.limitStart);
      all.insert(all.end(), page.records.begin(), page.records.end());
    }
    ASSERT_EQ(60u, all.size());
    // is_sorted fails only when a later record belongs strictly before an earlier one, so equal
    // neighbours pass in both directions. Running it over the joined pages also checks the order
    // across page boundaries.
    const bool sorted = std::is_sorted(all.begin(), all.end(), [&s](const auto& a, const auto& b) {
      return s.descending ? s.key(b) < s.key(a) : s.key(a) < s.key(b);
    });
    EXPECT_TRUE(sorted);
    // A column of equal values would count as sorted, so the two ends must differ for the order to
    // mean anything.
    EXPECT_NE(s.key(all.front()), s.key(all.back()));
  }
}

TEST(FundPageRepliesTest, TheFundsAsTheyComeAndTheSeries) {
  const auto first = Ask(Query("", 0, 20, "", false));
  ASSERT_EQ(20u, first.records.size());
  EXPECT_EQ(60, first.total);
  const std::vector<FakeFund>& funds = FakeFunds(false);
  EXPECT_EQ(Utf8ToWide(funds[0].name), first.records[0].holderName);
  EXPECT_EQ(funds[3].operated, first.records[3].stockCountOperate);
  // Each comparison below adds 0 or 1, which makes these plain counts over the whole table and not
  // just the first page.
  int followed = 0, marked = 0, zero = 0, falling = 0;
  for (const FakeFund& f : funds) {
    followed += f.attentionId != -1;
    marked += f.hasNew != 0;
    zero += f.returnAvg == 0;
    falling += f.returnAvg < 0;
  }
  EXPECT_EQ(1, followed);
  EXPECT_EQ(2, marked);
  EXPECT_EQ(1, zero);
  EXPECT_GT(falling, 0);
  EXPECT_EQ(9001, first.records[2].attentionId);
  EXPECT_EQ(-1, first.records[1].attentionId);
  // Start 60 is one past the last fund, index 59, and must give an empty page that still parses.
  EXPECT_TRUE(Ask(Query("", 60, 80, "", false)).records.empty());
  const auto series = Ask(Query("1", 0, 10, "relatedFunds", true));
  ASSERT_EQ(10u, series.records.size());
  EXPECT_NE(std::wstring::npos, series.records[0].holderName.find(L"系列"));
  EXPECT_GT(series.records[0].relatedFunds, 0);
  EXPECT_EQ(L"高毅资产价值精选1号", first.records[0].holderName);
  EXPECT_EQ(Utf8ToWide(FakeFunds(true)[0].name), L"高毅资产价值系列");
}

}  // namespace
}  // namespace qrvl_testing::web
