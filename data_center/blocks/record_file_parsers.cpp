/*
 * Turns the raw bytes of fixed-width record files and of a tab-separated text file into typed
 * values. The two binary parsers decode their words through Int32At and return a new vector, while
 * the chart parser adds to the map it is given. None of them reports an error: a null pointer or
 * too little input simply yields nothing.
 */
#include "data_center/blocks/record_file_parsers.h"

#include <cstdint>
#include <cstring>

#include "data_center/blocks/block_file_reader.h"
#include "data_center/security_id.h"

namespace data_center {

namespace {

// Assembles the word from unsigned bytes, so neither host byte order nor alignment matters. The
// bytes 01 02 00 00 give 1 + 2 * 256 = 513.
int32_t Int32At(const char* p) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 |
                              static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace

std::vector<UdeRecord> ParseUdeRecords(const char* bytes, size_t size) {
  std::vector<UdeRecord> out;
  if (!bytes) return out;
  out.reserve(size / UdeRecord::kSize);
  for (size_t off = 0; off + UdeRecord::kSize <= size; off += UdeRecord::kSize) {
    UdeRecord r;
    r.key = Int32At(bytes + off);
    std::memcpy(r.body.data(), bytes + off + 4, r.body.size());
    r.kind = Int32At(bytes + off + 20);
    out.push_back(r);
  }
  return out;
}

std::vector<HotSectorRatio> ParseHotSectorRatios(const char* bytes, size_t size) {
  constexpr size_t kRecord = 24;
  std::vector<HotSectorRatio> out;
  if (!bytes) return out;
  out.reserve(size / kRecord);
  for (size_t off = 0; off + kRecord <= size; off += kRecord) {
    const structs::StkInfo stock = SecurityIDToStock(Int32At(bytes + off));
    HotSectorRatio r;
    r.market = stock.market;
    r.code = stock.code;
    r.key = Int32At(bytes + off + 4);
    // The four words sit at offsets 8, 12, 16 and 20; a raw 400 becomes 0.04.
    for (int i = 0; i < 4; ++i) r.ratios[i] = Int32At(bytes + off + 8 + 4 * i) * 0.0001;
    out.push_back(std::move(r));
  }
  return out;
}

void ParseStarChart(const char* text, size_t size,
                    std::map<std::string, std::vector<StarChartPoint>>* out) {
  if (!text) return;
  const std::string all(text, size);
  size_t pos = all.find('\n');
  if (pos == std::string::npos || pos == 0) return;  // header only, or an empty header
  ++pos;
  while (pos < all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(pos, end - pos);
    // Without a final newline, end is the text size, so this steps past it and ends the loop.
    pos = end + 1;
    if (line.empty()) continue;
    std::vector<std::string> fields;
    // Empty fields are kept: "1\t\t3\t4" gives four fields, the second one empty.
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // Fields after the fourth are ignored.
    if (fields.size() < 4) continue;
    (*out)[SecurityIDToStock(DecimalToInt32(fields[1])).code].push_back(
        {DecimalToInt32(fields[0]), DecimalToInt32(fields[2]), DecimalToInt32(fields[3])});
  }
}

}  // namespace data_center
