// The quote level's slots without a window: each layout's controls by name, a role the next
// layout lacks keeping the control it held, and the layouts following the level.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "UIlib.h"
#include "panels/stock/single/quote_level.h"

namespace qs = quote_slot;

namespace {

// One control per name asked for, made on first ask.
class NamedControls {
 public:
  DuiLib::CControlUI* Find(const std::wstring& name) {
    if (name.empty()) return nullptr;
    auto& control = controls_[name];
    if (!control) control = std::make_unique<DuiLib::CControlUI>();
    return control.get();
  }
  single_stock::QuoteLevel::FindControl Finder() {
    return [this](const std::wstring& name) { return Find(name); };
  }

 private:
  std::map<std::wstring, std::unique_ptr<DuiLib::CControlUI>> controls_;
};

TEST(QuoteLevelTest, SlotsFollowTheLayoutShownAndKeepWhatTheOtherLacks) {
  struct Case {
    bool first;
    bool second;
    int32_t role;
    std::wstring expected;  // the name of the control the role holds after both switches
  };
  const Case cases[] = {
      {false, true, qs::kStockPrice, L"level2_stockPrice"},
      {true, false, qs::kStockPrice, L"level1_stockPrice"},
      // Level-2 only roles keep their control when level 1 comes back, and the other way.
      {true, false, qs::kTransList, L"level2_transList"},
      {false, true, qs::kListContainer, L"listContainer"},
      {false, false, qs::kTransList, L""},
      // Levels six to ten exist in the level-2 layout alone.
      {true, false, qs::LevelSlot(qs::kSell, 10, qs::kPrice), L"level2_Sellp10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "role " << c.role << " " << c.first << "->" << c.second);
    NamedControls controls;
    single_stock::QuoteLevel level(c.first);
    level.Apply(controls.Finder());
    EXPECT_EQ(c.first != c.second, level.Change(c.second));
    EXPECT_EQ(c.second, level.IsLevel2());
    level.Apply(controls.Finder());
    EXPECT_EQ(controls.Find(c.expected), level.Slot(c.role));
  }
}

TEST(QuoteLevelTest, LayoutsShowThePageAndWidthOfTheLevel) {
  NamedControls controls;
  DuiLib::CTabLayoutUI details;
  DuiLib::CTabLayoutUI tradeDetails;
  DuiLib::CControlUI* pages[4] = {new DuiLib::CControlUI, new DuiLib::CControlUI, new DuiLib::CControlUI,
                                  new DuiLib::CControlUI};
  details.Add(pages[0]);
  details.Add(pages[1]);
  tradeDetails.Add(pages[2]);
  tradeDetails.Add(pages[3]);
  single_stock::QuoteLevel level(true);
  EXPECT_FALSE(level.HasLayouts());
  level.SetLayouts(&details, &tradeDetails);
  ASSERT_TRUE(level.HasLayouts());
  for (const bool level2 : {true, false, true}) {
    level.Change(level2);
    level.Apply(controls.Finder());
    EXPECT_EQ(level2 ? 1 : 0, details.GetCurSel());
    EXPECT_EQ(level2 ? 1 : 0, tradeDetails.GetCurSel());
    EXPECT_EQ(level2 ? single_stock::QuoteLevel::kLevel2Width : single_stock::QuoteLevel::kLevel1Width,
              details.GetFixedWidth());
  }
}

}  // namespace
