// The status bar's controller on its own window, headless with the manual clock: the index
// texts, the roll and its lock, the connection display with its countdown popup, and the index
// buttons' pages (through a recording page handler).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window/main_panel_status_controller.h"
#include "app/shell/frames/reconnection_frame.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/tests/test_frame.h"
#include "shell/ui_signals.h"
#include "data_center/datacenter_signal.h"
#include "platform/gdi.h"
#include "platform/respack/string_bundle.h"
#include "platform/testing/ui_test.h"
#include "ui/grid/controls/detail_paging.h"

namespace {

using data_center::structs::HStockHq;

// Binds a MainPanelStatusController to a small markup window and feeds it by direct calls, through
// the market-status signal and by advancing the manual clock. Results are read back from the
// controller, from the bound controls and from this handler, which is registered for the window
// and records which index page was asked for. The paging list arrives first and is answered with
// an id; the page request that follows must carry that same id. The window has to exist before the
// controller is bound to its controls, and the controller goes before the window does.
class RecordingIndexHandler : public shell_test::NullPageTagHandler {
 public:
  // The list is copied out as two numbers because the command is destroyed on return; a command of
  // another kind leaves both as they were.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    if (auto* list = dynamic_cast<SingleDetailPanelListEnter*>(command.get())) {
      position = list->Index();
      listSize = static_cast<int>(list->List().size());
    }
    // A recognisable id: finding 77 in the text recorded by ShowIndexStock shows that the
    // controller passed this result on.
    return 77;
  }
  void ShowIndexStock(int16_t setcode, const std::wstring& code, const std::wstring&, int32_t id, int, int source,
                      global::ZBConfigs) override {
    shown.push_back(std::to_wstring(setcode) + L"," + code + L"," + std::to_wstring(id) + L"," +
                    std::to_wstring(source));
  }
  // -1 keeps "no list received" apart from position 0, which the first index uses.
  int position = -1;
  int listSize = 0;
  std::vector<std::wstring> shown;
};

// The 20-pixel control on top keeps the index container away from y = 0, so slide positions must
// be worked out from the container's own top. The style turns on showhtml, which the {c #...}
// colour marks in the index texts need.
constexpr const wchar_t* kStatusMarkup =
    L"<Window size=\"900,60\">"
    L"<Style name=\"zhishu_btn_style\" value=\"showhtml=&quot;true&quot;\"/>"
    L"<VerticalLayout><Control height=\"20\"/><HorizontalLayout height=\"26\">"
    L"<Container name=\"idx\" width=\"620\" height=\"26\"/>"
    L"<HorizontalLayout name=\"net_icon\" width=\"90\"><Label name=\"net_label\"/></HorizontalLayout>"
    L"</HorizontalLayout></VerticalLayout></Window>";

class StatusBarTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The connection texts come from the string bundle, so it is loaded before the controller is
    // bound.
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    frame_ = std::make_unique<shell_test::MarkupFrame>(kStatusMarkup);
    hwnd_ = frame_->Open(900, 60);
    ASSERT_NE(nullptr, hwnd_);
    // Lets the layout run, so that the controls have their positions when the controller is bound
    // to them.
    PumpUntilIdle();
    RegisterPageTagHandler(hwnd_, &pages_);
    controller_ = std::make_unique<MainPanelStatusController>();
    ASSERT_TRUE(controller_->BindIndexLayout(Find<DuiLib::CContainerUI>(hwnd_, L"idx")));
    ASSERT_TRUE(controller_->BindNetStatus(Find(hwnd_, L"net_icon"), Find(hwnd_, L"net_label")));
    PumpUntilIdle();
  }
  void TearDown() override {
    // The controller was given controls that belong to the frame, so it is released while they
    // still exist; the handler is unregistered while the window handle is still valid.
    controller_.reset();
    UnRegisterPageTagHandler(hwnd_);
    frame_.reset();
    UiTest::TearDown();
  }

  DuiLib::CContainerUI* Row(int i) {
    // The cast is unchecked: i must name an existing row, and that row must be a container.
    return static_cast<DuiLib::CContainerUI*>(Find<DuiLib::CContainerUI>(hwnd_, L"idx")->GetItemAt(i));
  }
  std::wstring ButtonText(int row, int button) { return Row(row)->GetItemAt(button)->GetText().str(); }
  static HStockHq Quote(int16_t market, const char* code, double price, double change) {
    HStockHq q;
    q.shtMarket = market;
    q.sCode = code;
    q.dNowPrice = price;
    q.dChange = change;
    // Dividing by 30 gives the percentage on a base of 3000: 12.3 becomes 0.41 and -30 becomes
    // -1.00, the figures expected in the texts.
    q.dChangePercent = change / 30;
    // Shown as 1.23亿, since 亿 is one hundred million and the figure is cut to two decimals.
    q.dAmount = 123456789.0;
    return q;
  }

  std::unique_ptr<shell_test::MarkupFrame> frame_;
  HWND hwnd_ = nullptr;
  RecordingIndexHandler pages_;
  std::unique_ptr<MainPanelStatusController> controller_;
};

