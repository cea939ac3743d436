/*
 * Answers keyboard queries over an in-memory index of securities plus a fixed set of commands. A
 * build runs BeginBuildIndex, AddStock for each security, then EndBuildIndex; AddStock ignores
 * anything outside that bracket. Search takes candidate ids from the character index, confirms and
 * scores each against the stored code and name forms, adds the commands, orders the best hits and
 * lets recent picks move up. Matches of the last query are remembered so that a longer query tests
 * fewer securities. All of this state belongs to one thread, and Search also needs an engine from
 * SetEngine.
 */
#include "app/shell/keyboard_search/keyboard_search_mgr.h"

#include <algorithm>
#include <cwctype>
#include <tuple>
#include <utility>

#include "app/shell/keyboard_search/search_char_index.h"
#include "base/tables/shared_constants.h"
#include "base/text/encoding.h"
#include "data_center/pinyin/py_name_mgr.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/singletons/singleton_resets.h"
#include "src/logmgr/fw_log.h"
#include "win32/clock.h"

namespace {

constexpr const wchar_t* kCommandCodes[] = {L"03", L"04", L"06", L"60", L"61", L"63"};

KeyBoardSearchMgr* g_instance = nullptr;

// Converts one character at a time, so the length never changes; EqualsIgnoringCase can therefore
// reject on size before it copies either string.
std::wstring Upper(std::wstring text) {
  for (wchar_t& ch : text) ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
  return text;
}

bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && Upper(a) == Upper(b);
}

// A blank or an ideographic space inside the text, once the ends are trimmed.
bool HasInnerBlank(const std::wstring& text) {
  // Text made only of blanks has no inside and gives false. Only plain blanks are trimmed, so an
  // ideographic space at either end still counts as inner.
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return false;
  const size_t last = text.find_last_not_of(L' ');
  const std::wstring inner = text.substr(first, last - first + 1);
  return inner.find_first_of(L" \u3000") != std::wstring::npos;
}

// The history reader of the program: the newest rows of the table, kept in memory until this
// process saves a pick, another user or file is asked for, or the engine's lists change.
class TableSearchHistory : public ISearchHistorySource {
 public:
  // The returned reference points at the cached rows, which the next call may clear and refill, so
  // callers copy what they want to keep.
  const std::vector<SearchHistoryEntry>& Recent(const std::wstring& db_path, const std::wstring& user,
                                                const data_center::CPTDBEngine& engine) override {
    // The generation is read before the table. If it moves on during the load, the older value is
    // the one stored, and the next call reads again.
    const uint64_t generation = SearchRecordGeneration();
    if (!loaded_ || db_path != path_ || user != user_ || generation != generation_) {
      rows_.clear();
      // A failed read keeps the rows read before it, as the search goes on.
      LoadSearchHistory(db_path, user, engine, rows_);
      // Set whatever the load returned: a failed read is not retried on every search, only after
      // Invalidate or a change of path, user or generation.
      loaded_ = true;
      path_ = db_path;
      user_ = user;
      generation_ = generation;
    }
    return rows_;
  }
  void Invalidate() override { loaded_ = false; }

 private:
  bool loaded_ = false;
  std::wstring path_;
  std::wstring user_;
  uint64_t generation_ = 0;
  std::vector<SearchHistoryEntry> rows_;
};

}  // namespace

QRVL_SINGLETON_RESET("KeyBoardSearchMgr", platform::ResetLayer::kApplication,
                     [] { KeyBoardSearchMgr::DestroyInstance(); });

KeyBoardSearchMgr* KeyBoardSearchMgr::GetInstance() {
  if (!g_instance) g_instance = new KeyBoardSearchMgr();
  return g_instance;
}

void KeyBoardSearchMgr::DestroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

// The engine gets two callbacks and no pointer. The manager is thus created on the first obtain,
// and an obtain after destroy builds a new one, whose index is empty until the next build.
void InstallKeyboardSearchHooks(data_center::CPTDBEngine& engine) {
  data_center::KeyboardSearchHooks hooks;
  hooks.obtain = []() -> data_center::KeyboardSearchIndex* { return KeyBoardSearchMgr::GetInstance(); };
  hooks.destroy = [] { KeyBoardSearchMgr::DestroyInstance(); };
  engine.SetKeyboardSearchHooks(std::move(hooks));
}

