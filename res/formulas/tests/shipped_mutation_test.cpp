// The shipped group file, damaged one record at a time (bit flips, truncation, token splices,
// 10,000-deep parentheses, a 1 MiB string), through the whole kernel with the real calcplug:
// loading and binding fail cleanly, the damaged formula calculates or refuses, and every
// untouched record still loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"
#include "shipped_set.h"

namespace formula_set {
namespace {

// Offsets refer to the shipped text, so a record is only meaningful together with the string it
// was split from.
struct Record {
  size_t begin = 0, end = 0;  // [begin, end) of the text, the last newline excluded
  std::string name;           // GBK; empty for a fragment
  int32_t id = 0;
};

// Top-level blocks of the file: each starts at a "formula" or "fragment" line.
std::vector<Record> SplitRecords(const std::string& text) {
  std::vector<Record> records;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t eol = std::min(text.find('\n', pos), text.size());
    const std::string line = text.substr(pos, eol - pos);
    const bool formula = line.rfind("formula ", 0) == 0, fragment = line.rfind("fragment ", 0) == 0;
    if (formula || fragment) {
      // The record ends at the newline just before this header, so blank or comment lines between
      // two blocks belong to the earlier one. Text before the first header belongs to no record.
      if (!records.empty()) records.back().end = pos - 1;
      Record r;
      r.begin = pos;
      if (formula) r.name = Gbk(line.substr(8));
      records.push_back(r);
    } else if (!records.empty() && records.back().id == 0 && line.rfind("id ", 0) == 0) {
      // Only the first id line of a block is taken, since 0 means none has been seen yet.
      records.back().id = std::stoi(line.substr(3));
    }
    pos = eol + 1;
  }
  // Leaves out the file's final newline, and so relies on the text ending in one.
  if (!records.empty()) records.back().end = text.size() - 1;
  return records;
}

// The order matters: kHuge comes after the four cheaper kinds, so s % kHuge picks only among
// those, and kKinds is the number of kinds.
enum Kind { kFlip, kTruncate, kSplice, kDeep, kHuge, kKinds };

// All choices come from rng, so a seed repeats its damage. The standard fixes the output of
// mt19937 but not that of the distributions, so another standard library may damage the text
// differently for the same seed.
std::string Mutate(std::mt19937& rng, std::string span, Kind kind) {
  static const char* const kTokens[] = {"end", "body", "formula ", "fragment X", "param", "#",
                                        "use MONEY_FLOW;", "(", ")", ",", "'", "{", "\xC3",
                                        "\xF0\x9F\x98\x80", "id 1001", "DRAWICON(", "\n"};
  // Gives 0 to n - 1 and needs n above 0. Insertions pass size + 1, which allows the end of the
  // span and also copes with an empty one.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  switch (kind) {
    case kFlip:
      for (size_t i = 0, n = 1 + pick(4); i < n && !span.empty(); ++i)
        span[pick(span.size())] ^= static_cast<char>(1u << pick(8));
      break;
    case kTruncate:
      // The new length runs from 0 to the full size, so now and then nothing is cut.
      span.resize(pick(span.size() + 1));
      break;
    case kSplice:
      for (size_t i = 0, n = 1 + pick(3); i < n; ++i)
        span.insert(pick(span.size() + 1), kTokens[pick(sizeof kTokens / sizeof kTokens[0])]);
      break;
    case kDeep:
      span.insert(pick(span.size() + 1), std::string(10000, '('));
      break;
    default:
      span.insert(pick(span.size() + 1), "'" + std::string(1u << 20, 'S') + "'");
      break;
  }
  return span;
}

