// A view that follows the row selected in a page's quote grid, on the page fixture: the
// components of the Shanghai composite, each selection handing on its row's security.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/kit/quote_grid.h"
#include "panels/market/kit/selected_row.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/grid_model_hshq.h"

namespace {

// A grid of the index's components and a label standing in for the chart, naming the security
// it was handed.
class FollowingPage : public page_kit::KitPageWith<> {
 public:
  explicit FollowingPage(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"shown\" height=\"24\" textcolor=\"#FFEA2827\"/>"
                             L"<GridCtrl name=\"grid\"/></VerticalLayout>") {}

 private:
  std::vector<page_kit::RoleBinding> Roles() override {
    return {page_kit::Role("shown", L"shown", &shown_), page_kit::Role("grid", L"grid", &grid_)};
  }
  bool OnCreated() override {
    page_kit::ShowQuoteGrid(*this, grid_, GridModelHSHQ::kIndexComponents, "100000001");
    page_kit::FollowSelectedRow(*this, grid_, [this](const HQRowIndex& row) {
      shown_->SetText((std::to_wstring(row.market) + L":" + row.code).c_str());
    });
    return true;
  }
  DuiLib::CLabelUI* shown_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
};

struct SelectedRowTest : qrvl_testing::PageFixture {
  page_kit::ScopedPageRegistration page_{56, page_kit::KitPageCreator<FollowingPage>()};
};

TEST_F(SelectedRowTest, EachSelectedRowIsHandedOnAndNothingBeforeTheFirst) {
  ASSERT_TRUE(OpenPage(56));
  auto* grid = Role<CGridCtrlUI>("grid");
  ASSERT_TRUE(grid && grid->GetDataModel());
  ASSERT_EQ(2, grid->GetDataModel()->GetRowCount());
  EXPECT_EQ(std::vector<std::wstring>{}, TextsOf("shown"));
  std::vector<std::wstring> seen;
  for (int row : {1, 0, 1}) {
    grid->SelectRow(row);
    const auto index = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(row));
    ASSERT_TRUE(index);
    EXPECT_EQ(std::vector<std::wstring>{L"1:" + index->code}, TextsOf("shown")) << row;
    EXPECT_EQ(RGB(0xEA, 0x28, 0x27), ColourOf("shown", L"1:" + index->code));
    seen.push_back(index->code);
  }
  EXPECT_NE(seen[0], seen[1]);
}

}  // namespace
