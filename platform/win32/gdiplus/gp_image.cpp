// GDI+ images: bitmaps from files, memory and HBITMAPs, decoded by platform::image.
#include <cairo.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include <gdiplus.h>

#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/win32/gdi/gdi_internal.h"
#include "platform/win32/gdiplus/gp_internal.h"

namespace Gdiplus {
namespace {

cairo_surface_t* Surf(void* s) { return static_cast<cairo_surface_t*>(s); }

// Wide Windows path to a UTF-8 path with '/'.
std::string FilePath(const WCHAR* file) {
  std::wstring w(file);
  for (wchar_t& c : w) {
    if (c == L'\\') c = L'/';
  }
  return internal::Utf8(w);
}

// Files larger than this are not images the program shows.
constexpr std::streamoff kMaxFileBytes = 64 << 20;

}  // namespace

// Replaces the surface with a blank one of the given size and is the step every loading path here
// goes through. On failure only status_ changes, so any earlier surface and its dimensions stay
// valid together.
bool Image::Allocate(int width, int height) {
  // Widening to 64 bits before multiplying matters: 65536 x 65536 would overflow a 32-bit int and
  // could slip under the limit.
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > platform::image::kMaxPixels) {
    status_ = InvalidParameter;
    return false;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through an error surface rather than a null pointer, so the status has
  // to be queried.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    status_ = OutOfMemory;
    return false;
  }
  // The old surface is released only once its replacement is known to be good.
  if (surface_) cairo_surface_destroy(Surf(surface_));
  surface_ = s;
  width_ = width;
  height_ = height;
  status_ = Ok;
  return true;
}

// Decodes into a temporary image, then copies the pixels unconverted, so Decode must deliver
// 32-bit pixels in the layout of CAIRO_FORMAT_ARGB32: native-endian with premultiplied alpha.
bool Image::LoadBytes(const uint8_t* data, size_t size) {
  platform::image::Image img;
  std::string error;
  if (!platform::image::Decode(data, size, &img, &error)) {
    status_ = UnknownImageFormat;
    return false;
  }
  if (!Allocate(img.width, img.height)) return false;
  cairo_surface_t* s = Surf(surface_);
  cairo_surface_flush(s);
  uint8_t* dst = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // Rows are copied one at a time because cairo chooses the stride; the source is tightly packed
  // and indexed in pixels, not bytes.
  for (int y = 0; y < img.height; ++y) {
    memcpy(dst + static_cast<size_t>(y) * stride, &img.pixels[static_cast<size_t>(y) * img.width],
           static_cast<size_t>(img.width) * 4);
  }
  cairo_surface_mark_dirty(s);
  return true;
}

