// The sector trend page's sector cells, their legend, the hover window trigger and the leading
// stocks.
#include <algorithm>
#include <cstdio>

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/sector/block_trend_page.h"
#include "panels/market/tools/sector/color_schemes.h"
#include "panels/market/tools/sector/sector_cells.h"

namespace {

namespace structs = data_center::structs;
using data_center::CPTDBEngine;
using data_web_signal::BullStockStyleItem;
using data_web_signal::LeadingBlockItem;
using sector_tools::kSectorMarket;

constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kNoPriceGrey = 0xFF999999;
constexpr DWORD kRise = 0xFFEA2827;
constexpr DWORD kFall = 0xFF31ED24;
constexpr DWORD kFlatPrice = 0xFFE6E6E6;
constexpr const wchar_t* kIndustryCell = L"industry_block_info_%d";
constexpr const wchar_t* kConceptCell = L"concept_block_info_%d";
// The largest style value fills this share of its bar's parent.
constexpr double kBarShare = 0.9;

}  // namespace

void MarketHushenToolBlockTrendPanel::FillIndustryCells() { FillCells(m_industryBlocks, kIndustryCell); }
void MarketHushenToolBlockTrendPanel::FillConceptCells() { FillCells(m_conceptBlocks, kConceptCell); }

// Puts blocks[i] into the cell numbered i + 1, so the first industry block lands in
// industry_block_info_1. The loop ends at the shorter of the list and kCells. The list is not
// const because the looked-up name is written back into each entry.
void MarketHushenToolBlockTrendPanel::FillCells(std::vector<LeadingBlockItem>& blocks, const wchar_t* pattern) {
  CPTDBEngine* store = CPTDBEngine::GetInstance();
  for (size_t i = 0; i < blocks.size() && i < static_cast<size_t>(kCells); ++i) {
    LeadingBlockItem& entry = blocks[i];
    DuiLib::CControlUI* cell = Find(sector_tools::NumberedName(pattern, static_cast<int>(i) + 1).c_str());
    if (!cell) continue;
    structs::MarketCodeInfo info;
    // A code the store does not know gives an empty name, which also replaces a name left from an
    // earlier fill.
    entry.extraText1 = store->GetMarketCodeInfo(kSectorMarket, entry.blockCode, info) ? info.sName : std::string();
    sector_tools::FillSectorCell(GetManager(), cell, AnsiToWide(entry.extraText1), std::to_wstring(entry.blockHotValue),
                                 entry.blockCode, this, [this](void* p) { return OnCellNotify(p); });
    // Index 0 is the heat view, coloured by the block's hot value; every other index paints the
    // cells white.
    sector_tools::SetSectorCellColour(
        cell, m_browseIndex == 0 ? BlockTrendHotValColorScheme::GetColor(entry.blockHotValue) : kWhite);
  }
}

// The legend explains the heat colours, so it is filled under the same condition as FillCells uses
// for them.
void MarketHushenToolBlockTrendPanel::UpdateLegend() {
  if (m_browseIndex == 0) sector_tools::FillHeatLegend(GetManager(), this);
}

// The index is stored first because the legend and both fills read it.
void MarketHushenToolBlockTrendPanel::OnBrowseIndicatorSelect(int index) {
  m_browseIndex = index;
  UpdateLegend();
  FillIndustryCells();
  FillConceptCells();
}

// The hover check only looks on: the base still gets every event, mouse moves included.
void MarketHushenToolBlockTrendPanel::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_MOUSEMOVE) OnMouseMove(event.ptMouse);
  KitPageWith::DoEvent(event);
}

DuiLib::CControlUI* MarketHushenToolBlockTrendPanel::CellAt(POINT point, const wchar_t* pattern, size_t count) const {
  return sector_tools::SectorCellAt(GetManager(), const_cast<MarketHushenToolBlockTrendPanel*>(this), point, pattern, count);
}

// Needs the manager's paint window, so the frame is built on demand and not in the constructor.
// Once it exists, further calls do nothing.
void MarketHushenToolBlockTrendPanel::EnsureRankingFrame() {
  if (m_rankingFrame || !GetManager()) return;
  m_rankingFrame = std::make_unique<MarketBlockConstituentStockRankingFrame>(GetManager()->GetPaintWindow());
}

// Finds the cell under the mouse, industry cells before concept cells, and opens the ranking
// window for its block.
void MarketHushenToolBlockTrendPanel::OnMouseMove(POINT point) {
  DuiLib::CControlUI* cell = CellAt(point, kIndustryCell, m_industryBlocks.size());
  if (!cell) cell = CellAt(point, kConceptCell, m_conceptBlocks.size());
  if (!cell) {
    // Forgetting the code lets the same cell open the window again when the mouse comes back to
    // it. A first move outside the cells also builds the frame ahead of its first use.
    m_hoverBlockCode.Empty();
    if (m_rankingFrame) m_rankingFrame->Hide();
    else EnsureRankingFrame();
    return;
  }
  // Moves inside the same cell stop here; otherwise each one would open the window anew.
  if (cell->GetUserData() == m_hoverBlockCode) return;
  ConstituentHoverInfo hover;
  hover.cell = cell->GetPos();
  hover.blockCode = cell->GetUserData();
  if (DuiLib::CControlUI* value = Sub(cell, L"value")) hover.hotText = value->GetText();
  m_hoverBlockCode = hover.blockCode;
  EnsureRankingFrame();
  if (m_rankingFrame) m_rankingFrame->ShowForBlock(hover);
}

