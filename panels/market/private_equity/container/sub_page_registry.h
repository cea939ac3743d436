// The private-fund container's sub-pages by type (0 overview, 1 hero list, 2 outstanding, 3
// series, 4 my concerns, 5 building, 6 locked, 7 bidding pool). Each sub-page registers its
// creator once at start-up; a type nobody registered is simply not built. The creator gets the
// container control, the sender of the notices the sub-page sends (sub_page_notices.h).
//
// Thread safety: UI thread only; register before the first container is made.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "UIlib.h"
#include "shell/market_page.h"

namespace private_equity {

inline constexpr int32_t kSubPageCount = 8;
inline constexpr int32_t kOverlookType = 0;
inline constexpr int32_t kHeroListType = 1;
inline constexpr int32_t kOutstandingType = 2;
inline constexpr int32_t kSeriesType = 3;
inline constexpr int32_t kMyConcernType = 4;

using SubPageMaker =
    std::function<std::unique_ptr<IMarketPage>(const PageCreateContext& context, DuiLib::CControlUI* container)>;

// False (nothing changes) for a type outside 0-7, a type that has a creator, or a null creator.
bool RegisterSubPage(int32_t type, SubPageMaker creator);
void UnregisterSubPage(int32_t type);
// The creator of |type|, or null.
SubPageMaker SubPageMakerOf(int32_t type);

// Registers for its lifetime (a test's sub-page).
class ScopedSubPage {
 public:
  ScopedSubPage(int32_t type, SubPageMaker creator);
  ~ScopedSubPage();
  ScopedSubPage(const ScopedSubPage&) = delete;
  ScopedSubPage& operator=(const ScopedSubPage&) = delete;
  bool registered() const { return registered_; }

 private:
  int32_t type_;
  bool registered_;
};

}  // namespace private_equity
