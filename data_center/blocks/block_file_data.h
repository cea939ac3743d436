#pragma once
// BlockFileData: the process-wide store of the block (sector) reference files of the block
// folder: the blocks of each kind, the securities of each block, the blocks and the industry
// of each security, the index components, the Shenwan level-1 to level-2 relation and the
// statistics files of the sector pages.
//
// The engine sets the folders (Init), supplies the cache folder from the home folder
// (SyncBlockFile), loads every registered file (LoadData) and reloads one file after a
// data-file update (Reload); pages ask the lookups. Every file comes from a download: a file
// that is missing, too large or malformed is logged and costs only its own data.
//
// Thread safety: no lock of its own; the market data store's guard covers it. Loading
// (Init, SyncBlockFile, LoadData, Reload) and the lookups the pages call directly run on the
// UI thread (checked in debug builds; the checker binds to the first thread that calls a
// checked method). The read-only lookups the store's queries reach (GetStks, GetIndexStks,
// GetBlockFileStks, GetRZRQInfo, GetSectorStarChartHis) may run on any thread while the
// store's guard is shared, since the store loads and reloads only with its guard held alone.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "data_center/blocks/block_records.h"
#include "data_center/blocks/block_xml_parsers.h"
#include "data_center/structs/records.h"
#include "platform/threading/thread_checker.h"

namespace data_center {

class BlockFileData {
 public:
  // Registry keys of the files loaded besides the fixed ten: the hot-sector files that the
  // data-file import copies into the block folder, and today's ratio file, which the rotation
  // page downloads into the cache block folder itself and then reloads.
  static constexpr int32_t kHotSectorGroupKey = 26;
  static constexpr int32_t kHotSectorRatioHisKey = 27;
  static constexpr int32_t kHotSectorRatioKey = 28;
  // The block lists of the global market pages: Hong Kong, US, fund and foreign-exchange blocks
  // with their members (file names QRVL_HK.xml, QRVL_US.xml, QRVL_CNJJ.xml, QRVL_ForexBlock.xml).
  static constexpr int32_t kHongKongBlocksKey = 2;
  static constexpr int32_t kUsBlocksKey = 8;
  static constexpr int32_t kFundBlocksKey = 10;
  static constexpr int32_t kForexBlocksKey = 17;

  static BlockFileData& GetInstance();

  // The standard registry (the ten block and sector files, the three hot-sector files and the
  // four block lists of the global market pages).
  BlockFileData();
  // A registry of one's own: key -> file name. Names the loader does not know as another
  // form are read as block-list files (key 6 in the A/H form).
  explicit BlockFileData(std::map<int32_t, std::wstring> registry);

  BlockFileData(const BlockFileData&) = delete;
  BlockFileData& operator=(const BlockFileData&) = delete;

  // Both folders end in a separator ("\" or "/").
  void Init(const std::wstring& home_block_dir, const std::wstring& cache_block_dir);
  // Files longer than this are refused (logged, nothing loaded from them); the engine takes
  // the value from ReadBlockFileMaxBytes.
  void SetMaxFileBytes(uint64_t max_bytes) { max_file_bytes_ = max_bytes; }

  // Copies each registered file missing from the cache folder from the home folder. True.
  bool SyncBlockFile();
  // Empties every container and loads every registered file from the cache folder. True.
  bool LoadData();
  // Empties the containers of the registered file of exactly that name and loads it again;
  // a name not registered changes nothing. True.
  bool Reload(const std::wstring& file_name);

