// Building the top-trader list requests that the callers hand to DataWeb: the URL key's
// template with its placeholders, the common parameters as headers, and a fresh identifier
// from |web|'s counter.
//
// Thread safety: reads the user store (see common_params.h); any thread after login.
#pragma once

#include <cstdint>
#include <string>

#include "webapi/http_request_info.h"

class DataWeb;

// The list entries of K-line day |trade_date| (yyyymmdd) for the chart's stock |code|.
HttpRequestInfo MakeLhbStockInfoRequest(DataWeb& web, int32_t trade_date, const std::wstring& code);
// Page |page_no| (50 entries a page) of a branch's, or of a stock's, list entries.
HttpRequestInfo MakeLhbSeatToStocksSummaryRequest(DataWeb& web, int32_t day_type, int32_t page_no,
                                                  const std::wstring& branch_code);
HttpRequestInfo MakeLhbStockToStocksSummaryRequest(DataWeb& web, int32_t day_type,
                                                   int32_t page_no, const std::wstring& stock_code);
// The MD5 of the top-trader dates file.
HttpRequestInfo MakeLhbMd5OfDateFileRequest(DataWeb& web);
