#include "shell/keyboard_search/keyboard_search_mgr.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <tuple>
#include <utility>

#include "shell/keyboard_search/search_char_index.h"
#include "shell/keyboard_search/search_suffix_index.h"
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

// std::wstring's find and rfind, written out: the texts are a few characters long, and a call
// into the library for every character compared cost more than the search itself.
bool HoldsAt(const std::wstring& text, const std::wstring& query, size_t at) {
  for (size_t i = 0; i < query.size(); ++i)
    if (text[at + i] != query[i]) return false;
  return true;
}
size_t FindFirst(const std::wstring& text, const std::wstring& query) {
  if (query.size() > text.size()) return std::wstring::npos;
  for (size_t at = 0; at + query.size() <= text.size(); ++at)
    if (HoldsAt(text, query, at)) return at;
  return std::wstring::npos;
}
size_t FindLast(const std::wstring& text, const std::wstring& query) {
  if (query.size() > text.size()) return std::wstring::npos;
  for (size_t at = text.size() - query.size() + 1; at-- > 0;)
    if (HoldsAt(text, query, at)) return at;
  return std::wstring::npos;
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& ch : text) ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
  return text;
}

wchar_t UpperChar(wchar_t ch) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch))); }

// Upper(a) == Upper(b) without building either: every matched hit asks it.
bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

// Whether |text| is one UTF-16 unit, as SearchCharIndex::ToUtf16Units counts them (a code point
// past U+10FFFF stands as one replacement unit), without building the units.
bool IsOneUnit(const std::wstring& text) {
  if (text.size() != 1) return false;
  const auto cp = static_cast<uint32_t>(text[0]);
  return cp <= 0xFFFF || cp > 0x10FFFF;
}

// A blank or an ideographic space inside the text, once the ends are trimmed.
bool HasInnerBlank(const std::wstring& text) {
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
  const std::vector<SearchHistoryEntry>& Recent(const std::wstring& db_path, const std::wstring& user,
                                                const data_center::CPTDBEngine& engine) override {
    const uint64_t generation = SearchRecordGeneration();
    if (!loaded_ || db_path != path_ || user != user_ || generation != generation_) {
      rows_.clear();
      // A failed read keeps the rows read before it, as the search goes on.
      LoadSearchHistory(db_path, user, engine, rows_);
      loaded_ = true;
      path_ = db_path;
      user_ = user;
      generation_ = generation;
      ++revision_;
    }
    return rows_;
  }
  void Invalidate() override {
    loaded_ = false;
    ++revision_;
  }
  uint64_t Revision() const override { return revision_; }

 private:
  bool loaded_ = false;
  std::wstring path_;
  std::wstring user_;
  uint64_t generation_ = 0;
  uint64_t revision_ = 1;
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

void InstallKeyboardSearchHooks(data_center::CPTDBEngine& engine) {
  data_center::KeyboardSearchHooks hooks;
  hooks.obtain = []() -> data_center::KeyboardSearchIndex* { return KeyBoardSearchMgr::GetInstance(); };
  hooks.destroy = [] { KeyBoardSearchMgr::DestroyInstance(); };
  engine.SetKeyboardSearchHooks(std::move(hooks));
}

KeyBoardSearchMgr::KeyBoardSearchMgr(PyNameMgr* pinyin, std::unique_ptr<ISearchHistorySource> history)
    : pinyin_(pinyin ? pinyin : PyNameMgr::GetInstance()),
      history_(history ? std::move(history) : std::make_unique<TableSearchHistory>()) {
  // Made on whichever thread first asks; it belongs to the thread that then feeds or searches.
  QRVL_DETACH_FROM_THREAD(ui_thread_);
  for (const wchar_t* code : kCommandCodes) {
    const KeyboardCommand* command = FindKeyboardCommand(code);
    if (!command) continue;
    KeyboardSearchHit hit;
    hit.typeRank = 0;
    hit.code = command->code;
    hit.name = command->caption;
    Forms forms = CommandForms(hit.name);
    const auto at = std::lower_bound(commands_.begin(), commands_.end(), hit.code,
                                     [](const Command& c, const std::wstring& code) { return c.hit.code < code; });
    if (at != commands_.end() && at->hit.code == hit.code) *at = Command{std::move(hit), std::move(forms)};
    else commands_.insert(at, Command{std::move(hit), std::move(forms)});
  }
}

KeyBoardSearchMgr::~KeyBoardSearchMgr() = default;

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

bool KeyBoardSearchMgr::IsAllDigits(const std::wstring& text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t ch) { return ch >= L'0' && ch <= L'9'; });
}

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
  engine_ = engine;
  lists_version_ = 0;
  ForgetNarrowing();
}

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

