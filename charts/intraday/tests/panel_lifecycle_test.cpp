// The intraday panel's binding, its right menu and its feed: what SetStock keeps and drops,
// which menu items a security and a user see, and the registrations the quote server records
// while the panel is shown, fed, hidden, destroyed and carried over a reconnect.
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/cc_control_menu.h"
#include "base/userdata/user_data_mgr.h"
#include "ui/grid/mf_button.h"
#include "charts/intraday/tests/intraday_test_util.h"
#include "data_center/structs/file_records.h"
#include "data_center/datacenter_manager.h"

namespace intraday_tests {
namespace {

using IntradayPanelTest = IntradayTest;

// Each case binds 600000, plants recognisable values and binds again. The same arguments and an
// unknown code leave the planted values alone; a new security puts INT_MAX or DBL_MAX, the marks
// for "not set", in their place.
TEST_F(IntradayPanelTest, SetStockKeepsResetsOrRefusesByWhatChanged) {
  struct Case {
    const char* name;
    int16_t market;
    const wchar_t* code;
    const wchar_t* bound_after;
    bool data_kept;
    bool has_jhjj;
    const wchar_t* name_after;
  } cases[] = {
      {"same arguments", 1, L"600000", L"600000", true, true, L"浦发银行"},
      {"unknown code", 1, L"999999", L"600000", true, true, L"浦发银行"},
      {"new A share", 1, L"600036", L"600036", false, true, L"招商银行"},
      {"index: no call auction", 1, L"000001", L"000001", false, false, L"上证指数"},
      {"B share", 0, L"200002", L"200002", false, true, L"万科B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFSLineChartPanelUI panel;
    panel.SetStock(1, L"600000", INT_MAX, false);
    // Two blank records under one date: the later size check counts dates, so kept data gives 1
    // and not 2.
    Peer(panel).m_mapDayMin[trade_date_] = {structs::MinItem{}, structs::MinItem{}};
    Peer(panel).m_nDayNum = 3;
    Peer(panel).m_nCursorIndex = 5;
    Peer(panel).m_nHqReqId = 7;
    Peer(panel).m_dPreClose = 10.0;
    // Switched on beforehand so that the index case can show SetStock switching it off where there
    // is no call auction.
    Peer(panel).m_bShowJhjj = true;
    panel.SetStock(c.market, c.code, INT_MAX, false);
    EXPECT_EQ(c.bound_after, Peer(panel).m_strCode);
    EXPECT_EQ(c.name_after, Peer(panel).m_strName);
    EXPECT_EQ(3, Peer(panel).m_nDayNum);  // the day count survives every re-bind
    EXPECT_EQ(c.data_kept, Peer(panel).m_mapDayMin.size() == 1);
    EXPECT_EQ(c.data_kept ? 5 : INT_MAX, Peer(panel).m_nCursorIndex);
    EXPECT_EQ(c.data_kept ? 7 : INT_MAX, Peer(panel).m_nHqReqId);
    EXPECT_EQ(c.data_kept ? 10.0 : DBL_MAX, Peer(panel).m_dPreClose);
    EXPECT_EQ(c.has_jhjj, Peer(panel).m_bHasJhjj);
    EXPECT_EQ(c.has_jhjj, Peer(panel).m_bShowJhjj);
    EXPECT_EQ(trade_date_, Peer(panel).m_nTradeDate);
  }
}

TEST_F(IntradayPanelTest, TheRightMenuShowsTheItemsOfTheSecurityAndTheUser) {
  // The add item is checked even where it is hidden: in the held case it still carries its two
  // sub-items and the tag -1. A single plate needs no submenu, so its id 11 sits on the add item
  // itself.
  struct Case {
    const char* name;
    const wchar_t* code;
    size_t plates;
    bool held;
    bool cross;
    bool level2;
    int period;
    // Expected visibility, in menu order: add, delete, cross on, cross off, auction on, super.
    std::vector<bool> shown;
    size_t add_subitems;
    UINT_PTR add_tag;
    const wchar_t* add_userdata;
  } cases[] = {
      {"no plate", L"600000", 0, false, false, false, 100, {1, 0, 1, 0, 1, 0}, 0, 0, L""},
      {"one plate", L"600000", 1, false, false, false, 100, {1, 0, 1, 0, 1, 0}, 0, 0, L"11"},
      {"two plates", L"600000", 2, false, false, false, 100, {1, 0, 1, 0, 1, 0}, 2, static_cast<UINT_PTR>(-1), L""},
      {"held, cross on", L"600000", 2, true, true, false, 100, {0, 1, 0, 1, 1, 0}, 2, static_cast<UINT_PTR>(-1), L""},
      {"level 2, A share", L"600000", 0, false, false, true, 100, {1, 0, 1, 0, 1, 1}, 0, 0, L""},
      {"level 2, index", L"000001", 0, false, false, true, 100, {1, 0, 1, 0, 0, 0}, 0, 0, L""},
      {"multi-day period", L"600000", 0, false, false, false, 101, {1, 0, 1, 0, 0, 0}, 0, 0, L""},
  };
  const std::vector<ZxgPlateInfo> all_plates = {{11, L"自选一"}, {12, L"自选二"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFSLineChartPanelUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    Peer(panel).m_pPaintManager = &window_->pm();
    // The full display has to be chosen first, because the simple display opens no menu.
    Peer(panel).m_nSimpleMode = 0;
    panel->SetStock(1, c.code, INT_MAX, false);
    panel->SetPeriod(c.period);
    // The flag is static and shared by the panels, so every pass sets it; otherwise the held case
    // would leave it on for the cases after it.
    CFSLineChartPanelUI::s_bCrossCursorOn = c.cross;
    watch_list_.plates.assign(all_plates.begin(), all_plates.begin() + static_cast<long>(c.plates));
    // The watch list outlives the pass, so the security held by an earlier case has to go first.
    watch_list_.held.clear();
    if (c.held) watch_list_.held.insert({1, c.code});
    LoginUserRecord user;
    user.userId = 4321;
    // The level 2 flag alone does not show the last item: the index case has it as well and still
    // expects the item hidden.
    user.level2Flag = c.level2 ? 1 : 0;
    UserDataMgr::GetInstance().SetLoginUser(user, 1, true, L"", L"", false);

    ASSERT_TRUE(panel->ShowRightMenu(100, 100));
    CCControlMenu* menu = panel->RightMenu();
    ASSERT_NE(menu, nullptr);
    // Items are found by their label, so the order in the menu itself is not tested; the order
    // array just ties the labels to the columns of the table.
    std::map<std::wstring, DuiLib::CMenuElementUI*> items;
    for (int i = 0; i < menu->GetMenuUI()->GetCount(); ++i) {
      auto* item = static_cast<DuiLib::CMenuElementUI*>(menu->GetMenuUI()->GetItemAt(i)->GetInterface(L"MenuElement"));
      items[item->GetText().str()] = item;
    }
    const wchar_t* order[] = {L"添加自选", L"删除自选", L"显示十字线", L"隐藏十字线", L"开启集合竞价", L"超级盘口"};
    for (size_t i = 0; i < 6; ++i) {
      // The presence check comes first because operator[] would insert a null pointer for a
      // missing label, and the next line would call through it.
      ASSERT_TRUE(items.count(order[i])) << DuiLib::WideToUtf8(order[i]);
      EXPECT_EQ(c.shown[i], items[order[i]]->IsVisible()) << DuiLib::WideToUtf8(order[i]);
    }
    // The auction is off in these cases, so the item that closes it stays hidden even where the
    // one that opens it is shown.
    EXPECT_FALSE(items[L"关闭集合竞价"]->IsVisible());
    for (const wchar_t* always : {L"多日分时图", L"分析周期", L"叠加", L"删除叠加"})
      EXPECT_TRUE(items[always]->IsVisible()) << DuiLib::WideToUtf8(always);
    DuiLib::CMenuElementUI* add = items[L"添加自选"];
    EXPECT_EQ(c.add_tag, add->GetTag());
    EXPECT_EQ(std::wstring(c.add_userdata), add->GetUserData().str());
    const std::vector<DuiLib::CMenuElementUI*> subs = add->SubItems();
    ASSERT_EQ(c.add_subitems, subs.size());
    for (size_t i = 0; i < subs.size(); ++i) {
      EXPECT_EQ(all_plates[i].name, subs[i]->GetText().str());
      // A sub-item carries its plate id as decimal text, such as 11 for the first plate.
      EXPECT_EQ(std::to_wstring(all_plates[i].plate_id), subs[i]->GetUserData().str());
    }
    // The tag tells the two submenus apart: 2 on the day counts, 3 on the periods.
    for (DuiLib::CMenuElementUI* day : items[L"多日分时图"]->SubItems()) EXPECT_EQ(2u, day->GetTag());
    for (DuiLib::CMenuElementUI* period : items[L"分析周期"]->SubItems()) EXPECT_EQ(3u, period->GetTag());
    // One request with the argument -1 is expected for each menu opened. The record is cleared
    // afterwards, or the next pass would find two.
    EXPECT_EQ(std::vector<int>(1, -1), watch_list_.asked_plates);
    watch_list_.asked_plates.clear();
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
    // The panel must drop its pointer once the menu has closed, since RightMenu would otherwise
    // return a destroyed one.
    EXPECT_EQ(nullptr, panel->RightMenu());
    window_.reset();
  }
}

TEST_F(IntradayPanelTest, TheSimpleDisplayOpensNoMenu) {
  // The display mode is left as OpenPanel gives it; the menu test above has to set it to 0 before
  // its menu opens.
  CFSLineChartPanelUI* panel = OpenPanel();
  Peer(panel).m_pPaintManager = &window_->pm();
  panel->SetStock(1, L"600000", INT_MAX, false);
  EXPECT_FALSE(panel->ShowRightMenu(100, 100));
  EXPECT_EQ(0u, DuiLib::ContextMenuObserver::Get().OpenCount());
}

// ---- The road from a registration to the merged minutes ------------------------------------

using IntradayRoadTest = IntradayTest;

// These are regular expressions, hence the escaped plus signs. A plus asks for a data type and a
// minus gives it up; the registration names four types in one frame, while asking for the day
// again names 120 alone.
const char kPufaRegister[] = R"(100600000=\+100,\+102,\+120,\+123)";
const char kPufaDayAgain[] = R"(100600000=\+120)";
const char kPufaMinuteRelease[] = R"(100600000=-120)";

TEST_F(IntradayRoadTest, PushesReplaceAppendOrAskForTheDayAndHidingReleases) {
  RunMarket(3 * 60);  // minutes 09:30 to 09:32
  auto panel = std::make_unique<CFSLineChartPanelUI>();
  panel->SetStock(1, L"600000", INT_MAX, false);
  panel->ReConnect();  // the owner connects after binding
  ASSERT_TRUE(RunUntil([&] { return Today(panel.get()).size() > 2; }));  // the opening record and the day
  EXPECT_EQ(1u, SubscribeFrames(kPufaRegister));
  EXPECT_EQ(1, HqRef(kPufa, 120));
  // The opening record has minute 0 and stands before the real minutes, so the checks below look
  // at the back of the day.
  EXPECT_EQ(0, Today(panel.get()).front().shtMinute);
  // The quote is waited for separately because it may arrive after the day's minutes.
  ASSERT_TRUE(RunUntil([&] { return Peer(panel).m_dLivePrice > 0; }));  // the quote of the registration
  EXPECT_GT(Peer(panel).m_dPreClose, 0);
  const size_t day_size = Today(panel.get()).size();
  const int last = Today(panel.get()).back().shtMinute;
  // The pushed frames number minutes from 09:30, which is 570 minutes after midnight: 09:32 is 572
  // and has index 2.
  const int32_t index = last - 570;

  struct Push {
    const char* name;
    int32_t step;
    double price;
  } pushes[] = {
      {"same minute replaces", 0, 10.50},
      {"next minute appends", 1, 10.60},
  };
  for (const Push& p : pushes) {
    SCOPED_TRACE(p.name);
    // PushQuote returning 1 shows that the server holds one registration for this security and
    // type.
    ASSERT_EQ(1u, quote_server().PushQuote(120, kPufa, MinuteFrame(kPufa, index + p.step, p.price)));
    ASSERT_TRUE(RunUntil([&] { return Today(panel.get()).back().dPrice == p.price; }));
    // Step 0 keeps the size and overwrites the last record; step 1 adds one record.
    EXPECT_EQ(day_size + p.step, Today(panel.get()).size());
    EXPECT_EQ(last + p.step, Today(panel.get()).back().shtMinute);
  }
  // Two minutes on: a gap. The day is asked for again without a second registration.
  ASSERT_EQ(1u, quote_server().PushQuote(120, kPufa, MinuteFrame(kPufa, index + 3, 10.70)));
  // The panel's last minute is now last + 1, so a push for last + 3 leaves last + 2 missing. The
  // server's clock has not moved, so its answer has the first size again and drops the appended
  // minute. The size is awaited too, since the request is seen before its answer is merged.
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(kPufaDayAgain) == 1 && Today(panel.get()).size() == day_size; }));
  EXPECT_EQ(last, Today(panel.get()).back().shtMinute);  // the server's day, not the pushed minute
  EXPECT_EQ(1u, SubscribeFrames(kPufaRegister));
  EXPECT_EQ(1, HqRef(kPufa, 120));

