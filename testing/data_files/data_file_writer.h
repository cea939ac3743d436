#pragma once
// Builds the market data files the client downloads, byte for byte in their little-endian
// record layouts, from rows a test chooses or from a seeded random set. Every name maps to its
// gzip bytes as a file host serves it. Texts are GBK bytes, NUL-padded within their fields.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qrvl_testing::data_files {

// One 300-byte record of "SecurityInfo.dat".
struct SecurityRow {
  int32_t id = 0;  // market base + code
  std::string name;      // GBK, at most 24 bytes (a 24-byte name has no NUL)
  std::string category;  // GBK, at most 48 bytes
  uint32_t class_word = 0;
  uint32_t price1 = 0;  // 1/10000
  uint32_t price2 = 0;
  int64_t total_shares = 0;
  int64_t float_shares = 0;
  int32_t list_date = 0;
  int64_t total_assets = 0;  // 1/10000
  int32_t nav_per_share = 0;
  int64_t total_profit = 0;
  int64_t net_profit = 0;
  int32_t eps = 0;
  int32_t update_date = 0;
  int64_t revenue = 0;
  int64_t oper_profit = 0;
  int64_t current_assets = 0;
  int32_t current_ratio = 0;
};

// One line of "security_history_name.txt".
struct FormerNameRow {
  int32_t id = 0;
  int64_t value = 0;
  std::string name;  // GBK
};

// One 36-byte record of "dired_right_factor.dat".
struct ExRightsRow {
  int32_t id = 0;
  int32_t date = 0;
  int32_t figures[7] = {0, 0, 0, 0, 0, 0, 0};  // offsets 8 to 32
};

// One record of "stat_summary.dat" (144 bytes) or "stat_ex_summary.dat" (160, with extra).
struct MoneyFlowRow {
  int32_t id = 0;
  int32_t cls = 0;
  int64_t in[4] = {0, 0, 0, 0};   // largest orders first, 1/100
  int64_t out[4] = {0, 0, 0, 0};
  int64_t extra = 0;
};

// One 20-byte record of "120_days_inst_stat.dat" or "inst_stat_summary.dat".
struct InstStatRow {
  int32_t id = 0;
  int32_t date = 0;
  int32_t kind = 0;
  int64_t value = 0;  // 1/100
};

// One 24-byte record of the statistics files ("ude_day_900888002.dat", "ude_day_900888003.dat",
// "ude_percent_day_900888201.dat" to "...203.dat"): a day's counts of one kind, or of one range
// of price change.
struct UdeRow {
  int32_t date = 0;
  int32_t first = 0;
  int32_t second = 0;
  int32_t third = 0;
  int32_t range = 0;
  int32_t kind = 0;
};

std::string SecurityInfoBytes(const std::vector<SecurityRow>& rows);
std::string FormerNamesText(const std::vector<FormerNameRow>& rows);
std::string ExRightsBytes(const std::vector<ExRightsRow>& rows);
std::string MoneyFlowBytes(const std::vector<MoneyFlowRow>& rows, bool extended);
std::string InstStatBytes(const std::vector<InstStatRow>& rows);
std::string UdeBytes(const std::vector<UdeRow>& rows);

// A whole gzip member of |data|.
std::string Gzip(const std::string& data);

// Every row of one download pass.
struct DataFileSet {
  std::vector<SecurityRow> securities;
  std::vector<FormerNameRow> former_names;
  std::vector<ExRightsRow> ex_rights;
  std::vector<MoneyFlowRow> money_flow;
  std::vector<MoneyFlowRow> money_flow_ex;
  std::vector<InstStatRow> inst_stat_120;
  std::vector<InstStatRow> inst_stat_today;
  // Unpacked name ("HotSectorGroup.xml"...) to content, for the files the client copies.
  std::map<std::string, std::string> copies;
};

// Names of the copied files, as downloaded ("sector_SecuritySample.xml.gz"...).
const std::vector<std::string>& CopiedFileNames();

// A set for |ids| (market base + code; the security file lists them in ascending order of
// market base, as the importer needs), from |seed|: the same seed gives the same bytes. The
// inst-stat rows are dated |today| (and, in the 120-day file, the days before).
DataFileSet MakeDataFileSet(uint32_t seed, std::vector<int32_t> ids, int32_t today);

// Downloaded name ("SecurityInfo.dat.gz"...) to gzip bytes, for every file of the set.
std::map<std::string, std::string> GzippedFiles(const DataFileSet& set);

// Writes each file into |dir| (created); false when one cannot be written.
bool WriteFiles(const std::filesystem::path& dir, const std::map<std::string, std::string>& files);

}  // namespace qrvl_testing::data_files
