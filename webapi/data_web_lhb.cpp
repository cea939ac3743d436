// The top-trader list operations: each queues its worker step (lhb_steps.cpp) with its own
// copy of the request.
#include "base/userdata/user_data_mgr.h"
#include "webapi/data_web.h"
#include "webapi/request_building.h"

namespace {

// Starts a fresh parameter set with the user's token. The token is read when the request is built,
// on the calling thread, so a step that waits in the queue still uses the token of that moment.
CParamTemplate TokenParams() {
  CParamTemplate params;
  params.SetParam(L"TOKEN", UserDataMgr::GetInstance().GetToken().c_str());
  return params;
}

// The flags are written into the URL as words, and the returned literals live for the whole
// program, so the pointer can be passed on freely.
const wchar_t* TrueFalse(bool value) { return value ? L"true" : L"false"; }

}  // namespace

// The caller supplies the finished request, so no token is added here. The lambda captures a copy
// because the reference may be gone when the worker runs.
void DataWeb::GetLhbLastestOnListStockInfo(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetLhbLastestOnListStockInfo(request); });
}

int64_t DataWeb::GetLhbLastestOnListStock(int32_t trade_date) {
  CParamTemplate params = TokenParams();
  params.SetParamInt(L"TRADEDATE", trade_date);
  // The lambda below copies this request instead of moving it, so the identifier can still be read
  // from it after scheduling.
  const HttpRequestInfo request = NewRequest(L"IDR_URL_GET_LHB_ZXSB_STOCK", params);
  Schedule([this, request] { DoGetLhbLastestOnListStock(request); });
  return request.id;
}

int64_t DataWeb::GetLhbLastestOnListStockBranch(int32_t trade_date, const std::wstring& stock_code,
                                                int32_t wave_type) {
  CParamTemplate params = TokenParams();
  params.SetParamInt(L"TRADEDATE", trade_date);
  // The stock code is text, so it is encoded before it enters the URL; the date and the wave type
  // are integers and need no encoding.
  params.SetParam(L"STOCKCODE", UrlEncodeTypedText(stock_code).c_str());
  params.SetParamInt(L"WAVETYPE", wave_type);
  const HttpRequestInfo request = NewRequest(L"IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH", params);
  Schedule([this, request] { DoGetLhbLastestOnListStockBranch(request); });
  return request.id;
}

int64_t DataWeb::GetLhbHeroBranchStat(int32_t limit_start, int32_t limit_end, bool sort_direction,
                                      int32_t day_type, bool attention_flag,
                                      const std::wstring& sort_field,
                                      const std::wstring& branch_name) {
  // The parameter set already holds the token, and the paging, sorting and filter values are added
  // to it before NewRequest builds the URL. A value set after that call would not reach the
  // request.
  CParamTemplate params = TokenParams();
  params.SetParamInt(L"LIMITSTART", limit_start);
  params.SetParamInt(L"LIMITEND", limit_end);
  params.SetParam(L"SORTFILED", UrlEncodeTypedText(sort_field).c_str());
  params.SetParam(L"SORTDIRECTION", TrueFalse(sort_direction));
  // The branch name may hold characters with a meaning in a URL, such as an ampersand, so it is
  // encoded like the sort field.
  params.SetParam(L"BRANCHNAME", UrlEncodeTypedText(branch_name).c_str());
  params.SetParamInt(L"DAYTYPE", day_type);
  params.SetParam(L"ATTENTIONFLAG", TrueFalse(attention_flag));
  const HttpRequestInfo request = NewRequest(L"IDR_URL_GET_LHB_HERO_BRANCH_STAT", params);
  Schedule([this, request] { DoGetLhbHeroBranchStat(request); });
  return request.id;
}

void DataWeb::GetLhbSeatToStocksSummary(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetLhbSeatToStocksSummary(request); });
}

// This checksum request is queued like the others, but its step is not one of the three built on
// RunMd5Step.
void DataWeb::GetLhbMd5OfDateFile(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetLhbMd5OfDateFile(request); });
}

void DataWeb::GetLhbStockToStocksSummary(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetLhbStockToStocksSummary(request); });
}
