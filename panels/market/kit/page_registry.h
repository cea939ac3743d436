// The market pages built on the kit, by page type. The page-type table asks here first when it
// makes a type's page, so building a page changes no row of the table: the page registers its
// creator (with its faces, see kit_page.h) in one call at start-up. A type nobody registered
// keeps the table's own creator (the placeholder page).
//
// Thread safety: UI thread only; register before the first window makes its pages.
#pragma once

#include <cstdint>

#include "shell/market_page.h"

namespace page_kit {

// Registers |creator| for |type|; false (nothing changes) when the type already has one or the
// creator is null.
bool RegisterPageCreator(uint16_t type, MarketPageCreator creator);
// Forgets the creator of |type|.
void UnregisterPageCreator(uint16_t type);
// The registered creator of |type|, or null.
MarketPageCreator RegisteredPageCreator(uint16_t type);

// Registers for its lifetime (a test's page).
class ScopedPageRegistration {
 public:
  ScopedPageRegistration(uint16_t type, MarketPageCreator creator);
  ~ScopedPageRegistration();
  ScopedPageRegistration(const ScopedPageRegistration&) = delete;
  ScopedPageRegistration& operator=(const ScopedPageRegistration&) = delete;
  bool registered() const { return registered_; }

 private:
  uint16_t type_;
  bool registered_;
};

}  // namespace page_kit
