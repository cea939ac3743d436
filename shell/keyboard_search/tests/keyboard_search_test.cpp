// The keyboard search over a small market fed through the store engine's hook: ranking, the
// commands, former names, the history lift, the prefix cache against a brute-force scan, and
// hostile text.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "shell/keyboard_search/search_char_index.h"
#include "shell/keyboard_search/tests/search_fixture.h"

namespace kbsearch_testing {
namespace {

// What one hit shows, compact enough for a table.
struct Shown {
  std::wstring code;
  int kind;
  int position;
  bool exact;
  bool operator==(const Shown& o) const {
    return code == o.code && kind == o.kind && position == o.position && exact == o.exact;
  }
};
std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << WideToUtf8(s.code) << "/k" << s.kind << "/p" << s.position << (s.exact ? "/exact" : "");
}

std::vector<Shown> ShownOf(const std::vector<KeyboardSearchHit>& hits) {
  std::vector<Shown> out;
  for (const KeyboardSearchHit& h : hits) out.push_back({h.code, h.kind, h.position, h.exact});
  return out;
}

const std::vector<Listing>& RankingMarket() {
  static const std::vector<Listing> listings = {
      {1, L"600000", 2, L"浦发银行"},
      {1, L"000001", 1, L"上证指数"},
      {1, L"603600", 2, L"新电力"},
      {1, L"688600", 70, L"科技A"},
      {1, L"600028", 2, L"中国石化"},
      {0, L"000001", 7, L"平安银行"},
      {0, L"399001", 6, L"深证成指"},
      {0, L"000600", 7, L"中油工", {L"油工", L"国石化工"}},
      {0, L"000777", 7, L"排名科技"},
      {0, L"000888", 7, L"平安"},
      {0, L"000999", 7, L"新PA"},
      {8, L"880600", 22, L"石油化工"},
      {8, L"PA0880", 22, L"工科"},
  };
  return listings;
}

class KeyboardSearchTest : public SearchFixture {};

TEST_F(KeyboardSearchTest, RankingTable) {
  Feed(RankingMarket());
  struct Case {
    const wchar_t* query;
    std::vector<Shown> shown;
  };
  const Case cases[] = {
      // Digits: by the last occurrence, nearer the end first; then type rank (A shares 1,
      // Shenzhen A 2, sectors 4, other A 5).
      {L"600", {{L"603600", 0, 3, false}, {L"000600", 0, 3, false}, {L"880600", 0, 3, false},
                {L"688600", 0, 3, false}, {L"600000", 0, 6, false}, {L"600028", 0, 6, false}}},
      // A code typed in full comes first of all.
      {L"600000", {{L"600000", 0, -1, true}}},
      {L"000001", {{L"000001", 0, -1, true}, {L"000001", 0, -1, true}}},
      // Letters: the commands whose pinyin holds "PA" lead, then exact, code, initials, full
      // pinyin, name.
      {L"pa", {{L"61", 2, 15, false}, {L"60", 2, 16, false}, {L"63", 2, 17, false},
               {L"000888", 1, 6, true}, {L"PA0880", 0, 6, false}, {L"000001", 1, 0, false},
               {L"000777", 2, 0, false}, {L"000999", 3, 1, false}}},
      // Former names come after every current name, whatever their position.
      {L"GSH", {{L"600028", 1, 1, false}, {L"000600", 4, 0, false}}},
      // Blanks are removed. The initials of both chart commands and both indexes start with
      // "SZ"; the indexes tie on rank and keep their candidate order.
      {L"s z", {{L"03", 1, 0, false}, {L"04", 1, 0, false}, {L"399001", 1, 0, false}, {L"000001", 1, 0, false}}},
      // Nothing indexed: no security, no command.
      {L"QQ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.query));
    const std::vector<KeyboardSearchHit> hits = Search(c.query);
    EXPECT_EQ(c.shown, ShownOf(hits));
  }
  // The ties of "000001" break by type rank: Shenzhen A share (2) before the Shanghai index (3).
  const std::vector<KeyboardSearchHit> both = Search(L"000001");
  ASSERT_EQ(2u, both.size());
  EXPECT_EQ(0, both[0].market());
  EXPECT_EQ(1, both[1].market());
  EXPECT_EQ(L"平安银行", both[0].name);
}

TEST_F(KeyboardSearchTest, FormerNameAndCommandHitsCarryTheirFields) {
  Feed(RankingMarket());
  const std::vector<KeyboardSearchHit> former = Search(L"GSH");
  ASSERT_EQ(2u, former.size());
  EXPECT_FALSE(former[0].formerName);
  EXPECT_EQ(L"中国石化", former[0].name);
  EXPECT_TRUE(former[1].formerName);
  EXPECT_EQ(9, former[1].typeRank);
  EXPECT_EQ(L"国石化工", former[1].name) << "the former name that matched, not the first one";

  // Blanks alone: every command, as a code match at position 0; no security.
  std::vector<KeyboardSearchHit> hits;
  ASSERT_TRUE(mgr_->Search(L"   ", hits, db_path(), L"alice"));
  std::vector<std::wstring> codes;
  for (const KeyboardSearchHit& h : hits) {
    codes.push_back(h.code);
    EXPECT_EQ(0, h.typeRank);
    EXPECT_EQ(0u, h.id);
    EXPECT_EQ(0, h.kind);
    EXPECT_EQ(0, h.position);
  }
  EXPECT_EQ((std::vector<std::wstring>{L"03", L"04", L"06", L"60", L"61", L"63"}), codes);
  EXPECT_EQ(L"自选股", hits[2].name);
}

TEST_F(KeyboardSearchTest, RefusesBeforeTheBuildForEmptyQueriesAndWithoutEngine) {
  mgr_ = std::make_unique<KeyBoardSearchMgr>(&pinyin_, std::make_unique<FixedHistory>(&history_, &history_reads_));
  std::vector<KeyboardSearchHit> hits(1);
  EXPECT_FALSE(mgr_->Search(L"600", hits, db_path(), L"alice")) << "no index yet";
  EXPECT_EQ(1u, hits.size()) << "left untouched";
  Feed(RankingMarket());
  EXPECT_FALSE(mgr_->Search(L"", hits, db_path(), L"alice"));
  EXPECT_EQ(1u, hits.size());
  mgr_->SetEngine(nullptr);
  EXPECT_FALSE(mgr_->Search(L"600", hits, db_path(), L"alice"));
}

TEST_F(KeyboardSearchTest, FirstSecurityOfMarketZeroIsFound) {
  // Its identifier is 0: the index must not take 0 for "nothing added yet".
  Feed({{0, L"000001", 7, L"平安银行"}, {0, L"000002", 7, L"新科技"}});
  const std::vector<KeyboardSearchHit> hits = Search(L"PAYH");
  ASSERT_EQ(1u, hits.size());
  EXPECT_EQ(0u, hits[0].id);
  EXPECT_EQ(L"000001", hits[0].code);
  EXPECT_EQ(1, hits[0].kind) << "the second reading of 行 gives the initials piece PAYH";
  EXPECT_TRUE(hits[0].exact);
}

// 40 Shenzhen A shares 300001..300040, all matching "300" at the same place and rank, so their
// order is the code table's and 300035 ranks 35th.
std::vector<Listing> FortyShares() {
  std::vector<Listing> listings;
  for (int i = 1; i <= 40; ++i) {
    wchar_t code[8];
    swprintf(code, 8, L"3000%02d", i);
    listings.push_back({0, code, 7, std::wstring(L"新科技") + std::to_wstring(i)});
  }
  return listings;
}

SearchHistoryEntry Picked(int i, int64_t ts) {
  wchar_t code[8];
  swprintf(code, 8, L"3000%02d", i);
  return {0, code, std::wstring(L"新科技") + std::to_wstring(i), ts};
}

TEST_F(KeyboardSearchTest, RecentPicksAreLiftedAfterTheCommands) {
  Feed(FortyShares());
  ASSERT_EQ(L"300020", Search(L"300").back().code) << "no history: the code table's order";

  history_ = {Picked(35, 1000)};
  std::vector<KeyboardSearchHit> hits = Search(L"300");
  ASSERT_EQ(20u, hits.size());
  EXPECT_EQ(L"300035", hits[0].code);
  EXPECT_TRUE(hits[0].fromHistory);
  EXPECT_EQ(L"300001", hits[1].code);
  EXPECT_FALSE(hits[1].fromHistory);
  EXPECT_EQ(L"300019", hits[19].code);

  // With commands in front ("60", "03", "04", "06" hold a 0), the pick goes right behind them.
  hits = Search(L"0");
  ASSERT_EQ(20u, hits.size());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(0, hits[i].typeRank) << i;
  EXPECT_EQ(L"300035", hits[4].code);
  EXPECT_TRUE(hits[4].fromHistory);

  // Three are lifted and marked, newest first; the other picks follow unmarked, in rank order.
  history_ = {Picked(31, 1), Picked(32, 2), Picked(33, 3), Picked(34, 4), Picked(35, 5)};
  hits = Search(L"300");
  const std::vector<std::wstring> expected = {L"300035", L"300034", L"300033", L"300031", L"300032", L"300001"};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i], hits[i].code) << i;
    EXPECT_EQ(i < 3, hits[i].fromHistory) << i;
  }
}