void KeyBoardSearchMgr::BeginBuild() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  if (!index_) index_ = std::make_unique<SearchCharIndex>();
  index_->ClearCharIndex();
  ForgetNarrowing();
  // The suffixes point into the securities' texts.
  if (suffixes_) suffixes_->Clear();
  suffixes_ready_ = false;
  ids_by_name_.clear();
  ids_by_code_.clear();
  add_count_ = 0;
  securities_.clear();
  ranked_history_.clear();
  ranked_revision_ = 0;
  history_ids_.clear();
  history_->Invalidate();
  lists_version_ = 0;
  building_ = true;
  begin_tick_ = GetTickCount();
}

void KeyBoardSearchMgr::SetListsVersion(uint64_t version) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  lists_version_ = building_ ? 0 : version;
}

void KeyBoardSearchMgr::EndBuildIndex() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  building_ = false;
  ForgetNarrowing();
  BuildSuffixIndex();
}

// Groups are the hit kinds: 0 the code, filed by how many characters the suffix keeps (a code
// hit ranks by its distance from the end); 1-3 the name's initials, full pinyin and text (with
// its compact form), 4-6 the same for former names, filed by where the suffix starts.
void KeyBoardSearchMgr::BuildSuffixIndex() {
  if (!suffixes_) suffixes_ = std::make_unique<SearchSuffixIndex>();
  suffixes_->Clear();
  ids_by_name_.clear();
  // An entry's rank is where a one-unit query's hit of that place would stand among the hits of
  // the same place: by type rank (9 for former names), then in the order of the build.
  uint32_t rank = 0;
  auto add_text = [&](int group, const std::wstring& text, size_t begin, size_t end, uint32_t id) {
    for (size_t j = begin; j < end; ++j) suffixes_->Add(group, j - begin, text.data() + j, end - j, id, rank);
  };
  auto add_pieces = [&](int group, const std::wstring& joined, const std::vector<uint32_t>& starts, uint32_t id) {
    for (size_t i = 0; i < starts.size(); ++i) {
      const size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : joined.size();
      add_text(group, joined, starts[i], end, id);
    }
  };
  auto add_forms = [&](const Forms& forms, int offset, uint32_t id) {
    add_pieces(1 + offset, forms.initials, forms.initialStarts, id);
    add_pieces(2 + offset, forms.pinyin, forms.pinyinStarts, id);
    add_text(3 + offset, forms.text, 0, forms.text.size(), id);
    add_text(3 + offset, forms.compact, 0, forms.compact.size(), id);
    ids_by_name_[forms.text].push_back(id);
  };
  // Type ranks are 0-9 and a build adds far fewer than 2^28 securities.
  auto rank_of = [](int type_rank, uint32_t order) {
    return static_cast<uint32_t>(type_rank) << 28 | (order & 0x0FFFFFFFu);
  };
  for (size_t m = 0; m < securities_.size(); ++m) {
    for (size_t p = 0; p < securities_[m].size(); ++p) {
      const Security& security = securities_[m][p];
      if (!security.present) continue;
      const uint32_t id = static_cast<uint32_t>(p << 16 | m);
      const std::wstring& code = security.code;
      ids_by_code_[code].push_back(id);
      rank = rank_of(SecurityTypeRank(security.type), security.addOrder);
      for (size_t j = 0; j < code.size(); ++j)
        suffixes_->Add(0, code.size() - j, code.data() + j, code.size() - j, id, rank);
      add_forms(security.name, 0, id);
      rank = rank_of(9, security.addOrder);
      for (const Forms& former : security.former) add_forms(former, 3, id);
    }
  }
  suffixes_->Finish();
  suffixes_ready_ = true;
}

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

