// What the dashboard's page tests share: the page fixture over the whole seeded market (its
// clock at 10:00, after the ranking hour) with the dashboard registered as page 42, the
// watch-list set directly, and what the quote server holds and was asked, per security.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_controls.h"
#include "data_center/security_id.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/dashboard/dashboard_page.h"
#include "panels/market/overview/dashboard/dashboard_requests.h"
#include "platform/gdi.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/quote_server/quote_wire.h"
#include "watchlist/tests/zxg_local_plates.h"
#include "watchlist/zxg_mgr_center.h"

namespace dashboard_test {

using zxg_testing::Stock;

class DashboardPageFixture : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    RegisterKLineChartControls();
    dashboard::ResetRankingTurnForTesting();
    // A picture for a person is drawn with the real fonts; the assertions read the texts the
    // same either way.
    if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
    ASSERT_TRUE(page_.registered());
  }
  void TearDown() override {
    ZxgMgrCenter::GetInstance()->Clear();
    SeededMarketPageFixture::TearDown();
    platform::gdi::SetBoxFontMode(true);
    dashboard::ResetRankingTurnForTesting();
  }

  // Plate 0 holds |stocks|; plates 1 and 2 are empty user plates.
  static void SetWatchList(const std::vector<ZxgStockInfo>& stocks) {
    zxg_testing::SetLocalPlates({{0, stocks}});
    GetZxgStockChangedSignal()(0, 0, 0);
  }
  // The first |n| trading Shanghai main-board stocks of the market.
  static std::vector<ZxgStockInfo> ShanghaiStocks(size_t n) {
    std::vector<ZxgStockInfo> out;
    for (const auto& s : Model()->securities()) {
      if (out.size() == n) break;
      if (s.market == 1 && !s.suspended && s.board == qrvl_testing::market::Board::kShanghaiMain) {
        out.push_back(Stock(1, AnsiToWide(s.CodeText())));
      }
    }
    return out;
  }
  MarketZongHeKanPanPanel* Open() {
    if (!OpenPage(MarketZongHeKanPanPanel::kType)) return nullptr;
    PumpUntilIdle();
    return dynamic_cast<MarketZongHeKanPanPanel*>(Page());
  }
  template <class T = DuiLib::CControlUI>
  T* In(DuiLib::CControlUI* under, const std::wstring& name) {
    return under ? dynamic_cast<T*>(under->GetManager()->FindSubControlByName(under, name.c_str())) : nullptr;
  }
  std::wstring TextOf(DuiLib::CControlUI* under, const std::wstring& name) {
    DuiLib::CControlUI* c = In(under, name);
    return c ? std::wstring(c->GetText().GetData()) : L"<none>";
  }

  // The quote types |server|'s current connection holds for (market, code).
  static std::set<int32_t> HeldTypes(qrvl_testing::quote::QuoteServer& server, int16_t market, const char* code) {
    const std::vector<uint64_t> connections = server.Connections();
    if (connections.empty()) return {};
    const auto held = server.Subscriptions(connections.back());
    const auto it = held.find(data_center::ToSecurityID(code, market));
    return it == held.end() ? std::set<int32_t>{} : it->second;
  }
  // The subscribe frames |server| recorded that name (market, code) with |sign| ('+' or '-').
  static size_t SubscribeFramesOf(qrvl_testing::quote::QuoteServer& server, int16_t market, const char* code,
                                  char sign) {
    const std::string id = std::to_string(data_center::ToSecurityID(code, market));
    size_t n = 0;
    for (const auto& f : server.Frames()) {
      if (f.type != qrvl_testing::quote::kMsgSubscribe || f.command == 1) continue;
      const size_t eq = f.text.find('=');
      if (eq == std::string::npos) continue;
      const std::string list = "," + f.text.substr(0, eq) + ",";
      if (list.find("," + id + ",") == std::string::npos) continue;
      n += f.text.find(sign, eq) != std::string::npos;
    }
    return n;
  }

  page_kit::ScopedPageRegistration page_{MarketZongHeKanPanPanel::kType,
                                         page_kit::KitPageCreator<MarketZongHeKanPanPanel>()};
};

}  // namespace dashboard_test
