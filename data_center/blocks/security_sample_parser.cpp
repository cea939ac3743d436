// The security-sample, index-sample and Shenwan relation forms: the files that map blocks,
// indexes and sectors to securities by their identifiers.
#include "base/text/encoding.h"
#include "data_center/blocks/block_file_reader.h"
#include "data_center/blocks/block_xml_parsers.h"
#include "data_center/blocks/xml_input.h"
#include "data_center/security_id.h"

namespace data_center {

using xml_input::Attr;
using xml_input::FirstChild;
using xml_input::NextElement;
using xml_input::Node;
using xml_input::Text;

// The order here is the order in which ParseSecuritySample joins the kinds into the kAllBlockKind
// list.
const char* const kBlockKindCodes[6] = {"DYBK", "HYBK", "CONCEPT", "FGBK", "SWYJHYBK", "SWEJHYBK"};

KindNameMap MakeKindNames() {
  // The files name the kinds in GBK; the table holds the same bytes so lookups compare bytes.
  return {
      {WideToAnsi(L"行业板块"), "HYBK"},     {WideToAnsi(L"概念板块"), "CONCEPT"},
      {WideToAnsi(L"地区板块"), "DYBK"},     {WideToAnsi(L"风格板块"), "FGBK"},
      {WideToAnsi(L"申万一级行业"), "SWYJHYBK"}, {WideToAnsi(L"申万二级行业"), "SWEJHYBK"},
  };
}

// The parser appends to these tables, so a caller that fills them again from a new file has to
// empty them first or keep the old entries.
void SecuritySampleTables::Clear() {
  blocks_by_kind.clear();
  members.clear();
  industry.clear();
  blocks_by_security.clear();
}

namespace {

// Blocks that belong to no kind but still list their members.
bool IsUntypedBlockName(const std::string& name) {
  // Converted once, on the first call, and kept for the life of the process.
  static const std::string* const names = new std::string[3]{
      WideToAnsi(L"融资融券"), WideToAnsi(L"沪港通SH"), WideToAnsi(L"深港通SZ")};
  return name == names[0] || name == names[1] || name == names[2];
}

}  // namespace

// Fills four tables in one pass: blocks by kind, members by block code, industry by security and
// blocks by security. The joined list of all kinds is built last, when the lists it copies are
// complete.
XmlParse ParseSecuritySample(char* text, const KindNameMap& kinds, SecuritySampleTables* out) {
  xml_input::Document doc;
  if (!xml_input::Parse(text, &doc)) return XmlParse::kMalformed;
  Node* root = doc.first_node("SecurityBlocks");
  if (!root) return XmlParse::kNoRoot;
  for (Node* block = FirstChild(root, "SecurityBlock"); block; block = NextElement(block)) {
    BlockInfo info;
    info.code = SecurityIDToStock(DecimalToInt32(Attr(block, "BlockID"))).code;
    info.name = Attr(block, "BlockName");
    std::string kind;
    if (!IsUntypedBlockName(info.name)) {
      auto it = kinds.find(Attr(block, "BlockTypeName"));
      // A block of a kind missing from the map is dropped together with its members. An untyped
      // block skips this test and keeps an empty kind, so its members are filed but it appears in
      // no kind list.
      if (it == kinds.end()) continue;
      kind = it->second;
      out->blocks_by_kind[kind].push_back(info);
    }
    std::vector<structs::StkInfo>* members = nullptr;  // made by the first member only
    for (Node* sec = FirstChild(block, "Security"); sec; sec = NextElement(sec)) {
      const std::string id = Text(sec);
      structs::StkInfo stock = SecurityIDToStock(DecimalToInt32(id));
      if (!members) members = &out->members[info.code];
      members->push_back(stock);
      // Securities of other markets count as members of the block but cannot be looked up the
      // other way, from security to block.
      if (stock.market != 0 && stock.market != 1) continue;
      // Identifier 100600000 in an HYBK block is filed as "SH600000". If a security is in several
      // such blocks, the last one in the file gives its industry.
      if (kind == "HYBK") out->industry[(stock.market == 1 ? "SH" : "SZ") + stock.code] = info.name;
      // The key is the element text exactly as written, not the converted code.
      out->blocks_by_security[id].push_back(info);
    }
  }
  // This reference must outlast the loop below, which therefore uses find and adds no key while it
  // is held. Clearing first keeps a second parse into the same tables from doubling the list.
  std::vector<BlockInfo>& all = out->blocks_by_kind[kAllBlockKind];
  all.clear();
  for (const char* code : kBlockKindCodes) {
    auto it = out->blocks_by_kind.find(code);
    if (it != out->blocks_by_kind.end()) all.insert(all.end(), it->second.begin(), it->second.end());
  }
  return XmlParse::kOk;
}

XmlParse ParseIndexSample(char* text, IndexSampleTables* out) {
  xml_input::Document doc;
  if (!xml_input::Parse(text, &doc)) return XmlParse::kMalformed;
  Node* root = doc.first_node("SecurityBlocks");
  if (!root) return XmlParse::kNoRoot;
  for (Node* block = FirstChild(root, "SecurityBlock"); block; block = NextElement(block)) {
    const std::string index_id = Attr(block, "BlockId");
    // The attribute is spelt BlockId here but BlockID in ParseSecuritySample. The market taken
    // from it is the outer key and the identifier text the inner one.
    const int16_t market = SecurityIDToStock(DecimalToInt32(index_id)).market;
    std::vector<structs::StkInfo>* list = nullptr;  // made by the first component only
    for (Node* sec = FirstChild(block, "Security"); sec; sec = NextElement(sec)) {
      if (!list) list = &(*out)[market][index_id];
      list->push_back(SecurityIDToStock(DecimalToInt32(Text(sec))));
    }
  }
  return XmlParse::kOk;
}

// Sectors and subsectors are stored by code, so 800801010 is found under "801010". A sector
// without subsectors still gets an empty entry, and a repeated one is appended to.
XmlParse ParseSectorRelation(char* text, SubSectorTable* out) {
  xml_input::Document doc;
  if (!xml_input::Parse(text, &doc)) return XmlParse::kMalformed;
  Node* root = doc.first_node("Sectors");
  if (!root) return XmlParse::kNoRoot;
  for (Node* sector = FirstChild(root, "Sector"); sector; sector = NextElement(sector)) {
    std::vector<BlockInfo>& subs =
        (*out)[SecurityIDToStock(DecimalToInt32(Attr(sector, "SectorID"))).code];
    for (Node* sub = FirstChild(sector, "SubSector"); sub; sub = NextElement(sub)) {
      subs.push_back({SecurityIDToStock(DecimalToInt32(Attr(sub, "SectorID"))).code,
                      Attr(sub, "Name")});
    }
  }
  return XmlParse::kOk;
}

}  // namespace data_center
