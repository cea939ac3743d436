// Building the watch-list requests as the service expects them: the URL placeholders, the
// common parameters as headers, a fresh identifier from |web|'s counter, and the form bodies.
// The bodies' odd spacing (" &clientVersion=", " & checkCode=") and the key "stocCode" of a
// removal from one group are what the service parses; they are sent as they stand.
//
// Group ids are the server's; plate ids the local store's. Stock keys are a code, a point and
// a suffix (ZxgStockKey).
//
// Thread safety: reads the user store (see common_params.h); any thread after login.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/util/param_template.h"
#include "webapi/zxg_request_info.h"

class DataWeb;

// "600000.XSHG": the suffix is "XSHE" for market 0, "XSHG" for 1, "BLOCK" for 8; empty for
// any other market.
std::wstring ZxgStockKey(int32_t market, const std::wstring& code);
// Keys joined with ",", no trailing comma.
std::wstring JoinZxgStockKeys(const std::vector<std::wstring>& keys);
// TOKEN, PRODUCTID, CLIENTVERSION and VERSIONCODE of the current user and program.
CParamTemplate ZxgUrlParams();

// The list of every group (|plate_id| 0) or of the one group of local plate |plate_id|.
HttpRequestZxgInfo MakeGetZxgListRequest(DataWeb& web, int32_t plate_id);
// Adds |keys| to server group |group_id| (local plate |plate_id|); the service takes them in
// the reverse of their order here.
HttpRequestZxgInfo MakeAddZxgToGroupRequest(DataWeb& web, const std::vector<std::wstring>& keys,
                                            const std::wstring& group_id, int32_t plate_id);
// Removes |keys| from the whole watch-list.
HttpRequestZxgInfo MakeDeleteZxgRequest(DataWeb& web, const std::vector<std::wstring>& keys,
                                        int32_t plate_id);
// The new order of a group's stocks.
HttpRequestInfo MakeSortGroupZxgRequest(DataWeb& web, const std::vector<std::wstring>& keys,
                                        const std::wstring& group_id);
HttpRequestInfo MakeGetZxgGroupRequest(DataWeb& web);
// Creates a group named |name| (|group_id| empty) or renames server group |group_id|. The name
// goes out as UTF-8, percent-encoded. False, and nothing to send, for a name of blanks only.
bool MakeEditZxgGroupRequest(DataWeb& web, const std::wstring& name, const std::wstring& group_id,
                             int32_t plate_id, HttpRequestZxgGroupInfo* request);
HttpRequestZxgGroupInfo MakeDeleteZxgGroupRequest(DataWeb& web, const std::wstring& group_id,
                                                  int32_t plate_id);
// Removes |keys| from one group. False, and nothing to send, while the guest is logged in.
bool MakeDeleteZxgFromGroupRequest(DataWeb& web, const std::vector<std::wstring>& keys,
                                   const std::wstring& group_id, int32_t plate_id,
                                   HttpRequestZxgGroupInfo* request);
