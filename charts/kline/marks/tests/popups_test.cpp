// The event-mark pop-ups on the application fixture: the top-trader seat rows and their copy
// menu, the executives' paging, the public-fund page's bridge and the private-fund columns.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "charts/kline/marks/long_hu_bang_frames.h"
#include "charts/kline/marks/manager_frame.h"
#include "charts/kline/marks/mark_frame_util.h"
#include "charts/kline/marks/public_offering_frame.h"
#include "charts/kline/marks/simu_frame.h"
#include "platform/testing/modal_action.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/controls/control_registration.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "web/cef_web_ui.h"
#include "webapi/data_web.h"

namespace {

using data_web_signal::LhbBranch;
using data_web_signal::SmChangeDetailItem;

// Feeds the pop-up frames hand-built records, replies and notifications, then reads the outcome
// from named controls, the clipboard and the requests the fixture's web service recorded. Seat,
// Page and Holder build the data, with names converted to the ANSI code page, and
// RightClickOnChild builds the message that leads to a copy menu. Scripted replies go straight
// into a frame's callback with an identifier taken from that frame, so the test decides their
// order. Real requests travel on their own, so the tests wait for them and do not rely on the
// order of arrival.
std::string ClipboardAnsi() {
  std::string out;
  // A clipboard that cannot be opened gives the same empty string as one without text, so a
  // comparison with expected text fails in both cases.
  if (!OpenClipboard(nullptr)) return out;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    // The handle belongs to the clipboard: the text is copied out while it is locked, and the
    // handle is unlocked but not freed.
    out = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

// The search covers top-level windows by class name, so a menu left open by one test would be
// found by the next. TearDown destroys it for that reason.
HWND MenuWindow() { return FindWindowW(L"QrvlMenuWnd", nullptr); }

// The "itemrclick" of a list row with the mouse on the middle of its child.
DuiLib::TNotifyUI RightClickOnChild(DuiLib::CControlUI* row, int child) {
  DuiLib::TNotifyUI msg;
  msg.sType = L"itemrclick";
  msg.pSender = row;
  // The rectangle comes from layout, so callers show the frame and pump its messages first. The
  // child index must exist in the row, since the result is used without a check.
  const RECT rc = static_cast<DuiLib::CContainerUI*>(row)->GetItemAt(child)->GetPos();
  msg.ptMouse = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  return msg;
}

class PopupsTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The layouts name custom controls, so their classes are registered before a test builds a
    // frame or a row from XML.
    RegisterCommonControls();
    RegisterGridControls();
    RegisterWebControls();
  }
  void TearDown() override {
    if (HWND menu = MenuWindow()) DestroyWindow(menu);
    // Pumping here delivers what the menu's destruction left in the queue while the fixture is
    // still up.
    PumpUntilIdle();
    AppFixture::TearDown();
  }
  static std::wstring TextOf(DuiLib::CControlUI* root, const wchar_t* name) {
    DuiLib::CControlUI* c = kline_marks::FindByName(root, name);
    // A control that is not found gives a text no test expects, so a renamed control fails the
    // comparison instead of crashing the run.
    return c ? std::wstring(c->GetText().GetData()) : L"<missing>";
  }
  // Builds a row outside any window or list. No parent takes it over, so the caller owns it and
  // must delete it.
  static DuiLib::CControlUI* SeatRow(const LhbBranch& seat, int index) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(
        L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\lhb_office_item.xml", nullptr, nullptr,
        nullptr, nullptr);
    kline_marks::FillSeatItem(row, seat, index);
    return row;
  }
};

LhbBranch Seat(const wchar_t* type, double buy, double sell, const wchar_t* tags) {
  LhbBranch seat;
  seat.seatType = WideToAnsi(type);
  seat.branchName = WideToAnsi(L"中信证券上海分公司");
  seat.buyMoney = buy;
  seat.sellMoney = sell;
  // The row shows this as a percentage with two decimals: 0.4567 becomes "45.67%".
  seat.successRateNext = 0.4567;
  seat.tagType = WideToAnsi(tags);
  return seat;
}

