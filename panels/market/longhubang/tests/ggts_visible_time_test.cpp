// The visible-time reports of the general-statistics page inside page 50 on the page fixture: the
// spans in which the page is shown (its sub-page selected in the container, the main window not
// minimised or hidden), with an injected clock and a recording sender.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/ggts_panel.h"
#include "panels/market/longhubang/longhubang_panel.h"
#include "panels/market/longhubang/xwjj_panel.h"
#include "panels/market/longhubang/yztp_panel.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/another_window.h"

namespace longhubang {
namespace {

using market_common::DurationReport;

// Checks when the pages report the time they were visible, and with which times, periods and
// codes. Each case is a list of actions that Run turns into sub-page switches, main window signals
// or a timer event, moving the clock on after each. The sub-pages are built with seams that read
// now_ and append to sent_, so no real time passes and nothing leaves the process. The tests then
// compare sent_ with the expected reports. Steps and clock have to alternate in this order, or a
// span would begin or end at the wrong second.
enum class Step { kShowStats, kShowLatest, kMinimise, kRestore, kWindowHidden, kWindowShown, kOtherMinimise, kTimer };

// A span lasts for the seconds of the actions from the one that shows the page up to the one that
// hides it. Showing with 11 and then switching away gives 11 s; the seconds on the hiding action
// already fall outside.
struct Action {
  Step step;
  int seconds = 0;  // then this many seconds pass on the page's clock
};

class GgtsVisibleTimeTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void Run(MarketLongHuBangPanel* container, const Action& a) {
    switch (a.step) {
      case Step::kShowStats: container->SwitchToType(MarketLongHuBangGgtsPanel::kSubType); break;
      case Step::kShowLatest: container->SwitchToType(MarketLongHuBangPanel::kLatestType); break;
      // The signal carries a state code and the window it concerns: 0 minimised, 1 restored, 2
      // shown, 3 hidden. The page has to compare the window, as kOtherMinimise sends code 0 for a
      // different one.
      case Step::kMinimise: GetMainWndStateSignal()(0, window()); break;
      case Step::kRestore: GetMainWndStateSignal()(1, window()); break;
      case Step::kWindowHidden: GetMainWndStateSignal()(3, window()); break;
      case Step::kWindowShown: GetMainWndStateSignal()(2, window()); break;
      case Step::kOtherMinimise: GetMainWndStateSignal()(0, qrvl_testing::AnotherWindow()); break;
      case Step::kTimer: FireTimer(container); break;
    }
    // Pending work is done before the clock moves, so whatever the step starts or ends is stamped
    // with the time of the step and not with the time after the wait.
    PumpUntilIdle();
    now_ += a.seconds;
  }
  // The fixture's clock is the real one: the progress timer's event is delivered here, as the
  // window delivers it, when the page has the timer set (and it stays set).
  void FireTimer(MarketLongHuBangPanel* container) {
    DuiLib::CControlUI* stats = container->GetPanelByType(MarketLongHuBangGgtsPanel::kSubType);
    ASSERT_NE(nullptr, stats);
    DuiLib::CPaintManagerUI* pm = stats->GetManager();
    // Killing the timer doubles as the test for whether it is set. If the page has stopped it, as
    // it does when hidden or minimised, no event is delivered and the step does nothing.
    if (!pm->KillTimer(stats, page_kit::VisibleTimer::kTimerId)) return;
    // The timer was only removed to probe it, so it is set again with the page's own period before
    // the event is handed over.
    pm->SetTimer(stats, page_kit::VisibleTimer::kTimerId, page_kit::VisibleTimer::kReportPeriodMs);
    DuiLib::TEventUI ev;
    ev.Type = DuiLib::UIEVENT_TIMER;
    ev.pSender = stats;
    ev.wParam = page_kit::VisibleTimer::kTimerId;
    stats->Event(ev);
  }

