// Icons from .ico files: loading, drawing with alpha, their bitmaps and destruction.
#include <cstring>
#include <fstream>
#include <sstream>

#include <windows.h>

#include "platform/image.h"
#include "platform/utf8.h"
#include "platform/win32/gdi/gdi_internal.h"

using namespace platform::gdi::internal;

namespace {

// Icon files are small; anything larger is not one.
constexpr std::streamoff kMaxIconFileBytes = 4 << 20;

bool ReadFile(const std::string& path, std::string* out) {
  // Opening at the end lets tellg report the file size, so the limit is applied before any memory
  // is reserved.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxIconFileBytes) return false;
  in.seekg(0);
  out->resize(static_cast<size_t>(size));
  // A read that comes up short sets the stream's fail state and so returns false.
  return static_cast<bool>(in.read(out->data(), size));
}

// Copies the pixels into a new cairo surface that the caller owns; null when cairo cannot create
// it.
cairo_surface_t* SurfaceOf(const platform::image::Image& img) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards. The
  // copy goes row by row because the stride may be wider than width * 4 bytes.
  cairo_surface_flush(s);
  auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.height; ++y)
    memcpy(data + static_cast<size_t>(y) * stride, &img.pixels[static_cast<size_t>(y) * img.width],
           static_cast<size_t>(img.width) * 4);
  cairo_surface_mark_dirty(s);
  return s;
}

// A copy of `src` stretched to w x h (bilinear), or `src` itself at its own size.
cairo_surface_t* Stretched(cairo_surface_t* src, int sw, int sh, int w, int h) {
  // Takes over the caller's reference to src: it is either handed back here or released below, so
  // the caller owns only the result.
  if (w == sw && h == sh) return src;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(out);
  // The scale must be set before the source, because cairo fixes the source's placement with the
  // matrix in force at that moment. Going from 32 to 48 pixels gives a factor of 1.5.
  cairo_scale(cr, static_cast<double>(w) / sw, static_cast<double>(h) / sh);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  return out;
}

Icon* IconOf(HICON h) { return LookupAs<Icon>(h, Kind::kIcon); }

// An icon from the bytes of an .ico file, cx x cy (0 = the entry's own size); null with the
// last error set when the bytes are not an icon.
HANDLE IconFromBytes(const uint8_t* data, size_t size, int cx, int cy, std::string tag) {
  platform::image::Image img;
  std::string error;
  // The decoder receives the wanted width, or 0 for none. Its image may still differ from cx x cy,
  // which is why the result goes through Stretched.
  if (platform::image::Sniff(data, size) != platform::image::Format::kIco ||
      !platform::image::Decode(data, size, &img, &error, cx > 0 ? cx : 0)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  cairo_surface_t* s = SurfaceOf(img);
  if (!s) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* icon = new Icon;
  // Each axis falls back to the decoded size on its own. These fields must match the surface,
  // since GetIconInfo copies rows by them and DrawIconEx scales by them.
  icon->width = cx > 0 ? cx : img.width;
  icon->height = cy > 0 ? cy : img.height;
  icon->surface = Stretched(s, img.width, img.height, icon->width, icon->height);
  icon->tag = std::move(tag);
  return HandleOf(Register(icon));
}

}  // namespace

HANDLE LoadImageW(HINSTANCE, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  // Only icons from a file path are supported; an integer resource id in name is not a readable
  // string and is refused before ToUtf8 would dereference it.
  if (type != IMAGE_ICON || !(flags & LR_LOADFROMFILE) || !name || IS_INTRESOURCE(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Without LR_DEFAULTSIZE a size of 0 is passed on and means the entry's own size.
  if (cx <= 0 && (flags & LR_DEFAULTSIZE)) cx = GetSystemMetrics(SM_CXICON);
  if (cy <= 0 && (flags & LR_DEFAULTSIZE)) cy = GetSystemMetrics(SM_CYICON);
  std::string bytes;
  const std::string path = platform::kernel_text::ToUtf8(name);
  if (!ReadFile(path, &bytes)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // The tag is the bare file name, so skins/app.ico is recorded as app.ico.
  const size_t slash = path.find_last_of('/');
  return IconFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), cx, cy,
                       slash == std::string::npos ? path : path.substr(slash + 1));
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (!instance || !name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HRSRC entry = FindResourceW(instance, name, RT_ICON);
  if (!entry) return nullptr;  // FindResourceW set the last error
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(instance, entry)));
  const DWORD size = SizeofResource(instance, entry);
  if (!data || size > kMaxIconFileBytes) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // An integer id is formatted as a number instead of being read as text: id 101 gives ICON/101.
  const std::string tag = IS_INTRESOURCE(name) ? "ICON/" + std::to_string(reinterpret_cast<uintptr_t>(name))
                                               : "ICON/" + platform::kernel_text::ToUtf8(name);
  return static_cast<HICON>(IconFromBytes(data, size, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), tag));
}

