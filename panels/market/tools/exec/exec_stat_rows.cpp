/*
 * Turns the XML text of a statistics file into rows and, on request, into a map by stock.
 * ReadExecStatRows parses the text, walks the entries under "list" and matches each child element
 * against a table of field names that says which member it fills and how. An entry becomes a row
 * only if the caller's stock test accepts its market and code; the others are counted as dropped.
 * The result tells an unreadable or oversized text from a good one without rows.
 */
#include "panels/market/tools/exec/exec_stat_rows.h"

#include <cstring>
#include <utility>

#include "data_center/blocks/xml_input.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/stat_xml_reader.h"

namespace exec_pages {

namespace {

using Node = data_center::xml_input::Node;
using Row = TopManagerTradeStockStat;

// The two increase kinds convert just like kDouble and kText; they are separate so that ReadField
// can skip them for kWithoutIncrease.
enum class Kind { kInt, kDouble, kText, kMarket, kIncreaseDouble, kIncreaseText };

// The kind decides which member pointer is used: one is set and the others are null, and kMarket
// has none because its text is translated.
struct Field {
  const char* name;
  size_t size;
  Kind kind;
  int32_t Row::*int_member;
  double Row::*double_member;
  std::string Row::*text_member;
};

constexpr Field Int(const char* name, size_t size, int32_t Row::*m) { return {name, size, Kind::kInt, m, nullptr, nullptr}; }
constexpr Field Dbl(const char* name, size_t size, double Row::*m, Kind kind = Kind::kDouble) {
  return {name, size, kind, nullptr, m, nullptr};
}
constexpr Field Txt(const char* name, size_t size, std::string Row::*m, Kind kind = Kind::kText) {
  return {name, size, kind, nullptr, nullptr, m};
}
// Gives two arguments, the name and its length without the terminating null: "id" gives 2. It
// works on string literals only, as sizeof of a pointer would be wrong.
#define QRVL_EXEC_NAME(text) text, sizeof(text) - 1

// In the order the service writes them: the search for a row's next field starts after the
// last one found, so a row in this order costs one comparison per field.
const Field kFields[] = {
    Int(QRVL_EXEC_NAME("id"), &Row::id),
    {QRVL_EXEC_NAME("marketType"), Kind::kMarket, nullptr, nullptr, nullptr},
    Txt(QRVL_EXEC_NAME("stockCode"), &Row::stockCode),
    Txt(QRVL_EXEC_NAME("chngDate"), &Row::chngDate),
    Dbl(QRVL_EXEC_NAME("rateReturnMonth6"), &Row::rateReturnMonth6),
    Dbl(QRVL_EXEC_NAME("incrStrength"), &Row::incrStrength),
    Int(QRVL_EXEC_NAME("limitUpProfitDay"), &Row::limitUpProfitDay),
    Dbl(QRVL_EXEC_NAME("incrSuccessRatioMonth6"), &Row::incrSuccessRatioMonth6, Kind::kIncreaseDouble),
    Txt(QRVL_EXEC_NAME("profitReturnRangeMonth6"), &Row::profitReturnRangeMonth6, Kind::kIncreaseText),
    Dbl(QRVL_EXEC_NAME("incrCostYear"), &Row::incrCostYear),
    Dbl(QRVL_EXEC_NAME("chngPctMonth1"), &Row::chngPctMonth1),
    Dbl(QRVL_EXEC_NAME("chngPctMonth2"), &Row::chngPctMonth2),
    Dbl(QRVL_EXEC_NAME("chngPctMonth3"), &Row::chngPctMonth3),
    Dbl(QRVL_EXEC_NAME("chngPctMonth6"), &Row::chngPctMonth6),
    Dbl(QRVL_EXEC_NAME("chngPctYear1"), &Row::chngPctYear1),
    Dbl(QRVL_EXEC_NAME("chngVolMonth1"), &Row::chngVolMonth1),
    Dbl(QRVL_EXEC_NAME("chngVolMonth2"), &Row::chngVolMonth2),
    Dbl(QRVL_EXEC_NAME("chngVolMonth3"), &Row::chngVolMonth3),
    Dbl(QRVL_EXEC_NAME("chngVolMonth6"), &Row::chngVolMonth6),
    Dbl(QRVL_EXEC_NAME("chngVolYear1"), &Row::chngVolYear1),
    Dbl(QRVL_EXEC_NAME("chngMoneyMonth1"), &Row::chngMoneyMonth1),
    Dbl(QRVL_EXEC_NAME("chngMoneyMonth2"), &Row::chngMoneyMonth2),
    Dbl(QRVL_EXEC_NAME("chngMoneyMonth3"), &Row::chngMoneyMonth3),
    Dbl(QRVL_EXEC_NAME("chngMoneyMonth6"), &Row::chngMoneyMonth6),
    Dbl(QRVL_EXEC_NAME("chngMoneyYear1"), &Row::chngMoneyYear1),
    Int(QRVL_EXEC_NAME("holdRetailNum"), &Row::holdRetailNum),
};
#undef QRVL_EXEC_NAME
constexpr size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);

// The search starts at the hint and wraps round the 26 fields. After "id" at index 0 the hint is
// 1, so "marketType" matches at once; after the last field it is 26, which wraps to 0. Fields out
// of order are still found, with more steps. An unknown name costs a full round and leaves the
// hint alone.
const Field* FindField(const Node& node, size_t& hint) {
  const size_t size = node.name_size();
  for (size_t step = 0; step < kFieldCount; ++step) {
    const size_t i = (hint + step) % kFieldCount;
    const Field& f = kFields[i];
    if (f.size == size && std::memcmp(f.name, node.name(), size) == 0) {
      hint = i + 1;
      return &f;
    }
  }
  return nullptr;
}

// Length and bytes must both match, so "12" is not taken for "1".
bool TextIs(const Node& node, const char* text) {
  return node.value_size() == std::strlen(text) && std::memcmp(node.value(), text, node.value_size()) == 0;
}

void ReadField(const Field& f, const Node& node, ExecStatFields fields, Row& row) {
  const bool increase = f.kind == Kind::kIncreaseDouble || f.kind == Kind::kIncreaseText;
  if (increase && fields == ExecStatFields::kWithoutIncrease) return;
  switch (f.kind) {
    case Kind::kInt:
      row.*f.int_member = market_common::StatNodeToInt32(node);
      break;
    case Kind::kDouble:
    case Kind::kIncreaseDouble:
      row.*f.double_member = market_common::StatNodeToDouble(node);
      break;
    case Kind::kText:
    case Kind::kIncreaseText:
      (row.*f.text_member).assign(node.value(), node.value_size());
      break;
    // The file counts markets from 1 and the row from 0: "1" becomes 0 and "2" becomes 1.
    case Kind::kMarket:
      // The service's market numbers; any other text leaves the market as it was.
      if (TextIs(node, "1")) row.market = 0;
      if (TextIs(node, "2")) row.market = 1;
      break;
  }
}

}  // namespace

