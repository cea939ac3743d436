// The images a cell's markup names ("{i <path>}" or "{i <path> <frames> <index>}"), read from
// the shipped skin and decoded as the cell painter would draw them: a cell naming a missing or
// broken image draws nothing in its place.
#pragma once

#include <cwctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "platform/image.h"

namespace grid_test {

struct NamedImage {
  std::string path;
  int frames = 1;
  int index = 0;
  bool decoded = false;
  int width = 0;
  int height = 0;
};

inline std::vector<NamedImage> NamedImages(const std::wstring& markup) {
  std::vector<NamedImage> images;
  for (size_t at = markup.find(L"{i "); at != std::wstring::npos; at = markup.find(L"{i ", at + 3)) {
    const size_t end = markup.find(L'}', at);
    if (end == std::wstring::npos) break;
    std::wistringstream fields(markup.substr(at + 3, end - at - 3));
    std::wstring path;
    fields >> path;
    NamedImage image;
    image.path = WideToUtf8(path);
    if (!(fields >> image.frames >> image.index)) image.frames = 1, image.index = 0;
    std::ifstream in(std::string(QRVL_SOURCE_DIR) + "/res/skin/" + image.path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::image::Image decoded;
    std::string error;
    image.decoded = !bytes.empty() && platform::image::Decode(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                               bytes.size(), &decoded, &error);
    image.width = decoded.width;
    image.height = decoded.height;
    images.push_back(image);
  }
  return images;
}

// Every image the markup names decodes, and a frame it names lies inside a strip of equal frames.
inline void ExpectImagesDrawable(const std::wstring& markup) {
  const std::vector<NamedImage> images = NamedImages(markup);
  EXPECT_FALSE(images.empty()) << WideToUtf8(markup);
  for (const NamedImage& image : images) {
    EXPECT_TRUE(image.decoded) << image.path;
    EXPECT_GT(image.height, 0) << image.path;
    EXPECT_EQ(0, image.width % image.frames) << image.path;
    EXPECT_LT(image.index, image.frames) << image.path;
  }
}

}  // namespace grid_test
