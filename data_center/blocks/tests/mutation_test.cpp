// Seeded mutations of a realistic security-sample file: every parse ends, never reads outside
// the file, and a document that is not well-formed adds nothing.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data_center/blocks/block_xml_parsers.h"
#include "data_center/blocks/tests/sample_generator.h"

namespace data_center {
namespace {

// Applies one to four random edits drawn from rng alone, so equal seeds give equal texts. The loop
// stops once the text is empty, because the position is taken modulo its size.
std::string Mutate(const std::string& in, std::mt19937& rng) {
  std::string s = in;
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !s.empty(); ++e) {
    const size_t at = rng() % s.size();
    const size_t len = 1 + rng() % 16;
    switch (rng() % 6) {
      case 0: s[at] = static_cast<char>(rng()); break;
      case 1: s.erase(at, len); break;
      // The literal holds seven characters, the last an explicit zero byte, so index 6 can plant a
      // NUL inside the text.
      case 2: s.insert(at, std::string(1 + rng() % 3, "<>/\"=&\0"[rng() % 7])); break;
      case 3: s.insert(at, s.substr(rng() % s.size(), len)); break;
      case 4: s.resize(at); break;
      default: s[at] = "<>/\"= \n"[rng() % 7]; break;
    }
  }
  return s;
}

TEST(MutationTest, MutatedSecuritySamplesNeverCrashAndAddNothingWhenMalformed) {
  const std::string sample = data_center_testing::GenerateSecuritySample(24, 12, 40);
  const KindNameMap kinds = MakeKindNames();
  int ok = 0, malformed = 0;
  for (uint32_t seed = 0; seed < 10000; ++seed) {
    // A fresh generator per seed lets the seed printed by a failing check reproduce that one text
    // without the runs before it.
    std::mt19937 rng(seed);
    std::string text = Mutate(sample, rng);
    // The range copy keeps zero bytes planted by Mutate, and the parser gets writable memory with
    // a terminating zero.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    SecuritySampleTables out;
    const XmlParse result = ParseSecuritySample(buffer.data(), kinds, &out);
    if (result == XmlParse::kOk) {
      ++ok;
      size_t typed = 0;
      for (const char* kind : kBlockKindCodes) {
        auto it = out.blocks_by_kind.find(kind);
        if (it != out.blocks_by_kind.end()) typed += it->second.size();
      }
      // Kinds without a list count as zero, and operator[] adds an empty list if there is none, so
      // a well-formed text without typed blocks compares 0 with 0.
      ASSERT_EQ(typed, out.blocks_by_kind[kAllBlockKind].size()) << seed;
    } else {
      ++malformed;
      ASSERT_TRUE(out.members.empty() && out.blocks_by_security.empty() && out.industry.empty())
          << seed;
    }
  }
  // Both outcomes occur, so the checks above ran on each.
  EXPECT_GT(ok, 0);
  EXPECT_GT(malformed, 0);
}

}  // namespace
}  // namespace data_center