TEST_F(PopupsTest, SeatRowsShowDashesForMissingMoneyNumberTheTagsAndColourTheSeatType) {
  struct Case {
    const wchar_t* type;
    double buy, sell;
    const wchar_t* tags;
    const wchar_t *buyText, *sellText;
    DWORD colour;
    std::vector<std::wstring> tags_shown;
  } cases[] = {
      {L"机构", -1, 2000000, L",,游资,,一线,", L"---", nullptr, 0x4883F1, {L"游资", L"一线"}},
      {L"机构 ", 3000000, -1, L"a", nullptr, L"---", 0x485562, {L"a"}},
      {L"敢死队", 100, 50, L"", nullptr, nullptr, 0x32CAE1, {}},
      {L"游资", 100, 50, L",,,", nullptr, nullptr, 0x485562, {}},
  };
  for (const Case& c : cases) {
    // The row index counts from 0 and the shown number from 1, so index 4 reads "5".
    std::unique_ptr<DuiLib::CControlUI> row(SeatRow(Seat(c.type, c.buy, c.sell, c.tags), 4));
    ASSERT_NE(nullptr, row);
    SCOPED_TRACE(WideToUtf8(c.type));
    EXPECT_EQ(L"5", TextOf(row.get(), L"index"));
    EXPECT_EQ(L"45.67%", TextOf(row.get(), L"rate"));
    EXPECT_EQ(c.buyText ? c.buyText : FormatNumberWithUnit(c.buy), TextOf(row.get(), L"buyamount"));
    EXPECT_EQ(c.sellText ? c.sellText : FormatNumberWithUnit(c.sell), TextOf(row.get(), L"sellamount"));
    // The net value has no dash rule: a missing side still counts.
    EXPECT_EQ(FormatNumberWithUnit(c.buy - c.sell), TextOf(row.get(), L"netvalue"));
    // The table holds plain RGB, while the control's colour carries an opaque alpha byte on top,
    // so 0x4883F1 is compared as 0xFF4883F1.
    EXPECT_EQ(0xFF000000 | c.colour, kline_marks::FindByName(row.get(), L"xwType")->GetBkColor());
    for (int k = 1; k <= 3; ++k) {
      DuiLib::CControlUI* tag = kline_marks::FindByName(row.get(), (L"tag" + std::to_wstring(k)).c_str());
      const bool shown = static_cast<size_t>(k) <= c.tags_shown.size();
      EXPECT_EQ(shown, tag->IsVisible()) << k;
      if (shown) {
        EXPECT_EQ(c.tags_shown[k - 1], std::wstring(tag->GetText().GetData()));
      }
    }
  }
}

TEST_F(PopupsTest, TopTraderBlocksAndTheCopyMenuPutGbkTextOnTheClipboard) {
  data_web_signal::LhbOnListStock record;
  record.tradeDate = 20261216;
  record.waveName = WideToAnsi(L"日涨幅偏离值达7%");
  record.allNetDealAmt = -12345678;
  record.buyBranch = {Seat(L"机构", 1000000, 0, L""), Seat(L"敢死队", 2000000, 0, L"")};
  record.sellBranch = {Seat(L"龙头席位", 0, 3000000, L"")};
  LongHuBangFrame frame(nullptr);
  ASSERT_NE(nullptr, frame.GetHWND());
  // The same record twice must give two blocks: records are not merged by date or type.
  frame.SetRecords({record, record});
  frame.FillRecords();
  ASSERT_NE(nullptr, frame.list());
  ASSERT_EQ(2, frame.list()->GetCount());
  DuiLib::CControlUI* block = frame.list()->GetItemAt(0);
  EXPECT_EQ(L"2026-12-16", TextOf(block, L"lhbDate"));
  EXPECT_EQ(L"日涨幅偏离值达7%", TextOf(block, L"lhbType"));
  auto* buys = kline_marks::FindSub<DuiLib::CListUI>(block, L"list_buy_office");
  ASSERT_NE(nullptr, buys);
  EXPECT_EQ(2, buys->GetCount());
  SetWindowPos(frame.GetHWND(), nullptr, 0, 0, LongHuBangFrame::kWidth, LongHuBangFrame::kHeight, SWP_NOZORDER);
  ::ShowWindow(frame.GetHWND(), SW_SHOW);
  PumpUntilIdle();
  SavePng(frame.GetHWND(), "kline_top_trader_frame");

  // The branch name is the row's third child: a right click on it offers its text.
  auto* row = dynamic_cast<DuiLib::CContainerUI*>(buys->GetItemAt(0));
  ASSERT_NE(nullptr, row);
  DuiLib::TNotifyUI msg = RightClickOnChild(row, 2);
  frame.OnSeatItemNotify(&msg);
  EXPECT_EQ(L"中信证券上海分公司", frame.copyText());
  HWND menu = MenuWindow();
  ASSERT_NE(nullptr, menu);
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(menu);
  // GetInterface returns an untyped pointer, null when the control does not answer to the name, so
  // the result is checked before use.
  auto* root = static_cast<DuiLib::CMenuUI*>(pm->GetRoot()->GetInterface(L"Menu"));
  ASSERT_NE(nullptr, root);
  ASSERT_EQ(1, root->GetCount());
  const RECT item = root->GetItemAt(0)->GetPos();
  POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  // The click goes through the menu window itself, so this covers the way from the menu item to
  // the clipboard and not just the stored text.
  ClickAt(menu, at);
  EXPECT_EQ(WideToAnsi(L"中信证券上海分公司"), ClipboardAnsi());

  // The index (first) and the tags (last) offer nothing.
  msg = RightClickOnChild(row, 0);
  frame.OnSeatItemNotify(&msg);
  // The earlier right click had left the branch name here, so the empty text shows that a refused
  // click also drops the old one.
  EXPECT_EQ(L"", frame.copyText());
}

