// The keyboard search over 6,000 generated securities against a plain full scan written from the
// ranking rules: every hit, its fields and its place in the list, for a table of queries typed
// one character at a time. Whatever indexes answer a keystroke, the list stays this one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <random>
#include <tuple>

#include "shell/keyboard_search/tests/search_fixture.h"
#include "base/tables/shared_constants.h"

namespace kbsearch_testing {
namespace large_market_order {

// What one hit shows, with everything its place in the list depends on.
struct Row {
  int market;
  std::wstring code;
  std::wstring name;
  int kind;
  int position;
  int typeRank;
  bool exact;
  bool operator==(const Row& o) const {
    return std::tie(market, code, name, kind, position, typeRank, exact) ==
           std::tie(o.market, o.code, o.name, o.kind, o.position, o.typeRank, o.exact);
  }
};
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << r.market << ":" << WideToUtf8(r.code) << " " << WideToUtf8(r.name) << " k" << r.kind << " p"
            << r.position << " t" << r.typeRank << (r.exact ? " exact" : "");
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& ch : text) ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
  return text;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& ch : text) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
  return text;
}

std::vector<std::wstring> Pieces(const std::wstring& joined) {
  std::vector<std::wstring> out;
  size_t start = 0;
  for (;;) {
    const size_t blank = joined.find(L' ', start);
    out.push_back(joined.substr(start, blank == std::wstring::npos ? std::wstring::npos : blank - start));
    if (blank == std::wstring::npos) return out;
    start = blank + 1;
  }
}

// The list the user is shown, from a scan of every security:
//  - the code first: an all-digit query at its last place in the code, any other at its first;
//    a code equal to the query is exact (position -1 when the code is all digits, else 6), any
//    other code hit ranks by how many characters it keeps to the end;
//  - then the name's text, its compact form (inner blanks gone), its initials and its full
//    pinyin, in that order, the first that holds the query deciding (kinds 3, 3, 1, 2), at the
//    query's first place in the text or in the first piece holding it; an exact one ranks 6;
//  - then the former names the same way, kinds 4-6, type rank 9;
//  - commands the same way, ranked with the securities and then put before them;
//  - for a query of letters exact hits first; then kind, position, type rank, and the order the
//    securities are met in: by listing for a one-character query, else by position, then market.
class ReferenceSearch {
 public:
  struct Security {
    int market;
    int position;
    uint32_t listing;  // market by market, in list order
    std::wstring code;
    std::wstring name;
    int typeRank;
    std::vector<std::wstring> former;
  };

  ReferenceSearch(std::vector<Security> securities, HandPinyin& pinyin)
      : securities_(std::move(securities)), pinyin_(pinyin) {}

  static int TypeRank(int type) {
    if (type == 2 || type == 4) return 1;
    if (type == 7 || type == 9 || type == 10) return 2;
    if (type == 1 || type == 6) return 3;
    if (type >= 22 && type <= 31) return 4;
    if (type >= 70 && type <= 75) return 5;
    if (type == 3) return 6;
    if (type == 8) return 7;
    return 8;
  }

  std::vector<Row> Search(const std::wstring& typed) {
    std::wstring query;
    for (wchar_t ch : typed)
      if (ch != L' ') query.push_back(ch);
    query = Upper(query);
    const bool digits = std::all_of(query.begin(), query.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    struct Ranked {
      Row row;
      uint64_t met;
      bool command;
    };
    std::vector<Ranked> all;
    for (const Security& s : securities_) {
      Row row{s.market, s.code, s.name, 0, 0, s.typeRank, false};
      const uint64_t met = query.size() == 1 ? s.listing : (uint64_t{static_cast<uint32_t>(s.position)} << 16 | static_cast<uint32_t>(s.market));
      if (MatchCode(s.code, query, digits, row) || MatchName(s.name, query, 0, row)) {
        all.push_back({row, met, false});
        continue;
      }
      for (const std::wstring& former : s.former) {
        row.typeRank = 9;
        row.name = former;
        if (MatchName(former, query, 3, row)) {
          all.push_back({row, met, false});
          break;
        }
      }
    }
    uint64_t command_order = uint64_t{1} << 40;
    for (const wchar_t* code : {L"03", L"04", L"06", L"60", L"61", L"63"}) {
      const KeyboardCommand* command = FindKeyboardCommand(code);
      if (!command) continue;
      Row row{0, command->code, command->caption, 0, 0, 0, false};
      if (MatchCode(row.code, query, digits, row) || MatchName(row.name, query, 0, row, false))
        all.push_back({row, command_order++, true});
    }
    std::stable_sort(all.begin(), all.end(), [digits](const Ranked& a, const Ranked& b) {
      if (!digits && a.row.exact != b.row.exact) return a.row.exact;
      return std::tie(a.row.kind, a.row.position, a.row.typeRank, a.met) <
             std::tie(b.row.kind, b.row.position, b.row.typeRank, b.met);
    });
    if (all.size() > KeyBoardSearchMgr::kMaxHits) all.resize(KeyBoardSearchMgr::kMaxHits);
    std::stable_partition(all.begin(), all.end(), [](const Ranked& r) { return r.command; });
    std::vector<Row> rows;
    for (const Ranked& r : all) rows.push_back(r.row);
    return rows;
  }

 private:
  static bool MatchCode(const std::wstring& code, const std::wstring& query, bool digits, Row& row) {
    const size_t at = digits ? code.rfind(query) : code.find(query);
    if (at == std::wstring::npos) return false;
    row.kind = 0;
    if (Upper(code) == query) {
      row.exact = true;
      row.position = std::all_of(code.begin(), code.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }) ? -1 : 6;
    } else {
      row.position = static_cast<int>(code.size() - at);
    }
    return true;
  }

