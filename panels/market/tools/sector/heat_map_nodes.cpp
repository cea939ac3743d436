/*
 * Turns stored quotes into tree-map tiles: a builder reads each quote through the QuoteReader,
 * skips securities without usable figures, lets FillNode derive weight, colour and texts, and
 * sorts the result. Sectors must also show traded volume, which member stocks need not. Each
 * builder reuses one scratch quote for its main loop and resets it before every read, so a failed
 * read cannot pass on the previous security's figures.
 */
#include "panels/market/tools/sector/heat_map_nodes.h"

#include <algorithm>
#include <cwchar>

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/sector/color_schemes.h"

namespace heat_map {

namespace structs = data_center::structs;

namespace {

bool InvalidHeatValue(double value) { return value == structs::kInvalidDouble; }

// The sort is stable: tiles of equal weight keep their input order, as all do under an indicator
// other than kChangeIndicator, where each weight is 0.
void SortHeatNodes(std::vector<charts::TreeMapNode>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const charts::TreeMapNode& a, const charts::TreeMapNode& b) { return a.weight > b.weight; });
}

}  // namespace

QuoteReader StoreQuotes() {
  // Captures nothing and fetches the engine on each call, so the reader can be copied and kept
  // freely.
  return [](int16_t market, const std::string& code, structs::HStockHq& out) {
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, out);
  };
}

std::wstring FormatChange(int indicator, double value) {
  const bool signed_change = (indicator >= 1 && indicator <= 7) || indicator == 15;
  wchar_t text[64];
  std::swprintf(text, 64, signed_change && value > 0 ? L"+%0.2f%%" : L"%0.2f%%", value);
  return text;
}

charts::TreeMapNode FillNode(int indicator, const structs::HStockHq& quote) {
  double value = 0;
  uint32_t colour = 0xFFFFFFFF;
  if (indicator == kChangeIndicator) {
    // An invalid change must become 0 here, or the marker itself would reach the weight, the
    // colour and the text.
    value = InvalidHeatValue(quote.dChangePercent) ? 0 : quote.dChangePercent;
    colour = HeatMapStockChgRateColorScheme::GetColor(value);
  }
  charts::TreeMapNode node;
  node.color = colour;
  node.name = AnsiToWide(quote.sName).c_str();
  // A change of 2.5 weighs 250 and reads "+2.50%"; a fall of 0.5 weighs -50 and so sorts after the
  // unchanged tiles.
  node.weight = value * 100;
  node.valueText = FormatChange(indicator, value).c_str();
  node.id = data_center::ToSecurityID(quote.sCode, quote.shtMarket);
  node.tipText = node.name;
  return node;
}

bool SectorTraded(const structs::HStockHq& quote) {
  if (InvalidHeatValue(quote.dNowPrice) || InvalidHeatValue(quote.dChangePercent) || IsZeroDouble(quote.dNowPrice)) return false;
  return quote.lVolume > 0 && quote.lVolume != structs::kInvalidInt64;
}

std::vector<charts::TreeMapNode> BuildSectorNodes(const QuoteReader& quotes, int indicator,
                                                  const std::vector<data_center::BlockInfo>& sectors,
                                                  const std::map<std::string, std::vector<data_center::BlockInfo>>* sub_sectors) {
  std::vector<charts::TreeMapNode> nodes;
  structs::HStockHq quote;
  for (const data_center::BlockInfo& sector : sectors) {
    quote.Reset();
    if (!quotes(kSectorMarket, sector.code, quote) || !SectorTraded(quote)) continue;
    // Set before FillNode, which takes both title and tip from sName.
    quote.sName = sector.name;
    charts::TreeMapNode node = FillNode(indicator, quote);
    if (sub_sectors) {
      auto found = sub_sectors->find(sector.code);
      if (found != sub_sectors->end()) {
        for (const data_center::BlockInfo& sub : found->second) {
          // A sub-sector not yet quoted keeps the invalid values: a tile of no area.
          structs::HStockHq sub_quote;
          quotes(kSectorMarket, sub.code, sub_quote);
          // The joined name is for the tip only: FillNode copies it to title and tip, then the
          // title is cut back to the sub-sector's own name.
          sub_quote.sName = sector.name + "-" + sub.name;
          // Code and market are set by hand because a failed read may leave them unfilled, and the
          // tile's id is made from them.
          sub_quote.sCode = sub.code;
          sub_quote.shtMarket = kSectorMarket;
          charts::TreeMapNode child = FillNode(indicator, sub_quote);
          child.name = AnsiToWide(sub.name).c_str();
          node.children.push_back(std::move(child));
        }
        SortHeatNodes(node.children);
      }
    }
    nodes.push_back(std::move(node));
  }
  SortHeatNodes(nodes);
  return nodes;
}

std::vector<charts::TreeMapNode> BuildMemberNodes(const QuoteReader& quotes, int indicator,
                                                  const std::vector<data_center::StkNameInfo>& members) {
  std::vector<charts::TreeMapNode> nodes;
  structs::HStockHq quote;
  for (const data_center::StkNameInfo& member : members) {
    quote.Reset();
    quotes(member.shtMarket, member.sCode, quote);
    if (InvalidHeatValue(quote.dNowPrice) || InvalidHeatValue(quote.dChangePercent) || IsZeroDouble(quote.dNowPrice)) continue;
    charts::TreeMapNode node = FillNode(indicator, quote);
    // The title comes from the member list, while the tip keeps the name in the quote.
    node.name = AnsiToWide(member.sName).c_str();
    nodes.push_back(std::move(node));
  }
  SortHeatNodes(nodes);
  return nodes;
}

}  // namespace heat_map