TEST_F(PopupsTest, TheSeatPopUpFillsBothListsOfOneRecord) {
  LongHuBangPopFrame frame;
  ASSERT_NE(nullptr, frame.CreateOver(nullptr));
  ASSERT_TRUE(frame.buyList() && frame.sellList());
  frame.SetSeats({Seat(L"机构", -1, 100, L"x,,y")}, {Seat(L"游资", 1, 2, L""), Seat(L"敢死队", 3, 4, L"")});
  frame.FillSeatLists();
  frame.FillSeatLists();  // again: the lists are emptied first
  ASSERT_EQ(1, frame.buyList()->GetCount());
  ASSERT_EQ(2, frame.sellList()->GetCount());
  EXPECT_EQ(L"---", TextOf(frame.buyList()->GetItemAt(0), L"buyamount"));
  // "x,,y" has an empty middle piece that takes no place, so "y" is the second tag and not the
  // third.
  EXPECT_EQ(L"y", TextOf(frame.buyList()->GetItemAt(0), L"tag2"));
  // Each list numbers its own rows: the second seller reads "2" although a buyer was filled in as
  // well.
  EXPECT_EQ(L"2", TextOf(frame.sellList()->GetItemAt(1), L"index"));
  ASSERT_TRUE(Click(frame.GetHWND(), L"close_btn"));
  EXPECT_FALSE(IsWindow(frame.GetHWND()));
}

class ScriptedManagerFrame {
 public:
  // Makes a reply whose paging fields agree with each other. Page 1 of 3 has prePage 0, nextPage
  // 2, no previous page and a next one. On the last page nextPage lies beyond the end, so the two
  // flags are what says whether a move is possible.
  static data_web_signal::GetExecListRsp Page(int64_t id, int page, int pages, size_t rows) {
    data_web_signal::GetExecListRsp rsp;
    rsp.id = id;
    rsp.pages = pages;
    rsp.pageNum = page;
    rsp.prePage = page - 1;
    rsp.nextPage = page + 1;
    rsp.hasPreviousPage = page > 1;
    rsp.hasNextPage = page < pages;
    for (size_t i = 0; i < rows; ++i) {
      data_web_signal::ExecTradeItem item;
      // Rows get consecutive days from 20261201. The sum stays a real date up to 31 rows, and the
      // tests ask for at most 9.
      item.chngDay = 20261201 + static_cast<int>(i);
      item.mngName = WideToAnsi(L"张三");
      rsp.items.push_back(item);
    }
    return rsp;
  }
};