// Both arguments are optional: null selects the shared pinyin manager and the table-backed
// history. The pinyin manager has to be set before the body runs, because CommandForms uses it.
KeyBoardSearchMgr::KeyBoardSearchMgr(PyNameMgr* pinyin, std::unique_ptr<ISearchHistorySource> history)
    : pinyin_(pinyin ? pinyin : PyNameMgr::GetInstance()),
      history_(history ? std::move(history) : std::make_unique<TableSearchHistory>()) {
  // Made on whichever thread first asks; it belongs to the thread that then feeds or searches.
  QRVL_DETACH_FROM_THREAD(ui_thread_);
  for (const wchar_t* code : kCommandCodes) {
    const KeyboardCommand* command = FindKeyboardCommand(code);
    // A code missing from the command table is left out. Both maps are filled together under the
    // same key, which is why SearchCommands can use at() on the forms.
    if (!command) continue;
    KeyboardSearchHit hit;
    hit.typeRank = 0;
    hit.code = command->code;
    hit.name = command->caption;
    commands_[hit.code] = hit;
    command_forms_[hit.code] = CommandForms(hit.name);
  }
}

KeyBoardSearchMgr::~KeyBoardSearchMgr() = default;

// Maps a security type to its place among hits that tie on kind and position; lower comes first.
// Securities get 1 to 8, which leaves 0 to mark commands and 9 for matches by a former name.
// LiftHistory depends on 0 meaning a command and nothing else.
int KeyBoardSearchMgr::SecurityTypeRank(int16_t type) {
  switch (type) {
    case 2: case 4: return 1;
    case 7: case 9: case 10: return 2;
    case 1: case 6: return 3;
    case 3: return 6;
    case 8: return 7;
    default:
      if (type >= 22 && type <= 31) return 4;
      if (type >= 70 && type <= 75) return 5;
      return 8;
  }
}

// Only ASCII digits count. Empty text gives true, so a query of blanks alone is handled as a digit
// query.
bool KeyBoardSearchMgr::IsAllDigits(const std::wstring& text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t ch) { return ch >= L'0' && ch <= L'9'; });
}

// Empty pieces are kept: "A  B" with two blanks gives "A", "" and "B", and a trailing blank gives
// a last empty piece. Empty text gives no pieces at all.
std::vector<std::wstring> KeyBoardSearchMgr::SplitWStringBySpace(const std::wstring& text) {
  std::vector<std::wstring> pieces;
  if (text.empty()) return pieces;
  size_t start = 0;
  for (;;) {
    const size_t blank = text.find(L' ', start);
    pieces.push_back(text.substr(start, blank == std::wstring::npos ? std::wstring::npos : blank - start));
    if (blank == std::wstring::npos) break;
    start = blank + 1;
  }
  return pieces;
}

void KeyBoardSearchMgr::SetEngine(data_center::CPTDBEngine* engine) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  // A candidate for which the old engine had no entry was never marked as matched. Keeping the
  // narrowing would wrongly shut it out of searches on the new engine.
  engine_ = engine;
  ForgetNarrowing();
}

// Clears the marks through the list of marked ids instead of walking every security. The bounds
// test covers ids whose lists have since gone or shrunk.
void KeyBoardSearchMgr::ForgetNarrowing() {
  for (uint32_t id : narrow_ids_) {
    const uint32_t market = id & 0xFFFF;
    const uint32_t position = id >> 16;
    if (market < securities_.size() && position < securities_[market].size())
      securities_[market][position].lastMatched = false;
  }
  narrow_ids_.clear();
  narrow_query_.clear();
  narrowing_valid_ = false;
}

void KeyBoardSearchMgr::BeginBuildIndex() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  if (!index_) index_ = std::make_unique<SearchCharIndex>();
  index_->ClearCharIndex();
  ForgetNarrowing();
  securities_.clear();
  // SyncHistory skips its work when the picks equal the ranked ones. Emptying them here makes it
  // rank the newly built securities even if the history itself has not changed.
  ranked_history_.clear();
  history_->Invalidate();
  building_ = true;
  begin_tick_ = GetTickCount();
}

