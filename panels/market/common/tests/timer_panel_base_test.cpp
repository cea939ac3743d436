// The visible-time page base on the manual clock: a table of steps (show, hide, the hosting
// window's state, another window's state, new codes, destroy) and the reports each gives, with
// an injected clock and a recording sender.
#include "panels/market/common/timer_panel_base.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/ui_test.h"
#include "shell/ui_signals.h"
#include "testing/another_window.h"

namespace {

using market_common::DurationReport;
using market_common::DurationSeams;
using market_common::TimerPanelBase;

// A real window around one empty layout: a page uses its paint manager for the progress timer, and
// the window-state slot compares its handle.
class HostFrame : public DuiLib::WindowImplBase {
 public:
  HostFrame() {
    Create(nullptr, L"timer_host", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 300, 200);
    ShowWindow(true);
  }
  ~HostFrame() override {
    // The window may already be gone, so it is destroyed only while the handle is still valid.
    if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
  }
  const wchar_t* GetWindowClassName() const override { return L"QrvlTimerHost"; }
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"300,200\"><VerticalLayout name=\"host\"/></Window>";
  }
  DuiLib::CContainerUI* Host() { return static_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"host")); }
};

// A page as the fund pages make one: codes set once, the window-state slot connected, the
// period closed in the destructor.
class TimedPage : public TimerPanelBase<DuiLib::CContainerUI> {
 public:
  TimedPage(DuiLib::CPaintManagerUI* manager, DurationSeams seams)
      : TimerPanelBase(manager, L"timed_page", std::move(seams)) {
    // The first key is only stored; a later, different one also closes the running period and
    // opens another.
    SetDurationKey("lhjj", "ggts");
    // The cast makes the object's type agree with the class of the member pointer.
    GetMainWndStateSignal().connect(static_cast<TimerPanelBase*>(this), &TimerPanelBase::OnMainWndStateChanged);
  }
  // Runs while the base and its span still exist, so a page destroyed while visible can report its
  // period.
  ~TimedPage() override { StopTiming(); }
};

enum class Step { kShow, kHide, kMinimise, kRestore, kWindowHidden, kWindowShown, kOtherMinimise, kNewCodes, kSameCodes, kDestroy };

struct Action {
  Step step;
  int seconds = 0;  // then this many seconds pass, one at a time
};

// One report that a case must give, matched with sent_ by position.
struct Expected {
  const char* page;
  int64_t cost_ms;
  int period;  // reports of one period share event id and start time; periods differ
};

// Two clocks move together here: now_, the whole seconds that give the durations, and the manual
// clock that fires the progress timer.
class TimerPanelBaseTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    frame_ = std::make_unique<HostFrame>();
    PumpUntilIdle();
  }
  void TearDown() override {
    // A page left in the host may still report as it goes, so this happens while sent_ exists.
    frame_.reset();
    PumpUntilIdle();
    UiTest::TearDown();
  }
  void MakePage() {
    DurationSeams seams;
    seams.now = [this] { return now_; };
    seams.send = [this](const DurationReport& r) { sent_.push_back(r); };
    page_ = new TimedPage(&frame_->GetPaintManager(), seams);
    ASSERT_TRUE(page_->Create(frame_->Host(), L"<VerticalLayout/>", nullptr));
    // Controls start visible; hiding the page here makes the first kShow of a case a real change.
    page_->SetVisible(false);
    PumpUntilIdle();
  }
  // Moves now_ before the timers in each second, so the tick at second 60 reads 60. One jump of
  // 150 would make both progress reports read 150 instead of 60 and 120.
  void Pass(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      ++now_;
      Advance(1000);
    }
  }
  void Run(const Action& a) {
    HWND window = frame_->GetHWND();
    switch (a.step) {
      case Step::kShow: page_->SetVisible(true); break;
      case Step::kHide: page_->SetVisible(false); break;
      case Step::kMinimise: GetMainWndStateSignal()(0, window); break;
      case Step::kRestore: GetMainWndStateSignal()(1, window); break;
      case Step::kWindowHidden: GetMainWndStateSignal()(3, window); break;
      case Step::kWindowShown: GetMainWndStateSignal()(2, window); break;
      case Step::kOtherMinimise: GetMainWndStateSignal()(0, qrvl_testing::AnotherWindow()); break;
      case Step::kNewCodes: page_->SetDurationKey("lhjj", "xwjj"); break;
      case Step::kSameCodes: page_->SetDurationKey("lhjj", "ggts"); break;
      case Step::kDestroy:
        // Remove frees the page, whose destructor closes the period; the null then keeps the next
        // case from removing it again.
        frame_->Host()->Remove(page_);
        page_ = nullptr;
        break;
    }
    // Delivers the step's notifications before time passes, so a period starts or ends at the
    // second of its step.
    PumpUntilIdle();
    Pass(a.seconds);
  }

  int64_t now_ = 1797000000;  // 2026-12-12
  std::vector<DurationReport> sent_;
  std::unique_ptr<HostFrame> frame_;
  TimedPage* page_ = nullptr;  // owned by the host
};

