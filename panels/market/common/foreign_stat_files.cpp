/*
 * Turns the XML of two foreign-capital statistics lists, organisations and stocks, into records.
 * Each list has a file and a text entry point that differ only in how the bytes are loaded.
 * Organisations go through the shared record readers with ReadHolderEntry as the callback; stocks
 * go through ReadStockList, which finds the list element, builds each stock and stores it under
 * its security id. Plain stock fields are matched against tables of member pointers, so a further
 * one takes a table line and no new branch.
 */
#include "panels/market/common/foreign_stat_files.h"


#include "data_center/security_id.h"
#include "panels/market/common/stat_file_entries.h"
#include "panels/market/common/stat_xml_reader.h"
#include "src/logmgr/fw_log.h"

namespace market_common {

namespace {

// Marks a holder figure whose element the file leaves out; ReadStatHolders puts it in all four
// figures before reading, so each key exists.
constexpr double kMissing = 7654321.0;

}  // namespace

// A security id names a stock only when it splits into a known market and joins back unchanged.
bool SplitStatSecurity(int32_t id, short& market, std::string& code) {
  // A code is six digits; an id whose code part runs longer names no security.
  if (id <= 0 || id % 100000000 > 999999) return false;
  // The last eight digits are the code part: 100600000 leaves 600000 and gets here, 101234567
  // leaves 1234567 and was refused above.
  data_center::structs::StkInfo stk = data_center::SecurityIDToStock(id);
  if (data_center::MarketBase(stk.market) == 0) return false;
  if (data_center::ToSecurityID(stk.code, stk.market) != id) return false;
  // Written only after the last check, so a false return leaves the caller's market and code as
  // they were.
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
  // An empty list element still counts as a good file: ok turns true and no record follows.
  result.ok = list != nullptr;
  return list;
}

// Adds to out without clearing it, one entry per holder element that has a name. A name seen
// before replaces the earlier figures even when the cap is reached; a new name past the cap is
// dropped without being counted.
void ReadStatHolders(const XmlNode& total, std::map<std::string, PoolHolderFigures>& out) {
  // In key order, so that each goes in at the end without a search.
  static const char* const kFigures[] = {"addNum", "holdNum", "newNum", "reduceNum"};
  constexpr size_t kFigureCount = sizeof kFigures / sizeof kFigures[0];
  for (const XmlNode* holder = total.first_node(); holder; holder = holder->next_sibling()) {
    if (holder->type() != rapidxml::node_element) continue;
    const XmlNode* name = holder->first_node("name");
    if (!name) continue;
    PoolHolderFigures figures;
    // Pointers into the map's nodes, which must stay put while later keys are inserted. They are
    // last used before figures is moved from.
    double* slots[kFigureCount];
    for (size_t i = 0; i < kFigureCount; ++i) slots[i] = &figures.emplace_hint(figures.end(), kFigures[i], kMissing)->second;
    for (const XmlNode* c = holder->first_node(); c; c = c->next_sibling()) {
      for (size_t i = 0; i < kFigureCount; ++i) {
        if (StatNameIs(*c, kFigures[i])) {
          *slots[i] = static_cast<double>(StatNodeToInt64(*c));
          break;
        }
      }
    }
    std::string key = StatNodeToGbk(*name);
    // One search serves twice: it finds an equal key, or else gives the place where the new key
    // goes in.
    auto at = out.lower_bound(key);
    if (at != out.end() && at->first == key) {
      at->second = std::move(figures);
    } else if (out.size() < kStatMaxHoldersPerStock) {
      out.emplace_hint(at, std::move(key), std::move(figures));
    }
  }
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
      // Three dashes stand for no figure, so the member keeps the value it already had instead of
      // a converted one.
      if (!StatXmlReader::TextIs(*c, "---")) stat.*f.member = StatNodeToDouble(*c);
    }
  }
}

