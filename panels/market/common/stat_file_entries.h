#pragma once
// What the readers of the statistics data files share: exact element names, security ids that
// must name a known stock, the "list" element of a capped file and the walk over its records.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "panels/market/common/foreign_stat_files.h"
#include "panels/market/common/stat_xml_reader.h"

namespace market_common {

// A security id names a stock only when it splits into a known market and a six-digit code
// and joins back unchanged; false leaves market and code as they were.
bool SplitStatSecurity(int32_t id, short& market, std::string& code);
// The file's top-level "list" after a load of |status|; sets result.ok or result.too_large (and
// logs the refusal of an oversized file once); null when there is none.
const XmlNode* OpenStatList(StatXmlReader& reader, StatXmlStatus status, size_t max_bytes, StatFileReadResult& result);
// The holders of a "cirHolderTotal" element into out by name: "holdNum", "addNum", "newNum" and
// "reduceNum", each 7654321.0 when the holder lacks it; a later holder of a name replaces the
// earlier, a holder without "name" is skipped, at most kStatMaxHoldersPerStock names.
void ReadStatHolders(const XmlNode& total, std::map<std::string, PoolHolderFigures>& out);

// A stock entry's element read into a member by its name: int, double and text tables.
template <class Item>
struct StatIntField {
  const char* name;
  int32_t Item::*member;
};
template <class Item>
struct StatDoubleField {
  const char* name;
  double Item::*member;
};
template <class Item>
struct StatTextField {
  const char* name;
  std::string Item::*member;
};
// Names are unique across the tables, so the first match is the only one.
template <class Item, size_t Ints, size_t Doubles, size_t Texts>
void ReadStatField(const XmlNode& c, Item& s, const StatIntField<Item> (&ints)[Ints],
                   const StatDoubleField<Item> (&doubles)[Doubles], const StatTextField<Item> (&texts)[Texts]) {
  for (const StatIntField<Item>& f : ints) {
    if (StatNameIs(c, f.name)) {
      s.*f.member = StatNodeToInt32(c);
      return;
    }
  }
  for (const StatDoubleField<Item>& f : doubles) {
    if (StatNameIs(c, f.name)) {
      s.*f.member = StatNodeToDouble(c);
      return;
    }
  }
  for (const StatTextField<Item>& f : texts) {
    if (StatNameIs(c, f.name)) {
      s.*f.member = StatXmlReader::Text(c);
      return;
    }
  }
}

// A stock entry: its "stockId", "stockName" and "cirHolderTotal", every other element through
// read_field(element, item). False when the entry names no known security.
template <class Item, class ReadField>
bool ReadStatStock(const XmlNode& entry, Item& s, ReadField&& read_field) {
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
      read_field(*c, s);
    }
  }
  return known;
}

// The records of a list file in file order, out replaced: the first child of "list" named
// |first| and every later sibling, at most kStatMaxRecords; read(entry, record) false skips the
// entry. Skipped entries and those past the cap are counted.
template <class Record, class Read>
StatFileReadResult ReadStatRecords(StatXmlReader& reader, StatXmlStatus status, size_t max_bytes, const char* first,
                                   std::vector<Record>& out, Read&& read) {
  out.clear();
  StatFileReadResult result;
  const XmlNode* list = OpenStatList(reader, status, max_bytes, result);
  StatXmlReader::ForEachFrom(list, first, [&](const XmlNode& entry) {
    Record record;
    if (out.size() >= kStatMaxRecords || !read(entry, record)) {
      ++result.skipped;
      return;
    }
    out.push_back(std::move(record));
  });
  return result;
}
// The same over a file and over bytes in memory.
template <class Record, class Read>
StatFileReadResult ReadStatRecordsFile(const std::wstring& path, size_t max_bytes, const char* first,
                                       std::vector<Record>& out, Read&& read) {
  StatXmlReader reader;
  const StatXmlStatus status = reader.Load(path, max_bytes);
  return ReadStatRecords(reader, status, max_bytes, first, out, std::forward<Read>(read));
}
template <class Record, class Read>
StatFileReadResult ReadStatRecordsText(const std::string& xml, size_t max_bytes, const char* first,
                                       std::vector<Record>& out, Read&& read) {
  StatXmlReader reader;
  const StatXmlStatus status = reader.LoadBytes(xml.data(), xml.size(), max_bytes);
  return ReadStatRecords(reader, status, max_bytes, first, out, std::forward<Read>(read));
}

}  // namespace market_common
