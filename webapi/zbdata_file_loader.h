// The reader of the multi-part indicator-data files ("shx_<security>_<part>.dat.gz", little-
// endian once unpacked). A file begins with a 28-byte header:
//   0 int32 dataOffset   4 int32 itemCount   8 int64 dataSize   16 int32 (unused)
//   20 int32 itemStride  24 int32 partOffset (the part section's offset from byte 28)
// The part section holds int32 partCount, int32 listLength and listLength bytes of part
// numbers separated by ",". The files come from outside: every offset, count and length is
// checked against the buffer in 64-bit arithmetic before a byte is read, and a part number
// reaches a path or a URL only as 1 to 4 decimal digits.
//
// Thread safety: touches only its arguments and the files of its security.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "webapi/http_request_file_info.h"
#include "webapi/web_records.h"

struct ZbDataFileHeader {
  int32_t dataOffset = 0;
  int32_t itemCount = 0;
  int64_t dataSize = 0;
  int32_t itemStride = 0;
  int32_t partOffset = 0;
};
constexpr size_t kZbDataHeaderSize = 28;

// Decodes the header field by field; false for a file of 28 bytes or less.
bool ReadZbDataHeader(const uint8_t* data, size_t size, ZbDataFileHeader* header);

// Hands the file's items to FillZbDataTable when the header is sound: the item area
// (dataOffset, dataSize) inside the file, itemCount >= 0, itemStride >= 28 and the items inside
// the item area. False, with |rsp| untouched, otherwise.
bool AddZbDataFileItems(const uint8_t* data, size_t size, data_web_signal::GetZbDataShxRsp& rsp);

// The part section: false when it or its list does not lie inside the file.
bool ReadZbDataPartSection(const uint8_t* data, size_t size, int32_t* part_count,
                           std::string* part_list);

// The first piece of |part_list| other than "0" when it is 1 to 4 decimal digits; empty when
// there is none or it is anything else (an empty piece, "../1", "1?x", "12345").
std::string ZbDataNextPart(const std::string& part_list);

// The path or URL of part |part|: |first| up to its last "0", then |part| and ".dat.gz"; empty
// when |first| has no "0".
std::wstring ZbDataPartName(const std::wstring& first, const std::string& part);

// Loads the downloaded first file of |request| into |rsp| and, when it names further parts,
// downloads and loads the first part other than 0 (falling back from |cdn_domain| to
// |source_domain|). |ok| becomes 1 when the data loaded completely and 0 when a part was
// announced but not loaded; a first file that cannot be unpacked or is malformed leaves it
// as it was. The unpacked copies stay beside the downloads.
void LoadZbDataShxFile(const HttpRequestFileInfo& request, data_web_signal::GetZbDataShxRsp& rsp,
                       int& ok, const std::wstring& cdn_domain, const std::wstring& source_domain);
