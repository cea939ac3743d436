// The top-trader pages' event bindings as one table: which notification (event, sender) reaches
// which handler of which page, seen by what the handler does. A binding naming a control wins
// over the page's binding for any control of the same event.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/longhubang/compound/compound_filter_panel.h"
#include "panels/market/longhubang/compound/seat_popup.h"
#include "panels/market/longhubang/compound/zxsb_filter_frame.h"
#include "panels/market/longhubang/longhubang_panel.h"
#include "panels/market/longhubang/tests/sub_page_test.h"
#include "panels/market/longhubang/xwjj_panel.h"
#include "panels/market/longhubang/yztp_panel.h"
#include "testing/market/calendar.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"

namespace longhubang {
namespace {

// The fixture is typed on the branch-statistics page, but the tests here open what they need
// themselves: the first the whole container, the second a sort dialog per row.
class EventBindingsTest : public longhubang_test::SubPageTest<MarketLongHuBangXwjjPanel> {
 protected:
  // The type of the sub-page the container shows.
  static int ShownType(MarketLongHuBangPanel* container) {
    // Answers -1 without a tab and also when no item is selected, because GetItemAt gives null for
    // an index out of range. No sub-page has that type, so a failed switch cannot pass for a
    // successful one.
    DuiLib::CTabLayoutUI* tab = container->tab();
    DuiLib::CControlUI* item = tab ? tab->GetItemAt(tab->GetCurSel()) : nullptr;
    return item ? static_cast<int>(item->GetTag()) : -1;
  }
};

TEST_F(EventBindingsTest, EachNotificationReachesItsHandler) {
  // Five trading days ending at the model's own trade date. The date picker gets the same list, so
  // the day chosen further down is one it knows as a trading day.
  const std::vector<int32_t> days = qrvl_testing::market::TradingDaysEndingAt(Model()->trade_date(), 5);
  DuiLib::SetTradeDaysProvider([days] { return days; });
  int sort_dialogs = 0, seat_popups = 0;
  // The runners stand in for the real dialog and pop-up and only count, so a click on either
  // button returns at once and the count shows that the handler ran.
  SetSortDialogRunner([&](ZxsbFilterFrame&) { ++sort_dialogs; });
  SetSeatPopupRunner([&](LongHuBangPopFrame&) { ++seat_popups; });
  // A scope guard: a shared_ptr built with a deleter calls it even for a null pointer, also when
  // an ASSERT leaves the test early. It is declared after the two counters and so destroyed before
  // them, which means no runner is left holding a reference to a dead counter.
  const std::shared_ptr<void> restore(nullptr, [](void*) {
    DuiLib::SetTradeDaysProvider({});
    SetSortDialogRunner(nullptr);
    SetSeatPopupRunner(nullptr);
  });
  auto* container = dynamic_cast<MarketLongHuBangPanel*>(OpenPage(MarketLongHuBangPanel::kType));
  ASSERT_NE(nullptr, container);
  // GetPanelByType finds only sub-pages already made, so each one is switched to before it is
  // looked up. All of them stay in the tab afterwards, which lets the table address a page that is
  // not the one on show.
  container->SwitchToType(MarketLongHuBangZxsbCompoundFilterPanel::kSubType);
  auto* zxsb = dynamic_cast<MarketLongHuBangZxsbCompoundFilterPanel*>(
      container->GetPanelByType(MarketLongHuBangZxsbCompoundFilterPanel::kSubType));
  ASSERT_NE(nullptr, zxsb);
  container->SwitchToType(MarketLongHuBangYztpPanel::kSubType);
  auto* yztp = dynamic_cast<MarketLongHuBangYztpPanel*>(container->GetPanelByType(MarketLongHuBangYztpPanel::kSubType));
  container->SwitchToType(MarketLongHuBangXwjjPanel::kSubType);
  auto* xwjj = dynamic_cast<MarketLongHuBangXwjjPanel*>(container->GetPanelByType(MarketLongHuBangXwjjPanel::kSubType));
  ASSERT_NE(nullptr, xwjj);
  // The compound-filter page's rows come first, while it is shown: its controls' visibility reads.
  container->SwitchToType(MarketLongHuBangZxsbCompoundFilterPanel::kSubType);
  ASSERT_NE(nullptr, yztp);
  // True once the three pages have nothing outstanding: the branch list was asked for and
  // answered, the famous seats have stocks and left their loading page, and the compound filter
  // has rows and is off tab page 1. Every row waits for this, since a late reply to one row's
  // request could otherwise change the state that the next row compares.
  const auto idle = [&] {
    return xwjj->list_request_id() != 0 && !xwjj->pending() && !yztp->stocks().empty() &&
           dynamic_cast<DuiLib::CTabLayoutUI*>(yztp->ControlOfRole("stock_tab"))->GetCurSel() !=
               MarketLongHuBangYztpPanel::kLoadingPage &&
           !zxsb->all_rows().empty() &&
           dynamic_cast<DuiLib::CTabLayoutUI*>(zxsb->ControlOfRole("main_tab"))->GetCurSel() != 1;
  };
  ASSERT_TRUE(TickUntil(idle, 20));
  auto* description = yztp->ControlOfRole("description");
  auto* grid = dynamic_cast<CGridCtrlUI*>(yztp->ControlOfRole("grid"));
  const std::wstring three_lines = L"第一行\n第二行\n第三行";

  // A snapshot of what the handlers can change on the pages. Each row compares one taken just
  // before its notification with one taken after the replies, so a handler is recognised by its
  // effect and needs no hook of its own. Request ids are compared for change only, not for a
  // value.
  struct State {
    int shown;
    int64_t list_request;
    int64_t stocks_request;
    int period;
    // Rows of the famous seats' grid, or -1 while the grid has no model.
    int groups;
    bool followed_only;
    std::wstring description;
    // How many stock-list requests the test web service has received so far; one more means that
    // the page asked again.
    size_t stock_asks;
    // The compound-filter page's.
    int32_t day;
    int64_t day_list_request;
    bool money_flow_on, compound_layout_shown, search_tip_shown;
    std::wstring industry_button;
    int64_t seat_request;
    int sort_dialogs, seat_popups;
  };
  const auto shown = [&](const char* role) { return zxsb->ControlOfRole(role)->IsVisible(); };
  const auto now = [&] {
    return State{ShownType(container),
                 xwjj->list_request_id(),
                 xwjj->stocks_request_id(),
                 xwjj->period(),
                 grid->GetDataModel() ? grid->GetDataModel()->GetRowCount() : -1,
                 yztp->followed_only(),
                 description->GetText().GetData(),
                 web_service().RequestsFor("IDR_URL_CAP_STOCK_LIST").size(),
                 zxsb->current_day(),
                 zxsb->list_request_id(),
                 zxsb->criteria().IsOn(criterion::kMoneyBoth),
                 shown("compound_layout"),
                 shown("search_tip"),
                 zxsb->ControlOfRole("industry_btn")->GetText().GetData(),
                 zxsb->seat_request_id(),
                 sort_dialogs,
                 seat_popups};
  };
  // Names for the table's page column. They are plain controls because the loop uses them only as
  // the root of a search by name.
  DuiLib::CControlUI* const kContainer = container;
  DuiLib::CControlUI* const kBranches = xwjj;
  DuiLib::CControlUI* const kSeats = yztp;
  DuiLib::CControlUI* const kCompound = zxsb;
  // With five days this is index 5 - 3 = 2, the middle one. It differs from the last trading day,
  // so the row that picks it can tell a real change of day from a reload of the same day.
  const int32_t earlier = days[days.size() - 3];
  // The rows run in order on the same pages and some rely on what an earlier one left. The first
  // switches the money-flow criterion on and reset-all needs it on; the failed industry search
  // shows the tip that the text change then hides; the seat search leaves one group for the reset
  // to bring back to more. A row moved or removed can therefore break its successors.
  const struct {
    const char* what;
    DuiLib::CControlUI* page;
    const wchar_t* event;
    const wchar_t* sender;
    // Optional preparation, run before the first snapshot so that its own changes count as the
    // starting state.
    std::function<void()> before;
    // Decides from the two snapshots whether the handler ran. Where a row expects nothing to
    // happen, it checks that the request ids stayed the same.
    std::function<bool(const State& before, const State& after)> reached;
  } kRows[] = {
      {"compound filter: an option switches its criterion", kCompound, DUI_MSGTYPE_SELECTCHANGED, L"op_zjsx",
       [&] {
         auto* option = zxsb->GetManager()->FindSubControlByName(zxsb, L"op_zjsx");
         // Setting the option silently leaves the criterion off, so only the notification sent by
         // the loop can switch it on.
         static_cast<DuiLib::COptionUI*>(option)->Selected(true, false);  // without its report
       },
       [](const State& b, const State& a) { return !b.money_flow_on && a.money_flow_on; }},
      {"compound filter: reset-all switches the criteria off", kCompound, DUI_MSGTYPE_CLICK, L"zxsb_reset_filter_btn",
       nullptr, [](const State& b, const State& a) { return b.money_flow_on && !a.money_flow_on; }},
      {"compound filter: the picker's day loads that day", kCompound, DuiLib::CDateTimeExUI::kSetTimeNotify,
       L"select_datetime",
       [&] {
         auto* picker = static_cast<DuiLib::CDateTimeExUI*>(zxsb->ControlOfRole("date"));
         // Zeroed first, so the time and weekday fields hold no leftovers from the picker's
         // earlier value.
         picker->selectedDate = SYSTEMTIME{};
         // The day is one number with the digits of year, month and day in that order: dividing by
         // 10000 leaves the year, dividing by 100 and taking the remainder by 100 gives the month,
         // and the remainder by 100 alone gives the day.
         picker->selectedDate.wYear = static_cast<WORD>(earlier / 10000);
         picker->selectedDate.wMonth = static_cast<WORD>(earlier / 100 % 100);
         picker->selectedDate.wDay = static_cast<WORD>(earlier % 100);
         picker->UpdateDateText();
       },
       [&](const State& b, const State& a) { return a.day == earlier && a.day_list_request != b.day_list_request; }},
      {"compound filter: retry asks the day again", kCompound, DUI_MSGTYPE_CLICK, L"retry_load", nullptr,
       [](const State& b, const State& a) { return a.day == b.day && a.day_list_request != b.day_list_request; }},
      {"compound filter: a row selected asks its seats", kCompound, DUI_MSGTYPE_ITEMSELECT, L"list_zxsb_stock", nullptr,
       [](const State& b, const State& a) { return a.seat_request != b.seat_request; }},
      {"compound filter: the industry button hides the search tip", kCompound, DUI_MSGTYPE_CLICK, L"hy_category_btn",
       [&] { zxsb->ControlOfRole("search_tip")->SetVisible(true); },
       [](const State& b, const State& a) { return b.search_tip_shown && !a.search_tip_shown; }},
      {"compound filter: the search button with no industry's name shows the tip", kCompound, DUI_MSGTYPE_CLICK,
       L"zxsb_search_btn", [&] { zxsb->ControlOfRole("search_edit")->SetText(L"无此行业"); },
       [](const State& b, const State& a) { return !b.search_tip_shown && a.search_tip_shown; }},
      {"compound filter: a text change hides the search tip", kCompound, DUI_MSGTYPE_TEXTCHANGED, L"zxsb_search_edit",
       nullptr, [](const State& b, const State& a) { return b.search_tip_shown && !a.search_tip_shown; }},
      {"compound filter: the industry reset names no industry", kCompound, DUI_MSGTYPE_CLICK, L"zxsb_reset_btn",
       [&] { zxsb->ControlOfRole("industry_btn")->SetText(L"银行"); },
       [](const State&, const State& a) { return a.industry_button == L"行业名称"; }},
      {"compound filter: the compound button opens the sort dialog", kCompound, DUI_MSGTYPE_CLICK,
       L"zxsb_compound_filter_btn", nullptr,
       [](const State& b, const State& a) { return a.sort_dialogs == b.sort_dialogs + 1; }},
      {"compound filter: the compound cancel hides its layout", kCompound, DUI_MSGTYPE_CLICK,
       L"compound_filter_cancel_btn", [&] { zxsb->ControlOfRole("compound_layout")->SetVisible(true); },
       [](const State& b, const State& a) { return b.compound_layout_shown && !a.compound_layout_shown; }},
      {"compound filter: the zoom button shows the seats' pop-up", kCompound, DUI_MSGTYPE_CLICK,
       L"lhb_zxsb_sub_ZoomIn_btn", nullptr,
       [](const State& b, const State& a) { return a.seat_popups == b.seat_popups + 1; }},
      {"container: the latest-list option shows sub-page 1", kContainer, DUI_MSGTYPE_SELECTCHANGED, L"opzxsbfilter",
       nullptr, [](const State&, const State& a) { return a.shown == 1; }},
      {"container: the branch option shows sub-page 3", kContainer, DUI_MSGTYPE_SELECTCHANGED, L"opxwjj", nullptr,
       [](const State&, const State& a) { return a.shown == 3; }},
      {"branches: a period option reloads that period", kBranches, DUI_MSGTYPE_SELECTCHANGED, L"op_period_month",
       nullptr, [](const State& b, const State& a) { return a.period == 2 && a.list_request != b.list_request; }},
      {"branches: the search button reloads", kBranches, DUI_MSGTYPE_CLICK, L"xwjj_search_btn", nullptr,
       [](const State& b, const State& a) { return a.list_request != b.list_request; }},
      {"branches: Enter in the search edit reloads", kBranches, DUI_MSGTYPE_RETURN, L"xwjj_search_edit", nullptr,
       [](const State& b, const State& a) { return a.list_request != b.list_request; }},
      {"branches: retry without a failure does nothing", kBranches, DUI_MSGTYPE_CLICK, L"retry_load", nullptr,
       [](const State& b, const State& a) { return a.list_request == b.list_request && a.stocks_request == b.stocks_request; }},
      {"branches: the stocks' retry asks the first page again", kBranches, DUI_MSGTYPE_CLICK, L"retry_load_sub", nullptr,
       [](const State& b, const State& a) { return a.stocks_request != b.stocks_request && a.list_request == b.list_request; }},
      {"branches: a paging button without a page to go to asks nothing", kBranches, DUI_MSGTYPE_CLICK, L"page_up_btn",
       nullptr,
       [](const State& b, const State& a) { return a.stocks_request == b.stocks_request && a.list_request == b.list_request; }},
      {"famous seats: the search button filters the groups", kSeats, DUI_MSGTYPE_CLICK, L"zxsb_search_btn",
       [&] { yztp->ControlOfRole("search_edit")->SetText(L"小鳄"); },
       [](const State&, const State& a) { return a.groups == 1; }},
      {"famous seats: the reset button brings every group back", kSeats, DUI_MSGTYPE_CLICK, L"zxsb_reset_filter_btn",
       nullptr, [](const State& b, const State& a) { return b.groups == 1 && a.groups > 1; }},
      {"famous seats: a text change of another edit leaves the description", kSeats, DUI_MSGTYPE_TEXTCHANGED,
       L"zxsb_search_edit", [&] { description->SetText(three_lines.c_str()); },
       [&](const State&, const State& a) { return a.description == three_lines; }},
      {"famous seats: a text change of the description cuts it", kSeats, DUI_MSGTYPE_TEXTCHANGED, L"richedit_yztp",
       [&] { description->SetText(three_lines.c_str()); },
       [](const State&, const State& a) { return a.description == L"第一行\n第二...";
       }},
      {"famous seats: a period option asks the stocks again", kSeats, DUI_MSGTYPE_SELECTCHANGED, L"op_period_10day",
       nullptr, [](const State& b, const State& a) { return a.stock_asks > b.stock_asks; }},
      {"famous seats: the followed option asks the followed groups", kSeats, DUI_MSGTYPE_CLICK, L"option_mylike_yz",
       nullptr, [](const State&, const State& a) { return a.followed_only; }},
      {"container: the statistics option shows sub-page 5", kContainer, DUI_MSGTYPE_SELECTCHANGED, L"opggts", nullptr,
       [](const State&, const State& a) { return a.shown == 5; }},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.what);
    // The search starts at the row's page because names repeat between pages: retry_load is on
    // both the compound filter and the branches, and zxsb_search_btn on both the compound filter
    // and the famous seats. A search over the whole window could find the wrong page's control.
    DuiLib::CControlUI* sender = container->GetManager()->FindSubControlByName(row.page, row.sender);
    ASSERT_NE(nullptr, sender) << WideToUtf8(row.sender);
    if (row.before) row.before();
    // Taken after the preparation. For the industry button, for instance, the tip is already
    // visible here, so its absence afterwards can only come from the notification.
    const State before = now();
    // The last argument asks for a synchronous notification, so the handler has run when the call
    // returns; only the replies to its requests are still to come.
    sender->GetManager()->SendNotify(sender, row.event, 0, 0, false);
    // A page that never settles ends the test, as later rows would compare unreliable states. A
    // row whose effect is missing is merely recorded, and the table goes on.
    ASSERT_TRUE(TickUntil(idle, 20));
    EXPECT_TRUE(row.reached(before, now()));
  }
}

// Takes the dialog's place of report and keeps every list of conditions it is told, so the number
// of entries is the number of times the dialog reported.
class RecordingFilterHandle : public IZxsbFilterHandle {
 public:
  void OnFilterConditions(const std::vector<ZxsbSortRule>& conditions) override { calls.push_back(conditions); }
  std::vector<std::vector<ZxsbSortRule>> calls;
};

// The compound sort dialog's bindings, each row on a dialog of its own opened on the defaults.
TEST_F(EventBindingsTest, EachSortDialogNotificationReachesItsHandler) {
  // What one dialog shows and has reported. For a closed dialog the rows and the tip are empty and
  // the delete button counts as hidden.
  struct State {
    bool open;
    size_t told;
    std::vector<ZxsbSortRule> rows;
    std::wstring tip;
    bool second_delete_shown;
  };
  // Declared before the frame and so destroyed after it, because the dialog is given a pointer to
  // it.
  RecordingFilterHandle handle;
  std::unique_ptr<ZxsbFilterFrame> frame;
  // Finds a control inside one condition row. All rows use the same control names, so the search
  // has to start at the row; a row that does not exist gives null.
  const auto in = [&](int row, const wchar_t* name) -> DuiLib::CControlUI* {
    DuiLib::CControlUI* r = frame->list()->GetItemAt(row);
    return r ? r->GetManager()->FindSubControlByName(r, name) : nullptr;
  };
  const auto now = [&] {
    // The window is tested before any control is read, because a row may have closed the dialog
    // and its list and tip must not be touched then.
    const bool open = ::IsWindow(frame->GetHWND()) && ::IsWindowVisible(frame->GetHWND());
    DuiLib::CControlUI* del = open ? in(1, L"del_con_btn") : nullptr;
    return State{open, handle.calls.size(), open ? frame->CollectConditions() : std::vector<ZxsbSortRule>{},
                 open ? frame->tip()->GetText().str() : L"", del && del->IsVisible()};
  };
  // A missing row gives -1, which matches no expected N, instead of an access past the end.
  const auto count_of = [](const State& s, size_t row) { return row < s.rows.size() ? s.rows[row].count : -1; };
  // The expected values follow from the defaults: three conditions, the first with N = 50. Adding
  // makes four; removing index 2 leaves two until the default button restores three; deleting
  // index 1 moves the third condition, with column 3, up to index 1. The minus and plus steps take
  // N from 50 to 49 and 51.
  const struct {
    const char* what;
    const wchar_t* event;
    const wchar_t* sender;
    int row;  // the condition row holding the sender; -1: the dialog's own control
    std::function<void()> before;
    std::function<bool(const State& before, const State& after)> reached;
  } kRows[] = {
      {"the close button closes without telling", DUI_MSGTYPE_CLICK, L"zxsb_filter_close_btn", -1, nullptr,
       [](const State& b, const State& a) { return !a.open && a.told == b.told; }},
      {"cancel closes without telling", DUI_MSGTYPE_CLICK, L"cancel_btn", -1, nullptr,
       [](const State& b, const State& a) { return !a.open && a.told == b.told; }},
      {"ok tells the conditions and closes", DUI_MSGTYPE_CLICK, L"ok_btn", -1, nullptr,
       [](const State& b, const State& a) { return !a.open && a.told == b.told + 1; }},
      {"add appends a condition", DUI_MSGTYPE_CLICK, L"add_con_btn", -1, nullptr,
       [](const State&, const State& a) { return a.rows.size() == 4; }},
      {"default brings the defaults back", DUI_MSGTYPE_CLICK, L"default_btn", -1,
       [&] { frame->list()->RemoveAt(2); },
       [](const State& b, const State& a) { return b.rows.size() == 2 && a.rows.size() == 3; }},
      {"delete removes its condition", DUI_MSGTYPE_CLICK, L"del_con_btn", 1, nullptr,
       [](const State&, const State& a) { return a.rows.size() == 2 && a.rows[1].column == 3; }},
      {"the minus step lowers N", DUI_MSGTYPE_CLICK, L"minus_val_btn", 0, nullptr,
       [&](const State&, const State& a) { return count_of(a, 0) == 49; }},
      {"the plus step raises N", DUI_MSGTYPE_CLICK, L"add_val_btn", 0, nullptr,
       [&](const State&, const State& a) { return count_of(a, 0) == 51; }},
      {"a text change checks its row", DUI_MSGTYPE_TEXTCHANGED, L"value_edit", 0,
       [&] { in(0, L"value_edit")->SetText(L"0"); },
       [](const State&, const State& a) { return a.tip == L"*第1排序中,N值请输入1-9999的整数"; }},
      {"a ranking kind picked checks its row", DUI_MSGTYPE_ITEMSELECT, L"sort_combo", 0,
       [&] {
         // 500 lies within 1-9999 but outside the 1-99 allowed for the ranking kind at index 2, so
         // only a check against the newly picked kind complains.
         in(0, L"value_edit")->SetText(L"500");
         static_cast<DuiLib::CComboUI*>(in(0, L"sort_combo"))->SelectItem(2);
         // Cleared last, so a tip raised by the two changes above cannot be mistaken for the
         // result of the notification.
         frame->tip()->SetText(L"");
       },
       [](const State&, const State& a) { return a.tip == L"*第1排序中,N值请输入1-99的整数"; }},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.what);
    frame = std::make_unique<ZxsbFilterFrame>(false);
    frame->SetHandler(&handle);
    ASSERT_NE(nullptr, frame->CreateOver(nullptr));
    // A negative row searches the whole dialog, any other only that condition row, as del_con_btn
    // and value_edit exist once in each.
    DuiLib::CControlUI* sender =
        row.row < 0 ? frame->list()->GetManager()->FindControl(row.sender) : in(row.row, row.sender);
    ASSERT_NE(nullptr, sender) << WideToUtf8(row.sender);
    if (row.before) row.before();
    const State before = now();
    sender->GetManager()->SendNotify(sender, row.event, 0, 0, false);
    // Lets messages that the handler posted, such as those of a closing window, run before the
    // dialog's state is read.
    PumpUntilIdle();
    EXPECT_TRUE(row.reached(before, now()));
    // The old dialog goes and its remaining messages are drained before the next row opens one, so
    // nothing of it reaches the new window.
    frame.reset();
    PumpUntilIdle();
  }
  // The list's own selection shows the selected row's delete button.
  frame = std::make_unique<ZxsbFilterFrame>(false);
  ASSERT_NE(nullptr, frame->CreateOver(nullptr));
  // The first number is the index of the newly selected row, 1, which is the row whose delete
  // button the snapshot reads.
  frame->list()->GetManager()->SendNotify(frame->list(), DUI_MSGTYPE_ITEMSELECT, 1, 0, false);
  EXPECT_TRUE(now().second_delete_shown);
}

}  // namespace
}  // namespace longhubang
