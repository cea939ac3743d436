#pragma once
// Parsers of the XML forms of the block folder. Each takes the whole file as a writable,
// NUL-terminated buffer (it is parsed in place) and adds what it finds to |out|; nothing is
// added from a document that is not well-formed. Element and attribute names are
// case-sensitive; a missing attribute or child element reads as empty text (0 as a number).
// Texts stay in the file's bytes (GBK).
//
// Thread safety: stateless; any thread, each on its own buffer and output.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "data_center/blocks/block_records.h"
#include "data_center/structs/records.h"

namespace data_center {

enum class XmlParse {
  kOk,
  kNoRoot,     // well-formed, but the expected root element is absent
  kMalformed,  // not well-formed (or nested too deeply to be one of these files)
};

// Kind codes, in the order GetBlockType ranks them.
extern const char* const kBlockKindCodes[6];
constexpr const char kAllBlockKind[] = "ALL_BLOCK";

// Block-type name (GBK) -> kind code.
using KindNameMap = std::unordered_map<std::string, std::string>;
KindNameMap MakeKindNames();

// What "sector_SecuritySample.xml" fills.
struct SecuritySampleTables {
  std::unordered_map<std::string, std::vector<BlockInfo>> blocks_by_kind;  // + "ALL_BLOCK"
  std::unordered_map<std::string, std::vector<structs::StkInfo>> members;  // by block code
  std::unordered_map<std::string, std::string> industry;  // "SH"/"SZ" + code -> name
  std::unordered_map<std::string, std::vector<BlockInfo>> blocks_by_security;  // by id text
  void Clear();
};

// Index identifier text -> components, per market of the index.
using IndexSampleTables =
    std::unordered_map<int16_t, std::unordered_map<std::string, std::vector<structs::StkInfo>>>;
using SubSectorTable = std::unordered_map<std::string, std::vector<BlockInfo>>;
using MarginTable = std::unordered_map<int16_t, MarginMarketInfo>;

struct HotSectorGroupTables {
  std::map<std::string, std::vector<std::string>> groups;  // group -> subgroup names
  std::map<std::string, std::vector<structs::StkInfo>> subgroups;
  void Clear();
};

// Root SecurityBlocks, SecurityBlock {BlockID, BlockName, BlockTypeName} / Security.
// "ALL_BLOCK" is rebuilt from the kind lists after the file.
XmlParse ParseSecuritySample(char* text, const KindNameMap& kinds, SecuritySampleTables* out);
// Root SecurityBlocks, SecurityBlock {BlockId} / Security, filed under the index's market.
XmlParse ParseIndexSample(char* text, IndexSampleTables* out);
// Root Sectors, Sector {SectorID} / SubSector {SectorID, Name}.
XmlParse ParseSectorRelation(char* text, SubSectorTable* out);
// Root SBlock_ROOT, SBlock / SStock; |ah_form| reads the A/H stock fields.
XmlParse ParseBlockList(char* text, bool ah_form, std::vector<SBlockInfo>* out);
// Root Margin, SMarket / SStock.
XmlParse ParseMargin(char* text, MarginTable* out);
// Root HotSectorGroups, HotSectorGroup {name} / SubGroup {name} / HotSector.
XmlParse ParseHotSectorGroups(char* text, HotSectorGroupTables* out);

}  // namespace data_center
