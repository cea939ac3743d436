// The market pages built on the kit, by page type. The page-type table asks here first when it
// makes a type's page, so building a page changes no row of the table: the page registers its
// type in one call at start-up, RegisterKitPage<MyPage>(40); its faces come with its class
// (KitPageWith<Faces...>, kit_page.h). A type nobody registered keeps the table's own creator
// (the placeholder page).
//
// Thread safety: UI thread only; register before the first window makes its pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "shell/market_page.h"

namespace page_kit {

// Registers |creator| for |type|; false (nothing changes) when the type already has one or the
// creator is null.
bool RegisterPageCreator(uint16_t type, MarketPageCreator creator);
// Forgets the creator of |type|.
void UnregisterPageCreator(uint16_t type);
// The registered creator of |type|, or null.
MarketPageCreator RegisteredPageCreator(uint16_t type);

// Pages that only a secondary window's table names, by class ("MarketMinePanel"): that table
// asks here when it makes the page. False when the class has a creator or the creator is null.
bool RegisterClassCreator(const std::string& page_class, MarketPageCreator creator);
void UnregisterClassCreator(const std::string& page_class);
MarketPageCreator RegisteredClassCreator(const std::string& page_class);

// The creator of |Page|, a page constructed from the create context.
template <class Page>
MarketPageCreator KitPageCreator() {
  static_assert(std::is_base_of<IMarketPage, Page>::value, "a registered page is an IMarketPage (KitPageWith)");
  return [](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
    return std::make_unique<Page>(context);
  };
}

// Registers |Page| as the page of |type|; false when the type has a page.
template <class Page>
bool RegisterKitPage(uint16_t type) {
  return RegisterPageCreator(type, KitPageCreator<Page>());
}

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
