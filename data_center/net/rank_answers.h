#pragma once
// Decoder of the composite ranking reply (command 71): the server's sort code and ranking
// class are turned back into the client's sort type and rank kind.
//
// Thread safety: runs on the data worker thread; the callback is called there.

#include <cstdint>

namespace data_center {
namespace net {

// The client sort type of a server sort code; -1 for a code the client never asks for.
int32_t ClientSortType(int32_t server_sort_code);

void OnZhRankAns(const uint8_t* body, int32_t body_length);

}  // namespace net
}  // namespace data_center
