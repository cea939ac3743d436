// The single-stock panel's folds over stand-alone controls: each pair of buttons hides and
// brings back its own section and only that, and a layout missing a control is left alone.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "UIlib.h"
#include "panels/stock/single/folds.h"
#include "panels/stock/single/quote_slot_table.h"

namespace {

namespace qs = quote_slot;
using single_stock::Folds;

// Slots stands in for a built layout: it owns one bare control per role and answers null for a
// role it was not given, which is how the second test gets an incomplete layout. Folds reaches the
// controls through a lambda holding a reference to the Slots, so the Slots is declared first and
// outlives it. The tests drive Folds with Toggle or Show and read the result back from the
// controls' visibility.
class Slots {
 public:
  explicit Slots(std::vector<int32_t> roles) {
    for (int32_t role : roles) controls_[role] = std::make_unique<DuiLib::CControlUI>();
  }
  DuiLib::CControlUI* operator()(int32_t role) const {
    auto it = controls_.find(role);
    return it == controls_.end() ? nullptr : it->second.get();
  }
  // Dereferences the lookup unchecked, so ask only for a role that was handed to the constructor.
  bool Shown(int32_t role) const { return (*this)(role)->IsVisible(); }

 private:
  std::map<int32_t, std::unique_ptr<DuiLib::CControlUI>> controls_;
};

const std::vector<int32_t> kAllRoles = {
    qs::kMarketInfo,       qs::kTickList,           qs::kFoldBtn,          qs::kSpreadBtn,
    qs::kHandicapFoldBtn,  qs::kHandicapSpreadBtn,  qs::kHandicapBuy,      qs::kHandicapSell,
    qs::kHandicapInfo,     qs::kAnalysisFoldBtn,    qs::kAnalysisSpreadBtn, qs::kStockWatchingTab,
    qs::kAllDetailsFoldBtn, qs::kAllDetailsSpreadBtn, qs::kTickListContainer};

TEST(FoldsTest, EachPairFoldsItsOwnSectionAndTogglesBack) {
  struct Case {
    Folds::Section section;
    int32_t fold;
    int32_t spread;
    std::vector<int32_t> parts;
  };
  const Case cases[] = {
      {Folds::kSingleInfo, qs::kFoldBtn, qs::kSpreadBtn, {qs::kMarketInfo}},
      {Folds::kHandicap, qs::kHandicapFoldBtn, qs::kHandicapSpreadBtn,
       {qs::kHandicapBuy, qs::kHandicapSell, qs::kHandicapInfo}},
      {Folds::kSimpleAnalysis, qs::kAnalysisFoldBtn, qs::kAnalysisSpreadBtn, {qs::kStockWatchingTab}},
      {Folds::kAllDetails, qs::kAllDetailsFoldBtn, qs::kAllDetailsSpreadBtn, {qs::kTickListContainer}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    // Fresh controls for each case start out visible, spread buttons included, so the hidden count
    // below begins at zero.
    Slots slots(kAllRoles);
    Folds folds([&slots](int32_t role) { return slots(role); });
    folds.Toggle(c.section);  // from the fold button shown: folded
    for (int32_t part : c.parts) EXPECT_FALSE(slots.Shown(part));
    EXPECT_FALSE(slots.Shown(c.fold));
    EXPECT_TRUE(slots.Shown(c.spread));
    EXPECT_EQ(c.section == Folds::kSingleInfo, folds.IsSingleInfoFolded());
    int hidden = 0;
    for (int32_t role : kAllRoles) hidden += slots.Shown(role) ? 0 : 1;
    // The one extra is the fold button: folding the handicap hides its three parts and that
    // button, 4 in all.
    EXPECT_EQ(static_cast<int>(c.parts.size()) + 1, hidden) << "another section moved";
    folds.Toggle(c.section);
    for (int32_t part : c.parts) EXPECT_TRUE(slots.Shown(part));
    EXPECT_TRUE(slots.Shown(c.fold));
    EXPECT_FALSE(slots.Shown(c.spread));
    EXPECT_FALSE(folds.IsSingleInfoFolded());
  }
}

TEST(FoldsTest, ASectionMissingAControlStaysAsItIs) {
  Slots slots({qs::kMarketInfo, qs::kFoldBtn, qs::kSpreadBtn, qs::kHandicapFoldBtn, qs::kHandicapSpreadBtn,
               qs::kHandicapBuy});
  Folds folds([&slots](int32_t role) { return slots(role); });
  folds.Show(Folds::kSingleInfo, false);  // no tick list
  folds.Toggle(Folds::kHandicap);         // no sell side or info
  const std::vector<int32_t> bound = {qs::kMarketInfo,       qs::kFoldBtn,           qs::kSpreadBtn,
                                      qs::kHandicapFoldBtn, qs::kHandicapSpreadBtn, qs::kHandicapBuy};
  // Folding would hide a fold button and unfolding a spread button, so six visible controls show
  // that neither call got part of the way. Only the bound roles are asked, since Shown needs a
  // control.
  for (int32_t role : bound)
    EXPECT_TRUE(slots.Shown(role)) << role;
  EXPECT_FALSE(folds.IsSingleInfoFolded());
}

}  // namespace
