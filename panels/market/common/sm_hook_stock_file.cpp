/*
 * Turns the records of the list into SmHookStockItem values by matching child elements by name.
 * Both public readers hand ReadHookStock to the shared record walk, one for a path and one for
 * bytes in memory, and its result decides whether a record is kept.
 */
#include "panels/market/common/sm_hook_stock_file.h"

#include "panels/market/common/stat_file_entries.h"
#include "panels/market/common/stat_xml_reader.h"

namespace market_common {

namespace {

// False when the entry names no known security.
bool ReadHookStock(const XmlNode& entry, SmHookStockItem& s) {
  bool known = false;
  for (const XmlNode* c = entry.first_node(); c; c = c->next_sibling()) {
    if (c->type() != rapidxml::node_element) continue;
    const std::string text = StatXmlReader::Text(*c);
    if (StatNameIs(*c, "stockId")) {
      // Reset first because SplitStatSecurity leaves both untouched for a bad id, which would
      // otherwise keep the values of an earlier stockId. Of two stockId elements in one entry, the
      // last decides the result.
      s.market = 0;
      s.code.clear();
      known = SplitStatSecurity(StatTextToInt32(text), s.market, s.code);
    } else if (StatNameIs(*c, "endDateStr")) {
      s.endDateStr = text;
    } else if (StatNameIs(*c, "totalHoldNum")) {
      s.totalHoldNum = StatTextToInt64(text);
    } else if (StatNameIs(*c, "totalNum")) {
      s.totalNum = StatTextToInt32(text);
    } else if (StatNameIs(*c, "declareClosePrice")) {
      s.declareClosePrice = StatTextToDouble(text);
    }
  }
  return known;
}

}  // namespace

StatFileReadResult ReadSmHookStockFile(const std::wstring& xml_path, std::vector<SmHookStockItem>& out,
                                       size_t max_bytes) {
  return ReadStatRecordsFile(xml_path, max_bytes, "cirHolderRecordVO", out, ReadHookStock);
}

StatFileReadResult ReadSmHookStockText(const std::string& xml, std::vector<SmHookStockItem>& out,
                                       size_t max_bytes) {
  return ReadStatRecordsText(xml, max_bytes, "cirHolderRecordVO", out, ReadHookStock);
}

}  // namespace market_common