void KeyBoardSearchMgr::EndBuildIndex() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  building_ = false;
  // A search made during the build set its marks before the later stocks were added. Those stocks
  // were never tested by it, so its result must not narrow the next query.
  ForgetNarrowing();
}

// Feeds every searchable spelling of one name to the index under |id| and returns the same
// spellings for MatchSearchText. The two have to agree: a form stored here but not indexed would
// never become a candidate.
KeyBoardSearchMgr::Forms KeyBoardSearchMgr::IndexSearchText(const std::wstring& text, uint32_t id) {
  Forms forms;
  forms.text = text;
  index_->AddToCharIndex(text, id);
  if (HasInnerBlank(text)) {
    const std::wstring compact = pinyin_->GetCompactName(text.c_str(), true);
    if (!compact.empty()) {
      index_->AddToCharIndex(compact, id);
      forms.compact = compact;
    }
  }
  std::vector<std::wstring> initials;
  for (const std::wstring& piece : SplitWStringBySpace(pinyin_->GetInitials(text.c_str()))) {
    index_->AddToCharIndex(piece, id);
    initials.push_back(Upper(piece));
  }
  JoinPieces(initials, forms.initials, forms.initialStarts);
  const std::wstring pinyin = Upper(pinyin_->GetFullPinyin(text.c_str()));
  index_->AddToCharIndex(pinyin, id);
  JoinPieces(SplitWStringBySpace(pinyin), forms.pinyin, forms.pinyinStarts);
  SetMasks(forms);
  return forms;
}

// Sets one bit for the low six bits of each character. Different characters can share a bit: '0'
// (48) and 'p' (112) both give bit 48. A missing bit therefore proves a character absent, while a
// present one proves nothing, and the string search still has to follow.
uint64_t KeyBoardSearchMgr::CharMask(const std::wstring& text) {
  uint64_t mask = 0;
  for (wchar_t ch : text) mask |= uint64_t{1} << (static_cast<uint32_t>(ch) & 63u);
  return mask;
}

void KeyBoardSearchMgr::SetMasks(Forms& forms) {
  forms.textMask = CharMask(forms.text);
  forms.compactMask = CharMask(forms.compact);
  forms.initialsMask = CharMask(forms.initials);
  forms.pinyinMask = CharMask(forms.pinyin);
}

// Packs the pieces into one string so that a single find covers them all. "ZGPA" and "ZHPA" become
// nine characters with starts 0 and 5, the break sitting at 4.
void KeyBoardSearchMgr::JoinPieces(const std::vector<std::wstring>& pieces, std::wstring& joined,
                                   std::vector<uint32_t>& starts) {
  joined.clear();
  starts.clear();
  for (const std::wstring& piece : pieces) {
    // Tests the starts, not the joined text, so that an empty first piece is still followed by its
    // break and the offsets stay right.
    if (!starts.empty()) joined.push_back(kPieceBreak);
    starts.push_back(static_cast<uint32_t>(joined.size()));
    joined += piece;
  }
}

// Builds the same forms as IndexSearchText without touching the index: commands are few, and
// SearchCommands tries each of them on every query.
KeyBoardSearchMgr::Forms KeyBoardSearchMgr::CommandForms(const std::wstring& caption) const {
  Forms forms;
  forms.text = caption;
  JoinPieces(SplitWStringBySpace(Upper(pinyin_->GetInitials(caption.c_str()))), forms.initials,
             forms.initialStarts);
  JoinPieces(SplitWStringBySpace(Upper(pinyin_->GetFullPinyin(caption.c_str()))), forms.pinyin,
             forms.pinyinStarts);
  SetMasks(forms);
  return forms;
}

void KeyBoardSearchMgr::AddStock(int market, int position, const data_center::MarketCodeInfo& entry) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  if (!building_ || market < 0 || position < 0 || !index_) return;
  const auto m = static_cast<uint16_t>(market);
  const auto p = static_cast<uint16_t>(position);
  // The id holds the position in the upper 16 bits and the market in the lower: market 1, position
  // 2 gives 0x00020001. FindSecurity, ForgetNarrowing and Search take it apart the same way.
  const uint32_t id = (static_cast<uint32_t>(p) << 16) | m;
  if (securities_.size() <= m) securities_.resize(m + 1u);
  std::vector<Security>& list = securities_[m];
  // Positions may arrive in any order. The slots skipped over are not marked present, and
  // FindSecurity answers null for them.
  if (list.size() <= p) list.resize(p + 1u);
  Security& security = list[p];
  // Starts from a blank record, since a second add at the same position would otherwise append to
  // the former names of the first.
  security = Security();
  security.present = true;
  security.code = AnsiToWide(entry.sCode);
  security.codeMask = CharMask(security.code);
  index_->AddToCharIndex(security.code, id);
  security.name = IndexSearchText(AnsiToWide(entry.sName), id);
  for (const data_center::FormerNameEntry& former : entry.vFormerNames)
    security.former.push_back(IndexSearchText(AnsiToWide(former.sName), id));
}

