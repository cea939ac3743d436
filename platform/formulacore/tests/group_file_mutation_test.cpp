// Seeded mutations of a well-formed group file: each damages one record, and the reader must
// stay inside its bounds, keep what it returns well-formed, and still load every other record.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/formulacore/group_file_reader.h"

namespace {

struct Seed {
  std::string text;
  std::vector<size_t> starts;  // record k spans [starts[k], starts[k + 1])
  std::vector<std::string> names;
  std::vector<int32_t> ids;
};

Seed MakeSeed() {
  Seed seed;
  for (int k = 0; k < 12; ++k) {
    const std::string name = (k % 3 == 0 ? "指标" : "IND") + std::to_string(k);
    const int32_t id = 1001 + k * 7;
    seed.starts.push_back(seed.text.size());
    seed.names.push_back(name);
    seed.ids.push_back(id);
    seed.text += "formula " + name + "\nid " + std::to_string(id) + "\ndesc 说明 " + name +
                 "\nregion " + (k % 2 ? "main" : "sub") + "\nparam N 1 100 " +
                 std::to_string(k + 2) +
                 "\nparam M 2 50 9\nexplain 第一行\nexplain line "
                 "two\nbody\nX:MA(C,N);\nY:EMA(X,M),COLORSTICK;\nend\n";
    if (k == 5) {
      seed.starts.push_back(seed.text.size());  // a fragment between records, not a record
      seed.names.push_back("");
      seed.ids.push_back(0);
      seed.text += "fragment OPT1\nZ:C;\nend\n";
    }
  }
  seed.starts.push_back(seed.text.size());
  return seed;
}

void CheckWellFormed(const fc::ParsedGroupFile& parsed) {
  std::set<int32_t> ids;
  std::set<std::string> names;
  for (const fc::ParsedFormula& f : parsed.formulas) {
    ASSERT_NE(std::memchr(f.record.name, '\0', sizeof f.record.name), nullptr);
    ASSERT_NE(f.record.name[0], '\0');
    ASSERT_GT(f.record.id, 0);
    ASSERT_TRUE(ids.insert(f.record.id).second);
    ASSERT_TRUE(names.insert(f.record.name).second);
    ASSERT_LE(f.params.size(), static_cast<size_t>(fc::kMaxParams));
    for (const fc::ParamRecord& p : f.params) {
      ASSERT_LE(p.min_value, p.default_value);
      ASSERT_LE(p.default_value, p.max_value);
    }
    ASSERT_LE(f.body.size(), fc::kMaxBodyBytes);
  }
}

// Every hundredth seed carries a 1 MiB string (a rare shape that costs the most to read).
std::string Mutate(std::mt19937& rng, std::string span, bool huge) {
  static const char* const kTokens[] = {
      "end",     "body", "formula ", "fragment X",       "param", "#", "\n",
      "id 1001", "\r",   "\xC3",     "\xF0\x9F\x98\x80", "\0",    "  "};
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  if (huge) {
    span.insert(pick(span.size() + 1), "'" + std::string(1u << 20, 'S') + "'");
    return span;
  }
  switch (pick(4)) {
    case 0:  // bit flips
      for (size_t i = 0, n = 1 + pick(4); i < n && !span.empty(); ++i)
        span[pick(span.size())] ^= static_cast<char>(1u << pick(8));
      break;
    case 1:  // truncation
      span.resize(pick(span.size() + 1));
      break;
    case 2: {  // token splice
      const char* token = kTokens[pick(sizeof kTokens / sizeof kTokens[0])];
      span.insert(pick(span.size() + 1),
                  std::string(token, std::max<size_t>(1, std::strlen(token))));
      break;
    }
    default:  // deep nesting
      span.insert(pick(span.size() + 1), std::string(10000, '('));
      break;
  }
  return span;
}

TEST(GroupFileMutationTest, DamageStaysInsideTheDamagedRecord) {
  const Seed seed = MakeSeed();
  const fc::ParsedGroupFile clean = fc::ReadGroupFile(seed.text, "group0.fml", 0, {});
  ASSERT_EQ(clean.formulas.size(), 12u);
  ASSERT_TRUE(clean.report.empty());

  for (uint32_t s = 0; s < 2000; ++s) {
    std::mt19937 rng(s);
    const size_t k = std::uniform_int_distribution<size_t>(0, seed.names.size() - 1)(rng);
    // The record's last newline stays, so the next record still starts a line.
    const size_t begin = seed.starts[k], end = seed.starts[k + 1] - 1;
    const std::string text = seed.text.substr(0, begin) +
                             Mutate(rng, seed.text.substr(begin, end - begin), s % 100 == 0) +
                             seed.text.substr(end);
    const fc::ParsedGroupFile parsed = fc::ReadGroupFile(text, "group0.fml", 0, {});
    SCOPED_TRACE("seed " + std::to_string(s) + ", record " + std::to_string(k));
    ASSERT_NO_FATAL_FAILURE(CheckWellFormed(parsed));
    for (size_t j = 0; j < seed.names.size(); ++j) {
      if (j == k || seed.names[j].empty()) continue;
      const fc::ParsedFormula& want = clean.formulas[j < 6 ? j : j - 1];
      bool loaded = false, claimed = false;
      for (const fc::ParsedFormula& f : parsed.formulas) {
        const bool same_id = f.record.id == want.record.id;
        const bool same_name = std::strcmp(f.record.name, want.record.name) == 0;
        loaded |= same_id && same_name && f.body == want.body &&
                  f.explanation == want.explanation && f.params.size() == want.params.size();
        claimed |= same_id || same_name;
      }
      // Only the damaged record taking its id or name may push an untouched record out.
      ASSERT_TRUE(loaded || claimed) << "record " << j << " lost";
    }
  }
}

}  // namespace
