/*
 * Turns a route key and a recorded request into the HTTP reply a fake web service sends back.
 * CannedReply tries its branches from top to bottom and the first match returns: account and
 * watch-list routes first, then handlers from the other reply headers, then replies made from the
 * seeded market when the context has one, then the two static tables of pages and bodies. A key
 * that none of them knows still gets a successful empty list. The tables are built on first use
 * and only read afterwards, and the context is read-only, so a request that edits something leaves
 * no trace in later replies here.
 */
#include "testing/web_server/canned_replies.h"

#include <json/json.h>

#include <chrono>
#include <map>
#include <memory>

#include "base/util/md5.h"
#include "testing/web_server/foreign_org_replies.h"
#include "testing/web_server/fund_bull_replies.h"
#include "testing/web_server/fund_page_replies.h"
#include "testing/web_server/fund_concern_replies.h"
#include "testing/web_server/fund_pool_replies.h"
#include "testing/web_server/fund_trade_replies.h"
#include "testing/web_server/gene_extract_replies.h"
#include "testing/web_server/lhb_replies.h"
#include "testing/web_server/market_replies.h"
#include "testing/web_server/money_flow_history_replies.h"

namespace qrvl_testing::web {

namespace {

// The text goes out as given, without being parsed, so a malformed literal shows up only in the
// client. The status is the HTTP one; an API failure normally keeps 200 here and puts its own code
// in the body's "status".
HttpReply Json(const std::string& body, int status = 200) {
  HttpReply reply;
  reply.status = status;
  reply.body = body;
  reply.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  return reply;
}

// Returns whether the parse succeeded and drops the parser's error text. Success says nothing
// about the kind of the root: "[1]" and "{}" both pass, so callers that need members check
// isObject themselves.
bool ParsesAsJson(const std::string& text, Json::Value* root) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), root, &errors);
}

// The dynamic selection's page of matches the body asks for: its "page" and "pageSize"
// (numbers); a body without them gets the first page.
std::string DynamicStockReply(const std::string& body, const market::MarketModel& model) {
  Json::Value root;
  // Both defaults stand unless the body replaces them, each on its own: {"page":2} gives page 2 at
  // the default size, while an empty or unreadable body gives page 1.
  int32_t page = 1;
  int32_t size = kDynamicStockPageSize;
  // The isObject test must come before the lookups, because JsonCpp does not allow a member lookup
  // by name on an array or a string. A member that is absent reads as null, which is not an int,
  // so its default is kept.
  if (ParsesAsJson(body, &root) && root.isObject()) {
    // Only a JSON number counts: "page":"3" is text, so the page stays 1.
    if (root["page"].isInt()) page = root["page"].asInt();
    if (root["pageSize"].isInt()) size = root["pageSize"].asInt();
  }
  // The numbers are handed on as the client sent them, with no range check here, so zero and
  // negative values reach DynamicStockPage too.
  return DynamicStockPage(model, page, size);
}

// The pages the client opens in the system browser or in a web tag, by key, with their title.
const std::map<std::string, std::string>& WebPages() {
  // A function-local static is initialised once, even when several threads make the first call
  // together, and the returned reference stays valid until the program exits.
  static const std::map<std::string, std::string> pages = {
      {"IDR_URL_PRIVACY_POLICY", "隐私政策"},          {"IDR_URL_USER_AGREEMENT", "用户协议"},
      {"IDR_URL_RISKDISCLOSE_STATEMENT", "风险揭示书"}, {"IDR_URL_RISK_ASSESSMENT", "风险测评"},
      {"IDR_URL_XXYD", "学习园地"},                     {"IDR_URL_PERSONER_CENTER", "个人中心"},
      {"IDR_URL_LHB_GGTS", "个股统计"},                 {"IDR_URL_LHB_XWJJ", "席位统计"},
      {"IDR_URL_POINTEER_BLOCK_SHAPE_COUNT", "先锋板块形态统计"}, {"IDR_URL_STOCK_PICK_VISUAL", "可视化选股"},
      {"IDR_URL_GET_THMR_ZX", "板块资讯"},
  };
  return pages;
}