TEST_F(KeyboardSearchTest, HistoryIsNotReadWhenOnlyCommandsLead) {
  Feed(FortyShares());
  history_ = {Picked(35, 1000)};
  const std::vector<KeyboardSearchHit> hits = Search(L"63");
  ASSERT_EQ(1u, hits.size());
  EXPECT_EQ(L"63", hits[0].code);
  EXPECT_EQ(0, history_reads_);
  Search(L"3000");
  EXPECT_EQ(1, history_reads_);
}

TEST_F(KeyboardSearchTest, LiftReadsTheTableOnceUntilAPickIsSaved) {
  Feed(FortyShares(), /*table_history=*/true);
  ASSERT_TRUE(InitSearchRecordDB(db_path()));
  const SearchResultItem pick = MakeItem(L"深A", 0, L"300035", L"新科技35");
  ASSERT_TRUE(SaveSearchRecord(db_path(), L"alice", pick, 5000));
  EXPECT_EQ(L"300035", Search(L"300")[0].code);

  // The rows are kept: a file gone bad after the first read changes nothing...
  {
    std::ofstream garbage(WideToUtf8(db_path()), std::ios::binary | std::ios::trunc);
    garbage << std::string(8192, '\x7F');
  }
  EXPECT_EQ(L"300035", Search(L"3000")[0].code);
  // ...until this process saves a pick, which makes the next keystroke read the table again.
  std::filesystem::remove(WideToUtf8(db_path()));
  ASSERT_TRUE(InitSearchRecordDB(db_path()));
  ASSERT_TRUE(SaveSearchRecord(db_path(), L"alice", MakeItem(L"深A", 0, L"300036", L"新科技36"), 6000));
  EXPECT_EQ(L"300036", Search(L"300")[0].code);
  EXPECT_EQ(L"300001", Search(L"300")[1].code) << "the old file's pick went with it";
  std::vector<KeyboardSearchHit> hits;
  mgr_->Search(L"300", hits, db_path(), L"bob");
  EXPECT_EQ(L"300001", hits[0].code) << "another user has no picks";
}

