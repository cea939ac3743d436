// The foreign-capital pages' event bindings as one table: which notification (event, sender)
// reaches which handler of the container, the organisation list and the stock pool, seen by what
// the handler does; a sender the page does not bind changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/foreign/branch_list_panel.h"
#include "panels/market/longhubang/foreign/foreign_panel.h"
#include "panels/market/longhubang/foreign/stock_pool_panel.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/file_hosts.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_data_model.h"

namespace longhubang_foreign {
namespace {

// Sends notifications straight to the controls and judges each by the state it leaves behind, so a
// binding lost or tied to the wrong handler shows up as a missing effect.
class ForeignEventBindingsTest : public qrvl_testing::PageFixture {
 protected:
  // The tag of the selected tab item is the sub-page's type: 0 for the organisations, 1 for the
  // stock pool. It gives -1 when nothing is selected.
  static int ShownType(MarketHushenToolForeignPanel* container) {
    DuiLib::CTabLayoutUI* tab = container->tab();
    DuiLib::CControlUI* item = tab ? tab->GetItemAt(tab->GetCurSel()) : nullptr;
    return item ? static_cast<int>(item->GetTag()) : -1;
  }
  // A grid without a model gives -1, which keeps it apart from a loaded grid with no rows.
  static int Rows(DuiLib::CControlUI* grid) {
    auto* g = dynamic_cast<CGridCtrlUI*>(grid);
    return g && g->GetDataModel() ? g->GetDataModel()->GetRowCount() : -1;
  }
  static bool Visible(DuiLib::CControlUI* c) { return c && c->IsVisible(); }