// The refusal travels in the body as status 1001 under HTTP 200, so the client sees a failed API
// call and not a failed transfer.
HttpReply SignRefused() { return Json("{\"status\":1001,\"message\":\"sign error\"}"); }

// Checks only that the report is a JSON object; its members are not looked at. "[]" parses but is
// no object, so it gets HTTP 400 just as broken text does. The caller supplies the success body
// because the routes differ in its form.
HttpReply UsageReport(const std::string& json_text, const char* ok_body) {
  Json::Value root;
  // The parse has to come first: root is only meaningful once it has succeeded.
  if (!ParsesAsJson(json_text, &root) || !root.isObject())
    return Json("{\"status\":0,\"message\":\"bad json\"}", 400);
  return Json(ok_body);
}

// Uses the system clock, since the value is sent as a time of day in milliseconds since the epoch;
// a steady clock has no such fixed starting point.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// This is a bare object that gets spliced in as the value of "data", so it must stay valid JSON by
// itself. Its centralToken is the same text that the token-exchange and account-login branches
// return; change them together, or the profile no longer matches the token the client was given.
const char kUserJson[] =
    "{\"userId\":10001,\"centralToken\":\"central-token-10001\",\"nickName\":\"\xE6\xA8\xA1\xE6\x8B\x9F"
    "\xE7\x94\xA8\xE6\x88\xB7\",\"ovNo\":\"QV10001\",\"phoneNumber\":\"13800000000\"}";

// The user of a password or SMS-code login: the profile's members and what the store keeps.
const char kLoginUserJson[] =
    "{\"userId\":10001,\"centralToken\":\"central-token-10001\",\"phoneNumber\":\"13800000000\","
    "\"phoneMask\":\"138****0000\",\"nickName\":\"\xE6\xA8\xA1\xE6\x8B\x9F\xE7\x94\xA8\xE6\x88\xB7\","
    "\"avatarUrl\":\"\",\"realName\":\"\",\"productId\":7,\"vipFlag\":1,\"level2Flag\":0,"
    "\"userType\":1,\"inviteCode\":\"QV10001\",\"channelId\":3,\"registerTime\":\"2025-03-01 10:00:00\","
    "\"lastLoginTime\":\"2026-12-16 18:20:00\"}";