TEST_F(StatusBarTest, IndexTextsTakeTheColourOfTheChangeAndDashesWithoutAPrice) {
  // Before any quote the text already holds the index's name, with dashes in place of the figures.
  const std::wstring noData = controller_->index_text(1);
  EXPECT_NE(std::wstring::npos, noData.find(L"{c #F0F888}--  --  --{/c}"));
  EXPECT_NE(std::wstring::npos, noData.find(L"深证成指"));
  struct Case {
    HStockHq quote;
    int type;
    std::wstring part;
  };
  // The sign of the change picks the colour: one for a rise, one for a fall, and a third for no
  // change. A price of 0 counts as no price, so the fourth case shows dashes in the no-change
  // colour although its change is 5.
  const Case cases[] = {
      {Quote(1, "000001", 3000.5, 12.3), 0, L"{c #EA2827}3000.50  12.30  0.41%{/c}"},
      {Quote(0, "399001", 9000, -30), 1, L"{c #0FBA0F}9000.00  -30.00  -1.00%{/c}"},
      {Quote(0, "399006", 1800, 0), 2, L"{c #F0F888}1800.00  0.00  0.00%{/c}"},
      {Quote(0, "399005", 0, 5), 3, L"{c #F0F888}--  --  --{/c}"},  // no price yet
      {Quote(1, "000300", 3900, 1), 4, L"{c #02E2F4}1.23亿{/c}"},     // the turnover
  };
  for (const Case& c : cases) {
    // The same controller takes all five quotes, so each type keeps its text for the button checks
    // after the loop.
    controller_->OnIndexQuotes({c.quote});
    EXPECT_NE(std::wstring::npos, controller_->index_text(c.type).find(c.part)) << controller_->index_text(c.type);
  }
  // The buttons show types 0-4 in order over the rows of 3 and 2; type 5 has none.
  EXPECT_EQ(controller_->index_text(0), ButtonText(0, 0));
  EXPECT_EQ(controller_->index_text(2), ButtonText(0, 2));
  EXPECT_EQ(controller_->index_text(4), ButtonText(1, 1));
  EXPECT_EQ(3, Row(0)->GetCount());
  EXPECT_EQ(2, Row(1)->GetCount());
  EXPECT_GT(Row(0)->GetItemAt(0)->GetFixedWidth(), 0) << "sized to its text";

  // Ordinary stocks change nothing.
  std::wstring before[ZHISHU_TYPE_CONUT];
  for (int t = 0; t < ZHISHU_TYPE_CONUT; ++t) before[t] = controller_->index_text(t);
  // Market and code identify an index together: 000001 is an index in market 1 but an ordinary
  // stock in market 0, so matching on the code alone would overwrite type 0.
  controller_->OnIndexQuotes({Quote(1, "600000", 10, 1), Quote(0, "000001", 12, -1)});
  for (int t = 0; t < ZHISHU_TYPE_CONUT; ++t) EXPECT_EQ(before[t], controller_->index_text(t));
}

