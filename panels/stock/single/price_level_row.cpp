/*
 * Picks the texts and colours of a row first and writes them to the controls at the end. ShowRow
 * reads the map of earlier volumes but does not update it; RememberVolumes does that. A caller
 * must therefore show a quote's rows before remembering that quote, or each change would be
 * measured against itself and come out as zero.
 */
#include "panels/stock/single/price_level_row.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/text/number_unit.h"
#include "charts/common/price_color.h"
#include "panels/stock/single/quote_texts.h"

namespace price_level {

namespace {

constexpr const wchar_t* kRowMissing = L"---";
constexpr const wchar_t* kRowChangeUp = L"#FFEA2827";
constexpr const wchar_t* kRowChangeDown = L"#FF0FBA0F";

bool IsAuctionStatus(int32_t status) { return status == 3 || status == 20; }

void WriteLabel(DuiLib::CControlUI* label, const std::wstring& text, const wchar_t* colour) {
  label->SetAttribute(L"textcolor", colour);
  label->SetText(text.c_str());
}

}  // namespace

void ShowRow(const RowStyle& style, DuiLib::CControlUI* priceLabel, DuiLib::CControlUI* volumeLabel,
             DuiLib::CControlUI* change, const RowValues& v, const VolumeMap* previous) {
  if (!priceLabel || !volumeLabel) return;
  const bool priceMissing = std::fabs(v.price) <= 1e-6;
  std::wstring priceText;
  std::wstring volumeText;
  const wchar_t* priceColour = style.blankPriceColour;
  // Both must be missing for an empty level: a zero price with volume 500 still shows 500.
  if (v.volume == 0 && priceMissing) {
    priceText = volumeText = kRowMissing;
  } else {
    // The best level is exempt, so its price is formatted even in the auction statuses.
    if ((IsAuctionStatus(v.marketStatus) || (style.blankMissingPrice && priceMissing)) && !v.bestLevel) {
      priceText = kRowMissing;
    } else {
      priceText = FormatQuotePrice(v.price, v.decimals, 5);
      priceColour = GetPriceColorStr(v.price, v.referencePrice);
    }
    volumeText = FormatInt64WithUnit(v.volume);
  }
  WriteLabel(priceLabel, priceText, priceColour);
  WriteLabel(volumeLabel, volumeText, style.volumeColour);
  if (!change || !previous) return;
  if (v.marketStatus == 2 || IsAuctionStatus(v.marketStatus)) {
    change->SetText(L"");
    return;
  }
  // The lookup needs an equal double, and a price not seen before counts as no change, not as
  // growth from zero. With 1200 remembered and 900 now, the text is -300 in the down colour.
  auto it = previous->find(v.price);
  // The whole 64-bit difference: a level's volume may move by more than 32 bits can hold.
  const int64_t delta = it == previous->end() ? 0 : v.volume - it->second;
  if (delta == 0) {
    change->SetAttribute(L"textcolor", L"");
    change->SetText(L"");
    return;
  }
  WriteLabel(change, std::to_wstring(delta), delta > 0 ? kRowChangeUp : kRowChangeDown);
}

void RememberVolumes(const std::vector<double>& prices, const std::vector<int64_t>& volumes, VolumeMap* map) {
  // Stops at the shorter vector; for a repeated price the last volume wins.
  for (size_t i = 0; i < prices.size() && i < volumes.size(); ++i) (*map)[prices[i]] = volumes[i];
}

}  // namespace price_level
