// The login phase's reply decoders: case tables with their malformed replies.

#include "webapi/login_reply_parsers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"

namespace {

using data_center::CPTDBEngine;
using data_center::MarketCodeInfo;
using data_web_signal::BannerItem;
using data_web_signal::ZxgServerStock;

// The parsers take wide text, so the UTF-8 literals in the tables pass through here first.
// Expected values that end up in wide fields go the same way, which lets a table hold plain narrow
// strings.
std::wstring W(const std::string& utf8) { return Utf8ToWide(utf8); }

// The three code tables a watch-list reply is checked against.
class ZxgParserTest : public ::testing::Test {
 protected:
  // The first argument is the market number that comes back in each parsed stock: 600000 and
  // 600519 belong to 1, 000001 to 0 and 880301 to 8. The tests rely on what is absent as well:
  // 600001 is in no table and 000001 is not in market 1, so a reply naming either with the XSHG
  // suffix has nothing to match.
  void SetUp() override {
    auto entry = [](const char* code) {
      MarketCodeInfo e;
      e.sCode = code;
      e.shtType = 2;
      return e;
    };
    engine_.UpdateMarketCodes(1, 1, "C1", {entry("600000"), entry("600519")});
    engine_.UpdateMarketCodes(0, 1, "C0", {entry("000001")});
    engine_.UpdateMarketCodes(8, 1, "C8", {entry("880301")});
  }
  CPTDBEngine engine_;
};

// Builds one element of a reply's list, so that Item("000001.XSHE", 2) gives
// {"stockCode":"000001.XSHE","groupId":2}. The code is pasted in without JSON escaping, so it must
// not hold quotes or backslashes.
std::string Item(const std::string& code, int group = 1) {
  return "{\"stockCode\":\"" + code + "\",\"groupId\":" + std::to_string(group) + "}";
}

// Flattens the list to one string so that a single comparison covers the count, the order and the
// listed fields. Each stock reads order/order2:groupId:code@market and ends in a space, as in
// "2/2:2:000001@0 ", so expected texts need that last space too. An empty list gives an empty
// string.
std::string Describe(const std::vector<ZxgServerStock>& list) {
  std::string text;
  for (const ZxgServerStock& s : list) {
    text += std::to_string(s.order) + "/" + std::to_string(s.order2) + ":" +
            std::to_string(s.groupId) + ":" + WideToUtf8(s.code) + "@" + std::to_string(s.market) + " ";
  }
  return text;
}

// A stock is kept when the text after its dot names a market whose table holds the code. In the
// skip case seven items drop out: a lower-case suffix, no suffix, a doubled dot, an unknown code,
// a code of another market, a missing groupId and a numeric stockCode. The eighth, 600519.XSHG.X,
// is kept and still gets number 1. Numbering runs on across the groups in "data", and elements
// that are no object or have no list array are passed over.
TEST_F(ZxgParserTest, KeysMarketsSkipsAndRunningNumbers) {
  struct Case {
    const char* name;
    std::string reply;
    bool ok;
    const char* status;
    const char* list;
  } cases[] = {
      {"ThreeMarkets",
       "{\"status\":\"1\",\"data\":[{\"list\":[" + Item("600000.XSHG") + "," + Item("000001.XSHE", 2) +
           "," + Item("880301.BLOCK", 3) + "]}]}",
       true, "1", "1/1:1:600000@1 2/2:2:000001@0 3/3:3:880301@8 "},
      {"SkippedItemsDoNotAdvanceTheNumber",
       "{\"status\":\"1\",\"data\":[{\"list\":[" + Item("600000.xshg") + "," + Item("600000") + "," +
           Item("600000..XSHG") + "," + Item("600001.XSHG") + "," + Item("000001.XSHG") + "," +
           "{\"stockCode\":\"600519.XSHG\"}," + "{\"stockCode\":600519,\"groupId\":1}," +
           Item("600519.XSHG.X", 4) + "]}]}",
       true, "1", "1/1:4:600519@1 "},
      {"TwoGroupsNumberOn",
       "{\"status\":\"1\",\"data\":[{\"list\":[" + Item("600000.XSHG") + "," + Item("600519.XSHG") +
           "]},7,{\"list\":{}},{\"list\":[" + Item("000001.XSHE", 9) + "]}]}",
       true, "1", "1/1:1:600000@1 2/2:1:600519@1 3/3:9:000001@0 "},
      {"StatusZero", "{\"status\":\"0\",\"data\":[{\"list\":[" + Item("600000.XSHG") + "]}]}", true,
       "0", ""},
      {"DataNotAnArray", "{\"status\":\"1\",\"data\":{}}", true, "1", ""},
      {"NumberStatus", "{\"status\":1,\"data\":[]}", false, "", ""},
      {"NullStatus", "{\"status\":null}", false, "", ""},
      {"Malformed", "{\"status\":\"1\",\"data\":[", false, "", ""},
      {"RootArray", "[{\"status\":\"1\"}]", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list starts with two blank stocks and the status with stale text, so the empty values
    // expected for refused replies show that the parser clears both outputs before it gives up.
    std::vector<ZxgServerStock> list(2);
    std::wstring status = L"stale";
    // The result tells whether the reply could be read, not whether the service agreed: status "0"
    // gives true with an empty list, while the number 1 or null as status gives false.
    EXPECT_EQ(c.ok, ParseZxgListReply(W(c.reply), list, status, engine_));
    EXPECT_EQ(W(c.status), status);
    EXPECT_EQ(c.list, Describe(list));
  }
}

// Same idea for the other list type, in the form id:keywords:targetName:stockNum:type. The entry
// "8:KDJ:K:0:1 " shows the values for absent keys: stockNum falls back to 0 and type to 1.
std::string Describe(const std::vector<ZbListEntry>& list) {
  std::string text;
  for (const ZbListEntry& e : list) {
    text += std::to_string(e.id) + ":" + WideToUtf8(e.keywords) + ":" + WideToUtf8(e.targetName) +
            ":" + std::to_string(e.stockNum) + ":" + std::to_string(e.type) + " ";
  }
  return text;
}

// An entry needs the keys product_id, id, keywords and targetName, but only their presence counts:
// a null product_id is accepted, and values of the wrong type read as 0 or empty text. A type that
// is present but is text reads as 0, not as the 1 used when the key is absent. A status other than
// the text "1" still gives true with an empty list; a reply without any status gives false.
TEST(AllZbListParserTest, EntriesDefaultsAndRefusals) {
  struct Case {
    const char* name;
    std::string reply;
    bool ok;
    const char* list;
  } cases[] = {
      {"Entries",
       "{\"status\":\"1\",\"data\":[{\"product_id\":1,\"id\":7,\"keywords\":\"MACD\",\"targetName\":"
       "\"\xE5\xB9\xB3\xE6\xBB\x91\",\"stockNum\":12,\"type\":3},"
       "{\"product_id\":null,\"id\":8,\"keywords\":\"KDJ\",\"targetName\":\"K\"},"
       "{\"id\":9,\"keywords\":\"RSI\",\"targetName\":\"R\",\"product_id\":2,\"type\":0}]}",
       true, "7:MACD:\xE5\xB9\xB3\xE6\xBB\x91:12:3 8:KDJ:K:0:1 9:RSI:R:0:0 "},
      {"MissingKeysSkip",
       "{\"status\":\"1\",\"data\":[{\"id\":7,\"keywords\":\"A\",\"targetName\":\"B\"},"
       "{\"product_id\":1,\"id\":8,\"targetName\":\"B\"},\"x\",{\"product_id\":1,\"id\":9,"
       "\"keywords\":\"C\"}]}",
       true, ""},
      {"WrongTypesReadAsDefaults",
       "{\"status\":\"1\",\"data\":[{\"product_id\":1,\"id\":\"7\",\"keywords\":5,\"targetName\":[],"
       "\"stockNum\":\"3\",\"type\":\"2\"}]}",
       true, "0:::0:0 "},
      {"OtherStatus", "{\"status\":\"2\",\"data\":[{\"product_id\":1,\"id\":7,\"keywords\":\"A\",\"targetName\":\"B\"}]}",
       true, ""},
      {"NumberStatusIsNotTheTextOne",
       "{\"status\":1,\"data\":[{\"product_id\":1,\"id\":7,\"keywords\":\"A\",\"targetName\":\"B\"}]}", true, ""},
      {"NoStatus", "{\"data\":[]}", false, ""},
      {"Malformed", "{\"status\":\"1\",", false, ""},
      {"RootArray", "[]", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three blank entries would show up in the text if the parser left the list alone, so the
    // empty results also prove that it is cleared on refusals.
    std::vector<ZbListEntry> list(3);
    EXPECT_EQ(c.ok, ParseAllZbListReply(W(c.reply), list));
    EXPECT_EQ(c.list, Describe(list));
  }
}

// Here the status must be the number 1, and the text "1" is refused, the reverse of the list
// replies. The accepted reply opens with a // line, so the parser has to tolerate comments in the
// JSON.
TEST(SimulatedTradeUserInfoParserTest, AccountMessageAndRefusals) {
  struct Case {
    const char* name;
    std::string reply;
    bool ok;
    const char* account;
    const char* password;
    const char* message;
  } cases[] = {
      {"Account",
       "// the trading account\n{\"status\":1,\"data\":{\"userAccount\":\"SIM1\",\"password\":\"p@ss\"}}",
       true, "SIM1", "p@ss", "old-m"},
      {"NoPassword", "{\"status\":1,\"message\":\"m\",\"data\":{\"userAccount\":\"SIM1\"}}", false,
       "old-a", "old-p", "old-m"},
      {"NullData", "{\"status\":1,\"data\":null}", false, "old-a", "old-p", "old-m"},
      {"StatusZeroWithMessage",
       "{\"status\":0,\"message\":\"\xE6\x97\xA0\xE8\xB4\xA6\xE6\x88\xB7\"}", false, "old-a", "old-p",
       "\xCE\xDE\xD5\xCB\xBB\xA7"},  // the message in the ANSI code page
      {"StatusZeroWithoutMessage", "{\"status\":0}", false, "old-a", "old-p", ""},
      {"TextStatus", "{\"status\":\"1\",\"data\":{\"userAccount\":\"A\",\"password\":\"B\"}}", false,
       "old-a", "old-p", "old-m"},
      {"AccountOfWrongType", "{\"status\":1,\"data\":{\"userAccount\":{},\"password\":\"B\"}}", false,
       "old-a", "old-p", "old-m"},
      {"Malformed", "{\"status\":1,", false, "old-a", "old-p", "old-m"},
      {"RootArray", "[{\"status\":1}]", false, "old-a", "old-p", "old-m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The preset texts show which outputs a reply touches. Account and password change together or
    // not at all: a reply with an account but no password leaves both old. The message is replaced
    // only for status 0, and becomes empty when that reply has none; a message sent along with
    // status 1 is ignored, as the NoPassword case shows.
    std::string account = "old-a", password = "old-p", message = "old-m";
    EXPECT_EQ(c.ok, ParseSimulatedTradeUserInfoReply(W(c.reply), account, password, message));
    EXPECT_EQ(c.account, account);
    EXPECT_EQ(c.password, password);
    EXPECT_EQ(c.message, message);
  }
}

std::string Banner(const std::string& link, const std::string& start = "") {
  return "{" + start + "\"isSkip\":1,\"link\":\"" + link + "\",\"imgUrlClient\":\"http://i/" + link + ".png\"}";
}

// A faulty first element is not replaced by a good second one: when the first lacks its link or is
// a plain number, the parse fails although banner b is complete.
TEST(LoginBannerParserTest, OnlyTheFirstElementCounts) {
  struct Case {
    const char* name;
    std::string reply;
    bool ok;
    const char* link;
  } cases[] = {
      {"FirstOfTwo", "{\"status\":\"1\",\"data\":[" + Banner("a") + "," + Banner("b") + "]}", true, "a"},
      {"FirstLacksLink",
       "{\"status\":\"1\",\"data\":[{\"isSkip\":0,\"imgUrlClient\":\"u\"}," + Banner("b") + "]}", false,
       "old"},
      {"EmptyData", "{\"status\":\"1\",\"data\":[]}", false, "old"},
      {"FirstNotAnObject", "{\"status\":\"1\",\"data\":[1," + Banner("b") + "]}", false, "old"},
      {"NumberStatus", "{\"status\":1,\"data\":[" + Banner("a") + "]}", false, "old"},
      {"Malformed", "{\"status\":\"1\",\"data\":[", false, "old"},
      {"RootArray", "[" + Banner("a") + "]", false, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BannerItem banner;
    banner.link = "old";
    // The local path is preset because it is not part of the reply, and the parser has to leave it
    // as it was on success and on failure alike.
    banner.localImagePath = L"/kept";
    EXPECT_EQ(c.ok, ParseLoginBannerReply(W(c.reply), banner));
    EXPECT_EQ(c.link, banner.link);
    EXPECT_EQ(L"/kept", banner.localImagePath);
    // These constants fit because the one accepted case takes banner a, whose isSkip is 1.
    if (c.ok) {
      EXPECT_EQ(1, banner.isSkip);
      EXPECT_EQ(L"http://i/a.png", banner.imgUrlClient);
    }
  }
}

// The flag ends true for isStart values 1, 2 and absent together, but false as soon as one element
// carries 0 or when no element carries the key. The result is separate from the flag: it is false
// when no banner could be taken from the array.
TEST(ExitBannerParserTest, ShowAtStartRuleAndBanners) {
  // Has every banner key except the image address, so it yields no banner.
  const std::string no_image = "{\"isStart\":1,\"isSkip\":0,\"link\":\"x\"}";
  struct Case {
    const char* name;
    std::string reply;
    bool ok;
    bool is_start;  // starts true, so a false shows the parser set it
    const char* links;
  } cases[] = {
      {"AllStart", "{\"status\":\"1\",\"data\":[" + Banner("a", "\"isStart\":1,") + "," +
                       Banner("b", "\"isStart\":2,") + "," + Banner("c") + "]}",
       true, true, "abc"},
      {"OneAndZero", "{\"status\":\"1\",\"data\":[" + Banner("a", "\"isStart\":1,") + "," +
                         Banner("b", "\"isStart\":0,") + "]}",
       true, false, "ab"},
      {"NoneCarriesIsStart", "{\"status\":\"1\",\"data\":[" + Banner("a") + "]}", true, false, "a"},
      {"AllLackTheImage", "{\"status\":\"1\",\"data\":[" + no_image + "," + no_image + "]}", false,
       true, ""},
      {"EmptyData", "{\"status\":\"1\",\"data\":[]}", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BannerItem> banners;
    bool is_start = true;
    EXPECT_EQ(c.ok, ParseExitBannerReply(W(c.reply), banners, is_start));
    EXPECT_EQ(c.is_start, is_start);
    // Joining the links checks the number and the order of banners in one comparison: "abc" means
    // three, in the order of the reply.
    std::string links;
    for (const BannerItem& b : banners) {
      links += b.link;
      EXPECT_TRUE(b.localImagePath.empty());
      EXPECT_FALSE(b.downloaded);
    }
    EXPECT_EQ(c.links, links);
  }
  // Refused before "data": the flag keeps its value either way.
  for (const char* reply : {"{\"status\":\"0\",\"data\":[]}", "{\"status\":\"1\"}", "[1]", "{\"status\":"}) {
    // Both starting values are needed, since a parser that wrote a fixed value would go unnoticed
    // when the flag already held it.
    for (bool before : {true, false}) {
      std::vector<BannerItem> banners;
      bool is_start = before;
      EXPECT_FALSE(ParseExitBannerReply(W(reply), banners, is_start)) << reply;
      EXPECT_EQ(before, is_start) << reply;
    }
  }
}

// On success the status output keeps its old text, so the return value has to be looked at first.
// A refusal stores the code as text whether it came as text or number, so 400009 becomes "400009".
// A null status, broken JSON or an array at the root gives no code and leaves the old text.
TEST(SendPhoneAuthCodeParserTest, StatusTextIsTheErrorCode) {
  struct Case {
    const char* reply;
    bool ok;
    const char* status;
  } cases[] = {
      {"{\"status\":\"1\"}", true, "old"},
      {"{\"status\":\"2001\",\"message\":\"busy\"}", false, "2001"},
      {"{\"status\":400009}", false, "400009"},
      {"{\"status\":null}", false, "old"},
      {"{\"status\":\"1\"", false, "old"},
      {"[{\"status\":\"1\"}]", false, "old"},
  };
  for (const Case& c : cases) {
    std::string status = "old";
    EXPECT_EQ(c.ok, ParseSendPhoneAuthCodeReply(W(c.reply), status)) << c.reply;
    EXPECT_EQ(c.status, status) << c.reply;
  }
}

}  // namespace

namespace {

// The message follows its own rule. Once the reply parses as an object it is overwritten, with
// empty text if the key is absent, even when the login is refused; a reply that is malformed or
// has an array at its root leaves "stale" in place. The central token changes only on success, so
// a refusal that carries complete user data still leaves "old".
TEST(LoginReplyParserTest, UserMessageAndRefusals) {
  const std::string user =
      "{\"centralToken\":\"ct\",\"phoneNumber\":\"139\",\"phoneMask\":\"1**\",\"userId\":12,"
      "\"nickName\":\"n\",\"productId\":3,\"vipFlag\":1,\"level2Flag\":2,\"registerTime\":\"r\"}";
  struct Case {
    const char* name;
    std::string reply;
    bool ok;
    const char* token;  // the user's central token afterwards
    const char* message;
  } cases[] = {
      {"Login", "{\"status\":\"1\",\"message\":\"OK\",\"data\":" + user + "}", true, "ct", "OK"},
      {"Refused", "{\"status\":\"400002\",\"message\":\"\xE5\xAF\x86\xE7\xA0\x81\",\"data\":" + user + "}",
       false, "old", "\xE5\xAF\x86\xE7\xA0\x81"},
      {"NumberStatus", "{\"status\":1,\"data\":" + user + "}", false, "old", ""},
      {"NoToken", "{\"status\":\"1\",\"data\":{\"userId\":12}}", false, "old", ""},
      {"DataNotAnObject", "{\"status\":\"1\",\"data\":\"ct\"}", false, "old", ""},
      {"Malformed", "{\"status\":\"1\",\"data\":", false, "old", "stale"},
      {"RootArray", "[{\"status\":\"1\"}]", false, "old", "stale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginUserRecord record;
    record.centralToken = L"old";
    std::string message = "stale";
    EXPECT_EQ(c.ok, ParseLoginReply(W(c.reply), record, message));
    EXPECT_EQ(W(c.token), record.centralToken);
    EXPECT_EQ(c.message, message);
    if (c.ok) {
      EXPECT_EQ(L"139", record.phone);
      EXPECT_EQ(L"1**", record.phoneMask);
      EXPECT_EQ(12, record.userId);
      EXPECT_EQ(3, record.productId);
      EXPECT_EQ(1, record.vipFlag);
      // The reply holds level2Flag 2 and the record is expected to hold 1, so this value is not
      // copied through as it stands.
      EXPECT_EQ(1, record.level2Flag);
      EXPECT_EQ(L"r", record.registerTime);
    }
  }
}

}  // namespace
