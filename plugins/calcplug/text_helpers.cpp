/*
 * Splits text at a separator byte and measures open files by seeking to the end and back; neither
 * function keeps state between calls.
 */
#include "plugins/calcplug/text_helpers.h"

namespace calcplug {

namespace {
constexpr size_t kMaxSplitBytes = 32768;
}

std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  if (text.size() >= kMaxSplitBytes) return pieces;
  size_t begin = 0;
  bool seen = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != separator) continue;
    seen = true;
    if (i > begin) pieces.emplace_back(text, begin, i - begin);
    begin = i + 1;
  }
  if (seen && begin < text.size()) pieces.emplace_back(text, begin, std::string::npos);
  // No pieces means an empty text or one of separators alone, such as ",,", which comes back whole
  // as a single piece.
  if (pieces.empty()) pieces.push_back(text);
  return pieces;
}

int64_t GetFileLength(std::FILE* file) {
  if (!file) return -1;
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return end;
}

}  // namespace calcplug
