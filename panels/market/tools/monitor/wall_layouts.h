// The monitor wall's layouts and its paging: which of the four chart layouts a choice of rows
// and columns shows, how many charts each holds, and which stock the first chart shows as the
// wheel pages through the checked stocks. A last page may be partly empty.
//
// Thread safety: none needed (values only).
#pragma once

#include <optional>
#include <string>

namespace monitor_wall {

// "pks_1_2", "pks_1_3", "pks_2_2", "pks_2_3" for layouts 0..3.
const wchar_t* WallLayoutName(int layout);
int ChartsOfLayout(int layout);
// Rows "1" or "2" and columns "2" or "3" as the combos show them; nothing for any other pair.
std::optional<int> LayoutOfChoice(const std::wstring& rows, const std::wstring& columns);

// The first stock shown of |count| on |charts| charts, kept inside the list.
int ClampFirstWallIndex(int first, int charts, int count);
// The page before and after: |first| unchanged when there is none.
int PreviousWallPage(int first, int charts, int count);
int NextWallPage(int first, int charts, int count);

}  // namespace monitor_wall