TEST_F(PopupsTest, ExecutivesPagingTakesOnlyTheLastRequestsReply) {
  ManagerFrame frame(nullptr, &web_client());
  ASSERT_NE(nullptr, frame.GetHWND());
  frame.SetInfo(2, 20261216, L"600000");
  auto* up = Find<DuiLib::CButtonUI>(frame.GetHWND(), L"page_up_btn");
  auto* down = Find<DuiLib::CButtonUI>(frame.GetHWND(), L"page_down_btn");
  ASSERT_TRUE(up && down);
  EXPECT_EQ(L"高管增仓", std::wstring(Find(frame.GetHWND(), L"wndtitle")->GetText().GetData()));
  EXPECT_EQ(L"2026-12-16", std::wstring(Find(frame.GetHWND(), L"lblDate")->GetText().GetData()));

  frame.ReqPage(1);
  // A reply counts only if it carries the identifier of the latest request, so the test reads it
  // back after each one.
  const int64_t first = frame.lastRequestId();
  // The first argument is the outcome, 1 for success and 0 for failure. The replies here carry 4,
  // 7, 2 and 9 rows, so the grid's row count tells which of them was taken.
  frame.OnExecList(1, ScriptedManagerFrame::Page(first, 1, 3, 4));
  EXPECT_FALSE(up->IsEnabled());
  EXPECT_TRUE(down->IsEnabled());
  EXPECT_EQ(L"第1/3页", std::wstring(Find(frame.GetHWND(), L"page_info_label")->GetText().GetData()));
  ASSERT_NE(nullptr, frame.grid()->GetDataModel());
  EXPECT_EQ(4, frame.grid()->GetDataModel()->GetRowCount());

  // On the first page the up button asks nothing.
  DuiLib::TNotifyUI click;
  click.sType = L"click";
  click.pSender = up;
  frame.OnClick(click);
  EXPECT_EQ(first, frame.lastRequestId());

  // Two quick clicks down: two requests for page 2, and only the second's reply shows.
  click.pSender = down;
  frame.OnClick(click);
  const int64_t second = frame.lastRequestId();
  // No reply has come in between, so the frame is still on page 1 and this click asks for page 2
  // again, not page 3.
  frame.OnClick(click);
  const int64_t third = frame.lastRequestId();
  EXPECT_NE(second, third);
  frame.OnExecList(1, ScriptedManagerFrame::Page(second, 2, 3, 7));
  EXPECT_EQ(4, frame.grid()->GetDataModel()->GetRowCount());
  frame.OnExecList(1, ScriptedManagerFrame::Page(third, 2, 3, 2));
  EXPECT_EQ(2, frame.grid()->GetDataModel()->GetRowCount());
  EXPECT_TRUE(up->IsEnabled());
  // A failed reply keeps the page.
  frame.OnExecList(0, ScriptedManagerFrame::Page(third, 3, 3, 9));
  EXPECT_EQ(2, frame.grid()->GetDataModel()->GetRowCount());
  // The requests reached the service with the page and the deadline. They travel on their own
  // connections, so the service may hear them in any order.
  ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_GET_MANAGER_KLINE").size() >= 3; }));
  const auto requests = web_service().RequestsFor("IDR_URL_GET_MANAGER_KLINE");
  // Exactly three shows that neither the up click on page 1 nor the failed reply sent a request of
  // its own.
  ASSERT_EQ(3u, requests.size());
  int secondPages = 0;
  for (const auto& request : requests) {
    SCOPED_TRACE(request.target);
    secondPages += request.target.find("pageno=2") != std::string::npos;
    EXPECT_NE(std::string::npos, request.target.find("deadline=20261216"));
    EXPECT_NE(std::string::npos, request.target.find("stattype=2"));
  }
  EXPECT_EQ(2, secondPages);
}

TEST_F(PopupsTest, AnUnknownExecutivesKindNamesItselfAndNeverFillsTheGrid) {
  ManagerFrame frame(nullptr, &web_client());
  frame.SetInfo(5, 20261216, L"600000");
  EXPECT_EQ(L"未知类型", std::wstring(Find(frame.GetHWND(), L"lblType")->GetText().GetData()));
  frame.ReqPage(1);
  // The reply is successful and carries the right identifier, so the unknown kind alone keeps the
  // grid without a data model.
  frame.OnExecList(1, ScriptedManagerFrame::Page(frame.lastRequestId(), 1, 1, 3));
  EXPECT_EQ(nullptr, frame.grid()->GetDataModel());
}

// Stands in for the bridge's two steps and counts them.
class CountingPublicOfferingFrame : public PublicOfferingFrame {
 public:
  // The count lives in the test and not in the frame, so it can still be read after the frame is
  // destroyed.
  CountingPublicOfferingFrame(bool registers, int* unregistered)
      : PublicOfferingFrame(nullptr), registers_(registers), unregistered_(unregistered) {}
  ~CountingPublicOfferingFrame() override {
    // The window has to go while this class's overrides are still in force: in the base destructor
    // a virtual call would no longer reach the counting version. IsWindow covers a handle whose
    // window is already closed.
    if (GetHWND() && IsWindow(GetHWND())) DestroyWindow(GetHWND());
  }

