// The top-trader pages' event bindings as one table: which notification (event, sender) reaches
// which handler of which page, seen by what the handler does. A binding naming a control wins
// over the page's binding for any control of the same event.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/longhubang_panel.h"
#include "panels/market/longhubang/tests/recording_web.h"
#include "panels/market/longhubang/xwjj_panel.h"
#include "testing/page_fixture/seeded_market_page.h"

namespace longhubang {
namespace {

class EventBindingsTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  bool WebRepliesFromMarket() const override { return true; }
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    DuiLib::CControlFactory::GetInstance()->RegistControl(L"CCefWebUI", [] { return new longhubang_test::RecordingWeb(); });
  }
  void TearDown() override {
    RegisterWebControls();
    SeededMarketPageFixture::TearDown();
  }
  // The type of the sub-page the container shows.
  static int ShownType(MarketLongHuBangPanel* container) {
    DuiLib::CTabLayoutUI* tab = container->tab();
    DuiLib::CControlUI* item = tab ? tab->GetItemAt(tab->GetCurSel()) : nullptr;
    return item ? static_cast<int>(item->GetTag()) : -1;
  }

  page_kit::ScopedPageRegistration page_{MarketLongHuBangPanel::kType, page_kit::KitPageCreator<MarketLongHuBangPanel>()};
};

TEST_F(EventBindingsTest, EachNotificationReachesItsHandler) {
  auto* container = dynamic_cast<MarketLongHuBangPanel*>(OpenPage(MarketLongHuBangPanel::kType));
  ASSERT_NE(nullptr, container);
  container->SwitchToType(MarketLongHuBangXwjjPanel::kSubType);
  auto* xwjj = dynamic_cast<MarketLongHuBangXwjjPanel*>(container->GetPanelByType(MarketLongHuBangXwjjPanel::kSubType));
  ASSERT_NE(nullptr, xwjj);
  ASSERT_TRUE(TickUntil([&] { return xwjj->list_request_id() != 0 && !xwjj->pending(); }, 20));

  struct State {
    int shown;
    int64_t list_request;
    int64_t stocks_request;
    int period;
  };
  const auto now = [&] {
    return State{ShownType(container), xwjj->list_request_id(), xwjj->stocks_request_id(), xwjj->period()};
  };
  const struct {
    const char* what;
    const wchar_t* event;
    const wchar_t* sender;
    std::function<bool(const State& before, const State& after)> reached;
  } kRows[] = {
      {"container: the latest-list option shows sub-page 1", DUI_MSGTYPE_SELECTCHANGED, L"opzxsbfilter",
       [](const State&, const State& a) { return a.shown == 1; }},
      {"container: the branch option shows sub-page 3", DUI_MSGTYPE_SELECTCHANGED, L"opxwjj",
       [](const State&, const State& a) { return a.shown == 3; }},
      {"branches: a period option reloads that period", DUI_MSGTYPE_SELECTCHANGED, L"op_period_month",
       [](const State& b, const State& a) { return a.period == 2 && a.list_request != b.list_request; }},
      {"branches: the search button reloads, not the paging handler", DUI_MSGTYPE_CLICK, L"xwjj_search_btn",
       [](const State& b, const State& a) { return a.list_request != b.list_request && a.stocks_request == b.stocks_request; }},
      {"branches: Enter in the search edit reloads", DUI_MSGTYPE_RETURN, L"xwjj_search_edit",
       [](const State& b, const State& a) { return a.list_request != b.list_request; }},
      {"branches: retry without a failure does nothing", DUI_MSGTYPE_CLICK, L"retry_load",
       [](const State& b, const State& a) { return a.list_request == b.list_request && a.stocks_request == b.stocks_request; }},
      {"branches: the stocks' retry asks the first page again", DUI_MSGTYPE_CLICK, L"retry_load_sub",
       [](const State& b, const State& a) { return a.stocks_request != b.stocks_request && a.list_request == b.list_request; }},
      {"branches: a paging button without a page to go to asks nothing", DUI_MSGTYPE_CLICK, L"page_up_btn",
       [](const State& b, const State& a) { return a.stocks_request == b.stocks_request && a.list_request == b.list_request; }},
      {"container: the statistics option shows sub-page 5", DUI_MSGTYPE_SELECTCHANGED, L"opggts",
       [](const State&, const State& a) { return a.shown == 5; }},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.what);
    DuiLib::CControlUI* sender = container->GetManager()->FindSubControlByName(container, row.sender);
    ASSERT_NE(nullptr, sender) << WideToUtf8(row.sender);
    const State before = now();
    sender->GetManager()->SendNotify(sender, row.event, 0, 0, false);
    EXPECT_TRUE(row.reached(before, now()));
    ASSERT_TRUE(TickUntil([&] { return !xwjj->pending(); }, 20));
  }
}

}  // namespace
}  // namespace longhubang
