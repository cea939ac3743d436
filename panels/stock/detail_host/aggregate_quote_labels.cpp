/*
 * Formats quote values as short texts and writes them to labels; the blanking helpers go through
 * SetLabel, so its null check covers them too.
 */
#include "panels/stock/detail_host/aggregate_quote_labels.h"

#include <cstdio>

#include "charts/common/price_color.h"

namespace aggregate_labels {

void SetLabel(DuiLib::CControlUI* label, const std::wstring& text, const wchar_t* colour) {
  if (!label) return;
  // A null colour leaves the label's current text colour in place.
  if (colour) label->SetAttribute(L"textcolor", colour);
  label->SetText(text.c_str());
}

void Blank(DuiLib::CControlUI* label) { SetLabel(label, kMissing, kGrey); }

void BlankAll(std::initializer_list<DuiLib::CControlUI*> labels) {
  for (DuiLib::CControlUI* label : labels) Blank(label);
}

std::wstring Percent2(double value) {
  wchar_t text[64];
  // The value is not scaled: 1.5 gives "1.50%".
  std::swprintf(text, 64, L"%.2f%%", value);
  return text;
}

std::wstring Whole(int64_t value) { return std::to_wstring(value); }

std::wstring ClockTime(uint32_t minutes) {
  wchar_t text[32];
  // 570 gives "09:30"; hours do not wrap, so 1440 gives "24:00".
  std::swprintf(text, 32, L"%02u:%02u", minutes / 60, minutes % 60);
  return text;
}

bool ClockDate(uint32_t date, std::wstring* out) {
  if (date < 10000000 || date > 99999999) return false;
  wchar_t text[16];
  // For 20240315, 202403 % 100 is 3 and the day is 15, giving "03-15".
  std::swprintf(text, 16, L"%02u-%02u", (date / 100) % 100, date % 100);
  *out = text;
  return true;
}

const wchar_t* ColourAgainst(double value, bool hasReference, double reference) {
  // Without a reference the value is compared with itself, so it gets the unchanged-price colour.
  return GetPriceColorStr(value, hasReference ? reference : value);
}

}  // namespace aggregate_labels