 protected:
  // With registers_ false the base step is not run at all, which plays a failed registration.
  bool RegisterListener() override { return registers_ && PublicOfferingFrame::RegisterListener(); }
  void UnregisterListener() override {
    ++*unregistered_;
    PublicOfferingFrame::UnregisterListener();
  }

 private:
  bool registers_;
  int* unregistered_;
};

TEST_F(PopupsTest, PublicFundPageClosesOnClickIdAndCarriesOneDate) {
  platform::testing::ModalAction action;
  int unregistered = 0;
  {
    CountingPublicOfferingFrame frame(true, &unregistered);
    ASSERT_NE(nullptr, frame.web());
    // ShowPage returns after the page has closed, so the closing step cannot follow it in the
    // code. The callback posts it, to run while the page is open.
    const UINT code = frame.ShowPage(L"2026-09-30", L"600000", [&](DuiLib::WindowImplBase*) {
      action.Post([&] {
        EXPECT_TRUE(frame.registered());
        cefrel::JsonInfo info;
        info.cmdline = "click.id";
        frame.OnjsCallback(info, frame.web());
      });
    });
    EXPECT_EQ(0u, code);
    const std::wstring url = frame.pageUrl();
    EXPECT_NE(std::wstring::npos, url.find(L"period=2026-09-30"));
    EXPECT_NE(std::wstring::npos, url.find(L"code=600000"));
    // Today's date once, added behind the template's own parameters.
    const size_t date = url.find(L"date=");
    // This has to stop the test on a miss: npos + 1 wraps to 0, and the search for a second date
    // would start again from the front.
    ASSERT_NE(std::wstring::npos, date);
    EXPECT_GT(date, url.find(L"code="));
    EXPECT_EQ(std::wstring::npos, url.find(L"date=", date + 1));
    // Closing the page unregisters once. The same check after the block shows that the destructor
    // does not do it a second time.
    EXPECT_EQ(1, unregistered);
  }
  EXPECT_EQ(1, unregistered);
}

TEST_F(PopupsTest, AFailedRegistrationStillClosesAndLeavesTheListenersAlone) {
  platform::testing::ModalAction action;
  int unregistered = 0;
  {
    CountingPublicOfferingFrame frame(false, &unregistered);
    frame.ShowPage(L"2026-09-30", L"600000", [&](DuiLib::WindowImplBase*) {
      action.Post([&] {
        EXPECT_FALSE(frame.registered());
        ASSERT_TRUE(Click(frame.GetHWND(), L"close_btn"));
      });
    });
    EXPECT_FALSE(IsWindow(frame.GetHWND()));
  }
  // Read after the frame is gone, so it covers both the closing and the destructor: what was not
  // registered is not unregistered.
  EXPECT_EQ(0, unregistered);
}

SmChangeDetailItem Holder(const wchar_t* name, double hold, double change, const wchar_t* id, bool bull = false) {
  SmChangeDetailItem h;
  h.holderName = WideToAnsi(name);
  h.holdVolume = hold;
  h.changeVolume = change;
  h.holderId = id;
  h.endDateInt = "20260930";
  h.bullFlag = bull;
  return h;
}

class RecordingSiMuOwner : public ISiMuFrameOwner {
 public:
  void OnHolderSeriesRequested(int64_t id, const std::string& name) override {
    ids.push_back(id);
    names.push_back(name);
  }
  std::vector<int64_t> ids;
  std::vector<std::string> names;
};

