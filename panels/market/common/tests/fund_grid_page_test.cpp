// The fund grid on the page fixture against the local web service: the first page of funds as
// the user sees it (names, operated and held counts, returns), and a header click asking the
// service for the list sorted by that column's field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/common/tests/fund_grid_test_page.h"
#include "panels/market/kit/page_registry.h"
#include "platform/gdi.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/fund_page_replies.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"

namespace fund_grid_page_test {
namespace {

using fund_grid_test::FundGridTestPage;

constexpr const char* kFundsKey = "IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST";

std::wstring Percent(double v) {
  wchar_t text[64];
  swprintf(text, 64, L"%.2f%%", v);
  return text;
}

class FundGridPageTest : public qrvl_testing::PageFixture {
 protected:
  FundGridTestPage* OpenFunds() {
    if (!OpenPage(FundGridTestPage::kType)) return nullptr;
    auto* page = dynamic_cast<FundGridTestPage*>(Page());
    if (!page) return nullptr;
    EXPECT_TRUE(RunUntil([&] { return page->pages_shown() == 1; })) << "no funds";
    return page;
  }

  page_kit::ScopedPageRegistration page_{FundGridTestPage::kType, [](const PageCreateContext& context) {
                                           return std::make_unique<FundGridTestPage>(context);
                                         }};
};

TEST_F(FundGridPageTest, TheFirstFundsAsTheUserSeesThemAndAHeaderClickSortsOnTheServer) {
  FundGridTestPage* page = OpenFunds();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->model());
  EXPECT_EQ(60, page->model()->GetRowCount());
  EXPECT_EQ(FundGridTestPage::kPageRows, page->model()->loaded_rows());
  const std::vector<qrvl_testing::web::FakeFund>& funds = qrvl_testing::web::FakeFunds(false);
  // The first rows of the service's order, drawn. Fund 0 has new operations: its name is rich
  // text, drawn as the name itself beside the mark.
  const std::vector<std::wstring> texts = TextsOf("grid");
  for (size_t i = 0; i < 4; ++i) {
    const auto& f = funds[i];
    SCOPED_TRACE(f.name);
    // The row as it reads from left to right: name, operated, held, success rate, return.
    const auto name = std::find(texts.begin(), texts.end(), Utf8ToWide(f.name));
    ASSERT_TRUE(texts.end() - name > 4);
    EXPECT_EQ(std::to_wstring(f.operated), name[1]);
    EXPECT_EQ(std::to_wstring(f.held), name[2]);
    EXPECT_EQ(Percent(f.successRate), name[3]);
    EXPECT_EQ(Percent(f.returnAvg), name[4]);
  }
  EXPECT_EQ(9001, page->model()->GetAttentionId(2));  // the followed fund
  platform::gdi::SetBoxFontMode(false);
  SavePagePng("fund_grid_first_page");
  platform::gdi::SetBoxFontMode(true);

  // A click on the "平均收益率" header asks the service for that field, and its reply is shown.
  // The header item of column 4, right of the row numbers and the four columns before it.
  const RECT grid = page->grid()->GetPos();
  int left = grid.left + page->grid()->GetGrid()->GetRowNumberWidth();
  for (int column = 0; column < 4; ++column) left += page->model()->GetColumnWidth(column);
  const POINT at{left + page->model()->GetColumnWidth(4) / 2,
                 grid.top + page->grid()->GetGrid()->GetHeaderHeight() / 2};
  const HWND hwnd = window();
  ASSERT_TRUE(ClickAt(hwnd, at));
  ASSERT_TRUE(RunUntil([&] { return page->pages_shown() == 2; }))
      << "no sorted page";
  const std::vector<qrvl_testing::RecordedRequest> asked = web_service().RequestsFor(kFundsKey);
  ASSERT_EQ(2u, asked.size());
  EXPECT_NE(std::string::npos, asked[1].target.find("sortfiled=returnAvg"));
  EXPECT_NE(std::string::npos, asked[1].target.find("sortdirection=true"));
  double best = funds[0].returnAvg;
  for (const auto& f : funds) best = std::max(best, f.returnAvg);
  std::wstring text;
  COLORREF colour = 0, back = 0;
  UINT format = 0;
  bool rich = false;
  ASSERT_EQ(0, page->model()->GetCellData(0, 4, false, text, colour, back, format, rich));
  EXPECT_EQ(Percent(best), text);
}

}  // namespace
}  // namespace fund_grid_page_test
