// Pictures of body cells as the standard painter left them in the grid's back buffer, so that
// a full pass copies an unchanged cell's pixels instead of laying out and drawing its text again.
// A picture is found by everything that decides those pixels: the cell as the model describes
// it, its size, the row background under it, whether a grid line runs along its bottom and the
// font; the line pen is the grid's own and never changes, so it is not part of it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ui/grid/grid_data_model.h"

class CellPictureCache;

// What the grid offers the standard painter for one body cell: the pictures, the back buffer's
// device context they are of, and the cell's ground there.
struct CellPictureOffer {
  CellPictureCache* cache = nullptr;
  HDC dc = nullptr;
  COLORREF ground = 0;  // the row's fill
  bool line = false;    // a grid line along the cell's bottom
};

class CellPictureCache {
 public:
  struct Key {
    GridCellContent content;
    int width = 0;
    int height = 0;
    COLORREF ground = 0;
    bool line = false;
    HGDIOBJ font = nullptr;  // the painter's device context's
    bool operator==(const Key& o) const {
      return width == o.width && height == o.height && ground == o.ground && line == o.line && font == o.font &&
             content == o.content;
    }
  };
  using Offer = CellPictureOffer;

  // Whether the standard painter draws this cell inside its rectangle from the content alone:
  // plain single-font text, no picture file, no rich text, clipped to the cell.
  static bool Keepable(const GridCellContent& content);

  // The surface the pictures are copied from and into: 32-bit pixels, `stride` pixels a row.
  // Forgets every picture when the surface changes size.
  void SetSurface(uint32_t* bits, int width, int height, int stride);
  // Whether `rect` lies wholly on the surface, so that its picture is whole.
  bool OnSurface(const RECT& rect) const;
  // Copies the kept picture of `key` to `rect`; false when there is none.
  bool Put(const Key& key, const RECT& rect);
  // Keeps the pixels now at `rect` as the picture of `key`.
  void Keep(Key key, const RECT& rect);
  // Ends a pass: when the pictures outgrow their budget, those the pass did not use go.
  void EndPass();
  void Clear();
  // Pictures put back in the pass that ended last.
  int PutsLastPass() const { return last_puts_; }

 private:
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    RECT box{};  // the part the painter changed, relative to the cell; empty when it drew nothing
    std::vector<uint32_t> pixels;
    unsigned pass = 0;
  };
  std::unordered_map<Key, Entry, KeyHash> entries_;
  uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0, stride_ = 0;
  size_t pixels_ = 0;
  unsigned pass_ = 1;
  int puts_ = 0, last_puts_ = 0;
};
