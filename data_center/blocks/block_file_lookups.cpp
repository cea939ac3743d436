// The store's lookups: one hash lookup each, except the two that walk the kind lists.
#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/block_file_reader.h"
#include "data_center/security_id.h"
#include "src/logmgr/fw_log.h"

namespace data_center {

namespace {

// The identifier-text prefix of a security of market 0, 1 or 3; null for any other market.
const char* IdPrefix(int16_t market) {
  // The prefix and the code joined form the key of blocks_by_security: market 1 with "600000"
  // gives "100600000". Callers must test for null before joining, since adding a null pointer to a
  // string is undefined.
  switch (market) {
    case 0: return "200";
    case 1: return "100";
    case 3: return "300";
    default: return nullptr;
  }
}

// The industry table is keyed by letters instead of digits: market 1 with "600000" gives
// "SH600000". The two prefixes are not interchangeable, and a mix-up would show only as a failed
// lookup.
const char* IndustryPrefix(int16_t market) {
  switch (market) {
    case 0: return "SZ";
    case 1: return "SH";
    case 3: return "BJ";
    default: return nullptr;
  }
}

}  // namespace

// |out| is cleared before any check, so a return of 0 always leaves it empty. An unknown kind and
// a known kind without blocks both give 0; only the warning tells them apart.
int32_t BlockFileData::GetBlks(const std::string& kind, std::vector<BlockInfo>& out) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  out.clear();
  if (kind.empty()) {
    fw::log::LogError(L"[BlockFileData::GetBlks] strBigBlockCode is empty");
    return 0;
  }
  auto it = hs_.blocks_by_kind.find(kind);
  if (it == hs_.blocks_by_kind.end()) {
    fw::log::LogWarning(L"[BlockFileData::GetBlks]Not find strBigBlockCode, strBigBlockCode:%s", kind);
    return 0;
  }
  out = it->second;
  return static_cast<int32_t>(out.size());
}

// Joins the lists in the order of |kinds|. An unknown kind is logged and skipped, and a kind given
// twice adds its blocks twice: kinds with 3 and 4 blocks around an unknown one return 7.
int32_t BlockFileData::GetBlksByBigBlockCodes(const std::vector<std::string>& kinds,
                                              std::vector<BlockInfo>& out) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  out.clear();
  if (kinds.empty()) {
    fw::log::LogError(L"[BlockFileData::GetBlks] vecBigBlockCode is empty");
    return 0;
  }
  for (const std::string& kind : kinds) {
    auto it = hs_.blocks_by_kind.find(kind);
    if (it == hs_.blocks_by_kind.end()) {
      fw::log::LogWarning(L"[BlockFileData::GetBlks]Not find blockCode, strBigBlockCode:%s", kind);
      continue;
    }
    out.insert(out.end(), it->second.begin(), it->second.end());
  }
  return static_cast<int32_t>(out.size());
}

// Results follow the order of |codes|, not that of the block list. A code without a match is
// skipped without a log line, so the result can be shorter than |codes| and must not be paired
// with it by position. Each code scans the full list, which makes the cost grow with the product
// of both lengths.
int32_t BlockFileData::GetBlksByBlkCodes(const std::vector<std::string>& codes,
                                         std::vector<BlockInfo>& out) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  out.clear();
  if (codes.empty()) {
    fw::log::LogError(L"[BlockFileData::GetBlksByBlkCodes] vecBlkCodes is empty");
    return 0;
  }
  auto all = hs_.blocks_by_kind.find(kAllBlockKind);
  if (all == hs_.blocks_by_kind.end()) {
    fw::log::LogWarning(L"[BlockFileData::GetBlksByBlkCodes]Not find ALL_BLOCK");
    return 0;
  }
  for (const std::string& code : codes) {
    for (const BlockInfo& block : all->second) {
      if (block.code == code) {
        out.push_back(block);
        // Stopping at the first match gives one result for each requested code, even if the list
        // holds that block more than once.
        break;
      }
    }
  }
  return static_cast<int32_t>(out.size());
}