// A tick that changes only digits keeps the button's width without measuring; every other
// tick, and the same ticks in real fonts, must leave the button as wide as its text measures.
TEST_F(StatusBarTest, IndexButtonsStayAsWideAsTheirTextsMeasureAfreshThroughEveryKindOfTick) {
  struct Step {
    const char* what;
    HStockHq quote;
    bool real_fonts;
  };
  // The order matters, because each step is a change from the one before: 3000.50 to 3111.70 keeps
  // the text's shape, while 13111.70 adds a digit and the later steps change the sign or drop the
  // figures.
  const Step steps[] = {
      {"a first price", Quote(1, "000001", 3000.5, 12.3), false},
      {"other digits", Quote(1, "000001", 3111.7, 19.8), false},
      {"a longer price", Quote(1, "000001", 13111.7, 19.8), false},
      {"a fall", Quote(1, "000001", 13111.7, -19.8), false},
      {"no price", Quote(1, "000001", 0, 0), false},
      {"real fonts, a price", Quote(1, "000001", 3000.5, 12.3), true},
      {"real fonts, other digits", Quote(1, "000001", 3111.7, 19.8), true},
      {"real fonts, a shorter change", Quote(1, "000001", 3111.7, 1.8), true},
      {"real fonts, no price", Quote(1, "000001", 0, 0), true},
  };
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(hwnd_);
  ASSERT_NE(nullptr, pm);
  std::vector<int> widths;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The font mode is set before the quote, so the tick is measured in the fonts it is checked
    // against.
    platform::gdi::SetBoxFontMode(!step.real_fonts);
    controller_->OnIndexQuotes({step.quote});
    PumpUntilIdle();
    auto* button = static_cast<DuiLib::CLabelUI*>(Row(0)->GetItemAt(0)->GetInterface(L"Label"));
    ASSERT_NE(nullptr, button);
    ASSERT_EQ(controller_->index_text(0), button->GetText().str());
    // A new label has no earlier width to reuse. With the same manager, padding, markup setting
    // and text as the button, its estimate is the width the button ought to have.
    DuiLib::CLabelUI fresh;
    fresh.SetManager(pm, nullptr, false);
    fresh.SetShowHtml(true);
    fresh.SetTextPadding(button->GetTextPadding());
    fresh.SetText(button->GetText());
    fresh.SetAutoCalcWidth(true);
    // The available size of 10000 is far wider than the text, so it does not limit the estimate.
    EXPECT_EQ(button->GetFixedWidth(), fresh.EstimateSize({10000, 10000}).cx);
    widths.push_back(button->GetFixedWidth());
  }
  // Puts back box fonts, so that real-font widths do not carry over into a later test.
  platform::gdi::SetBoxFontMode(true);
  EXPECT_LT(widths[1], widths[2]) << "a longer price widens the button";
  EXPECT_NE(widths[4], widths[5]) << "real fonts measure otherwise";
}

TEST_F(StatusBarTest, TheOpenAfterThePreOpenTurnsDashesIntoZeroesBesideTheFirstIndex) {
  // Type 0 is remembered because the open must leave it alone, while types 1 and up go from dashes
  // to zeroes.
  const std::wstring first = controller_->index_text(0);
  controller_->OnMarketStatusChanged(3);  // not after 2: nothing
  EXPECT_NE(std::wstring::npos, controller_->index_text(1).find(L"--  --"));
  controller_->OnMarketStatusChanged(2);
  controller_->OnMarketStatusChanged(3);
  EXPECT_EQ(first, controller_->index_text(0));
  for (int t = 1; t < ZHISHU_TYPE_CONUT; ++t) {
    EXPECT_EQ(std::wstring::npos, controller_->index_text(t).find(L"--  --")) << t;
    // The last field stays a dash, so the search above for two dashes side by side is what tells
    // the old text from the new one.
    EXPECT_NE(std::wstring::npos, controller_->index_text(t).find(L"0.00  0.00%  --")) << t;
  }
  EXPECT_EQ(controller_->index_text(1), ButtonText(0, 1));

  // Through the model: the hub's market-status answer of status type 2.
  data_center::structs::RegMarketStatus_ans answer;
  // Each pair is a status type and its status. The 9 under type 1 must be passed over and the 2
  // under type 2 taken.
  answer.vTypeStatus = {{1, 9}, {2, 2}};
  data_center::GetRegMarketStatusSignal().emit(answer, {}, {});
  EXPECT_EQ(2, controller_->model()->market_status());
}