// The list is rebuilt on every push, since its prices come from the store; the ranking rows are
// refreshed only while they can be seen.
void MarketHushenToolBlockTrendPanel::OnAllMarketQuote() {
  FillLeadingStocks();
  if (m_rankingFrame && m_rankingFrame->IsShown() && m_rankingFrame->HasList()) m_rankingFrame->RefreshRows();
}

void MarketHushenToolBlockTrendPanel::FillLeadingStocks() {
  if (!m_singleStockList) return;
  m_singleStockList->RemoveAll();
  const size_t count = std::min(m_leadingStocks.size(), static_cast<size_t>(kLeadingStocks));
  // Only the rows that will be shown count, so the longest visible bar always sets the scale.
  // Starting at 0 keeps the value from going negative.
  double largest = 0;
  for (size_t i = 0; i < count; ++i) largest = std::max(largest, m_leadingStocks[i].styleValue);
  for (size_t i = 0; i < count; ++i) {
    const BullStockStyleItem& entry = m_leadingStocks[i];
    DuiLib::CControlUI* item = stock_item_.Build(GetManager());
    if (!item) continue;
    // OnItemActivate reads the code and market back from these two when the row is activated.
    item->SetUserData(AnsiToWide(entry.stockCode).c_str());
    item->SetTag(static_cast<UINT_PTR>(entry.market));
    FillLeadingStockItem(largest, item, entry);
    m_singleStockList->Add(item);
  }
}

// All six controls are needed: if one is missing or of another type, the row keeps the texts of
// its layout.
void MarketHushenToolBlockTrendPanel::FillLeadingStockItem(double largest, DuiLib::CControlUI* item,
                                                           const BullStockStyleItem& entry) {
  auto* des = dynamic_cast<DuiLib::CLabelUI*>(Sub(item, L"style_des"));
  auto* name = dynamic_cast<DuiLib::CLabelUI*>(Sub(item, L"stock_name"));
  auto* price = dynamic_cast<DuiLib::CLabelUI*>(Sub(item, L"now_price"));
  auto* ratio = dynamic_cast<DuiLib::CLabelUI*>(Sub(item, L"chg_ratio"));
  auto* date = dynamic_cast<DuiLib::CLabelUI*>(Sub(item, L"date"));
  DuiLib::CControlUI* value = Sub(item, L"style_val");
  if (!des || !name || !price || !ratio || !date || !value) return;
  des->SetText(AnsiToWide(entry.description).c_str());
  name->SetText(AnsiToWide(entry.stockName).c_str());
  structs::HStockHq hq;
  CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(entry.market), entry.stockCode, hq);
  // A price near zero and the store's invalid marker both count as no price.
  const bool no_price = hq.dNowPrice < 0.00001 || hq.dNowPrice == structs::kInvalidDouble;
  const double change = hq.dNowPrice - hq.dPreClose;
  if (no_price) {
    price->SetText(L"---");
    price->SetTextColor(kNoPriceGrey);
  } else {
    price->SetText(FormatDecimal(2, hq.dNowPrice).c_str());
    price->SetTextColor(change > 0 ? kRise : change < 0 ? kFall : kFlatPrice);
  }
  // The percentage can be invalid although the price is good; then only this label shows dashes.
  if (no_price || hq.dChangePercent == structs::kInvalidDouble) {
    ratio->SetText(L"---");
    ratio->SetTextColor(kNoPriceGrey);
  } else {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.2f%%", hq.dChangePercent);
    std::wstring shown = text;
    // A small fall such as -0.001 is formatted as -0.00%, hence the clean-up of the sign.
    StripLeadingMinusZero(shown);
    ratio->SetText(shown.c_str());
    // The colour follows the price difference, not the rounded text: from 1000.00 to 1000.01 the
    // label reads 0.00% but is coloured as a rise.
    ratio->SetTextColor(change > 0 ? kRise : change < 0 ? kFall : kNoPriceGrey);
  }
  wchar_t text[64];
  std::swprintf(text, 64, L"%.0f", entry.styleValue * 100);
  value->SetText(text);
  DuiLib::TPercentInfo percent;
  percent.left = 0;
  percent.top = 0.2;
  // With a largest value of 0.5, a stock at 0.5 gets 0.9 of the width and one at 0.25 gets 0.45.
  // The check on largest avoids a division by zero.
  percent.right = largest > 0 ? entry.styleValue / largest * kBarShare : 0;
  percent.bottom = 0.8;
  value->SetFloatPercent(percent);
  date->SetText(AnsiToWide(entry.calculateDate).c_str());
}
