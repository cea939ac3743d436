// What the my-concerns page's two tabs share: the pages of their status tabs and the colours
// of their cells (0xAARRGGBB).
//
// Thread safety: constants and a UI-thread helper.
#pragma once

#include "UIlib.h"

namespace private_equity::concern {

// Status tabs: 0 content, 1 loading, 2 empty (or nothing left after filtering), 3 failed,
// 5 nothing followed.
inline constexpr int kContentPage = 0;
inline constexpr int kLoadingPage = 1;
inline constexpr int kEmptyPage = 2;
inline constexpr int kFailedPage = 3;
inline constexpr int kNothingFollowedPage = 5;

inline constexpr DWORD kGrey = 0xFFE6E6E6;
inline constexpr DWORD kRise = 0xFFEA2827;
inline constexpr DWORD kFall = 0xFF31ED24;

inline void ShowPage(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

}  // namespace private_equity::concern
