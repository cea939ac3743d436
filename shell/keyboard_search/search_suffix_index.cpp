#include "shell/keyboard_search/search_suffix_index.h"

#include <algorithm>
#include <tuple>

namespace {

// Texts here are a few characters long: a loop beats a call into the library for each compare.
int Compare(const wchar_t* a, size_t a_length, const wchar_t* b, size_t b_length) {
  const size_t n = a_length < b_length ? a_length : b_length;
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return a_length < b_length ? -1 : a_length > b_length ? 1 : 0;
}

constexpr size_t kHeadChars = 3;

// Whole texts in character order, shorter first on a tie.
int CompareEntries(const SearchSuffixIndex::Entry& a, const SearchSuffixIndex::Entry& b) {
  if (a.head != b.head) return a.head < b.head ? -1 : 1;
  // Equal heads may still differ (characters past the head's range pack alike): the texts decide.
  return Compare(a.at, a.length, b.at, b.length);
}

}  // namespace

uint64_t SearchSuffixIndex::Head(const wchar_t* at, size_t length) {
  uint64_t head = 0;
  for (size_t i = 0; i < kHeadChars; ++i) {
    // A character packs as itself + 1, so that even a NUL ranks above a missing one; characters
    // past the 21 bits pack alike, and equal heads are told apart by the texts themselves.
    const uint32_t ch = i < length ? std::min<uint32_t>(static_cast<uint32_t>(at[i]), 0x1FFFFE) + 1 : 0;
    head = head << 21 | ch;
  }
  return head;
}

void SearchSuffixIndex::Add(int group, size_t key, const wchar_t* at, size_t length, uint32_t id, uint32_t rank) {
  if (group < 0 || group >= kGroups || !at || length == 0) return;
  std::vector<List>& lists = lists_[group];
  if (lists.size() <= key) lists.resize(key + 1);
  lists[key].by_text.push_back(Entry{at, Head(at, length), static_cast<uint32_t>(length), id, rank});
  ++size_;
}

void SearchSuffixIndex::Finish() {
  first_keys_.clear();
  pair_keys_.clear();
  for (int group = 0; group < kGroups; ++group) {
    for (size_t key = 0; key < lists_[group].size(); ++key) {
      List& list = lists_[group][key];
      std::sort(list.by_text.begin(), list.by_text.end(), [](const Entry& a, const Entry& b) {
        const int c = CompareEntries(a, b);
        return c != 0 ? c < 0 : a.id < b.id;
      });
      for (const Entry& e : list.by_text) {
        list.firsts.Set(FirstBit(e.at[0]));
        if (e.length >= 2) list.pairs.Set(PairBit(e.at[0], e.at[1]));
      }
      // In text order the entries of one first character already stand together: each run
      // only needs sorting by rank.
      list.by_rank = list.by_text;
      for (auto run = list.by_rank.begin(); run != list.by_rank.end();) {
        const wchar_t first = run->at[0];
        const auto end = std::find_if(run, list.by_rank.end(), [first](const Entry& e) { return e.at[0] != first; });
        std::sort(run, end, [](const Entry& a, const Entry& b) { return std::tie(a.rank, a.id) < std::tie(b.rank, b.id); });
        run = end;
      }
      list.pair_keys.clear();
      list.pair_starts.clear();
      for (size_t i = 0; i < list.by_text.size(); ++i) {
        const uint64_t pair = list.by_text[i].head >> 21;
        if (list.pair_keys.empty() || list.pair_keys.back() != pair) {
          list.pair_keys.push_back(pair);
          list.pair_starts.push_back(static_cast<uint32_t>(i));
        }
      }
      list.pair_starts.push_back(static_cast<uint32_t>(list.by_text.size()));
      // A run's key holds no second character when its entries are one character long.
      const uint64_t bit = uint64_t{1} << (key < 63 ? key : 63);
      for (const uint64_t pair : list.pair_keys) {
        first_keys_[pair >> 21].bits[group] |= bit;
        if ((pair & 0x1FFFFF) != 0) pair_keys_[pair].bits[group] |= bit;
      }
      SortRunsByType(list);
    }
  }
}

