// Image format detection, BMP and ICO decoding, and conversion of images to DIB sections.
#include <algorithm>
#include <cstring>

#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/win32/gdi/image_decoders.h"
#include "win32/wingdi.h"

namespace platform::image {
namespace {

// Little-endian reads that fail instead of reading past the end.
class Reader {
 public:
  // Keeps only a borrowed pointer, so the buffer has to outlive the reader.
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool U8(size_t at, uint32_t* v) const {
    if (at >= size_) return false;
    *v = data_[at];
    return true;
  }
  bool U16(size_t at, uint32_t* v) const {
    // The order matters: once at is known to be within size_, size_ - at cannot wrap, whereas at +
    // 2 could for a huge offset.
    if (at > size_ || size_ - at < 2) return false;
    *v = data_[at] | (data_[at + 1] << 8);
    return true;
  }
  bool U32(size_t at, uint32_t* v) const {
    if (at > size_ || size_ - at < 4) return false;
    *v = static_cast<uint32_t>(data_[at]) | (static_cast<uint32_t>(data_[at + 1]) << 8) |
         (static_cast<uint32_t>(data_[at + 2]) << 16) | (static_cast<uint32_t>(data_[at + 3]) << 24);
    return true;
  }
  bool I32(size_t at, int32_t* v) const {
    uint32_t u;
    if (!U32(at, &u)) return false;
    *v = static_cast<int32_t>(u);
    return true;
  }
  size_t size() const { return size_; }
  const uint8_t* data() const { return data_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Returns false so that callers can report and leave in one statement; error may be null.
bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}

// A zero mask gives 0, because the loop tests mask first and would otherwise shift forever.
int MaskShift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}

// Counts the unbroken run of ones from the lowest set bit: 0x07E0 shifts down by 5 to 0x3F, which
// gives 6.
int MaskBits(uint32_t mask) {
  mask >>= MaskShift(mask);
  int n = 0;
  while (mask & 1) mask >>= 1, ++n;
  return n;
}

// Scales a masked field to 0..255. A 5-bit 31 becomes 31 * 255 / 31 = 255 and a 5-bit 16 becomes
// 131; a 10-bit field just drops its low 2 bits. An absent mask reads as 0.
uint32_t Channel(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  int bits = MaskBits(mask);
  uint32_t c = (v & mask) >> MaskShift(mask);
  if (bits >= 8) return c >> (bits - 8);
  uint32_t max = (1u << bits) - 1;
  return max ? c * 255 / max : 0;
}

// Decodes a DIB: `info` is the offset of its BITMAPINFOHEADER, `bits` the offset of its pixels
// (0 = straight after the palette). `icon` DIBs have a doubled height and an AND mask.
bool DecodeDib(const Reader& r, size_t info, size_t bits, bool icon, Image* out, std::string* error) {
  uint32_t hsize;
  if (!r.U32(info, &hsize)) return Fail(error, "truncated header");
  int32_t width, height;
  uint32_t planes, bpp, compression = BI_RGB, colors_used = 0;
  if (hsize == 12) {  // OS/2 core header
    uint32_t w16, h16;
    if (!r.U16(info + 4, &w16) || !r.U16(info + 6, &h16) || !r.U16(info + 10, &bpp)) {
      return Fail(error, "truncated header");
    }
    width = static_cast<int32_t>(w16);
    // The cast through int16_t keeps the sign, so a negative core-header height also means
    // top-down rows.
    height = static_cast<int16_t>(h16);
  } else if (hsize >= 40 && hsize <= 124) {
    if (!r.I32(info + 4, &width) || !r.I32(info + 8, &height) || !r.U16(info + 12, &planes) ||
        !r.U16(info + 14, &bpp) || !r.U32(info + 16, &compression) || !r.U32(info + 32, &colors_used)) {
      return Fail(error, "truncated header");
    }
  } else {
    return Fail(error, "unknown bitmap header");
  }
  bool top_down = height < 0;
  // INT32_MIN has no positive counterpart in 32 bits, so it must be refused before the negation
  // below.
  if (height == INT32_MIN) return Fail(error, "bad size");
  if (top_down) height = -height;
  // The stored height counts the colour rows and the mask rows together: 64 means a 32-row icon. A
  // height of 1 becomes 0 and is refused next.
  if (icon) height /= 2;
  if (width <= 0 || height <= 0) return Fail(error, "bad size");
  // The product is taken in 64 bits, since two large 32-bit sizes would overflow an int before the
  // limit could catch them.
  if (static_cast<int64_t>(width) * height > kMaxPixels) return Fail(error, "image too large");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    return Fail(error, "unsupported bit depth");
  }
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) {
    return Fail(error, "unsupported compression");
  }
  // Defaults for BI_RGB: 8 bits per channel, or 5-5-5 for 16 bpp. BI_BITFIELDS overwrites them
  // below.
  uint32_t rmask = 0x00FF0000, gmask = 0x0000FF00, bmask = 0x000000FF, amask = 0;
  if (bpp == 16) rmask = 0x7C00, gmask = 0x03E0, bmask = 0x001F;
  size_t palette_at = info + hsize;
  if (compression == BI_BITFIELDS) {
    // Headers of 52 bytes or more hold the masks inside themselves at offset 40; shorter ones have
    // them straight after the header.
    size_t at = hsize >= 52 ? info + 40 : info + hsize;
    if (!r.U32(at, &rmask) || !r.U32(at + 4, &gmask) || !r.U32(at + 8, &bmask)) {
      return Fail(error, "truncated masks");
    }
    if (hsize >= 56 && !r.U32(info + 52, &amask)) return Fail(error, "truncated masks");
    // Masks outside the header push back whatever follows. With a 40-byte header at 0 they fill
    // bytes 40 to 51, so the palette or pixels start at 52.
    if (hsize < 52) palette_at += 12;
  }
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    // A zero count means the full palette for the depth, such as 16 entries at 4 bpp. The cap of
    // 256 also bounds the loop.
    uint32_t n = colors_used ? colors_used : (1u << bpp);
    if (n > 256) return Fail(error, "bad palette");
    // Core-header entries are 3 bytes, the others 4; the fourth byte is ignored and every entry is
    // made opaque.
    size_t entry = hsize == 12 ? 3 : 4;
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t b, g, rr;
      size_t at = palette_at + i * entry;
      if (!r.U8(at, &b) || !r.U8(at + 1, &g) || !r.U8(at + 2, &rr)) return Fail(error, "truncated palette");
      palette.push_back(0xFF000000u | (rr << 16) | (g << 8) | b);
    }
    if (!bits) bits = palette_at + n * entry;
  } else if (!bits) {
    bits = palette_at;
  }
  // Rows are padded to 4 bytes: 5 pixels at 24 bpp are 120 bits, and (120 + 31) / 32 * 4 gives 16
  // bytes.
  const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  // Dividing the remaining bytes avoids an overflowing product. The pixel loop indexes rows
  // without the Reader's checks, so it relies on this test.
  if (bits > r.size() || (r.size() - bits) / stride < static_cast<size_t>(height)) {
    return Fail(error, "truncated pixel data");
  }
  const size_t mask_stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  const size_t mask_at = bits + stride * height;
  // A missing or short AND mask is not an error: the icon is then decoded without it. 32-bpp icons
  // skip the mask and use their alpha byte.
  const bool has_mask = icon && bpp != 32 && mask_at <= r.size() &&
                        (r.size() - mask_at) / mask_stride >= static_cast<size_t>(height);

  out->width = width;
  out->height = height;
  out->pixels.assign(static_cast<size_t>(width) * height, 0);
  bool any_alpha = false;
  const uint8_t* d = r.data();
  for (int y = 0; y < height; ++y) {
    // Output is top-down, so bottom-up sources are flipped: with height 3, y = 0 reads row 2.
    int src_row = top_down ? y : height - 1 - y;
    const uint8_t* row = d + bits + stride * src_row;
    uint32_t* dst = &out->pixels[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) {
      uint32_t p = 0;
      switch (bpp) {
        case 1: case 4: case 8: {
          uint32_t idx;
          // Packed pixels start at the high bits: at 4 bpp, x = 0 takes the upper nibble and x = 1
          // the lower.
          if (bpp == 8) idx = row[x];
          else if (bpp == 4) idx = (row[x / 2] >> ((1 - x % 2) * 4)) & 0xF;
          else idx = (row[x / 8] >> (7 - x % 8)) & 1;
          // A palette may be shorter than the depth allows; indexes past its end become opaque
          // black.
          p = idx < palette.size() ? palette[idx] : 0xFF000000u;
          break;
        }
        case 16: {
          uint32_t v = row[x * 2] | (row[x * 2 + 1] << 8);
          p = 0xFF000000u | (Channel(v, rmask) << 16) | (Channel(v, gmask) << 8) | Channel(v, bmask);
          break;
        }
        case 24:
          p = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
          break;
        case 32: {
          uint32_t v = row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16) |
                       (static_cast<uint32_t>(row[x * 4 + 3]) << 24);
          // With bitfields, no alpha mask means opaque. For BI_RGB the top byte is provisional
          // until the whole image has been seen.
          uint32_t a = (compression == BI_BITFIELDS) ? (amask ? Channel(v, amask) : 255) : (v >> 24);
          if (compression == BI_BITFIELDS) {
            p = (a << 24) | (Channel(v, rmask) << 16) | (Channel(v, gmask) << 8) | Channel(v, bmask);
          } else {
            p = v;
          }
          if (a) any_alpha = true;
          break;
        }
      }
      if (has_mask) {
        // The mask rows run in the same order as the colour rows, hence the same src_row. A set
        // bit makes the pixel fully transparent.
        const uint8_t* mrow = d + mask_at + mask_stride * src_row;
        if ((mrow[x / 8] >> (7 - x % 8)) & 1) p = 0;
      }
      dst[x] = p;
    }
  }
  // A 32-bpp BI_RGB bitmap with an all-zero alpha byte is opaque; otherwise premultiply.
  for (uint32_t& p : out->pixels) {
    if (bpp == 32 && compression == BI_RGB && !any_alpha) {
      p |= 0xFF000000u;
      continue;
    }
    uint32_t a = p >> 24;
    if (a == 255) continue;
    // Integer division rounds down: a channel of 200 at alpha 128 becomes 200 * 128 / 255 = 100.
    uint32_t rr = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
    p = (a << 24) | (rr << 16) | (g << 8) | b;
  }
  return true;
}