TEST_F(TimerPanelBaseTest, VisiblePeriodsAndTheirReports) {
  using S = Step;
  // Seconds pass after their step: {kShow, 12}, {kMinimise, 300}, {kRestore, 15} gives reports of
  // 12 s and 15 s, with the 300 falling between the periods. The limit must be exceeded, so 11 s
  // is the shortest period reported.
  const struct {
    const char* what;
    std::vector<Action> actions;
    std::vector<Expected> reports;
  } cases[] = {
      {"10 s are not reported", {{S::kShow, 10}, {S::kHide}}, {}},
      {"11 s are", {{S::kShow, 11}, {S::kHide}}, {{"ggts", 11000, 0}}},
      {"150 s: progress at 60 and 120 s, then the final report",
       {{S::kShow, 150}, {S::kHide}},
       {{"ggts", 60000, 0}, {"ggts", 120000, 0}, {"ggts", 150000, 0}}},
      {"hide and show open a new period", {{S::kShow, 20}, {S::kHide, 5}, {S::kShow, 20}, {S::kHide}},
       {{"ggts", 20000, 0}, {"ggts", 20000, 1}}},
      {"a second show neither restarts nor reports", {{S::kShow, 5}, {S::kShow, 7}, {S::kHide}}, {{"ggts", 12000, 0}}},
      {"the hosting window minimised and restored", {{S::kShow, 12}, {S::kMinimise, 300}, {S::kRestore, 15}, {S::kHide}},
       {{"ggts", 12000, 0}, {"ggts", 15000, 1}}},
      {"the hosting window hidden and shown", {{S::kShow, 30}, {S::kWindowHidden, 30}, {S::kWindowShown, 11}, {S::kHide}},
       {{"ggts", 30000, 0}, {"ggts", 11000, 1}}},
      {"another window's minimise changes nothing", {{S::kShow, 6}, {S::kOtherMinimise, 6}, {S::kHide}},
       {{"ggts", 12000, 0}}},
      {"minimise and restore of a hidden page change nothing", {{S::kMinimise, 5}, {S::kRestore, 30}}, {}},
      {"new codes while timing report the old codes and start the new",
       {{S::kShow, 30}, {S::kNewCodes, 12}, {S::kHide}},
       {{"ggts", 30000, 0}, {"xwjj", 12000, 1}}},
      {"the same codes change nothing", {{S::kShow, 6}, {S::kSameCodes, 6}, {S::kHide}}, {{"ggts", 12000, 0}}},
      {"destroying a visible page reports once", {{S::kShow, 13}, {S::kDestroy, 70}}, {{"ggts", 13000, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new page per case, which sets its codes once.
    if (page_) frame_->Host()->Remove(page_);
    MakePage();
    // Cleared after the previous page is removed, so nothing it reported on the way out counts
    // here.
    sent_.clear();
    for (const Action& a : c.actions) Run(a);
    // The loop below indexes the expected reports by i, so a wrong count has to end the test
    // first.
    ASSERT_EQ(sent_.size(), c.reports.size());
    // Holds pointers into sent_, which must not grow until the checks are done.
    std::map<int, const DurationReport*> first_of_period;
    for (size_t i = 0; i < sent_.size(); ++i) {
      SCOPED_TRACE(i);
      const DurationReport& r = sent_[i];
      EXPECT_EQ(r.module_code, "lhjj");
      EXPECT_EQ(r.page_code, c.reports[i].page);
      EXPECT_EQ(r.time_cost_ms, c.reports[i].cost_ms);
      EXPECT_EQ((r.end_time - r.start_time) * 1000, r.time_cost_ms);
      EXPECT_EQ(r.event_id.size(), 36u);
      // emplace keeps the first report of a period, and later ones are held against it: in the 150
      // s case the reports at 120 and 150 s must match the one at 60 s.
      auto [it, first] = first_of_period.emplace(c.reports[i].period, &r);
      if (!first) {
        EXPECT_EQ(r.event_id, it->second->event_id);
        EXPECT_EQ(r.start_time, it->second->start_time);
      }
    }
    // Periods are compared pair by pair, because a new period must come with a new event id.
    for (const auto& [period, r] : first_of_period) {
      for (const auto& [other, o] : first_of_period) {
        if (period != other) {
          EXPECT_NE(r->event_id, o->event_id);
        }
      }
    }
  }
}

}  // namespace