// The engine is asked at each call, so the test follows the code table as it stands when a file is
// read, not when this function was made.
ExecStockKnown CodeTableKnows() {
  return [](int16_t market, const std::string& code) {
    return data_center::CPTDBEngine::GetInstance()->IsStockCodeExist(market, code);
  };
}

ExecStatReadResult ReadExecStatRows(std::string xml, const ExecStockKnown& known, ExecStatFields fields,
                                    std::vector<TopManagerTradeStockStat>& rows, size_t max_bytes) {
  rows.clear();
  ExecStatReadResult result;
  // Tested before parsing; too_large is set while ok stays false, so a caller that looks at ok
  // alone still sees a failure.
  if (xml.size() > max_bytes) {
    result.too_large = true;
    return result;
  }
  data_center::xml_input::Document doc;
  // The parser works in place and its nodes point into this buffer, so the text is taken by value
  // and must outlive the document. ReadField copies texts into the row, which lets the rows
  // outlive both.
  if (!data_center::xml_input::Parse(&xml[0], &doc)) return result;
  Node* list = doc.first_node("list");
  if (!list) return result;
  // Set as soon as the list is found: an empty list is a success without rows, while a missing one
  // is a failure.
  result.ok = true;
  for (Node* entry = data_center::xml_input::FirstChild(list, "TopManagerTradeStockStat"); entry;
       entry = data_center::xml_input::NextElement(entry)) {
    // The cap counts kept rows, so entries with unknown stocks do not use it up. Past it the loop
    // goes on only to count the remaining entries as dropped.
    if (rows.size() >= kExecStatMaxRows) {
      ++result.dropped;
      continue;
    }
    // A fresh row for each entry, so a field the entry lacks keeps its default and not the
    // previous entry's value. The hint restarts with it, as each entry begins at the first field.
    Row row;
    size_t hint = 0;
    for (Node* c = entry->first_node(); c; c = c->next_sibling()) {
      if (c->type() != rapidxml::node_element) continue;
      if (const Field* f = FindField(*c, hint)) ReadField(*f, *c, fields, row);
    }
    // Tested after all children are read, because the market and the code may come in any order.
    // An empty test function drops every row.
    if (!known || !known(row.market, row.stockCode)) {
      ++result.dropped;
      continue;
    }
    rows.push_back(std::move(row));
  }
  return result;
}

std::map<int32_t, TopManagerTradeStockStat> ExecStatByStock(const std::vector<TopManagerTradeStockStat>& rows) {
  std::map<int32_t, TopManagerTradeStockStat> by_stock;
  for (const TopManagerTradeStockStat& row : rows) {
    // emplace does not overwrite, so of two rows with the same id the earlier one stays. Iterating
    // the map goes by ascending id, and the file's order is lost.
    by_stock.emplace(data_center::ToSecurityID(row.stockCode, row.market), row);
  }
  return by_stock;
}

}  // namespace exec_pages