TEST_F(StatusBarTest, RowsSlideUpEveryThreeSecondsInSixPixelStepsAndWrap) {
  DuiLib::CControlUI* first = Row(0);
  DuiLib::CControlUI* second = Row(1);
  const RECT rc = Find(hwnd_, L"idx")->GetPos();
  const int height = rc.bottom - rc.top;
  ASSERT_EQ(26, height);
  EXPECT_TRUE(first->IsVisible());
  EXPECT_FALSE(second->IsVisible());
  EXPECT_TRUE(controller_->roll_timer_on());

  Advance(2999);
  EXPECT_FALSE(controller_->sliding());
  // Advancing to 2999 and then by 1 pins the roll to exactly 3000 ms.
  Advance(1);    // the roll timer starts the slide timer
  Advance(120);  // first step
  EXPECT_TRUE(controller_->sliding());
  EXPECT_EQ(6, controller_->slide_offset());
  EXPECT_EQ(rc.top - 6, first->GetPos().top);
  // The incoming row starts at the container's bottom edge and moves by the same offset as the
  // outgoing one, so the two stay joined.
  EXPECT_EQ(rc.bottom - 6, second->GetPos().top);
  EXPECT_TRUE(second->IsVisible());
  for (int step = 2; step <= 4; ++step) {
    Advance(120);
    // Offsets 12, 18 and 24 are still below the row height of 26, so the slide goes on.
    EXPECT_EQ(6 * step, controller_->slide_offset());
  }
  Advance(120);  // 30 would pass the row height: the slide ends
  EXPECT_FALSE(controller_->sliding());
  EXPECT_EQ(second, controller_->current_row());
  EXPECT_EQ(first, controller_->next_row()) << "wraps to the first row";
  EXPECT_EQ(rc.top, second->GetPos().top);
  EXPECT_FALSE(first->IsVisible());
  // Ten slide periods pass, yet the next roll is still 1200 ms away, so a row change here could
  // only come from a slide timer left running.
  Advance(1200);
  EXPECT_EQ(second, controller_->current_row()) << "the slide timer stopped with the slide";

  // The next roll brings the first row back.
  Advance(3000 - 1200 - 120 * 5);
  // The roll timer has just fired at 6000 ms: 3000 to the first roll, 600 of sliding, 1200 of
  // waiting and 1200 more. Five steps finish the slide and the sixth finds it over.
  for (int i = 0; i < 6; ++i) Advance(120);
  EXPECT_EQ(first, controller_->current_row());
}

TEST_F(StatusBarTest, TheLockStopsTheRollAndUnlockingRestartsIt) {
  controller_->SetRollLocked(true);
  EXPECT_FALSE(controller_->roll_timer_on());
  // Four full roll intervals pass, so a timer that was still running would have had several
  // chances to move the row.
  for (int i = 0; i < 4; ++i) Advance(3000);
  EXPECT_EQ(Row(0), controller_->current_row());
  EXPECT_FALSE(controller_->sliding());
  controller_->SetRollLocked(false);
  EXPECT_TRUE(controller_->roll_timer_on());
  // Two advances are needed, because the slide timer starts only when the roll timer fires.
  Advance(3000);
  Advance(120);
  EXPECT_TRUE(controller_->sliding());
}

