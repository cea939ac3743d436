#include "panels/market/longhubang/compound/seat_name_width.h"

#include "gdiplus.h"
#include "ui/controls/chart_text.h"

namespace longhubang {
namespace {

SeatNameMeasure& Installed() {
  static SeatNameMeasure measure;
  return measure;
}

}  // namespace

float MeasureSeatName(const std::wstring& text, int pixels) {
  if (Installed()) return Installed()(text, pixels);
  const Gdiplus::Font font(L"微软雅黑", static_cast<Gdiplus::REAL>(pixels), Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  // A copy: the shared format is never handed out to be changed.
  Gdiplus::StringFormat format(*Gdiplus::StringFormat::GenericTypographic());
  return charts::MeasureStringByPath(font, &format, text).Width;
}

void SetSeatNameMeasure(SeatNameMeasure measure) { Installed() = std::move(measure); }

}  // namespace longhubang