TEST_F(KeyboardSearchTest, GarbageHistoryFileIsSurvived) {
  Feed(FortyShares(), /*table_history=*/true);
  {
    std::ofstream garbage(WideToUtf8(db_path()), std::ios::binary);
    for (int i = 0; i < 4096; ++i) garbage.put(static_cast<char>((i * 131) & 0xFF));
  }
  const std::vector<KeyboardSearchHit> hits = Search(L"300");
  ASSERT_EQ(20u, hits.size());
  EXPECT_EQ(L"300001", hits[0].code);
  EXPECT_FALSE(hits[0].fromHistory);
}

TEST(SearchCharIndexTest, TextAboveTheBasicPlaneIndexesAsSurrogateUnits) {
  const std::wstring rare = L"\U00020000\U0002A6D6";  // two CJK Extension B characters
  SearchCharIndex index;
  index.AddToCharIndex(rare + L"X", 7);
  index.AddToCharIndex(L"X", 9);
  EXPECT_EQ(1u, index.BucketSize(0xD840)) << "the high surrogate of U+20000";
  EXPECT_EQ(1u, index.BucketSize(0xDC00));
  EXPECT_EQ(std::vector<uint32_t>{7}, index.LookupCharIndex(rare));
  EXPECT_EQ((std::vector<uint32_t>{7, 9}), index.LookupCharIndex(L"X"));
  EXPECT_EQ(u"\xDBFF\xDFFF", SearchCharIndex::ToUtf16Units(std::wstring(1, static_cast<wchar_t>(0x10FFFF))));
  EXPECT_EQ(u"\xFFFD", SearchCharIndex::ToUtf16Units(std::wstring(1, static_cast<wchar_t>(0x7FFFFFFF))));
  index.AddToCharIndex(std::wstring(L"\0\0", 2), 11);
  EXPECT_EQ(0u, index.BucketSize(0)) << "code unit 0 is never indexed";
}

