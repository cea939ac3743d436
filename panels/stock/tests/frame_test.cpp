// The single-stock panel's frame without a window: option groups named after their panel, the
// menu options' events reaching their handlers, and the window's presses reaching the panel
// only while the frame lives.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "panels/stock/single/frame.h"

namespace {

using single_stock::Frame;

// Loose controls by name, as a built layout would hold them.
class Controls {
 public:
  DuiLib::COptionUI* Option(const std::wstring& name, const wchar_t* group) {
    auto option = std::make_unique<DuiLib::COptionUI>();
    option->SetName(name.c_str());
    option->SetGroup(group);
    DuiLib::COptionUI* raw = option.get();
    controls_[name] = std::move(option);
    return raw;
  }
  Frame::FindControl Find() {
    return [this](const std::wstring& name) -> DuiLib::CControlUI* {
      auto it = controls_.find(name);
      return it == controls_.end() ? nullptr : it->second.get();
    };
  }
  DuiLib::COptionUI* Named(const std::wstring& name) {
    return static_cast<DuiLib::COptionUI*>(controls_.at(name).get());
  }

 private:
  std::map<std::wstring, std::unique_ptr<DuiLib::CControlUI>> controls_;
};

const wchar_t* const kPeriods[] = {L"timeline", L"moretimeline", L"klineday", L"kline1", L"kline5", L"kline15",
                                   L"kline30",  L"kline60",      L"klineweek", L"duozhouqi", L"tradedetails",
                                   L"stockInfo"};

void AddPeriods(Controls& controls) {
  for (const wchar_t* name : kPeriods) controls.Option(name, L"ss_period");
}

TEST(FrameTest, TwoPanelsGroupTheirOptionsApartAndTheMenuOptionsReachTheirHandlers) {
  Controls first, second;
  AddPeriods(first);
  AddPeriods(second);
  const int panels[2] = {};
  Frame a(&panels[0]);
  Frame b(&panels[1]);
  int periodMenus = 0, multiMenus = 0;
  a.HookOptions(first.Find(), [&](void*) { return ++periodMenus, true; }, [&](void*) { return ++multiMenus, true; });
  int otherPanelMenus = 0;
  b.HookOptions(second.Find(), [&](void*) { return ++otherPanelMenus, true; }, [&](void*) { return true; });
  const std::wstring groupA = first.Named(L"timeline")->GetGroup();
  const std::wstring groupB = second.Named(L"timeline")->GetGroup();
  EXPECT_NE(groupA, groupB);
  EXPECT_NE(std::wstring(L"ss_period"), groupA);
  for (const wchar_t* name : kPeriods) EXPECT_EQ(groupA, std::wstring(first.Named(name)->GetGroup())) << name;

  DuiLib::TEventUI event;
  first.Named(L"klineweek")->OnEvent(&event);
  EXPECT_EQ(1, periodMenus);
  EXPECT_EQ(0, multiMenus);
  first.Named(L"duozhouqi")->OnEvent(&event);
  EXPECT_EQ(1, multiMenus);
  // A plain period opens no menu, and the other panel's handlers hear nothing of this one.
  first.Named(L"kline60")->OnEvent(&event);
  EXPECT_EQ(1, periodMenus);
  EXPECT_EQ(1, multiMenus);
  EXPECT_EQ(0, otherPanelMenus);

  // A layout missing one period option groups none of them and hooks no menu.
  Controls partial;
  for (const wchar_t* name : kPeriods) {
    if (std::wstring(name) != L"stockInfo") partial.Option(name, L"ss_period");
  }
  Frame c(&panels[0]);
  int hooked = 0;
  c.HookOptions(partial.Find(), [&](void*) { return ++hooked, true; }, [&](void*) { return ++hooked, true; });
  EXPECT_EQ(std::wstring(L"ss_period"), std::wstring(partial.Named(L"timeline")->GetGroup()));
  partial.Named(L"klineweek")->OnEvent(&event);
  EXPECT_EQ(0, hooked);
}

TEST(FrameTest, PressesReachThePanelWhileTheFrameLives) {
  DuiLib::CPaintManagerUI manager;
  std::vector<POINT> presses;
  auto frame = std::make_unique<Frame>(&manager);
  frame->WatchPresses(&manager, [&](POINT p) { presses.push_back(p); });
  // A second watch would hand every press over twice.
  frame->WatchPresses(&manager, [&](POINT p) { presses.push_back(p); });
  LRESULT result = 0;
  const struct {
    UINT message;
    bool heard;
  } kMessages[] = {{WM_LBUTTONDOWN, true}, {WM_RBUTTONDOWN, true}, {WM_MOUSEMOVE, false}, {WM_LBUTTONUP, false}};
  for (const auto& m : kMessages) {
    presses.clear();
    EXPECT_FALSE(manager.PreMessageHandler(m.message, 0, MAKELPARAM(30, 40), result)) << m.message;
    ASSERT_EQ(m.heard ? 1u : 0u, presses.size()) << m.message;
    if (m.heard) {
      EXPECT_EQ(30, presses[0].x);
      EXPECT_EQ(40, presses[0].y);
    }
  }
  frame.reset();
  presses.clear();
  manager.PreMessageHandler(WM_LBUTTONDOWN, 0, MAKELPARAM(30, 40), result);
  EXPECT_TRUE(presses.empty());
}

}  // namespace
