// The stock-watching page over the whole seeded market: every kind of the simulator's events
// reaches the screen with its stock's name, its kind's name and its value in the kind's format,
// the percentage kinds among them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/watching/market_stock_watching_panel.h"
#include "panels/stock/single/watching_feed.h"
#include "platform/gdi.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "ui/controls/horizontal_layout_ex_ui.h"

namespace market_overview {
namespace seeded_events_test {
namespace {

class SeededEventsPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  // The texts and the stock of every row on screen.
  struct Row {
    std::wstring name, type, value;
    int16_t market = 0;
    std::wstring code;
  };
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    auto* list = Role<CHorizontalLayoutExUI>("list");
    for (int c = 0; list && c < list->GetCount(); ++c) {
      auto* layout = dynamic_cast<DuiLib::CContainerUI*>(list->GetItemAt(c));
      auto* column = layout ? dynamic_cast<DuiLib::CListUI*>(layout->GetItemAt(0)) : nullptr;
      for (int i = 0; column && i < column->GetCount(); ++i) {
        DuiLib::CControlUI* item = column->GetItemAt(i);
        const auto text = [&](const wchar_t* name) {
          auto* label = dynamic_cast<DuiLib::CLabelUI*>(item->GetManager()->FindSubControlByName(item, name));
          return label ? std::wstring(label->GetText().GetData()) : std::wstring();
        };
        Row row;
        row.name = text(L"name");
        row.type = text(L"type");
        row.value = text(L"value");
        ParseWatchingRowStock(item->GetUserData().GetData(), &row.market, &row.code);
        rows.push_back(row);
      }
    }
    return rows;
  }
  page_kit::ScopedPageRegistration page_{MarketStockWatchingPanel::kType,
                                         page_kit::KitPageCreator<MarketStockWatchingPanel>()};
};

TEST_F(SeededEventsPageTest, EveryKindShowsItsStockNameAndItsValueInTheKindsFormat) {
  // Real fonts for the picture only: fontconfig keeps caches that the leak checker reports.
  struct RealFonts {
    RealFonts() {
      if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
    }
    ~RealFonts() { platform::gdi::SetBoxFontMode(true); }
  } fonts;
  ASSERT_TRUE(OpenPage(MarketStockWatchingPanel::kType));
  auto* page = dynamic_cast<MarketStockWatchingPanel*>(Page());
  ASSERT_NE(nullptr, page);
  const wchar_t* const kinds[] = {L"主力买入", L"主力卖出", L"拖拉机买", L"挂大买量", L"加速拉升", L"区间放量"};
  std::map<std::wstring, Row> seen;
  ASSERT_TRUE(TickUntil(
      [&] {
        for (const Row& row : Rows()) seen.emplace(row.type, row);
        for (const wchar_t* kind : kinds) {
          if (!seen.count(kind)) return false;
        }
        return true;
      },
      120))
      << "kinds seen " << seen.size();
  for (const auto& [kind, row] : seen) {
    SCOPED_TRACE(WideToUtf8(kind));
    std::string name;
    ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(row.market, WideToAnsi(row.code), name));
    EXPECT_EQ(AnsiToWide(name), row.name);
    EXPECT_FALSE(row.value.empty());
  }
  // A fast rise is a percentage, a volume surge a percentage and a multiple of 1.5 to 6.
  double rise = 0, surge = 0, times = 0;
  wchar_t tail[8] = {};
  EXPECT_EQ(2, swscanf(seen[L"加速拉升"].value.c_str(), L"%lf%1ls", &rise, tail)) << WideToUtf8(seen[L"加速拉升"].value);
  EXPECT_EQ(std::wstring(L"%"), tail);
  EXPECT_GT(rise, 0);
  EXPECT_EQ(2, swscanf(seen[L"区间放量"].value.c_str(), L"%lf%%/%lf", &surge, &times))
      << WideToUtf8(seen[L"区间放量"].value);
  EXPECT_GE(times, 1.5);
  EXPECT_LE(times, 6.0);
  const std::wstring& surge_text = seen[L"区间放量"].value;
  EXPECT_EQ(L"倍", surge_text.substr(surge_text.size() - 1));
  SavePagePng("stock_watching_seeded_page");
}

}  // namespace
}  // namespace seeded_events_test
}  // namespace market_overview
