// The paging members that paged list replies carry in their "data" object.
//
// Thread safety: a plain function over its arguments.
#pragma once

#include <rapidjson/document.h>

#include "webapi/web_records.h"

namespace webjson {

// "total" ... "nextPage" as 32-bit numbers (0 when absent, null or not an integer) and the four
// flags, each true only for the JSON literal true. |data| that is no object leaves all defaults.
void ReadPagingBlock(const rapidjson::Value& data, data_web_signal::PagedRecord& paging);

}  // namespace webjson
