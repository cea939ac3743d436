/*
 * Builds the requests of the watch-list service, ready for the worker steps to send. Pulls, and
 * the removal from the whole list, put their values into the URL placeholders; adding, sorting and
 * the group edits start from an empty parameter set and write a form body. Both paths take the
 * base request from DataWeb and then add the local plate and group data that the reply record
 * carries back. User values are read from the user store while a request is being built.
 */
#include "webapi/zxg_requests.h"

#include <algorithm>

#include "base/sys/exe_version.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/common_params.h"
#include "webapi/data_web.h"

namespace {

constexpr int kCheckCode = 3;

std::wstring Token() { return UserDataMgr::GetInstance().GetToken(); }
std::wstring ProductId() { return std::to_wstring(UserDataMgr::GetInstance().product_id); }

// A form value as one value: a "+" or "&" in it would otherwise end or change it. Letters,
// digits and "-_.~" stay as they are.
std::wstring FormValue(const std::wstring& value) { return AsciiToWide(AUtil::Net::UrlEncode(WideToUtf8(value))); }

// "&productId=P &clientVersion=V & checkCode=3", the tail of every form body.
std::wstring BodyTail() {
  return L"&productId=" + ProductId() + L" &clientVersion=" + FormValue(GetExeVersionShort()) +
         L" & checkCode=" + std::to_wstring(kCheckCode);
}

// "clientCentralToken=C&<stock_key>=L&groupId=G" and the tail.
std::wstring StockBody(const wchar_t* stock_key, const std::vector<std::wstring>& keys,
                       const std::wstring& group_id) {
  // The field name is a parameter because the removal from one group sends another one than adding
  // and sorting do.
  return L"clientCentralToken=" + Token() + L"&" + stock_key + L"=" + JoinZxgStockKeys(keys) +
         L"&groupId=" + group_id + BodyTail();
}

// Only the HttpRequestInfo part is assigned from DataWeb; the fields a derived request adds keep
// their defaults until the caller sets them.
template <class Request>
Request NewZxgRequest(DataWeb& web, const wchar_t* url_key, CParamTemplate params) {
  Request request;
  static_cast<HttpRequestInfo&>(request) = web.NewRequest(url_key, params);
  return request;
}

// Passes no placeholder values, since these requests carry theirs in the body, which the caller
// must set afterwards.
template <class Request>
Request NewZxgFormRequest(DataWeb& web, const wchar_t* url_key) {
  CParamTemplate none;
  return NewZxgRequest<Request>(web, url_key, none);
}

}  // namespace

// The inverse of MarketOfSuffix in the list parser: market 1 goes out as "600000.XSHG" and is read
// back as 1. A market added to one side only would be sent and then dropped from the reply, or the
// reverse.
std::wstring ZxgStockKey(int32_t market, const std::wstring& code) {
  switch (market) {
    case 0:
      return code + L".XSHE";
    case 1:
      return code + L".XSHG";
    case 8:
      return code + L".BLOCK";
    default:
      return std::wstring();
  }
}

std::wstring JoinZxgStockKeys(const std::vector<std::wstring>& keys) {
  std::wstring joined;
  for (const std::wstring& key : keys) {
    // The comma depends on the text so far, not on the position: {"", "A"} gives "A", while {"A",
    // "", "B"} gives "A,,B".
    if (!joined.empty()) joined += L',';
    joined += key;
  }
  return joined;
}

CParamTemplate ZxgUrlParams() {
  CParamTemplate params;
  params.SetParam(L"TOKEN", Token().c_str());
  params.SetParam(L"PRODUCTID", ProductId().c_str());
  params.SetParam(L"CLIENTVERSION", GetExeVersionShort().c_str());
  params.SetParamInt(L"VERSIONCODE", kCheckCode);
  return params;
}

HttpRequestZxgInfo MakeGetZxgListRequest(DataWeb& web, int32_t plate_id) {
  CParamTemplate params = ZxgUrlParams();
  // Plate 0 means all groups: GROUPID stays unset and the other URL key is chosen below.
  if (plate_id != 0) params.SetParamInt(L"GROUPID", plate_id);
  auto request = NewZxgRequest<HttpRequestZxgInfo>(
      web, plate_id == 0 ? L"IDR_URL_GET_ALL_ZXG_LIST" : L"IDR_URL_GET_ZXG_LIST", params);
  request.plateId = plate_id;
  return request;
}

