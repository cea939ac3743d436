// KeyBoardSearchMgr: the search behind the keyboard-search list. It keeps a character index
// over the code, the name, the former names and the pinyin forms of every searchable security,
// answers a typed query with at most 20 ranked hits, mixes in six command codes, and lifts the
// securities the user opened lately.
//
// The market data store feeds it (BeginBuild, BuildIndexItem per security, EndBuildIndex)
// whenever its code tables load or change, through the hooks InstallKeyboardSearchHooks sets;
// the search windows call Search on every keystroke. A keystroke visits the places a query can
// hold in the order they rank (the suffix index: exact texts, then codes, initials, pinyin and
// names, each from its best place down) and stops once nothing later can enter the 20, so its
// cost follows the list, not the market; the character index's substring scan of every
// candidate answers only what the suffix index cannot (a query holding a line break). Hits resolve through the engine
// (GetMarketInfo), so a security the store dropped since the build is skipped.
//
// The lift reads the user's newest history rows once and keeps them until this process saves a
// pick, the user changes or the index is rebuilt: a keystroke reads no file.
//
// Thread safety: UI thread only, checked in debug builds: the builds and the searches both run
// there and never overlap, so the manager has no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "shell/keyboard_search/search_record_db.h"
#include "data_center/store/keyboard_index.h"
#include "platform/threading/thread_checker.h"

class PyNameMgr;
class SearchCharIndex;
class SearchSuffixIndex;

struct KeyboardSearchHit {
  // How the query matched: 0 code, 1 initials, 2 full pinyin, 3 name (or its compact form);
  // 4, 5, 6 the same three for a former name.
  int kind = 0;
  // 0 command; 1-8 from the security type (SecurityTypeRank); 9 matched by a former name.
  int typeRank = 3;
  bool exact = false;       // the matched text equals the query, ignoring case
  bool formerName = false;  // |name| is the former name that matched
  uint32_t id = 0;          // position << 16 | market; 0 for commands
  int position = 0;         // where the query was found (smaller ranks first)
  std::wstring code;        // security code, or the command code
  std::wstring name;        // current name, the matching former name, or the command caption
  bool fromHistory = false; // lifted because the user opened it lately

  int16_t market() const { return static_cast<int16_t>(id & 0xFFFF); }
};

class IMarketSearcher {
 public:
  virtual ~IMarketSearcher() = default;
  // Fills |hits| (emptied first) with at most 20 hits in display order; true when there is any.
  // False, |hits| untouched, before the first build, for an empty query or without an engine.
  virtual bool Search(const std::wstring& query, std::vector<KeyboardSearchHit>& hits,
                      const std::wstring& db_path, const std::wstring& user) = 0;
};

// Where the lift's rows come from. The default reads the history table and keeps the rows.
class ISearchHistorySource {
 public:
  virtual ~ISearchHistorySource() = default;
  // The user's recent picks still listed by the engine, newest first.
  virtual const std::vector<SearchHistoryEntry>& Recent(const std::wstring& db_path,
                                                        const std::wstring& user,
                                                        const data_center::CPTDBEngine& engine) = 0;
  // The engine's lists changed: rows must be checked again.
  virtual void Invalidate() = 0;
  // Moves on whenever the rows Recent gives may have changed, so that a keystroke can skip
  // comparing them; 0 for a source that cannot tell, whose rows are compared every time.
  virtual uint64_t Revision() const { return 0; }
};

class KeyBoardSearchMgr : public IMarketSearcher, public data_center::KeyboardSearchIndex {
 public:
  static constexpr size_t kMaxHits = 20;

  // The process-wide manager, made on first use; DestroyInstance deletes it (the engine does,
  // through its hook, when it goes).
  static KeyBoardSearchMgr* GetInstance();
  static void DestroyInstance();

  // |pinyin| defaults to the process-wide PyNameMgr, |history| to the table reader.
  explicit KeyBoardSearchMgr(PyNameMgr* pinyin = nullptr,
                             std::unique_ptr<ISearchHistorySource> history = nullptr);
  ~KeyBoardSearchMgr() override;
  KeyBoardSearchMgr(const KeyBoardSearchMgr&) = delete;
  KeyBoardSearchMgr& operator=(const KeyBoardSearchMgr&) = delete;

