// JPEG decoding through libjpeg, from memory, with errors turned into results.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/win32/gdi/image_decoders.h"

namespace platform::image {
namespace {

// Must start with base: libjpeg hands back a pointer to the jpeg_error_mgr, and ErrorExit casts it
// to reach jump and message.
struct ErrorMgr {
  jpeg_error_mgr base;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  // libjpeg requires that error_exit not return, so control goes back to the setjmp in DecodeJpeg.
  longjmp(err->jump, 1);
}

void OutputMessage(j_common_ptr) {}

// Warnings mean corrupt or truncated data (libjpeg would pad a truncated stream with grey);
// bad input must fail, so they end decoding like errors.
void EmitMessage(j_common_ptr cinfo, int level) {
  // Level -1 is a warning; levels from 0 up are trace messages and are dropped.
  if (level < 0) ErrorExit(cinfo);
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, Image* out, std::string* error) {
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  memset(&err, 0, sizeof err);
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = ErrorExit;
  err.base.output_message = OutputMessage;
  err.base.emit_message = EmitMessage;
  // On the heap because longjmp runs no destructors. The pointer is set before setjmp and not
  // changed later, so it still holds for the delete below.
  std::vector<uint8_t>* row = new std::vector<uint8_t>;
  volatile bool ok = false;
  if (setjmp(err.jump) == 0) {
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // libjpeg turns YCCK into CMYK but has no CMYK to RGB conversion, so four-component images are
    // converted in the row loop.
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
      cinfo.out_color_space = JCS_CMYK;
    } else {
      cinfo.out_color_space = JCS_RGB;
    }
    // Checked from the header alone, before the pixel memory is taken, and as a 64-bit product.
    if (static_cast<int64_t>(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
      strcpy(err.message, "image too large");
      longjmp(err.jump, 1);
    }
    jpeg_start_decompress(&cinfo);
    const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
    const int comps = cinfo.output_components;
    row->resize(static_cast<size_t>(w) * comps);
    out->width = w;
    out->height = h;
    // out is changed before the rows are decoded, so after a failure it may hold a partly filled
    // image.
    out->pixels.assign(static_cast<size_t>(w) * h, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
      int y = static_cast<int>(cinfo.output_scanline);
      JSAMPROW rows[1] = {row->data()};
      if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
      uint32_t* dst = &out->pixels[static_cast<size_t>(y) * w];
      const uint8_t* s = row->data();
      for (int x = 0; x < w; ++x) {
        uint32_t r, g, b;
        if (comps == 4) {  // Adobe CMYK is stored inverted
          uint32_t k = s[x * 4 + 3];
          // A stored 255 means no ink, so a plain product gives RGB: 200 with k 128 becomes 200 *
          // 128 / 255 = 100.
          r = s[x * 4] * k / 255, g = s[x * 4 + 1] * k / 255, b = s[x * 4 + 2] * k / 255;
        } else {
          r = s[x * 3], g = s[x * 3 + 1], b = s[x * 3 + 2];
        }
        dst[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
      }
    }
    jpeg_finish_decompress(&cinfo);
    ok = true;
  }
  jpeg_destroy_decompress(&cinfo);
  delete row;
  if (!ok && error) *error = std::string("jpeg: ") + err.message;
  return ok;
}

}  // namespace platform::image
