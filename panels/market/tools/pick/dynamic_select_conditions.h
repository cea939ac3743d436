// The dynamic stock selection page's reading of its web page's "user.info" call: the web form's
// conditions ({"type":"dynamicStock","data":{"showField":..,"page":..,"pageSize":..,...}}) become
// the selection request's body, the "data" object with "page" and "pageSize" as numbers and its
// other members as the page sent them. A text that is not JSON, or conditions of another shape,
// are refused: the page then sends nothing.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

namespace dynamic_select {

// The securities one result page holds.
inline constexpr int32_t kSelectPageSize = 200;

// The conditions of the call text |json|, set to the first page, into |conditions|; false (and
// |conditions| untouched) when they are refused.
bool ReadSelectConditions(const std::string& json, Json::Value* conditions);

// |conditions| asking for result page |page|.
void SetSelectPage(Json::Value* conditions, int32_t page);

// The request body of |conditions|: compact JSON, members in name order, one line feed at the
// end, the page's UTF-8 texts as the same characters.
std::wstring SelectBody(const Json::Value& conditions);

}  // namespace dynamic_select