  // Lookups. Out lists are emptied first unless said otherwise.
  int32_t GetBlks(const std::string& kind, std::vector<BlockInfo>& out);
  int32_t GetBlksByBigBlockCodes(const std::vector<std::string>& kinds,
                                 std::vector<BlockInfo>& out);
  int32_t GetBlksByBlkCodes(const std::vector<std::string>& codes, std::vector<BlockInfo>& out);
  // Any thread under the store's shared guard.
  int32_t GetStks(const std::string& block_code, std::vector<structs::StkInfo>& out) const;
  int32_t GetIndexStks(const std::string& index_id, std::vector<structs::StkInfo>& out) const;
  // 1 DYBK, 2 HYBK, 3 CONCEPT, 4 FGBK, 5 SWYJHYBK, 6 SWEJHYBK (the first kind that lists the
  // code, in that order); -1 for an empty code or none.
  int32_t GetBlockType(const std::string& block_code);
  bool GetIndustryByCode(int16_t market, const std::string& code, std::string& out);
  bool GetBlocksByCode(int16_t market, const std::string& code, std::vector<BlockInfo>& out);
  StockTag GetStockTag(int16_t market, const std::string& code);
  // Appends (does not empty |out|); false when the key holds no parsed file. Any thread under
  // the store's shared guard, as is GetRZRQInfo.
  bool GetBlockFileStks(int32_t key, const std::string& block_id, std::vector<SStockInfo>& out) const;
  bool GetRZRQInfo(int16_t market, const std::string& code, MarginStockInfo& out) const;
  bool GetUdePercentDay(int32_t index, std::map<int32_t, std::vector<UdeRecord>>& out);
  // Replaces |out| with the level-2 sub-sectors of a level-1 industry in file order; 0 and
  // |out| untouched when the relation file does not list the industry.
  int32_t GetSWSubSectors(const std::string& sector_code, std::vector<BlockInfo>& out);
  // One list per record key in ascending key order, appended.
  bool GetAllHotSectorRatioHis(std::vector<std::vector<HotSectorRatio>>& out);
  bool GetHotSectorRatioHis(int32_t key, std::vector<HotSectorRatio>& out);
  // Any thread under the store's shared guard.
  bool GetSectorStarChartHis(const std::string& code, std::vector<StarChartPoint>& out) const;

  // Read directly by the hot-sector page.
  const HotSectorGroupTables& hot_sector_groups() const { return hot_groups_; }
  const std::vector<HotSectorRatio>& hot_sector_ratios() const { return hot_ratios_; }
  // The day statistics lists: kinds 1, 3, 8 and 7.
  const std::vector<UdeRecord>& ude_day_list(int which) const { return ude_day_[which & 3]; }

 private:
  void ClearData();
  // Empties the containers of one file (by name) and loads it.
  void LoadFile(int32_t key, const std::wstring& name, bool clear_first);
  void ClearFile(int32_t key, const std::wstring& name);
  std::wstring CachePath(const std::wstring& name) const { return cache_dir_ + name; }

  bool ParseHSBlockData(const std::wstring& path);
  bool ParseIndexSampleData(const std::wstring& path);
  bool ParseHSBlockSWRelationData(const std::wstring& path);
  bool ParseMarginData(const std::wstring& path);
  bool ParseHotSectorGroupData(const std::wstring& path);
  bool ParseBlockData(const std::wstring& path, int32_t key);
  void LoadUdeDay(const std::wstring& path, bool second_file);
  void LoadUdePercent(const std::wstring& path, int32_t index);
  void LoadHotSectorRatios(const std::wstring& path, bool history);
  void LoadStarChart(const std::wstring& path);
  // The whole file for a binary reader; logs an empty or refused file.
  bool ReadFile(const std::wstring& path, std::vector<char>* bytes, size_t* size);

  std::wstring home_dir_;
  std::wstring cache_dir_;
  uint64_t max_file_bytes_;
  std::map<int32_t, std::wstring> registry_;
  KindNameMap kind_names_;

  std::unordered_map<int32_t, std::vector<SBlockInfo>> block_lists_;
  MarginTable margin_;
  SecuritySampleTables hs_;
  IndexSampleTables index_samples_;
  SubSectorTable sw_sub_sectors_;
  std::vector<UdeRecord> ude_day_[4];
  std::map<int32_t, std::map<int32_t, std::vector<UdeRecord>>> ude_percent_;
  HotSectorGroupTables hot_groups_;
  std::map<int32_t, std::vector<HotSectorRatio>> hot_ratio_his_;
  std::vector<HotSectorRatio> hot_ratios_;
  std::map<std::string, std::vector<StarChartPoint>> star_chart_;

  platform::ThreadChecker checker_;
};

}  // namespace data_center
