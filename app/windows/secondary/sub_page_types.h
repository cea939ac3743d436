// The pages a secondary main window can show: fourteen page types, each with its page class, the
// text-bundle key of its title and its wiring. The creators are the ones the main window's
// page-type table holds for the same classes (PageCreatorOfClass), so a page class built for one
// window is built for both.
//
// Also the titles of these types, one table for every secondary window: type -> {title text,
// second-level navigation flag}. The flag is false for every type, so a secondary window never
// shows the second-level navigation.
//
// Thread safety: the table is constant; the titles belong to the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/page_controller/page_type_table.h"

// The page types of a secondary window, in type order.
const std::vector<PageTypeRow>& SubPageTypeTable();

// (Re)writes the titles of |table| from the text bundle, each with the navigation flag false.
void FillSubPageTitles(const std::vector<PageTypeRow>& table);
// False for a type the titles do not hold.
bool GetSubPageTitle(uint16_t type, std::wstring& title);
// False for a type the titles do not hold.
bool GetSubPageNavFlag(uint16_t type);