bool DecodeBmp(const Reader& r, Image* out, std::string* error) {
  uint32_t offset;
  if (r.size() < 14 || !r.U32(10, &offset)) return Fail(error, "truncated header");
  // 26 bytes is the file header plus the smallest info header. This also keeps offset nonzero,
  // which DecodeDib would take as "after the palette".
  if (offset < 14 + 12) return Fail(error, "bad pixel offset");
  return DecodeDib(r, 14, offset, false, out, error);
}

bool DecodeIco(const Reader& r, int desired, Image* out, std::string* error) {
  uint32_t reserved, type, count;
  if (!r.U16(0, &reserved) || !r.U16(2, &type) || !r.U16(4, &count)) return Fail(error, "truncated header");
  if (reserved != 0 || (type != 1 && type != 2) || count == 0) return Fail(error, "not an icon");
  // Pick the entry nearest the desired size (largest when 0), then the deepest colour.
  int best = -1;
  long best_score = 0;
  uint32_t best_size = 0, best_offset = 0;
  for (uint32_t i = 0; i < count; ++i) {
    size_t at = 6 + i * 16;
    uint32_t w, bpp, size, offset;
    if (!r.U8(at, &w) || !r.U16(at + 6, &bpp) || !r.U32(at + 8, &size) || !r.U32(at + 12, &offset)) {
      return Fail(error, "truncated directory");
    }
    // The width is one byte, so 256 is stored as 0.
    if (w == 0) w = 256;
    long dist = desired > 0 ? std::labs(static_cast<long>(w) - desired) : 256 - static_cast<long>(w);
    // Lowest score wins, and a pixel of distance outweighs usual depths. For a desired 32, a
    // 32-pixel entry at 32 bpp scores -32 and a 48-pixel one 15968. On a tie the earlier entry
    // stays.
    long score = dist * 1000 - static_cast<long>(bpp);
    if (best < 0 || score < best_score) {
      best = static_cast<int>(i);
      best_score = score;
      best_size = size;
      best_offset = offset;
    }
  }
  // The directory's offset and size come from the file, so they are checked before a pointer is
  // formed from them.
  if (best_offset >= r.size() || best_size > r.size() - best_offset || best_size < 8) {
    return Fail(error, "icon entry out of bounds");
  }
  // A reader over just this entry makes offsets relative to it and stops reads at its end.
  Reader entry(r.data() + best_offset, best_size);
  if (Sniff(entry.data(), entry.size()) == Format::kPng) {
    return DecodePng(entry.data(), entry.size(), out, error);
  }
  // An icon's DIB has no file header, so the info header is at 0 and the pixel offset is left to
  // be derived.
  return DecodeDib(entry, 0, 0, true, out, error);
}

}  // namespace

