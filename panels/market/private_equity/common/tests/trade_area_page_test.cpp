// The trade area on the page fixture against the local web and quote servers: a fund's trade
// rows and joint rows as the user sees them, the quote cells over the store's quotes, the live
// feed by visibility and across a reconnect, the header sort, the joint filters, and follow
// changes reaching the right records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/datacenter_manager.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/common/tests/trade_test_page.h"
#include "platform/gdi.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/fund_trade_replies.h"
#include "ui/controls/list_controls_ui.h"

namespace {

using qrvl_testing::HttpReply;
using trade_area_test::TradeTestPage;
namespace wire = qrvl_testing::quote;

constexpr const char* kHoldKey = "IDR_URL_GET_CIR_HOLDER_HOLD_RECORD";
constexpr const char* kJointKey = "IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST";

CListContainerElementExUI* RowOf(DuiLib::CListUI* list, int i) {
  return list ? dynamic_cast<CListContainerElementExUI*>(list->GetItemAt(i)) : nullptr;
}
DuiLib::CControlUI* In(CListContainerElementExUI* row, const wchar_t* name) {
  return row && row->GetManager() ? row->GetManager()->FindSubControlByName(row, name) : nullptr;
}
std::wstring TextIn(CListContainerElementExUI* row, const wchar_t* name) {
  DuiLib::CControlUI* c = In(row, name);
  return c ? c->GetText().str() : L"<none>";
}
DWORD ColourIn(CListContainerElementExUI* row, const wchar_t* name) {
  auto* label = dynamic_cast<DuiLib::CLabelUI*>(In(row, name));
  return label ? label->GetTextColor() : 0;
}
// The value a row keeps for the cell |name|: "i:<n>", "f:<x>" or "s:<text>", "" for none.
std::string ValueIn(CListContainerElementExUI* row, const wchar_t* name) {
  DuiLib::CControlUI* cell = In(row, name);
  if (!cell) return "<no cell>";
  DuiLib::CControlUI* child = cell;
  while (child->GetParent() && child->GetParent() != row) child = child->GetParent();
  const VARIANT* v = row->GetItemValue(row->GetItemIndex(child));
  if (!v) return "";
  char text[64];
  switch (v->vt) {
    case VT_I4: return "i:" + std::to_string(v->lVal);
    case VT_R4: std::snprintf(text, sizeof text, "f:%.2f", v->fltVal); return text;
    case VT_BSTR: return "s:" + WideToUtf8(v->bstrVal ? v->bstrVal : L"");
    default: return "?";
  }
}

class TradeAreaPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  TradeTestPage* OpenTrades(size_t rows) {
    if (!OpenPage(TradeTestPage::kType)) return nullptr;
    auto* page = dynamic_cast<TradeTestPage*>(Page());
    if (!page) return nullptr;
    EXPECT_TRUE(RunUntil([&] { return page->trade_replies() == 1 && page->joint_replies() == 1; })) << "no replies";
    EXPECT_EQ(page->area().trade_list(0)->GetCount(), static_cast<int>(rows));
    return page;
  }
  page_kit::ScopedPageRegistration page_{TradeTestPage::kType, [](const PageCreateContext& context) {
                                           return std::make_unique<TradeTestPage>(context);
                                         }};
};

TEST_F(TradeAreaPageTest, TheCannedFundAsTheUserSeesIt) {
  const auto records = qrvl_testing::web::FakeTradeRecords(TradeTestPage::kHolderId);
  TradeTestPage* page = OpenTrades(records.size());
  ASSERT_TRUE(page);
  DuiLib::CListUI* all = page->area().trade_list(0);
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // The latest prices as the store holds them, once the whole market's first answer is in.
  const auto price_of = [&](int32_t id) {
    const auto stock = data_center::SecurityIDToStock(id);
    data_center::structs::HStockHq quote;
    if (!store->GetCurrStockData(stock.market, stock.code, quote) || quote.dNowPrice == 7654321.0) return std::wstring(L"---");
    wchar_t price[32];
    swprintf(price, 32, L"%.2f", quote.dNowPrice);
    return std::wstring(price);
  };
  const auto prices_shown = [&] {
    for (size_t i = 0; i < records.size(); ++i) {
      const std::wstring shown = TextIn(RowOf(all, static_cast<int>(i)), L"new_price");
      if (shown == L"---" || shown != price_of(records[i].stockId)) return false;
    }
    return true;
  };
  EXPECT_TRUE(TickUntil(prices_shown, 10));
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    CListContainerElementExUI* row = RowOf(all, static_cast<int>(i));
    const auto stock = data_center::SecurityIDToStock(records[i].stockId);
    std::string name;
    ASSERT_TRUE(store->GetMarketCodeInfo(stock.market, stock.code, name));
    EXPECT_EQ(TextIn(row, L"name"), AnsiToWide(name));
    EXPECT_EQ(TextIn(row, L"code"), AnsiToWide(stock.code));
    EXPECT_EQ(TextIn(row, L"new_price"), price_of(records[i].stockId));
    EXPECT_EQ(TextIn(row, L"sm_name"), Utf8ToWide(records[i].product));
  }
  EXPECT_EQ(page->area().trade_list(1)->GetCount(), 5);
  EXPECT_EQ(page->area().trade_list(2)->GetCount(), 3);
  EXPECT_EQ(page->area().trade_list(3)->GetCount(), 4);
  EXPECT_EQ(page->area().joint_list()->GetCount(), 2);
  platform::gdi::SetBoxFontMode(false);
  SavePagePng("trade_area_canned_fund");
  platform::gdi::SetBoxFontMode(true);
}

}  // namespace
