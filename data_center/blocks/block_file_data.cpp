/*
 * Keeps the reference files of the block folder in memory, driven by a registry of key to file
 * name. The file name selects both the parser and the container, while the key matters only for
 * plain block lists, which are stored under it. Init must come first, because the other steps
 * build their paths from its folders; SyncBlockFile then fills gaps in the cache folder, and
 * LoadData reads everything from there. Reload replaces the data of a single file. LoadFile and
 * ClearFile branch on the same names and have to stay in step.
 */
#include "data_center/blocks/block_file_data.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "base/util/native_path.h"
#include "data_center/blocks/block_file_reader.h"
#include "data_center/blocks/record_file_parsers.h"
#include "src/logmgr/fw_log.h"

namespace data_center {

namespace {

constexpr wchar_t kSecuritySample[] = L"sector_SecuritySample.xml";
constexpr wchar_t kSwRelation[] = L"sector_sw_relation.xml";
constexpr wchar_t kUdeDay2[] = L"ude_day_900888002.dat";
constexpr wchar_t kUdeDay3[] = L"ude_day_900888003.dat";
constexpr const wchar_t* kUdePercent[3] = {L"ude_percent_day_900888201.dat",
                                           L"ude_percent_day_900888202.dat",
                                           L"ude_percent_day_900888203.dat"};
constexpr wchar_t kStarChart[] = L"sector_star_chart_his_data.txt";
constexpr wchar_t kShIndexSample[] = L"sh_index_sample.xml";
constexpr wchar_t kSzIndexSample[] = L"sz_index_sample.xml";
constexpr wchar_t kMargin[] = L"margin.xml";
constexpr wchar_t kHotSectorGroup[] = L"HotSectorGroup.xml";
constexpr wchar_t kHotSectorRatioHis[] = L"HotSector_PxChgRatio_His.dat";
constexpr wchar_t kHotSectorRatio[] = L"HotSector_PxChgRatio.dat";


// The map orders entries by key, so files load in ascending key order, not in the order written
// here. The four names given as literals need no constant, since no branch tests for them: they
// take the block-list path.
std::map<int32_t, std::wstring> StandardRegistry() {
  return {
      {1, kSecuritySample},
      {25, kSwRelation},
      {20, kUdeDay2},
      {21, kUdeDay3},
      {22, kUdePercent[0]},
      {23, kUdePercent[1]},
      {24, kUdePercent[2]},
      {29, kStarChart},
      {30, kShIndexSample},
      {31, kSzIndexSample},
      {BlockFileData::kHotSectorGroupKey, kHotSectorGroup},
      {BlockFileData::kHotSectorRatioHisKey, kHotSectorRatioHis},
      {BlockFileData::kHongKongBlocksKey, L"QRVL_HK.xml"},
      {BlockFileData::kUsBlocksKey, L"QRVL_US.xml"},
      {BlockFileData::kFundBlocksKey, L"QRVL_CNJJ.xml"},
      {BlockFileData::kForexBlocksKey, L"QRVL_ForexBlock.xml"},
      {BlockFileData::kHotSectorRatioKey, kHotSectorRatio},
  };
}

// The position doubles as the file's key in ude_percent_: the name ending in 900888202.dat gives
// 1, so clearing that file erases entry 1. Any other name gives -1.
int UdePercentIndex(const std::wstring& name) {
  for (int i = 0; i < 3; ++i)
    if (name == kUdePercent[i]) return i;
  return -1;
}

// Copies through a temporary file beside the target, so a failed or interrupted copy never
// leaves a partial cache file that the next start would take for a whole one.
bool CopyWhole(const std::wstring& from, const std::wstring& to) {
  namespace fs = std::filesystem;
  const fs::path target(ToNativePath(to));
  fs::path temp = target;
  // The process id keeps two processes from writing the same temporary file: process 4711 copies
  // margin.xml to margin.xml.tmp4711. A leftover of that name is overwritten by the copy.
  temp += ".tmp" + std::to_string(::getpid());
  std::error_code ec;
  fs::copy_file(fs::path(ToNativePath(from)), temp, fs::copy_options::overwrite_existing, ec);
  // The rename stays within one folder, so the target name appears only once the copy is complete.
  if (!ec) fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  return true;
}

}  // namespace

BlockFileData& BlockFileData::GetInstance() {
  static BlockFileData instance;
  return instance;
}

BlockFileData::BlockFileData() : BlockFileData(StandardRegistry()) {}

BlockFileData::BlockFileData(std::map<int32_t, std::wstring> registry)
    : max_file_bytes_(kDefaultBlockFileMaxBytes),
      registry_(std::move(registry)),
      kind_names_(MakeKindNames()) {
  // The single instance may be made on any thread; it belongs to the first that uses it.
  QRVL_DETACH_FROM_THREAD(checker_);
}

// Only stores the folders. Paths are made by plain concatenation, so a missing separator would
// turn /cache/block and margin.xml into /cache/blockmargin.xml.
void BlockFileData::Init(const std::wstring& home_block_dir, const std::wstring& cache_block_dir) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  home_dir_ = home_block_dir;
  cache_dir_ = cache_block_dir;
}

