/*
 * Turns the text of an event-date XML file into a map from a security's number to its dated items.
 * OpenItems parses the text in place and finds the first item element. A reader then walks on from
 * there, splits the comma-separated dates and fills a fresh local map, which is swapped into the
 * caller's store as the last step. The top-trader and executive readers have loops of their own,
 * while the public-fund and block-trade readers share ReadPairFile and differ in the element name
 * and the fields they fill.
 */
#include "charts/kline/marks/date_file_readers.h"

#include <vector>

#include "data_center/blocks/xml_input.h"
#include "webapi/number_text.h"

namespace kline_marks {

namespace xml = data_center::xml_input;

StockKey StockKeyOf(const std::string& code) { return StollNoThrow(code); }

namespace {

// Splits at ',' keeping empty pieces ("" is one empty piece).
std::vector<std::string> Pieces(const std::string& text, char separator = ',') {
  // "5,,7" gives "5", "" and "7". After a trailing separator |start| equals the size, which find
  // and substr both accept, so the last piece is "".
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

// Parses |text| (the BOM skipped) and finds the first item element under "list". The document
// keeps pointers into |text|.
ReadResult OpenItems(std::string& text, xml::Document* doc, const char* item, xml::Node** first,
                     std::string* error) {
  // The mark has to go before parsing: erasing it afterwards would shift the characters that the
  // nodes point to.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::string why;
  // The parser gets the string's own buffer, so |text| must stay alive and unchanged while |doc|
  // is used. The readers ensure this by taking the text by value: the parameter outlives their
  // local document.
  if (!xml::Parse(&text[0], doc, &why)) {
    if (error) *error = why;
    return ReadResult::kSyntaxError;
  }
  xml::Node* list = doc->first_node("list");
  if (!list) return ReadResult::kNoList;
  *first = xml::FirstChild(list, item);
  // |*first| may be null here. A "list" without items still counts as read, so the caller's loop
  // runs zero times and its store ends up empty.
  return ReadResult::kRead;
}

// The two-part pieces of the public-fund and block-trade files: "a-b", anything else skipped.
template <class Item, class Fill>
void ReadPairs(const std::string& dates, std::vector<Item>* out, Fill fill) {
  for (const std::string& piece : Pieces(dates)) {
    const std::vector<std::string> parts = Pieces(piece, '-');
    // "20240105-2" has two parts and is kept; "20240105" has one and "1-2-3" has three, so both
    // are skipped.
    if (parts.size() != 2) continue;
    Item item;
    fill(&item, StoiNoThrow(parts[0]), StoiNoThrow(parts[1]));
    out->push_back(item);
  }
}

}  // namespace

TopTraderItem TopTraderPiece(const std::string& piece) {
  TopTraderItem item;
  if (piece.size() == 8) {
    item.date = StoiNoThrow(piece);
  } else if (piece.size() >= 10) {
    // "20240105-3" gives date 20240105 and level 3. The character at index 8 is passed over
    // whatever it is, and a piece of nine characters keeps the defaults.
    item.date = StoiNoThrow(piece.substr(0, 8));
    item.level = StoiNoThrow(piece.substr(9));
  }
  return item;
}

ReadResult ReadTopTraderDates(std::string text, TopTraderStore* store, std::string* error) {
  xml::Document doc;
  xml::Node* node = nullptr;
  const ReadResult result = OpenItems(text, &doc, "StockHeroOnListDate", &node, error);
  if (result != ReadResult::kRead) return result;
  // Filled apart from |store|, whose old contents stay until the swap. A code listed twice gets
  // its dates appended to one entry.
  TopTraderStore read;
  for (; node; node = xml::NextElement(node)) {
    xml::Node* code = node->first_node("stockCode");
    if (!code) continue;
    xml::Node* dates = node->first_node("listDates");
    if (!dates) break;  // what came before stays
    std::vector<TopTraderItem>& items = read[StockKeyOf(xml::Text(code))];
    // An empty "listDates" is still one empty piece and so adds one item of date 0.
    for (const std::string& piece : Pieces(xml::Text(dates))) items.push_back(TopTraderPiece(piece));
  }
  store->swap(read);
  return ReadResult::kRead;
}

ReadResult ReadExecDates(std::string text, ExecStore* store, std::string* error) {
  xml::Document doc;
  xml::Node* node = nullptr;
  const ReadResult result = OpenItems(text, &doc, "manageOnListDate", &node, error);
  if (result != ReadResult::kRead) return result;
  ExecStore read;
  for (; node; node = xml::NextElement(node)) {
    xml::Node* code = node->first_node("stockCode");
    if (!code) continue;
    // The entry is made before the date elements are looked up, so a security with neither of them
    // is present with two empty lists.
    auto& lists = read[StockKeyOf(xml::Text(code))];
    auto take = [](xml::Node* dates, std::vector<ExecItem>* out) {
      if (!dates) return;
      for (const std::string& piece : Pieces(xml::Text(dates))) out->push_back(ExecItem{StoiNoThrow(piece), RECT{}});
    };
    take(node->first_node("decrListDates"), &lists.second);
    take(node->first_node("incrListDates"), &lists.first);
  }
  store->swap(read);
  return ReadResult::kRead;
}

// The public-fund and block-trade files: an element without "stockCode" or "listDates" is
// skipped, and each piece is one "a-b" pair.
template <class Store, class Fill>
ReadResult ReadPairFile(std::string text, const char* element, Store* store, std::string* error, Fill fill) {
  xml::Document doc;
  xml::Node* node = nullptr;
  const ReadResult result = OpenItems(text, &doc, element, &node, error);
  if (result != ReadResult::kRead) return result;
  Store read;
  for (; node; node = xml::NextElement(node)) {
    xml::Node* code = node->first_node("stockCode");
    xml::Node* dates = node->first_node("listDates");
    if (!code || !dates) continue;
    // Taking the address creates the entry, so a security whose pieces are all skipped keeps an
    // empty list.
    ReadPairs(xml::Text(dates), &read[StockKeyOf(xml::Text(code))], fill);
  }
  store->swap(read);
  return ReadResult::kRead;
}

ReadResult ReadPublicFundDates(std::string text, PublicFundStore* store, std::string* error) {
  return ReadPairFile(std::move(text), "publicFundOnListDateVO", store, error, [](PublicFundItem* item, int a, int b) {
    item->date = a;
    item->reportDate = b;
  });
}

ReadResult ReadBlockTradeDates(std::string text, BlockTradeStore* store, std::string* error) {
  return ReadPairFile(std::move(text), "BlockTradeOnListDate", store, error, [](BlockTradeItem* item, int a, int b) {
    item->date = a;
    item->kind = b;
  });
}

}  // namespace kline_marks
