/*
 * Defines the constant settings that make the shared kit parts behave differently on each page.
 * Make sets the six fields that most often vary and leaves the rest at PickerRecord's defaults;
 * records that need more change the copy inside a lambda that runs once. The records are built by
 * ordinary function calls at start-up, so initialisers of globals in other source files must not
 * rely on them.
 */
#include "panels/market/picking/common/picker_records.h"

namespace picker {
namespace {

using GridKind = PickerRecord::GridKind;
using DaySource = PickerRecord::DaySource;

// Three adjacent strings and two adjacent flags share a type, so the compiler does not notice
// swapped arguments.
PickerRecord Make(GridKind grid, const wchar_t* loading_tab, const wchar_t* date_picker, const wchar_t* import_button,
                  bool import_hidden, bool empty_list_test) {
  PickerRecord record;
  record.grid = grid;
  record.loading_tab = loading_tab;
  record.date_picker = date_picker;
  record.import_button = import_button;
  record.import_hidden = import_hidden;
  record.empty_list_test = empty_list_test;
  return record;
}

}  // namespace

// A namespace-scope const is local to its source file by default; the extern declarations in the
// included header are what let the pages link to these.
const PickerRecord kChartPatternPickerRecord =
    Make(GridKind::kPlain, L"form_tab", L"select_datetime", L"import_pick_visual_btn", true, false);
const PickerRecord kMultiSignalPickerRecord = Make(GridKind::kCommon, L"stock_tab", L"mutil_signal_select_datetime",
                                                   L"pick_mutil_signal_import_pick_visual_btn", true, false);
const PickerRecord kIndicatorPickerRecord = Make(GridKind::kCommon, L"stock_tab", L"select_datetime",
                                                 L"pivk_indicator_import_pick_visual_btn", true, false);
const PickerRecord kTacticsPickerRecord =
    Make(GridKind::kPlain, L"stock_tab", L"select_datetime", L"zhanfa_import_pick_visual_btn", true, false);
const PickerRecord kPioneerStrategyRecord =
    Make(GridKind::kPlain, L"tab_main", L"select_datetime", L"import_pick_visual_btn", false, true);
const PickerRecord kThreeStarRecord = [] {
  PickerRecord record = Make(GridKind::kPlain, nullptr, L"dt_three_flower", L"import_pick_visual_btn", false, true);
  record.days = DaySource::kSpecifiedSize;
  record.name_from_row = true;
  record.keys_redraw = false;
  record.menu_delete_result = false;
  record.menu_log_tag = L"[MarketHushenHangqingBaojiaPanel]";
  return record;
}();
// Threshold 0 shows the pager from the first page on, since 1 > 0; only a result of zero pages
// hides it.
const PickerRecord kStaffHoldingRecord = [] {
  PickerRecord record = Make(GridKind::kCommon, nullptr, nullptr, L"import_pick_visual_btn", true, true);
  record.pager_threshold = 0;
  return record;
}();
const PickerRecord kSectorStarChartRecord = [] {
  PickerRecord record = Make(GridKind::kPlain, nullptr, L"select_datetime", nullptr, false, false);
  record.grid_name = nullptr;
  record.full_size = 303;
  record.fill_on_any_day_list = true;
  return record;
}();
// Threshold 1 shows the pager from two pages on, so a single page has none.
const PickerRecord kStockRadarRecord = [] {
  PickerRecord record = Make(GridKind::kPlain, nullptr, nullptr, nullptr, false, false);
  record.pager_threshold = 1;
  return record;
}();
const PickerRecord kMassSelectionRecord = Make(GridKind::kPlain, nullptr, L"select_datetime", nullptr, false, false);

}  // namespace picker