void KeyBoardSearchMgr::JoinPieces(const std::vector<std::wstring>& pieces, std::wstring& joined,
                                   std::vector<uint32_t>& starts) {
  joined.clear();
  starts.clear();
  for (const std::wstring& piece : pieces) {
    if (!starts.empty()) joined.push_back(kPieceBreak);
    starts.push_back(static_cast<uint32_t>(joined.size()));
    joined += piece;
  }
}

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

void KeyBoardSearchMgr::BuildIndexItem(int market, int position, const data_center::MarketCodeInfo& entry) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  if (!building_ || market < 0 || position < 0 || !index_) return;
  const auto m = static_cast<uint16_t>(market);
  const auto p = static_cast<uint16_t>(position);
  const uint32_t id = (static_cast<uint32_t>(p) << 16) | m;
  if (securities_.size() <= m) securities_.resize(m + 1u);
  std::vector<Security>& list = securities_[m];
  if (list.size() <= p) list.resize(p + 1u);
  Security& security = list[p];
  security = Security();
  security.present = true;
  security.type = entry.shtType;
  security.addOrder = add_count_++;
  security.code = AnsiToWide(entry.sCode);
  security.codeMask = CharMask(security.code);
  index_->AddToCharIndex(security.code, id);
  security.name = IndexSearchText(AnsiToWide(entry.sName), id);
  for (const data_center::FormerNameEntry& former : entry.vFormerNames)
    security.former.push_back(IndexSearchText(AnsiToWide(former.sName), id));
  auto forms_mask = [](const Forms& f) { return f.textMask | f.compactMask | f.initialsMask | f.pinyinMask; };
  security.anyMask = security.codeMask | forms_mask(security.name);
  for (const Forms& former : security.former) security.anyMask |= forms_mask(former);
}

KeyBoardSearchMgr::Security* KeyBoardSearchMgr::MutableSecurity(uint32_t id) {
  return const_cast<Security*>(FindSecurity(id));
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
  // Order of discovery: the tie-break a stable sort would keep. The scan counts its hits; the
  // suffix search uses the candidate order the scan would have met them in, commands last.
  uint64_t seq = 0;
  int historyRank = -1;  // set by the lift, once the recent picks are known
  const std::wstring* code = nullptr;
  const std::wstring* name = nullptr;
  const Forms* forms = nullptr;  // the security's matched text; null for a command
};

// The display order: for a digit query by kind, position and type rank; for letters exact
// matches first. Discovery order breaks ties, as a stable sort would keep them.
bool KeyBoardSearchMgr::RanksBefore(const RankedHit& a, const RankedHit& b, bool digits) {
  if (!digits && a.exact != b.exact) return a.exact;
  return std::tie(a.kind, a.position, a.typeRank, a.seq) < std::tie(b.kind, b.position, b.typeRank, b.seq);
}

