/*
 * Turns the downloaded star-chart text into concepts sorted by rank. The loader checks the file
 * size before allocating, reads the bytes and passes them to the parser, which checks the size
 * again for callers that bring their own text. A line becomes an item only if its four numbers
 * read and the lookup knows its block.
 */
#include "panels/market/longhubang/compound/sector_star_chart_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "src/logmgr/fw_log.h"

namespace longhubang {

namespace {

constexpr size_t kFieldsNeeded = 7;

// Trims spaces and carriage returns at both ends, then the whole rest must be one number that fits
// T: " 12\r" gives 12, while "12a", "+5" and an empty field fail.
template <class T>
bool ReadInteger(const std::string& field, T* out) {
  const char* first = field.data();
  const char* last = field.data() + field.size();
  while (first < last && (*first == ' ' || *first == '\r')) ++first;
  while (last > first && (last[-1] == ' ' || last[-1] == '\r')) --last;
  if (first == last) return false;
  auto [end, error] = std::from_chars(first, last, *out);
  return error == std::errc() && end == last;
}

// Splits at tabs keeping empty fields; stops once |most| fields are read.
std::vector<std::string> SplitFields(const std::string& line, size_t most) {
  std::vector<std::string> fields;
  size_t from = 0;
  while (fields.size() < most) {
    const size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  return fields;
}

}  // namespace

std::vector<SectorStarChartItem> ParseSectorStarChart(const std::string& text, const StarChartBlockLookup& lookup) {
  std::vector<SectorStarChartItem> items;
  if (text.size() > kMostStarChartBytes) return items;
  size_t from = 0;
  bool header = true;
  // With a final newline, from equals the size for one last empty line, which is skipped before
  // the break.
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const size_t length = end - from;
    const bool was_header = header;
    header = false;
    if (was_header) {
      if (length == 0 || (length == 1 && text[from] == '\r')) return items;
    } else if (length > 0 && length <= kMostStarChartLineBytes) {
      const std::vector<std::string> fields = SplitFields(text.substr(from, length), kFieldsNeeded);
      int32_t security = 0;
      SectorStarChartItem item;
      std::wstring name;
      if (fields.size() >= kFieldsNeeded && ReadInteger(fields[1], &security) && ReadInteger(fields[3], &item.rank) &&
          ReadInteger(fields[4], &item.second) && ReadInteger(fields[6], &item.figure)) {
        const std::string code = data_center::SecurityIDToStock(security).code;
        // An empty lookup drops every line, because no name can be found.
        if (!code.empty() && lookup && lookup(code, &name)) {
          item.code = Utf8ToWide(code);
          item.name = std::move(name);
          items.push_back(std::move(item));
        }
      }
    }
    if (end == text.size()) break;
    from = end + 1;
  }
  // The sort is not stable, so concepts of equal rank may come out in any order.
  std::sort(items.begin(), items.end(),
            [](const SectorStarChartItem& a, const SectorStarChartItem& b) { return a.rank < b.rank; });
  return items;
}

std::vector<SectorStarChartItem> LoadSectorStarChartFile(const std::wstring& path, const StarChartBlockLookup& lookup) {
  std::ifstream in(WideToUtf8(path), std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // Tested before the cast below, which would turn -1 into a huge size.
  if (size < 0) return {};
  if (static_cast<uint64_t>(size) > kMostStarChartBytes) {
    fw::log::LogError(L"LoadSectorStarChartFile | file too large, refused: %s, %lld bytes", path.c_str(),
                      static_cast<long long>(size));
    return {};
  }
  in.seekg(0, std::ios::beg);
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), size);
  // Keeps only the bytes actually read, so a short read leaves no trailing zero bytes to parse.
  text.resize(static_cast<size_t>(in.gcount()));
  return ParseSectorStarChart(text, lookup);
}

}  // namespace longhubang