  // data_center::KeyboardSearchIndex
  void SetEngine(data_center::CPTDBEngine* engine) override;
  void BeginBuild() override;
  void EndBuildIndex() override;
  uint32_t BeginTick() const override { return begin_tick_; }
  void BuildIndexItem(int market, int position, const data_center::MarketCodeInfo& entry) override;
  void SetListsVersion(uint64_t version) override;

  // IMarketSearcher
  bool Search(const std::wstring& query, std::vector<KeyboardSearchHit>& hits,
              const std::wstring& db_path, const std::wstring& user) override;

  bool building() const { return building_; }
  // Answers every query by the character index's substring scan, as the queries the suffix index
  // cannot answer are; both must give the same list, which is what the tests compare.
  void SetScanOnly(bool scan_only) { scan_only_ = scan_only; }
  // Whether the last search took its candidates from the cached three-unit prefix.
  bool LastSearchUsedCachedPrefix() const;

  static int SecurityTypeRank(int16_t type);
  static bool IsAllDigits(const std::wstring& text);
  static std::vector<std::wstring> SplitWStringBySpace(const std::wstring& text);

 private:
  // The searchable forms of one text of a security, worked out at the build so that a keystroke
  // only compares strings.
  struct Forms {
    std::wstring text;
    std::wstring compact;                 // when the text has inner blanks
    // The upper-cased pieces of the initials and of the full pinyin, each kept joined by
    // kPieceBreak with the start of every piece, so one find covers all pieces.
    std::wstring initials;
    std::vector<uint32_t> initialStarts;
    std::wstring pinyin;
    std::vector<uint32_t> pinyinStarts;
    int historyRank = -1;                 // first recent pick of this name (see SyncHistory)
    // Which characters (by CharMask) each text holds: a query with a character a text lacks
    // cannot be in it, which spares most of the finds of a keystroke.
    uint64_t textMask = 0;
    uint64_t compactMask = 0;
    uint64_t initialsMask = 0;
    uint64_t pinyinMask = 0;
  };
  struct Security {
    bool present = false;
    std::wstring code;
    uint64_t codeMask = 0;
    uint64_t anyMask = 0;      // the code's and every form's masks together
    Forms name;
    std::vector<Forms> former;
    bool lastMatched = false;  // among the matches of narrow_query_
    int16_t type = 0;          // the security type the build was given
    uint32_t addOrder = 0;     // when the build added it: a one-unit query's candidate order
    uint32_t visit = 0;        // the suffix search that looked at it last
  };
  struct RankedHit;
  static constexpr wchar_t kPieceBreak = L'\n';
  static uint64_t CharMask(const std::wstring& text);
  static bool MayHold(uint64_t text_mask, uint64_t query_mask) { return (query_mask & ~text_mask) == 0; }
  static void SetMasks(Forms& forms);
  static void JoinPieces(const std::vector<std::wstring>& pieces, std::wstring& joined,
                         std::vector<uint32_t>& starts);

