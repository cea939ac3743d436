// The dashboard's order book (five levels a side) and tick list of the current stock.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "charts/common/price_color.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/overview/dashboard/dashboard_page.h"
#include "panels/market/overview/dashboard/label_colour.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/controls/tick_list_ui.h"

namespace {

constexpr const wchar_t* kTickItemLayout = L"panel_layout\\TickDataItem.xml";
constexpr const wchar_t* kEmptyText = L"---";
constexpr const wchar_t* kEmptyPriceColour = L"#FF02E2F4";
constexpr const wchar_t* kVolumeColour = L"#FFBFC657";

// The comparison is exact, so grey needs a price equal to the reference. FillTickItem passes
// pre_close_, which OnStockQuote stores.
const wchar_t* TickPriceColour(double price, double reference) {
  if (price > reference) return L"#FFEA2827";
  if (price < reference) return L"#FF0FBA0F";
  return L"#FFBCBFC4";
}

// 0 is grey and 1 is red; every other value, negative ones included, falls through to green.
const wchar_t* TickSideColour(int16_t side) {
  if (side == 0) return L"#FFBCBFC4";
  if (side == 1) return L"#FFEA2827";
  return L"#FF0FBA0F";
}

// Formats in narrow characters and then widens. snprintf cuts the text to the buffer and still
// terminates it, so the conversion gets a valid string.
std::wstring Printf(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return AnsiToWide(text);
}

}  // namespace

void MarketZongHeKanPanPanel::PrepareOrderBook() {
  if (monitor_btn_) monitor_btn_->SetVisible(false);
  // The number of tick rows depends on the list's height, so a resize has to rebuild them from
  // stored_ticks_ without waiting for new ticks.
  if (tick_container_) tick_container_->OnHeightChanged.Add(this, [this](void* p) { return RefillTickList(p); });
}

void MarketZongHeKanPanPanel::OnCurrStockChanged(int16_t market, const std::wstring& code) {
  // A repeated notice for the same stock must not blank a book that is already filled.
  if (market == market_ && code == code_) return;
  market_ = market;
  code_ = code;
  ClearOrderBook();
}

void MarketZongHeKanPanPanel::OnPlateEmpty(bool empty) {
  if (!no_data_ || !normal_) return;
  normal_->SetVisible(!empty);
  no_data_->SetVisible(empty);
  // OnStockQuote drops quotes that don't match market_ and code_, so both are set before the
  // controller is asked for the stock.
  if (empty && controller_) {
    // The book and ticks show the market's best-known stock while the watch-list is empty.
    market_ = 0;
    code_ = L"000001";
    controller_->SetStock(0, L"000001", L"平安银行");
  }
}

void MarketZongHeKanPanPanel::OnStockQuote(const data_center::structs::HStockHq& quote) {
  if (quote.shtMarket != market_ || quote.sCode != WideToAnsi(code_)) return;
  data_center::MarketCodeInfo entry;
  // Both decimals_ and pre_close_ must be set before the levels are painted, because
  // SetPriceVolume formats and colours with them. A stock the engine doesn't know gets two
  // decimals.
  decimals_ = data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(quote.shtMarket, quote.sCode, entry)
                  ? entry.cDecimals
                  : 2;
  pre_close_ = quote.dPreClose;
  const auto& d = quote.depth;
  // The loops below index all four vectors up to kLevels. If one is shorter, the levels already on
  // screen stay, while decimals_ and pre_close_ have been updated.
  if (d.vSellp.size() < kLevels || d.vSellv.size() < kLevels || d.vBuyp.size() < kLevels ||
      d.vBuyv.size() < kLevels) {
    return;
  }
  for (int level = kLevels; level >= 1; --level) {
    SetPriceVolume(sell_price_[level - 1], sell_volume_[level - 1], d.vSellv[level - 1], d.vSellp[level - 1]);
  }
  for (int level = 1; level <= kLevels; ++level) {
    SetPriceVolume(buy_price_[level - 1], buy_volume_[level - 1], d.vBuyv[level - 1], d.vBuyp[level - 1]);
  }
}

void MarketZongHeKanPanPanel::SetPriceVolume(DuiLib::CControlUI* price, DuiLib::CControlUI* volume, int64_t amount,
                                             double value) {
  if (!price || !volume) return;
  std::wstring price_text;
  std::wstring volume_text;
  std::wstring colour;
  // A level is empty only if both amount and price are zero, the price within 1e-6. A zero amount
  // with a price of 9.5 still shows numbers.
  if (amount == 0 && std::fabs(value) <= 1e-6) {
    price_text = volume_text = kEmptyText;
    colour = kEmptyPriceColour;
  } else {
    char format[16];
    // Builds the price format at run time: two decimals give "%5.2f", which prints 9.5 as 9.50
    // padded on the left to five characters.
    std::snprintf(format, sizeof format, "%s%d.%df", "%", 5, static_cast<int>(decimals_));
    price_text = Printf(format, value);
    colour = GetPriceColorStr(value, pre_close_);
    volume_text = FormatInt64WithUnit(amount);
  }
  dashboard::SetTextColour(price, colour.c_str());
  price->SetText(price_text.c_str());
  volume->SetText(volume_text.c_str());
  dashboard::SetTextColour(volume, kVolumeColour);
}