// Replies whose "status" form and "data" kind follow what each API accepts: the text "1" or the
// number 1, an object, an array, or an object holding "records" or "list".
const std::map<std::string, std::string>& CannedBodies() {
  // Adjacent raw literals join into one body, so a split entry is valid JSON only as a whole. An
  // entry is reached only when no earlier branch of CannedReply answers its key: the one for
  // IDR_URL_GET_DYNAMIC_STOCK serves only a context without a market. If a key is listed twice,
  // the map keeps the first entry and silently ignores the second.
  static const std::map<std::string, std::string> bodies = {
      // Day lists and executives.
      {"IDR_URL_GET_EXEC_DATE_LIST", R"({"status":"1","data":[20261217,20261216,20261215,20261212]})"},
      {"IDR_URL_GET_SEARCHSERVER_DATE_LIST",
       R"({"status":1,"data":{"dateList":[20261217,20261216,20261215,20261212,20261211]}})"},
      {"IDR_URL_GET_TRADE_DATE_LIST",
       R"({"status":1,"data":{"dateList":[20261217,20261216,20261215,20261212,20261211]}})"},
      {"IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST",
       R"({"status":"1","data":[{"incrNum":12,"incrRatio":0.6,"decrNum":8,"decrRatio":0.4,"lastTradeDay":20261130}]})"},
      {"IDR_URL_GET_EXEC_LIST",
       R"({"status":"1","data":{"total":0,"pages":0,"pageNum":1,"pageSize":100,"size":0,"list":[]}})"},
      // The single-stock analysis area's lists.
      {"IDR_URL_GET_STOCK_HOLDER_LIST",
       R"({"status":1,"data":[{"endDate":"2026-09-30","totalRatio":61.25,"ratioChange":-1.5,"holders":[)"
       R"({"holderName":"上海国际集团有限公司","holdNum":6331322671,"changeText":"不变","holderType":"007"},)"
       R"({"holderName":"中国移动通信集团广东有限公司","holdNum":5334402739,"changeText":"增持","holderType":"007"},)"
       R"({"holderName":"香港中央结算有限公司","holdNum":1040000000,"changeText":"减持","holderType":"701"}]},)"
       R"({"endDate":"2026-06-30","totalRatio":62.75,"ratioChange":0.5,"holders":[)"
       R"({"holderName":"上海国际集团有限公司","holdNum":6331322671,"changeText":"新进","holderType":"007"}]}]})"},
      {"IDR_URL_GET_BLOCK_TRADE_LIST",
       R"({"status":1,"data":[{"tradeDate":"2026-12-16","dealPrice":7.85,"dealVolume":1200000,"dealAmt":9420000,)"
       R"("premiumRatio":-2.48,"buyerName":"机构专用","sellerName":"中信证券上海分公司"}]})"},
      {"IDR_URL_GET_MANAGER_KLINE", R"({"status":1,"data":{"total":0,"records":[]}})"},
      // Stock connect, staff holdings, block money flow.
      {"IDR_URL_GET_HSGTZB",
       R"({"status":"1","data":[{"stockCode":"600000","statDate":"2026-12-16","holdNum":1200000,"aStkPctCor":1.25}]})"},
      {"IDR_URL_GET_HSGTMONEY",
       R"({"status":"1","data":[{"tradeDate":20261216,"netInflow":325000000.0}]})"},
      {"IDR_URL_GET_STAFF_STOCK", R"({"status":"1","data":{"total":0,"list":[]}})"},
      {"IDR_URL_GET_BLOCK_HIS_MFLOW",
       R"({"status":1,"data":[{"blockId":800000001,"tradeDate":20261216,"netTurnover":1.5e8}]})"},
      {"IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW",
       R"({"status":1,"data":[{"stockId":100600000,"tradeDate":20261216,"netTurnover":2.5e7}]})"},
      {"IDR_URL_GET_HIS_MFLOW_TRADE_DATE", R"({"status":1,"data":[20261211,20261212,20261215,20261216]})"},
      // Strategy and chart-pattern tools.
      {"IDR_URL_GET_GENE_EXTRACT", R"({"status":1,"data":{"list":[]}})"},
      {"IDR_URL_GET_SHAPE_GROUP_STAT", R"({"status":1,"data":{"list":[]}})"},
      {"IDR_URL_GET_SHAPE_STOCK_LIST", R"({"status":1,"data":{"list":[]}})"},
      {"IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST", R"({"status":1,"data":{"list":[]}})"},
      {"IDR_URL_GET_STOCK_SHAPE_LIST", R"({"status":1,"data":{"list":[]}})"},
      {"IDR_URL_GET_DYNAMIC_STOCK", R"({"status":1,"data":{"total":0,"list":[]}})"},
      {"IDR_URL_GET_POINTEER_BLOCK", R"({"status":1,"data":{"list":[]}})"},
      {"IDR_URL_GET_POINTEER_STOCK", R"({"status":1,"data":{"list":[]}})"},
      {"IDR_URL_GET_MASS_COUNT", R"({"status":1,"data":[{"type":1,"count":3}]})"},
      {"IDR_URL_GET_MASS_STOCK", R"({"status":1,"data":{"list":[]}})"},
      {"IDR_URL_GET_FLOWSER", R"({"status":1,"data":{"total":0,"list":[]}})"},
      {"IDR_URL_GET_INDEX_TACTICS", R"({"status":1,"data":[]})"},
      {"IDR_URL_GET_TACTICS_SEARCH", R"({"status":1,"data":[]})"},
      {"IDR_URL_GET_INDEX_SIGNAL_POOL", R"({"status":1,"data":[]})"},
      {"IDR_URL_ALERTSETING", R"({"status":1,"data":[]})"},
      {"IDR_URL_UPDATE_MINE_MONITOR_WARNING", R"({"status":1,"message":"OK"})"},
      // Permissions and explanations.
      {"IDR_URL_COMMAND_PERMISSION",
       R"({"status":"1","data":[{"functionId":1,"keyword":"ZJLX","name":"ZJLX"},{"functionId":2,"keyword":"TLJF","name":"TLJF"}]})"},
      {"IDR_URL_FUNCTION_EXPLAIN", R"({"status":"1","data":[{"link":"https://help.invalid/function"}]})"},
      // Private funds and circulating holders.
      {"IDR_URL_GET_SIMU_KLINE_DETAIL_NEW",
       R"({"status":1,"data":[{"holdingStatus":"1","bullFlag":1,"holderName":"Fund A","holdVolume":1000000,"changeVolume":200000,"declareDateInt":"20261030","endDateInt":"20260930","holderId":"H1"}]})"},
      {"IDR_UR_CIR_HOLDER_ADD_ATTENTION", R"({"status":1,"data":{"id":17}})"},
      {"IDR_URL_GET_CIR_HOLDER_DEL_ATTENTION", R"({"status":1})"},
      {"IDR_URL_GET_CIR_CHANGE_ZB_DATA", R"({"status":1,"data":"20260930-5,20261030-3"})"},
      {"IDR_URL_GET_CIR_HOLDER_ROBBERY", R"({"status":1,"data":{"list":[]}})"},
      // Holders: the holder pages' replies carry "status" as text.
      {"IDR_URL_GET_SM_STOCK_TOP10_HOLDERS",
       R"({"status":"1","data":[{"stockId":100600519,"name":"Fund A","orgCode":80012345,"holdNum":12000000,"isRetail":1}]})"},
      {"IDR_URL_GET_CIRHOLDER_BASE_INFO",
       R"({"status":"1","data":{"holder":{"holderName":"Fund A","orgCode":80012345,"orgType":"PE","firstDeclareDate":"2019-04-30","firstEndDate":"2019-03-31","latestDeclareDate":"2026-10-30","latestEndDate":"2026-09-30"},"stat":{"avgProfitRatio":0.2,"maxProfitRatio":1.1,"profitStat":{"negativeProfitRatio":2,"lteThirtyProfitRatio":4,"lteHundredProfitRatio":1,"gtHundredProfitRatio":1},"industryStat":[{"industry":"Banks","weight":60}]}}})"},
      {"IDR_URL_GET_CIRHOLDER_LAST_POSITION",
       R"({"status":"1","data":{"total":1,"pages":1,"pageNum":1,"pageSize":20,"size":1,"isFirstPage":true,"isLastPage":true,"list":[{"stockId":100600519,"holdNum":12000000,"addNum":500000,"declareDate":"2026-10-30","endDate":"2026-09-30","declareClosePrice":1680.5,"holdDirection":"1","industry":"Liquor"}]}})"},
      {"IDR_URL_GET_CIRHOLDER_TRADE_RECORD",
       R"({"status":"1","data":{"total":1,"pages":1,"pageNum":1,"pageSize":20,"size":1,"isFirstPage":true,"isLastPage":true,"list":[{"stockId":100600519,"orgCode":80012345,"holdNum":12000000,"holderName":"Fund A","declareDate":"2026-10-30","endDate":"2026-09-30","profitRatio":0.12}]}})"},
      {"IDR_URL_GET_CIRHOLDER_QUARTER",
       R"({"status":"1","data":[{"YEAR":2026,"QUARTER":3},{"YEAR":2026,"QUARTER":2}]})"},
      // Three-star tool.
      {"IDR_URL_THREE_STAR_DETAIL", R"({"status":1,"data":{"list":[]}})"},
      {"IDR_URL_SAVE_THREE_STAR_CONDITION", R"({"status":1,"message":"OK"})"},
      {"IDR_URL_DELETE_THREE_STAR_CONDITION", R"({"status":1,"message":"OK"})"},
      // Capital and seats: the capital switches answer with the text "1".
      {"IDR_URL_ADD_FOLLOW_CAP", R"({"status":"1","message":"OK"})"},
      {"IDR_URL_CANCEL_FOLLOW_CAP", R"({"status":"1","message":"OK"})"},
      {"IDR_URL_UPDATE_FOLLOW_CAP_SEAT", R"({"status":1,"data":5})"},
      // Blocks.
      {"IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT",
       R"({"status":1,"data":[{"stockId":100600000,"hot":88}]})"},
      {"IDR_URL_GET_LEADING_STOCK", R"({"status":1,"data":[]})"},
      {"IDR_URL_GET_COMMENT", R"({"status":1,"data":[]})"},
  };
  return bodies;
}

}  // namespace