HttpRequestZxgInfo MakeAddZxgToGroupRequest(DataWeb& web, const std::vector<std::wstring>& keys,
                                            const std::wstring& group_id, int32_t plate_id) {
  auto request = NewZxgFormRequest<HttpRequestZxgInfo>(web, L"IDR_URL_ADD_ZXG_TO_GROUP");
  // A reversed copy, so the caller's vector keeps its order: A, B, C is sent as "C,B,A". The sort
  // request sends its keys as given.
  std::vector<std::wstring> reversed(keys.rbegin(), keys.rend());
  request.body = StockBody(L"stockCode", reversed, group_id);
  request.plateId = plate_id;
  return request;
}

HttpRequestZxgInfo MakeDeleteZxgRequest(DataWeb& web, const std::vector<std::wstring>& keys,
                                        int32_t plate_id) {
  CParamTemplate params = ZxgUrlParams();
  params.SetParam(L"STOCKCODE", JoinZxgStockKeys(keys).c_str());
  auto request = NewZxgRequest<HttpRequestZxgInfo>(web, L"IDR_URL_DELETE_ZXG", params);
  request.plateId = plate_id;
  return request;
}

HttpRequestInfo MakeSortGroupZxgRequest(DataWeb& web, const std::vector<std::wstring>& keys,
                                        const std::wstring& group_id) {
  // A plain HttpRequestInfo is enough, because the sort step delivers no record that would need a
  // plate.
  auto request = NewZxgFormRequest<HttpRequestInfo>(web, L"IDR_URL_SORT_GROUP_ZXG");
  request.body = StockBody(L"stockCode", keys, group_id);
  return request;
}

HttpRequestInfo MakeGetZxgGroupRequest(DataWeb& web) {
  return NewZxgRequest<HttpRequestInfo>(web, L"IDR_URL_GET_ZXG_GROUP", ZxgUrlParams());
}

bool MakeEditZxgGroupRequest(DataWeb& web, const std::wstring& name, const std::wstring& group_id,
                             int32_t plate_id, HttpRequestZxgGroupInfo* request) {
  // An empty name is refused too. Only blanks and tabs count as empty, and nothing is trimmed: " A
  // " goes out with its blanks. On refusal |request| is left untouched.
  if (name.find_first_not_of(L" \t") == std::wstring::npos) return false;
  *request = NewZxgFormRequest<HttpRequestZxgGroupInfo>(web, L"IDR_URL_EDIT_ZXG_GROUP");
  // An empty server id is what marks a creation; the flag then decides whether "groupId" joins the
  // body.
  request->newGroup = group_id.empty();
  request->defaultGroup = "1";
  request->groupName = WideToAnsi(name);
  request->plateId = plate_id;
  // Straight to UTF-8: a detour through the ANSI code page would lose what it cannot hold.
  request->body = L"clientCentralToken=" + FormValue(Token()) + L"&groupName=" + FormValue(name) +
                  L"&defaultGroup=" + AnsiToWide(request->defaultGroup);
  if (!request->newGroup) request->body += L"&groupId=" + FormValue(group_id);
  request->body += BodyTail();
  return true;
}

HttpRequestZxgGroupInfo MakeDeleteZxgGroupRequest(DataWeb& web, const std::wstring& group_id,
                                                  int32_t plate_id) {
  auto request = NewZxgFormRequest<HttpRequestZxgGroupInfo>(web, L"IDR_URL_DELETE_ZXG_GROUP");
  // The record's copy of the value; the body below spells the same "1" out, so the two have to
  // change together.
  request.defaultGroup = "1";
  request.plateId = plate_id;
  request.body = L"clientCentralToken=" + FormValue(Token()) + L"&groupId=" + FormValue(group_id) +
                 L"&defaultGroup=1" + BodyTail();
  return request;
}

bool MakeDeleteZxgFromGroupRequest(DataWeb& web, const std::vector<std::wstring>& keys,
                                   const std::wstring& group_id, int32_t plate_id,
                                   HttpRequestZxgGroupInfo* request) {
  // Tested before |request| is assigned, so a guest's call leaves it as it was.
  if (UserDataMgr::GetInstance().current_account_id == UserDataMgr::kGuestId) return false;
  *request = NewZxgFormRequest<HttpRequestZxgGroupInfo>(web, L"IDR_URL_DELETE_ZXG_FROM_GROUP");
  request->plateId = plate_id;
  request->body = StockBody(L"stocCode", keys, group_id);
  return true;
}
