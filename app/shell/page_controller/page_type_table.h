// The page types of the main window in one table: per type the page class, the text-bundle key
// of its title, how the factory wires the page (told its type before creation, JavaScript
// commands to the controller) and the creator of its page. Types 11 and 38 have no page.
// A row whose class is not built creates a placeholder page; building a page class changes only
// its own row's creator.
//
// Also the process-wide page titles (type -> text), filled from the bundle by every controller.
//
// Thread safety: the table is constant; the titles belong to the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/market_page.h"

enum PageWiring : uint8_t {
  kWireNone = 0,
  kWireType = 1,  // SetPageType before creation
  kWireJs = 2,    // SetJsListener after creation
};

struct PageTypeRow {
  uint16_t type = 0;
  const char* pageClass = "";
  const wchar_t* titleKey = L"";  // empty: titled by its second-level items
  uint8_t wiring = kWireNone;
  MarketPageCreator creator;      // null: the type has no page
};

constexpr uint16_t kFirstPageType = 1;
constexpr uint16_t kLastPageType = 91;

// Every type that has a title or a page, in type order.
const std::vector<PageTypeRow>& PageTypeTable();

// The creator the table holds for a page class, so that every window makes a class's pages the
// same way; a class the table does not hold gets the placeholder page.
MarketPageCreator PageCreatorOfClass(const char* pageClass);

// The row of |type| in |table|, or null.
const PageTypeRow* FindPageTypeRow(const std::vector<PageTypeRow>& table, uint16_t type);

// (Re)fills the process-wide titles of |table| from the text bundle.
void FillPageTitles(const std::vector<PageTypeRow>& table);
// False for a type without a title entry.
bool GetPageTitle(uint16_t type, std::wstring& title);