bool KeyBoardSearchMgr::MatchSearchText(const Forms& forms, const std::wstring& query, uint64_t query_mask,
                                        int former_index, RankedHit& hit) {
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
    const size_t p = FindFirst(in, query);
    return p != std::wstring::npos && found(kind, p, EqualsIgnoringCase(in, query));
  };
  // The earliest match in the joined pieces lies in the first piece that holds the query; a
  // query holding the break itself is looked for piece by piece.
  auto in_pieces = [&](const std::wstring& joined, const std::vector<uint32_t>& starts, int kind) {
    if (starts.empty()) return false;
    // The query's mask answers most candidates without a search of the query for the break.
    const bool may_break = (query_mask >> (static_cast<uint32_t>(kPieceBreak) & 63u)) & 1u;
    if (!may_break || query.find(kPieceBreak) == std::wstring::npos) {
      const size_t at = FindFirst(joined, query);
      if (at == std::wstring::npos) return false;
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
  if (MayHold(forms.textMask, query_mask) && in_text(forms.text, 3)) return true;
  if (!forms.compact.empty() && MayHold(forms.compactMask, query_mask) && in_text(forms.compact, 3)) return true;
  if (MayHold(forms.initialsMask, query_mask) && in_pieces(forms.initials, forms.initialStarts, 1)) return true;
  return MayHold(forms.pinyinMask, query_mask) && in_pieces(forms.pinyin, forms.pinyinStarts, 2);
}

namespace {

// Where |query| lies in |code|: the last place for an all-digit query, else the first.
size_t FindInCode(const std::wstring& code, const std::wstring& query, bool digits) {
  return digits ? FindLast(code, query) : FindFirst(code, query);
}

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
  for (const Command& entry : commands_) {
    const KeyboardSearchHit& command = entry.hit;
    const std::wstring& code = command.code;
    const Forms& forms = entry.forms;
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
      hit.forms = nullptr;
      hits.push_back(hit);
    }
  }
}

bool KeyBoardSearchMgr::LastSearchUsedCachedPrefix() const {
  return index_ && index_->last_lookup_cached();
}

void KeyBoardSearchMgr::SyncHistory(const std::vector<SearchHistoryEntry>& entries) {
  auto same = [](const SearchHistoryEntry& a, const SearchHistoryEntry& b) {
    return a.timestamp == b.timestamp && a.name == b.name;
  };
  // Every keystroke comes here with the same picks: compare them in order before copying any.
  std::vector<size_t>& order = scratch_order_;
  order.resize(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Newest first, equal times in their order: an insertion sort, as the rows are few and
  // mostly come sorted already (std::stable_sort would take a buffer on every keystroke).
  for (size_t i = 1; i < order.size(); ++i) {
    const size_t moving = order[i];
    size_t j = i;
    for (; j > 0 && entries[order[j - 1]].timestamp < entries[moving].timestamp; --j) order[j] = order[j - 1];
    order[j] = moving;
  }
  bool unchanged = order.size() == ranked_history_.size();
  for (size_t i = 0; unchanged && i < order.size(); ++i) unchanged = same(entries[order[i]], ranked_history_[i]);
  if (unchanged) return;
  ranked_history_.clear();
  for (size_t i : order) ranked_history_.push_back(entries[i]);
  history_ids_.clear();
  for (const SearchHistoryEntry& entry : ranked_history_) {
    const auto it = ids_by_name_.find(entry.name);
    if (it == ids_by_name_.end()) continue;
    for (uint32_t id : it->second)
      if (std::find(history_ids_.begin(), history_ids_.end(), id) == history_ids_.end()) history_ids_.push_back(id);
  }
  std::map<std::wstring, int> first;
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

bool KeyBoardSearchMgr::MatchSecurity(const Security& s, uint32_t id, int16_t type, const std::wstring& query,
                                      uint64_t query_mask, bool digits, RankedHit& hit) {
  hit = RankedHit();
  hit.id = id;
  hit.code = &s.code;
  hit.typeRank = SecurityTypeRank(type);
  const size_t p = MayHold(s.codeMask, query_mask) ? FindInCode(s.code, query, digits) : std::wstring::npos;
  if (p != std::wstring::npos) {
    SetCodeMatch(hit, s.code, query, p);
    hit.name = &s.name.text;
    hit.forms = &s.name;
    return true;
  }
  if (MatchSearchText(s.name, query, query_mask, -1, hit)) return true;
  hit.typeRank = 9;
  hit.formerName = true;
  for (size_t i = 0; i < s.former.size(); ++i)
    if (MatchSearchText(s.former[i], query, query_mask, static_cast<int>(i), hit)) return true;
  return false;
}

void KeyBoardSearchMgr::ScanCandidates(const std::wstring& query, uint64_t query_mask, bool digits,
                                       std::vector<RankedHit>& found) {
  std::vector<uint32_t> candidates = index_->LookupCharIndex(query);
  if (narrowing_valid_ && query.find(narrow_query_) != std::wstring::npos) {
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [this](uint32_t id) {
                                      const Security* s = FindSecurity(id);
                                      return s && !s->lastMatched;
                                    }),
                     candidates.end());
  }
  std::vector<const data_center::MarketCodeInfo*> entries;
  engine_->GetMarketInfos(candidates, entries);
  found.reserve(candidates.size() + commands_.size());
  for (size_t c = 0; c < candidates.size(); ++c) {
    const uint32_t id = candidates[c];
    const Security* s = FindSecurity(id);
    const data_center::MarketCodeInfo* entry = entries[c];
    if (!entry || !s) {
      fw::log::LogError("[KeyBoardSearchMgr] [keyboarddebug] failed to get stock info!!! market[%d], index[%d]",
                        static_cast<int>(id & 0xFFFF), static_cast<int>(id >> 16));
      continue;
    }
    RankedHit hit;
    if (MatchSecurity(*s, id, entry->shtType, query, query_mask, digits, hit)) found.push_back(hit);
  }
  ForgetNarrowing();
  for (const RankedHit& hit : found) {
    securities_[hit.id & 0xFFFF][hit.id >> 16].lastMatched = true;
    narrow_ids_.push_back(hit.id);
  }
  // Every text holds the empty query of a blanks-only input, so it can narrow nothing.
  narrow_query_ = query;
  narrowing_valid_ = !query.empty();
}