  // Hiding must bring both reference counts to 0 and send the release, without the panel being
  // destroyed.
  panel->OnVisible(false);
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(kPufaMinuteRelease) == 1; }));
  EXPECT_EQ(0, HqRef(kPufa, 120));
  EXPECT_EQ(0, HqRef(kPufa, 100));
  // The pump gives a second release time to reach the server, so the unchanged count of 1 proves
  // that none was sent.
  panel.reset();  // hidden: nothing left to release
  PumpUntilIdle();
  EXPECT_EQ(1u, SubscribeFrames(kPufaMinuteRelease));
}

TEST_F(IntradayRoadTest, ABoundPanelWithoutAWindowReleasesWhenDestroyedAndARebindMovesTheFeed) {
  auto panel = std::make_unique<CFSLineChartPanelUI>();
  panel->SetStock(1, L"600000", INT_MAX, false);
  panel->ReConnect();
  ASSERT_TRUE(RunUntil([&] { return HqRef(kPufa, 120) == 1; }));
  // A new security: the old one's feed goes with its data.
  panel->SetStock(1, L"600036", INT_MAX, false);
  panel->ReConnect();
  // Both halves are awaited: the new security's registration and exactly one release of the old
  // one.
  ASSERT_TRUE(RunUntil([&] { return HqRef(kZhaoshang, 120) == 1 && SubscribeFrames(kPufaMinuteRelease) == 1; }));
  EXPECT_EQ(0, HqRef(kPufa, 120));
  panel.reset();
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(R"(100600036=-120)") == 1; }));
  EXPECT_EQ(0, HqRef(kZhaoshang, 120));
}

