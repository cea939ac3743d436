/*
 * Turns the text a web page sends with "user.info" into stocks for the page's list and values for
 * its searches. ReadPoolMessage parses the text and hands the tree to Read, which checks the
 * message against the member, stores values in the caller's PoolContent as it meets them and
 * passes the stock elements to ReadElement. An element that lacks a needed member is skipped,
 * while a value of the wrong kind makes jsoncpp throw and ends the whole reading.
 */
#include "panels/market/overview/decision/pool_message.h"

#include <json/value.h>

#include "base/text/encoding.h"
#include "web/page_json.h"

namespace decision_pool {

namespace {

// A member holding null counts as missing here, while a plain isMember check accepts it.
bool Has(const Json::Value& value, const char* key) { return value.isMember(key) && !value[key].isNull(); }

// A text member that is present and not empty.
bool TextOf(const Json::Value& value, const char* key, std::string* out) {
  // A null reads as empty text, so it counts as absent; |out| keeps its value whenever this
  // returns false.
  if (!value.isMember(key)) return false;
  std::string text = value[key].asString();
  if (text.empty()) return false;
  *out = std::move(text);
  return true;
}

// Reads one element into |item|; false when the element is not listed.
bool ReadElement(PoolKind kind, const Json::Value& element, PoolItem* item) {
  if (!element.isMember("stockCode")) return false;
  if (kind == PoolKind::kValue && !element.isMember("id")) return false;
  if (!SplitPoolStockCode(element["stockCode"].asString(), &item->code, &item->market)) return false;
  std::string text;
  switch (kind) {
    case PoolKind::kHotSpot:
      if (!element.isMember("blockCode")) return false;
      item->blockCode = element["blockCode"].asString();
      if (TextOf(element, "date", &text)) item->publishDate = text;
      return true;
    case PoolKind::kColumn:
      if (TextOf(element, "blockName", &text)) item->themeName = Utf8ToAnsi(text);
      break;
    case PoolKind::kValue:
      // asInt does not convert text: an id of "8" throws, and the elements after it are not read.
      item->id = element["id"].asInt();
      break;
  }
  if (TextOf(element, "subjectNature", &text)) item->themeType = Utf8ToAnsi(text);
  if (TextOf(element, "publishTime", &text)) item->poolPublishDate = text;
  return true;
}

// The params values are stored before the type is compared, so a message for another member can
// still change |content|.
PoolMessageEnd Read(const DecisionMember& member, const Json::Value& root, PoolContent* content,
                    std::vector<PoolItem>* shown, bool* cut) {
  if (!Has(root, "params")) return PoolMessageEnd::kStopped;
  const Json::Value& params = root["params"];
  if (member.kind == PoolKind::kHotSpot) {
    if (params.isMember("articleType")) content->article_type = params["articleType"].asInt();
  } else if (!Has(root, "type")) {
    return PoolMessageEnd::kStopped;
  }
  if (member.kind == PoolKind::kColumn && params.isMember("cId") && params.isMember("productColumnId")) {
    // Both numbers are converted before either is stored, so a wrong kind in the second leaves the
    // earlier pair together.
    const int32_t column = params["cId"].asInt();
    const int32_t product_column = params["productColumnId"].asInt();
    content->column_id = column;
    content->product_column_id = product_column;
  }
  if (member.kind == PoolKind::kValue && params.isMember("productColumnId")) {
    content->product_column_id = params["productColumnId"].asInt();
  }
  if (!Has(root, "type") || root["type"].asString() != member.type_text) return PoolMessageEnd::kStopped;

  const Json::Value& data = root["data"];
  if (member.kind == PoolKind::kHotSpot) {
    if (!data.isMember("hotspotName") || !data.isMember("blockCode")) return PoolMessageEnd::kStopped;
    content->block_code = Utf8ToAnsi(data["blockCode"].asString());
  } else if (!data.isMember("stock") || !(data["stock"].isArray() || data["stock"].isNull())) {
    return PoolMessageEnd::kStopped;
  }

  // Emptied only after all checks have passed; a stopped message leaves the caller's list as it
  // was.
  shown->clear();
  const Json::Value& stocks = data["stock"];
  // A null stock member is a valid empty list, and the hot spot may also leave it out.
  if (!stocks.isArray()) return PoolMessageEnd::kListed;
  const Json::ArrayIndex count = stocks.size();
  const Json::ArrayIndex read = count > kMaxPoolStocks ? static_cast<Json::ArrayIndex>(kMaxPoolStocks) : count;
  if (cut) *cut = count > read;
  for (Json::ArrayIndex i = 0; i < read; ++i) {
    PoolItem item;
    if (ReadElement(member.kind, stocks[i], &item)) shown->push_back(std::move(item));
  }
  return PoolMessageEnd::kListed;
}

}  // namespace

// For "600000.SH" the dot is at 6, giving code "600000" and market 1. The suffix is
// case-sensitive, the code part is not checked, and the outputs are written only on success.
bool SplitPoolStockCode(const std::string& text, std::string* code, int16_t* market) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos || text.find('.', dot + 1) != std::string::npos) return false;
  const std::string suffix = text.substr(dot + 1);
  if (suffix == "SH" || suffix == "SS") *market = 1;
  else if (suffix == "SZ") *market = 0;
  else return false;
  *code = text.substr(0, dot);
  return true;
}

PoolMessageEnd ReadPoolMessage(const DecisionMember& member, const std::string& json, PoolContent* content,
                               std::vector<PoolItem>* shown, bool* cut) {
  if (cut) *cut = false;
  Json::Value root;
  if (!web_json::ParsePageJson(json, &root)) return PoolMessageEnd::kStopped;
  try {
    return Read(member, root, content, shown, cut);
  } catch (const Json::Exception&) {
    return PoolMessageEnd::kAbandoned;
  }
}

}  // namespace decision_pool