// Every security that holds the query holds it at some place of the suffix index, and its hit
// ranks no better than the best of those places. So the places are visited from the best rank
// down (for letters the exact texts first), each security is matched once as the scan would
// match it, and the search ends at the first place that ranks after the last of a full list.
void KeyBoardSearchMgr::RankFromSuffixes(const std::wstring& query, uint64_t query_mask, bool digits,
                                         std::vector<RankedHit>& best) {
  best.clear();
  const auto before = [digits](const RankedHit& a, const RankedHit& b) { return RanksBefore(a, b, digits); };
  auto offer = [&](const RankedHit& hit) {
    if (best.size() >= kMaxHits) {
      if (!before(hit, best.back())) return;
      best.pop_back();
    }
    best.insert(std::upper_bound(best.begin(), best.end(), hit, before), hit);
  };
  std::vector<RankedHit>& commands = scratch_commands_;
  commands.clear();
  SearchCommands(query, query_mask, digits, commands);
  for (size_t i = 0; i < commands.size(); ++i) {
    commands[i].seq = (uint64_t{1} << 32) + i;
    offer(commands[i]);
  }
  // A one-unit query's candidates come in the order the build added them, longer ones by id.
  const bool by_addition = IsOneUnit(query);
  if (++visit_stamp_ == 0) {
    for (std::vector<Security>& market : securities_)
      for (Security& security : market) security.visit = 0;
    visit_stamp_ = 1;
  }
  auto take = [&](uint32_t id) {
    Security* s = MutableSecurity(id);
    if (!s || s->visit == visit_stamp_) return;
    s->visit = visit_stamp_;
    RankedHit hit;
    if (!MatchWithStore(*s, id, query, query_mask, digits, hit)) return;
    hit.seq = by_addition ? s->addOrder : id;
    offer(hit);
  };
  auto visit = [&](SearchSuffixIndex::Range range, bool equal_only) {
    for (const SearchSuffixIndex::Entry* e = range.begin; e != range.end; ++e) {
      // The entries equal to the query lead the range.
      if (equal_only && e->length != query.size()) break;
      take(e->id);
    }
  };
  // The codes equal to the query: the suffix lists cannot tell them from codes ending in it.
  auto visit_equal_codes = [&]() {
    const auto it = ids_by_code_.find(query);
    if (it == ids_by_code_.end()) return;
    for (uint32_t id : it->second) take(id);
  };
  // A one-unit query walks a place's securities by the rank they would have there: once one of
  // them could not enter the full list, none after it can.
  // One entry of a walk in rank order: false once nothing from it on can enter the full list
  // (`bound_seq` is its place in that order); otherwise it is matched and offered once.
  auto walk_entry = [&](const SearchSuffixIndex::Entry* e, int kind, int position, uint32_t bound_seq,
                        bool by_addition) {
    if (best.size() >= kMaxHits) {
      RankedHit bound;
      bound.kind = kind;
      bound.position = position;
      bound.typeRank = static_cast<int>(e->rank >> 28);
      bound.seq = bound_seq;
      if (!before(bound, best.back())) return false;
    }
    Security* s = MutableSecurity(e->id);
    // A security can stand at one place more than once (two readings, a compact form).
    if (!s || s->visit == visit_stamp_) return true;
    s->visit = visit_stamp_;
    RankedHit hit;
    if (!MatchWithStore(*s, e->id, query, query_mask, digits, hit)) return true;
    hit.seq = by_addition ? s->addOrder : e->id;
    offer(hit);
    return true;
  };
  auto visit_by_rank = [&](SearchSuffixIndex::Range range, int kind, int position) {
    for (const SearchSuffixIndex::Entry* e = range.begin; e != range.end; ++e)
      if (!walk_entry(e, kind, position, e->rank & 0x0FFFFFFFu, true)) return;
  };
  // A one-character query that is not one unit (a character past U+FFFF) is rare, and a query
  // longer than three characters holds few of its run: such a place is sorted a few at a time.
  std::vector<std::pair<uint64_t, const SearchSuffixIndex::Entry*>> order;
  auto visit_sorted = [&](SearchSuffixIndex::Range range, int kind, int position) {
    order.clear();
    // The walk passes over the securities already visited: reading them here would cost a miss
    // for each of the place's entries.
    for (const SearchSuffixIndex::Entry* e = range.begin; e != range.end; ++e)
      order.emplace_back(uint64_t{e->rank >> 28} << 32 | e->id, e);
    size_t sorted = 0;
    for (size_t i = 0; i < order.size(); ++i) {
      if (i == sorted) {
        sorted = std::min(order.size(), i + 2 * kMaxHits);
        std::partial_sort(order.begin() + static_cast<std::ptrdiff_t>(i),
                          order.begin() + static_cast<std::ptrdiff_t>(sorted), order.end());
      }
      const SearchSuffixIndex::Entry* e = order[i].second;
      if (!walk_entry(e, kind, position, e->id, false)) return;
    }
  };
  // A longer query's place holds its securities in text order, while a hit there ranks by type
  // rank and id: the index keeps them in that order too, and the walk stops at the first that
  // cannot enter the full list.
  auto visit_ranked = [&](int kind, size_t key, int position) {
    const SearchSuffixIndex::RankedRange ranked = suffixes_->FindByTypeRank(kind, key, query);
    // A query past three characters holds only part of the run of its first three, scattered
    // through the run's order (a full code can hold one security of a thousand there): the walk
    // would pass over about run / held entries for each hit, where sorting the held ones reads
    // each of them.
    const auto run = static_cast<size_t>(ranked.end - ranked.begin);
    const auto held = static_cast<size_t>(ranked.hi - ranked.lo);
    if (held * held < kMaxHits * run) {
      visit_sorted({ranked.entries + ranked.lo, ranked.entries + ranked.hi}, kind, position);
      return;
    }
    for (const uint32_t* i = ranked.begin; i != ranked.end; ++i) {
      if (*i < ranked.lo || *i >= ranked.hi) continue;
      const SearchSuffixIndex::Entry* e = ranked.entries + *i;
      if (!walk_entry(e, kind, position, e->id, false)) return;
    }
  };
  // Whether nothing found at a place of this rank can enter the full list.
  auto past = [&](int inexact, int kind, int position) {
    if (best.size() < kMaxHits) return false;
    const RankedHit& last = best.back();
    const int last_inexact = !digits && !last.exact ? 1 : 0;
    return std::tie(inexact, kind, position) > std::tie(last_inexact, last.kind, last.position);
  };
  const SearchSuffixIndex& index = *suffixes_;
  const size_t length = query.size();
  // The places that hold anything starting with the query's first characters; a code equal to
  // the query is its own suffix, kept whole.
  const SearchSuffixIndex::KeyMasks& keys = index.KeysFor(query);
  if (keys.Has(0, length)) visit_equal_codes();
  if (!digits) {
    // Letters rank exact texts before everything: a piece equal to the query starts at 0.
    for (int kind = 1; kind < SearchSuffixIndex::kGroups; ++kind) {
      if (past(0, kind, 6)) return;
      if (keys.Has(kind, 0)) visit(index.Find(kind, 0, query), true);
    }
  }
  auto code_position = [](size_t kept) { return static_cast<int>(kept); };
  const int inexact = digits ? 0 : 1;
  auto visit_place = [&](int kind, size_t key, int position) {
    if (by_addition && length == 1) visit_by_rank(index.FindByRank(kind, key, query[0]), kind, position);
    else if (length >= 2) visit_ranked(kind, key, position);
    else visit_sorted(index.Find(kind, key, query), kind, position);
  };
  for (size_t kept = length; kept < index.KeyCount(0); ++kept) {
    if (!keys.Has(0, kept)) continue;
    if (past(inexact, 0, code_position(kept))) return;
    visit_place(0, kept, code_position(kept));
  }
  for (int kind = 1; kind < SearchSuffixIndex::kGroups; ++kind) {
    for (size_t start = 0; start < index.KeyCount(kind); ++start) {
      if (!keys.Has(kind, start)) continue;
      if (past(inexact, kind, static_cast<int>(start))) break;
      visit_place(kind, start, static_cast<int>(start));
    }
  }
}

