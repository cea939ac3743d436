// What a user sees of the calendar and the heat: a test page with a date picker over the
// exchange's trading dates and a heat label fed by its own market controller, on the page
// fixture against the whole seeded market.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/feeds/market_hs_tool_poineer_strategy_controller.h"
#include "panels/market/picking/feeds/tests/still_market.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/trade_days/trade_day_mgr.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;

// The names heat_date and heat_value must match those in Roles, which ties the controls to the
// page's pointers.
const wchar_t kHeatLayout[] =
    L"<VerticalLayout bkcolor=\"#FF16181D\">"
    L"<HorizontalLayout height=\"30\">"
    L"<DateTimeEx name=\"heat_date\" width=\"110\" height=\"26\" textcolor=\"#FFE6E6E6\" bkcolor=\"#FF25262A\"/>"
    L"<Label name=\"heat_value\" width=\"120\" textcolor=\"#FFFF3B3B\"/>"
    L"</HorizontalLayout>"
    L"<Control/>"
    L"</VerticalLayout>";

// The heat as the strategy pages show it: the share of rising securities among those counted.
std::wstring HeatText(int32_t rising, int32_t counted) {
  // Multiplies before dividing, since the integer quotient alone would be 0 for any share below
  // one. The result is cut, not rounded: 2 of 3 gives 66. A count of zero shows 0 instead of
  // dividing by it.
  return std::to_wstring(counted > 0 ? rising * 100 / counted : 0) + L"分";
}

// The page is its own controller's handle: it passes itself in the constructor, and the heat then
// comes back through OnMarketHeat into the label.
class HeatPage : public page_kit::KitPageWith<>, private IHsToolPoineerStrategyHandle {
 public:
  static constexpr uint16_t kType = 55;

  explicit HeatPage(const PageCreateContext& context) : KitPageWith(context, kHeatLayout) {
    controller_.SetHandle(this);
  }

 private:
  std::vector<page_kit::RoleBinding> Roles() override {
    return {page_kit::Role("date", L"heat_date", &date_), page_kit::Role("heat", L"heat_value", &heat_)};
  }
  bool OnCreated() override {
    date_->InitTradeDays(false);
    Follow([this] { controller_.Start(); }, [this] { controller_.Stop(); });
    return true;
  }
  void OnMarketHeat(const structs::RegStockHq_ans& answer, int16_t) override {
    for (const structs::HStockHq& q : answer) {
      // An answer may hold other securities, so market and code are both checked. iCount[3] is the
      // rising count and iCount[0] the number counted.
      if (q.shtMarket == 9 && q.sCode == "888002") heat_->SetText(HeatText(q.hqExt.iCount[3], q.hqExt.iCount[0]).c_str());
    }
  }
  void OnMarketStatus(int32_t) override {}
  // The qualified call reaches the base page's version; an unqualified one would call this
  // override again.
  bool IsVisible() override { return KitPage::IsVisible(); }
  using KitPage::IsVisible;

  DuiLib::CDateTimeExUI* date_ = nullptr;
  DuiLib::CLabelUI* heat_ = nullptr;
  CMarketHsToolPoineerStrategyController controller_;
};

class HeatPageTest : public qrvl_testing::PageFixture {
 protected:
  wire::QuoteServerOptions QuoteOptions() const override { return still_market::QuoteOptions(); }
  void TearDown() override {
    // Replaces the test's provider with an empty one, so that it does not stay set after this
    // test.
    DuiLib::SetTradeDaysProvider({});
    PageFixture::TearDown();
  }
  page_kit::ScopedPageRegistration page_{HeatPage::kType, page_kit::KitPageCreator<HeatPage>()};
};

TEST_F(HeatPageTest, ShowsTheTradingDaysAndTheSimulatorsHeat) {
  // Five dates with a gap after the 11th, so the picker has to take its days from this list and
  // not from a plain run of dates.
  const std::vector<int> days = {20261211, 20261214, 20261215, 20261216, 20261217};
  TradeDayMgr::GetInstance()->MergeTradeDates(days);
  // Set before the page opens, because OnCreated initializes the picker's trading days.
  DuiLib::SetTradeDaysProvider([] {
    const std::vector<int>& d = TradeDayMgr::GetInstance()->m_tradeDates;
    return std::vector<int32_t>(d.begin(), d.end());
  });
  ASSERT_TRUE(OpenPage(HeatPage::kType));
  auto* picker = Role<DuiLib::CDateTimeExUI>("date");
  ASSERT_NE(nullptr, picker);
  EXPECT_EQ(days.size(), picker->enabledDays.size());
  EXPECT_EQ(std::vector<std::wstring>{L"2026-12-17"}, TextsOf("date"));

  const auto [rising, counted] = still_market::BreadthOf888002();
  // With nothing counted, HeatText would fall back to 0 and the comparison below would prove
  // little.
  ASSERT_GT(counted, 0);
  const std::vector<std::wstring> heat = {HeatText(rising, counted)};
  // The label is filled only when a quote answer arrives, so the test ticks and compares until the
  // whole text matches.
  ASSERT_TRUE(TickUntil([&] { return TextsOf("heat") == heat; }, 10)) << "no heat from the push";
  SavePagePng("trade_days_heat_page");
}

}  // namespace
