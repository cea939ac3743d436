// The sector-rotation page's choices that are rules rather than controls: the date box's items,
// the period of the time options, and how the theme options and their layer options check each
// other. The page applies what these return to its controls.
//
// Thread safety: UI thread only (the page's).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "panels/market/tools/rotation/kawei_ids.h"

namespace kawei {

// At most this many history dates follow the current trade date in the date box.
constexpr size_t kMaxHistoryDates = 20;

// "当前交易日", then the latest history dates of |ascending| newest first, each as "%d".
std::vector<std::wstring> DateBoxItems(const std::vector<int32_t>& ascending);

// The period of the first selected of the four time options; none when no option is selected,
// which leaves the period and the load as they were.
std::optional<int> HourPeriod(const std::vector<bool>& time_selected);

// Which of the 46 ids are checked, and what that means for the theme options.
class LayerChecks {
 public:
  LayerChecks();

  // The theme option |theme| became |selected|: the ids whose options are to be set to it. A
  // theme cleared while only some of its ids are checked was cleared by one of its layers being
  // unchecked: the others stay.
  std::vector<int> OnThemeOption(const ThemeOption& theme, bool selected) const;
  // The option of |id| became |selected|: false for an id outside 1 to 46. |theme_selected|:
  // whether the id's theme option is to be selected (all its ids checked).
  bool OnLayerOption(int id, bool selected, bool& theme_selected);

  bool checked(int id) const;
  const std::map<int, bool>& all() const { return checked_; }

 private:
  bool AllChecked(const ThemeOption& theme) const;
  std::map<int, bool> checked_;
};

}  // namespace kawei
