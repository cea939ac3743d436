// The strategy page's get_data answer over a small store: the exact script for known, unknown
// and malformed elements, the requests that get none, and page texts that stay text.
#include <gtest/gtest.h>

#include <map>

#include "panels/market/overview/webpages/get_data_answer.h"

namespace webpages_test {
namespace {

using webpages::GetDataResult;

// Plays the quote store: fills the quote and returns true for three securities, false for the
// rest. Its market numbers fix the prefix mapping the tests expect: sh is 1, sz is 0 and block is
// 8.
bool StoreFixture(int16_t market, const std::string& code, data_center::structs::HStockHq* quote) {
  struct Stored {
    double price;
    int64_t volume;
    double amount, net, ratio;
  };
  // The values probe the two-decimal output: 1234567.891 becomes 1234567.89, -2345.678 becomes
  // -2345.68, and -0.005 becomes -0.01 because its double lies slightly beyond the half. The first
  // volume does not fit in 32 bits.
  static const std::map<std::pair<int16_t, std::string>, Stored> store = {
      {{1, "600000"}, {10.5, 123456789012LL, 1234567.891, -2345.678, 1.234}},
      {{0, "000001"}, {9.876, 500, 0.0, 12.0, -0.005}},
      {{8, "880301"}, {1234.5, 7, 88.888, 0.0, 0.0}},
  };
  auto it = store.find({market, code});
  if (it == store.end()) return false;
  quote->dNowPrice = it->second.price;
  quote->lVolume = it->second.volume;
  quote->dAmount = it->second.amount;
  quote->mfFlow.dFlowTotal = it->second.net;
  quote->mfFlow.dTotalPercent = it->second.ratio;
  return true;
}

// The arguments are pasted in as raw JSON, so a test can pass a value of the wrong type. That is
// why the default callback carries its own quotes and reqid its leading comma; an empty reqid
// drops the member.
std::string Request(const std::string& stocks, const std::string& callback = R"("cb.onData")",
                    const std::string& reqid = R"(,"reqid":"7")") {
  return R"({"type":"get_data","data":{"stock":)" + stocks + R"(,"callback":)" + callback + reqid + "}}";
}

TEST(GetDataAnswerTest, AnswersKnownSecuritiesInTheirOrderAndSkipsTheRest) {
  // The first case asks for six elements and gets three entries, in the order asked; "SH" in
  // capitals is not a known prefix. In the cases with a second point, the element is looked up as
  // 600000 but echoed whole, so the text behind that point has to be escaped for the script.
  struct Case {
    const char* what;
    std::string json;
    GetDataResult result;
    std::string script;
  } cases[] = {
      {"sh, sz and block; an unknown code; an element without a point; an unknown prefix",
       Request(R"(["sh.600000","sz.000001","block.880301","sh.999999","600000","SH.600000"])"),
       GetDataResult::kAnswered,
       R"(cb.onData("id=7;sh.600000,10.50,123456789012,1234567.89,-2345.68,1.23;sz.000001,9.88,500,0.00,12.00,-0.01;)"
       R"(block.880301,1234.50,7,88.89,0.00,0.00;");)"},
      {"all unknown", Request(R"(["sh.999999"])"), GetDataResult::kAnswered, R"(cb.onData("id=7;");)"},
      {"no reqid, a number for one", Request(R"([])", R"("f")", ""), GetDataResult::kAnswered, R"(f("id=;");)"},
      {"a numeric reqid", Request(R"([])", R"("f")", R"(,"reqid":12)"), GetDataResult::kAnswered, R"(f("id=12;");)"},
      {"a quote in an element stays inside the string", Request(R"(["sh.600000.\"x"])"), GetDataResult::kAnswered,
       R"(cb.onData("id=7;sh.600000.\"x,10.50,123456789012,1234567.89,-2345.68,1.23;");)"},
      {"markup and a line separator in an element stay text", Request("[\"sh.600000.</script>\xE2\x80\xA8\"]"),
       GetDataResult::kAnswered,
       R"(cb.onData("id=7;sh.600000.\u003c/script>\u2028,10.50,123456789012,1234567.89,-2345.68,1.23;");)"},
      {"a callback that is code", Request(R"(["sh.600000"])", R"("x);alert(1);//")"), GetDataResult::kBadCallback, ""},
      {"a callback that is not text", Request(R"(["sh.600000"])", "{}"), GetDataResult::kBadCallback, ""},
      {"another type", R"({"type":"get_user","data":{"stock":[],"callback":"f"}})", GetDataResult::kNotGetData, ""},
      {"no callback", R"({"type":"get_data","data":{"stock":[]}})", GetDataResult::kNotGetData, ""},
      {"stocks not a list", Request(R"("sh.600000")"), GetDataResult::kNotGetData, ""},
      {"data not an object", R"({"type":"get_data","data":[1]})", GetDataResult::kNotGetData, ""},
      {"not JSON", "{\"type\":\"get_data\"", GetDataResult::kNotGetData, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts empty for each case, so a refused request must also leave the output untouched to
    // match "".
    std::string script;
    EXPECT_EQ(c.result, webpages::GetDataScript(c.json, &StoreFixture, &script));
    EXPECT_EQ(c.script, script);
  }
}

TEST(GetDataAnswerTest, AnEntryTooLongForItsRoomIsLeftOutAndTheOthersStay) {
  // The element is 10 + 600 = 610 characters long. Its code 600000 is in the store, so only the
  // length can be the reason it is missing from the answer.
  const std::string long_element = "sh.600000." + std::string(600, 'x');
  std::string script;
  ASSERT_EQ(GetDataResult::kAnswered,
            webpages::GetDataScript(Request(R"([")" + long_element + R"(","sz.000001"])"), &StoreFixture, &script));
  EXPECT_EQ(R"(cb.onData("id=7;sz.000001,9.88,500,0.00,12.00,-0.01;");)", script);
}

// A name may hold ASCII letters, digits, "_", "$" and points, but may not begin with a digit or a
// point. A point at the end passes, while a trailing newline must fail, so the whole text has to
// be matched.
TEST(GetDataAnswerTest, CallbackNames) {
  for (const char* good : {"f", "_f", "$", "a.b.c", "cb1", "A$_9."}) EXPECT_TRUE(webpages::IsCallbackName(good)) << good;
  for (const char* bad : {"", "1f", ".f", "f()", "a b", "x);alert(1);//", "f\n", "a-b", "\xe5\x9b\x9e"}) {
    EXPECT_FALSE(webpages::IsCallbackName(bad)) << bad;
  }
}

}  // namespace
}  // namespace webpages_test
