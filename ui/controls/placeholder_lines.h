// The look of a page whose class is not built yet: a dark panel with a bright first line (what
// the page is: its title, or the address or security it was asked for) and the line of
// IDR_TEXT_PAGE_NOT_BUILT under it. The page factory's and the detail and web placeholders use
// it, so they all read alike.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "UIlib.h"

// Fills |box| and returns the first line, whose text the caller may change later.
DuiLib::CLabelUI* FillPlaceholderLines(DuiLib::CVerticalLayoutUI* box, const wchar_t* firstName,
                                       const std::wstring& first);