TEST_F(KeyboardSearchTest, QueriesPastTheBasicPlaneFindNothingAndRunClean) {
  // The code tables are GBK: no name reaches the index with such characters.
  Feed(RankingMarket());
  for (const std::wstring& query : {std::wstring(L"\U00020000\U0002A6D6"),
                                    std::wstring(1, static_cast<wchar_t>(0x7FFFFFFF)), std::wstring(L"\xD800"),
                                    std::wstring(3, static_cast<wchar_t>(0x110000)), std::wstring(L"6\U0001F600")}) {
    EXPECT_TRUE(Search(query).empty());
  }
}

// The brute-force answer: every security one of whose forms holds the normalised query.
std::set<std::wstring> ScanAll(const std::vector<Listing>& listings, HandPinyin& pinyin, const std::wstring& query) {
  std::set<std::wstring> out;
  auto pieces_hold = [&](const std::wstring& forms) {
    for (const std::wstring& piece : KeyBoardSearchMgr::SplitWStringBySpace(forms)) {
      std::wstring upper = piece;
      for (wchar_t& ch : upper) ch = static_cast<wchar_t>(std::towupper(ch));
      if (upper.find(query) != std::wstring::npos) return true;
    }
    return false;
  };
  auto text_holds = [&](const std::wstring& text) {
    return text.find(query) != std::wstring::npos ||
           pinyin.GetCompactName(text.c_str(), true).find(query) != std::wstring::npos ||
           pieces_hold(pinyin.GetInitials(text.c_str())) || pieces_hold(pinyin.GetFullPinyin(text.c_str()));
  };
  for (const Listing& l : listings) {
    bool hit = l.code.find(query) != std::wstring::npos || text_holds(l.name);
    for (const std::wstring& f : l.former) hit = hit || text_holds(f);
    if (hit) out.insert(l.code);
  }
  return out;
}

