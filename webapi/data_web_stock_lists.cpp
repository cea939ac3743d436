// The single-stock analysis area's two lists: the top holders per report date and the block
// trades. Replies: {"status":1,"data":[{"endDate","totalRatio","ratioChange","holders":[{"holderName",
// "holdNum","changeText","holderType"}]}]} and {"status":1,"data":[{"tradeDate","dealPrice",
// "dealVolume","dealAmt","premiumRatio","buyerName","sellerName"}]}.
#include "webapi/data_web.h"
#include "webapi/json_reader.h"
#include "webapi/step_rules.h"
#include "webapi/stock_lists_reply_parsers.h"
#include "webapi/worker_step.h"

namespace stock_lists_replies {

namespace {

// Queues the two list requests, runs them through webstep::RunStep and decodes their replies into
// typed rows. Both decoders reach their rows through DataArray, which returns the data member only
// if it exists and is an array, and null otherwise. The pointer refers to the parsed reply, so it
// must not be kept longer than root.
const rapidjson::Value* DataArray(const rapidjson::Value& root) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  return data && data->IsArray() ? data : nullptr;
}

}  // namespace

// Appends to rsp.list without clearing it, so the record should start empty; rows keep the order
// of the reply.
void DecodeStockHolderList(const rapidjson::Value& root, data_web_signal::GetStockHolderListRsp& rsp) {
  const rapidjson::Value* dates = DataArray(root);
  // A missing or wrongly typed data member adds no rows and throws nothing here, so the record
  // looks the same as for an empty array.
  if (!dates) return;
  for (const rapidjson::Value& element : dates->GetArray()) {
    data_web_signal::StockHolderDateItem date;
    date.date = webjson::GetWString(element, "endDate");
    date.ratio = webjson::GetDouble(element, "totalRatio");
    date.ratioChange = webjson::GetDouble(element, "ratioChange");
    // Holders are optional: an element with endDate and totalRatio but no holders array still
    // becomes a row, with an empty holder list.
    if (const rapidjson::Value* holders = webjson::Member(element, "holders"); holders && holders->IsArray()) {
      for (const rapidjson::Value& h : holders->GetArray()) {
        data_web_signal::StockHolderItem holder;
        holder.name = webjson::GetWString(h, "holderName");
        holder.volume = webjson::GetInt64(h, "holdNum");
        holder.change = webjson::GetWString(h, "changeText");
        holder.type = webjson::GetWString(h, "holderType");
        date.holders.push_back(std::move(holder));
      }
    }
    // Moved only after the inner loop, because the holders must be in the item before it goes into
    // the list.
    rsp.list.push_back(std::move(date));
  }
}

void DecodeBlockTradeList(const rapidjson::Value& root, data_web_signal::GetBlockTradeListRsp& rsp) {
  const rapidjson::Value* trades = DataArray(root);
  if (!trades) return;
  for (const rapidjson::Value& element : trades->GetArray()) {
    data_web_signal::BlockTradeItem trade;
    trade.tradeDate = webjson::GetWString(element, "tradeDate");
    trade.dealPrice = webjson::GetDouble(element, "dealPrice");
    trade.dealVolume = webjson::GetInt64(element, "dealVolume");
    // The amount is taken from the reply, not worked out from price and volume, so the three
    // values need not agree exactly.
    trade.dealAmt = webjson::GetDouble(element, "dealAmt");
    trade.premiumRatio = webjson::GetDouble(element, "premiumRatio");
    trade.buyerName = webjson::GetWString(element, "buyerName");
    trade.sellerName = webjson::GetWString(element, "sellerName");
    rsp.list.push_back(std::move(trade));
  }
}

}  // namespace stock_lists_replies

namespace {

using stock_lists_replies::DecodeBlockTradeList;
using stock_lists_replies::DecodeStockHolderList;
using webstep::DataRule;
using webstep::MakeRule;
using webstep::StatusRule;
using webstep::StepRule;

}  // namespace

void DataWeb::GetStockHolderList(const HttpRequestOwnedInfo& request) {
  // The copy keeps the type HttpRequestOwnedInfo, so the request's own fields reach the step.
  Schedule([this, request] { DoGetStockHolderList(request); });
}

void DataWeb::GetBlockTradeList(const HttpRequestOwnedInfo& request) {
  Schedule([this, request] { DoGetBlockTradeList(request); });
}

void DataWeb::DoGetStockHolderList(const HttpRequestOwnedInfo& request) {
  // The rule already asks for an array, and DataArray checks again, so the decoder does not depend
  // on this setting.
  static const StepRule rule = MakeRule("DataWeb::DoGetStockHolderList", StatusRule::kTextOrNumberOne, DataRule::kArray);
  webstep::RunStep<data_web_signal::GetStockHolderListRsp>(
      rule, request, &DecodeStockHolderList, [this](int ok, const auto& rsp) { DeliverGetStockHolderList(ok, rsp); });
}

void DataWeb::DoGetBlockTradeList(const HttpRequestOwnedInfo& request) {
  static const StepRule rule = MakeRule("DataWeb::DoGetBlockTradeList", StatusRule::kTextOrNumberOne, DataRule::kArray);
  webstep::RunStep<data_web_signal::GetBlockTradeListRsp>(
      rule, request, &DecodeBlockTradeList, [this](int ok, const auto& rsp) { DeliverGetBlockTradeList(ok, rsp); });
}