TEST_F(IntradayRoadTest, TheFirstClockConnectsAShownPanelAndLeavesAHiddenOneUnsubscribed) {
  // Hidden as the K-line chart hides its intraday view for a day period: no SetVisible hook runs.
  const struct {
    bool shown;
    int refs;
  } cases[] = {{true, 1}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown ? "shown" : "hidden");
    auto panel = std::make_unique<CFSLineChartPanelUI>();
    panel->SetStock(1, L"600000", INT_MAX, false);
    Peer(panel).m_nTradeDate = 0;  // bound before the store had the market's clock
    // The qualified call runs the base class's version and skips an override in the panel, so the
    // flag changes without the panel's own reaction to it.
    panel->CBaseLine::SetVisible(c.shown);
    data_center::structs::RegCPTMin_ans clock;
    clock.dwTradeSequence = static_cast<uint32_t>(trade_date_);
    clock.dwTradeDate = static_cast<uint32_t>(trade_date_);
    data_center::structs::RegCPTMin_req req;
    req.market = 1;
    // The clock's answer is handed over directly. This test does not call ReConnect, so a
    // registration counted below comes from the panel's handling of this answer.
    panel->FSLineCPTMinResponse(clock, req, {});
    PumpUntilIdle();
    EXPECT_EQ(c.refs, HqRef(kPufa, 120));
    EXPECT_EQ(c.refs, HqRef(kPufa, 100));
    panel.reset();
    PumpUntilIdle();
    // The counts belong to the shared data centre, so they must be back at 0 before the next pass.
    EXPECT_EQ(0, HqRef(kPufa, 120));
  }
}

