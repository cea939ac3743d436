/*
 * Draws the record given by SetRecord into a device context: volume lines and price marks above,
 * figures below. SetCursorPrice looks up the nearest level at once and stores its price and share,
 * which Draw only prints, so a new record needs another SetCursorPrice before those two figures
 * belong to it. Draw maps prices to pixel rows with the range from SetPriceRange and the offsets
 * from SetPriceAreaRange, and paints nothing until both are usable. SetPriceAreaRange and
 * SetCursorPrice ask the control to repaint; setting the record or the price range does not.
 */
#include "charts/chip/chip_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr COLORREF kBackground = RGB(9, 9, 16);
constexpr COLORREF kTrapped = RGB(234, 40, 39);   // at or below the close
constexpr COLORREF kInProfit = RGB(39, 234, 85);  // above the close
constexpr COLORREF kPressure = RGB(255, 138, 27);
constexpr COLORREF kSupport = RGB(2, 226, 244);
constexpr COLORREF kAvgCost = RGB(255, 255, 0);
constexpr COLORREF kSeparator = RGB(49, 50, 54);
constexpr COLORREF kLabel = RGB(224, 224, 224);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kProbability = RGB(244, 246, 54);
constexpr COLORREF kBoxHead = RGB(35, 36, 41);
constexpr COLORREF kCaption = RGB(188, 191, 196);
constexpr COLORREF kBarFilled = RGB(202, 58, 13);
constexpr COLORREF kBarRest = RGB(70, 34, 9);
constexpr int kRow = 26;
constexpr int kMargin = 12;

// Pixel positions are whole numbers of a far smaller range than the prices can give; a value
// beyond it would be undefined when truncated, so it is pinned well outside any screen.
int Trunc(double value) {
  // NaN is the one value not equal to itself. Without this test the min below would pick 1e8 for
  // it and throw the position far off the screen.
  if (!(value == value)) return 0;
  return static_cast<int>(std::max(-1e8, std::min(1e8, value)));
}

std::wstring Format(const wchar_t* format, double value) {
  wchar_t text[64];
  std::swprintf(text, 64, format, std::isfinite(value) ? value : 0.0);
  return text;
}

// The pens, brushes and the font of one Draw: made on use, all deleted at its end.
class Tools {
 public:
  explicit Tools(HDC dc) : dc_(dc) {
    // The character width 9 is the unit TextWidth counts in; changing one without the other would
    // shift all centred and right-aligned text.
    font_ = CreateFontW(CChipPainter::kTextHeight, 9, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"微软雅黑");
    oldFont_ = SelectObject(dc_, font_);
    SetBkMode(dc_, TRANSPARENT);
  }
  ~Tools() {
    // A font must not be deleted while it is selected into the context, so the previous one goes
    // back first.
    SelectObject(dc_, oldFont_);
    DeleteObject(font_);
  }
  Tools(const Tools&) = delete;
  Tools& operator=(const Tools&) = delete;

  void Fill(const RECT& rc, COLORREF color) {
    // RatioBar relies on this: at a ratio of 0 or 1 one of its two parts has no width.
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc_, &rc, brush);
    DeleteObject(brush);
  }
  void Line(int x1, int y1, int x2, int y2, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc_, pen);
    MoveToEx(dc_, x1, y1, nullptr);
    LineTo(dc_, x2, y2);
    SelectObject(dc_, old);
    DeleteObject(pen);
  }
  void Frame(const RECT& rc, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc_, pen);
    // Polyline does not close a figure by itself, so the first corner is repeated as the fifth
    // point.
    POINT corners[5] = {{rc.left, rc.top}, {rc.right, rc.top}, {rc.right, rc.bottom}, {rc.left, rc.bottom},
                        {rc.left, rc.top}};
    Polyline(dc_, corners, 5);
    SelectObject(dc_, old);
    DeleteObject(pen);
  }
  void Text(int x, int y, const std::wstring& text, COLORREF color) {
    SetTextColor(dc_, color);
    TextOutW(dc_, x, y, text.c_str(), static_cast<int>(text.size()));
  }
  // Centred in |rc| by the reckoned extent.
  void Centred(const RECT& rc, const std::wstring& text, COLORREF color) {
    const int x = rc.left + (rc.right - rc.left - CChipPainter::TextWidth(text)) / 2;
    const int y = rc.top + (rc.bottom - rc.top - CChipPainter::kTextHeight) / 2;
    Text(x, y, text, color);
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ oldFont_;
};

void RatioBar(Tools& tools, const RECT& rc, double ratio) {
  const double shown = std::isfinite(ratio) ? ratio : 0.0;
  // Only the bar is limited to 0 to 1, the text is not. On a bar 100 pixels wide a ratio of 0.6543
  // splits at 65 and reads 65.43%; a ratio of 1.2 fills the bar and reads 120.00%.
  const int split = rc.left + Trunc((rc.right - rc.left) * std::max(0.0, std::min(1.0, shown)));
  tools.Fill(RECT{rc.left, rc.top, split, rc.bottom}, kBarFilled);
  tools.Fill(RECT{split, rc.top, rc.right, rc.bottom}, kBarRest);
  tools.Centred(rc, Format(L"%.2f%%", shown * 100.0), kWhite);
}

void TwoLineBox(Tools& tools, const RECT& rc, const wchar_t* caption, const std::wstring& value, COLORREF color) {
  const int half = (rc.bottom - rc.top) / 2;
  const RECT upper{rc.left, rc.top, rc.right, rc.top + half};
  const RECT lower{rc.left, rc.top + half, rc.right, rc.bottom};
  tools.Fill(upper, kBoxHead);
  tools.Centred(upper, caption, kCaption);
  tools.Centred(lower, value, color);
  tools.Frame(rc, kSeparator);
}

}  // namespace

