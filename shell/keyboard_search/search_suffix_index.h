// SearchSuffixIndex: every suffix of the keyboard search's texts, sorted, so that the securities
// holding a query at a given place are one binary search away. Lists are kept per group (which
// text of a security: its code, its name's initials, ...) and per key (where in the text the
// suffix starts, as the group counts it), so the search can visit the places in the order they
// rank and stop as soon as nothing later can enter its list.
//
// Each list is also kept by first character and then by a rank the caller gives, so that a
// one-character query (the first keystroke, which most securities hold somewhere) can walk a
// place's securities in the order they would rank there and stop after the first few.
//
// Entries point into texts the caller owns; they must stay put until Clear.
//
// Thread safety: none; the keyboard-search manager owns it on the UI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class SearchSuffixIndex {
 public:
  static constexpr int kGroups = 7;

  struct Entry {
    const wchar_t* at = nullptr;  // the suffix's first character
    uint64_t head = 0;            // the first three characters packed, 21 bits each (see Head)
    uint32_t length = 0;          // characters from |at| to the end of its text or piece
    uint32_t id = 0;              // the security (position << 16 | market)
    uint32_t rank = 0;            // the caller's order among the entries of one first character
    std::wstring_view text() const { return {at, length}; }
  };
  struct Range {
    const Entry* begin = nullptr;
    const Entry* end = nullptr;
    bool empty() const { return begin == end; }
  };

  // Adds the suffix of |length| characters at |at|, filed under |group| and |key|. Groups out of
  // range are ignored.
  void Add(int group, size_t key, const wchar_t* at, size_t length, uint32_t id, uint32_t rank);
  // Sorts every list; searches need it after the last Add.
  void Finish();
  void Clear();

  // One past the largest key that has a list in |group|.
  size_t KeyCount(int group) const;
  // The entries of (group, key) whose suffix starts with |query|, in text order: the ones equal
  // to |query| first.
  Range Find(int group, size_t key, std::wstring_view query) const;
  // The entries of (group, key) that start with |first|, by rank.
  Range FindByRank(int group, size_t key, wchar_t first) const;
  // The entries of (group, key) that start with |query|, two or more characters, by type rank
  // (the rank's top four bits) and then id: the indexes in [begin, end) point into |entries|,
  // and those outside [lo, hi) do not start with the whole query and are to be passed over.
  // A short prefix of a code can hold a thousand securities: this walks them in the order they
  // rank without sorting any at search time.
  struct RankedRange {
    const Entry* entries = nullptr;
    const uint32_t* begin = nullptr;
    const uint32_t* end = nullptr;
    uint32_t lo = 0;
    uint32_t hi = 0;
  };
  RankedRange FindByTypeRank(int group, size_t key, std::wstring_view query) const;
  size_t size() const { return size_; }

  // Which keys of each group hold an entry that starts with the query's first one or two
  // characters: bit k for key k, bit 63 for every key from 63 on. A keystroke visits only those
  // places; most of the others would each cost a lookup that finds nothing.
  struct KeyMasks {
    uint64_t bits[kGroups] = {};
    bool Has(int group, size_t key) const { return (bits[group] >> (key < 63 ? key : 63)) & 1u; }
  };
  const KeyMasks& KeysFor(std::wstring_view query) const;

 private:
  // Comparing packed heads orders texts as comparing their characters does (a missing character
  // packs as 0, below every character a text holds), so most compares need one integer compare.
  static uint64_t Head(const wchar_t* at, size_t length);

  // Which first characters and which first two characters occur in a list, hashed: most places
  // a keystroke asks about hold nothing that starts with the query, and these answer that
  // without a binary search.
  static constexpr uint32_t kSeenBits = 4096;
  struct Seen {
    uint64_t words[kSeenBits / 64] = {};
    void Set(uint32_t bit) { words[bit / 64] |= uint64_t{1} << (bit % 64); }
    bool Has(uint32_t bit) const { return (words[bit / 64] >> (bit % 64)) & 1u; }
  };
  static uint32_t FirstBit(wchar_t first) { return (static_cast<uint32_t>(first) * 2654435761u) >> 20; }
  static uint32_t PairBit(wchar_t first, wchar_t second) {
    return ((static_cast<uint32_t>(first) * 31u + static_cast<uint32_t>(second)) * 2654435761u) >> 20;
  }
  struct List {
    std::vector<Entry> by_text;
    std::vector<Entry> by_rank;  // by first character, then rank
    // Indexes into by_text: the run of each first two (three) characters, by type rank and id.
    std::vector<uint32_t> by_type[2];
    // The first two characters, packed as in Head, of each run of by_text that shares them,
    // ascending, and where each run starts (one more: the end). A keystroke's binary searches
    // then touch this short list and one run instead of the whole list.
    std::vector<uint64_t> pair_keys;
    std::vector<uint32_t> pair_starts;
    Seen firsts;
    Seen pairs;                  // of the entries two or more characters long
  };
  // Where in by_text the entries starting with the first one or two characters of |query| lie
  // (the whole list when a character is past what a head holds apart).
  static void PairRun(const List& list, std::wstring_view query, size_t& begin, size_t& end);
  // Fills by_type with the runs of entries sharing their first two, and three, characters, each
  // sorted by type rank and id.
  static void SortRunsByType(List& list);
  static bool MayStartWith(const List& list, wchar_t ch) { return list.firsts.Has(FirstBit(ch)); }
  static bool MayStartWith(const List& list, std::wstring_view query) {
    if (!MayStartWith(list, query[0])) return false;
    return query.size() < 2 || list.pairs.Has(PairBit(query[0], query[1]));
  }
  std::vector<List> lists_[kGroups];
  // By the first character, and by the first two, packed as in Head.
  std::unordered_map<uint64_t, KeyMasks> first_keys_;
  std::unordered_map<uint64_t, KeyMasks> pair_keys_;
  size_t size_ = 0;
};
