/*
 * Fills the sample page once its controls are bound: the title is set once, the grid and the price
 * follow live quotes while the page is shown, and the web area gets its address. Roles ties the
 * layout's names to the pointers OnCreated uses.
 */
#include "panels/market/kit/tests/sample_block_page.h"

#include "base/util/date_number_format.h"
#include "panels/market/kit/live_quotes.h"
#include "panels/market/kit/quote_grid.h"
#include "panels/market/kit/web_area.h"
#include "platform/respack/string_bundle.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/grid_model_hshq.h"

namespace sample_page {

// The control names here must match those in Roles, or the bind fails.
const wchar_t kSampleLayout[] =
    L"<VerticalLayout bkcolor=\"#FF16181D\">"
    L"<HorizontalLayout height=\"28\">"
    L"<Label name=\"sample_title\" width=\"120\" textcolor=\"#FFE0E0E0\"/>"
    L"<Label name=\"sample_price\" width=\"120\" textcolor=\"#FFFF3B3B\"/>"
    L"</HorizontalLayout>"
    L"<GridCtrl name=\"sample_grid\"/>"
    L"<VerticalLayout name=\"sample_web\" height=\"160\"/>"
    L"</VerticalLayout>";

SampleBlockPage::SampleBlockPage(const PageCreateContext& context, const wchar_t* layout)
    : KitPageWith(context, layout ? layout : kSampleLayout) {}

std::vector<page_kit::RoleBinding> SampleBlockPage::Roles() {
  return {
      page_kit::Role("title", L"sample_title", &title_),
      page_kit::Role("price", L"sample_price", &price_),
      page_kit::Role("grid", L"sample_grid", &grid_),
      page_kit::Role("web", L"sample_web", &web_area_),
  };
}

// Uses the pointers unchecked: none of the roles is optional, so a bind that succeeded filled all
// four.
bool SampleBlockPage::OnCreated() {
  title_->SetText(title().c_str());
  page_kit::ShowQuoteGrid(*this, grid_, GridModelHSHQ::kBlockMembers, kBlock);
  page_kit::FollowQuotes(*this, {{kBlockMarket, kBlock}}, [this](const auto& quotes, auto&, auto&) {
    for (const data_center::structs::HStockHq& quote : quotes) {
      if (quote.sCode == kBlock) price_->SetText(FormatDecimal(2, quote.dNowPrice).c_str());
    }
  });
  const std::wstring url = StringBundle::GetText(L"IDR_URL_XXYD");
  // A null result makes OnCreated return false, though the grid and quotes are already wired by
  // then.
  return page_kit::ShowWebArea(web_area_, url, 0) != nullptr;
}

}  // namespace sample_page