const KeyBoardSearchMgr::Security* KeyBoardSearchMgr::FindSecurity(uint32_t id) const {
  const uint32_t market = id & 0xFFFF;
  const uint32_t position = id >> 16;
  if (market >= securities_.size() || position >= securities_[market].size()) return nullptr;
  const Security& security = securities_[market][position];
  return security.present ? &security : nullptr;
}

// One hit while the search ranks it: numbers and pointers into the manager's texts, so that
// thousands of candidates sort and move cheaply; the texts are copied for the final 20 only.
struct KeyBoardSearchMgr::RankedHit {
  uint32_t id = 0;
  int kind = 0;
  int position = 0;
  int typeRank = 3;
  bool exact = false;
  bool formerName = false;
  bool fromHistory = false;
  uint32_t seq = 0;  // order of discovery: the tie-break a stable sort would keep
  int historyRank = -1;  // set by the lift, once the recent picks are known
  const std::wstring* code = nullptr;
  const std::wstring* name = nullptr;
  const Forms* forms = nullptr;  // the security's matched text; null for a command
};

// The display order: for a digit query by kind, position and type rank; for letters exact
// matches first. Discovery order breaks ties, as a stable sort would keep them.
bool KeyBoardSearchMgr::RanksBefore(const RankedHit& a, const RankedHit& b, bool digits) {
  // Only letter queries put exactness first. For digits the position does that work, as
  // SetCodeMatch gives an exact numeric code -1, ahead of any other position.
  if (!digits && a.exact != b.exact) return a.exact;
  return std::tie(a.kind, a.position, a.typeRank, a.seq) < std::tie(b.kind, b.position, b.typeRank, b.seq);
}

bool KeyBoardSearchMgr::MatchSearchText(const Forms& forms, const std::wstring& query, uint64_t query_mask,
                                        int former_index, RankedHit& hit) {
  // Kinds 1 to 3 belong to the current name and 4 to 6 to a former one, so at equal exactness any
  // current-name match precedes any former-name match. Only the sign of |former_index| matters
  // here.
  const int offset = former_index >= 0 ? 3 : 0;
  auto found = [&](int kind, size_t p, bool exact) {
    hit.forms = &forms;
    hit.name = &forms.text;
    hit.kind = kind + offset;
    hit.exact = exact;
    hit.position = exact ? 6 : static_cast<int>(p);
    return true;
  };
  auto in_text = [&](const std::wstring& in, int kind) {
    const size_t p = in.find(query);
    return p != std::wstring::npos && found(kind, p, EqualsIgnoringCase(in, query));
  };
  // The earliest match in the joined pieces lies in the first piece that holds the query; a
  // query holding the break itself is looked for piece by piece.
  auto in_pieces = [&](const std::wstring& joined, const std::vector<uint32_t>& starts, int kind) {
    if (starts.empty()) return false;
    if (query.find(kPieceBreak) == std::wstring::npos) {
      const size_t at = joined.find(query);
      if (at == std::wstring::npos) return false;
      // upper_bound finds the first start beyond the match, and the piece before it holds the
      // match. With starts 0 and 5, a match at 6 lies in piece 1 at offset 1. The match is exact
      // if it begins its piece and fills it up to the next break.
      const size_t piece = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
      const size_t end = piece + 1 < starts.size() ? starts[piece + 1] - 1 : joined.size();
      const size_t p = at - starts[piece];
      return found(kind, p, p == 0 && end - starts[piece] == query.size());
    }
    for (size_t i = 0; i < starts.size(); ++i) {
      const size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : joined.size();
      if (in_text(joined.substr(starts[i], end - starts[i]), kind)) return true;
    }
    return false;
  };
  // The first form that matches decides the kind. A name holding the query as written gets kind 3
  // even if its initials, kind 1, hold it too.
  if (MayHold(forms.textMask, query_mask) && in_text(forms.text, 3)) return true;
  if (!forms.compact.empty() && MayHold(forms.compactMask, query_mask) && in_text(forms.compact, 3)) return true;
  if (MayHold(forms.initialsMask, query_mask) && in_pieces(forms.initials, forms.initialStarts, 1)) return true;
  return MayHold(forms.pinyinMask, query_mask) && in_pieces(forms.pinyin, forms.pinyinStarts, 2);
}

