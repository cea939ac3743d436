/*
 * Copies the pixels of finished cells out of the back buffer and puts them back on a later pass.
 * For a cell that passes Keepable and OnSurface, Put comes first; when it answers false, the cell
 * has to be drawn before Keep can take its picture. Put and Keep index the surface without checks
 * of their own, so SetSurface and OnSurface must precede them. EndPass closes a round, and the
 * pass number stamped on an entry decides whether it may be dropped.
 */
#include "ui/grid/cell_picture_cache.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Twice the surface: the cells of one pass and as many again, of the pass before or of rows
// scrolled past, before unused pictures are dropped.
constexpr size_t kSurfacesKept = 2;

// A COLORREF as the back buffer holds it: opaque premultiplied ARGB.
uint32_t ToPixel(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

size_t Mix(size_t seed, size_t v) { return seed ^ (v + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2)); }

}  // namespace

bool CellPictureCache::Keepable(const GridCellContent& content) {
  // DT_NOCLIP text may spill outside the cell, and DT_CALCRECT measures without drawing, so
  // neither leaves a picture that the rectangle holds.
  return content.image.empty() && !content.rich && !(content.format & (DT_NOCLIP | DT_CALCRECT));
}

size_t CellPictureCache::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<std::wstring>()(k.content.text);
  h = Mix(h, k.content.text_color);
  h = Mix(h, k.content.background);
  h = Mix(h, k.content.format);
  h = Mix(h, static_cast<size_t>(k.width) << 16 ^ static_cast<size_t>(k.height));
  h = Mix(h, k.ground);
  h = Mix(h, reinterpret_cast<size_t>(k.font));
  return Mix(h, k.line);
}

void CellPictureCache::SetSurface(uint32_t* bits, int width, int height, int stride) {
  // A new buffer of the same shape keeps the pictures, since each entry owns a copy of its pixels.
  if (width != width_ || height != height_ || stride != stride_) Clear();
  bits_ = bits;
  width_ = width;
  height_ = height;
  stride_ = stride;
}

bool CellPictureCache::OnSurface(const RECT& rect) const {
  return bits_ && rect.left >= 0 && rect.top >= 0 && rect.right <= width_ && rect.bottom <= height_ &&
         rect.left < rect.right && rect.top < rect.bottom;
}

bool CellPictureCache::Put(const Key& key, const RECT& rect) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  Entry& e = it->second;
  // The stamp shields the picture from EndPass for this round.
  e.pass = pass_;
  ++puts_;
  const int w = e.box.right - e.box.left;
  const uint32_t* from = e.pixels.data();
  uint32_t* to = bits_ + static_cast<ptrdiff_t>(rect.top + e.box.top) * stride_ + rect.left + e.box.left;
  // A picture with an empty box copies nothing and still counts as put: the ground alone is the
  // finished cell.
  for (int y = e.box.top; y < e.box.bottom; ++y, from += w, to += stride_) {
    std::memcpy(to, from, static_cast<size_t>(w) * sizeof(uint32_t));
  }
  return true;
}

void CellPictureCache::Keep(Key key, const RECT& rect) {
  if (entries_.count(key)) return;
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  const uint32_t* cell = bits_ + static_cast<ptrdiff_t>(rect.top) * stride_ + rect.left;
  // Only what the painter changed is kept: the ground is there already when the picture is put
  // back. The bottom row's ground is the line, which nothing draws over at the cell's left edge.
  const uint32_t line = cell[static_cast<ptrdiff_t>(h - 1) * stride_];
  const uint32_t ground = ToPixel(key.ground);
  // The box starts inside out, so the first changed row sets all its edges; if no row changes,
  // left stays at w and the entry is kept empty.
  RECT box{w, h, 0, 0};
  for (int y = 0; y < h; ++y) {
    const uint32_t under = y == h - 1 ? line : ground;
    const uint32_t* row = cell + static_cast<ptrdiff_t>(y) * stride_;
    int l = 0, r = w;
    while (l < w && row[l] == under) ++l;
    // Skipping an unchanged row also guarantees that the trim from the right meets a changed pixel
    // before it leaves the row.
    if (l == w) continue;
    while (row[r - 1] == under) --r;
    box.left = std::min<LONG>(box.left, l);
    box.right = std::max<LONG>(box.right, r);
    box.top = std::min<LONG>(box.top, y);
    box.bottom = y + 1;
  }
  Entry entry;
  entry.pass = pass_;
  if (box.left < box.right) {
    entry.box = box;
    const int bw = box.right - box.left;
    entry.pixels.resize(static_cast<size_t>(bw) * (box.bottom - box.top));
    uint32_t* to = entry.pixels.data();
    for (int y = box.top; y < box.bottom; ++y, to += bw) {
      std::memcpy(to, cell + static_cast<ptrdiff_t>(y) * stride_ + box.left, static_cast<size_t>(bw) * sizeof(uint32_t));
    }
  }
  pixels_ += entry.pixels.size() + 1;
  entries_.emplace(std::move(key), std::move(entry));
}

void CellPictureCache::EndPass() {
  // A surface of 1000 x 600 allows 1,200,000 pixels.
  const size_t budget = kSurfacesKept * static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (pixels_ > budget) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      // Pictures used in this pass stay even when they alone exceed the budget.
      if (it->second.pass == pass_) {
        ++it;
        continue;
      }
      pixels_ -= it->second.pixels.size();
      it = entries_.erase(it);
    }
  }
  ++pass_;
  last_puts_ = puts_;
  puts_ = 0;
}

void CellPictureCache::Clear() {
  entries_.clear();
  pixels_ = 0;
}
