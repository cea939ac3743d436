/*
 * Turns texts into UTF-16 units and keeps, for each unit, a list of the identifiers whose texts
 * hold it. Adding fills these buckets and drops the sorted copy of a changed one; a lookup makes
 * sorted copies as it needs them and intersects them. The result of a full three-unit prefix is
 * kept beside the buckets, so clearing must drop all three together.
 */
#include "shell/keyboard_search/search_char_index.h"

#include <algorithm>
#include <iterator>

SearchCharIndex::SearchCharIndex() : buckets_(kBuckets), sorted_(kBuckets) {}

std::u16string SearchCharIndex::ToUtf16Units(const std::wstring& text) {
  std::u16string units;
  units.reserve(text.size());
  for (wchar_t ch : text) {
    const uint32_t cp = static_cast<uint32_t>(ch);
    // A 16-bit wchar_t always takes this branch, so surrogates already in the text pass through
    // unchanged. A 32-bit U+20000 gives v = 0x10000 and becomes 0xD840, 0xDC00.
    if (cp <= 0xFFFF) {
      units.push_back(static_cast<char16_t>(cp));
    } else if (cp <= 0x10FFFF) {
      const uint32_t v = cp - 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      units.push_back(u'\uFFFD');
    }
  }
  return units;
}

void SearchCharIndex::AddToCharIndex(const std::wstring& text, uint32_t id) {
  for (char16_t unit : ToUtf16Units(text)) {
    if (unit == 0) continue;
    std::unique_ptr<std::vector<uint32_t>>& bucket = buckets_[unit];
    if (!bucket) bucket = std::make_unique<std::vector<uint32_t>>();
    if (bucket->empty() || bucket->back() != id) {
      bucket->push_back(id);
      sorted_[unit].reset();
    }
  }
}

size_t SearchCharIndex::BucketSize(char16_t unit) const {
  const auto& bucket = buckets_[unit];
  return bucket ? bucket->size() : 0;
}

std::vector<uint32_t> SearchCharIndex::IntersectIds(std::vector<uint32_t> a, std::vector<uint32_t> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::vector<uint32_t> out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The bucket must exist, as it is dereferenced unchecked; LookupCharIndex passes only units it
// found a bucket for. The reference stays good while other units are sorted, because the slots
// never move.
const std::vector<uint32_t>& SearchCharIndex::Sorted(char16_t unit) {
  std::unique_ptr<std::vector<uint32_t>>& sorted = sorted_[unit];
  if (!sorted) {
    sorted = std::make_unique<std::vector<uint32_t>>(*buckets_[unit]);
    std::sort(sorted->begin(), sorted->end());
  }
  return *sorted;
}

std::vector<uint32_t> SearchCharIndex::LookupCharIndex(const std::wstring& query) {
  last_lookup_cached_ = false;
  const std::u16string units = ToUtf16Units(query);
  const std::u16string head = units.substr(0, 3);
  std::vector<char16_t> kept;
  for (char16_t unit : head)
    if (unit != 0 && buckets_[unit]) kept.push_back(unit);
  if (kept.empty()) return {};

  if (units.size() >= 3) {
    // The prefix may sit anywhere in the query: after "600", both "6005" and "1600" are answered
    // from it. Shorter queries leave the cache alone, so deleting to "60" and retyping "600"
    // reuses it.
    const bool found = !cached_prefix_.empty() && units.find(cached_prefix_) != std::u16string::npos;
    if (found && kept.size() == 3) {
      last_lookup_cached_ = true;
      return cached_result_;
    }
    if (!found) {
      cached_prefix_.clear();
      cached_result_.clear();
    }
  }

  std::vector<uint32_t> result;
  if (kept.size() == 1) {
    result = *buckets_[kept.front()];
  } else {
    // Smallest bucket first: the running result never grows past it. A bucket lists an
    // identifier once, so the ascending copies merge into a result without repeats.
    std::stable_sort(kept.begin(), kept.end(),
                     [this](char16_t a, char16_t b) { return buckets_[a]->size() < buckets_[b]->size(); });
    const std::vector<uint32_t>& first = Sorted(kept[0]);
    const std::vector<uint32_t>& second = Sorted(kept[1]);
    std::set_intersection(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(result));
    // A repeated unit, as in "000", intersects a bucket with itself, which changes nothing.
    for (size_t i = 2; i < kept.size() && !result.empty(); ++i) {
      const std::vector<uint32_t>& bucket = Sorted(kept[i]);
      std::vector<uint32_t> next;
      std::set_intersection(result.begin(), result.end(), bucket.begin(), bucket.end(),
                            std::back_inserter(next));
      result.swap(next);
    }
  }
  // Three kept units mean that no unit of the head was passed over. An empty result is kept too,
  // since the prefix, not the result, marks the cache as filled.
  if (kept.size() == 3) {
    cached_prefix_ = head;
    cached_result_ = result;
  }
  return result;
}

void SearchCharIndex::ClearCharIndex() {
  for (auto& bucket : buckets_) bucket.reset();
  for (auto& sorted : sorted_) sorted.reset();
  cached_prefix_.clear();
  cached_result_.clear();
  last_lookup_cached_ = false;
}