void SearchSuffixIndex::SortRunsByType(List& list) {
  const std::vector<Entry>& entries = list.by_text;
  const size_t n = entries.size();
  std::vector<uint64_t> keys(n);
  for (size_t i = 0; i < n; ++i) keys[i] = uint64_t{entries[i].rank >> 28} << 32 | entries[i].id;
  // Entries that share their first |chars| characters (or, when shorter, their whole text)
  // stand together in text order.
  auto same_run = [](const Entry& a, const Entry& b, size_t chars) {
    const size_t len = std::min<size_t>(a.length, chars);
    return std::min<size_t>(b.length, chars) == len && Compare(a.at, len, b.at, len) == 0;
  };
  std::vector<uint32_t>& two = list.by_type[0];
  std::vector<uint32_t>& three = list.by_type[1];
  two.resize(n);
  for (size_t i = 0; i < n; ++i) two[i] = static_cast<uint32_t>(i);
  std::vector<uint32_t> start_of_three(n);
  for (size_t run = 0; run < n;) {
    size_t end = run + 1;
    while (end < n && same_run(entries[run], entries[end], 2)) ++end;
    std::sort(two.begin() + static_cast<std::ptrdiff_t>(run), two.begin() + static_cast<std::ptrdiff_t>(end),
              [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    for (size_t sub = run; sub < end;) {
      size_t sub_end = sub + 1;
      while (sub_end < end && same_run(entries[sub], entries[sub_end], 3)) ++sub_end;
      for (size_t k = sub; k < sub_end; ++k) start_of_three[k] = static_cast<uint32_t>(sub);
      sub = sub_end;
    }
    run = end;
  }
  // The three-character runs lie inside the two-character ones: dealing the sorted two-character
  // runs out to them in order leaves each sorted too.
  three.resize(n);
  std::vector<uint32_t>& cursor = start_of_three;  // reused: a run's next free slot, at its start
  std::vector<uint32_t> next(n);
  for (size_t i = 0; i < n; ++i) next[i] = static_cast<uint32_t>(i);
  for (const uint32_t i : two) three[next[cursor[i]]++] = i;
}

void SearchSuffixIndex::Clear() {
  for (auto& lists : lists_) lists.clear();
  first_keys_.clear();
  pair_keys_.clear();
  size_ = 0;
}

size_t SearchSuffixIndex::KeyCount(int group) const {
  return group >= 0 && group < kGroups ? lists_[group].size() : 0;
}

void SearchSuffixIndex::PairRun(const List& list, std::wstring_view query, size_t& begin, size_t& end) {
  begin = 0;
  end = list.by_text.size();
  const size_t n = std::min<size_t>(query.size(), 2);
  for (size_t i = 0; i < n; ++i)
    if (static_cast<uint32_t>(query[i]) >= 0x1FFFFE) return;
  const uint64_t first = (static_cast<uint64_t>(query[0]) + 1) << 21;
  const uint64_t low = n == 2 ? first | (static_cast<uint64_t>(query[1]) + 1) : first;
  const uint64_t high = n == 2 ? low + 1 : first + (uint64_t{1} << 21);
  const auto keys_begin = list.pair_keys.begin();
  const auto from = std::lower_bound(keys_begin, list.pair_keys.end(), low);
  const auto to = std::lower_bound(from, list.pair_keys.end(), high);
  begin = list.pair_starts[static_cast<size_t>(from - keys_begin)];
  end = list.pair_starts[static_cast<size_t>(to - keys_begin)];
}

SearchSuffixIndex::Range SearchSuffixIndex::Find(int group, size_t key, std::wstring_view query) const {
  if (group < 0 || group >= kGroups || key >= lists_[group].size()) return {};
  if (query.empty() || !MayStartWith(lists_[group][key], query)) return {};
  size_t run_begin = 0;
  size_t run_end = 0;
  PairRun(lists_[group][key], query, run_begin, run_end);
  if (run_begin == run_end) return {};
  const std::vector<Entry>& list = lists_[group][key].by_text;
  // Sorted by the whole suffix, the list is also sorted by each suffix's first |query| characters:
  // |order| compares those with the query, heads first.
  const size_t n = query.size();
  const uint64_t query_head = Head(query.data(), n);
  const uint64_t mask = n >= kHeadChars ? ~uint64_t{0} : ~((uint64_t{1} << (21 * (kHeadChars - n))) - 1);
  const auto order = [&](const Entry& e) {
    const uint64_t h = e.head & mask;
    if (h != query_head) return h < query_head ? -1 : 1;
    return Compare(e.at, std::min<size_t>(e.length, n), query.data(), n);
  };
  const auto run_first = list.begin() + static_cast<std::ptrdiff_t>(run_begin);
  const auto run_last = list.begin() + static_cast<std::ptrdiff_t>(run_end);
  const auto first = std::lower_bound(run_first, run_last, query,
                                      [&](const Entry& e, std::wstring_view) { return order(e) < 0; });
  const auto last = std::upper_bound(first, run_last, query,
                                     [&](std::wstring_view, const Entry& e) { return order(e) > 0; });
  return {list.data() + (first - list.begin()), list.data() + (last - list.begin())};
}

const SearchSuffixIndex::KeyMasks& SearchSuffixIndex::KeysFor(std::wstring_view query) const {
  static const KeyMasks kNone;
  static const KeyMasks kAll = [] {
    KeyMasks all;
    for (uint64_t& bits : all.bits) bits = ~uint64_t{0};
    return all;
  }();
  if (query.empty()) return kNone;
  const size_t n = std::min<size_t>(query.size(), 2);
  // Characters a head cannot tell apart: every place may hold them.
  for (size_t i = 0; i < n; ++i)
    if (static_cast<uint32_t>(query[i]) >= 0x1FFFFE) return kAll;
  const uint64_t first = static_cast<uint64_t>(query[0]) + 1;
  const auto& table = n == 2 ? pair_keys_ : first_keys_;
  const auto it = table.find(n == 2 ? first << 21 | (static_cast<uint64_t>(query[1]) + 1) : first);
  return it == table.end() ? kNone : it->second;
}

SearchSuffixIndex::RankedRange SearchSuffixIndex::FindByTypeRank(int group, size_t key, std::wstring_view query) const {
  if (query.size() < 2) return {};
  const Range range = Find(group, key, query);
  if (range.empty()) return {};
  const List& list = lists_[group][key];
  const Entry* base = list.by_text.data();
  // A query of up to three characters is a whole run; a longer one lies inside the run of its
  // first three.
  const Range run = query.size() <= 3 ? range : Find(group, key, query.substr(0, 3));
  const std::vector<uint32_t>& order = list.by_type[query.size() == 2 ? 0 : 1];
  RankedRange out;
  out.entries = base;
  out.begin = order.data() + (run.begin - base);
  out.end = order.data() + (run.end - base);
  out.lo = static_cast<uint32_t>(range.begin - base);
  out.hi = static_cast<uint32_t>(range.end - base);
  return out;
}

SearchSuffixIndex::Range SearchSuffixIndex::FindByRank(int group, size_t key, wchar_t first) const {
  if (group < 0 || group >= kGroups || key >= lists_[group].size()) return {};
  if (!MayStartWith(lists_[group][key], first)) return {};
  const std::vector<Entry>& list = lists_[group][key].by_rank;
  const auto begin = std::lower_bound(list.begin(), list.end(), first,
                                      [](const Entry& e, wchar_t ch) { return e.at[0] < ch; });
  const auto end = std::upper_bound(begin, list.end(), first, [](wchar_t ch, const Entry& e) { return ch < e.at[0]; });
  return {list.data() + (begin - list.begin()), list.data() + (end - list.begin())};
}
