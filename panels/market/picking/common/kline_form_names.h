// The chart-pattern (K-line form) names: the pattern's Chinese name, as the web services send it
// and the pages show it, to its number, which names the pattern's pictures, its description text
// (IDR_TEXT_KLINE_FORM_BRIEF_<n>) and the picker's tiles (IDR_TEXT_KLINE_FORM_<n>). The map is
// ordered by the names' UTF-16 code units, the order the pioneer page lays its tiles in.
//
// Thread safety: the map is built once, safely from any thread, and never changes.
#pragma once

#include <map>
#include <string>

namespace picking {

// Compares two texts code unit by code unit as their UTF-16 forms (a character beyond the
// basic plane counts as its surrogate pair, which sorts below U+E000..U+FFFF).
struct Utf16Less {
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};

class KLineFormNameMap {
 public:
  using Entries = std::map<std::wstring, int, Utf16Less>;

  KLineFormNameMap();

  // The number of the pattern named exactly |name|; 0 for any other text.
  int GetKLineFormType(std::wstring name) const;
  // Every pattern, in name order.
  const Entries& entries() const { return entries_; }

 private:
  Entries entries_;
};

const KLineFormNameMap& GetKLineFormNameMap();

}  // namespace picking
