#pragma once
// Small data files for the file hosts: a few of the tracked market data files (gzip, GBK names),
// the list file that names them with their MD5 and source address, the multi-part indicator file
// and the private-fund change-date file.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qrvl_testing::web {

// File name ("SecurityInfo.dat.gz"...) to its gzip bytes: a security file of 300-byte records
// (600000 and 600519 in Shanghai, 000001 in Shenzhen, with the quote server's limit prices, and
// the indexes 000001, 000016, 000300, 000688, 399001, 399005 and 399006, and the blocks), one
// ex-rights factor, a former name, the members of 000001 and 399001, the sector file with a
// block of each kind (an industry, a region, a style, a concept, the Shenwan level-1 banks
// and their two level-2 sub-sectors) and their members, the Shenwan relation file and a
// hot-sector group file. The blocks are those the small quote table prices.
std::map<std::string, std::string> MakeMarketDataFiles();

// Every regular "*.gz" file directly in |dir|, by name. Empty when there is none.
std::map<std::string, std::string> ReadGzFilesIn(const std::string& dir);

// The list file: one FileInfo {ID = lower-case MD5 of the bytes, Name, URL = source_base +
// "/files/" + name} per file, in name order.
std::string DataFileListXml(const std::map<std::string, std::string>& files,
                            const std::string& source_base);

// One item of an indicator file: stored under |key| (bytes 8-11) with its 64-bit value (bytes
// 16-23) and 32-bit value (bytes 24-27).
struct IndicatorItem {
  int32_t key = 0;
  int64_t value64 = 0;
  int32_t value32 = 0;
};

// The unpacked indicator file: a 28-byte header, the part section ("partCount", list length,
// the comma-separated part numbers) and the items, 32 bytes apart.
std::string IndicatorFile(const std::vector<IndicatorItem>& items, int32_t part_count,
                          const std::string& part_list);

// The unpacked change-date file: a JSON object with the "newAndAdd" and "decrAndQuit" texts.
std::string ChangeDateJson(const std::string& new_and_add, const std::string& decr_and_quit);

// "shx_<id>_<part>.dat.gz" and "Simu_Kline_File_<id>.gz".
std::string IndicatorFileName(int32_t stock_id, int32_t part);
std::string ChangeDateFileName(int32_t stock_id);

}  // namespace qrvl_testing::web
