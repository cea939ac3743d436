/*
 * Fills an indicator table from a downloaded gzip file and, when that file announces more parts,
 * fetches one further part and adds its items to the same table. Each file is inflated into memory
 * and a plain copy is written beside it, but the items are decoded from the memory buffer. Header
 * values are checked against the buffer's size before they become pointers. The loader stops at
 * the first step that fails, and its flag is the only report of how far the data is complete.
 */
#include "webapi/zbdata_file_loader.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "base/files/gzip_file.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/util/little_endian.h"
#include "base/util/native_path.h"
#include "webapi/file_download_fallback.h"
#include "webapi/zbdata_table.h"

namespace {

// Whether [offset, offset + length) lies inside a buffer of |size| bytes.
bool Inside(int64_t offset, int64_t length, size_t size) {
  // Comparing |length| with the space left avoids the sum offset + length, which could overflow.
  // With size 100 and offset 90, a length of 10 passes and 20 does not; offset 100 with length 0
  // passes.
  return offset >= 0 && length >= 0 && offset <= static_cast<int64_t>(size) &&
         length <= static_cast<int64_t>(size) - offset;
}

// Writes |bytes| as |path| through a temporary of its own renamed into place, so a reader never
// meets half a file. Not flushed to disk: the copy is rebuilt from the download at every load.
bool WriteWholeFile(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  // The process id and this counter together keep concurrent writers of one target, in threads or
  // in processes, from sharing a temporary.
  static std::atomic<uint64_t> serial{0};
  const std::string target = ToNativePath(path);
  const std::string temp = target + "." + std::to_string(::getpid()) + "-" +
                           std::to_string(serial.fetch_add(1) + 1) + ".part";
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose flushes the buffered bytes, so a write error may show only here. It stands left of &&
  // so that the file is closed even after a short write.
  ok = std::fclose(out) == 0 && ok;
  // On POSIX, rename replaces an existing target in one step; if it fails, the old target stays
  // and only the temporary is removed.
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

// Reads the ".gz" file at |gz_path| inflated and leaves the inflated copy beside it.
bool UnpackAndRead(const std::wstring& gz_path, std::vector<uint8_t>* bytes) {
  // Something must remain once the suffix is cut: "a.dat.gz" unpacks to "a.dat", while a bare
  // ".gz" is refused.
  if (gz_path.size() <= 3 || gz_path.compare(gz_path.size() - 3, 3, L".gz") != 0) return false;
  if (!ReadGzFileData(WideToAnsi(gz_path).c_str(), *bytes) || bytes->empty()) return false;
  // A copy that cannot be written fails the whole load, even though |bytes| is already filled.
  return WriteWholeFile(gz_path.substr(0, gz_path.size() - 3), *bytes);
}

bool IsPartNumber(const std::string& piece) {
  if (piece.empty() || piece.size() > 4) return false;
  for (char c : piece) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool ReadZbDataHeader(const uint8_t* data, size_t size, ZbDataFileHeader* header) {
  if (!data || size <= kZbDataHeaderSize) return false;
  // Each field is read at its own file offset instead of copying the struct, which has no member
  // for the four bytes at offset 16.
  header->dataOffset = ReadLittleEndian<int32_t>(data);
  header->itemCount = ReadLittleEndian<int32_t>(data + 4);
  header->dataSize = ReadLittleEndian<int64_t>(data + 8);
  header->itemStride = ReadLittleEndian<int32_t>(data + 20);
  header->partOffset = ReadLittleEndian<int32_t>(data + 24);
  return true;
}

bool AddZbDataFileItems(const uint8_t* data, size_t size, data_web_signal::GetZbDataShxRsp& rsp) {
  ZbDataFileHeader h;
  if (!ReadZbDataHeader(data, size, &h)) return false;
  if (!Inside(h.dataOffset, h.dataSize, size)) return false;
  // Ten items with a stride of 28 need a dataSize of at least 280; 279 is refused and spare bytes
  // are allowed. An itemCount of 0 passes, so a file without items still counts as loaded.
  if (h.itemCount < 0 || h.itemStride < kZbDataEntrySize) return false;
  // Both factors are below 2^31, so the product fits in 64 bits.
  if (static_cast<int64_t>(h.itemCount) * h.itemStride > h.dataSize) return false;
  FillZbDataTable(rsp, data + h.dataOffset, h.itemCount, h.itemStride);
  return true;
}

bool ReadZbDataPartSection(const uint8_t* data, size_t size, int32_t* part_count,
                           std::string* part_list) {
  ZbDataFileHeader h;
  if (!ReadZbDataHeader(data, size, &h)) return false;
  // Widened before adding, since a large partOffset plus 28 would overflow 32 bits. A partOffset
  // of 280 puts the count at byte 308, the list length at 312 and the list at 316.
  const int64_t section = static_cast<int64_t>(kZbDataHeaderSize) + h.partOffset;
  if (h.partOffset < 0 || !Inside(section, 8, size)) return false;
  *part_count = ReadLittleEndian<int32_t>(data + section);
  const int32_t length = ReadLittleEndian<int32_t>(data + section + 4);
  // Inside also refuses a negative length, which the cast below would turn into a huge size.
  // |part_count| is already written by now, so it means something only when the function returns
  // true.
  if (!Inside(section + 8, length, size)) return false;
  part_list->assign(reinterpret_cast<const char*>(data + section + 8), static_cast<size_t>(length));
  return true;
}

std::string ZbDataNextPart(const std::string& part_list) {
  for (const std::string& piece : SplitString(part_list, ",", false)) {
    if (piece == "0") continue;
    // The first piece other than "0" decides alone: "0,1,2" gives "1", but "0,x,2" gives an empty
    // string instead of moving on to "2".
    return IsPartNumber(piece) ? piece : std::string();
  }
  return std::string();
}

std::wstring ZbDataPartName(const std::wstring& first, const std::string& part) {
  // The last "0" is taken to be the part number, as zeros may occur earlier: "shx_600000_0.dat.gz"
  // with part "1" becomes "shx_600000_1.dat.gz".
  const size_t zero = first.rfind(L'0');
  if (zero == std::wstring::npos) return std::wstring();
  return first.substr(0, zero) + AnsiToWide(part) + L".dat.gz";
}

void LoadZbDataShxFile(const HttpRequestFileInfo& request, data_web_signal::GetZbDataShxRsp& rsp,
                       int& ok, const std::wstring& cdn_domain, const std::wstring& source_domain) {
  std::vector<uint8_t> first;
  if (!UnpackAndRead(request.localPath, &first)) return;
  if (!AddZbDataFileItems(first.data(), first.size(), rsp)) return;
  // Holds for a file that announces a count of 1 or less, which returns just below with this
  // value.
  ok = 1;
  int32_t part_count = 0;
  std::string part_list;
  const bool has_section = ReadZbDataPartSection(first.data(), first.size(), &part_count, &part_list);
  if (has_section && part_count <= 1) return;
  // From here the data is complete only once the announced part has loaded; an unreadable part
  // section leaves it incomplete too.
  ok = 0;
  if (!has_section) return;
  const std::string part = ZbDataNextPart(part_list);
  if (part.empty()) return;
  // Copying the request keeps its other fields for the second download; only the path and the URL
  // change.
  HttpRequestFileInfo part_info = request;
  part_info.localPath = ZbDataPartName(request.localPath, part);
  part_info.url = ZbDataPartName(request.url, part);
  if (part_info.localPath.empty() || part_info.url.empty()) return;
  if (!DownloadFileWithDomainFallback(part_info, cdn_domain, source_domain)) return;
  std::vector<uint8_t> bytes;
  if (!UnpackAndRead(part_info.localPath, &bytes)) return;
  // If the part fails, |rsp| keeps the first file's items while |ok| stays 0, so callers must
  // check |ok| before treating the table as complete.
  if (AddZbDataFileItems(bytes.data(), bytes.size(), rsp)) ok = 1;
}