int32_t BlockFileData::GetStks(const std::string& block_code, std::vector<structs::StkInfo>& out) const {
  out.clear();
  if (block_code.empty()) {
    fw::log::LogError(L"[BlockFileData::GetStks] strBlockCode is empty");
    return 0;
  }
  auto it = hs_.members.find(block_code);
  if (it == hs_.members.end()) {
    fw::log::LogWarning(L"[BlockFileData::GetStks]Not find strBlockCode, strBlockCode:%s", block_code);
    return 0;
  }
  out = it->second;
  return static_cast<int32_t>(out.size());
}

int32_t BlockFileData::GetIndexStks(const std::string& index_id,
                                    std::vector<structs::StkInfo>& out) const {
  out.clear();
  if (index_id.empty()) {
    fw::log::LogError(L"[BlockFileData::GetIndexStks] strIndexId is empty");
    return 0;
  }
  // The market comes from the number in the text, but the inner lookup uses the text itself. An
  // identifier written with a leading blank or zero finds the same market and still misses unless
  // the table holds that exact spelling. Text that is not a number, or is out of range, is treated
  // as identifier 0.
  const int16_t market = SecurityIDToStock(DecimalToInt32(index_id)).market;
  auto m = index_samples_.find(market);
  if (m != index_samples_.end()) {
    auto it = m->second.find(index_id);
    if (it != m->second.end()) {
      out = it->second;
      return static_cast<int32_t>(out.size());
    }
  }
  // Reached both when the market has no table and when its table lacks the index.
  fw::log::LogWarning(L"[BlockFileData::GetIndexStks]Not find strIndexId, strIndexId:%s", index_id);
  return 0;
}

// Returns the 1-based rank of the first kind that lists the block, or -1 for an empty or unlisted
// code. A block found under kBlockKindCodes[2] and [4] gives 3, so reordering that array changes
// the results.
int32_t BlockFileData::GetBlockType(const std::string& block_code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  if (block_code.empty()) return -1;
  for (int32_t i = 0; i < 6; ++i) {
    auto it = hs_.blocks_by_kind.find(kBlockKindCodes[i]);
    if (it == hs_.blocks_by_kind.end()) continue;
    for (const BlockInfo& block : it->second) {
      if (block.code == block_code) return i + 1;
    }
  }
  return -1;
}

// |out| is written only on success; on false the caller's earlier text is still there, unlike
// GetBlocksByCode, which clears its output first.
bool BlockFileData::GetIndustryByCode(int16_t market, const std::string& code, std::string& out) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  const char* prefix = IndustryPrefix(market);
  if (!prefix) {
    fw::log::LogWarning(L"[BlockFileData::GetIndustryByCode]market not SZ or SH,code:%s,market:%d",
                        code, market);
    return false;
  }
  auto it = hs_.industry.find(prefix + code);
  if (it == hs_.industry.end()) {
    fw::log::LogWarning(L"[BlockFileData::GetIndustryByCode]Not find, code:%s,market:%d", code, market);
    return false;
  }
  out = it->second;
  return true;
}

bool BlockFileData::GetBlocksByCode(int16_t market, const std::string& code,
                                    std::vector<BlockInfo>& out) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  out.clear();
  const char* prefix = IdPrefix(market);
  if (!prefix) {
    fw::log::LogWarning(L"[BlockFileData::GetBlocksByCode]market not SZ or SH,code:%s,market:%d",
                        code, market);
    return false;
  }
  auto it = hs_.blocks_by_security.find(prefix + code);
  if (it == hs_.blocks_by_security.end()) {
    fw::log::LogWarning(L"[BlockFileData::GetBlocksByCode]Not find, code:%s,market:%d", code, market);
    return false;
  }
  out = it->second;
  return true;
}

