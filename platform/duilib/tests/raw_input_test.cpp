/*
 * Drives simulated mouse and keyboard input into a window with a probe control and compares two
 * records of it. A message filter logs the raw messages reaching the paint manager, while the
 * probe logs the events made from them and maps each back to a message number. An event passes
 * when its message, wParam and lParam equal the last raw message of that kind, and its point and
 * key flags match the table. A second test follows a right-button drag out of the window. Input is
 * queued, so the tests pump until idle before reading either log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;
using platform::input::Button;

namespace {

// A self-drawn control as the grid wrapper writes it: every event it gets is handed back as
// the window message it came from, so code written against raw messages keeps working.
class RawProbeUI : public CControlUI {
 public:
  struct Seen {
    int type;
    UINT msg;  // the message rebuilt from the event
    POINT pt;
    WORD keys;
    WPARAM wp;
    LPARAM lp;
  };
  // Asks the paint manager for set-cursor events, which one row of the table and the final cursor
  // check depend on.
  UINT GetControlFlags() const override { return UIFLAG_SETCURSOR; }
  void DoEvent(TEventUI& e) override {
    seen.push_back({e.Type, MessageOf(e), e.ptMouse, e.wKeyState, e.wParam, e.lParam});
    // Returning here keeps the base class from handling the event and replacing the cross with a
    // cursor of its own.
    if (e.Type == UIEVENT_SETCURSOR) {
      ::SetCursor(LoadCursorW(nullptr, IDC_CROSS));
      return;
    }
    CControlUI::DoEvent(e);
  }
  // Events without a message counterpart, such as mouse leave, give 0, which equals none of the
  // messages the table expects.
  static UINT MessageOf(const TEventUI& e) {
    switch (e.Type) {
      case UIEVENT_MOUSEMOVE: return WM_MOUSEMOVE;
      case UIEVENT_MOUSEHOVER: return WM_MOUSEHOVER;
      case UIEVENT_BUTTONDOWN: return WM_LBUTTONDOWN;
      case UIEVENT_BUTTONUP: return WM_LBUTTONUP;
      case UIEVENT_RBUTTONDOWN: return WM_RBUTTONDOWN;
      case UIEVENT_RBUTTONUP: return WM_RBUTTONUP;
      case UIEVENT_MBUTTONDOWN: return WM_MBUTTONDOWN;
      case UIEVENT_MBUTTONUP: return WM_MBUTTONUP;
      case UIEVENT_SCROLLWHEEL: return WM_MOUSEWHEEL;
      case UIEVENT_KEYDOWN: return WM_KEYDOWN;
      case UIEVENT_KEYUP: return WM_KEYUP;
      case UIEVENT_CHAR: return WM_CHAR;
      // One event type stands for three messages. Bit 31 of lParam is set on a key release.
      // Otherwise wParam decides: Alt+X sends the key code 'X' (0x58), below 'a' (0x61), and then
      // the character 'x' (0x78), above it. That split holds for the unshifted letter typed here.
      case UIEVENT_SYSKEY: return (e.lParam & (1L << 31)) ? WM_SYSKEYUP : e.wParam >= 'a' ? WM_SYSCHAR : WM_SYSKEYDOWN;
      case UIEVENT_SETCURSOR: return WM_SETCURSOR;
      default: return 0;
    }
  }
  std::vector<Seen> seen;
};

// Every message the paint manager gets, as its message filters see it.
struct RawLog : IMessageFilterUI {
  struct Raw {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
  };
  // Only records: the handled flag is left as it came, so logging a message does not claim it.
  LRESULT MessageHandler(UINT m, WPARAM w, LPARAM l, bool&) override {
    raw.push_back({m, w, l});
    return 0;
  }
  std::vector<Raw> raw;
};

class ProbeWindow : public duitest::MarkupWindow {
 public:
  using MarkupWindow::MarkupWindow;
  CControlUI* CreateControl(const wchar_t* cls) override {
    return std::wstring(cls) == L"RawProbe" ? new RawProbeUI : nullptr;
  }
  // The log must outlive the window's last messages.
  ~ProbeWindow() override { Destroy(); }
  void InitWindow() override { pm().AddMessageFilter(&log); }
  // Members are destroyed before the base class, so the destructor's body has to end the window
  // while this filter can still be called.
  RawLog log;
};

class RawInputTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    w_ = std::make_unique<ProbeWindow>(duitest::InWindow(
        L"<VerticalLayout><RawProbe name=\"probe\" height=\"100\"/><Control name=\"rest\"/></VerticalLayout>"));
    // Opened away from the screen origin, so screen and client coordinates differ by 100 and a
    // missed conversion shows up.
    hwnd_ = w_->Open(100, 100, 400, 300);
    PumpUntilIdle();
    probe_ = Find<RawProbeUI>(hwnd_, L"probe");
    ASSERT_NE(probe_, nullptr);
  }
  void TearDown() override {
    w_.reset();
    PumpUntilIdle();
    UiTest::TearDown();
  }
  // The last raw message of a kind the window got.
  const RawLog::Raw* LastRaw(UINT msg) const {
    for (auto it = w_->log.raw.rbegin(); it != w_->log.raw.rend(); ++it)
      if (it->msg == msg) return &*it;
    return nullptr;
  }
  std::unique_ptr<ProbeWindow> w_;
  HWND hwnd_ = nullptr;
  RawProbeUI* probe_ = nullptr;
};

TEST_F(RawInputTest, EachEventKindCarriesItsPointKeysAndRawParameters) {
  struct Case {
    const char* what;
    std::function<void()> act;
    int type;
    UINT raw_msg;
    WORD keys;  // MK_ flags expected in wKeyState
    POINT pt;   // client point expected
  };
  const POINT in{50, 40};
  auto at = [&] { platform::input::Move(100 + in.x, 100 + in.y); };
  // The rows form one sequence and cannot be reordered: the first places the pointer, and later
  // ones release the buttons and keys that earlier ones pressed. Shift goes up after the left
  // button, so the release still carries MK_SHIFT. Keyboard rows expect the last pointer position.
  // WM_MOUSEWHEEL has screen coordinates in lParam (150,140), yet the event's point must be 50,40
  // in the client area.
  Case cases[] = {
      {"move", [&] { at(); }, UIEVENT_MOUSEMOVE, WM_MOUSEMOVE, 0, in},
      {"hover after the hover time", [&] { Advance(500); }, UIEVENT_MOUSEHOVER, WM_MOUSEHOVER, 0, in},
      {"left press with shift", [&] {
         platform::input::KeyDown(VK_SHIFT);
         platform::input::Down(Button::kLeft);
       }, UIEVENT_BUTTONDOWN, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, in},
      {"left release", [&] {
         platform::input::Up(Button::kLeft);
         platform::input::KeyUp(VK_SHIFT);
       }, UIEVENT_BUTTONUP, WM_LBUTTONUP, MK_SHIFT, in},
      {"right press", [&] { platform::input::Down(Button::kRight); }, UIEVENT_RBUTTONDOWN, WM_RBUTTONDOWN, MK_RBUTTON, in},
      {"right release", [&] { platform::input::Up(Button::kRight); }, UIEVENT_RBUTTONUP, WM_RBUTTONUP, 0, in},
      {"middle press", [&] { platform::input::Down(Button::kMiddle); }, UIEVENT_MBUTTONDOWN, WM_MBUTTONDOWN, MK_MBUTTON, in},
      {"middle release", [&] { platform::input::Up(Button::kMiddle); }, UIEVENT_MBUTTONUP, WM_MBUTTONUP, 0, in},
      {"wheel", [&] { platform::input::Wheel(-WHEEL_DELTA); }, UIEVENT_SCROLLWHEEL, WM_MOUSEWHEEL, 0, in},
      {"key press", [&] { platform::input::KeyDown('A'); }, UIEVENT_KEYDOWN, WM_KEYDOWN, 0, in},
      {"typed character", [&] {
         platform::input::KeyUp('A');
         platform::input::KeyDown('B');
       }, UIEVENT_CHAR, WM_CHAR, 0, in},
      {"key release", [&] { platform::input::KeyUp('B'); }, UIEVENT_KEYUP, WM_KEYUP, 0, in},
      {"system key", [&] {
         platform::input::KeyDown(VK_MENU);
         platform::input::KeyDown('X');
       }, UIEVENT_SYSKEY, WM_SYSCHAR, 0, in},  // the last of Alt, Alt+X and its character
      {"set-cursor on the next move", [&] {
         platform::input::KeyUp('X');
         platform::input::KeyUp(VK_MENU);
         platform::input::Move(100 + in.x + 1, 100 + in.y);
       }, UIEVENT_SETCURSOR, WM_SETCURSOR, 0, {in.x + 1, in.y}},
  };
  for (const Case& c : cases) {
    // Drops events of earlier rows, so a match must come from this row's action.
    probe_->seen.clear();
    c.act();
    PumpUntilIdle();
    const RawProbeUI::Seen* got = nullptr;
    for (const auto& s : probe_->seen)
      if (s.type == c.type) got = &s;  // the last one: Alt comes before Alt+X
    ASSERT_NE(got, nullptr) << c.what;
    const RawLog::Raw* raw = LastRaw(c.raw_msg);
    ASSERT_NE(raw, nullptr) << c.what;
    EXPECT_EQ(got->pt.x, c.pt.x) << c.what;
    EXPECT_EQ(got->pt.y, c.pt.y) << c.what;
    // Masked to the flags the table speaks about; other bits in the key state are ignored.
    EXPECT_EQ(got->keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT), c.keys) << c.what;
    // Handed back as a message, the event is the one the window got.
    EXPECT_EQ(got->msg, c.raw_msg) << c.what;
    EXPECT_EQ(got->wp, raw->wp) << c.what;
    EXPECT_EQ(got->lp, raw->lp) << c.what;
  }
  // The last row's set-cursor event reached the probe, and nothing afterwards put another cursor
  // in place of its cross.
  EXPECT_EQ(CursorName(), "cross");
}

TEST_F(RawInputTest, ARightDragLeavingTheWindowKeepsMovingAndReleasesAtItsControl) {
  platform::input::Move(150, 150);
  platform::input::Down(Button::kRight);
  PumpUntilIdle();
  // The window holds the mouse capture during a right drag; without it, moves beyond its edge
  // would not be delivered to it.
  EXPECT_EQ(GetCapture(), hwnd_);
  probe_->seen.clear();
  platform::input::Move(700, 650);  // far outside the 400x300 window
  platform::input::Up(Button::kRight);
  PumpUntilIdle();
  std::vector<int> types;
  std::vector<RawProbeUI::Seen> drag;
  for (const auto& s : probe_->seen) {
    // The hover state may drop as the pointer leaves; the drag itself must go on.
    if (s.type != UIEVENT_MOUSELEAVE) types.push_back(s.type), drag.push_back(s);
  }
  // An assertion rather than an expectation, because the lines below index two entries. Screen
  // 700,650 less the window's origin of 100,100 is 600,550.
  ASSERT_EQ(types, (std::vector<int>{UIEVENT_MOUSEMOVE, UIEVENT_RBUTTONUP}));
  EXPECT_EQ(drag[0].pt.x, 600);
  EXPECT_EQ(drag[0].pt.y, 550);
  EXPECT_EQ(drag[1].pt.x, 600);
  EXPECT_EQ(GetCapture(), nullptr);
  // Without the drag, a release elsewhere is not the probe's.
  probe_->seen.clear();
  // Client point 50,250, well below the probe's height of 100.
  platform::input::Move(150, 350);  // over "rest"
  platform::input::Down(Button::kRight);
  platform::input::Up(Button::kRight);
  PumpUntilIdle();
  for (const auto& s : probe_->seen) EXPECT_NE(s.type, UIEVENT_RBUTTONUP);
}

}  // namespace
