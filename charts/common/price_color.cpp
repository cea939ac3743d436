/*
 * Picks a text colour by two strict comparisons of a value with its reference; what passes
 * neither, an equal pair or a NaN, gets the flat colour.
 */
#include "charts/common/price_color.h"

namespace {
constexpr const wchar_t* kPriceRiseText = L"#ea2827";
constexpr const wchar_t* kPriceFallText = L"#0fba0f";
constexpr const wchar_t* kPriceFlatText = L"#BCBFC4";
}  // namespace

const wchar_t* GetPriceColorStr(double value, double reference) {
  if (value > reference) return kPriceRiseText;
  if (value < reference) return kPriceFallText;
  return kPriceFlatText;
}

const wchar_t* GetIntColorStr(int64_t value, int64_t reference) {
  if (value > reference) return kPriceRiseText;
  if (value < reference) return kPriceFallText;
  return kPriceFlatText;
}
