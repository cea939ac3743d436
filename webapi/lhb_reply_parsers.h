// The decoders of the top-trader list replies. Each takes the root of a reply whose "status"
// the step's rule has accepted and fills its record; texts become the ANSI code page unless the
// record holds them wide, absent or null numbers read as 0.
//
// Stocks and seat entries whose "marketType" is neither 1 nor 2 are skipped; in the two
// latest-list replies so are codes that the market code table does not know.
//
// Thread safety: reads the market data store under its own guard; any thread.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "webapi/web_records.h"

namespace lhb {

// The stocks of a K-line day ("data" an array of {"stockList", "buyBranch", "sellBranch"}).
void DecodeStockInfo(const rapidjson::Value& root,
                     data_web_signal::GetLhbLastestOnListStockInfoRsp& rsp);
// The stocks of a trading day ("data" an array of stock objects).
void DecodeLatestStocks(const rapidjson::Value& root,
                        data_web_signal::GetLhbLastestOnListStockRsp& rsp);
void DecodeStockBranches(const rapidjson::Value& root,
                         data_web_signal::GetLhbLastestOnListStockBranchRsp& rsp);
void DecodeHeroBranchStat(const rapidjson::Value& root,
                          data_web_signal::GetLhbHeroBranchStatRsp& rsp);
// A branch's entries; paging and entries only when "data"."list" is a non-empty array.
void DecodeBranchSummary(const rapidjson::Value& root,
                         data_web_signal::GetLhbBranchSeatStockRsp& rsp);
// A stock's entries; false when "data" holds no "list" array.
bool DecodeStockSummary(const rapidjson::Value& root,
                        data_web_signal::GetLhbStockSeatStockRsp& rsp);

// The dates file's MD5 from "<HeroTradeDate><md5>...</md5></HeroTradeDate>": true with |md5|
// when the top-level HeroTradeDate element has an md5 child element. A document that does not
// parse gives false with the parser's reason in |parse_error|.
bool DecodeMd5Reply(const std::wstring& reply, std::wstring* md5, std::string* parse_error);

}  // namespace lhb