void MarketZongHeKanPanPanel::ClearOrderBook() {
  if (tick_list_) tick_list_->RemoveAll();
  // Dropping the stored ticks as well keeps a later height change from bringing the removed rows
  // back through RefillTickList. The zeros passed below take SetPriceVolume's empty branch, so no
  // price format or previous close is involved.
  stored_ticks_.clear();
  for (int level = kLevels; level >= 1; --level) SetPriceVolume(sell_price_[level - 1], sell_volume_[level - 1], 0, 0);
  for (int level = 1; level <= kLevels; ++level) SetPriceVolume(buy_price_[level - 1], buy_volume_[level - 1], 0, 0);
}

void MarketZongHeKanPanPanel::OnTickList(std::vector<data_center::structs::TickItem> ticks, bool) {
  stored_ticks_ = std::move(ticks);
  FillTickList(stored_ticks_);
}

// The vector remains the lender's, which goes on merging into it and clearing it, so the panel
// keeps its own copy for RefillTickList. OnTickList receives its vector by value and can move it
// instead.
void MarketZongHeKanPanPanel::OnTicksLent(const std::vector<data_center::structs::TickItem>& ticks) {
  // Assigned over the stored ticks, whose storage is reused: the list grows by a push or two,
  // so room is made ahead rather than on every push.
  if (stored_ticks_.capacity() < ticks.size()) stored_ticks_.reserve(ticks.size() + ticks.size() / 2);
  stored_ticks_.assign(ticks.begin(), ticks.end());
  FillTickList(stored_ticks_);
}

bool MarketZongHeKanPanPanel::RefillTickList(void*) {
  if (stored_ticks_.empty()) return false;
  FillTickList(stored_ticks_);
  return true;
}

void MarketZongHeKanPanPanel::FillTickList(const std::vector<data_center::structs::TickItem>& ticks) {
  if (!tick_list_ || !m_pManager) return;
  const int rows = tick_list_->GetHeight() / kTickRowHeight;
  const int n = static_cast<int>(ticks.size());
  // No ticks means no rebuild: the rows on screen stay, and removing them is left to
  // ClearOrderBook.
  if (n == 0) return;
  // Read before RemoveAll, which takes the selection away with the rows.
  const int selected = tick_list_->GetCurSel();
  tick_list_->RemoveAll();
  // Only the newest ticks that fit in whole rows are shown, oldest at the top. With 50 ticks and
  // 12 rows, first is 38 and rows 38 to 49 are built.
  const int first = std::max(0, n - rows);
  for (int i = 0; i < rows && first + i < n; ++i) {
    DuiLib::CControlUI* item = nullptr;
    // The layout file is parsed for the first row only; later rows are created from the markup the
    // builder holds. The flag is set only on success, so a failed load is tried again for the next
    // row.
    if (tick_row_loaded_) {
      item = tick_row_builder_.Create(nullptr, m_pManager, nullptr);
    } else {
      item = tick_row_builder_.Create(kTickItemLayout, nullptr, nullptr, m_pManager, nullptr);
      tick_row_loaded_ = item != nullptr;
    }
    if (!item) continue;
    FillTickItem(item, ticks[static_cast<size_t>(first + i)]);
    tick_list_->Add(item);
  }
  // The selected row stays where it was on the screen; selecting it tells the list's listeners
  // ("itemselect") as a rebuild without a selection does.
  if (selected >= 0 && selected < tick_list_->GetCount()) {
    tick_list_->SelectItem(selected);
  } else {
    m_pManager->SendNotify(tick_list_, DUI_MSGTYPE_ITEMSELECT, 0, 0, false);
  }
}

void MarketZongHeKanPanPanel::FillTickItem(DuiLib::CControlUI* item, const data_center::structs::TickItem& tick) {
  // The search is limited to this row, since every row repeats the same control names. A control
  // absent from the layout is skipped.
  auto find = [&](const wchar_t* name) { return m_pManager->FindSubControlByName(item, name); };
  if (DuiLib::CControlUI* time = find(L"tickTime")) time->SetText(FormatMinSec(tick.shtMinute).c_str());
  if (DuiLib::CControlUI* price = find(L"tickPrice")) {
    price->SetText(Printf("%0.2f", tick.dPrice).c_str());
    price->SetAttribute(L"textcolor", TickPriceColour(tick.dPrice, pre_close_));
  }
  if (DuiLib::CControlUI* volume = find(L"tickAccount")) {
    // A negative volume shows the placeholder, while zero is formatted as a number. The temporary
    // string lives until SetText returns, so its c_str() stays valid for the call.
    volume->SetText(tick.lVolume < 0 ? kEmptyText : FormatInt64WithUnit(tick.lVolume).c_str());
    volume->SetAttribute(L"textcolor", TickSideColour(tick.shtFlag));
  }
}
