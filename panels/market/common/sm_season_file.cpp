/*
 * Loads the season pool from a file or from memory and builds a map of stocks keyed by security
 * id. Both public readers only load the XML and then share ReadList, which fills a fresh item per
 * entry through ReadStatStock and the three field tables below. SmHolderFigure later looks up one
 * figure of a holder in such an item.
 */
#include "panels/market/common/sm_season_file.h"

#include "data_center/security_id.h"
#include "panels/market/common/stat_file_entries.h"
#include "panels/market/common/stat_xml_reader.h"

namespace market_common {

namespace {

// The table a row stands in picks the conversion of the element's text, and its member must have
// that table's type. An element named in none of the three tables is ignored.
constexpr StatIntField<SmPoolStockItem> kInts[] = {
    {"id", &SmPoolStockItem::id},
    {"retailAddHolderNum", &SmPoolStockItem::retailAddHolderNum},
    {"retailNewHolderNum", &SmPoolStockItem::retailNewHolderNum},
    {"retailReduceHolderNum", &SmPoolStockItem::retailReduceHolderNum},
    {"retailQuitHolderNum", &SmPoolStockItem::retailQuitHolderNum},
    {"holderNum", &SmPoolStockItem::holderNum},
    {"holderRetailOrgNum", &SmPoolStockItem::holderRetailOrgNum},
    {"holderRetailPersonalNum", &SmPoolStockItem::holderRetailPersonalNum},
    {"totalRetailNum", &SmPoolStockItem::totalRetailNum},
};
constexpr StatDoubleField<SmPoolStockItem> kDoubles[] = {
    {"declareClosePrice", &SmPoolStockItem::declareClosePrice},
    {"retailAddHoldNum", &SmPoolStockItem::retailAddHoldNum},
    {"retailAddNum", &SmPoolStockItem::retailAddNum},
    {"retailNewHoldNum", &SmPoolStockItem::retailNewHoldNum},
    {"retailNewNum", &SmPoolStockItem::retailNewNum},
    {"retailReduceHoldNum", &SmPoolStockItem::retailReduceHoldNum},
    {"retailReduceNum", &SmPoolStockItem::retailReduceNum},
    {"retailQuitHoldNum", &SmPoolStockItem::retailQuitHoldNum},
    {"retailHoldPct", &SmPoolStockItem::retailHoldPct},
    {"retailHoldNum", &SmPoolStockItem::retailHoldNum},
    {"holdNum", &SmPoolStockItem::holdNum},
    {"totalRetailInputCapital", &SmPoolStockItem::totalRetailInputCapital},
};
constexpr StatTextField<SmPoolStockItem> kTexts[] = {
    {"declareDate", &SmPoolStockItem::declareDate},
    {"endDate", &SmPoolStockItem::endDate},
    {"declareTradeDate", &SmPoolStockItem::declareTradeDate},
};

// False when the entry names no known security.
bool ReadStock(const XmlNode& entry, SmPoolStockItem& s) {
  // The lambda gets only what ReadStatStock does not handle itself, so a table row for stockId,
  // stockName or cirHolderTotal would never be reached.
  return ReadStatStock(entry, s, [](const XmlNode& c, SmPoolStockItem& item) {
    ReadStatField(c, item, kInts, kDoubles, kTexts);
  });
}

StatFileReadResult ReadList(StatXmlReader& reader, StatXmlStatus status, size_t max_bytes,
                            std::map<int32_t, SmPoolStockItem>& out) {
  // Cleared before the list is opened, so a failed load leaves an empty map rather than the
  // earlier stocks.
  out.clear();
  StatFileReadResult result;
  const XmlNode* list = OpenStatList(reader, status, max_bytes, result);
  size_t records = 0;
  StatXmlReader::ForEachFrom(list, "cirStockStatVO", [&](const XmlNode& entry) {
    // The cap counts entries read, not stocks kept: three entries, two of them for one security,
    // use up three places and leave two stocks.
    if (records >= kStatMaxRecords) {
      ++result.skipped;
      return;
    }
    ++records;
    SmPoolStockItem s;
    s.id = -1;
    if (!ReadStock(entry, s)) {
      ++result.skipped;
      return;
    }
    // The key is computed from s before s is emptied: std::move is only a cast, and the move
    // itself happens inside insert_or_assign.
    out.insert_or_assign(data_center::ToSecurityID(s.code, s.market), std::move(s));
  });
  return result;
}

}  // namespace

StatFileReadResult ReadSmSeasonFile(const std::wstring& xml_path, std::map<int32_t, SmPoolStockItem>& out,
                                    size_t max_bytes) {
  StatXmlReader reader;
  const StatXmlStatus status = reader.Load(xml_path, max_bytes);
  return ReadList(reader, status, max_bytes, out);
}

StatFileReadResult ReadSmSeasonText(const std::string& xml, std::map<int32_t, SmPoolStockItem>& out,
                                    size_t max_bytes) {
  StatXmlReader reader;
  const StatXmlStatus status = reader.LoadBytes(xml.data(), xml.size(), max_bytes);
  return ReadList(reader, status, max_bytes, out);
}

// ReadStatHolders stores the same marker for a figure a holder lacks, so callers need just one
// comparison before they use the value as shares.
double SmHolderFigure(const PoolHolderFigures& figures, const char* name) {
  const auto it = figures.find(name);
  return it == figures.end() ? kSmFigureMissing : it->second;
}

}  // namespace market_common