TEST_F(IntradayRoadTest, AfterAReconnectPushesArriveOnOneNewRegistration) {
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  structs::ServerAddrInfo next{"127.0.0.1", second.port(), "B", 1};
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));
  // The second server needs minutes of its own, because the wait after the switch asks for more
  // than two records.
  for (int i = 0; i < 2 * 60; ++i) second.Tick();
  auto panel = std::make_unique<CFSLineChartPanelUI>();
  panel->SetStock(1, L"600000", INT_MAX, false);
  panel->ReConnect();
  ASSERT_TRUE(RunUntil([&] { return HqRef(kPufa, 120) == 1; }));

  // Stopping the first server breaks the link. From here on the test does not call the panel, so
  // the new registration has to follow from the link coming up again.
  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(second, kPufaRegister) == 1 && Today(panel.get()).size() > 2; }));
  // The reference count must survive the switch unchanged; a second count would keep the feed
  // alive after the panel's single release.
  EXPECT_EQ(1, HqRef(kPufa, 120));
  const int last = Today(panel.get()).back().shtMinute;
  // This is the minute after the newest one, so it is appended: with last at 571 the index is 571
  // - 570 + 1 = 2.
  ASSERT_EQ(1u, second.PushQuote(120, kPufa, MinuteFrame(kPufa, last - 570 + 1, 11.25)));
  ASSERT_TRUE(RunUntil([&] { return Today(panel.get()).back().dPrice == 11.25; }));
  EXPECT_EQ(last + 1, Today(panel.get()).back().shtMinute);
  // Pumping before the count lets a late duplicate registration show up.
  PumpUntilIdle();
  EXPECT_EQ(1u, SubscribeFrames(second, kPufaRegister));
  panel.reset();
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(second, kPufaMinuteRelease) == 1; }));
}

}  // namespace
}  // namespace intraday_tests

