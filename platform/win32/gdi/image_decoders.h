// Internal: the library-backed decoders behind platform::image::Decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image.h"

namespace platform::image {
bool DecodePng(const uint8_t* data, size_t size, Image* out, std::string* error);
bool DecodeJpeg(const uint8_t* data, size_t size, Image* out, std::string* error);
}  // namespace platform::image