// The length is given explicitly because the bytes contain NULs: built from the pointer alone, the
// string would end at the first one, after 4 of its 22 bytes. Change the length whenever the
// literal changes.
std::string FakeImageBytes() {
  return std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xD9",
                     22);
}

// A date can stand alone or carry a "-number" suffix, and commas separate several dates. Stock
// 600000 has both forms in one list, 600519 a single suffixed date.
std::string SampleTopTraderDates() {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><list>"
         "<StockHeroOnListDate><stockCode>600000</stockCode><listDates>20261216,20261217-2</listDates>"
         "</StockHeroOnListDate><StockHeroOnListDate><stockCode>600519</stockCode>"
         "<listDates>20261215-3</listDates></StockHeroOnListDate></list>";
}

// One stock with one date in each of the two lists, increases and decreases, and the two dates
// differ so that a mix-up of the lists would show.
std::string SampleExecDates() {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><list>"
         "<manageOnListDate><stockCode>600000</stockCode><incrListDates>20261210</incrListDates>"
         "<decrListDates>20261211</decrListDates></manageOnListDate></list>";
}

// The status is sent as JSON text, not as a number, and is copied in unescaped, so pass only plain
// codes. "data" is an empty array whatever the code.
HttpReply WatchListStatusReply(const std::string& status) {
  // Codes 400003 and 400004 carry the same message, so a client can tell them apart only by the
  // status.
  static const std::map<std::string, std::string> kMessages = {
      {"400003", "\xE8\x87\xAA\xE9\x80\x89\xE8\x82\xA1\xE5\xB7\xB2\xE8\xBE\xBE\xE4\xB8\x8A\xE9\x99\x90"},
      {"400004", "\xE8\x87\xAA\xE9\x80\x89\xE8\x82\xA1\xE5\xB7\xB2\xE8\xBE\xBE\xE4\xB8\x8A\xE9\x99\x90"},
      {"400009", "\xE7\xB3\xBB\xE7\xBB\x9F\xE7\xB9\x81\xE5\xBF\x99"}};
  auto it = kMessages.find(status);
  // A code missing from the table still gets a well-formed reply, with "error" as its message.
  const std::string message = it != kMessages.end() ? it->second : std::string("error");
  return Json("{\"status\":\"" + status + "\",\"message\":\"" + message + "\",\"data\":[]}");
}

