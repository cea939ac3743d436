// The handicap's two layouts, the binding of the slots to the chosen one, the price-level row
// and the resets.
#include <cmath>
#include <cwchar>

#include "shell/auth_object_web.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "base/text/number_unit.h"
#include "charts/common/price_color.h"
#include "panels/stock/single/price_level_row.h"
#include "panels/stock/single/quote_texts.h"
#include "panels/stock/single/single_stock_panel.h"
#include "panels/stock/single/trade_lists.h"

namespace qs = quote_slot;

namespace {

// The login states after which the account's level-2 right may have changed.
constexpr int kLoginStateLoggedIn = 5;
constexpr int kLoginStateRightsChanged = 7;
constexpr const wchar_t* kAuctionPriceColour = L"#FF02E2F4";
constexpr const wchar_t* kLevelVolumeColour = L"#FFBFC657";
// Removes every item of a list-like container (a list's items, a tile layout's tiles).
void EmptyItems(DuiLib::CControlUI* control) {
  // The cast yields null both for a null control and for one that is no container, so callers can
  // pass the result of Slot() without checking it.
  if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(control)) container->RemoveAll();
}

}  // namespace

// A null slot is skipped, so a layout may lack a control. Without a colour the slot keeps the one
// it has.
void SingleStockPanel::SetSlotText(DuiLib::CControlUI* slot, const std::wstring& text, const wchar_t* colour) {
  if (!slot) return;
  if (colour) slot->SetAttribute(L"textcolor", colour);
  slot->SetText(text.c_str());
}

// Blanks each role through SetRole with the missing-value text in grey, so the same list works in
// either layout.
void SingleStockPanel::BlankRoles(std::initializer_list<int32_t> roles) {
  for (int32_t role : roles) SetRole(role, kMissing, kGrey);
}

void SingleStockPanel::SwitchQuoteLevel() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  quoteLevel_.Apply([this](const std::wstring& name) { return FindPanelControl(name); });
  AttachTradeLists();
}

// Finds the controls through FindPanelControl, as SwitchQuoteLevel does, and likewise attaches the
// trade lists again once the slots are bound.
void SingleStockPanel::BindSlotsOfMode(uint8_t mode) {
  quoteLevel_.BindSlots(mode, [this](const std::wstring& name) { return FindPanelControl(name); });
  AttachTradeLists();
}

void SingleStockPanel::BindLevel1Controls() { BindSlotsOfMode(qs::kInLevel1); }

void SingleStockPanel::BindLevel2Controls() { BindSlotsOfMode(qs::kInLevel2); }

void SingleStockPanel::OnUserLoginStatusChanged(int state) {
  if (state != kLoginStateLoggedIn && state != kLoginStateRightsChanged) return;
  // Any non-zero state counts as level 2. The layout is switched only when Change returns true.
  const bool level2 = CAuthObjectWeb::Level2State() != 0;
  if (quoteLevel_.Change(level2)) SwitchQuoteLevel();
}

void SingleStockPanel::ShowPriceLevelRow(DuiLib::CControlUI* priceSlot, DuiLib::CControlUI* volumeSlot,
                                         DuiLib::CControlUI* changeSlot, double price, int64_t volume,
                                         qs::Side side, int32_t tradeStatus, bool bestLevel) {
  static constexpr price_level::RowStyle kStyle{kAuctionPriceColour, kLevelVolumeColour, true};
  price_level::RowValues values;
  values.price = price;
  values.volume = volume;
  values.marketStatus = tradeStatus;
  values.bestLevel = bestLevel;
  values.decimals = decimals_;
  values.referencePrice = referencePrice_;
  const std::map<double, int64_t>* previous = nullptr;
  // Only level 2 hands over earlier volumes; at level 1 the pointer stays null. It points into the
  // member map itself, so nothing is copied.
  if (quoteLevel_.IsLevel2()) previous = side == qs::kSell ? &sellVolumes_ : &buyVolumes_;
  price_level::ShowRow(kStyle, priceSlot, volumeSlot, changeSlot, values, previous);
}

void SingleStockPanel::ResetPriceLevels() {
  // Walks the sides as integers, which needs kBuy to be no greater than kSell, with no other value
  // between them. Levels count from 1 to kLevels inclusive.
  for (int32_t side = qs::kBuy; side <= qs::kSell; ++side) {
    for (int32_t level = 1; level <= qs::kLevels; ++level) {
      const auto s = static_cast<qs::Side>(side);
      SetRole(qs::LevelSlot(s, level, qs::kPrice), kMissing, kGrey);
      SetRole(qs::LevelSlot(s, level, qs::kVolumeColumn), kMissing, kGrey);
      // The change column is emptied instead of showing the missing-value text, and its colour is
      // left alone.
      if (DuiLib::CControlUI* change = Slot(qs::LevelSlot(s, level, qs::kChange))) change->SetText(L"");
    }
  }
}