Image::Image(const WCHAR* file, BOOL) {
  if (!file) {
    status_ = InvalidParameter;
    return;
  }
  // Stored before the file is opened, so the tag names the path even when loading fails.
  tag_ = FilePath(file);
  std::ifstream in(tag_, std::ios::binary | std::ios::ate);
  if (!in) {
    status_ = FileNotFound;
    return;
  }
  // The stream was opened at its end, so the position is the file size; a failed tellg gives -1
  // and is rejected with empty files.
  std::streamoff size = in.tellg();
  if (size <= 0 || size > kMaxFileBytes) {
    status_ = UnknownImageFormat;
    return;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  if (!in) {
    status_ = FileNotFound;
    return;
  }
  LoadBytes(bytes.data(), bytes.size());
}

Image::~Image() {
  if (surface_) cairo_surface_destroy(Surf(surface_));
}

// The caller owns the result and gets an object even when loading failed, so success must be read
// from the status.
Image* Image::FromFile(const WCHAR* file, BOOL use_icm) { return new Image(file, use_icm); }

// The pixel format argument is ignored; the surface is always 32-bit ARGB.
Bitmap::Bitmap(INT width, INT height, PixelFormat) {
  tag_ = "bitmap";
  Allocate(width, height);
}

Bitmap::Bitmap(const WCHAR* file, BOOL use_icm) : Image(file, use_icm) {}

// Takes a private copy of the pixels, so later changes to the HBITMAP do not show here. The
// palette is ignored.
Bitmap::Bitmap(HBITMAP bitmap, HPALETTE) {
  using namespace platform::gdi::internal;
  auto* b = LookupAs<platform::gdi::internal::Bitmap>(bitmap, Kind::kBitmap);
  if (!b || !b->surface) {
    status_ = InvalidParameter;
    return;
  }
  tag_ = b->tag;
  if (!Allocate(b->width, b->height)) return;
  cairo_t* cr = cairo_create(Surf(surface_));
  // SOURCE copies alpha as it stands instead of blending it with the new surface.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, b->surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

Bitmap* Bitmap::FromFile(const WCHAR* file, BOOL use_icm) { return new Bitmap(file, use_icm); }

Bitmap* Bitmap::FromHBITMAP(HBITMAP bitmap, HPALETTE palette) { return new Bitmap(bitmap, palette); }

Bitmap* Bitmap::FromMemory(const void* data, size_t size, const std::string& tag) {
  auto* b = new Bitmap();
  b->tag_ = tag;
  if (!data || !b->LoadBytes(static_cast<const uint8_t*>(data), size) ) {
    // Null data never reaches LoadBytes, so no error has been recorded yet; a decoding error
    // already set is kept.
    if (b->status_ == Ok) b->status_ = InvalidParameter;
  }
  return b;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
  if (!color || !surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return InvalidParameter;
  cairo_surface_t* s = Surf(surface_);
  cairo_surface_flush(s);
  const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                       static_cast<size_t>(y) * cairo_image_surface_get_stride(s));
  uint32_t p = row[x];
  uint32_t a = p >> 24;
  // Undoes premultiplication with rounding: stored 64 at alpha 128 gives (64 * 255 + 64) / 128 =
  // 128. Zero alpha yields 0 instead of dividing by zero, and the clamp covers components larger
  // than alpha.
  auto un = [a](uint32_t c) { return static_cast<BYTE>(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0); };
  *color = Color(static_cast<BYTE>(a), un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF));
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& c) {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return InvalidParameter;
  cairo_surface_t* s = Surf(surface_);
  cairo_surface_flush(s);
  auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                          static_cast<size_t>(y) * cairo_image_surface_get_stride(s));
  uint32_t a = c.GetA();
  // Premultiplies with truncation: 200 at alpha 128 is stored as 100, which GetPixel returns as
  // 199.
  row[x] = (a << 24) | ((c.GetR() * a / 255) << 16) | ((c.GetG() * a / 255) << 8) | (c.GetB() * a / 255);
  // Cairo must be told that the pixels changed behind its back, or later drawing may use stale
  // contents.
  cairo_surface_mark_dirty(s);
  return Ok;
}

// Flattens the image onto the background in a new bitmap; out is written only on success.
Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* out) const {
  if (!out || !surface_) return InvalidParameter;
  void* bits = nullptr;
  HBITMAP h = platform::gdi::CreateTopDownBitmap32(nullptr, width_, height_, &bits);
  if (!h) return OutOfMemory;
  using namespace platform::gdi::internal;
  auto* b = LookupAs<platform::gdi::internal::Bitmap>(h, Kind::kBitmap);
  cairo_t* cr = cairo_create(b->surface);
  cairo_set_source_rgba(cr, background.GetR() / 255.0, background.GetG() / 255.0, background.GetB() / 255.0,
                        background.GetA() / 255.0);
  // SOURCE lays down the background including its alpha, then OVER blends the image on top, so the
  // order of the two paints matters.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(cr, Surf(surface_), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  b->tag = tag_;
  *out = h;
  return Ok;
}

}  // namespace Gdiplus
