// The web service's buy/sell signal families, named by ASCII keys (twmlBsSignal, ...), and the
// tables between those keys and what the user sees:
//   - a signal-indicator table per picker page: key to the K-line indicator that draws the
//     signal, holding the rows that page offers (one row list, a column per page);
//   - the signal-option table of the pioneer page: option text ("Ursilon（买入）") to key and
//     direction (1 buy, 2 sell), and the names of that page's 32 option controls.
//
// Thread safety: the option table is built once, safely from any thread, and never changes; an
// indicator table belongs to its page (UI thread).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace picking {

enum class SignalPage {
  kMultiSignal,  // the multi-signal resonance picker
  kCondition,    // the condition and tactics picker
  kIndicator,    // the indicator and fund signal picker
};

class SignalIndicatorTable {
 public:
  explicit SignalIndicatorTable(SignalPage page);

  // Whether the page offers |key| (exact, case matters).
  bool Has(const std::wstring& key) const;
  // The indicator of |key|; empty for a key the page does not offer (which stays unoffered).
  std::wstring IndicatorOf(const std::wstring& key) const;
  const std::map<std::wstring, std::wstring>& rows() const { return rows_; }

 private:
  std::map<std::wstring, std::wstring> rows_;
};

inline constexpr int kSignalBuy = 1;
inline constexpr int kSignalSell = 2;

struct SignalOptionMaps {
  std::map<std::wstring, std::wstring> keys;  // option text -> signal key
  std::map<std::wstring, int> directions;     // option text -> kSignalBuy / kSignalSell
};

const SignalOptionMaps& GetSignalOptionMaps();
// The key of an option text; empty when the text is no option's (ASCII brackets, a blank...).
std::wstring SignalKeyByOptionText(const std::wstring& text);
// The direction of an option text; 0 when the text is no option's.
int SignalDirectionByOptionText(const std::wstring& text);
// The pioneer page's option controls, each carrying one option text, in table order (a signal's
// buy option before its sell option).
const std::vector<std::wstring>& SignalOptionControlNames();

}  // namespace picking
