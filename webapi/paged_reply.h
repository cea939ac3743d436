// The paging members that paged list replies carry in their "data" object.
//
// Thread safety: a plain function over its arguments.
#pragma once

#include <rapidjson/document.h>

#include "webapi/web_records.h"

// Numbers absent, null or not integers read as 0; a flag is true only for the JSON literal
// true. |data| that is not an object leaves every member 0 and false.
void ReadPagingBlock(const rapidjson::Value& data, data_web_signal::PagedRecord& rsp);