namespace {

// Where |query| lies in |code|: the last place for an all-digit query, else the first.
size_t FindInCode(const std::wstring& code, const std::wstring& query, bool digits) {
  return digits ? code.rfind(query) : code.find(query);
}

// The position is the distance from the match to the end of the code, so matches nearer the tail
// sort first. In "600123" the query "23" is found at 4 and gives 2, while "600" is found at 0 and
// gives 6. Taking the last place for digits keeps this distance smallest: "12" in "1212" gives 2,
// not 4.
template <typename Hit>
void SetCodeMatch(Hit& hit, const std::wstring& code, const std::wstring& query, size_t p) {
  hit.kind = 0;
  if (EqualsIgnoringCase(code, query)) {
    hit.exact = true;
    hit.position = KeyBoardSearchMgr::IsAllDigits(code) ? -1 : 6;
  } else {
    hit.position = static_cast<int>(code.size() - p);
  }
}

}  // namespace

void KeyBoardSearchMgr::SearchCommands(const std::wstring& query, uint64_t query_mask, bool digits,
                                       std::vector<RankedHit>& hits) const {
  for (const auto& [code, command] : commands_) {
    const Forms& forms = command_forms_.at(code);
    RankedHit hit;
    hit.typeRank = 0;
    hit.code = &command.code;
    hit.name = &command.name;
    const size_t p = FindInCode(code, query, digits);
    if (p != std::wstring::npos) {
      SetCodeMatch(hit, code, query, p);
      hits.push_back(hit);
      continue;
    }
    if (MatchSearchText(forms, query, query_mask, -1, hit)) {
      // SyncHistory ranks the forms of securities only. A null here makes LiftHistory compare a
      // command's name with the picks instead.
      hit.forms = nullptr;
      hits.push_back(hit);
    }
  }
}

bool KeyBoardSearchMgr::LastSearchUsedCachedPrefix() const {
  return index_ && index_->last_lookup_cached();
}

// Gives each security name, current or former, the index of its newest pick, or -1. The walk over
// all securities is paid only when the picks change, and each search then just reads the number.
void KeyBoardSearchMgr::SyncHistory(const std::vector<SearchHistoryEntry>& entries) {
  auto same = [](const SearchHistoryEntry& a, const SearchHistoryEntry& b) {
    return a.timestamp == b.timestamp && a.name == b.name;
  };
  std::vector<SearchHistoryEntry> sorted = entries;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const SearchHistoryEntry& a, const SearchHistoryEntry& b) { return a.timestamp > b.timestamp; });
  if (sorted.size() == ranked_history_.size() &&
      std::equal(sorted.begin(), sorted.end(), ranked_history_.begin(), same))
    return;
  ranked_history_ = std::move(sorted);
  std::map<std::wstring, int> first;
  // emplace keeps the first entry of a name. Picks A, B, A from newest to oldest give A rank 0 and
  // B rank 1, and no name gets rank 2.
  for (size_t e = 0; e < ranked_history_.size(); ++e) first.emplace(ranked_history_[e].name, static_cast<int>(e));
  auto rank = [&](Forms& forms) {
    const auto it = first.find(forms.text);
    forms.historyRank = it == first.end() ? -1 : it->second;
  };
  for (std::vector<Security>& market : securities_) {
    for (Security& security : market) {
      if (!security.present) continue;
      rank(security.name);
      for (Forms& former : security.former) rank(former);
    }
  }
}