bool KeyBoardSearchMgr::MatchWithStore(const Security& s, uint32_t id, const std::wstring& query,
                                       uint64_t query_mask, bool digits, RankedHit& hit) const {
  // Most candidates do not match: the store is asked only about those that do.
  if (!MatchSecurity(s, id, s.type, query, query_mask, digits, hit)) return false;
  if (lists_unchanged_) return true;
  const int market = static_cast<int>(id & 0xFFFF);
  const data_center::MarketCodeInfo* entry = engine_->GetMarketInfo(market, id >> 16);
  if (!entry) {
    fw::log::LogError("[KeyBoardSearchMgr] [keyboarddebug] failed to get stock info!!! market[%d], index[%d]",
                      market, static_cast<int>(id >> 16));
    return false;
  }
  return entry->shtType == s.type || MatchSecurity(s, id, entry->shtType, query, query_mask, digits, hit);
}

void KeyBoardSearchMgr::AddHistoryHits(const std::wstring& query, uint64_t query_mask, bool digits,
                                       bool by_addition, std::vector<RankedHit>& hits) {
  for (uint32_t id : history_ids_) {
    const Security* s = FindSecurity(id);
    // A security that none of its texts' characters can answer is passed over unread.
    if (!s || !MayHold(s->anyMask, query_mask)) continue;
    if (std::any_of(hits.begin(), hits.end(), [id](const RankedHit& h) { return h.typeRank != 0 && h.id == id; }))
      continue;
    RankedHit hit;
    if (!MatchWithStore(*s, id, query, query_mask, digits, hit)) continue;
    // Only a hit whose matched name is a recent pick is lifted.
    if (!hit.forms || hit.forms->historyRank < 0) continue;
    hit.seq = by_addition ? s->addOrder : id;
    hits.push_back(hit);
  }
}