TEST_F(StatusBarTest, ConnectionStatesShowTheirIconAndTextAndTheDropCountsDownAboveTheIcon) {
  DuiLib::CControlUI* icon = Find(hwnd_, L"net_icon");
  DuiLib::CControlUI* label = Find(hwnd_, L"net_label");
  ReconnectionFrame* popup = controller_->reconnection();
  ASSERT_NE(nullptr, popup);
  // The popup exists before any drop and is merely hidden, so its handle can be used from the
  // start.
  EXPECT_FALSE(IsWindowVisible(popup->GetHWND()));
  struct Case {
    int status;
    const wchar_t* image;
    const wchar_t* key;
  };
  // The disconnected state comes last on purpose: the popup checks after the loop rely on the drop
  // being the current state.
  const Case cases[] = {{2, L"util/connecting.png", L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTING"},
                        {0, L"util/wifi.png", L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTED"},
                        {1, L"util/disconnect.png", L"IDR_TEXT_NET_CONNECT_STATUS_DISCONNECTED"}};
  for (const Case& c : cases) {
    controller_->OnNetConnectChanged(c.status);
    EXPECT_EQ(std::wstring(L"file='") + c.image + L"' dest='0,0,16,26'", std::wstring(icon->GetBkImage())) << c.status;
    EXPECT_EQ(StringBundle::GetText(c.key), label->GetText().str()) << c.status;
  }
  // The drop: above and left of the icon's corner, counting.
  POINT corner{icon->GetPos().left, icon->GetPos().top};
  // GetWindowRect answers in screen coordinates, so the icon's corner is converted before the two
  // are compared.
  ClientToScreen(hwnd_, &corner);
  RECT at{};
  GetWindowRect(popup->GetHWND(), &at);
  EXPECT_EQ(corner.x - 186, at.left);
  EXPECT_EQ(corner.y - 122, at.top);
  EXPECT_TRUE(IsWindowVisible(popup->GetHWND()));
  EXPECT_FALSE(popup->idle());
  // One count is taken per second, so two advances bring the countdown to kCountdownStart - 2.
  Advance(1000);
  Advance(1000);
  EXPECT_EQ(ReconnectionFrame::kCountdownStart - 2, popup->countdown());
  // A second drop report keeps the running countdown where it is.
  SetWindowPos(popup->GetHWND(), nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The popup was moved to 5,5 beforehand, so placing it above the icon again, or restarting its
  // count, would show in the checks that follow.
  controller_->OnNetConnectChanged(1);
  GetWindowRect(popup->GetHWND(), &at);
  EXPECT_EQ(5, at.left);
  EXPECT_EQ(ReconnectionFrame::kCountdownStart - 2, popup->countdown());

  controller_->OnNetConnectChanged(0);
  EXPECT_FALSE(IsWindowVisible(popup->GetHWND()));
  EXPECT_TRUE(popup->idle());
  // Reconnecting rewinds the count as well as hiding the popup, so a later drop begins from the
  // full countdown.
  EXPECT_EQ(ReconnectionFrame::kCountdownStart, popup->countdown());
}

TEST_F(StatusBarTest, AnIndexButtonOpensItsIndexWithTheSevenIndexPagingList) {
  // Type 3 (399005) heads the second row.
  ASSERT_EQ(3, Row(1)->GetItemAt(0)->GetTag());
  controller_->SwitchToZhishuPanel(3);
  ASSERT_EQ(1u, pages_.shown.size());
  // Market 0, code 399005, the id 77 returned by the handler, and source 18.
  EXPECT_EQ(L"0,399005,77,18", pages_.shown[0]);
  // The paging list has an order of its own: type 3 stands at position 5, so a type must not be
  // used as a list position.
  EXPECT_EQ(5, pages_.position);
  EXPECT_EQ(7, pages_.listSize);

  // A click on the shown row's first button opens type 0.
  const RECT button = Row(0)->GetItemAt(0)->GetPos();
  // The clock has not been advanced, so row 0 is still the visible one and can be clicked.
  ASSERT_TRUE(ClickAt(hwnd_, {(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
  PumpUntilIdle();
  ASSERT_EQ(2u, pages_.shown.size());
  EXPECT_EQ(0, pages_.position);
  EXPECT_EQ(L"1,000001,77,18", pages_.shown.back());
  // -1 and 6 lie just outside the two ends of the valid range; both must be refused before any
  // page is asked for.
  for (int type : {-1, 6}) controller_->SwitchToZhishuPanel(type);
  EXPECT_EQ(2u, pages_.shown.size()) << "types outside 0-5 open nothing";
}

}  // namespace