bool KeyBoardSearchMgr::Search(const std::wstring& raw_query, std::vector<KeyboardSearchHit>& hits,
                               const std::wstring& db_path, const std::wstring& user) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  // An early return leaves the caller's |hits| as they were; they are cleared only once a search
  // has run to its end.
  if (!index_ || raw_query.empty() || !engine_) return false;
  std::wstring query;
  for (wchar_t ch : raw_query)
    if (ch != L' ') query.push_back(ch);
  query = Upper(query);
  const bool digits = IsAllDigits(query);
  const uint64_t query_mask = CharMask(query);

  std::vector<uint32_t> candidates = index_->LookupCharIndex(query);
  // Any text that holds the new query also holds every part of it. If the last query is such a
  // part, a security that failed it cannot match now: after "60", the query "600" needs to test
  // only the hits of "60".
  if (narrowing_valid_ && query.find(narrow_query_) != std::wstring::npos) {
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [this](uint32_t id) {
                                      const Security* s = FindSecurity(id);
                                      // An id without a record stays in the list, so that the loop
                                      // below logs it instead of dropping it silently.
                                      return s && !s->lastMatched;
                                    }),
                     candidates.end());
  }
  std::vector<const data_center::MarketCodeInfo*> entries;
  // The loop reads entries[c] as the answer for candidates[c], so the candidates must be narrowed
  // before this call and left alone after it.
  engine_->GetMarketInfos(candidates, entries);
  std::vector<RankedHit> found;
  found.reserve(candidates.size() + commands_.size());
  for (size_t c = 0; c < candidates.size(); ++c) {
    const uint32_t id = candidates[c];
    const Security* s = FindSecurity(id);
    const int market = static_cast<int>(id & 0xFFFF);
    const uint32_t position = id >> 16;
    const data_center::MarketCodeInfo* entry = entries[c];
    if (!entry || !s) {
      fw::log::LogError("[KeyBoardSearchMgr] [keyboarddebug] failed to get stock info!!! market[%d], index[%d]",
                        market, static_cast<int>(position));
      continue;
    }
    RankedHit hit;
    hit.id = id;
    hit.code = &s->code;
    hit.typeRank = SecurityTypeRank(entry->shtType);
    hit.seq = static_cast<uint32_t>(found.size());
    const size_t p = MayHold(s->codeMask, query_mask) ? FindInCode(s->code, query, digits) : std::wstring::npos;
    if (p != std::wstring::npos) {
      SetCodeMatch(hit, s->code, query, p);
      hit.name = &s->name.text;
      hit.forms = &s->name;
      found.push_back(hit);
      continue;
    }
    if (MatchSearchText(s->name, query, query_mask, -1, hit)) {
      found.push_back(hit);
      continue;
    }
    // Rank 9 lies behind every rank SecurityTypeRank can return. One former name is enough, so a
    // security appears at most once among the hits.
    hit.typeRank = 9;
    hit.formerName = true;
    for (size_t i = 0; i < s->former.size(); ++i) {
      if (MatchSearchText(s->former[i], query, query_mask, static_cast<int>(i), hit)) {
        found.push_back(hit);
        break;
      }
    }
  }
  // The old marks were needed for the narrowing above and are dropped only now, before the new
  // ones are set. Commands join |found| after this loop: their id stays 0, which would mark the
  // security at market 0, position 0.
  ForgetNarrowing();
  for (const RankedHit& hit : found) {
    securities_[hit.id & 0xFFFF][hit.id >> 16].lastMatched = true;
    narrow_ids_.push_back(hit.id);
  }
  // Every text holds the empty query of a blanks-only input, so it can narrow nothing.
  narrow_query_ = query;
  narrowing_valid_ = !query.empty();
  SearchCommands(query, query_mask, digits, found);
  // Commands were added with sequence 0. Numbering everything again gives each hit its own
  // tie-break, which makes the order complete and repeatable.
  for (size_t i = 0; i < found.size(); ++i) found[i].seq = static_cast<uint32_t>(i);

  // The display order is needed only for the first n; the rest only has to stay behind them.
  const auto before = [digits](const RankedHit& a, const RankedHit& b) { return RanksBefore(a, b, digits); };
  const size_t n = std::min(found.size(), kMaxHits);
  if (found.size() > n) std::nth_element(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), found.end(), before);
  std::sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), before);

  LiftHistory(found, n, digits, db_path, user);

  hits.clear();
  for (size_t i = 0; i < n; ++i) {
    const RankedHit& r = found[i];
    KeyboardSearchHit hit;
    hit.kind = r.kind;
    hit.typeRank = r.typeRank;
    hit.exact = r.exact;
    hit.formerName = r.formerName;
    hit.id = r.id;
    hit.position = r.position;
    hit.code = *r.code;
    hit.name = *r.name;
    hit.fromHistory = r.fromHistory;
    hits.push_back(std::move(hit));
  }
  return n != 0;
}