bool KeyBoardSearchMgr::Search(const std::wstring& raw_query, std::vector<KeyboardSearchHit>& hits,
                               const std::wstring& db_path, const std::wstring& user) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  if (!index_ || raw_query.empty() || !engine_) return false;
  std::wstring& query = scratch_query_;
  query.clear();
  for (wchar_t ch : raw_query)
    if (ch != L' ') query.push_back(UpperChar(ch));
  const bool digits = IsAllDigits(query);
  const uint64_t query_mask = CharMask(query);
  lists_unchanged_ = lists_version_ != 0 && engine_->KeyboardListsVersion() == lists_version_;

  std::vector<RankedHit>& found = scratch_found_;
  found.clear();
  size_t n = 0;
  const bool by_suffix = !scan_only_ && suffixes_ready_ && !query.empty() &&
                         query.find(kPieceBreak) == std::wstring::npos;
  if (by_suffix) {
    // The scan's narrowing marks are not kept up by this search.
    ForgetNarrowing();
    RankFromSuffixes(query, query_mask, digits, found);
    n = found.size();
  } else {
    ScanCandidates(query, query_mask, digits, found);
    SearchCommands(query, query_mask, digits, found);
    for (size_t i = 0; i < found.size(); ++i) found[i].seq = i;
    // The display order is needed only for the first n; the rest only has to stay behind them.
    const auto before = [digits](const RankedHit& a, const RankedHit& b) { return RanksBefore(a, b, digits); };
    n = std::min(found.size(), kMaxHits);
    if (found.size() > n)
      std::nth_element(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), found.end(), before);
    std::sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), before);
  }

  const bool by_addition = IsOneUnit(query);
  LiftHistory(found, n, digits, db_path, user, [&](std::vector<RankedHit>& all) {
    if (by_suffix) AddHistoryHits(query, query_mask, digits, by_addition, all);
  });

  // The caller passes the same list on every keystroke: its strings keep their storage, and
  // the storage of the rows a shorter list drops is kept here for the rows a longer one adds.
  for (size_t i = n; i < hits.size() && spare_texts_.size() < 2 * kMaxHits; ++i) {
    spare_texts_.push_back(std::move(hits[i].code));
    spare_texts_.push_back(std::move(hits[i].name));
  }
  const size_t had = hits.size();
  hits.resize(n);
  for (size_t i = had; i < n && spare_texts_.size() >= 2; ++i) {
    hits[i].name = std::move(spare_texts_.back());
    spare_texts_.pop_back();
    hits[i].code = std::move(spare_texts_.back());
    spare_texts_.pop_back();
  }
  for (size_t i = 0; i < n; ++i) {
    const RankedHit& r = found[i];
    KeyboardSearchHit& hit = hits[i];
    hit.kind = r.kind;
    hit.typeRank = r.typeRank;
    hit.exact = r.exact;
    hit.formerName = r.formerName;
    hit.id = r.id;
    hit.position = r.position;
    hit.code.assign(*r.code);
    hit.name.assign(*r.name);
    hit.fromHistory = r.fromHistory;
  }
  return n != 0;
}

