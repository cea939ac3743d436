#include "panels/market/common/foreign_stat_files.h"

#include <cstring>

#include "data_center/security_id.h"
#include "panels/market/common/stat_file_entries.h"
#include "panels/market/common/stat_xml_reader.h"
#include "src/logmgr/fw_log.h"

namespace market_common {

namespace {

constexpr double kMissing = 7654321.0;

}  // namespace

bool StatNameIs(const XmlNode& n, const char* name) {
  return n.name_size() == std::strlen(name) && std::memcmp(n.name(), name, n.name_size()) == 0;
}

// A security id names a stock only when it splits into a known market and joins back unchanged.
bool SplitStatSecurity(int32_t id, short& market, std::string& code) {
  // A code is six digits; an id whose code part runs longer names no security.
  if (id <= 0 || id % 100000000 > 999999) return false;
  data_center::structs::StkInfo stk = data_center::SecurityIDToStock(id);
  if (data_center::MarketBase(stk.market) == 0) return false;
  if (data_center::ToSecurityID(stk.code, stk.market) != id) return false;
  market = stk.market;
  code = stk.code;
  return true;
}

// Loads the file and finds its "list"; logs the refusal of an oversized file once.
const XmlNode* OpenStatList(StatXmlReader& reader, StatXmlStatus status, size_t max_bytes,
                            StatFileReadResult& result) {
  if (status == StatXmlStatus::kTooLarge) {
    result.too_large = true;
    fw::log::LogError(L"ReadStatFile | a statistics file is over %u bytes, not read", static_cast<unsigned>(max_bytes));
    return nullptr;
  }
  if (status != StatXmlStatus::kOk) return nullptr;
  const XmlNode* list = reader.Root("list");
  result.ok = list != nullptr;
  return list;
}

namespace {

bool Is(const XmlNode& n, const char* name) { return StatNameIs(n, name); }

void ReadDisclosureStat(const XmlNode& block, CirHolderDisclosureStat& stat) {
  struct Field {
    const char* name;
    double CirHolderDisclosureStat::*member;
  };
  static const Field kFields[] = {
      {"declareAvgThirtyPriceChg", &CirHolderDisclosureStat::declareAvgThirtyPriceChg},
      {"declareAvgThirtyRatio", &CirHolderDisclosureStat::declareAvgThirtyRatio},
      {"declareAvgSixtyPriceChg", &CirHolderDisclosureStat::declareAvgSixtyPriceChg},
      {"declareAvgSixtyRatio", &CirHolderDisclosureStat::declareAvgSixtyRatio},
      {"declareAvgNinetyPriceChg", &CirHolderDisclosureStat::declareAvgNinetyPriceChg},
      {"declareAvgNinetyRatio", &CirHolderDisclosureStat::declareAvgNinetyRatio},
  };
  for (const XmlNode* c = block.first_node(); c; c = c->next_sibling()) {
    for (const Field& f : kFields) {
      if (!Is(*c, f.name)) continue;
      std::string text = StatXmlReader::Text(*c);
      if (text != "---") stat.*f.member = StatTextToDouble(text);
    }
  }
}

void ReadHolder(const XmlNode& entry, CirHolderHeroInfo& h) {
  for (const XmlNode* c = entry.first_node(); c; c = c->next_sibling()) {
    if (c->type() != rapidxml::node_element) continue;
    std::string text = StatXmlReader::Text(*c);
    if (Is(*c, "holderName")) h.holderName = StatTextToGbk(text);
    else if (Is(*c, "orgCode")) h.orgCode = text;
    else if (Is(*c, "orgType")) { if (text == "1" || text == "2") h.orgType = text[0] - '0'; }
    else if (Is(*c, "stockNum")) h.stockNum = StatTextToInt32(text);
    else if (Is(*c, "avgProfitRatio")) h.avgProfitRatio = StatTextToDouble(text);
    else if (Is(*c, "maxProfitRatio")) h.maxProfitRatio = StatTextToDouble(text);
    else if (Is(*c, "maxInvestment")) h.maxInvestment = StatTextToDouble(text);
    else if (Is(*c, "yearPeriodProfitRatio")) h.yearPeriodProfitRatio = StatTextToDouble(text);
    else if (Is(*c, "hasNew")) h.hasNew = text == "true";
    else if (Is(*c, "buyStat")) ReadDisclosureStat(*c, h.buyStat);
    else if (Is(*c, "sellStat")) ReadDisclosureStat(*c, h.sellStat);
    else if (Is(*c, "allStat")) ReadDisclosureStat(*c, h.allStat);
  }
}

void ReadHolders(const XmlNode& total, std::map<std::string, PoolHolderFigures>& out) {
  static const char* const kFigures[] = {"holdNum", "addNum", "newNum", "reduceNum"};
  for (const XmlNode* holder = total.first_node(); holder; holder = holder->next_sibling()) {
    if (holder->type() != rapidxml::node_element) continue;
    const XmlNode* name = holder->first_node("name");
    if (!name) continue;
    PoolHolderFigures figures;
    for (const char* f : kFigures) figures[f] = kMissing;
    for (const XmlNode* c = holder->first_node(); c; c = c->next_sibling()) {
      for (const char* f : kFigures) {
        if (Is(*c, f)) figures[f] = static_cast<double>(StatTextToInt64(StatXmlReader::Text(*c)));
      }
    }
    std::string key = StatTextToGbk(StatXmlReader::Text(*name));
    if (out.count(key) == 0 && out.size() >= kStatMaxHoldersPerStock) continue;
    out[key] = std::move(figures);
  }
}

// Returns false when the entry names no known security.
bool ReadStock(const XmlNode& entry, ForeignStockPoolItem& s) {
  struct IntField {
    const char* name;
    int32_t ForeignStockPoolItem::*member;
  };
  struct DoubleField {
    const char* name;
    double ForeignStockPoolItem::*member;
  };
  struct TextField {
    const char* name;
    std::string ForeignStockPoolItem::*member;
  };
  static const IntField kInts[] = {
      {"foreignAddHolderNum", &ForeignStockPoolItem::foreignAddHolderNum},
      {"foreignNewHolderNum", &ForeignStockPoolItem::foreignNewHolderNum},
      {"foreignReduceHolderNum", &ForeignStockPoolItem::foreignReduceHolderNum},
      {"foreignQuitHolderNum", &ForeignStockPoolItem::foreignQuitHolderNum},
      {"holderForeignNum", &ForeignStockPoolItem::holderForeignNum},
  };
  static const DoubleField kDoubles[] = {
      {"declareClosePrice", &ForeignStockPoolItem::declareClosePrice},
      {"foreignAddHoldNum", &ForeignStockPoolItem::foreignAddHoldNum},
      {"foreignAddNum", &ForeignStockPoolItem::foreignAddNum},
      {"foreignNewHoldNum", &ForeignStockPoolItem::foreignNewHoldNum},
      {"foreignNewNum", &ForeignStockPoolItem::foreignNewNum},
      {"foreignReduceHoldNum", &ForeignStockPoolItem::foreignReduceHoldNum},
      {"foreignReduceNum", &ForeignStockPoolItem::foreignReduceNum},
      {"foreignQuitHoldNum", &ForeignStockPoolItem::foreignQuitHoldNum},
      {"foreignHoldPct", &ForeignStockPoolItem::foreignHoldPct},
      {"foreignHoldNum", &ForeignStockPoolItem::foreignHoldNum},
      {"totalForeignInputCapital", &ForeignStockPoolItem::totalForeignInputCapital},
  };
  static const TextField kTexts[] = {
      {"declareDate", &ForeignStockPoolItem::declareDate},
      {"endDate", &ForeignStockPoolItem::endDate},
      {"declareTradeDate", &ForeignStockPoolItem::declareTradeDate},
  };
  bool known = false;
  for (const XmlNode* c = entry.first_node(); c; c = c->next_sibling()) {
    if (c->type() != rapidxml::node_element) continue;
    std::string text = StatXmlReader::Text(*c);
    if (Is(*c, "stockId")) {
      s.market = -1;
      s.code.clear();
      known = SplitStatSecurity(StatTextToInt32(text), s.market, s.code);
    } else if (Is(*c, "stockName")) {
      s.stockName = StatTextToGbk(text);
    } else if (Is(*c, "cirHolderTotal")) {
      s.cirHolderTotal.clear();
      ReadHolders(*c, s.cirHolderTotal);
    } else {
      for (const IntField& f : kInts) if (Is(*c, f.name)) s.*f.member = StatTextToInt32(text);
      for (const DoubleField& f : kDoubles) if (Is(*c, f.name)) s.*f.member = StatTextToDouble(text);
      for (const TextField& f : kTexts) if (Is(*c, f.name)) s.*f.member = text;
    }
  }
  return known;
}

// Every entry is a holder.
bool ReadHolderEntry(const XmlNode& entry, CirHolderHeroInfo& h) {
  ReadHolder(entry, h);
  return true;
}

StatFileReadResult ReadStockList(StatXmlReader& reader, StatXmlStatus status, size_t max_bytes,
                                 std::map<int32_t, ForeignStockPoolItem>& out) {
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
    ForeignStockPoolItem s;
    if (!ReadStock(entry, s)) {
      ++result.skipped;
      return;
    }
    int32_t id = data_center::ToSecurityID(s.code, s.market);
    out[id] = std::move(s);
  });
  return result;
}

}  // namespace

