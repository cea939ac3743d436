/*
 * Decodes reply texts into outputs owned by the caller, turning exceptions into false. Apart from
 * the simulated-trading account, which is read by JsonCpp from ANSI text, replies are converted to
 * UTF-8 and parsed by RapidJSON, and their root must be an object. The decoders then check
 * "status", find "data" and copy members, skipping list elements that lack a required one. The
 * meaning of true differs: for the watch-list and the indicator list it covers a readable reply
 * with another status, while for the others it means success.
 */
#include "webapi/login_reply_parsers.h"

#include <json/reader.h>

#include <memory>

#include <rapidjson/document.h>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "webapi/json_reader.h"

namespace {

using data_web_signal::BannerItem;
using data_web_signal::ZxgServerStock;

// Parses |reply| (wide) as UTF-8 JSON; false for a malformed reply or a root that is not an
// object.
bool ParseObject(const std::wstring& reply, rapidjson::Document& doc) {
  // Parse copies the strings into |doc|, so |text| may go out of scope while the document is still
  // in use.
  const std::string text = WideToUtf8(reply);
  doc.Parse(text.data(), text.size());
  return !doc.HasParseError() && doc.IsObject();
}

// A member that is there, whatever its value (null included).
bool Has(const rapidjson::Value& object, const char* name) {
  // The type is tested first because HasMember may only be called on an object; list elements can
  // be anything.
  return object.IsObject() && object.HasMember(name);
}

// Strict on type: the text "1" passes, the number 1 does not.
bool IsTextOne(const rapidjson::Value* status) {
  return status && status->IsString() && std::string(status->GetString(), status->GetStringLength()) == "1";
}

// "status" as text: a string as it stands, an integer in decimal; empty for anything else.
std::wstring StatusText(const rapidjson::Value& status) {
  if (status.IsString()) return Utf8ToWide(std::string(status.GetString(), status.GetStringLength()));
  // The number 1 becomes "1", so callers can compare one text form; 1.0 is not an integer to
  // RapidJSON and gives an empty text.
  if (status.IsInt64()) return std::to_wstring(status.GetInt64());
  return {};
}

// The market of a watch-list suffix, -1 for any other.
int32_t MarketOfSuffix(const std::wstring& suffix) {
  if (suffix == L"XSHE") return 0;
  if (suffix == L"XSHG") return 1;
  if (suffix == L"BLOCK") return 8;
  return -1;
}

// Expects an element that passed IsBanner; it does not check for missing members itself.
BannerItem BannerOf(const rapidjson::Value& element) {
  BannerItem item;
  item.isSkip = webjson::GetInt(element, "isSkip");
  item.link = webjson::GetAnsiString(element, "link");
  item.imgUrlClient = webjson::GetWString(element, "imgUrlClient");
  return item;
}

bool IsBanner(const rapidjson::Value& element) {
  return Has(element, "isSkip") && Has(element, "link") && Has(element, "imgUrlClient");
}

}  // namespace