TEST_F(KeyboardSearchTest, TypingOneCharacterAtATimeMatchesABruteForceScan) {
  std::mt19937 rng(20261218);
  const std::wstring han = L"浦发银行平安上证中国石油化工科技电力新";
  std::vector<Listing> listings;
  for (int i = 0; i < 120; ++i) {
    wchar_t code[8];
    swprintf(code, 8, L"%06d", 100000 + static_cast<int>(rng() % 900000));
    std::wstring name;
    const int len = 2 + static_cast<int>(rng() % 3);
    for (int j = 0; j < len; ++j) name += han[rng() % han.size()];
    if (rng() % 5 == 0) name.insert(1, L" ");
    Listing l{static_cast<int16_t>(rng() % 2), code, 7, name};
    if (rng() % 4 == 0) l.former.push_back(std::wstring(1, han[rng() % han.size()]) + L"新");
    listings.push_back(l);
  }
  // Codes must be unique per market for the scan to name them.
  std::set<std::wstring> seen;
  listings.erase(std::remove_if(listings.begin(), listings.end(),
                                [&](const Listing& l) { return !seen.insert(l.code).second; }),
                 listings.end());
  Feed(listings);

  const std::wstring alphabet = L"0123456789PYHSZGXKJDLANIUE行安化新";
  // Both ways of answering must pass: the suffix search, and the character index's scan with
  // its prefix cache and narrowing. Each types the same queries.
  const std::mt19937 start = rng;
  for (const bool scan_only : {false, true}) {
    SCOPED_TRACE(scan_only ? "scan" : "suffix search");
    mgr_->SetScanOnly(scan_only);
    rng = start;
    int compared = 0;
    int cached = 0;
    for (int round = 0; round < 300; ++round) {
      const int len = 1 + static_cast<int>(rng() % 6);
      std::wstring typed;
      for (int i = 0; i < len; ++i) {
        typed += alphabet[rng() % alphabet.size()];
        const std::vector<KeyboardSearchHit> hits = Search(typed);
        cached += mgr_->LastSearchUsedCachedPrefix() ? 1 : 0;
        // Typing on narrows the candidates to what the shorter query matched; the list, in its
        // order, must be the one a search that starts afresh shows.
        Search(L"~");
        EXPECT_EQ(ShownOf(Search(typed)), ShownOf(hits)) << WideToUtf8(typed);
        std::set<std::wstring> found;
        for (const KeyboardSearchHit& h : hits)
          if (h.typeRank != 0) found.insert(h.code);
        const std::set<std::wstring> expected = ScanAll(listings, pinyin_, typed);
        size_t commands = 0;
        for (const KeyboardSearchHit& h : hits) commands += h.typeRank == 0 ? 1 : 0;
        if (expected.size() + commands <= KeyBoardSearchMgr::kMaxHits) {
          EXPECT_EQ(expected, found) << WideToUtf8(typed);
          ++compared;
        } else {
          EXPECT_EQ(KeyBoardSearchMgr::kMaxHits, hits.size()) << WideToUtf8(typed);
          for (const std::wstring& code : found) EXPECT_TRUE(expected.count(code)) << WideToUtf8(typed);
        }
      }
    }
    EXPECT_GT(compared, 300);
    if (scan_only) {
      EXPECT_GT(cached, 50) << "longer queries reuse the candidates of their first three units";
    }
  }
}

TEST_F(KeyboardSearchTest, ABlanksOnlyQueryDoesNotNarrowTheNextOne) {
  Feed(FortyShares());
  const std::vector<KeyboardSearchHit> fresh = Search(L"3000");
  ASSERT_FALSE(fresh.empty());
  Search(L"   ");
  EXPECT_EQ(ShownOf(fresh), ShownOf(Search(L"3000")));
}

TEST_F(KeyboardSearchTest, FourthCharacterReusesTheThreeCharacterCandidates) {
  Feed(FortyShares());
  mgr_->SetScanOnly(true);
  Search(L"3");
  EXPECT_FALSE(mgr_->LastSearchUsedCachedPrefix());
  Search(L"30");
  Search(L"300");
  EXPECT_FALSE(mgr_->LastSearchUsedCachedPrefix());
  EXPECT_EQ(20u, Search(L"3000").size());
  EXPECT_TRUE(mgr_->LastSearchUsedCachedPrefix());
  EXPECT_EQ(L"300030", Search(L"30003")[0].code);
  EXPECT_TRUE(mgr_->LastSearchUsedCachedPrefix());
  Search(L"PA");  // under three units: the cache stays
  Search(L"300");
  EXPECT_TRUE(mgr_->LastSearchUsedCachedPrefix());
  Search(L"XKJ");
  Search(L"3000");
  EXPECT_FALSE(mgr_->LastSearchUsedCachedPrefix()) << "a query without the prefix computed afresh";
  // A rebuild drops the cache.
  Feed(FortyShares());
  Search(L"3000");
  EXPECT_FALSE(mgr_->LastSearchUsedCachedPrefix());
}

