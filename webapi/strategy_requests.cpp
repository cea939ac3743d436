/*
 * Builds the requests of the strategy, search, like and executive-trade pages without sending
 * them. Each function fills a CParamTemplate and hands it to DataWeb::NewRequest with a URL key;
 * the radar and the like switch leave the template empty and put their values in the request's
 * body instead. The pool search and the radar's own-stocks query take the token from UserDataMgr
 * while building, so a request carries the token of that moment. StockRadar alone may decline to
 * build a request, so its caller must test the result.
 */
#include "webapi/strategy_requests.h"

#include <json/value.h>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "webapi/json_body.h"
#include "webapi/request_building.h"

namespace strategy_requests {

// StockRadar joins the chosen names in this order. The names are also what RadarQuery::risk_items
// is matched against, so the spelling must agree with the callers' sets.
const char* const kRadarRiskItems[9] = {
    "netProfitTtm",  "roea",         "netCashFlow",  "isLossYears2",  "flowSharePercent",
    "macd10Signal",  "macd30Signal", "macd80Signal", "macd120Signal"};

HttpRequestInfo JrfkStockSearch(DataWeb& web, const std::wstring& typed_text,
                                int32_t article_type) {
  CParamTemplate params;
  // Encoded before it enters the template: a typed "a&b" becomes "a%26b" and stays one value.
  params.SetParam(L"STOCKCODE", UrlEncodeTypedText(typed_text).c_str());
  params.SetParam(L"CID", L"");
  params.SetParamInt(L"ARTICLETYPE", article_type);
  return web.NewRequest(L"IDR_URL_GET_JC_JRFK_SEARCH_RESULT", params);
}

HttpRequestInfo StockPoolSearch(DataWeb& web, const std::wstring& typed_text, int32_t product_id,
                                int32_t column_id, const std::wstring& cid) {
  CParamTemplate params;
  params.SetParam(L"STOCKCODE", UrlEncodeTypedText(typed_text).c_str());
  params.SetParamInt(L"PRODUCTID", product_id);
  params.SetParamInt(L"PRODUCTCOLUMNID", column_id);
  params.SetParam(L"TOKEN", UserDataMgr::GetInstance().GetToken().c_str());
  params.SetParam(L"CID", cid.c_str());
  return web.NewRequest(L"IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT", params);
}

HttpRequestInfo ArticleTagStock(DataWeb& web, int32_t article_id) {
  CParamTemplate params;
  params.SetParamInt(L"ARTICLEID", article_id);
  return web.NewRequest(L"IDR_URL_GSCL_GETTAGDATA", params);
}

HttpRequestInfo LeadingBlock(DataWeb& web, const std::wstring& block_type) {
  CParamTemplate params;
  // The number of blocks is fixed here; callers choose only the category.
  params.SetParamInt(L"LIMIT", 20);
  params.SetParam(L"BLOCKTYPE", UrlEncodeTypedText(block_type).c_str());
  return web.NewRequest(L"IDR_URL_GET_LEADING_STOCK", params);
}

HttpRequestInfo BullStockStyle(DataWeb& web) {
  CParamTemplate params;
  params.SetParamInt(L"LIMIT", 10);
  return web.NewRequest(L"IDR_URL_GET_BULL_STOCK_STYLE", params);
}

std::optional<HttpRequestInfo> StockRadar(DataWeb& web, const RadarQuery& query) {
  std::string risks;
  // Walks the table and not the caller's set, which gives the fixed order and drops unknown names.
  // The set {"roea", "netProfitTtm", "x"} gives "netProfitTtm,roea".
  for (const char* item : kRadarRiskItems) {
    if (!query.risk_items.count(item)) continue;
    if (!risks.empty()) risks += ",";
    risks += item;
  }
  // An empty choice normally means there is nothing to ask; with send_empty the body goes out with
  // an empty "riskItem".
  if (risks.empty() && !query.send_empty) return std::nullopt;
  Json::Value body(Json::objectValue);
  body["riskItem"] = risks;
  // Only the own-stocks query names the user; a whole-market query has no "token" member.
  if (query.mine_stock) body["token"] = WideToAnsi(UserDataMgr::GetInstance().GetToken());
  body["pageNum"] = query.page_num;
  body["pageSize"] = query.page_size;
  if (!query.search_text.empty())
    body["searchItem"] = WideToAnsi(UrlEncodeTypedText(query.search_text));
  // No placeholders are set, since the radar's values travel in the JSON body.
  CParamTemplate params;
  HttpRequestInfo request = web.NewRequest(L"IDR_URL_STOCK_RADAR", params);
  request.headers["Content-Type"] = "application/json";
  request.body = CompactJsonBody(body);
  return request;
}

// |add| selects the URL key and nothing else; following and un-following send the same three
// fields.
HttpRequestInfo Like(DataWeb& web, bool add, int32_t user_id, const std::wstring& content,
                     int32_t module_code) {
  CParamTemplate params;
  HttpRequestInfo request =
      web.NewRequest(add ? L"IDR_URL_ADD_LIKE" : L"IDR_URL_DEL_LIKE", params);
  // The content comes from data files and replies; encoded, an "&" or "=" in it stays inside
  // its field. Codes of letters and digits go as they are.
  request.body = L"userId=" + std::to_wstring(user_id) + L"&content=" + UrlEncodeTypedText(content) +
                 L"&moduleCode=" + std::to_wstring(module_code);
  return request;
}

HttpRequestInfo LikeList(DataWeb& web, int32_t user_id, int32_t module_code) {
  CParamTemplate params;
  params.SetParamInt(L"USERID", user_id);
  params.SetParamInt(L"MODULECODE", module_code);
  return web.NewRequest(L"IDR_URL_GET_LIKE_LIST", params);
}

// The four texts are passed on as they stand, with no encoding step, so callers must supply values
// already fit for a URL.
HttpRequestInfo ExecList(DataWeb& web, const ExecListQuery& query) {
  CParamTemplate params;
  params.SetParam(L"CODE", query.code.c_str());
  params.SetParam(L"DEADLINE", query.deadline.c_str());
  params.SetParam(L"DAYTYPE", query.day_type.c_str());
  params.SetParamInt(L"PAGENO", query.page_no);
  params.SetParamInt(L"PAGESIZE", query.page_size);
  params.SetParam(L"STATTYPE", query.stat_type.c_str());
  return web.NewRequest(L"IDR_URL_GET_EXEC_LIST", params);
}

HttpRequestInfo ManagerKline(DataWeb& web, const std::wstring& stock_code,
                             const std::wstring& deadline, const std::wstring& stat_type,
                             int32_t page_no) {
  CParamTemplate params;
  params.SetParam(L"STOCKCODE", stock_code.c_str());
  params.SetParam(L"DEADLINE", deadline.c_str());
  params.SetParam(L"STATTYPE", stat_type.c_str());
  params.SetParamInt(L"PAGENO", page_no);
  // Page size and sort direction are fixed here, so the caller moves through the list by |page_no|
  // alone, in steps of 50.
  params.SetParamInt(L"PAGESIZE", 50);
  params.SetParamInt(L"DAYTYPE", 9);
  params.SetParamInt(L"SORTFILED", 0);
  params.SetParam(L"SORTDIRECTION", L"desc");
  return web.NewRequest(L"IDR_URL_GET_MANAGER_KLINE", params);
}

}  // namespace strategy_requests
