// Decoders of the strategy and stock-search replies: the theme and stock-pool searches, the
// stocks of an article's tags, the stock radar, the leading blocks and the bull-stock styles.
// Each runs after the worker-step frame accepted the reply's "status"; a decoder that refuses
// the rest of the reply throws, which the frame turns into flag 0.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <string>

#include <json/value.h>
#include <rapidjson/document.h>

#include "webapi/web_records.h"

namespace strategy_replies {

// "600000.SH" into code and market ("SH" and "SS" are 1, "SZ" is 0); false for a text that is
// not exactly two pieces around one "." or whose suffix is none of these.
bool SplitSearchStockCode(const std::string& stock_code, std::string* code, int16_t* market);

// Today's-theme search, read in the ANSI form: "data" a non-empty array whose first element
// holds the array "relationStock". Throws when it does not, or when a text member holds a
// number, an array or an object.
void DecodeJrfkSearch(const Json::Value& root, data_web_signal::GetJueceStockSearchResultRsp& rsp);
// Stock-pool search: one entry per element of the array "data" with a searchable code.
void DecodeStockPoolSearch(const rapidjson::Value& root,
                           data_web_signal::GetJueceStockSearchResultRsp& rsp);
// The tags of an article with their stocks; a tag identifier seen before is ignored.
void DecodeArticleTagStock(const rapidjson::Value& root,
                           data_web_signal::GetGsclArticleTagStockRsp& rsp);
// The radar's page of stocks, when "status" is the number 1 and "data" holds "pageList".
void DecodeStockRadar(const rapidjson::Value& root, data_web_signal::GetStockRadarRsp& rsp);
// The leading blocks, when "status" is the number 1 and "data" is an array.
void DecodeLeadingBlock(const rapidjson::Value& root, data_web_signal::GetLeadingBlockRsp& rsp);
// The bull-stock styles, when "status" is the text "1" and "data" is an array.
void DecodeBullStockStyle(const rapidjson::Value& root,
                          data_web_signal::GetBullStockStyleRsp& rsp);

}  // namespace strategy_replies
