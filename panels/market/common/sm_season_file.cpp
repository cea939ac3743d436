#include "panels/market/common/sm_season_file.h"

#include "data_center/security_id.h"
#include "panels/market/common/stat_file_entries.h"
#include "panels/market/common/stat_xml_reader.h"

namespace market_common {

namespace {

struct IntField {
  const char* name;
  int32_t SmPoolStockItem::*member;
};
struct DoubleField {
  const char* name;
  double SmPoolStockItem::*member;
};
struct TextField {
  const char* name;
  std::string SmPoolStockItem::*member;
};

constexpr IntField kInts[] = {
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
constexpr DoubleField kDoubles[] = {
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
constexpr TextField kTexts[] = {
    {"declareDate", &SmPoolStockItem::declareDate},
    {"endDate", &SmPoolStockItem::endDate},
    {"declareTradeDate", &SmPoolStockItem::declareTradeDate},
};

// Names are unique across the tables, so the first match is the only one.
void ReadField(const XmlNode& c, SmPoolStockItem& s) {
  for (const IntField& f : kInts) {
    if (StatNameIs(c, f.name)) {
      s.*f.member = StatNodeToInt32(c);
      return;
    }
  }
  for (const DoubleField& f : kDoubles) {
    if (StatNameIs(c, f.name)) {
      s.*f.member = StatNodeToDouble(c);
      return;
    }
  }
  for (const TextField& f : kTexts) {
    if (StatNameIs(c, f.name)) {
      s.*f.member = StatXmlReader::Text(c);
      return;
    }
  }
}

// False when the entry names no known security.
bool ReadStock(const XmlNode& entry, SmPoolStockItem& s) {
  bool known = false;
  for (const XmlNode* c = entry.first_node(); c; c = c->next_sibling()) {
    if (c->type() != rapidxml::node_element) continue;
    if (StatNameIs(*c, "stockId")) {
      s.market = -1;
      s.code.clear();
      known = SplitStatSecurity(StatNodeToInt32(*c), s.market, s.code);
    } else if (StatNameIs(*c, "stockName")) {
      s.stockName = StatNodeToGbk(*c);
    } else if (StatNameIs(*c, "cirHolderTotal")) {
      s.cirHolderTotal.clear();
      ReadStatHolders(*c, s.cirHolderTotal);
    } else {
      ReadField(*c, s);
    }
  }
  return known;
}

StatFileReadResult ReadList(StatXmlReader& reader, StatXmlStatus status, size_t max_bytes,
                            std::map<int32_t, SmPoolStockItem>& out) {
  out.clear();
  StatFileReadResult result;
  const XmlNode* list = OpenStatList(reader, status, max_bytes, result);
  size_t records = 0;
  StatXmlReader::ForEachFrom(list, "cirStockStatVO", [&](const XmlNode& entry) {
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

double SmHolderFigure(const PoolHolderFigures& figures, const char* name) {
  const auto it = figures.find(name);
  return it == figures.end() ? kSmFigureMissing : it->second;
}

}  // namespace market_common