// The order of the branches is part of the behaviour, since the first match returns. A handler
// that gives an optional declines a key by returning no value, and the search then goes on. A new
// route has to stand above any branch that would already answer its key.
HttpReply CannedReply(const std::string& key, const RecordedRequest& request,
                      const CannedContext& context) {
  const std::string& body = request.body;
  // Login and account.
  if (key == "IDR_URL_GET_NOW_TIME_FROM_SERVER") {
    // "time" follows the machine's clock and changes with each call, whereas "timeStr" is a
    // constant, so a test can expect an exact value only for the latter.
    return Json("{\"status\":1,\"message\":\"OK\",\"data\":{\"timeStr\":\"2026-12-17 09:30:00\","
                "\"time\":" + std::to_string(NowMs()) + "}}");
  }
  if (key == "IDR_URL_GET_AUTH_TOKEN") {
    // The signature is checked before any field is used. A body with deviceId abc then gets the
    // token "auth-abc", so different devices get different tokens.
    if (!CheckSignedBody(body, context.secrets.sign_word, nullptr)) return SignRefused();
    return Json("{\"status\":1,\"message\":\"OK\",\"data\":\"auth-" +
                FormValue(body, "deviceId") + "\"}");
  }
  if (key == "IDR_URL_GET_XCX_QRCODE") {
    if (!CheckSignedBody(body, context.secrets.sign_word, nullptr)) return SignRefused();
    // Success is raw image bytes under an image type, while a refused signature above is JSON; the
    // Content-Type tells the two apart.
    HttpReply reply;
    reply.body = FakeImageBytes();
    reply.headers.emplace_back("Content-Type", "image/jpeg");
    return reply;
  }
  if (key == "IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN") {
    if (!CheckSignedBody(body, context.secrets.sign_word, nullptr)) return SignRefused();
    // The token is the same for every correctly signed request, whatever auth token the body
    // carries.
    return Json("{\"status\":1,\"message\":\"OK\",\"data\":\"central-token-10001\"}");
  }
  if (key == "IDR_URL_GET_USER_INFO") {
    // Only the presence of a token is tested: any non-empty one gets the same user.
    if (FormValue(body, "centralToken").empty())
      return Json("{\"status\":1002,\"message\":\"token missing\"}");
    return Json(std::string("{\"status\":1,\"message\":\"OK\",\"data\":") + kUserJson + "}");
  }
  if (key == "IDR_URL_GET_ACCOUNT_PWD_LOGIN") {
    if (!CheckSignedBody(body, context.secrets.sign_word, nullptr)) return SignRefused();
    std::string account, password;
    const std::string& k = context.secrets.login_key_base64;
    // The order of the tests matters: both fields are decrypted first, and a failure there ends
    // the test before the outputs are compared with the context's account and password.
    if (!DecryptLoginField(FormValue(body, "accountName"), k, &account) ||
        !DecryptLoginField(FormValue(body, "pwd"), k, &password) || account != context.account ||
        password != context.password) {
      // A field that cannot be decrypted, an unknown account and a wrong password all get this one
      // reply, so a test cannot tell from it which check failed.
      return Json("{\"status\":1003,\"message\":\"\xE8\xB4\xA6\xE5\x8F\xB7\xE6\x88\x96\xE5\xAF\x86"
                  "\xE7\xA0\x81\xE9\x94\x99\xE8\xAF\xAF\"}");
    }
    return Json("{\"status\":1,\"message\":\"OK\",\"data\":\"central-token-10001\"}");
  }
  if (key == "IDR_URL_PWD_LOGIN" || key == "IDR_URL_AUTH_LOGIN") {
    // These two logins read plain form fields, with no signature check or decryption, and their
    // status codes are text, unlike the numeric ones of the account login above.
    if (FormValue(body, "phoneNumber").empty())
      return Json("{\"status\":\"400001\",\"message\":\"phone number missing\"}");
    // The chosen name serves twice, as the form field to look up and as the word in the error
    // message: an SMS login without its code gets "phoneAuthCode missing".
    const char* secret = key == "IDR_URL_PWD_LOGIN" ? "password" : "phoneAuthCode";
    if (FormValue(body, secret).empty())
      return Json(std::string("{\"status\":\"400002\",\"message\":\"") + secret + " missing\"}");
    // Any non-empty phone number and secret are accepted, and the user is always the fixed one, so
    // the phone number in the reply need not be the one sent.
    return Json(std::string("{\"status\":\"1\",\"message\":\"OK\",\"data\":") + kLoginUserJson + "}");
  }
  if (key == "IDR_URL_SEND_AUTH_CODE") return Json("{\"status\":\"1\",\"message\":\"OK\"}");
  // Banners and the simulated account.
  if (key == "IDR_URL_GET_LOGIN_BANNER") {
    // web_base is joined directly to paths such as "/promo", so it must not end in a slash.
    return Json("{\"status\":\"1\",\"data\":[{\"isSkip\":0,\"link\":\"" + context.web_base +
                "/promo\",\"imgUrlClient\":\"" + context.web_base + kLoginBannerImagePath + "\"}]}");
  }
  // The main window's adverts take the exit banner's form.
  if (key == "IDR_URL_GET_EXIT_BANNER" || key == "IDR_URL_GET_HOME_BANNER") {
    // The two adverts differ in isSkip, 0 then 1, and in their image, so one reply exercises both
    // settings.
    return Json("{\"status\":\"1\",\"data\":[{\"isStart\":1,\"isSkip\":0,\"link\":\"" +
                context.web_base + "/promo\",\"imgUrlClient\":\"" + context.web_base +
                kExitBannerImagePath + "\"},{\"isStart\":1,\"isSkip\":1,\"link\":\"" +
                context.web_base + "/promo\",\"imgUrlClient\":\"" + context.web_base +
                kSecondExitBannerImagePath + "\"}]}");
  }
  if (key == "IDR_URL_GET_MONI_USER_INFO") {
    return Json("{\"status\":1,\"message\":\"OK\",\"data\":{\"userAccount\":\"SIM10001\","
                "\"password\":\"simtrade10001\"}}");
  }
  if (key == "IDR_URL_ALL_ZB_LIST") {
    return Json("{\"status\":\"1\",\"data\":[{\"product_id\":1,\"id\":7,\"keywords\":\"MACD\","
                "\"targetName\":\"MACD\",\"stockNum\":12,\"type\":1}]}");
  }
  // Watch-list.
  if (key == "IDR_URL_GET_ALL_ZXG_LIST" || key == "IDR_URL_GET_ZXG_LIST") {
    // Both stocks are in group 1, the id of the single group that the IDR_URL_GET_ZXG_GROUP reply
    // lists; keep the ids equal, or the stocks belong to a group the client never heard of.
    return Json("{\"status\":\"1\",\"data\":[{\"groupId\":1,\"list\":[{\"stockCode\":\"600000.XSHG\","
                "\"groupId\":1},{\"stockCode\":\"000001.XSHE\",\"groupId\":1}]}]}");
  }
  if (key == "IDR_URL_GET_ZXG_GROUP") {
    return Json("{\"status\":\"1\",\"data\":[{\"groupName\":\"\xE8\x87\xAA\xE9\x80\x89\xE8\x82\xA1\","
                "\"id\":1,\"defaultGroup\":1,\"sortNum\":0}]}");
  }
  if (key == "IDR_URL_EDIT_ZXG_GROUP") return Json("{\"status\":\"1\",\"data\":123}");
  // Adding, deleting, sorting and moving are acknowledged but not carried out: the list replies
  // above still give the same two stocks afterwards.
  if (key == "IDR_URL_ADD_ZXG_TO_GROUP" || key == "IDR_URL_DELETE_ZXG" ||
      key == "IDR_URL_SORT_GROUP_ZXG" || key == "IDR_URL_DELETE_ZXG_GROUP" ||
      key == "IDR_URL_DELETE_ZXG_FROM_GROUP" || key == "IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS") {
    return WatchListStatusReply("1");
  }
  // Top-trader list: the dates file's MD5 comes as XML.
  if (key == "IDR_URL_LHB_MD5OfDateFile") {
    // Built by hand because Json() would label the XML as application/json.
    HttpReply reply;
    reply.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><HeroTradeDate><md5>" +
                 context.top_trader_md5 + "</md5></HeroTradeDate>";
    reply.headers.emplace_back("Content-Type", "text/xml; charset=utf-8");
    return reply;
  }
  // The seeded market's top-trader list, seats and listings; without one the canned stock.
  if (context.market) {
    // The enclosing test guards the dereference, since the context may have no market. When no
    // value comes back the key simply goes on to the branches below.
    if (std::optional<std::string> listed = TopTraderReplyBody(key, request.target, *context.market)) return Json(*listed);
  }
  if (key == "IDR_URL_GET_LHB_ZXSB_STOCK") {
    return Json("{\"status\":1,\"data\":[{\"stockCode\":\"600519\",\"stockName\":\"\xE8\xB4\xB5\xE5"
                "\xB7\x9E\xE8\x8C\x85\xE5\x8F\xB0\",\"tradeDate\":20261216,\"netBuy\":12345678.0}]}");
  }
  // Usage reports validate their JSON.
  if (key == "IDR_URL_BURIED_POINT") return UsageReport(body, "{\"status\":1,\"message\":\"OK\"}");
  // The success body for this route is the shared constant kDurationReply; the validation is the
  // same as for the other reports.
  if (key == "IDR_URL_PAGE_DURATION_STATISTIC") return UsageReport(body, kDurationReply);
  if (key == "IDR_URL_USER_BEINFO") {
    // Comparing the first five characters is well defined for a shorter body too: "dat" or an
    // empty body is merely unequal and gets the 400. The prefix must be cut off before decoding,
    // as the rest alone is the JSON.
    if (body.compare(0, 5, "data=") != 0) return Json("{\"status\":0,\"message\":\"no data\"}", 400);
    // A form field: the client percent-encodes the JSON. Its success is the text "1".
    return UsageReport(FormDecode(body.substr(5)), "{\"status\":\"1\",\"message\":\"OK\"}");
  }
  if (key == "IDR_URL_UPGRADE") {
    // upgradeCode 0 never starts the updater of a client run against the simulators.
    return Json("{\"status\":\"1\",\"message\":\"OK\",\"data\":{\"versionCode\":\"1.0.0\","
                "\"upgradeCode\":0,\"url\":\"" + context.update_base + "/setup/QRVLSearch-1.0.0.exe\"}}");
  }
  if (key == "IDR_URL_MANAGER_MD5OFDATEFILE" || key == "IDR_URL_BLOCKTRADE_MD5OFDATEFILE" ||
      key == "IDR_URL_PUBLIC_OFFERING_MD5OfDateFile") {
    HttpReply reply;
    // The context's exec_md5 is used for the manager route only, and only when it is set.
    // Otherwise the MD5 of the key's own name stands in: it is the same on every call, so a client
    // comparing it with the last value sees no change, and it differs between the routes.
    const std::string md5 = key == "IDR_URL_MANAGER_MD5OFDATEFILE" && !context.exec_md5.empty() ? context.exec_md5
                                                                                                : Md5Hex(key);
    reply.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><HeroTradeDate><md5>" + md5 +
                 "</md5></HeroTradeDate>";
    reply.headers.emplace_back("Content-Type", "text/xml; charset=utf-8");
    return reply;
  }
  // This handler takes the market as a pointer that may be null, so it is asked outside the market
  // test below.
  if (std::optional<std::string> org = ForeignOrgReply(key, request.target, body, context.market.get())) return Json(*org);
  // These three keys are answered from the request target alone, with or without a market.
  if (key == "IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST") return Json(FundPageReply(request.target));
  if (key == "IDR_URL_GET_CIR_HOLDER_BULL_LIST") return Json(FundBullListReply(request.target));
  if (key == "IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST") return Json(SeriesRelaReply(request.target));
  if (std::optional<std::string> trades = FundTradeReply(key, request.target)) return Json(*trades);
  if (std::optional<std::string> follows = FundConcernReply(key, request.target)) return Json(*follows);
  if (std::optional<std::string> periods = FundPeriodReply(key)) return Json(*periods);
  // The handlers inside take the market by reference, so they can be asked only when there is one.
  // Without it their keys fall through to the static tables or to the empty list.
  if (context.market) {
    if (std::optional<std::string> pool = FundPoolReply(key, request.target, *context.market)) return Json(*pool);
    if (std::optional<std::string> history = MoneyFlowHistoryReply(key, request.body, *context.market)) return Json(*history);
    // Page and page size come from the request body here, not from the target. This branch hides
    // the empty canned list for the same key whenever a market is present.
    if (key == "IDR_URL_GET_DYNAMIC_STOCK") return Json(DynamicStockReply(request.body, *context.market));
    if (std::optional<std::string> genes = GeneExtractReply(key, request.body, *context.market)) return Json(*genes);
    if (std::optional<std::string> market_body = MarketReplyBody(key, request.target, *context.market)) return Json(*market_body);
  }
  // WebPages returns the same static map on each call, which is what makes comparing this iterator
  // with a later end() valid.
  auto page = WebPages().find(key);
  if (page != WebPages().end()) {
    HttpReply reply;
    reply.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + page->second +
                 "</title></head><body><h1>" + page->second + "</h1></body></html>";
    reply.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    return reply;
  }
  // The static bodies come last, so they act as defaults: a handler above that starts answering
  // one of these keys replaces the entry without any change to the table.
  auto it = CannedBodies().find(key);
  if (it != CannedBodies().end()) return Json(it->second);
  // The remaining routes (likes, holder statistics, capital lists, stock-connect funds, news...)
  // answer an accepted empty list.
  return Json("{\"status\":1,\"message\":\"OK\",\"data\":[]}");
}

}  // namespace qrvl_testing::web
