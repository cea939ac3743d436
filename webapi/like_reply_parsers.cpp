/*
 * Copies the members of accepted replies into the records that the worker steps deliver. Each
 * decoder looks up "data" first, and what happens when it is missing differs: following, the
 * followed list and the trade list throw, while un-following simply leaves the record as it is.
 * The two list decoders append to |rsp.items| and do not clear it, so they expect a fresh record.
 * Trade rows also go through a text cache that lives for one reply.
 */
#include "webapi/like_reply_parsers.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "webapi/json_reader.h"
#include "webapi/paging_block.h"

namespace like_replies {
namespace {

using webjson::GetAnsiString;

// The texts that a trade list repeats from row to row (posts, relations, reasons) converted once
// per reply.
class RepeatedTexts {
 public:
  // Looks the raw bytes up first and converts only on a miss, so a post repeated in 200 rows is
  // converted once. One map serves all member names, which works because the result depends on the
  // text alone. The returned reference stays valid while the cache lives, as unordered_map does
  // not move its elements when it grows; |empty_| is a member so that a missing or non-text value
  // can be returned by reference too.
  const std::string& Get(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = webjson::Member(object, name);
    if (!v || !v->IsString()) return empty_;
    std::string key(v->GetString(), v->GetStringLength());
    auto it = converted_.find(key);
    if (it == converted_.end()) it = converted_.emplace(key, GetAnsiString(object, name)).first;
    return it->second;
  }

 private:
  const std::string empty_;
  std::unordered_map<std::string, std::string> converted_;
};

}  // namespace

using webjson::GetDouble;
using webjson::GetInt;

void DecodeAddLike(const rapidjson::Value& root, data_web_signal::GetAddLikeRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  // Presence is what counts here: the member is checked before it is read, so a missing
  // confirmation is not mistaken for an empty text.
  if (!data || !webjson::Member(*data, "followContent"))
    throw std::runtime_error("the follow is not confirmed");
  rsp.followContent = GetAnsiString(*data, "followContent");
}

void DecodeDelLike(const rapidjson::Value& root, data_web_signal::GetDelLikeRsp& rsp) {
  if (const rapidjson::Value* data = webjson::Member(root, "data"))
    rsp.followContent = GetAnsiString(*data, "followContent");
}

void DecodeLikeList(const rapidjson::Value& root, data_web_signal::GetLikeListRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  // Throwing keeps a malformed reply apart from a valid empty array, which returns normally with
  // no items.
  if (!data || !data->IsArray()) throw std::runtime_error("the followed list is no array");
  rsp.items.reserve(data->Size());
  for (const rapidjson::Value& element : data->GetArray()) {
    data_web_signal::LikeItem item;
    item.moduleCode = GetAnsiString(element, "moduleCode");
    item.moduleName = GetAnsiString(element, "moduleName");
    item.followContent = GetAnsiString(element, "followContent");
    item.followDate = GetAnsiString(element, "followDate");
    item.comment = GetAnsiString(element, "comment");
    item.hasNew = webjson::GetBool(element, "hasNew");
    rsp.items.push_back(std::move(item));
  }
}

void DecodeExecList(const rapidjson::Value& root, data_web_signal::GetExecListRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  if (!data) throw std::runtime_error("no trade data");
  // The paging block is read before the list is checked, so a page without rows still carries its
  // paging values.
  webjson::ReadPagingBlock(*data, rsp);
  const rapidjson::Value* list = webjson::Member(*data, "list");
  if (!list || !list->IsArray()) return;
  rsp.items.reserve(list->Size());
  // Declared outside the loop: inside it, every row would start with an empty cache and nothing
  // would be saved.
  RepeatedTexts repeated;
  for (const rapidjson::Value& element : list->GetArray()) {
    data_web_signal::ExecTradeItem item;
    item.id = GetInt(element, "id");
    item.comCode = GetInt(element, "comCode");
    item.itemId = GetInt(element, "itemId");
    item.stockCode = GetAnsiString(element, "stockCode");
    item.mngName = GetAnsiString(element, "mngName");
    item.post = repeated.Get(element, "post");
    item.indiId = GetInt(element, "indiId");
    item.holder = GetAnsiString(element, "holder");
    item.relation = repeated.Get(element, "relation");
    item.beginVol = GetDouble(element, "beginVol");
    item.chngVol = GetDouble(element, "chngVol");
    item.chngPct = GetDouble(element, "chngPct");
    item.chngMoney = GetDouble(element, "chngMoney");
    item.endVol = GetDouble(element, "endVol");
    item.chngRsn = repeated.Get(element, "chngRsn");
    item.chngDay = GetInt(element, "chngDay");
    item.chegEp = GetDouble(element, "chegEp");
    item.curncy = repeated.Get(element, "curncy");
    item.holderCode = GetInt(element, "holderCode");
    item.isShortTrade = GetInt(element, "isShortTrade");
    rsp.items.push_back(std::move(item));
  }
}

}  // namespace like_replies