int CChipPainter::TextWidth(const std::wstring& text) {
  int units = 0;
  for (wchar_t c : text) {
    // The mask keeps the low 16 bits, as wchar_t is wider on some platforms. "日期" counts 4 units
    // and gives 36 pixels, the same as "9.31".
    const unsigned high = (static_cast<unsigned>(c) & 0xFFFF) >> 8;
    units += (high >= 0x4E && high <= 0x95) ? 2 : 1;
  }
  return units * 9;
}

void CChipPainter::Invalidate() {
  if (control_) control_->Invalidate();
}

void CChipPainter::SetPriceAreaRange(int topOffset, int bottomOffset) {
  topOffset_ = topOffset;
  bottomOffset_ = bottomOffset;
  Invalidate();
}

void CChipPainter::SetCursorPrice(double price) {
  if (!record_) return;
  const ChipLevel level = FindNearestChipLevel(*record_, price);
  cursorPrice_ = level.price;
  if (!record_->levels.empty()) {
    const double total = record_->TotalVolume();
    // The share is the volume at and below the level against the whole: volumes 100, 300, 100 with
    // the cursor on the second give 400 / 500 = 0.8. A total of zero would leave nothing to divide
    // by.
    cursorShare_ = total > 0.0 ? level.cumVolume / total : 0.0;
  }
  Invalidate();
}

void CChipPainter::Draw(HDC dc, int left, int top, int right, int bottom) {
  rect_ = RECT{left, top, right, bottom};
  if (bottomOffset_ <= 0 || topOffset_ >= bottomOffset_ || right - left <= 0 || bottom - top <= 0 || !record_) return;
  // No price maps onto an empty or reversed range; drawing it would divide by nothing.
  if (!(high_ > low_)) return;
  const ChipRecord& chip = *record_;
  Tools tools(dc);
  tools.Fill(rect_, kBackground);

  const double span = high_ - low_;
  // Rows grow downwards, so the low price sits at the bottom offset and the high price at the top
  // one. With offsets 20 and 220 and a range of 9 to 10, a price of 9.5 lands at top + 220 - 100 =
  // top + 120.
  auto y = [&](double price) {
    return top + bottomOffset_ - Trunc((bottomOffset_ - topOffset_) * (price - low_) / span);
  };
  if (chip.maxVolume > 0.0) {
    for (const ChipLevel& level : chip.levels) {
      const int at = y(level.price);
      if (at < top + topOffset_ || at > top + bottomOffset_) continue;
      const double share = std::max(0.0, std::min(1.0, level.volume / chip.maxVolume));
      tools.Line(left, at, left + Trunc((right - left) * share), at, level.price > chip.close ? kInProfit : kTrapped);
    }
  }
  struct Mark {
    double price;
    COLORREF color;
    const wchar_t* label;
    // Distance of the label's start from the right edge: the reckoned text width plus 6 pixels, so
    // 54 + 6 for three ideographs and 72 + 6 for four.
    int fromRight;
  } marks[] = {{chip.pressure, kPressure, L"压力位", 60},
               {chip.support, kSupport, L"支撑位", 60},
               {chip.avgCost, kAvgCost, L"平均成本", 78}};
  for (const Mark& mark : marks) {
    const int at = y(mark.price);
    tools.Line(left, at, right, at, mark.color);
    tools.Text(right - mark.fromRight, at + 2, mark.label, mark.color);
  }

  // The fixed offsets below add up to kInfoHeight: three rows of 26 reach 78, the two pairs of
  // boxes take 78 to 130 and 140 to 192, and the last row ends at 218. Changing a height means
  // moving everything under it.
  const int y0 = bottom - kInfoHeight;
  const int mid = (left + right) / 2;
  const int textInRow = (kRow - kTextHeight) / 2;
  auto label = [&](int rowTop, const std::wstring& text) { tools.Text(left + kMargin, rowTop + textInRow, text, kLabel); };
  auto value = [&](int rowTop, const std::wstring& text, COLORREF color) {
    tools.Text(right - kMargin - TextWidth(text), rowTop + textInRow, text, color);
  };
  tools.Line(left, y0, right, y0, kSeparator);
  label(y0, L"日期");
  wchar_t date[64];
  // The date is one decimal number: 20240102 splits into 2024, 1 and 2.
  std::swprintf(date, 64, L"%.4d年%.2d月%.2d日", chip.date / 10000, chip.date / 100 % 100, chip.date % 100);
  value(y0, date, kWhite);
  label(y0 + kRow, L"获利比率");
  RatioBar(tools, RECT{mid, y0 + 28, right - kMargin, y0 + 50}, chip.profitRatio);
  label(y0 + 2 * kRow, L"平均成本");
  value(y0 + 2 * kRow, Format(L"%.2f", chip.avgCost), kWhite);
  TwoLineBox(tools, RECT{left + kMargin, y0 + 78, mid, y0 + 130}, L"支撑位", Format(L"%.2f", chip.support), kWhite);
  TwoLineBox(tools, RECT{mid, y0 + 78, right - kMargin, y0 + 130}, L"击穿概率",
             Format(L"%.2f%%", chip.breakdownProb * 100.0), kProbability);
  TwoLineBox(tools, RECT{left + kMargin, y0 + 140, mid, y0 + 192}, L"压力位", Format(L"%.2f", chip.pressure), kWhite);
  TwoLineBox(tools, RECT{mid, y0 + 140, right - kMargin, y0 + 192}, L"突破概率",
             Format(L"%.2f%%", chip.breakoutProb * 100.0), kProbability);
  label(y0 + 192, Format(L"%.2f元处获利盘", cursorPrice_));
  value(y0 + 192, Format(L"%.2f%%", cursorShare_ * 100.0), kSupport);
}