// The first n hits are in display order; the others are all ranked below them, in no order.
template <typename More>
void KeyBoardSearchMgr::LiftHistory(std::vector<RankedHit>& hits, size_t n, bool digits,
                                    const std::wstring& db_path, const std::wstring& user, More more) {
  // The commands to the front, in their order (std::stable_partition would take a buffer on
  // every keystroke).
  size_t c = 0;
  for (size_t i = 0; i < n; ++i) {
    if (hits[i].typeRank != 0) continue;
    std::rotate(hits.begin() + static_cast<std::ptrdiff_t>(c), hits.begin() + static_cast<std::ptrdiff_t>(i),
                hits.begin() + static_cast<std::ptrdiff_t>(i + 1));
    ++c;
  }
  if (c >= n) return;  // only commands lead: no reason to read the history

  const std::vector<SearchHistoryEntry>& entries = history_->Recent(db_path, user, *engine_);
  if (entries.empty()) return;
  const uint64_t revision = history_->Revision();
  if (revision == 0 || revision != ranked_revision_) {
    SyncHistory(entries);
    ranked_revision_ = revision;
  }
  more(hits);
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
  std::vector<RankedHit>& picked = scratch_picked_;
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
  std::vector<size_t>& matching = scratch_matching_;
  matching.assign(ranked_history_.size(), 0);
  for (size_t i = c; i < hits.size(); ++i)
    if (hits[i].historyRank >= 0) ++matching[static_cast<size_t>(hits[i].historyRank)];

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
  if (lifted >= k && next < entry_count)
    move_up([next](const RankedHit& h) { return h.historyRank >= next; });
}
