/*
 * Damages a copy of a text with random edits, each applied to the result of the one before.
 */
#include "testing/data_files/text_mutation.h"

namespace qrvl_testing {

std::string MutatedText(const std::string& text, std::mt19937& rng, const char* const* tokens, size_t token_count) {
  std::string out = text;
  const int edits = 1 + static_cast<int>(rng() % 4);
  // An erase may empty the text, and a remainder by zero would then be undefined.
  for (int e = 0; e < edits && !out.empty(); ++e) {
    const size_t at = rng() % out.size();
    switch (rng() % 3) {
      case 0:
        out[at] = static_cast<char>(rng() % 256);
        break;
      case 1:
        out.erase(at, 1 + rng() % 12);
        break;
      default:
        out.insert(at, tokens[rng() % token_count]);
    }
  }
  return out;
}

}  // namespace qrvl_testing
