// The period options every detail panel shares: the panel's period codes against the K-line
// chart's periods, the two option menus (the longer K-line periods and the multi-chart view),
// and the option groups that keep one panel's options apart from another's.
//
// A group name carries the owner's whole address: two panels made at addresses that agree in
// their low 32 bits still get different groups, so one panel's selection never clears the
// other's options.
//
// Thread safety: UI thread only (the menus); the tables and helpers are plain values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"

class CCControlMenu;

namespace detail_period {

// Panel period codes.
inline constexpr uint16_t kTimeline = 0;
inline constexpr uint16_t kMoreTimeline = 1;
inline constexpr uint16_t kDay = 2;
inline constexpr uint16_t kMinute60 = 7;
inline constexpr uint16_t kWeek = 8;
inline constexpr uint16_t kYear = 11;
inline constexpr uint16_t kTradeDetails = 12;
inline constexpr uint16_t kStockInfo = 13;
inline constexpr uint16_t kMultiFirst = 14;
inline constexpr uint16_t kMultiLast = 17;

// The entries of the longer-period menu ("周线", "月线", "季线", "年线") and of the multi-chart
// menu ("4图", "6图", "9图", "12图").
const std::vector<std::wstring>& LongPeriodEntries();
const std::vector<std::wstring>& MultiChartEntries();

// The chart period of a panel code 0 to 11; -1 for any other code (the chart keeps its period).
int ChartPeriodOfCode(int code);
// The option a chart period selects and, for the longer periods, the menu entry (else -1);
// null for a period no option stands for.
const wchar_t* OptionOfChartPeriod(int chartPeriod, int* longIndex);
// The option that stands for a panel code; null for the menu-driven codes and unknown ones.
const wchar_t* OptionOfCode(int code);

// "<base>_<address in hexadecimal, all of its bits>".
std::wstring MakeOptionGroupName(const wchar_t* base, const void* owner);
// Puts the options into one group named after the first one's group and |owner|; false
// (nothing changed) when any of them is missing.
bool GroupOptions(const std::vector<DuiLib::COptionUI*>& options, const void* owner);

// The menu of an option: entries with their index as tag, opened under the option's left and
// bottom edges, the remembered entry selected while the option is; |onPick| gets the index of
// a clicked entry. Null when the menu window cannot be made.
inline constexpr int kMenuItemWidth = 56;
CCControlMenu* OpenOptionMenu(DuiLib::COptionUI* option, const std::vector<std::wstring>& entries, int remembered,
                              std::function<void(int)> onPick, int itemWidth = kMenuItemWidth);
// The tag of the item an "itemclick" names; -1 for any other notification.
int PickedMenuIndex(void* param);

}  // namespace detail_period
