// CChipPainter: draws one chip record beside the K-line chart. Each detail panel owns one; the
// chart gives it the record and the cursor price, the panel its rectangle, the pixel rows of
// the chart's main price region (SetPriceAreaRange) and that region's price range.
//
// Above, the distribution: one horizontal line per price level inside the price region, as long
// as its volume against the largest, red up to the close and green above it; full-width lines
// for the pressure, support and average cost. Below, 218 pixels of figures: date, profit ratio
// bar, average cost, support and pressure with their probabilities, and the share in profit at
// the cursor price.
//
// Every pen, brush and font lives for one Draw only. Text widths are reckoned, not measured:
// 9 pixels a character, double for CJK ideographs (UTF-16 high byte 0x4E to 0x95).
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "UIlib.h"
#include "charts/chip/chip_data_mgr.h"

class CChipPainter {
 public:
  // Set by the panel while its chip tab shows; the chart feeds the painter only then.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // The panel's chip layout, invalidated on every change; not owned.
  DuiLib::CControlUI* Control() const { return control_; }
  void SetControl(DuiLib::CControlUI* control) { control_ = control; }
  // Set by the chart; not owned.
  const ChipRecord* Record() const { return record_; }
  void SetRecord(const ChipRecord* record) { record_ = record; }
  // The chart's main price region; the panel sets it only with low below high.
  double High() const { return high_; }
  double Low() const { return low_; }
  void SetPriceRange(double high, double low) {
    high_ = high;
    low_ = low;
  }

  // Pixel rows of the price region, counted from the rectangle's top.
  void SetPriceAreaRange(int topOffset, int bottomOffset);
  // Moves the cursor to the level nearest |price|; nothing without a record.
  void SetCursorPrice(double price);
  void Draw(HDC dc, int left, int top, int right, int bottom);

  int TopOffset() const { return topOffset_; }
  int BottomOffset() const { return bottomOffset_; }
  double CursorPrice() const { return cursorPrice_; }
  double CursorProfitShare() const { return cursorShare_; }
  RECT LastRect() const { return rect_; }

  // The reckoned width of a text in the painter's font.
  static int TextWidth(const std::wstring& text);
  static constexpr int kTextHeight = 18;
  static constexpr int kInfoHeight = 218;

 private:
  void Invalidate();

  bool enabled_ = false;
  DuiLib::CControlUI* control_ = nullptr;
  const ChipRecord* record_ = nullptr;
  double high_ = 0.0;
  double low_ = 1.0;
  RECT rect_{0, 0, 0, 0};
  int topOffset_ = 0;
  int bottomOffset_ = 0;
  double cursorPrice_ = 0.0;
  double cursorShare_ = 0.0;
};
