// Reading each form of the block folder from its file into the store's containers, with the
// log lines of a file that cannot be used.
#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/block_file_reader.h"
#include "data_center/blocks/record_file_parsers.h"
#include "src/logmgr/fw_log.h"

namespace data_center {

namespace {

// ParseBlockData compares its key with this value: the list loaded under key 6 is parsed in the
// A/H form, and a list under another key, such as 5, keeps the A-share fields of its stocks at
// their defaults.
constexpr int32_t kAhBlockListKey = 6;

// The whole file as a NUL-terminated buffer for an XML parser; false (and |error|, the system
// error number or 0) when it is missing, empty, too large or unreadable.
bool ReadXml(const std::wstring& path, uint64_t cap, BlockFileBytes* file, long* error) {
  *file = ReadBlockFile(path, cap);
  *error = file->error;
  // The caller's own fail line follows this one, so an oversized XML file leaves two log lines:
  // this one with the cap, then one with error code 0, because the size check sets no errno.
  if (file->status == BlockFileRead::kTooLarge) {
    fw::log::LogError(L"[BlockFileData::ReadFile] file larger than %d bytes,sPath:%s",
                      static_cast<int64_t>(cap), path);
  }
  // An empty file counts as a failure too, so the parsers are not handed a buffer that holds only
  // the NUL.
  return file->status == BlockFileRead::kOk;
}

// The shared ending of the XML loaders: a missing root is silent, anything else that is not
// a parsed document logs the loader's line.
bool Finish(XmlParse result, const wchar_t* format, const std::wstring& path, long error) {
  if (result == XmlParse::kOk) return true;
  if (result == XmlParse::kMalformed) fw::log::LogError(format, path, error);
  return false;
}

}  // namespace

// A failed read goes to Finish as kMalformed to get the fail line logged with the read's errno,
// while a failed parse logs 0. A non-zero errorCode in the log therefore points at the read, not
// at the XML. Nothing is cleared first: the parser adds to what hs_ already holds.
bool BlockFileData::ParseHSBlockData(const std::wstring& path) {
  static constexpr wchar_t kFail[] = L"[BlockFileData::ParseHSBlockData] fail,sPath:%s,errorCode:%ld";
  BlockFileBytes file;
  long error = 0;
  if (!ReadXml(path, max_file_bytes_, &file, &error)) return Finish(XmlParse::kMalformed, kFail, path, error);
  // The parser works in place and overwrites the buffer, so the bytes are of no use afterwards,
  // and the local |file| has to outlive the call. The type names in the file are matched through
  // kind_names_, which must be filled before this runs.
  return Finish(ParseSecuritySample(file.bytes.data(), kind_names_, &hs_), kFail, path, 0);
}

bool BlockFileData::ParseIndexSampleData(const std::wstring& path) {
  static constexpr wchar_t kFail[] = L"[BlockFileData::ParseHSBlockData] fail,sPath:%s,errorCode:%ld";
  BlockFileBytes file;
  long error = 0;
  if (!ReadXml(path, max_file_bytes_, &file, &error)) return Finish(XmlParse::kMalformed, kFail, path, error);
  return Finish(ParseIndexSample(file.bytes.data(), &index_samples_), kFail, path, 0);
}

// Fills the table GetSWSubSectors reads. A file that is missing or not well-formed leaves the
// table as it was.
bool BlockFileData::ParseHSBlockSWRelationData(const std::wstring& path) {
  static constexpr wchar_t kFail[] =
      L"[BlockFileData::ParseHSBlockSWRelationData] fail,sPath:%s,errorCode:%ld";
  BlockFileBytes file;
  long error = 0;
  if (!ReadXml(path, max_file_bytes_, &file, &error)) return Finish(XmlParse::kMalformed, kFail, path, error);
  return Finish(ParseSectorRelation(file.bytes.data(), &sw_sub_sectors_), kFail, path, 0);
}

bool BlockFileData::ParseMarginData(const std::wstring& path) {
  static constexpr wchar_t kFail[] = L"[BlockFileData::ParseMarginData] fail,sPath:%s,errorCode:%ld";
  BlockFileBytes file;
  long error = 0;
  if (!ReadXml(path, max_file_bytes_, &file, &error)) return Finish(XmlParse::kMalformed, kFail, path, error);
  return Finish(ParseMargin(file.bytes.data(), &margin_), kFail, path, 0);
}

bool BlockFileData::ParseHotSectorGroupData(const std::wstring& path) {
  static constexpr wchar_t kFail[] = L"[BlockFileData] fail,sPath:%s,errorCode:%ld";
  BlockFileBytes file;
  long error = 0;
  if (!ReadXml(path, max_file_bytes_, &file, &error)) return Finish(XmlParse::kMalformed, kFail, path, error);
  return Finish(ParseHotSectorGroups(file.bytes.data(), &hot_groups_), kFail, path, 0);
}

// Replaces the list of one key as a whole, where the other XML loaders hand the store's own table
// to the parser to be added to.
bool BlockFileData::ParseBlockData(const std::wstring& path, int32_t key) {
  static constexpr wchar_t kFail[] = L"[BlockFileData::ParseBlockData] fail,sPath:%s,errorCode:%ld";
  BlockFileBytes file;
  long error = 0;
  if (!ReadXml(path, max_file_bytes_, &file, &error)) return Finish(XmlParse::kMalformed, kFail, path, error);
  // Parsing into a local list keeps the previous list of this key intact when the new file fails;
  // GetBlockFileStks then goes on answering from the old one.
  std::vector<SBlockInfo> blocks;
  if (!Finish(ParseBlockList(file.bytes.data(), key == kAhBlockListKey, &blocks), kFail, path, 0))
    return false;
  block_lists_[key] = std::move(blocks);
  return true;
}

// The reader for the loaders of binary records. |bytes| and |size| are written only on success,
// and a missing or unreadable file returns false without a log line. |size| leaves out the closing
// NUL: a 48-byte file gives 49 bytes in the vector and a size of 48, which is two 24-byte records.
bool BlockFileData::ReadFile(const std::wstring& path, std::vector<char>* bytes, size_t* size) {
  BlockFileBytes file = ReadBlockFile(path, max_file_bytes_);
  if (file.status == BlockFileRead::kEmpty) {
    fw::log::LogError(L"data_center::BlockFileData::ReadFile%s 长度为0", path);
  } else if (file.status == BlockFileRead::kTooLarge) {
    fw::log::LogError(L"[BlockFileData::ReadFile] file larger than %d bytes,sPath:%s",
                      static_cast<int64_t>(max_file_bytes_), path);
  }
  if (file.status != BlockFileRead::kOk) return false;
  *bytes = std::move(file.bytes);
  *size = file.size;
  return true;
}

// The file decides first and the kind second: kinds 1 and 3 of the first file go to slots 0 and 1,
// kinds 8 and 7 of the second to slots 2 and 3. Other kinds are dropped, so a kind 7 record in the
// first file is not kept. Records are appended, so loading a file twice doubles them.
void BlockFileData::LoadUdeDay(const std::wstring& path, bool second_file) {
  std::vector<char> bytes;
  size_t size = 0;
  if (!ReadFile(path, &bytes, &size)) return;
  for (const UdeRecord& r : ParseUdeRecords(bytes.data(), size)) {
    if (!second_file) {
      if (r.kind == 1) ude_day_[0].push_back(r);
      if (r.kind == 3) ude_day_[1].push_back(r);
    } else {
      if (r.kind == 8) ude_day_[2].push_back(r);
      if (r.kind == 7) ude_day_[3].push_back(r);
    }
  }
}

void BlockFileData::LoadUdePercent(const std::wstring& path, int32_t index) {
  std::vector<char> bytes;
  size_t size = 0;
  if (!ReadFile(path, &bytes, &size)) return;
  const std::vector<UdeRecord> records = ParseUdeRecords(bytes.data(), size);
  // Leaving before operator[] creates the entry keeps GetUdePercentDay returning false for an
  // index without records, instead of true with an empty map.
  if (records.empty()) return;
  std::map<int32_t, std::vector<UdeRecord>>& map = ude_percent_[index];
  // Records that share a key are collected under it in the order they were parsed.
  for (const UdeRecord& r : records) map[r.key].push_back(r);
}

void BlockFileData::LoadHotSectorRatios(const std::wstring& path, bool history) {
  std::vector<char> bytes;
  size_t size = 0;
  if (!ReadFile(path, &bytes, &size)) return;
  for (HotSectorRatio& r : ParseHotSectorRatios(bytes.data(), size)) {
    if (history) {
      // Using r.key beside std::move(r) is sound: the move happens inside push_back, and the key
      // is a plain integer.
      hot_ratio_his_[r.key].push_back(std::move(r));
    } else {
      hot_ratios_.push_back(std::move(r));
    }
  }
}

void BlockFileData::LoadStarChart(const std::wstring& path) {
  BlockFileBytes file = ReadBlockFile(path, max_file_bytes_);
  if (file.status == BlockFileRead::kTooLarge) {
    fw::log::LogError(L"[BlockFileData::ReadFile] file larger than %d bytes,sPath:%s",
                      static_cast<int64_t>(max_file_bytes_), path);
  }
  // Reading through ReadBlockFile rather than ReadFile means an empty star chart file is skipped
  // without the length-0 log line.
  if (file.status != BlockFileRead::kOk) return;
  ParseStarChart(file.bytes.data(), file.size, &star_chart_);
}

}  // namespace data_center
