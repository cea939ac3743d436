// The suffix search against the character index's scan over a whole market of 6,000 securities:
// every hit, its fields and its place in the list must be the same, for what users type (codes
// from the start or the middle, initials, pinyin, names, former names) and for stray text, with
// and without recent picks to lift.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "shell/keyboard_search/tests/search_fixture.h"

namespace kbsearch_testing {
namespace {

struct Row {
  std::wstring code;
  std::wstring name;
  int kind;
  int position;
  int typeRank;
  bool exact;
  bool formerName;
  bool fromHistory;
  uint32_t id;
  bool operator==(const Row& o) const {
    return code == o.code && name == o.name && kind == o.kind && position == o.position && typeRank == o.typeRank &&
           exact == o.exact && formerName == o.formerName && fromHistory == o.fromHistory && id == o.id;
  }
};
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << WideToUtf8(r.code) << " " << WideToUtf8(r.name) << " k" << r.kind << " p" << r.position << " t"
            << r.typeRank << (r.exact ? " exact" : "") << (r.fromHistory ? " lifted" : "") << " #" << r.id;
}

std::vector<Row> RowsOf(const std::vector<KeyboardSearchHit>& hits) {
  std::vector<Row> rows;
  for (const KeyboardSearchHit& h : hits)
    rows.push_back({h.code, h.name, h.kind, h.position, h.typeRank, h.exact, h.formerName, h.fromHistory, h.id});
  return rows;
}

// Codes and types as the exchanges hand them out, names from the hand pinyin table (one
// character with two readings, some inner blanks, a few Latin letters), a former name on one
// security in eight.
std::vector<Listing> WholeMarket(std::mt19937& rng) {
  const std::wstring han = L"浦发银行平安上证指数深成分时图自选股沪市涨幅排名中国石油化工科技电力新";
  const wchar_t* prefixes[3][4] = {{L"000", L"001", L"002", L"300"},
                                   {L"600", L"601", L"603", L"688"},
                                   {L"830", L"870", L"430", L"920"}};
  const int16_t types[] = {2, 7, 1, 6, 22, 70, 3, 8, 4, 9, 10, 31, 75, 40};
  std::vector<Listing> listings;
  std::set<std::wstring> seen[3];
  while (listings.size() < 6000) {
    const int16_t market = static_cast<int16_t>(rng() % 3);
    wchar_t code[8];
    swprintf(code, 8, L"%ls%03d", prefixes[market][rng() % 4], static_cast<int>(rng() % 1000));
    if (!seen[market].insert(code).second) continue;
    std::wstring name;
    const int len = 2 + static_cast<int>(rng() % 4);
    for (int k = 0; k < len; ++k) name.push_back(han[rng() % han.size()]);
    if (rng() % 15 == 0) name.insert(1, L" ");
    if (rng() % 20 == 0) name += L"A";
    Listing l{market, code, types[rng() % (sizeof types / sizeof types[0])], name};
    if (rng() % 8 == 0) l.former.push_back(std::wstring(1, han[rng() % han.size()]) + name.substr(1));
    listings.push_back(l);
  }
  // A few codes with letters, as sector codes have.
  listings.push_back({2, L"PA0880", 22, L"工科"});
  listings.push_back({2, L"AP0881", 22, L"科工"});
  return listings;
}

class SuffixSearchTest : public SearchFixture {
 protected:
  // Every query answered both ways; the first difference of each is reported.
  void ExpectSameAnswers(const std::vector<std::wstring>& queries) {
    for (const std::wstring& query : queries) {
      mgr_->SetScanOnly(false);
      const std::vector<Row> fast = RowsOf(Search(query));
      mgr_->SetScanOnly(true);
      const std::vector<Row> scanned = RowsOf(Search(query));
      ASSERT_EQ(scanned, fast) << "query " << WideToUtf8(query);
    }
  }
};

TEST_F(SuffixSearchTest, GivesTheScansListForWhatUsersTypeAndForStrayText) {
  std::mt19937 rng(20261219);
  const std::vector<Listing> market = WholeMarket(rng);
  Feed(market);

  std::vector<std::wstring> queries;
  auto typed = [&](const std::wstring& text, size_t most) {
    for (size_t n = 1; n <= std::min(most, text.size()); ++n) queries.push_back(text.substr(0, n));
  };
  for (int s = 0; s < 300; ++s) {
    const Listing& l = market[rng() % market.size()];
    typed(l.code, 6);
    typed(l.code.substr(2), 4);  // the last digits, as users type them
    const std::wstring& name = l.former.empty() || rng() % 2 ? l.name : l.former[0];
    typed(KeyBoardSearchMgr::SplitWStringBySpace(pinyin_.GetInitials(name.c_str()))[0], 4);
    typed(KeyBoardSearchMgr::SplitWStringBySpace(pinyin_.GetFullPinyin(name.c_str())).back(), 8);
    typed(name, 3);
  }
  // Stray text: mixed letters and digits, lower case, blanks, the commands' codes, a line break.
  const std::wstring alphabet = L"0123456789PAYHSZGXKJDLNIUEpa 行安化新\n";
  for (int q = 0; q < 600; ++q) {
    std::wstring text;
    const int len = 1 + static_cast<int>(rng() % 5);
    for (int k = 0; k < len; ++k) text.push_back(alphabet[rng() % alphabet.size()]);
    queries.push_back(text);
  }
  for (const wchar_t* q : {L"03", L"60", L"6", L"0", L"A", L"PA0880", L"88", L"ZXG", L"XING", L"HANG"})
    queries.push_back(q);

  {
    SCOPED_TRACE("no recent picks");
    ExpectSameAnswers(queries);
  }
  // Twenty recent picks, a former name among them, so the lift moves hits from far down.
  for (int i = 0; i < 20; ++i) {
    const Listing& l = market[(static_cast<size_t>(i) * 293) % market.size()];
    history_.push_back({l.market, l.code, l.former.empty() ? l.name : l.former[0], 1000 + i});
  }
  {
    SCOPED_TRACE("twenty recent picks");
    ExpectSameAnswers(queries);
  }
}

TEST_F(SuffixSearchTest, ARebuildReplacesTheIndexedTexts) {
  Feed({{1, L"600001", 2, L"浦发银行"}, {1, L"600002", 2, L"平安银行"}});
  ASSERT_EQ(2u, Search(L"YH").size());
  Feed({{1, L"600003", 2, L"中国石化"}});
  EXPECT_TRUE(Search(L"YH").empty()) << "the old names left the index with their securities";
  const std::vector<KeyboardSearchHit> hits = Search(L"ZGSH");
  ASSERT_EQ(1u, hits.size());
  EXPECT_EQ(L"600003", hits[0].code);
  EXPECT_EQ(L"中国石化", hits[0].name);
}

}  // namespace
}  // namespace kbsearch_testing
