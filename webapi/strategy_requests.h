// The requests that the strategy, stock-search, like and executive-trade pages hand to their
// pass-through operations: URL key, placeholders, common headers and, where the API wants one,
// a body. Text typed by the user goes into a URL or the radar's body only as percent-encoded
// UTF-8, so that "&", "=" or Chinese cannot change the query.
//
// Thread safety: as DataWeb::NewRequest (any thread); the pool search and the radar read the
// user's token from the user store.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "webapi/data_web.h"

namespace strategy_requests {

HttpRequestInfo JrfkStockSearch(DataWeb& web, const std::wstring& typed_text,
                                int32_t article_type);
// |cid| is the column-specific identifier that one of the two calling pages sets.
HttpRequestInfo StockPoolSearch(DataWeb& web, const std::wstring& typed_text, int32_t product_id,
                                int32_t column_id, const std::wstring& cid);
HttpRequestInfo ArticleTagStock(DataWeb& web, int32_t article_id);
// |block_type| is the category's name, such as "概念板块".
HttpRequestInfo LeadingBlock(DataWeb& web, const std::wstring& block_type);
HttpRequestInfo BullStockStyle(DataWeb& web);

// The risk conditions in the order the radar sends them.
extern const char* const kRadarRiskItems[9];

struct RadarQuery {
  std::set<std::string> risk_items;  // names of kRadarRiskItems; others are ignored
  bool mine_stock = false;           // the user's own stocks (with the token) or the whole market
  int32_t page_num = 1;
  int32_t page_size = 0;
  std::wstring search_text;  // the single-stock query's typed text; empty for a list query
  // A change of scope or of page sends the conditions it has, none included: the user's own
  // stocks are then asked with an empty list and the token.
  bool send_empty = false;
};
// The radar's POST request with its JSON body and "Content-Type: application/json"; none when
// no known risk condition is chosen, unless the query sends an empty list.
std::optional<HttpRequestInfo> StockRadar(DataWeb& web, const RadarQuery& query);

// Follow (|add|) or un-follow |content| in module |module_code| (300 executive trades, 200
// foreign-capital holders) for the user |user_id|.
HttpRequestInfo Like(DataWeb& web, bool add, int32_t user_id, const std::wstring& content,
                     int32_t module_code);
HttpRequestInfo LikeList(DataWeb& web, int32_t user_id, int32_t module_code);

struct ExecListQuery {
  std::wstring code;
  std::wstring deadline;
  std::wstring day_type;
  int32_t page_no = 1;
  int32_t page_size = 0;
  std::wstring stat_type;  // "2" increase, "3" decrease, "1"/"0" monitor pool, "" liked stocks
};
HttpRequestInfo ExecList(DataWeb& web, const ExecListQuery& query);
// The K-line chart's popup: 50 trades a page, newest first.
HttpRequestInfo ManagerKline(DataWeb& web, const std::wstring& stock_code,
                             const std::wstring& deadline, const std::wstring& stat_type,
                             int32_t page_no);

}  // namespace strategy_requests