// Elements may come in any order; one that is absent leaves its member untouched, and a repeated
// one is read again over the earlier.
void ReadHolder(const XmlNode& entry, CirHolderHeroInfo& h) {
  for (const XmlNode* c = entry.first_node(); c; c = c->next_sibling()) {
    if (c->type() != rapidxml::node_element) continue;
    // The name is converted to GBK, while orgCode keeps the text as the reader gives it. orgType
    // takes only the texts 1 and 2, so the digit minus '0' gives 1 or 2, and other text leaves it
    // unchanged.
    if (Is(*c, "holderName")) h.holderName = StatNodeToGbk(*c);
    else if (Is(*c, "orgCode")) h.orgCode = StatXmlReader::Text(*c);
    else if (Is(*c, "orgType")) { if (StatXmlReader::TextIs(*c, "1") || StatXmlReader::TextIs(*c, "2")) h.orgType = c->value()[0] - '0'; }
    else if (Is(*c, "stockNum")) h.stockNum = StatNodeToInt32(*c);
    else if (Is(*c, "avgProfitRatio")) h.avgProfitRatio = StatNodeToDouble(*c);
    else if (Is(*c, "maxProfitRatio")) h.maxProfitRatio = StatNodeToDouble(*c);
    else if (Is(*c, "maxInvestment")) h.maxInvestment = StatNodeToDouble(*c);
    else if (Is(*c, "yearPeriodProfitRatio")) h.yearPeriodProfitRatio = StatNodeToDouble(*c);
    else if (Is(*c, "hasNew")) h.hasNew = StatXmlReader::TextIs(*c, "true");
    else if (Is(*c, "buyStat")) ReadDisclosureStat(*c, h.buyStat);
    else if (Is(*c, "sellStat")) ReadDisclosureStat(*c, h.sellStat);
    else if (Is(*c, "allStat")) ReadDisclosureStat(*c, h.allStat);
  }
}

// One element of a stock entry other than its id, name and holders; names are unique across the
// tables, so the first match is the only one.
void ReadStockField(const XmlNode& c, ForeignStockPoolItem& s) {
  static const StatIntField<ForeignStockPoolItem> kInts[] = {
      {"foreignAddHolderNum", &ForeignStockPoolItem::foreignAddHolderNum},
      {"foreignNewHolderNum", &ForeignStockPoolItem::foreignNewHolderNum},
      {"foreignReduceHolderNum", &ForeignStockPoolItem::foreignReduceHolderNum},
      {"foreignQuitHolderNum", &ForeignStockPoolItem::foreignQuitHolderNum},
      {"holderForeignNum", &ForeignStockPoolItem::holderForeignNum},
  };
  static const StatDoubleField<ForeignStockPoolItem> kDoubles[] = {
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
  static const StatTextField<ForeignStockPoolItem> kTexts[] = {
      {"declareDate", &ForeignStockPoolItem::declareDate},
      {"endDate", &ForeignStockPoolItem::endDate},
      {"declareTradeDate", &ForeignStockPoolItem::declareTradeDate},
  };
  ReadStatField(c, s, kInts, kDoubles, kTexts);
}

// Returns false when the entry names no known security.
bool ReadStock(const XmlNode& entry, ForeignStockPoolItem& s) {
  return ReadStatStock(entry, s, ReadStockField);
}

// Every entry is a holder.
bool ReadHolderEntry(const XmlNode& entry, CirHolderHeroInfo& h) {
  ReadHolder(entry, h);
  return true;
}

// Empties out before the load status is looked at, so a failed read leaves an empty map and not
// the previous stocks.
StatFileReadResult ReadStockList(StatXmlReader& reader, StatXmlStatus status, size_t max_bytes,
                                 std::map<int32_t, ForeignStockPoolItem>& out) {
  out.clear();
  StatFileReadResult result;
  const XmlNode* list = OpenStatList(reader, status, max_bytes, result);
  size_t records = 0;
  StatXmlReader::ForEachFrom(list, "cirStockStatVO", [&](const XmlNode& entry) {
    // The cap counts entries tried, not stocks kept, since records grows before ReadStock can
    // refuse one. With 200003 entries the last 3 are only counted as skipped.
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
    // The id is built while s still holds its code, before the move. Two entries for one security
    // share it, so the map can end up smaller than the count of records.
    const int32_t id = data_center::ToSecurityID(s.code, s.market);
    out.insert_or_assign(id, std::move(s));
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
  // The nodes walked by ReadStockList are reached through this reader, so it has to live until
  // that call returns.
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
