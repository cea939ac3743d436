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

StatFileReadResult ReadHookList(StatXmlReader& reader, StatXmlStatus status, size_t max_bytes,
                                std::vector<SmHookStockItem>& out) {
  out.clear();
  StatFileReadResult result;
  const XmlNode* list = OpenStatList(reader, status, max_bytes, result);
  StatXmlReader::ForEachFrom(list, "cirHolderRecordVO", [&](const XmlNode& entry) {
    if (out.size() >= kStatMaxRecords) {
      ++result.skipped;
      return;
    }
    SmHookStockItem s;
    if (!ReadHookStock(entry, s)) {
      ++result.skipped;
      return;
    }
    out.push_back(std::move(s));
  });
  return result;
}

}  // namespace

StatFileReadResult ReadSmHookStockFile(const std::wstring& xml_path, std::vector<SmHookStockItem>& out,
                                       size_t max_bytes) {
  StatXmlReader reader;
  const StatXmlStatus status = reader.Load(xml_path, max_bytes);
  return ReadHookList(reader, status, max_bytes, out);
}

StatFileReadResult ReadSmHookStockText(const std::string& xml, std::vector<SmHookStockItem>& out,
                                       size_t max_bytes) {
  StatXmlReader reader;
  const StatXmlStatus status = reader.LoadBytes(xml.data(), xml.size(), max_bytes);
  return ReadHookList(reader, status, max_bytes, out);
}

}  // namespace market_common
