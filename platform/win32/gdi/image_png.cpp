// PNG decoding through libpng, reading from memory with bounds checks.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/win32/gdi/image_decoders.h"

namespace platform::image {
namespace {

struct MemoryInput {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadFn(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  // Comparing with what is left avoids an overflow in pos + length: at size 100 and pos 90, a
  // request for 20 fails because 10 < 20.
  if (in->pos > in->size || in->size - in->pos < length) png_error(png, "truncated data");
  memcpy(out, in->data + in->pos, length);
  in->pos += length;
}

// libpng requires that an error handler not return. The error pointer is DecodePng's local
// message, which reaches the caller only at the end.
void ErrorFn(png_structp png, png_const_charp msg) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = std::string("png: ") + msg;
  png_longjmp(png, 1);
}

void WarningFn(png_structp, png_const_charp) {}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, Image* out, std::string* error) {
  std::string message = "png: decode failed";
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, ErrorFn, WarningFn);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemoryInput in{data, size, 0};
  // Locals touched after setjmp live in this struct so longjmp cannot clobber them.
  std::vector<png_bytep>* rows = new std::vector<png_bytep>;
  std::vector<uint8_t>* buffer = new std::vector<uint8_t>;
  volatile bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &in, ReadFn);
    // Larger sides are refused while png_read_info parses the header; the kMaxPixels test below
    // bounds the area as well.
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (static_cast<int64_t>(w) * h > kMaxPixels || w == 0 || h == 0) {
      message = "png: image too large";
      png_error(png, "image too large");
    }
    // These transforms bring palette, grey, 16-bit and tRNS images to one layout of 8-bit R, G, B,
    // A. The 0xFF filler goes only to images that have no alpha by then.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are w * 4 bytes apart, so a longer row would run past its slot and,
    // at the last one, past the buffer.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected layout");
    buffer->resize(static_cast<size_t>(w) * h * 4);
    rows->resize(h);
    for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = buffer->data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);  // a file cut before its end chunk is truncated, not valid
    // out is first written here, after the last libpng read, so a decoding error leaves it as it
    // was.
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    out->pixels.resize(static_cast<size_t>(w) * h);
    const uint8_t* p = buffer->data();
    for (size_t i = 0; i < out->pixels.size(); ++i, p += 4) {
      uint32_t a = p[3];
      // Colours are premultiplied by alpha: 200 at alpha 128 is stored as 200 * 128 / 255 = 100,
      // and alpha 0 gives an all-zero pixel.
      uint32_t r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
      out->pixels[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  delete rows;
  delete buffer;
  if (!ok && error) *error = message;
  return ok;
}

}  // namespace platform::image