  Forms IndexSearchText(const std::wstring& text, uint32_t id);
  Forms CommandForms(const std::wstring& caption) const;
  // The hit of one security for the query, as the list ranks it; false when nothing matches.
  static bool MatchSecurity(const Security& security, uint32_t id, int16_t type, const std::wstring& query,
                            uint64_t query_mask, bool digits, RankedHit& hit);
  // MatchSecurity with the type the build gave, then the store's entry for a match: false, and
  // logged, when the store no longer lists it.
  bool MatchWithStore(const Security& security, uint32_t id, const std::wstring& query, uint64_t query_mask,
                      bool digits, RankedHit& hit) const;
  // Every hit among the character index's candidates, in candidate order (the narrowing kept).
  void ScanCandidates(const std::wstring& query, uint64_t query_mask, bool digits, std::vector<RankedHit>& found);
  // The first kMaxHits hits, commands included, in display order, from the suffix index.
  void RankFromSuffixes(const std::wstring& query, uint64_t query_mask, bool digits, std::vector<RankedHit>& best);
  // The hits of the recent picks' names that |hits| lacks, for the lift.
  void AddHistoryHits(const std::wstring& query, uint64_t query_mask, bool digits, bool by_addition,
                      std::vector<RankedHit>& hits);
  void BuildSuffixIndex();
  Security* MutableSecurity(uint32_t id);
  static bool RanksBefore(const RankedHit& a, const RankedHit& b, bool digits);
  static bool MatchSearchText(const Forms& forms, const std::wstring& query, uint64_t query_mask,
                              int former_index, RankedHit& hit);
  void SearchCommands(const std::wstring& query, uint64_t query_mask, bool digits,
                      std::vector<RankedHit>& hits) const;
  const Security* FindSecurity(uint32_t id) const;
  // Gives every indexed name its rank among the recent picks when they changed.
  void SyncHistory(const std::vector<SearchHistoryEntry>& entries);
  // |more| may add hits behind the first n once the recent picks are known (the suffix search
  // ranks only the first n).
  template <typename More>
  void LiftHistory(std::vector<RankedHit>& hits, size_t n, bool digits, const std::wstring& db_path,
                   const std::wstring& user, More more);
  // Forgets the matches of the last search, so that the next one looks at every candidate.
  void ForgetNarrowing();

  PyNameMgr* pinyin_;
  std::unique_ptr<ISearchHistorySource> history_;
  std::unique_ptr<SearchCharIndex> index_;
  std::unique_ptr<SearchSuffixIndex> suffixes_;
  bool suffixes_ready_ = false;  // built for the finished build's list
  bool scan_only_ = false;
  uint32_t add_count_ = 0;
  uint32_t visit_stamp_ = 0;
  // The securities of each code, for the query that is a whole code.
  std::unordered_map<std::wstring, std::vector<uint32_t>> ids_by_code_;
  // The securities a name or former name belongs to, for the lift of the recent picks.
  std::unordered_map<std::wstring, std::vector<uint32_t>> ids_by_name_;
  // The securities of the recent picks' names, as SyncHistory last ranked them.
  std::vector<uint32_t> history_ids_;
  // By market number, then position in the market's keyboard-search list.
  std::vector<std::vector<Security>> securities_;
  bool building_ = false;
  data_center::CPTDBEngine* engine_ = nullptr;
  // The version of the engine's lists the finished build holds (0: unknown), and whether the
  // engine still reports it for the search under way: then every indexed security is listed
  // with the type the build gave, and no candidate needs the store's entry.
  uint64_t lists_version_ = 0;
  bool lists_unchanged_ = false;
  uint32_t begin_tick_ = 0;
  // The command codes in code order, each with its caption's searchable forms.
  struct Command {
    KeyboardSearchHit hit;
    Forms forms;
  };
  std::vector<Command> commands_;
  // The picks the history ranks were given for, newest first, and the source's revision then.
  std::vector<SearchHistoryEntry> ranked_history_;
  uint64_t ranked_revision_ = 0;
  // A text holding the last query can only match what that query matched: typing on narrows the
  // candidates to the securities marked then, in the char index's order.
  std::wstring narrow_query_;
  bool narrowing_valid_ = false;
  std::vector<uint32_t> narrow_ids_;
  // Kept from one keystroke to the next so that a keystroke allocates nothing once warm.
  std::wstring scratch_query_;
  std::vector<RankedHit> scratch_found_;
  std::vector<RankedHit> scratch_commands_;
  std::vector<RankedHit> scratch_picked_;
  std::vector<size_t> scratch_matching_;
  std::vector<size_t> scratch_order_;
  std::vector<std::wstring> spare_texts_;  // at most two per row the list ever had
  platform::ThreadChecker ui_thread_;
};

// Installs the process-wide manager's hooks into |engine|: the engine obtains the manager to
// feed it and destroys it when the engine goes.
void InstallKeyboardSearchHooks(data_center::CPTDBEngine& engine);