// An all-zero tag has three causes: an unsupported market, a security not in the table, or one
// that is in none of the three blocks. Only the first two leave a warning.
StockTag BlockFileData::GetStockTag(int16_t market, const std::string& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  StockTag tag;
  const char* prefix = IdPrefix(market);
  if (!prefix) {
    fw::log::LogWarning(L"[BlockFileData::GetStockTag]market not SZ or SH,code:%s,market:%d", code,
                        market);
    return tag;
  }
  auto it = hs_.blocks_by_security.find(prefix + code);
  if (it == hs_.blocks_by_security.end()) {
    fw::log::LogWarning(L"[BlockFileData::GetStockTag]Not find, code:%s,market:%d", code, market);
    return tag;
  }
  // The flags are independent, so the loop runs through all blocks of the security instead of
  // stopping at the first hit.
  for (const BlockInfo& block : it->second) {
    if (block.code == "880319") tag.in_880319 = 1;
    if (block.code == "880311") tag.in_880311 = 1;
    if (block.code == "880308") tag.in_880308 = 1;
  }
  return tag;
}

// Appends to |out| without clearing it, so a caller can gather several blocks in one vector. True
// means only that a list is stored under |key|; it is returned even when no block has |block_id|.
bool BlockFileData::GetBlockFileStks(int32_t key, const std::string& block_id,
                                     std::vector<SStockInfo>& out) const {
  auto it = block_lists_.find(key);
  if (it == block_lists_.end()) return false;
  for (const SBlockInfo& block : it->second) {
    // There is no break here: when several entries share a BlockID, the stocks of all of them are
    // added.
    if (block.BlockID == block_id) out.insert(out.end(), block.stocks.begin(), block.stocks.end());
  }
  return true;
}

// Looks up the market, then the stock code within it. A miss at either step returns false, logs
// nothing and leaves |out| alone.
bool BlockFileData::GetRZRQInfo(int16_t market, const std::string& code, MarginStockInfo& out) const {
  auto m = margin_.find(market);
  if (m == margin_.end()) return false;
  auto it = m->second.stocks.find(code);
  if (it == m->second.stocks.end()) return false;
  out = it->second;
  return true;
}

bool BlockFileData::GetUdePercentDay(int32_t index, std::map<int32_t, std::vector<UdeRecord>>& out) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  out.clear();
  auto it = ude_percent_.find(index);
  if (it == ude_percent_.end()) return false;
  out = it->second;
  return true;
}

int32_t BlockFileData::GetSWSubSectors(const std::string& sector_code, std::vector<BlockInfo>& out) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  // An industry the relation file does not list leaves what the caller holds: the sector page
  // fills its sub-sector map once and keeps an entry it has.
  auto it = sw_sub_sectors_.find(sector_code);
  // A return of 0 here does not mean |out| is empty, so callers should not take the count as its
  // size.
  if (it == sw_sub_sectors_.end()) return 0;
  out = it->second;
  return static_cast<int32_t>(out.size());
}

// Adds one vector for each stored key after whatever |out| holds, so calling it twice with the
// same vector doubles the content. It returns true even when no history is loaded.
bool BlockFileData::GetAllHotSectorRatioHis(std::vector<std::vector<HotSectorRatio>>& out) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  for (const auto& entry : hot_ratio_his_) out.push_back(entry.second);
  return true;
}

// Clears |out| first, so false always comes with an empty vector, unlike the lookup of the full
// history.
bool BlockFileData::GetHotSectorRatioHis(int32_t key, std::vector<HotSectorRatio>& out) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  out.clear();
  auto it = hot_ratio_his_.find(key);
  if (it == hot_ratio_his_.end()) return false;
  out = it->second;
  return true;
}

bool BlockFileData::GetSectorStarChartHis(const std::string& code, std::vector<StarChartPoint>& out) const {
  out.clear();
  auto it = star_chart_.find(code);
  if (it == star_chart_.end()) return false;
  out = it->second;
  return true;
}

}  // namespace data_center