TEST_F(PopupsTest, PrivateFundColumnsShowTheirEmptyPageOrTheirHolders) {
  // Declared before the frame and so destroyed after it, because the frame calls back through this
  // pointer.
  RecordingSiMuOwner owner;
  SiMuFrame frame(nullptr, &owner, &web_client());
  HWND hwnd = frame.GetHWND();
  ASSERT_NE(nullptr, hwnd);
  frame.SetInfo(1, 20261216, 20261215, L"600000", 1);
  EXPECT_EQ(L"私募新进及增持数据", std::wstring(Find(hwnd, L"smTitle")->GetText().GetData()));
  EXPECT_EQ(L"2026-12-16", std::wstring(Find(hwnd, L"simuAddDecrDate")->GetText().GetData()));
  // No detail request goes out here (its canned reply would race the scripted ones): replies
  // carry the frame's identifier, 0.
  auto* tab = Find<DuiLib::CTabLayoutUI>(hwnd, L"kline_sm_tab");
  auto* enterTab = Find<DuiLib::CTabLayoutUI>(hwnd, L"kline_sm_enter_tab");
  auto* addTab = Find<DuiLib::CTabLayoutUI>(hwnd, L"kline_sm_add_tab");
  ASSERT_TRUE(tab && enterTab && addTab);
  // Page 1 is neither of the pages checked later, so a foreign reply that changed anything would
  // move the selection away from it.
  enterTab->SelectItem(1);

  data_web_signal::GetSmChangeDetailRsp rsp;
  rsp.id = frame.requestId() + 1;  // another request's
  frame.OnSmChangeDetail(1, rsp);
  EXPECT_EQ(1, enterTab->GetCurSel());
  rsp.id = frame.requestId();
  rsp.status2 = {Holder(L"高毅资产", 0, 5000000, L"77", true), Holder(L"景林资产", 3000000, -2, L"x")};
  frame.OnSmChangeDetail(1, rsp);
  // The reply has no entering holders, so that column moves to its empty page, 2, while the other
  // shows its list, page 0.
  EXPECT_EQ(2, enterTab->GetCurSel());
  EXPECT_EQ(0, addTab->GetCurSel());
  EXPECT_EQ(L"0", std::wstring(Find(hwnd, L"simuEnterExitNum")->GetText().GetData()));
  EXPECT_EQ(L"2", std::wstring(Find(hwnd, L"simuAddDecrNum")->GetText().GetData()));
  auto* added = Find<DuiLib::CListUI>(hwnd, L"add_list");
  ASSERT_EQ(2, added->GetCount());
  DuiLib::CControlUI* firstRow = added->GetItemAt(0);
  EXPECT_EQ(L"---", TextOf(firstRow, L"holdCount"));  // holdVolume 0
  EXPECT_EQ(FormatNumberWithUnit(5000000.0) + L"股", TextOf(firstRow, L"addCount"));
  EXPECT_TRUE(kline_marks::FindByName(firstRow, L"bull")->IsVisible());
  EXPECT_EQ(L"---", TextOf(added->GetItemAt(1), L"addCount"));  // a reduction under "增持"

  // A double click asks for the holder's series (a holder id that is no number is 0).
  for (int row = 0; row < 2; ++row) {
    DuiLib::TNotifyUI activate;
    activate.sType = L"itemactivate";
    activate.pSender = added->GetItemAt(row);
    frame.OnListItemNotify(&activate);
  }
  ASSERT_EQ(2u, owner.ids.size());
  EXPECT_EQ(WideToAnsi(L"高毅资产"), owner.names[0]);
  EXPECT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_GET_CIR_CHANGE_ZB_DATA").size() >= 2; }));
  // The two workers may send them in either order.
  std::vector<std::string> holders;
  for (const auto& request : web_service().RequestsFor("IDR_URL_GET_CIR_CHANGE_ZB_DATA")) {
    EXPECT_NE(std::string::npos, request.target.find("stockid=100600000"));
    // The piece runs to the end of the target, so the comparison below also requires holderid to
    // be the last parameter. If it is absent, substr throws.
    holders.push_back(request.target.substr(request.target.find("holderid=")));
  }
  std::sort(holders.begin(), holders.end());
  EXPECT_EQ((std::vector<std::string>{"holderid=0", "holderid=77"}), holders);

  // A right click on the row's first child (the number) opens no menu.
  ::ShowWindow(hwnd, SW_SHOW);
  PumpUntilIdle();
  SavePng(hwnd, "kline_private_fund_frame");
  DuiLib::TNotifyUI rclick = RightClickOnChild(firstRow, 0);
  frame.OnListItemNotify(&rclick);
  EXPECT_EQ(nullptr, MenuWindow());
  EXPECT_EQ(L"", frame.copyText());
  // The holder's layout offers the name inside it.
  rclick = RightClickOnChild(firstRow, 1);
  frame.OnListItemNotify(&rclick);
  EXPECT_EQ(L"高毅资产", frame.copyText());
  EXPECT_NE(nullptr, MenuWindow());
  // Called without a message: the handler copies the text remembered from the right click.
  frame.OnCopyMenuNotify(nullptr);
  EXPECT_EQ(WideToAnsi(L"高毅资产"), ClipboardAnsi());

  // A failed reply shows the error page and dashes.
  frame.OnSmChangeDetail(0, rsp);
  EXPECT_EQ(3, tab->GetCurSel());
  EXPECT_EQ(L"---", std::wstring(Find(hwnd, L"simuEnterExitNum")->GetText().GetData()));
}

}  // namespace
