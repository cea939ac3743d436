// The sector-rotation page's date box, time options and the way theme and layer options check
// each other, played as the page plays them: a theme's answer is applied layer by layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/market/tools/rotation/kawei_choices.h"

namespace {

using kawei::LayerChecks;

TEST(KaWeiChoicesTest, TheDateBoxListsTheNewestTwentyDatesAfterTheCurrentDay) {
  EXPECT_EQ((std::vector<std::wstring>{L"当前交易日", L"20261217", L"20261216", L"20261215", L"20261214", L"20261211"}),
            kawei::DateBoxItems({20261211, 20261214, 20261215, 20261216, 20261217}));
  EXPECT_EQ(std::vector<std::wstring>{L"当前交易日"}, kawei::DateBoxItems({}));
  std::vector<int32_t> many;
  // Dates 20260001 to 20260025 go in ascending. The newest twenty come out descending behind the
  // label, which makes 21 items: 20260025 at index 1 and 20260006, the twentieth newest, at the
  // end.
  for (int32_t d = 1; d <= 25; ++d) many.push_back(20260000 + d);
  const auto items = kawei::DateBoxItems(many);
  ASSERT_EQ(21u, items.size());
  EXPECT_EQ(L"20260025", items[1]);
  EXPECT_EQ(L"20260006", items.back());
}

// The result is the index of the first true flag, so {false, false, true, true} gives 2 and the
// later flag is ignored; with none set there is no period.
TEST(KaWeiChoicesTest, TheHourPeriodIsTheFirstSelectedTime) {
  EXPECT_EQ(std::nullopt, kawei::HourPeriod({false, false, false, false}));
  EXPECT_EQ(2, kawei::HourPeriod({false, false, true, true}));
  EXPECT_EQ(0, kawei::HourPeriod({true, false, false, true}));
}

// Plays the page's two event paths without controls. SetTheme asks LayerChecks which layers must
// follow and passes each through SetLayer, whose answer may in turn set the theme's own state.
struct ChoicePage {
  LayerChecks checks;
  std::map<std::wstring, bool> theme_selected;
  // The option's own select call raises its change only when its state changes.
  void SetLayer(int id, bool selected) {
    if (checks.checked(id) == selected) return;
    bool theme = false;
    if (checks.OnLayerOption(id, selected, theme)) theme_selected[kawei::ThemeOfId(id)->option] = theme;
  }
  void SetTheme(const wchar_t* option, bool selected) {
    for (const auto& theme : kawei::ThemeOptions()) {
      if (theme.option != option) continue;
      // Stored before the layers are applied, because a layer's answer may overwrite it and must
      // have the last word.
      theme_selected[theme.option] = selected;
      for (int id : checks.OnThemeOption(theme, selected)) SetLayer(id, selected);
    }
  }
  std::vector<int> Unchecked() const {
    std::vector<int> out;
    for (const auto& [id, on] : checks.all()) {
      if (!on) out.push_back(id);
    }
    return out;
  }
};

TEST(KaWeiChoicesTest, ThemesAndLayersCheckEachOther) {
  {
    SCOPED_TRACE("clearing a whole theme clears its nine layers");
    ChoicePage page;
    page.SetTheme(L"op_jjnxh", false);
    EXPECT_EQ((std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15, 16}), page.Unchecked());
    page.SetTheme(L"op_jjnxh", true);
    EXPECT_TRUE(page.Unchecked().empty());
  }
  {
    SCOPED_TRACE("a theme cleared by one unchecked layer keeps the others");
    ChoicePage page;
    page.SetLayer(12, false);
    EXPECT_FALSE(page.theme_selected[L"op_jjnxh"]);
    // Layer 12 has already switched the theme off, so this repeat of the off state must not
    // spread: the other eight layers of 8 to 16 stay checked.
    page.SetTheme(L"op_jjnxh", false);
    EXPECT_EQ(std::vector<int>{12}, page.Unchecked());
  }
  {
    SCOPED_TRACE("id 25 clears its theme; checked again it selects the theme only when 17-31 are");
    ChoicePage page;
    page.SetLayer(25, false);
    EXPECT_FALSE(page.theme_selected[L"op_ydylhqx"]);
    page.SetLayer(18, false);
    // Layer 25 is back but 18 is still off, so the theme stays cleared until 18 returns as well.
    page.SetLayer(25, true);
    EXPECT_FALSE(page.theme_selected[L"op_ydylhqx"]);
    page.SetLayer(18, true);
    EXPECT_TRUE(page.theme_selected[L"op_ydylhqx"]);
    EXPECT_TRUE(page.Unchecked().empty());
  }
  bool theme = true;
  LayerChecks checks;
  // Ids 0 and 47 belong to no layer: the call returns false, so the caller leaves the themes
  // alone, and the final size of 46 shows that neither id was added to the map.
  EXPECT_FALSE(checks.OnLayerOption(0, false, theme)) << "an option without an id's tag";
  EXPECT_FALSE(checks.OnLayerOption(47, false, theme));
  EXPECT_EQ(46u, checks.all().size());
}

}  // namespace