void CheckOneMutation(const std::string& shipped, const std::vector<Record>& records,
                      const std::vector<fc::BarRecord>& bars, uint32_t seed, Kind kind) {
  std::mt19937 rng(seed);
  const size_t k = std::uniform_int_distribution<size_t>(0, records.size() - 1)(rng);
  const Record& damaged = records[k];
  // The newline after the record is outside its span and is kept, so even a record cut to nothing
  // leaves the next header at the start of a line.
  const std::string text = shipped.substr(0, damaged.begin) +
                           Mutate(rng, shipped.substr(damaged.begin, damaged.end - damaged.begin), kind) +
                           shipped.substr(damaged.end);
  SCOPED_TRACE("seed " + std::to_string(seed) + ", kind " + std::to_string(kind) + ", record " +
               std::to_string(k));
  ProgramFolder folder;
  folder.Write("group0.fml", text);
  ShippedRoot root(folder.path());
  fc::IFormulaRoot* r = root.root();
  // The load may drop records, but a negative result would mean the whole group was refused.
  ASSERT_GE(r->LoadGroup(0, 0), 0);
  std::map<int32_t, std::string> loaded;
  for (int32_t i = 0, n = r->GetFormulaCount(0); i < n; ++i) {
    const fc::FormulaRecord* f = r->GetFormulaAt(0, i);
    ASSERT_NE(f, nullptr);
    loaded[f->id] = f->name;
  }
  for (size_t j = 0; j < records.size(); ++j) {
    // Fragments have no name and are not listed as formulas, so there is nothing to look up for
    // them.
    if (j == k || records[j].name.empty()) continue;
    auto it = loaded.find(records[j].id);
    const bool intact = it != loaded.end() && it->second == records[j].name;
    // Only the damaged record taking this one's id or name may push it out.
    bool claimed = it != loaded.end();
    // For example, if the damaged record now holds id 1005, the real 1005 may be missing, because
    // that id is found under another name.
    for (const auto& [id, name] : loaded) claimed |= name == records[j].name;
    ASSERT_TRUE(intact || claimed) << "record " << j << " lost";
  }
  // Whatever the damaged record became binds and calculates, or refuses cleanly.
  for (const auto& entry : loaded) {
    const auto& id = entry.first;
    const auto& name = entry.second;
    // Comparing addresses works because damaged refers to an element of records. A formula that
    // matches an undamaged record by id and name needs only to be present and is not run.
    const bool untouched = std::any_of(records.begin(), records.end(), [&](const Record& rec) {
      return &rec != &damaged && rec.id == id && rec.name == name;
    });
    if (untouched) continue;
    fc::ICalcKernel* kernel = fc::NewCalcKernel();
    if (kernel->SetFormula(id, 0, 0)) {
      kernel->SetData(fc::kPDay, 1, "600000", bars.data(), static_cast<int32_t>(bars.size()), 0, 0);
      int32_t n = 0;
      if (kernel->Calc()) {
        const fc::OutputRecord* out = kernel->GetOutputs(&n);
        for (int32_t o = 0; o < n; ++o) ASSERT_NE(out[o].values, nullptr);
      }
    } else {
      // A refusal must say why; an empty error text counts as a failure.
      EXPECT_STRNE(kernel->GetLastError(), "");
    }
    fc::DelCalcKernel(kernel);
  }
}

class ShippedMutation : public ::testing::Test {
 protected:
  void SetUp() override {
    shipped_ = ProgramFolder::ShippedText(0);
    records_ = SplitRecords(shipped_);
    // Guards the splitting: if it found only a few blocks, the mutations would hit far less than
    // the test claims.
    ASSERT_GT(records_.size(), 60u);
    bars_ = DayBars(120);
  }
  std::string shipped_;
  std::vector<Record> records_;
  std::vector<fc::BarRecord> bars_;
};

// Thirty seeds over five kinds run each kind six times. They start at 1000000 to stay clear of the
// seeds 0 to 4999 used below.
TEST_F(ShippedMutation, FixedSeedsOfEveryKind) {
  for (uint32_t s = 0; s < 30; ++s) {
    ASSERT_NO_FATAL_FAILURE(
        CheckOneMutation(shipped_, records_, bars_, 1000000 + s, static_cast<Kind>(s % kKinds)));
  }
}

// Of the 5000 seeds, 50 end in 99 and use the huge string. The rest cycle through four kinds,
// giving 1250 flips, 1250 truncations, 1250 splices and 1200 deep nestings.
TEST_F(ShippedMutation, SeededMutations) {
  for (uint32_t s = 0; s < 5000; ++s) {
    // The costly 1 MiB string stays rare.
    const Kind kind = s % 100 == 99 ? kHuge : static_cast<Kind>(s % kHuge);
    // A failed ASSERT inside the helper only returns from the helper; this wrapper also stops the
    // loop at the first bad seed.
    ASSERT_NO_FATAL_FAILURE(CheckOneMutation(shipped_, records_, bars_, s, kind));
  }
}

}  // namespace
}  // namespace formula_set