// Looks at leading bytes alone, testing the size before each read; a match does not mean the rest
// will decode.
Format Sniff(const uint8_t* data, size_t size) {
  if (!data) return Format::kUnknown;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && memcmp(data, kPng, 8) == 0) return Format::kPng;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::kJpeg;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return Format::kBmp;
  if (size >= 4 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) && data[3] == 0) {
    return Format::kIco;
  }
  return Format::kUnknown;
}

// The output is cleared first and again on failure, so a decoder that stops halfway leaves no
// partial image. desired_size matters just for icons.
bool Decode(const uint8_t* data, size_t size, Image* out, std::string* error, int desired_size) {
  if (!out) return Fail(error, "no output");
  *out = Image();
  bool ok = false;
  switch (Sniff(data, size)) {
    case Format::kPng: ok = DecodePng(data, size, out, error); break;
    case Format::kJpeg: ok = DecodeJpeg(data, size, out, error); break;
    case Format::kBmp: ok = DecodeBmp(Reader(data, size), out, error); break;
    case Format::kIco: ok = DecodeIco(Reader(data, size), desired_size, out, error); break;
    default: return Fail(error, "unknown image format");
  }
  if (!ok) *out = Image();
  return ok;
}

HBITMAP ToBitmap(const Image& image, const std::string& tag) {
  // The copy below trusts width and height to index pixels, so a mismatched count is refused here.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    return nullptr;
  }
  void* bits = nullptr;
  // Top-down rows match Image's order, so row y is copied to row y with no flip.
  HBITMAP bmp = platform::gdi::CreateTopDownBitmap32(nullptr, image.width, image.height, &bits);
  if (!bmp) return nullptr;
  // cairo rows may be padded beyond width * 4.
  BITMAP info;
  GetObjectW(bmp, sizeof info, &info);
  for (int y = 0; y < image.height; ++y) {
    memcpy(static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * info.bmWidthBytes,
           &image.pixels[static_cast<size_t>(y) * image.width], static_cast<size_t>(image.width) * 4);
  }
  platform::gdi::SetBitmapTag(bmp, tag);
  return bmp;
}

}  // namespace platform::image
