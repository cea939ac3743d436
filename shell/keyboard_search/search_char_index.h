// SearchCharIndex: which securities' texts contain a character, for the keyboard search. One
// bucket per UTF-16 code unit lists the identifiers whose code, names or pinyin forms contain
// it; a query is answered by intersecting the buckets of its first three units, smallest first.
// A character above U+FFFF counts as its two surrogate units, so every bucket number fits the
// 65,536 slots.
//
// The last three-unit prefix and its candidates are kept: a longer query that still contains
// those three units is answered from them, since every text holding the whole query holds them
// too (the candidates are a superset, the matcher decides).
//
// Thread safety: none; the keyboard-search manager owns it on the UI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SearchCharIndex {
 public:
  static constexpr size_t kBuckets = 65536;

  SearchCharIndex();
  SearchCharIndex(const SearchCharIndex&) = delete;
  SearchCharIndex& operator=(const SearchCharIndex&) = delete;

  // Adds |id| to the bucket of every code unit of |text| but 0. The texts of one security are
  // added one after another, so a bucket never lists an identifier twice.
  void AddToCharIndex(const std::wstring& text, uint32_t id);
  // Candidates for a normalised query (upper case, no blanks): the identifiers in every existing
  // bucket of its first three units, ascending; with one such unit, that bucket in the order of
  // addition. Units without a bucket are passed over; none at all gives no candidates.
  std::vector<uint32_t> LookupCharIndex(const std::wstring& query);
  // Frees every bucket and forgets the cached prefix.
  void ClearCharIndex();

  // Both lists sorted (copies), merged: ascending and without repeats.
  static std::vector<uint32_t> IntersectIds(std::vector<uint32_t> a, std::vector<uint32_t> b);
  // The UTF-16 code units of |text|; code points above U+10FFFF become U+FFFD.
  static std::u16string ToUtf16Units(const std::wstring& text);

  // Whether the last lookup was answered from the cached prefix.
  bool last_lookup_cached() const { return last_lookup_cached_; }
  size_t BucketSize(char16_t unit) const;

 private:
  const std::vector<uint32_t>& Sorted(char16_t unit);

  // A bucket's identifiers in order of addition. The last one added is back(): an identifier
  // repeats only when it equals back(). (Identifier 0, market 0 at position 0, is a real
  // security, so no "last" value can stand for an empty bucket.)
  std::vector<std::unique_ptr<std::vector<uint32_t>>> buckets_;
  // Ascending copies of the buckets the intersections used, made on first use after the last
  // addition to the bucket (a build adds everything before the first search).
  std::vector<std::unique_ptr<std::vector<uint32_t>>> sorted_;
  std::u16string cached_prefix_;
  std::vector<uint32_t> cached_result_;
  bool last_lookup_cached_ = false;
};
