#pragma once
// Money-flow decoders: the pushes of one subscribed security (132 ordinary, 134 extended) and
// the daily replies (command 99 ordinary, 380 extended). The extended forms carry three more
// amounts; the first of them replaces the main-force net of classes 1 and 2.
//
// Thread safety: run on the data worker thread; callbacks are called there.

#include <cstdint>

namespace data_center {
namespace net {

void HandleMFlowPush(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                     int32_t body_length);
void HandleMFlowExPush(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                       int32_t body_length);
void HandleMFlowByDayReply(const uint8_t* body, int32_t body_length);
void HandleMFlowByDayExReply(const uint8_t* body, int32_t body_length);

}  // namespace net
}  // namespace data_center
