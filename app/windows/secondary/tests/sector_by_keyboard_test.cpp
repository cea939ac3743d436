// A sector of the whole seeded market as a user reaches it: typed into the main window's keyboard
// search, it opens the block detail panel, whose header names it and shows the price the quote
// server pushes for it, and whose member list holds its members and, on the members' tab, draws
// their names beside the prices pushed for them; both prices move as the market moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window/main_frame.h"
#include "app/main_window/main_panel.h"
#include "app/shell/page_controller/main_panel_controller.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/block/block_stock_panel.h"
#include "panels/stock/detail_host/detail_panel_faces.h"
#include "panels/stock/single/quote_texts.h"
#include "app/windows/secondary/tests/seeded_market_page_fixture.h"
#include "panels/stock/tests/grid_rows.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "platform/gdi_recorder.h"
#include "ui/search_windows/keyboard_search_frame.h"
#include "ui/search_windows/keybord_edit_ui.h"

namespace {

namespace market = qrvl_testing::market;

class SectorByKeyboardTest : public market_tools_test::SeededMarketPageTest {
 protected:
  BlockStockPanel* Block() const {
    return static_cast<BlockStockPanel*>(panel()->controller()->GetDetailPanel(kDetailBlock));
  }
  // The sector's price the store holds now, as the header writes it; empty before its quote.
  static std::wstring SectorPrice(const std::string& code) { return StorePrice(8, code); }
  // A quote's price as the panels write it; empty before a quote came (the store's blank holds
  // a placeholder far above any price).
  static std::wstring StorePrice(int16_t market, const std::string& code) {
    data_center::structs::HStockHq hq;
    if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, hq) || hq.dNowPrice <= 0 ||
        hq.dNowPrice > 1e6) {
      return L"";
    }
    return FormatQuotePrice(hq.dNowPrice, 2);
  }
  // The member's store price when the member list draws it on the member's row; else empty.
  std::wstring ShownPriceOf(const market::Security& member) {
    const std::wstring price = StorePrice(static_cast<int16_t>(member.market), member.CodeText());
    if (price.empty()) return L"";
    // On the name's own row: the price's text crosses the name's line.
    const platform::gdi::DrawOps texts = Repaint(hwnd_).In("component_stocks_list").Of("text");
    for (const platform::gdi::DrawOp& name : texts.ops()) {
      if (name.text != Utf8ToWide(member.name)) continue;
      const LONG line = (name.rect.top + name.rect.bottom) / 2;
      for (const platform::gdi::DrawOp& op : texts.ops()) {
        if (op.text == price && op.rect.top <= line && line < op.rect.bottom) return price;
      }
    }
    return L"";
  }
};

TEST_F(SectorByKeyboardTest, ATypedSectorOpensItsPanelWithNamedMembersAndMovingPrices) {
  ASSERT_TRUE(OpenMainWindow());
  Settle();
  ASSERT_TRUE(WaitForLinkUp());
  const market::Block& sector = Sector();
  const std::wstring code = Utf8ToWide(Code(sector.id));
  SCOPED_TRACE(WideToUtf8(code));

  // The first digit opens the search over the window; the rest go to its edit.
  KeyboardSearchFrame* search = frame_->keyboardSearch();
  ASSERT_NE(nullptr, search);
  SendMessageW(hwnd_, WM_CHAR, code[0], 0);
  PumpUntilIdle();
  ASSERT_TRUE(IsWindowVisible(search->GetHWND()));
  ::SetFocus(search->GetHWND());
  search->GetPaintManager().SetFocus(search->edit());
  Type(code.substr(1));
  ASSERT_EQ(code, std::wstring(search->edit()->GetText().GetData()));
  ASSERT_TRUE(RunUntil([&] { return search->result_frame()->page() == SearchResultFrame::kMatches; }))
      << "the search finds nothing";
  Key(VK_RETURN);
  Settle();
  EXPECT_FALSE(IsWindowVisible(search->GetHWND()));

  BlockStockPanel* block = Block();
  ASSERT_NE(nullptr, block);
  ASSERT_TRUE(block->IsVisible());
  EXPECT_EQ(Utf8ToWide(sector.name), block->FindPanelControl(L"stockName")->GetText().GetData());
  EXPECT_EQ(L"行业板块", std::wstring(block->FindPanelControl(L"stockType")->GetText().GetData()));

  // Its members, as the member list holds them, are the seeded sector's.
  std::vector<std::string> members;
  for (int32_t id : sector.members) {
    const market::Security* member = Member(id);
    ASSERT_NE(nullptr, member);
    members.push_back(std::to_string(member->market) + ":" + member->CodeText());
  }
  std::vector<std::string> rows = stock_panel_test::ModelRows(block->Constituents().grid()->GetDataModel());
  std::sort(rows.begin(), rows.end());
  std::sort(members.begin(), members.end());
  EXPECT_EQ(members, rows);

  // The price shown is the one the server pushed for the sector, and follows the market.
  const auto shownPrice = [&] {
    const std::wstring shown = block->FindPanelControl(L"stockPrice")->GetText().GetData();
    return shown == SectorPrice(Code(sector.id)) ? shown : L"";
  };
  ASSERT_TRUE(TickUntil([&] { return !shownPrice().empty(); }, 10)) << "the sector's price is not shown";
  const std::wstring first = shownPrice();
  EXPECT_TRUE(TickUntil([&] {
    const std::wstring now = shownPrice();
    return !now.empty() && now != first;
  }, 10)) << WideToUtf8(first) << " never moved";

  // The members' tab opens the member list: a member's name is drawn with the price the server
  // pushed for it, and that price follows the market.
  DuiLib::CControlUI* membersTab = block->GetManager()->FindSubControlByName(block, L"simple_analysis_tab_block_stock");
  ASSERT_NE(nullptr, membersTab);
  ASSERT_TRUE(membersTab->Activate());
  Settle();
  // Every member drawn with its price, and the price it was first drawn with: one member may
  // stand still for a while (held at its limit, or simply not traded), so any of them moving
  // shows the prices live.
  std::vector<std::pair<const market::Security*, std::wstring>> drawn;
  ASSERT_TRUE(TickUntil([&] {
    drawn.clear();
    for (int32_t id : sector.members) {
      const market::Security* member = Member(id);
      const std::wstring price = member ? ShownPriceOf(*member) : L"";
      if (!price.empty()) drawn.emplace_back(member, price);
    }
    return !drawn.empty();
  }, 10)) << "no member is drawn with its name and price";
  SCOPED_TRACE(drawn.front().first->name);
  EXPECT_TRUE(TickUntil([&] {
    for (const auto& [member, first] : drawn) {
      const std::wstring now = ShownPriceOf(*member);
      if (!now.empty() && now != first) return true;
    }
    return false;
  }, 10)) << WideToUtf8(drawn.front().second) << " and the other drawn members' prices never moved";
  SavePagePng("sector_by_keyboard");
}

}  // namespace
