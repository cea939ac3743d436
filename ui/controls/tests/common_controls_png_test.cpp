// A gallery of the tab, option, list and date controls with real fonts, saved only when
// QRVL_TEST_PNG_DIR is set, so that a person can look at the drawing; the assertions live in
// the controls' own tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gdi.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/tag_tab_layout_ui.h"
#include "ui/controls/tests/chart_host.h"
#include "ui/controls/tick_list_ui.h"

using charts_test::HostWindow;

namespace {

// Same arrangement as the chart pictures: without the environment variable the skip ends SetUp
// early, so neither the real fonts nor the controls are set up. Registration has to come before a
// window is built, because the markup names the program's own controls.
class CommonControlsPngTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    if (!std::getenv("QRVL_TEST_PNG_DIR")) GTEST_SKIP() << "QRVL_TEST_PNG_DIR not set";
    platform::gdi::SetBoxFontMode(false);
    RegisterCommonControls();
  }
};

// Builds the markup of the whole gallery as one string. The tabs and the tick rows are generated
// in loops and spliced into the fixed rows: the tab strip, the cards with the date field, the
// indicator options, and the tick list beside a scrolling row.
std::wstring GalleryMarkup() {
  std::wstring tabs;
  const wchar_t* titles[] = {L"首页", L"自选股", L"沪深A股", L"板块监测", L"资金流向", L"龙虎榜", L"北向资金", L"涨停监测", L"个股详情"};
  // Nine tabs ask for 120 each, 1080 in all, in a strip 700 wide. Even at the minimum width of 90
  // they need 810, so the strip cannot show them all and the picture covers the overflow case.
  for (int i = 0; i < 9; ++i) {
    // The three close button images are neighbouring 16 pixel frames of one file, for the normal,
    // hot and pushed states. The first tab differs from the rest in its tabtype, and the third
    // starts selected. The names t0 to t8 have to stay unique for lookups by name.
    tabs += L"<CloseTab name=\"t" + std::to_wstring(i) + L"\" group=\"tags\" width=\"120\" tabtype=\"" + (i == 0 ? L"0" : L"1") +
            L"\" text=\"" + titles[i] +
            L"\" textpadding=\"22,0,0,0\" textcolor=\"#FFBCBFC4\" selectedtextcolor=\"#FFFFFFFF\" "
            L"bkcolor=\"#FF1E1F23\" bordercolor=\"#FF33353B\" bordersize=\"1\" "
            L"closebtnsize=\"16,16\" closebtnpadding=\"2,7,6,0\" "
            L"closebtnnormalimage=\"file='util/tab_close.png' source='0,0,16,16'\" "
            L"closebtnhotimage=\"file='util/tab_close.png' source='16,0,32,16'\" "
            L"closebtnpushedimage=\"file='util/tab_close.png' source='32,0,48,16'\"" + (i == 2 ? L" selected=\"true\"" : L"") + L"/>";
  }
  std::wstring ticks;
  const wchar_t* times[] = {L"14:56:01", L"14:56:04", L"14:56:07", L"14:56:10", L"14:56:13", L"14:56:16"};
  for (int i = 0; i < 6; ++i) {
    // Wrapping the time in std::wstring is needed because a literal and a plain pointer cannot be
    // added. Odd rows are red and even rows green, with prices from 1688.50 to 1688.55. Six rows
    // of 20 take 120, which fits the 130 high row without scrolling.
    ticks += L"<TickListContainerElement height=\"20\"><Label text=\"" + std::wstring(times[i]) +
             L"\" textcolor=\"#FFBCBFC4\" padding=\"6,0,0,0\"/><Label text=\"1688.5" + std::to_wstring(i) +
             L"\" textcolor=\"" + (i % 2 ? L"#FFEA2827" : L"#FF31ED24") + L"\" align=\"right\" padding=\"0,0,6,0\"/></TickListContainerElement>";
  }
  // The labels and layouts inside the cards have the mouse turned off, so that hovering and
  // clicking reach the ContainerOption around them. The scrolling row holds five labels of 80, 400
  // in all, in a width of 300, so its end is cut off and there is something to scroll to.
  return L"<VerticalLayout bkcolor=\"#FF16171B\" inset=\"8,8,8,8\" childpadding=\"10\">"
         L"<HorizontalLayout height=\"30\"><TagTabLayout name=\"strip\" width=\"700\" itemMinWidth=\"90\" "
         L"showbtnnormalimage=\"file='util/tab_more.png' source='0,0,28,30'\" "
         L"showbtnhotimage=\"file='util/tab_more.png' source='28,0,56,30'\">" + tabs +
         L"</TagTabLayout><Control/></HorizontalLayout>"
         L"<HorizontalLayout height=\"60\" childpadding=\"8\">"
         L"<ContainerOption name=\"card1\" group=\"cards\" width=\"150\" bkcolor=\"#FF1E1F23\" selectedbkcolor=\"#FF3A2A1A\" "
         L"hoveredbkcolor=\"#FF26272B\" selected=\"true\" inset=\"8,6,8,6\"><VerticalLayout mouse=\"false\">"
         L"<Label text=\"上证指数\" textcolor=\"#FFBCBFC4\" mouse=\"false\"/><Label text=\"3089.26  +0.85%\" textcolor=\"#FFEA2827\" mouse=\"false\"/></VerticalLayout></ContainerOption>"
         L"<ContainerOption name=\"card2\" group=\"cards\" width=\"150\" bkcolor=\"#FF1E1F23\" selectedbkcolor=\"#FF3A2A1A\" inset=\"8,6,8,6\">"
         L"<VerticalLayout mouse=\"false\"><Label text=\"深证成指\" textcolor=\"#FFBCBFC4\" mouse=\"false\"/>"
         L"<Label text=\"9921.52  -0.32%\" textcolor=\"#FF31ED24\" mouse=\"false\"/></VerticalLayout></ContainerOption>"
         L"<Control/><DateTimeEx name=\"date\" width=\"110\" height=\"26\" textcolor=\"#FFE6E6E6\" bkcolor=\"#FF25262A\" "
         L"bordercolor=\"#FF3A3B40\" bordersize=\"1\" align=\"center\"/></HorizontalLayout>"
         L"<HorizontalLayout height=\"26\" childpadding=\"4\">"
         L"<OptionSelectNoEvent group=\"zb\" width=\"60\" text=\"MA\" selected=\"true\" textcolor=\"#FFBCBFC4\" selectedtextcolor=\"#FFFFFFFF\" selectedbkcolor=\"#FFE77B21\"/>"
         L"<OptionSelectNoEvent group=\"zb\" width=\"60\" text=\"VOL\" textcolor=\"#FFBCBFC4\" selectedtextcolor=\"#FFFFFFFF\" selectedbkcolor=\"#FFE77B21\"/>"
         L"<OptionSelectNoEvent group=\"zb\" width=\"60\" text=\"MACD\" textcolor=\"#FFBCBFC4\" selectedtextcolor=\"#FFFFFFFF\" selectedbkcolor=\"#FFE77B21\"/>"
         L"<Control/></HorizontalLayout>"
         L"<HorizontalLayout height=\"130\" childpadding=\"12\">"
         L"<TickList name=\"ticks\" width=\"240\" header=\"hidden\" alternatebk=\"true\" itembkcolor=\"#FF202124\" "
         L"itemhotbkcolor=\"#FF3A3B40\" bordercolor=\"#FF33353B\" bordersize=\"1\">" + ticks + L"</TickList>"
         L"<HScrollLayout width=\"300\" height=\"30\" bkcolor=\"#FF1E1F23\">"
         L"<Label width=\"80\" text=\"半导体\" textcolor=\"#FFBCBFC4\" align=\"center\"/><Label width=\"80\" text=\"新能源车\" textcolor=\"#FFBCBFC4\" align=\"center\"/>"
         L"<Label width=\"80\" text=\"光伏设备\" textcolor=\"#FFBCBFC4\" align=\"center\"/><Label width=\"80\" text=\"医疗器械\" textcolor=\"#FFBCBFC4\" align=\"center\"/>"
         L"<Label width=\"80\" text=\"白酒\" textcolor=\"#FFBCBFC4\" align=\"center\"/></HScrollLayout><Control/></HorizontalLayout>"
         L"</VerticalLayout>";
}

