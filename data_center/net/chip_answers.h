#pragma once
// Decoders of the chip distribution (command 501, a zlib- or gzip-framed deflate stream) and
// of the NXM figure (command 98, one value for the index 000300 of market 1).
//
// Thread safety: run on the data worker thread; callbacks are called there.

#include <cstdint>

namespace data_center {
namespace net {

void DecodeChipReply(const uint8_t* body, int32_t body_length);
void DecodeNmxReply(const uint8_t* body, int32_t body_length);

}  // namespace net
}  // namespace data_center