  bool MatchName(const std::wstring& text, const std::wstring& query, int offset, Row& row, bool compact = true) {
    auto found = [&](int kind, size_t at, bool exact) {
      row.kind = kind + offset;
      row.exact = exact;
      row.position = exact ? 6 : static_cast<int>(at);
      return true;
    };
    auto in_text = [&](const std::wstring& in) {
      const size_t at = in.find(query);
      return at != std::wstring::npos && found(3, at, Upper(in) == query);
    };
    auto in_pieces = [&](const std::wstring& joined, int kind) {
      if (joined.empty()) return false;
      for (const std::wstring& piece : Pieces(joined)) {
        const std::wstring upper = Upper(piece);
        const size_t at = upper.find(query);
        if (at != std::wstring::npos) return found(kind, at, upper == query);
      }
      return false;
    };
    if (in_text(text)) return true;
    const size_t first = text.find_first_not_of(L' ');
    const bool inner_blank = first != std::wstring::npos &&
                             text.substr(first, text.find_last_not_of(L' ') - first + 1).find_first_of(L" \u3000") !=
                                 std::wstring::npos;
    const Forms& forms = FormsOf(text);
    if (compact && inner_blank && !forms.compact.empty() && in_text(forms.compact)) return true;
    return in_pieces(forms.initials, 1) || in_pieces(forms.pinyin, 2);
  }

  // The pinyin tables' answers for a text, asked once.
  struct Forms {
    std::wstring compact, initials, pinyin;
  };
  const Forms& FormsOf(const std::wstring& text) {
    auto it = forms_.find(text);
    if (it == forms_.end()) {
      Forms f{pinyin_.GetCompactName(text.c_str(), true), pinyin_.GetInitials(text.c_str()),
              pinyin_.GetFullPinyin(text.c_str())};
      it = forms_.emplace(text, std::move(f)).first;
    }
    return it->second;
  }

  std::vector<Security> securities_;
  HandPinyin& pinyin_;
  std::map<std::wstring, Forms> forms_;
};

// 6,000 securities over both exchanges and the sector list, with the types, names and codes a
// market has: digit codes, letter codes, names with a blank or Latin letters, former names.
std::vector<Listing> GeneratedMarket() {
  std::mt19937 rng(184);
  const std::wstring han = L"浦发银行平安上证指数深成中国石油化工科技电力新排名涨幅沪市自选股";
  const int16_t sh_types[] = {2, 2, 2, 2, 1, 70, 4};
  const int16_t sz_types[] = {7, 7, 7, 9, 6, 3, 8, 10};
  std::vector<Listing> listings;
  for (int i = 0; i < 6000; ++i) {
    std::wstring name;
    const int len = 2 + static_cast<int>(rng() % 4);
    for (int k = 0; k < len; ++k) name.push_back(han[rng() % han.size()]);
    switch (rng() % 12) {
      case 0: name.insert(1, L" "); break;
      case 1: name += L"A"; break;
      case 2: name += L"pa"; break;
      default: break;
    }
    wchar_t code[16];
    Listing l;
    if (i % 20 == 19) {
      l.market = 8;
      l.type = 22;
      if (i % 40 == 39) swprintf(code, 16, L"PA%04d", i / 40);
      else swprintf(code, 16, L"88%04d", i / 40);
    } else if (i % 2 == 0) {
      l.market = 1;
      l.type = sh_types[rng() % (sizeof sh_types / sizeof sh_types[0])];
      swprintf(code, 16, L"%06d", 600000 + i);
    } else {
      l.market = 0;
      l.type = sz_types[rng() % (sizeof sz_types / sizeof sz_types[0])];
      swprintf(code, 16, L"%06d", i);
    }
    l.code = code;
    l.name = name;
    if (rng() % 10 == 0) l.former.push_back(std::wstring(1, han[rng() % han.size()]) + L"工新");
    listings.push_back(l);
  }
  return listings;
}

class LargeMarketOrderTest : public SearchFixture {
 protected:
  // The securities as the store lists them for the search, with the former names it gave.
  std::vector<ReferenceSearch::Security> Listed() {
    std::vector<ReferenceSearch::Security> out;
    uint32_t listing = 0;
    for (int market : {0, 1, 3, 8}) {
      for (uint32_t p = 0;; ++p) {
        const data_center::MarketCodeInfo* info = engine_->GetMarketInfo(market, p);
        if (!info) break;
        ReferenceSearch::Security s{market, static_cast<int>(p), listing++, AnsiToWide(info->sCode),
                                    AnsiToWide(info->sName), ReferenceSearch::TypeRank(info->shtType), {}};
        for (const data_center::FormerNameEntry& former : info->vFormerNames) s.former.push_back(AnsiToWide(former.sName));
        out.push_back(std::move(s));
      }
    }
    return out;
  }
};

