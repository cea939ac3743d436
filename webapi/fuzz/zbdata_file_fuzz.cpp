// Arbitrary unpacked indicator-data files: the header, item and part-section checks never read
// outside the buffer, never load more items than the header announces, and never hand on a part
// number that is not 1 to 4 decimal digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "webapi/zbdata_file_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  data_web_signal::GetZbDataShxRsp rsp;
  ZbDataFileHeader header;
  const bool loaded = AddZbDataFileItems(data, size, rsp);
  if (loaded && (!ReadZbDataHeader(data, size, &header) ||
                 rsp.table.size() > static_cast<size_t>(header.itemCount)))
    std::abort();
  if (!loaded && !rsp.table.empty()) std::abort();
  int32_t part_count = 0;
  std::string list;
  if (ReadZbDataPartSection(data, size, &part_count, &list)) {
    const std::string part = ZbDataNextPart(list);
    if (part.size() > 4) std::abort();
    for (char c : part) {
      if (c < '0' || c > '9') std::abort();
    }
    if (!part.empty() && ZbDataPartName(L"/a/work/zb/shx_1_0.dat.gz", part).find(L"..") != std::wstring::npos)
      std::abort();
  }
  return 0;
}