bool BlockFileData::SyncBlockFile() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  for (const auto& entry : registry_) {
    const std::wstring home = home_dir_ + entry.second;
    const std::wstring cache = cache_dir_ + entry.second;
    std::error_code ec;
    // A cache file that exists is kept whatever its content or age, so a newer download is not
    // replaced by the home copy. If the check itself fails, it yields false without throwing and
    // the copy is attempted.
    if (std::filesystem::exists(ToNativePath(cache), ec)) continue;
    // A failed copy is logged and the loop goes on, so one absent home file does not hold back the
    // others.
    if (!CopyWhole(home, cache)) {
      fw::log::LogWarning(
          L"[BlockFileData::SyncBlockFile] CopyFile fail,sBlockDataHomeDirFullPath:%s,"
          L"sBlockDataCacheFullPath:%s",
          home, cache);
    }
  }
  return true;
}

bool BlockFileData::LoadData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  // Everything is emptied here, which is why the loads below pass false. A container left out of
  // ClearData would carry its old content through a full load.
  ClearData();
  for (const auto& entry : registry_) LoadFile(entry.first, entry.second, false);
  return true;
}

bool BlockFileData::Reload(const std::wstring& file_name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  for (const auto& entry : registry_) {
    // The match is exact, including case, and the search ends at the first one; were a name
    // registered twice, only the entry with the lower key would be reloaded.
    if (entry.second == file_name) {
      LoadFile(entry.first, entry.second, true);
      break;
    }
  }
  return true;
}

void BlockFileData::ClearData() {
  block_lists_.clear();
  margin_.clear();
  hs_.Clear();
  index_samples_.clear();
  sw_sub_sectors_.clear();
  for (auto& list : ude_day_) list.clear();
  ude_percent_.clear();
  hot_groups_.Clear();
  hot_ratio_his_.clear();
  hot_ratios_.clear();
  star_chart_.clear();
}

// Removes just what the one file supplied, because several containers are shared between files.
// Each branch must cover what the matching branch of LoadFile fills, or a reload would mix old and
// new records.
void BlockFileData::ClearFile(int32_t key, const std::wstring& name) {
  if (name == kSecuritySample) {
    hs_.Clear();
  } else if (name == kSzIndexSample) {
    // Both index files share this table, the sz file under 0 and the sh file under 1, so reloading
    // one leaves the other's components in place.
    index_samples_.erase(0);
  } else if (name == kShIndexSample) {
    index_samples_.erase(1);
  } else if (name == kSwRelation) {
    sw_sub_sectors_.clear();
  } else if (name == kMargin) {
    margin_.clear();
  } else if (name == kUdeDay2) {
    // Each day file owns two of the four lists: this one 0 and 1, the other 2 and 3.
    ude_day_[0].clear();
    ude_day_[1].clear();
  } else if (name == kUdeDay3) {
    ude_day_[2].clear();
    ude_day_[3].clear();
  } else if (UdePercentIndex(name) >= 0) {
    ude_percent_.erase(UdePercentIndex(name));
  } else if (name == kHotSectorGroup) {
    hot_groups_.Clear();
  } else if (name == kHotSectorRatioHis) {
    hot_ratio_his_.clear();
  } else if (name == kHotSectorRatio) {
    hot_ratios_.clear();
  } else if (name == kStarChart) {
    star_chart_.clear();
  } else {
    // Reloading QRVL_HK.xml, registered under 2, erases entry 2 and no other block list.
    block_lists_.erase(key);
  }
}

void BlockFileData::LoadFile(int32_t key, const std::wstring& name, bool clear_first) {
  // The old data goes before the file is read, so a reload that fails does not bring it back.
  if (clear_first) ClearFile(key, name);
  const std::wstring path = CachePath(name);
  if (name == kSecuritySample) {
    ParseHSBlockData(path);
  } else if (name == kSwRelation) {
    ParseHSBlockSWRelationData(path);
  } else if (name == kMargin) {
    ParseMarginData(path);
  } else if (name == kUdeDay2 || name == kUdeDay3) {
    // The flag tells the two day files apart: false for kUdeDay2, true for kUdeDay3.
    LoadUdeDay(path, name == kUdeDay3);
  } else if (UdePercentIndex(name) >= 0) {
    LoadUdePercent(path, UdePercentIndex(name));
  } else if (name == kHotSectorGroup) {
    ParseHotSectorGroupData(path);
  } else if (name == kHotSectorRatioHis || name == kHotSectorRatio) {
    LoadHotSectorRatios(path, name == kHotSectorRatioHis);
  } else if (name == kStarChart) {
    LoadStarChart(path);
  } else if (name == kShIndexSample || name == kSzIndexSample) {
    ParseIndexSampleData(path);
  } else {
    // Any name not tested above is read as a block list, so a file in a new format needs its own
    // branch both here and in ClearFile.
    ParseBlockData(path, key);
  }
}

}  // namespace data_center