  page_kit::ScopedPageRegistration page_{MarketHushenToolForeignPanel::kType,
                                         page_kit::KitPageCreator<MarketHushenToolForeignPanel>()};
};

TEST_F(ForeignEventBindingsTest, EachNotificationReachesItsHandler) {
  auto* container = dynamic_cast<MarketHushenToolForeignPanel*>(OpenPage(MarketHushenToolForeignPanel::kType));
  ASSERT_NE(nullptr, container);
  // The pool is brought up once before its panel is fetched, then the organisations are selected
  // again, because the first rows of the table start from the whole list.
  container->SelectForeignOption(1);
  auto* pool = dynamic_cast<MarketHuShenToolForeignStockPoolPanel*>(
      container->GetPanelByType(MarketHushenToolForeignPanel::kStockPoolType));
  container->SelectForeignOption(0);
  auto* branches = dynamic_cast<MarketForeignBranchListPanel*>(
      container->GetPanelByType(MarketHushenToolForeignPanel::kBranchListType));
  ASSERT_NE(nullptr, branches);
  ASSERT_NE(nullptr, pool);
  // Tab 1 means in both pages that a reply is awaited. A missing tab counts as not idle, so the
  // wait fails instead of passing over it.
  const auto idle = [&] {
    auto* branch_tab = dynamic_cast<DuiLib::CTabLayoutUI*>(branches->ControlOfRole("tab"));
    auto* pool_tab = dynamic_cast<DuiLib::CTabLayoutUI*>(pool->ControlOfRole("tab"));
    return branch_tab && branch_tab->GetCurSel() != 1 && pool_tab && pool_tab->GetCurSel() != 1;
  };
  ASSERT_TRUE(RunUntil(idle));

  // One snapshot of what the handlers can change. Each row compares two of them, so it can ask for
  // a change as well as for the absence of one.
  struct State {
    int shown;
    bool only_liked;
    int period;
    bool filter_bar;
    bool open_button;
    size_t listed;
    // Requests counted from the start of the test; only the difference between two snapshots means
    // something.
    size_t time_fetches;
    int pool;
    int pool_rows;
    size_t season_asks;
  };
  const auto now = [&] {
    return State{ShownType(container),
                 branches->only_liked(),
                 branches->period(),
                 Visible(branches->ControlOfRole("filter_bar")),
                 Visible(branches->ControlOfRole("open_filter")),
                 branches->shown().size(),
                 web_service().files().Count(qrvl_testing::web::FileHost::kSource, "/foreign/FOREIGN_CIR_HOLDER_HERO.xml"),
                 pool->pool(),
                 Rows(pool->ControlOfRole("grid")),
                 web_service().RequestsFor("IDR_URL_GET_CIRHOLDER_QUARTER").size()};
  };
  // Shared by two lambdas of the period row: its preparation writes the count and its check reads
  // it. It is declared outside the table so that both can capture it by reference.
  size_t fetches_before_pick = 0;
  DuiLib::CControlUI* const kContainer = container;
  DuiLib::CControlUI* const kBranches = branches;
  DuiLib::CControlUI* const kPool = pool;
  // The order of the rows matters, as each starts from the state the one before it left. The
  // search with 99999 empties the list, and the clear after it expects to begin with 0 listed; the
  // followed option narrows the list that the next row widens again.
  const struct {
    const char* what;
    DuiLib::CControlUI* page;
    const wchar_t* event;
    const wchar_t* sender;
    // Runs ahead of the first snapshot, so its own effects belong to the state before. Null when a
    // row needs no preparation.
    std::function<void()> before;
    std::function<bool(const State& before, const State& after)> reached;
  } kRows[] = {
      {"container: the followed option narrows the list", kContainer, DUI_MSGTYPE_SELECTCHANGED, L"option_waizi_like",
       nullptr, [](const State& b, const State& a) { return a.shown == 0 && a.only_liked && a.listed < b.listed; }},
      {"container: the organisation option shows the whole list", kContainer, DUI_MSGTYPE_SELECTCHANGED,
       L"option_waizi_jigoubang", nullptr,
       [](const State& b, const State& a) { return a.shown == 0 && !a.only_liked && a.listed > b.listed; }},
      {"organisations: the open button shows the filter bar", kBranches, DUI_MSGTYPE_CLICK, L"btn_open_filter", nullptr,
       [](const State&, const State& a) { return a.filter_bar && !a.open_button; }},
      {"organisations: the close button hides it", kBranches, DUI_MSGTYPE_CLICK, L"btn_close_filter", nullptr,
       [](const State&, const State& a) { return !a.filter_bar && a.open_button; }},
      {"organisations: the search takes the edits", kBranches, DUI_MSGTYPE_CLICK, L"btn_search",
       [&] { branches->ControlOfRole("stock_num_edit")->SetText(L"99999"); },
       [](const State&, const State& a) { return a.listed == 0; }},
      {"organisations: the clear brings every organisation back", kBranches, DUI_MSGTYPE_CLICK, L"btn_clear_search",
       nullptr, [](const State& b, const State& a) { return b.listed == 0 && a.listed > 0; }},
      {"organisations: retry without a failure asks nothing", kBranches, DUI_MSGTYPE_CLICK, L"retry_load", nullptr,
       [](const State& b, const State& a) { return a.time_fetches == b.time_fetches; }},
      {"organisations: the direction picker changes nothing", kBranches, DUI_MSGTYPE_ITEMSELECT, L"com_dir", nullptr,
       [](const State& b, const State& a) { return a.period == b.period && a.time_fetches == b.time_fetches; }},
      // The pick raises the notification itself; the table's own one then picks the same again.
      {"organisations: the period picker checks its period once", kBranches, DUI_MSGTYPE_ITEMSELECT, L"com_period",
       [&] {
         // With 1 fetch so far, SelectItem raises the notification itself and makes it 2, and the
         // wait lasts until that has happened. The snapshot then holds 2, and the table's own
         // notification picks the same period and must leave it at 2. A failed ASSERT in here
         // leaves only the lambda, not the test.
         fetches_before_pick = now().time_fetches;
         dynamic_cast<DuiLib::CComboUI*>(branches->ControlOfRole("period"))->SelectItem(2);
         ASSERT_TRUE(RunUntil([&] { return now().time_fetches > fetches_before_pick; }));
       },
       [&](const State& b, const State& a) {
         // The first count proves that the pick fetched once, the second that picking the same
         // period again fetched nothing.
         return a.period == 2 && b.time_fetches == fetches_before_pick + 1 && a.time_fetches == b.time_fetches;
       }},
      {"container: the pool option shows sub-page 1", kContainer, DUI_MSGTYPE_SELECTCHANGED, L"option_waizi_stock_pool",
       nullptr, [](const State&, const State& a) { return a.shown == 1; }},
      {"pool: the add option shows the add pool", kPool, DUI_MSGTYPE_SELECTCHANGED, L"op_foreign_add_pool", nullptr,
       [](const State& b, const State& a) { return a.pool == 1 && a.pool_rows <= b.pool_rows; }},
      {"pool: the holding option shows every stock", kPool, DUI_MSGTYPE_SELECTCHANGED, L"op_foreign_posotion_pool",
       nullptr, [](const State& b, const State& a) { return a.pool == 0 && a.pool_rows >= b.pool_rows; }},
      {"pool: retry without a failure asks nothing", kPool, DUI_MSGTYPE_CLICK, L"retry_load", nullptr,
       [](const State& b, const State& a) { return a.season_asks == b.season_asks; }},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.what);
    // Searched below the row's own page, because retry_load exists in both the organisation list
    // and the pool.
    DuiLib::CControlUI* sender = container->GetManager()->FindSubControlByName(row.page, row.sender);
    ASSERT_NE(nullptr, sender) << WideToUtf8(row.sender);
    if (row.before) row.before();
    // Taken after the preparation and directly before the notification, so the difference is the
    // work of the handler alone.
    const State before = now();
    sender->GetManager()->SendNotify(sender, row.event, 0, 0, false);
    // A handler may start a load; the second snapshot waits for it, or its request and rows could
    // fall into the next row's comparison.
    ASSERT_TRUE(RunUntil(idle));
    EXPECT_TRUE(row.reached(before, now()));
  }
}

}  // namespace
}  // namespace longhubang_foreign
