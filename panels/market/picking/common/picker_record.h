// PickerRecord: how one stock-picking page differs from the others in the steps the picker kit
// shares: the kind of grid, the day-list sizes, the tab shown while the days load, the date
// picker, the import button, the empty-list test of the hand-over and the pager. Each page
// holds one constant record and hands it to its kit parts; the kit reads nothing else about
// the page.
#pragma once

#include <cstdint>

namespace picker {

struct PickerRecord {
  // A plain grid whose notifications the kit handles, or a common grid that handles its own
  // keys, menu and detail views and tells the page "stockitemselected".
  enum class GridKind { kPlain, kCommon };
  // How the days are asked for: the stock-search service's list, or (three-star) its
  // specified-size list. Either answer is merged into the search-server days, and the picker
  // lists the merged days.
  enum class DaySource { kSearchServer, kSpecifiedSize };
  // No pager, or the pager's container shown above this many pages.
  static constexpr int32_t kNoPager = -1;

  GridKind grid = GridKind::kPlain;
  DaySource days = DaySource::kSearchServer;
  // SIZE of the first day-list request (no days known yet) and of later ones.
  int32_t full_size = 500;
  int32_t short_size = 5;
  // Names of the page's controls; null for none.
  const wchar_t* grid_name = L"grid_stock";
  const wchar_t* loading_tab = nullptr;
  const wchar_t* date_picker = L"select_datetime";
  const wchar_t* import_button = nullptr;
  bool import_hidden = false;
  // True: an empty result shows a message instead of handing over an empty list.
  bool empty_list_test = false;
  int32_t pager_threshold = kNoPager;
  // The plain grid's handling (PickerGrid): the detail views take the name the row carries
  // and open nothing without one (else the store's name, Enter and double click none); the
  // Insert and Delete keys redraw the grid themselves; the menu's removal redraws or reports
  // its refusal. Its warnings name |menu_log_tag|.
  bool name_from_row = false;
  bool keys_redraw = true;
  bool menu_delete_result = true;
  const wchar_t* menu_log_tag = L"[MarketHuShenToolStockPickIndicatorPanel]";
  // True: any answer to the day list, failed or empty too, fills the picker from the calendar's
  // merged days and enables it (with no day known, nothing is chosen or announced).
  bool fill_on_any_day_list = false;
};

}  // namespace picker