  // Counted in seconds, while the reports give their cost in milliseconds. Only differences
  // matter, so the start value is arbitrary and the clock runs on from case to case.
  int64_t now_ = 1797000000;
  std::vector<DurationReport> sent_;
  // Declared after now_ and sent_, which the created pages use through the captured fixture, so
  // the registration is removed before those two are destroyed.
  page_kit::ScopedPageRegistration page_{
      MarketLongHuBangPanel::kType, [this](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
        return std::make_unique<MarketLongHuBangPanel>(context, [this](uint16_t type) -> MarketPageCreator {
          // Only the three sub-pages that take duration seams are built here; other types, the
          // latest list among them, come from the built-in creator.
          if (type != MarketLongHuBangGgtsPanel::kSubType && type != MarketLongHuBangXwjjPanel::kSubType &&
              type != MarketLongHuBangYztpPanel::kSubType)
            return BuiltInSubPage(type);
          return [this, type](const PageCreateContext& sub) -> std::unique_ptr<IMarketPage> {
            market_common::DurationSeams seams;
            // The lambda reads the member at each call, so a page made earlier sees the clock move
            // on.
            seams.now = [this] { return now_; };
            seams.send = [this](const DurationReport& r) { sent_.push_back(r); };
            switch (type) {
              case MarketLongHuBangXwjjPanel::kSubType: return std::make_unique<MarketLongHuBangXwjjPanel>(sub, seams);
              case MarketLongHuBangYztpPanel::kSubType: return std::make_unique<MarketLongHuBangYztpPanel>(sub, seams);
              // The filter above lets three types through and two have their own case, so the
              // default can only be the statistics page.
              default: return std::make_unique<MarketLongHuBangGgtsPanel>(sub, seams);
            }
          };
        });
      }};
};

// Each case starts and ends on the latest list, the statistics page hidden; the reports are
// (time cost, period) with the reports of one period sharing start time and event id.
TEST_F(GgtsVisibleTimeTest, ShownSpansAreReportedUnderTheStatisticsCodes) {
  auto* container = dynamic_cast<MarketLongHuBangPanel*>(OpenPage(MarketLongHuBangPanel::kType));
  ASSERT_NE(nullptr, container);
  using S = Step;
  const struct {
    const char* what;
    std::vector<Action> actions;
    // Each pair is the cost in milliseconds and the index of the visible period. Progress reports
    // count from the start of their period: timer events after 60 s and 120 s and hiding after 130
    // s give 60000, 120000 and 130000, all for period 0. Minimising after 12 s and restoring for
    // another 15 s gives 12000 for period 0 and 15000 for period 1, with the minimised time in
    // neither.
    std::vector<std::pair<int64_t, int>> reports;
  } cases[] = {
      {"10 s are not reported", {{S::kShowStats, 10}, {S::kShowLatest}}, {}},
      {"11 s are", {{S::kShowStats, 11}, {S::kShowLatest}}, {{11000, 0}}},
      {"the timer's progress reports while shown, then the final report; none once hidden",
       {{S::kShowStats, 60}, {S::kTimer, 60}, {S::kTimer, 10}, {S::kShowLatest, 60}, {S::kTimer}},
       {{60000, 0}, {120000, 0}, {130000, 0}}},
      {"minimised, the timer is stopped", {{S::kShowStats, 20}, {S::kMinimise, 60}, {S::kTimer}, {S::kRestore}, {S::kShowLatest}},
       {{20000, 0}}},
      {"another sub-page's time is not counted",
       {{S::kShowStats, 20}, {S::kShowLatest, 40}, {S::kShowStats, 15}, {S::kShowLatest}},
       {{20000, 0}, {15000, 1}}},
      {"minimised and restored", {{S::kShowStats, 12}, {S::kMinimise, 300}, {S::kRestore, 15}, {S::kShowLatest}},
       {{12000, 0}, {15000, 1}}},
      {"the window hidden and shown", {{S::kShowStats, 30}, {S::kWindowHidden, 30}, {S::kWindowShown, 11}, {S::kShowLatest}},
       {{30000, 0}, {11000, 1}}},
      {"another window's minimise changes nothing", {{S::kShowStats, 6}, {S::kOtherMinimise, 6}, {S::kShowLatest}},
       {{12000, 0}}},
      {"the window's state while the page is hidden changes nothing",
       {{S::kMinimise, 5}, {S::kRestore, 30}, {S::kWindowHidden}, {S::kWindowShown, 30}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The container is shared by all cases, so the reports of the previous one have to go before
    // the next begins.
    sent_.clear();
    for (const Action& a : c.actions) Run(container, a);
    ASSERT_EQ(c.reports.size(), sent_.size());
    // The pointers refer into sent_, which stays unchanged during the checks; running further
    // actions inside this loop could move its elements.
    std::vector<const DurationReport*> first_of_period;
    for (size_t i = 0; i < sent_.size(); ++i) {
      SCOPED_TRACE(i);
      const DurationReport& r = sent_[i];
      EXPECT_EQ("lhjj", r.module_code);
      EXPECT_EQ("ggts", r.page_code);
      EXPECT_EQ(c.reports[i].first, r.time_cost_ms);
      // The cost has to match the report's own start and end, which are in whole seconds.
      EXPECT_EQ((r.end_time - r.start_time) * 1000, r.time_cost_ms);
      const size_t period = static_cast<size_t>(c.reports[i].second);
      // An index equal to the number of periods seen so far opens a new one, whose event id must
      // differ from those before. The expected indexes therefore have to start at 0 and rise
      // without gaps.
      if (period == first_of_period.size()) {
        for (const DurationReport* other : first_of_period) EXPECT_NE(other->event_id, r.event_id);
        first_of_period.push_back(&r);
      } else {
        ASSERT_LT(period, first_of_period.size());
        // Later reports of a period keep the id and start time of its first, so they can be
        // recognised as updates of the same visit.
        EXPECT_EQ(first_of_period[period]->event_id, r.event_id);
        EXPECT_EQ(first_of_period[period]->start_time, r.start_time);
      }
    }
  }
}

TEST_F(GgtsVisibleTimeTest, TheBranchAndFamousSeatPagesReportUnderTheirOwnCodes) {
  auto* container = dynamic_cast<MarketLongHuBangPanel*>(OpenPage(MarketLongHuBangPanel::kType));
  ASSERT_NE(nullptr, container);
  const struct {
    uint16_t type;
    const char* code;
  } kPages[] = {{MarketLongHuBangXwjjPanel::kSubType, "xwjj"}, {MarketLongHuBangYztpPanel::kSubType, "yztp"}};
  for (const auto& p : kPages) {
    SCOPED_TRACE(p.code);
    sent_.clear();
    container->SwitchToType(p.type);
    PumpUntilIdle();
    // 14 s is above the 10 s that still go unreported, so one visit yields one report of 14000 ms.
    now_ += 14;
    // The report is made on leaving the page, so nothing is expected in sent_ before this switch.
    container->SwitchToType(MarketLongHuBangPanel::kLatestType);
    PumpUntilIdle();
    ASSERT_EQ(1u, sent_.size());
    EXPECT_EQ("lhjj", sent_[0].module_code);
    EXPECT_EQ(p.code, sent_[0].page_code);
    EXPECT_EQ(14000, sent_[0].time_cost_ms);
  }
}

}  // namespace
}  // namespace longhubang