// The first n hits are in display order; the others are all ranked below them, in no order.
void KeyBoardSearchMgr::LiftHistory(std::vector<RankedHit>& hits, size_t n, bool digits,
                                    const std::wstring& db_path, const std::wstring& user) {
  const auto first_n = hits.begin() + static_cast<std::ptrdiff_t>(n);
  // Commands within the first n go to the front and stay there; |c| counts them, and everything
  // below works only behind that point.
  const auto commands_end =
      std::stable_partition(hits.begin(), first_n, [](const RankedHit& h) { return h.typeRank == 0; });
  size_t c = static_cast<size_t>(commands_end - hits.begin());
  if (c >= n) return;  // only commands lead: no reason to read the history

  // The whole list takes part from here, not just the first n, so a recent pick ranked far down
  // can still reach the visible hits.
  const std::vector<SearchHistoryEntry>& entries = history_->Recent(db_path, user, *engine_);
  if (entries.empty()) return;
  SyncHistory(entries);
  for (RankedHit& h : hits) {
    if (h.forms) {
      h.historyRank = h.forms->historyRank;
      continue;
    }
    for (size_t e = 0; e < ranked_history_.size() && h.historyRank < 0; ++e)
      if (ranked_history_[e].name == *h.name) h.historyRank = static_cast<int>(e);
  }

  const auto before = [digits](const RankedHit& a, const RankedHit& b) { return RanksBefore(a, b, digits); };
  // Moves the hits behind the first c that |pick| selects to just behind them, in display order,
  // keeping the order of the others.
  std::vector<RankedHit> picked;
  // With c = 1 and hits C a X b Y, picking X and Y first closes the others up to C a b, then
  // shifts a and b to the end and fills the gap: C X Y a b.
  auto move_up = [&](auto pick) {
    picked.clear();
    auto out = hits.begin() + static_cast<std::ptrdiff_t>(c);
    for (auto it = out; it != hits.end(); ++it) {
      if (pick(*it)) picked.push_back(*it);
      else *out++ = *it;
    }
    std::sort(picked.begin(), picked.end(), before);
    std::move_backward(hits.begin() + static_cast<std::ptrdiff_t>(c), out, hits.end());
    std::copy(picked.begin(), picked.end(), hits.begin() + static_cast<std::ptrdiff_t>(c));
    return picked.size();
  };
  // How many hits each pick would move: most picks match none of the hits.
  const int entry_count = static_cast<int>(ranked_history_.size());
  std::vector<size_t> matching(ranked_history_.size(), 0);
  for (size_t i = c; i < hits.size(); ++i)
    if (hits[i].historyRank >= 0) ++matching[static_cast<size_t>(hits[i].historyRank)];

  // At most three hits are wanted from history, and no more than the room the commands leave: n =
  // 20 with 18 commands gives 2. The last pick may exceed this, since all hits of one name move
  // together.
  const size_t k = std::min<size_t>(std::min<size_t>(n, 3), n - c);
  size_t lifted = 0;
  int next = 0;
  while (lifted < k && next < entry_count) {
    // A name picked twice is lifted at its newest pick; the older one then finds nothing.
    const int e = next++;
    if (matching[static_cast<size_t>(e)] == 0) continue;
    const size_t count = move_up([e](const RankedHit& h) { return h.historyRank == e; });
    for (size_t i = c; i < c + count; ++i) hits[i].fromHistory = true;
    c += count;
    lifted += count;
  }
  size_t rest = 0;
  for (int e = next; e < entry_count; ++e) rest += matching[static_cast<size_t>(e)];
  if (rest == 0) return;
  // Hits of the older picks follow as one group in display order, ahead of hits never picked, but
  // without the fromHistory mark.
  if (lifted >= k && next < entry_count)
    move_up([next](const RankedHit& h) { return h.historyRank >= next; });
}