// Clears the day's figures, the price levels and the trade lists, but leaves referencePrice_,
// decimals_ and storedQuote_ untouched; BlankStockFields resets those for another stock.
void SingleStockPanel::ResetQuoteFields() {
  BlankRoles({qs::kUpDownRange, qs::kUpDown, qs::kStartPrice, qs::kHighestPrice, qs::kLowestPrice, qs::kVolume,
              qs::kAmount, qs::kAveragePrice, qs::kTurnoverRate, qs::kZhenfu, qs::kLiangBi, qs::kOutside,
              qs::kInside});
  ResetPriceLevels();
  BlankRoles({qs::kWeiBi, qs::kWeiCha});
  ClearTradeLists();
}

// Narrower than ResetQuoteFields: the two up/down roles, the price levels and the trade lists keep
// what they show.
void SingleStockPanel::ResetOpeningFields() {
  BlankRoles({qs::kStartPrice, qs::kHighestPrice, qs::kLowestPrice, qs::kVolume, qs::kAmount, qs::kAveragePrice,
              qs::kTurnoverRate, qs::kZhenfu, qs::kLiangBi, qs::kOutside, qs::kInside, qs::kWeiBi, qs::kWeiCha});
}

void SingleStockPanel::BlankStockFields() {
  // Prices carry the bound stock's code-table decimals; 2 for a code the table does not know.
  data_center::MarketCodeInfo entry;
  // Price-level rows and tick rows both format with decimals_, so it has to be set before rows of
  // the new stock are drawn.
  decimals_ = data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(
                  static_cast<int16_t>(GetStockSetcode()), WideToAnsi(GetStockCode()), entry)
                  ? entry.cDecimals
                  : 2;
  ResetQuoteFields();
  // What a status reset keeps belongs to the stock as well: the price, the previous close, the
  // limits, the share capital, the market values and the ratios.
  BlankRoles({qs::kStockPrice, qs::kLastPrice, qs::kYesPrice, qs::kZTPrice, qs::kDTPrice, qs::kTotalMoney,
              qs::kCirculateMoney, qs::kTotalMarketValue, qs::kCirculateValue, qs::kPeRatio, qs::kPriceRatio});
  // Price-level and tick rows receive this value, so the previous stock's must not carry over.
  referencePrice_ = kInvalidDouble;
  suspended_ = false;
  // OnMarketStatusChanged replaces the stored quote only when its lookup succeeds; without this
  // reset a failed one would leave the previous stock's quote here.
  storedQuote_.Reset();
}

// Also forgets the volumes per price, so the next level-2 rows start with empty maps. lists_ must
// exist before any reset runs, as it is used unchecked.
void SingleStockPanel::ClearTradeLists() {
  lists_->Clear();
  EmptyItems(Slot(qs::kSellTileLayout));
  EmptyItems(Slot(qs::kBuyTileLayout));
  static const wchar_t* const kQueueLabels[2][3] = {{L"buyPrice", L"buyCount", L"buyAverage"},
                                                    {L"sellPrice", L"sellCount", L"sellAverage"}};
  for (const auto& side : kQueueLabels) {
    DuiLib::CControlUI* labels[3] = {FindPanelControl(side[0]), FindPanelControl(side[1]), FindPanelControl(side[2])};
    // A side is blanked only when all three of its labels are found; otherwise it is left as it is
    // and the other side is still handled.
    if (!labels[0] || !labels[1] || !labels[2]) continue;
    for (DuiLib::CControlUI* label : labels) SetSlotText(label, kMissing, kGrey);
  }
  sellVolumes_.clear();
  buyVolumes_.clear();
}

// Shows the current quote first and resets afterwards, so the blanks win over the values just
// pushed. When the lookup fails, storedQuote_ stays and nothing is pushed, but the reset still
// runs.
void SingleStockPanel::OnMarketStatusChanged(int32_t status) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  data_center::structs::HStockHq quote;
  if (data_center::CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(GetStockSetcode()),
                                                                 WideToAnsi(GetStockCode()), quote)) {
    storedQuote_ = quote;
    PushHQInfo(storedQuote_);
  }
  // Status 2 takes the wide reset and 3 the narrow one; any other status leaves the pushed quote
  // on show.
  if (status == 2) ResetQuoteFields();
  else if (status == 3) ResetOpeningFields();
}
