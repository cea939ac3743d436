// Feeds arbitrary bytes to every parser of the block folder, each on its own NUL-terminated
// copy as the store reads a file, so that no file can make a parser crash or read outside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data_center/blocks/block_xml_parsers.h"
#include "data_center/blocks/record_file_parsers.h"

namespace {

std::vector<char> Copy(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static const data_center::KindNameMap kinds = data_center::MakeKindNames();
  {
    std::vector<char> t = Copy(data, size);
    data_center::SecuritySampleTables out;
    data_center::ParseSecuritySample(t.data(), kinds, &out);
  }
  {
    std::vector<char> t = Copy(data, size);
    data_center::IndexSampleTables out;
    data_center::ParseIndexSample(t.data(), &out);
  }
  {
    std::vector<char> t = Copy(data, size);
    data_center::SubSectorTable out;
    data_center::ParseSectorRelation(t.data(), &out);
  }
  {
    std::vector<char> t = Copy(data, size);
    std::vector<data_center::SBlockInfo> out;
    data_center::ParseBlockList(t.data(), size % 2 == 0, &out);
  }
  {
    std::vector<char> t = Copy(data, size);
    data_center::MarginTable out;
    data_center::ParseMargin(t.data(), &out);
  }
  {
    std::vector<char> t = Copy(data, size);
    data_center::HotSectorGroupTables out;
    data_center::ParseHotSectorGroups(t.data(), &out);
  }
  const char* bytes = reinterpret_cast<const char*>(data);
  data_center::ParseUdeRecords(bytes, size);
  data_center::ParseHotSectorRatios(bytes, size);
  std::map<std::string, std::vector<data_center::StarChartPoint>> chart;
  data_center::ParseStarChart(bytes, size, &chart);
  return 0;
}
