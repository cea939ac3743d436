/*
 * Turns call arguments into named parameters and hands them, with a URL key, to
 * DataWeb::NewRequest, whose result goes back to the caller unchanged; nothing is sent here. The
 * two paged lists start from the same parameter set and add the branch or stock code that narrows
 * them. The parameter names have to match the placeholders of the template behind each key.
 */
#include "webapi/lhb_requests.h"

#include "base/util/param_template.h"
#include "webapi/data_web.h"

namespace {

constexpr int32_t kPageSize = 50;

// Both paged lists take their page size from here, so a change to kPageSize alters both.
CParamTemplate PageParams(int32_t day_type, int32_t page_no) {
  CParamTemplate params;
  params.SetParamInt(L"DAYTYPE", day_type);
  params.SetParamInt(L"PAGENO", page_no);
  params.SetParamInt(L"PAGESIZE", kPageSize);
  return params;
}

}  // namespace

HttpRequestInfo MakeLhbStockInfoRequest(DataWeb& web, int32_t trade_date, const std::wstring& code) {
  CParamTemplate params;
  params.SetParamInt(L"TRADEDATE", trade_date);
  params.SetParam(L"ONLISTCODE", code.c_str());
  return web.NewRequest(L"IDR_URL_GET_LHB_ZXSB_KLINE", params);
}

HttpRequestInfo MakeLhbSeatToStocksSummaryRequest(DataWeb& web, int32_t day_type, int32_t page_no,
                                                  const std::wstring& branch_code) {
  CParamTemplate params = PageParams(day_type, page_no);
  params.SetParam(L"BRANCHCODE", branch_code.c_str());
  return web.NewRequest(L"IDR_URL_LHB_BRANCH_STOCK_LIST", params);
}

HttpRequestInfo MakeLhbStockToStocksSummaryRequest(DataWeb& web, int32_t day_type,
                                                   int32_t page_no, const std::wstring& stock_code) {
  CParamTemplate params = PageParams(day_type, page_no);
  params.SetParam(L"STOCKCODE", stock_code.c_str());
  return web.NewRequest(L"IDR_URL_LHB_STOCK_SUMMARY_LIST", params);
}

HttpRequestInfo MakeLhbMd5OfDateFileRequest(DataWeb& web) {
  CParamTemplate none;
  return web.NewRequest(L"IDR_URL_LHB_MD5OfDateFile", none);
}
