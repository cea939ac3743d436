/*
 * Turns doubles into cell texts and picks cell colours. The texts are printed into fixed local
 * buffers, and a failed print gives an empty string.
 */
#include "ui/grid_models/record_cells.h"

#include <cmath>
#include <cstdio>

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid_models/grid_model_hq_base.h"

namespace {

std::wstring PrintOne(const wchar_t* format, double v) {
  wchar_t buffer[96];
  const int n = std::swprintf(buffer, 96, format, v);
  return n < 0 ? std::wstring() : std::wstring(buffer, static_cast<size_t>(n));
}

std::wstring PrintWhole(double v, const wchar_t* unit) {
  wchar_t buffer[96];
  // Cut towards zero; "%.0f" of the cut value reaches past the range of a 64-bit integer.
  const int n = std::swprintf(buffer, 96, L"%03.0f%ls", std::trunc(v), unit);
  return n < 0 ? std::wstring() : std::wstring(buffer, static_cast<size_t>(n));
}

}  // namespace

std::wstring FormatAmountWithUnit(double x) {
  const double a = std::fabs(x);
  // NaN would fail every comparison below and reach the last print.
  if (!std::isfinite(x)) return L"---";
  // The magnitude picks the unit but the signed value is divided: -1.239e10 becomes -123.9, is cut
  // to -123 and shows as "-123亿".
  if (a >= 1e10) return PrintWhole(x / 1e8, L"亿");
  if (a >= 1e8) return PrintOne(L"%.2f", x / 1e8) + L"亿";
  if (a >= 1e6) return PrintWhole(x / 1e4, L"万");
  if (a >= 1e4) return PrintOne(L"%.2f", x / 1e4) + L"万";
  return PrintOne(L"%.2f", x);
}

namespace grid_models {

COLORREF SignColour(double v, COLORREF zero) {
  if (v > 0) return hq_colors::kRed;
  if (v < 0) return hq_colors::kGreen;
  return zero;
}

std::wstring FixedText(const wchar_t* format, double v) {
  // The minus is dealt with after printing because rounding creates it: -0.001 under "%.2f" prints
  // as "-0.00".
  std::wstring text = PrintOne(format, v);
  StripLeadingMinusZero(text);
  return text;
}

COLORREF WatchListColour(short market, const std::string& code) {
  IGridWatchList* zxg = GetGridWatchList();
  // Without a watch-list service nothing counts as held, so the colour is yellow.
  const bool held = zxg && zxg->IsInZxg(market, AnsiToWide(code), -1);
  return held ? hq_colors::kCyan : hq_colors::kYellow;
}

}  // namespace grid_models
