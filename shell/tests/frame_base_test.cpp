// The frame base: its interface lookup, the click report and deleting a frame that is open.
#include <gtest/gtest.h>

#include <vector>

#include "shell/tests/test_frame.h"
#include "platform/testing/ui_test.h"

namespace {

using platform::testing::NotifySpy;
using shell_test::MarkupFrame;

constexpr UINT kClickReport = 1626;

TEST(FrameBase, InterfaceNameIgnoresCaseAndNothingElseAnswers) {
  MarkupFrame frame(L"<Window/>");
  void* pump = static_cast<DuiLib::CNotifyPump*>(&frame);
  struct Case {
    const wchar_t* name;
    void* expected;
  };
  const Case cases[] = {
      {L"interface_notify_pump", pump}, {L"INTERFACE_NOTIFY_PUMP", pump}, {L"Interface_Notify_Pump", pump},
      {L"interface_notify_pum", nullptr}, {L"interface_notify_pumps", nullptr}, {L"", nullptr},
      {nullptr, nullptr},                 {L"INoticeSizeChangedHandle", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, frame.GetInterface(c.name)) << (c.name ? c.name : L"(null)");
}

class FrameBaseWindowTest : public platform::testing::UiTest {};

// Sees the messages that reach the frame, then lets the frame base handle them.
class ReportWatchingFrame : public MarkupFrame {
 public:
  using MarkupFrame::MarkupFrame;
  std::vector<LRESULT> report_results;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    LRESULT r = MarkupFrame::HandleMessage(msg, wp, lp);
    if (msg == kClickReport) report_results.push_back(r);
    return r;
  }
};

TEST_F(FrameBaseWindowTest, AClickReportInAPlainFrameDoesNothingBeyondTheClick) {
  ReportWatchingFrame frame(
      L"<Window size=\"200,100\"><VerticalLayout>"
      L"<Button name=\"report\" clickreportid=\"7\" height=\"30\"/>"
      L"</VerticalLayout></Window>");
  HWND hwnd = frame.Open();
  ASSERT_NE(nullptr, hwnd);
  NotifySpy spy(&frame.GetPaintManager());
  PumpUntilIdle();

  ASSERT_TRUE(Click(hwnd, L"report"));
  EXPECT_EQ(std::vector<std::wstring>{L"click:report"}, spy.Seen(L"click"));
  EXPECT_EQ(std::vector<LRESULT>{0}, frame.report_results);  // it arrived and was left alone
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_TRUE(MessageBoxesSeen().empty());
  frame.Close();
  PumpUntilIdle();
}

TEST_F(FrameBaseWindowTest, DeletingAFrameWhoseWindowIsOpenClosesTheWindow) {
  auto* frame = new MarkupFrame(L"<Window size=\"120,80\"><VerticalLayout><Label name=\"l\" text=\"x\"/></VerticalLayout></Window>");
  HWND hwnd = frame->Open();
  ASSERT_TRUE(IsWindow(hwnd));
  PostMessageW(hwnd, WM_PAINT, 0, 0);
  delete frame;
  EXPECT_FALSE(IsWindow(hwnd));
  // Messages still queued for it, and new ones, reach no freed object.
  EXPECT_EQ(0, SendMessageW(hwnd, WM_MOUSEMOVE, 0, 0));
  PumpUntilIdle();
}

}  // namespace