TEST_F(CommonControlsPngTest, Gallery) {
  HostWindow w(GalleryMarkup(), 860, 320);
  PumpUntilIdle();
  // The cast gives null both when the name is missing and when the control has another class, for
  // instance because it was not registered, so the assert covers both.
  auto* ticks = dynamic_cast<CTickListUI*>(w.pm().FindControl(L"ticks"));
  ASSERT_NE(ticks, nullptr);
  // Forces the hover look on the third row, 14:56:07, since no mouse is over the list. The static
  // cast relies on the markup putting nothing but TickListContainerElement rows into this list.
  static_cast<CTickListContainerElementUI*>(ticks->GetItemAt(2))->SetState(UISTATE_HOT);
  Repaint(w.GetHWND());
  Repaint(w.GetHWND());
  SavePng(w.GetHWND(), "common_controls_gallery");

  auto* date = dynamic_cast<DuiLib::CDateTimeExUI*>(w.pm().FindControl(L"date"));
  ASSERT_NE(date, nullptr);
  // A fixed day keeps the picture the same whatever the date of the run. It is set before the
  // click, so that the calendar opens on it.
  date->selectedDate.wYear = 2024;
  date->selectedDate.wMonth = 1;
  date->selectedDate.wDay = 4;
  date->futureDisabled = false;
  // The fields were written directly, so the text shown in the control has to be refreshed
  // explicitly.
  date->UpdateDateText();
  ASSERT_TRUE(Click(w.GetHWND(), L"date"));
  // The popup comes into being through the click, and the lines below use its window at once.
  ASSERT_NE(date->GetPopup(), nullptr);
  Repaint(date->GetPopup()->GetHWND());
  // The calendar is a window of its own, so it is repainted and saved through its own handle; the
  // gallery picture does not include it.
  SavePng(date->GetPopup()->GetHWND(), "date_time_ex_calendar");
}

}  // namespace