StatFileReadResult ReadCirHolderHeroFile(const std::wstring& xml_path, std::vector<CirHolderHeroInfo>& out,
                                         size_t max_bytes) {
  return ReadStatRecordsFile(xml_path, max_bytes, "cirHolderHeroDTO", out, ReadHolderEntry);
}

StatFileReadResult ReadCirHolderHeroText(const std::string& xml, std::vector<CirHolderHeroInfo>& out,
                                         size_t max_bytes) {
  return ReadStatRecordsText(xml, max_bytes, "cirHolderHeroDTO", out, ReadHolderEntry);
}

StatFileReadResult ReadCirStockStatFile(const std::wstring& xml_path, std::map<int32_t, ForeignStockPoolItem>& out,
                                        size_t max_bytes) {
  StatXmlReader reader;
  StatXmlStatus status = reader.Load(xml_path, max_bytes);
  return ReadStockList(reader, status, max_bytes, out);
}

StatFileReadResult ReadCirStockStatText(const std::string& xml, std::map<int32_t, ForeignStockPoolItem>& out,
                                        size_t max_bytes) {
  StatXmlReader reader;
  StatXmlStatus status = reader.LoadBytes(xml.data(), xml.size(), max_bytes);
  return ReadStockList(reader, status, max_bytes, out);
}

}  // namespace market_common
