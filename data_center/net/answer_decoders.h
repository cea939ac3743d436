#pragma once
// The nodes of the answer decoders that the dispatch links beside its built-ins on first use.
//
// Thread safety: read once, under the dispatch's start-up once-flag.

#include <vector>

#include "data_center/net/recv_dispatch.h"

namespace data_center {
namespace net {

const std::vector<RecvHandlerNode*>& AnswerMsgTypeNodes();
const std::vector<RecvHandlerNode*>& AnswerCommandNodes();

}  // namespace net
}  // namespace data_center
