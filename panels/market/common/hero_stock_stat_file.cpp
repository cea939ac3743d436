/*
 * Reads the top-trader statistics XML into rows, one for each HeroStockStat entry. The file and
 * text entry points hand ReadHeroStock to the shared record readers as the callback for an entry.
 * It walks the entry's child elements once and sets the member that belongs to each name it knows;
 * a member whose element is absent keeps what the row held before.
 */
#include "panels/market/common/hero_stock_stat_file.h"

#include "panels/market/common/stat_file_entries.h"
#include "panels/market/common/stat_xml_reader.h"

namespace market_common {

namespace {

// Every entry is a row, whatever it names.
bool ReadHeroStock(const XmlNode& entry, HeroStockStatItem& s) {
  struct DoubleField {
    const char* name;
    double HeroStockStatItem::*member;
  };
  struct IntField {
    const char* name;
    int HeroStockStatItem::*member;
  };
  // Names read as floating point; those read as integers are in kCounts. A name belongs in one
  // table only, or its text would be converted and stored twice.
  static const DoubleField kFractions[] = {
      {"bsRatio", &HeroStockStatItem::bsRatio},
      // The board probabilities come as fractions; a whole number reads as the same number.
      {"tradingLimitUp2", &HeroStockStatItem::tradingLimitUp2},
      {"tradingLimitUp3", &HeroStockStatItem::tradingLimitUp3},
      {"successRateNext", &HeroStockStatItem::successRateNext},
      {"successRateDay3", &HeroStockStatItem::successRateDay3},
      {"successRateDay5", &HeroStockStatItem::successRateDay5},
      {"successRateDay10", &HeroStockStatItem::successRateDay10},
      {"successRateDay20", &HeroStockStatItem::successRateDay20},
      {"pricechgAvgNext", &HeroStockStatItem::pricechgAvgNext},
      {"pricechgAvgDay3", &HeroStockStatItem::pricechgAvgDay3},
      {"pricechgAvgDay5", &HeroStockStatItem::pricechgAvgDay5},
      {"pricechgAvgDay10", &HeroStockStatItem::pricechgAvgDay10},
      {"pricechgAvgDay20", &HeroStockStatItem::pricechgAvgDay20},
  };
  static const IntField kCounts[] = {
      {"id", &HeroStockStatItem::id},
      {"stockId", &HeroStockStatItem::stockId},
      {"onlistCountWeek", &HeroStockStatItem::onlistCountWeek},
      {"onlistCountMonth", &HeroStockStatItem::onlistCountMonth},
      {"onlistCountMonth3", &HeroStockStatItem::onlistCountMonth3},
      {"onlistCountYear", &HeroStockStatItem::onlistCountYear},
  };
  for (const XmlNode* c = entry.first_node(); c; c = c->next_sibling()) {
    if (c->type() != rapidxml::node_element) continue;
    // Taken once per element, so that whichever branch or table matches converts the same text.
    const std::string text = StatXmlReader::Text(*c);
    if (StatNameIs(*c, "marketType")) {
      const int32_t type = StatTextToInt32(text);
      // Shifts the file's numbering down by one: 1 becomes 0 and 2 becomes 1. A value such as 3
      // fails the test and leaves market as it was.
      if (type == 1 || type == 2) s.market = type - 1;
    } else if (StatNameIs(*c, "stockCode")) {
      s.stockCode = StatTextToGbk(text);
    } else if (StatNameIs(*c, "stockName")) {
      s.stockName = StatTextToGbk(text);
    } else {
      // Both tables are searched to the end; a name found in neither sets nothing, so unknown
      // elements are ignored.
      for (const DoubleField& f : kFractions) if (StatNameIs(*c, f.name)) s.*f.member = StatTextToDouble(text);
      for (const IntField& f : kCounts) if (StatNameIs(*c, f.name)) s.*f.member = StatTextToInt32(text);
    }
  }
  return true;
}

}  // namespace

StatFileReadResult ReadHeroStockStatFile(const std::wstring& xml_path, std::vector<HeroStockStatItem>& out,
                                         size_t max_bytes) {
  return ReadStatRecordsFile(xml_path, max_bytes, "HeroStockStat", out, ReadHeroStock);
}

StatFileReadResult ReadHeroStockStatText(const std::string& xml, std::vector<HeroStockStatItem>& out,
                                         size_t max_bytes) {
  return ReadStatRecordsText(xml, max_bytes, "HeroStockStat", out, ReadHeroStock);
}

}  // namespace market_common
