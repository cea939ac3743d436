// The block-list, margin and hot-sector group forms: files whose elements carry their values
// as child elements or name groups rather than kinds.
#include "data_center/blocks/block_file_reader.h"
#include "data_center/blocks/block_xml_parsers.h"
#include "data_center/blocks/xml_input.h"
#include "data_center/security_id.h"

namespace data_center {

using xml_input::Attr;
using xml_input::ChildText;
using xml_input::FirstChild;
using xml_input::NextElement;
using xml_input::Node;
using xml_input::Text;

void HotSectorGroupTables::Clear() {
  groups.clear();
  subgroups.clear();
}

// Blocks are added to the end of out and never merged, so a BlockID that occurs twice gives two
// entries. Both error returns come before out is touched.
XmlParse ParseBlockList(char* text, bool ah_form, std::vector<SBlockInfo>* out) {
  xml_input::Document doc;
  if (!xml_input::Parse(text, &doc)) return XmlParse::kMalformed;
  Node* root = doc.first_node("SBlock_ROOT");
  if (!root) return XmlParse::kNoRoot;
  for (Node* block = FirstChild(root, "SBlock"); block; block = NextElement(block)) {
    SBlockInfo info;
    info.BlockID = ChildText(block, "BlockID");
    info.BlockName = ChildText(block, "BlockName");
    // The stated count is stored as read and not compared with the SStock elements, which are
    // taken however many there are.
    info.Count = DecimalToInt32(ChildText(block, "Count"));
    for (Node* s = FirstChild(block, "SStock"); s; s = NextElement(s)) {
      SStockInfo stock;
      // In this form the H side fills the plain fields and the A side the fields ending in _a. The
      // other form never sets the _a fields.
      if (ah_form) {
        stock.market = DecimalToInt32(ChildText(s, "Market_H"));
        stock.code = ChildText(s, "StockID_H");
        stock.name = ChildText(s, "StockName_H");
        stock.market_a = DecimalToInt32(ChildText(s, "Market_A"));
        stock.code_a = ChildText(s, "StockID_A");
        stock.name_a = ChildText(s, "StockName_A");
      } else {
        stock.market = DecimalToInt32(ChildText(s, "Market"));
        stock.code = ChildText(s, "StockID");
        stock.name = ChildText(s, "StockName");
      }
      info.stocks.push_back(std::move(stock));
    }
    out->push_back(std::move(info));
  }
  return XmlParse::kOk;
}

// Markets are filed under their identifier narrowed to int16_t, and a later market with the same
// key replaces the earlier one whole.
XmlParse ParseMargin(char* text, MarginTable* out) {
  xml_input::Document doc;
  if (!xml_input::Parse(text, &doc)) return XmlParse::kMalformed;
  Node* root = doc.first_node("Margin");
  if (!root) return XmlParse::kNoRoot;
  for (Node* market = FirstChild(root, "SMarket"); market; market = NextElement(market)) {
    MarginMarketInfo info;
    info.market_id = DecimalToInt32(ChildText(market, "MarketID"));
    info.market_name = ChildText(market, "MarketName");
    info.count = DecimalToInt32(ChildText(market, "Count"));
    // A market that states no positive count is left out of the table, even if it lists stocks.
    if (info.count <= 0) continue;
    for (Node* s = FirstChild(market, "SStock"); s; s = NextElement(s)) {
      MarginStockInfo stock{ChildText(s, "StockID"), ChildText(s, "rzmark"),
                            ChildText(s, "rqmark")};
      // std::move is only a cast here, so the key is read before the assignment empties the stock.
      // When a StockID repeats, the last marks win.
      info.stocks[stock.StockID] = std::move(stock);
    }
    (*out)[static_cast<int16_t>(info.market_id)] = std::move(info);
  }
  return XmlParse::kOk;
}

XmlParse ParseHotSectorGroups(char* text, HotSectorGroupTables* out) {
  xml_input::Document doc;
  if (!xml_input::Parse(text, &doc)) return XmlParse::kMalformed;
  Node* root = doc.first_node("HotSectorGroups");
  if (!root) return XmlParse::kNoRoot;
  for (Node* group = FirstChild(root, "HotSectorGroup"); group; group = NextElement(group)) {
    // The entry is made even for a group without subgroups. A repeated group name goes on filling
    // the same list.
    std::vector<std::string>& names = out->groups[Attr(group, "name")];
    for (Node* sub = FirstChild(group, "SubGroup"); sub; sub = NextElement(sub)) {
      const std::string name = Attr(sub, "name");
      names.push_back(name);
      std::vector<structs::StkInfo>& stocks = out->subgroups[name];
      // Subgroups are keyed by name alone, across groups. A name met again starts over, so the
      // last listing wins, though each mention is still added to its group's names.
      stocks.clear();
      for (Node* s = FirstChild(sub, "HotSector"); s; s = NextElement(s)) {
        stocks.push_back(SecurityIDToStock(DecimalToInt32(Text(s))));
      }
    }
  }
  return XmlParse::kOk;
}

}  // namespace data_center