TEST_F(KeyboardSearchTest, ARebuildWhileTypingLooksAtTheNewListAgain) {
  Feed({{1, L"600001", 2, L"浦发银行"}});
  EXPECT_FALSE(Search(L"6000").empty());
  Feed({{1, L"600001", 2, L"浦发银行"}, {1, L"600002", 2, L"平安银行"}});
  std::set<std::wstring> codes;
  for (const KeyboardSearchHit& h : Search(L"60000")) codes.insert(h.code);
  EXPECT_EQ((std::set<std::wstring>{L"600001", L"600002"}), codes);
}

// The index trusts its own copy of the lists only while the store's lists stay as it was fed
// them: a list changed without a rebuild (its hooks feed no manager) is asked again.
TEST_F(KeyboardSearchTest, AStoreListChangedWithoutARebuildIsAskedAgain) {
  Feed({{1, L"600001", 2, L"浦发银行"}, {1, L"600002", 2, L"平安银行"}});
  ASSERT_EQ(1u, Search(L"600001").size());
  EXPECT_EQ(KeyBoardSearchMgr::SecurityTypeRank(2), Search(L"600001")[0].typeRank);

  engine_->SetKeyboardSearchHooks({[]() -> data_center::KeyboardSearchIndex* { return nullptr; }, nullptr});
  auto listing = [](const char* code, int16_t type, const char* name) {
    data_center::MarketCodeInfo info;
    info.sCode = code;
    info.sName = WideToAnsi(Utf8ToWide(name));
    info.shtType = type;
    return info;
  };
  engine_->UpdateMarketCodes(1, 1, "", {listing("600001", 8, "浦发银行"), listing("600002", 2, "平安银行")});
  const std::vector<KeyboardSearchHit> retyped = Search(L"600001");
  ASSERT_EQ(1u, retyped.size());
  EXPECT_EQ(KeyBoardSearchMgr::SecurityTypeRank(8), retyped[0].typeRank) << "the store's type, not the build's";

  engine_->UpdateMarketCodes(1, 1, "", {listing("600001", 8, "浦发银行")});
  EXPECT_TRUE(Search(L"600002").empty()) << "the store no longer lists the second place";
}

TEST_F(KeyboardSearchTest, HooksMakeTheProcessWideManagerAndTheEngineDestroysIt) {
  data_center::CPTDBEngine engine;
  engine.SetRoots(dir_, dir_);
  InstallKeyboardSearchHooks(engine);
  data_center::MarketCodeInfo info;
  info.sCode = "600000";
  info.sName = "PFYH";
  info.shtType = 2;
  engine.UpdateMarketCodes(1, 1, "", {info});
  KeyBoardSearchMgr* mgr = KeyBoardSearchMgr::GetInstance();
  std::vector<KeyboardSearchHit> hits;
  ASSERT_TRUE(mgr->Search(L"PFYH", hits, db_path(), L"alice"));
  EXPECT_EQ(L"600000", hits[0].code);
  EXPECT_FALSE(mgr->building());
  KeyBoardSearchMgr::DestroyInstance();
}

TEST(KeyboardSearchThreadDeathTest, FeedFromAnotherThreadFailsTheCheck) {
#if !QRVL_THREAD_CHECKS
  GTEST_SKIP() << "thread checks are compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HandPinyin pinyin;
  KeyBoardSearchMgr mgr(&pinyin);
  mgr.BeginBuild();  // binds to this thread
  data_center::MarketCodeInfo info;
  info.sCode = "600000";
  EXPECT_DEATH(std::thread([&] { mgr.BuildIndexItem(1, 0, info); }).join(), "called on the wrong thread");
  std::vector<KeyboardSearchHit> hits;
  EXPECT_DEATH(std::thread([&] { mgr.Search(L"6", hits, L"", L""); }).join(), "called on the wrong thread");
  mgr.BuildIndexItem(1, 0, info);
  mgr.EndBuildIndex();
#endif
}

}  // namespace
}  // namespace kbsearch_testing