bool ParseZxgListReply(const std::wstring& reply, std::vector<ZxgServerStock>& list,
                       std::wstring& status, const data_center::CPTDBEngine& engine) {
  // Cleared before parsing, so an early false leaves no entries from an earlier call. An exception
  // later on can still leave the entries appended up to that point, so |list| should be used only
  // when the result is true.
  list.clear();
  status.clear();
  try {
    rapidjson::Document doc;
    if (!ParseObject(reply, doc)) return false;
    const rapidjson::Value* s = webjson::Member(doc, "status");
    if (!s || !s->IsString()) return false;
    status = StatusText(*s);
    // Another status counts as a readable answer: the caller gets true, an empty list and the
    // status text to act on.
    if (status != L"1") return true;
    const rapidjson::Value* data = webjson::Member(doc, "data");
    if (!data || !data->IsArray()) return true;
    // Counts accepted securities, not elements. If the first group yields two and one item is
    // skipped, the next group starts at 3, so the numbers have no gaps.
    int32_t order = 1;
    for (const rapidjson::Value& group : data->GetArray()) {
      const rapidjson::Value* items = webjson::Member(group, "list");
      if (!items || !items->IsArray()) continue;
      for (const rapidjson::Value& item : items->GetArray()) {
        const rapidjson::Value* code_text = webjson::Member(item, "stockCode");
        if (!code_text || !code_text->IsString()) continue;
        const std::wstring stock_code = webjson::GetWString(item, "stockCode");
        const size_t dot = stock_code.find(L'.');
        if (dot == std::wstring::npos) continue;
        // Text after a second dot is ignored. For "600000.XSHG.A" the dots are at 6 and 11, so the
        // code is the first 6 characters and the suffix has 11 - 6 - 1 = 4, "XSHG". Without a
        // second dot the suffix runs to the end.
        const size_t next = stock_code.find(L'.', dot + 1);
        const std::wstring code = stock_code.substr(0, dot);
        const std::wstring suffix =
            stock_code.substr(dot + 1, next == std::wstring::npos ? std::wstring::npos : next - dot - 1);
        const int32_t market = MarketOfSuffix(suffix);
        if (market < 0) continue;
        // Drops codes that the local tables do not know under this market, so the result depends
        // on the tables being loaded. The narrowing is harmless, as the market is 0, 1 or 8 here.
        if (!engine.IsStockCodeExist(static_cast<int16_t>(market), WideToAnsi(code))) continue;
        if (!Has(item, "groupId")) continue;
        ZxgServerStock stock;
        stock.order = order;
        stock.order2 = order;
        stock.groupId = webjson::GetInt(item, "groupId");
        stock.code = code;
        stock.market = market;
        list.push_back(std::move(stock));
        ++order;
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool ParseZxgListReply(const std::wstring& reply, std::vector<ZxgServerStock>& list,
                       std::wstring& status) {
  return ParseZxgListReply(reply, list, status, *data_center::CPTDBEngine::GetInstance());
}

// |type| is optional and becomes 1 when absent. "product_id" must be present for an element to
// count, but its value is not kept.
bool ParseAllZbListReply(const std::wstring& reply, std::vector<ZbListEntry>& list) {
  list.clear();
  try {
    rapidjson::Document doc;
    if (!ParseObject(reply, doc)) return false;
    const rapidjson::Value* status = webjson::Member(doc, "status");
    if (!status) return false;
    const rapidjson::Value* data = webjson::Member(doc, "data");
    // From here on the reply is readable, so a refused status or a "data" that is no array gives
    // true with an empty list; only a missing "status" was an error.
    if (!IsTextOne(status) || !data || !data->IsArray()) return true;
    for (const rapidjson::Value& element : data->GetArray()) {
      if (!Has(element, "product_id") || !Has(element, "id") || !Has(element, "keywords") ||
          !Has(element, "targetName")) {
        continue;
      }
      ZbListEntry entry;
      entry.id = webjson::GetInt(element, "id");
      entry.keywords = webjson::GetWString(element, "keywords");
      entry.targetName = webjson::GetWString(element, "targetName");
      entry.stockNum = webjson::GetInt(element, "stockNum");
      entry.type = Has(element, "type") ? webjson::GetInt(element, "type") : 1;
      list.push_back(std::move(entry));
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool ParseSimulatedTradeUserInfoReply(const std::wstring& reply, std::string& userAccount,
                                      std::string& password, std::string& message) {
  try {
    const std::string text = WideToAnsi(reply);
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return false;
    if (!root.isObject()) return false;
    const Json::Value& status = root["status"];
    if (status.isNull()) return false;
    // A text "status" has no integer form: the reader throws and the reply is refused.
    if (status.isString()) return false;
    // The status is a number in this reply, unlike the text "1" that the login replies require.
    if (status.asInt() == 1) {
      const Json::Value& data = root["data"];
      if (!data.isObject()) return false;
      if (!data.isMember("userAccount") || !data.isMember("password")) return false;
      // Both values are read into locals first because asString throws for an object or array. If
      // "password" cannot be converted, |userAccount| is not left changed on its own.
      std::string account = data["userAccount"].asString();
      std::string secret = data["password"].asString();
      userAccount = std::move(account);
      password = std::move(secret);
      return true;
    }
    const Json::Value& text_message = root["message"];
    message = text_message.isNull() ? std::string() : text_message.asString();
    return false;
  } catch (...) {
    return false;
  }
}

bool ParseLoginBannerReply(const std::wstring& reply, BannerItem& banner) {
  try {
    rapidjson::Document doc;
    if (!ParseObject(reply, doc)) return false;
    if (!IsTextOne(webjson::Member(doc, "status"))) return false;
    const rapidjson::Value* data = webjson::Member(doc, "data");
    // The emptiness test must come before the access to element 0, which RapidJSON does not allow
    // on an empty array. Elements after the first are ignored.
    if (!data || !data->IsArray() || data->Empty()) return false;
    const rapidjson::Value& first = (*data)[0];
    if (!first.IsObject() || !IsBanner(first)) return false;
    const BannerItem item = BannerOf(first);
    // Copied one by one so that the download fields already in |banner| are not reset by the fresh
    // |item|.
    banner.isSkip = item.isSkip;
    banner.link = item.link;
    banner.imgUrlClient = item.imgUrlClient;
    return true;
  } catch (...) {
    return false;
  }
}

// |banners| is appended to and not cleared. The result and |isStart| are independent: a reply can
// yield banners that are not to be shown yet.
bool ParseExitBannerReply(const std::wstring& reply, std::vector<BannerItem>& banners,
                          bool& isStart) {
  try {
    rapidjson::Document doc;
    if (!ParseObject(reply, doc)) return false;
    if (!IsTextOne(webjson::Member(doc, "status"))) return false;
    const rapidjson::Value* data = webjson::Member(doc, "data");
    if (!data || !data->IsArray()) return false;
    if (data->Empty()) {
      isStart = false;
      return false;
    }
    int counted = 0;
    bool all_start = true;
    bool appended = false;
    for (const rapidjson::Value& element : data->GetArray()) {
      if (!element.IsObject()) continue;
      // Counted even when the element is no complete banner. Values 1 and 1 give true, 1 and 0
      // give false, and 1 next to an element without the member gives true.
      if (Has(element, "isStart")) {
        ++counted;
        if (webjson::GetInt(element, "isStart") < 1) all_start = false;
      }
      if (IsBanner(element)) {
        banners.push_back(BannerOf(element));
        appended = true;
      }
    }
    // Without the count, a reply in which no element carries "isStart" would pass as started.
    isStart = counted > 0 && all_start;
    return appended;
  } catch (...) {
    return false;
  }
}

// Goes through StatusText, so both "1" and the number 1 succeed. A number such as 1002 is reported
// as "1002", while a status of another type, such as an array, is reported as an empty text.
bool ParseSendPhoneAuthCodeReply(const std::wstring& reply, std::string& status) {
  try {
    rapidjson::Document doc;
    if (!ParseObject(reply, doc)) return false;
    const rapidjson::Value* s = webjson::Member(doc, "status");
    if (!s) return false;
    const std::wstring text = StatusText(*s);
    if (text == L"1") return true;
    status = WideToAnsi(text);
    return false;
  } catch (...) {
    return false;
  }
}

bool ParseLoginReply(const std::wstring& reply, LoginUserRecord& user, std::string& message) {
  try {
    rapidjson::Document doc;
    if (!ParseObject(reply, doc)) return false;
    // Taken before the status check so that a refused login can still show the server's reason. It
    // is UTF-8 here, whereas the simulated-trading parser gives its message in the ANSI code page.
    message = WideToUtf8(webjson::GetWString(doc, "message"));
    if (!IsTextOne(webjson::Member(doc, "status"))) return false;
    const rapidjson::Value* data = webjson::Member(doc, "data");
    if (!data || !data->IsObject()) return false;
    // Filled aside and moved into |user| at the very end, so a reply refused on the way leaves the
    // caller's record untouched.
    LoginUserRecord read;
    read.centralToken = webjson::GetWString(*data, "centralToken");
    read.phone = webjson::GetWString(*data, "phoneNumber");
    read.phoneMask = webjson::GetWString(*data, "phoneMask");
    read.userId = webjson::GetInt(*data, "userId");
    read.nickName = webjson::GetWString(*data, "nickName");
    read.avatarUrl = webjson::GetWString(*data, "avatarUrl");
    read.realName = webjson::GetWString(*data, "realName");
    read.productId = webjson::GetInt(*data, "productId");
    // Comparing with 0 before narrowing keeps every non-zero value at 1; a direct cast would turn
    // 256 into 0.
    read.vipFlag = static_cast<uint8_t>(webjson::GetInt(*data, "vipFlag") != 0);
    read.level2Flag = static_cast<uint8_t>(webjson::GetInt(*data, "level2Flag") != 0);
    read.userType = webjson::GetInt(*data, "userType");
    read.inviteCode = webjson::GetWString(*data, "inviteCode");
    read.channelId = webjson::GetInt(*data, "channelId");
    read.registerTime = webjson::GetWString(*data, "registerTime");
    read.lastLoginTime = webjson::GetWString(*data, "lastLoginTime");
    // A login without a token is treated as failed even though its status was "1".
    if (read.centralToken.empty()) return false;
    user = std::move(read);
    return true;
  } catch (...) {
    return false;
  }
}