TEST_F(LargeMarketOrderTest, EveryKeystrokeShowsTheListOfAFullScan) {
  const std::vector<Listing> listings = GeneratedMarket();
  Feed(listings);
  const std::vector<ReferenceSearch::Security> listed = Listed();
  ASSERT_EQ(listings.size(), listed.size()) << "every generated security is searchable";
  ReferenceSearch reference(listed, pinyin_);

  const wchar_t* const queries[] = {
      // Codes typed in full, in part, and by their last digits.
      L"600010", L"000123", L"001", L"60", L"99", L"0", L"5",
      // Letter codes and their mixed-case forms.
      L"PA0012", L"pa00", L"88",
      // Initials, full pinyin and their mixed case.
      L"PFYH", L"zgsh", L"ZhongGuo", L"xing", L"hang", L"P", L"a", L"PA",
      // Chinese names, whole and in part; a name with a blank typed without it.
      L"中国石油", L"银行", L"行", L"工新", L"新",
      // Blanks are dropped from the query.
      L"s z", L"6 0 1",
      // Nothing holds them.
      L"QQ", L"中Q", L"~",
      // Longer than any code or name.
      L"6000100", L"PFYHPFYHPFYHPFYH",
  };
  // Both ways of answering give one list: the indexes, and the scan they fall back to.
  for (const bool scan_only : {false, true}) {
    SCOPED_TRACE(scan_only ? "scan" : "indexes");
    mgr_->SetScanOnly(scan_only);
    for (const wchar_t* query : queries) {
      const std::wstring full = query;
      for (size_t n = 1; n <= full.size(); ++n) {
        const std::wstring typed = full.substr(0, n);
        SCOPED_TRACE(WideToUtf8(typed));
        std::vector<KeyboardSearchHit> hits;
        const bool any = mgr_->Search(typed, hits, db_path(), L"alice");
        std::vector<Row> shown;
        for (const KeyboardSearchHit& h : hits)
          shown.push_back({h.typeRank == 0 ? 0 : h.market(), h.code, h.name, h.kind, h.position, h.typeRank, h.exact});
        const std::vector<Row> expected = reference.Search(typed);
        EXPECT_EQ(expected, shown);
        EXPECT_EQ(!expected.empty(), any);
      }
    }
  }
}

// What the list shows, in the reference's terms.
std::vector<Row> Shown(const std::vector<KeyboardSearchHit>& hits) {
  std::vector<Row> shown;
  for (const KeyboardSearchHit& h : hits)
    shown.push_back({h.typeRank == 0 ? 0 : h.market(), h.code, h.name, h.kind, h.position, h.typeRank, h.exact});
  return shown;
}

// Securities drawn from the whole market, each typed by its code, its initials and its name,
// every prefix of one to six characters: the places the indexes keep apart (a code's last
// digits, a second reading's initials, a name's inner characters) are met wherever the draw
// falls, not only where a hand-picked query looks.
TEST_F(LargeMarketOrderTest, SampledCodesInitialsAndNamesShowTheListOfAFullScanAtEveryPrefix) {
  const std::vector<Listing> listings = GeneratedMarket();
  Feed(listings);
  const std::vector<ReferenceSearch::Security> listed = Listed();
  ASSERT_EQ(listings.size(), listed.size());
  ReferenceSearch reference(listed, pinyin_);

  std::mt19937 rng(7202);
  std::vector<std::wstring> typed;
  for (int i = 0; i < 20; ++i) {
    const ReferenceSearch::Security& s = listed[rng() % listed.size()];
    typed.push_back(s.code);
    const std::wstring initials = Pieces(pinyin_.GetInitials(s.name.c_str())).back();
    // Initials typed in lower case half of the time: the search is blind to case.
    typed.push_back(i % 2 ? initials : Lower(initials));
    typed.push_back(s.name);
    if (!s.former.empty()) typed.push_back(s.former[0]);
  }
  // Near misses that part from every text after a few characters, and texts nothing holds.
  typed.insert(typed.end(), {L"6000Z9", L"PA00Q", L"浦发Q银", L"ZZZZZZ", L"9X", L"银行行行行行"});

  for (const std::wstring& full : typed) {
    for (size_t n = 1; n <= std::min<size_t>(full.size(), 6); ++n) {
      const std::wstring text = full.substr(0, n);
      SCOPED_TRACE(WideToUtf8(text));
      std::vector<KeyboardSearchHit> hits;
      const bool any = mgr_->Search(text, hits, db_path(), L"alice");
      const std::vector<Row> expected = reference.Search(text);
      EXPECT_EQ(expected, Shown(hits));
      EXPECT_EQ(!expected.empty(), any);
    }
  }
}

}  // namespace large_market_order
}  // namespace kbsearch_testing
