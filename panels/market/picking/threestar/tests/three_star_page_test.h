// The three-star page on the page fixture over the whole seeded market: the local quote server
// for quotes, the local web service for the replies, the message boxes recorded and answered.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/tests/picker_test_replies.h"
#include "panels/market/picking/threestar/three_star_page.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/stock_pick_replies.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "win32/clock.h"

namespace three_star_test {

namespace stock_pick = qrvl_testing::web::stock_pick;
using three_star::MarketHushenToolFlowersPanel;

// Opens the three-star page under fixed conditions and gives the tests short ways to act on it and
// to look at the result. SetUp pins the wall clock, empties the shared calendar, records message
// boxes and scripts an empty saved list and five days; TearDown puts the shared state back. The
// helpers follow one pattern: count the requests sent under a key, act through a control, then run
// the loop until the count has risen and the tab has left its loading page. The constants name the
// requests, both for scripting replies and for counting.
constexpr const char kDayListKey[] = "IDR_URL_GET_SEARCHSERVER_DATE_LIST";
constexpr const char kStocksKey[] = "IDR_URL_GET_FLOWSER";
constexpr const char kConditionsKey[] = "IDR_URL_GET_THREE_STAR_CONDITION";
constexpr const char kSaveKey[] = "IDR_URL_SAVE_THREE_STAR_CONDITION";
constexpr const char kDeleteKey[] = "IDR_URL_DELETE_THREE_STAR_CONDITION";
constexpr const char kExplainKey[] = "IDR_URL_FUNCTION_EXPLAIN";
constexpr const char kDurationKey[] = "IDR_URL_PAGE_DURATION_STATISTIC";

// The data must be JSON text itself: {} gives {"status":1,"data":{}}.
inline std::string Ok(const std::string& data) { return R"({"status":1,"data":)" + data + "}"; }

inline Json::Value Parse(const std::string& body) {
  Json::Value root;
  Json::Reader().parse(body, root);
  return root;
}

class ThreeStarPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    // Today is the market's trade date, at noon UTC: the same day in every time zone within
    // eleven hours of it. The listing-age filter counts from it.
    wall_offset_ = platform::clock::WallTimeOffsetMs();
    // Months count from zero, so 11 is December, and years count from 1900.
    std::tm noon{};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 11;
    noon.tm_mday = 17;
    noon.tm_hour = 12;
    const int64_t pinned_ms = static_cast<int64_t>(timegm(&noon)) * 1000;
    // The current reading already includes the old offset, so the distance to noon is added to it:
    // a clock one hour early gets 3600000 more. The clock keeps running from there.
    platform::clock::SetWallTimeOffsetMs(wall_offset_ + pinned_ms - platform::clock::WallTimeMs());
    // The calendar outlives a test, and days left in it would change how many the page asks for.
    TradeDayMgr::GetInstance()->Clear();
    // The presenter is shared and this one uses the fixture's members, so TearDown has to put the
    // previous one back before they are gone.
    previous_ = SetMsgBoxPresenter([this](const MsgBoxShown& box) {
      boxes_.push_back(box);
      return answer_;
    });
    // Default replies, in place before any page opens; a test may script the same key again before
    // it calls Open.
    ASSERT_TRUE(web_service().Script(kConditionsKey, picker_test::Reply(stock_pick::ThreeStarConditionReply({}))));
    ASSERT_TRUE(web_service().Script(kDayListKey, picker_test::Reply(stock_pick::DayListReply(Days()))));
  }
  void TearDown() override {
    SetMsgBoxPresenter(previous_);
    TradeDayMgr::GetInstance()->Clear();
    platform::clock::SetWallTimeOffsetMs(wall_offset_);
    SeededMarketPageFixture::TearDown();
  }

  // The last five trading days of the market, newest first as the service sends them.
  static std::vector<int32_t> Days() { return {20261217, 20261216, 20261215, 20261214, 20261211}; }

  // Opens the page and waits for its day list and its saved conditions.
  MarketHushenToolFlowersPanel* Open(bool wait_for_days = true) {
    auto* page = dynamic_cast<MarketHushenToolFlowersPanel*>(OpenPage(MarketHushenToolFlowersPanel::kType));
    // Null when no page was made or it has another type, so callers check before going on.
    if (!page) return nullptr;
    // A timeout is recorded as a failure, but the page is still returned. With wait_for_days false
    // the saved conditions are still waited for.
    EXPECT_TRUE(RunUntil([&] {
      return (!wait_for_days || page->days().answers() > 0) && Tab("condition tab") != picker_kLoading;
    })) << "the page did not load";
    return page;
  }
  DuiLib::CControlUI* Control(const wchar_t* name) { return Page()->GetManager()->FindSubControlByName(Page(), name); }
  std::wstring Text(const wchar_t* name) { return Control(name)->GetText().GetData(); }
  int Tab(const char* role) { return Role<DuiLib::CTabLayoutUI>(role)->GetCurSel(); }
  DuiLib::COptionUI* Option(const wchar_t* name) { return dynamic_cast<DuiLib::COptionUI*>(Control(name)); }
  // What a click on a non-grouped option does.
  void Toggle(const wchar_t* name) { Option(name)->Activate(); }
  void Send(const wchar_t* name, const wchar_t* type = DUI_MSGTYPE_CLICK) {
    DuiLib::CControlUI* control = Control(name);
    ASSERT_NE(nullptr, control) << WideToUtf8(name);
    // The last argument asks for delivery at once, so the page has handled the message when this
    // returns.
    Page()->GetManager()->SendNotify(control, type, 0, 0, false);
  }
  // Counts from the start of the test, which is why callers compare with an earlier count.
  size_t Sent(const char* key) { return web_service().RequestsFor(key).size(); }
  // Needs at least one request under the key, since it reads the last one.
  Json::Value LastBody(const char* key) { return Parse(web_service().RequestsFor(key).back().body); }
  DuiLib::CListUI* SavedList() { return Role<DuiLib::CListUI>("saved conditions"); }
  std::vector<std::wstring> SavedTexts() {
    std::vector<std::wstring> texts;
    for (int i = 0; i < SavedList()->GetCount(); ++i)
      texts.push_back(Page()->GetManager()->FindSubControlByName(SavedList()->GetItemAt(i), L"data_text")->GetText().GetData());
    return texts;
  }
  void SendToSavedItem(int index, const wchar_t* control) {
    DuiLib::CControlUI* c = Page()->GetManager()->FindSubControlByName(SavedList()->GetItemAt(index), control);
    ASSERT_NE(nullptr, c);
    Page()->GetManager()->SendNotify(c, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  // Searches with the options named and waits for the stocks' answer.
  void SearchWith(MarketHushenToolFlowersPanel* page, const std::vector<const wchar_t*>& options) {
    // Clicks just those not yet selected, as a second click would deselect them. Options selected
    // earlier stay in the condition.
    for (const wchar_t* o : options)
      if (!Option(o)->IsSelected()) Toggle(o);
    const size_t before = Sent(kStocksKey);
    Send(L"btn_filter_search");
    // A higher count shows that the request went out, and the tab shows that its answer has been
    // handled.
    ASSERT_TRUE(RunUntil([&] { return Sent(kStocksKey) > before && Tab("stock tab") != picker_kLoading; }))
        << "no stocks";
    (void)page;
  }
  std::vector<std::string> GridCodes() {
    std::vector<std::string> codes;
    GridListDataModel* model = Role<CGridCtrlUI>("grid")->GetDataModel();
    // Rows come in the order of the grid, and one without user data is left out.
    for (int row = 0; model && row < model->GetRowCount(); ++row) {
      const auto data = Role<CGridCtrlUI>("grid")->GetRowUserData(row);
      if (data) codes.push_back(WideToAnsi(static_cast<const HQRowIndex*>(data.get())->code));
    }
    return codes;
  }

  static constexpr int picker_kLoading = 1;
  // The same day as the date set in SetUp and the newest of Days; they have to change together.
  static constexpr int kPinnedDay = 20261217;
  int64_t wall_offset_ = 0;
  std::vector<MsgBoxShown> boxes_;
  // Returned for each message box until a test sets another value.
  int answer_ = 0;
  MsgBoxPresenter previous_;
  // A clock of its own for the page's duration record, read at each call, so a test moves time by
  // changing it.
  int64_t now_ = 1797000000;
  // Stands after now_ and before the registration, whose factory hands it to the page.
  market_common::DurationSeams seams_{[this] { return now_; }, market_common::DefaultDurationSeams().send};
  page_kit::ScopedPageRegistration page_{MarketHushenToolFlowersPanel::kType, [this](const PageCreateContext& context) {
                                           return std::make_unique<MarketHushenToolFlowersPanel>(context, seams_);
                                         }};
};

}  // namespace three_star_test
