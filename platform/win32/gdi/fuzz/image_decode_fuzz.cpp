// libFuzzer entry for the image decoders (PNG, JPEG, BMP, ICO): any input must decode to a
// consistent image or fail with an error, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::image::Image img;
  std::string error;
  int desired = size ? data[0] % 64 : 0;
  if (platform::image::Decode(data, size, &img, &error, desired)) {
    if (img.width <= 0 || img.height <= 0 || img.pixels.size() != static_cast<size_t>(img.width) * img.height) abort();
  } else if (error.empty()) {
    abort();
  }
  return 0;
}
