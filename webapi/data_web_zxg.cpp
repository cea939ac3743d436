// The watch-list operations: each queues its worker step (zxg_steps.cpp) with its own copy.
#include "webapi/data_web.h"
#include "webapi/zxg_requests.h"

// The public calls return at once, before the step has run. The request may be changed or
// destroyed after that, because the step works on the copy inside the lambda.
void DataWeb::GetZxgList(const HttpRequestZxgInfo& request) {
  Schedule([this, request] { DoGetZxgList(request); });
}

void DataWeb::AddZxgToGroup(const HttpRequestZxgInfo& request) {
  Schedule([this, request] { DoAddZxgToGroup(request); });
}

void DataWeb::DeleteZxg(const HttpRequestZxgInfo& request) {
  Schedule([this, request] { DoDeleteZxg(request); });
}

void DataWeb::SortGroupZxg(const HttpRequestInfo& request) {
  Schedule([this, request] { DoSortGroupZxg(request); });
}

void DataWeb::GetZxgGroup(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetZxgGroup(request); });
}

// The capture keeps the declared type, so the group request reaches its step whole and is not cut
// down to another request type.
void DataWeb::EditZxgGroup(const HttpRequestZxgGroupInfo& request) {
  Schedule([this, request] { DoEditZxgGroup(request); });
}

void DataWeb::DeleteZxgGroup(const HttpRequestZxgGroupInfo& request) {
  Schedule([this, request] { DoDeleteZxgGroup(request); });
}

void DataWeb::DeleteZxgFromGroup(const HttpRequestZxgGroupInfo& request) {
  Schedule([this, request] { DoDeleteZxgFromGroup(request); });
}

// Unlike the calls above, this one builds the request itself from the shared watch-list parameters
// plus the stock keys and the two groups. The id returned is that of the very request the worker
// carries, and it is known before the step runs.
int64_t DataWeb::MoveZxgStockBetweenGroups(const std::wstring& stock_keys,
                                           const std::wstring& del_group_id,
                                           const std::wstring& add_group_id) {
  CParamTemplate params = ZxgUrlParams();
  params.SetParam(L"STOCKCODE", stock_keys.c_str());
  params.SetParam(L"DELGROUPID", del_group_id.c_str());
  params.SetParam(L"ADDGROUPID", add_group_id.c_str());
  const HttpRequestInfo request = NewRequest(L"IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS", params);
  Schedule([this, request] { DoMoveZxgStockBetweenGroups(request); });
  return request.id;
}
