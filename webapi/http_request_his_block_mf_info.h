// The money-flow panel's request for a block type's historic money flow: the request itself
// followed by the block-type code it asked for ("1020" or "1021").
#pragma once

#include <string>

#include "webapi/http_request_info.h"

struct HttpRequestHisBlockMFInfo : HttpRequestInfo {
  std::string block_type;
};