// Splits the icon into a colour bitmap and a mask bitmap, both new; on success the caller has to
// delete them.
BOOL GetIconInfo(HICON h, PICONINFO info) {
  Icon* icon = IconOf(h);
  if (!icon || !info) return FALSE;
  platform::image::Image color;
  color.width = icon->width;
  color.height = icon->height;
  color.pixels.resize(static_cast<size_t>(icon->width) * icon->height);
  // Finishes pending cairo drawing so that the bytes read below are current.
  cairo_surface_flush(icon->surface);
  const auto* data = cairo_image_surface_get_data(icon->surface);
  const int stride = cairo_image_surface_get_stride(icon->surface);
  for (int y = 0; y < icon->height; ++y)
    memcpy(&color.pixels[static_cast<size_t>(y) * icon->width], data + static_cast<size_t>(y) * stride,
           static_cast<size_t>(icon->width) * 4);
  // The mask is white where the icon is transparent, black where it draws.
  platform::image::Image mask = color;
  // Only alpha 0 counts as transparent; a pixel with alpha 1 is already black in the mask.
  for (uint32_t& px : mask.pixels) px = (px >> 24) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
  info->fIcon = TRUE;
  // Icons carry no hotspot of their own, so the centre is reported: 16, 16 for a 32 x 32 icon.
  info->xHotspot = static_cast<DWORD>(icon->width / 2);
  info->yHotspot = static_cast<DWORD>(icon->height / 2);
  info->hbmColor = platform::image::ToBitmap(color, icon->tag);
  info->hbmMask = platform::image::ToBitmap(mask, icon->tag + "#mask");
  // The caller gets both bitmaps or neither; whichever one was made is deleted again.
  if (!info->hbmColor || !info->hbmMask) {
    if (info->hbmColor) DeleteObject(info->hbmColor);
    if (info->hbmMask) DeleteObject(info->hbmMask);
    info->hbmColor = info->hbmMask = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL DrawIconEx(HDC h, int x, int y, HICON hicon, int cx, int cy, UINT, HBRUSH background, UINT flags) {
  DC* dc = DcOf(h);
  Icon* icon = IconOf(hicon);
  if (!dc || !icon) return FALSE;
  if (cx <= 0) cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : icon->width;
  if (cy <= 0) cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : icon->height;
  const RECT rc{x, y, x + cx, y + cy};
  // The background goes straight onto the DC before the icon, so translucent icon pixels blend
  // with it.
  if (background) FillRect(h, &rc, background);
  if (Recording()) {
    platform::gdi::DrawOp op = MakeOp(dc, "icon");
    op.rect = ToDevice(dc, rc);
    op.image = icon->tag;
    op.flags = flags;
    Record(std::move(op));
  }
  if (!(flags & DI_IMAGE)) return TRUE;  // a mask-only draw leaves the colours alone
  Canvas c;
  if (!MakeCanvas(dc, &c)) return TRUE;
  cairo_t* cr = MakeCairo(c);
  // Translating before scaling keeps the position in surface pixels; the other way round, x and y
  // would be multiplied by the icon's scale.
  cairo_translate(cr, x + c.offset.x, y + c.offset.y);
  cairo_scale(cr, static_cast<double>(cx) / icon->width, static_cast<double>(cy) / icon->height);
  cairo_set_source_surface(cr, icon->surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_mark_dirty(c.surface);
  return TRUE;
}

// Zero sizes without DI_DEFAULTSIZE make DrawIconEx use the icon's own width and height.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DestroyIcon(HICON h) {
  // Destroy frees an object of whatever kind, so the kind is checked first; a pen handle passed
  // here is left alone.
  if (!IconOf(h)) return FALSE;
  Destroy(h);
  return TRUE;
}