namespace intraday_tests {
namespace {

// DoInit creates the buttons and SetPos places them, so the rectangles are read after both.
TEST_F(IntradayPanelTest, HeaderButtonsAreMadeOnceAndPlacedByTheDisplay) {
  struct Case {
    const char* name;
    int simple_mode;
    bool header_shown;
    bool zb_shown;
  } cases[] = {{"full display", 0, true, false}, {"simple display", 1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFSLineChartPanelUI* panel = OpenPanel(800, 600);
    Peer(panel).m_pPaintManager = &window_->pm();
    Peer(panel).m_nSimpleMode = c.simple_mode;
    panel->DoInit();
    EXPECT_EQ(window_->GetHWND(), panel->GetHostWnd());
    ASSERT_NE(nullptr, Peer(panel).m_btnHeader[4]);
    EvntButton* first = Peer(panel).m_btnHeader[4].get();
    // A repeated call must keep the same button object; the pointer taken before is compared with
    // the one held now.
    panel->CreateIt();  // once per panel
    EXPECT_EQ(first, Peer(panel).m_btnHeader[4].get());
    panel->SetPos(RECT{0, 0, 800, 600});
    const RECT dec = Peer(panel).m_btnHeader[4]->GetRect();
    EXPECT_EQ(c.header_shown, Peer(panel).m_btnHeader[4]->IsVisible());
    // In an 800-pixel panel button 4 starts 20 pixels from the right edge and button 2 another 40
    // to the left. In the simple display they are hidden and their rectangles are expected at 0.
    EXPECT_EQ(c.header_shown ? 780 : 0, dec.left);
    EXPECT_EQ(c.header_shown ? 4 : 0, dec.top);
    EXPECT_EQ(c.header_shown ? 740 : 0, Peer(panel).m_btnHeader[2]->GetRect().left);
    EXPECT_FALSE(Peer(panel).m_btnHeader[1]->IsVisible());  // no main-region indicator
    EXPECT_EQ(c.zb_shown, Peer(panel).m_btnZB->IsVisible());
    if (c.zb_shown) { EXPECT_EQ(745, Peer(panel).m_btnZB->GetRect().left); }
    window_.reset();
  }
}

TEST_F(IntradayPanelTest, AHeaderClickNotificationStepsTheDayCount) {
  CFSLineChartPanelUI panel;
  FakeOwner owner(&panel);
  panel.SetOwnerChart(&owner);
  panel.SetStock(1, L"600000", INT_MAX, false);
  DuiLib::TNotifyUI msg;
  msg.sType = L"ZB_BTN_CLICK";
  // The tag sits above the low 16 bits: 0x30000 is tag 3 and 0x40000 is tag 4.
  msg.wParam = 0x30000;  // one more day
  EXPECT_TRUE(panel.Notify(&msg));
  EXPECT_EQ(2, Peer(panel).m_nDayNum);
  // Going from one day to two also makes the owner switch to period 101, the multi-day one.
  EXPECT_EQ(std::vector<int>{101}, owner.periods);
  msg.wParam = 0x40000;  // one day less
  EXPECT_TRUE(panel.Notify(&msg));
  EXPECT_EQ(1, Peer(panel).m_nDayNum);
  // Tag 25 is still reported as handled, because the message type is the panel's own, but it
  // changes nothing. Another type or a null message returns false.
  msg.wParam = 0x190000;  // past the tags the panel knows
  EXPECT_TRUE(panel.Notify(&msg));
  EXPECT_EQ(1, Peer(panel).m_nDayNum);
  msg.sType = L"click";
  EXPECT_FALSE(panel.Notify(&msg));
  EXPECT_FALSE(panel.Notify(nullptr));
}

}  // namespace
}  // namespace intraday_tests
