// VisibleTimer: the visible-time reports of a kit page, as TimerPanelBase gives them to the pages
// built on it. A kit page cannot also be a TimerPanelBase (both are the page's control), so it
// holds one of these instead: each span in which the page is shown (its tab selected, its window
// on the page) is one period, closed when the page is hidden or goes, or when its hosting window
// is minimised or hidden; a period longer than 10 seconds is reported, and while one stays open a
// progress report goes out every 60 seconds.
//
//   visible_time_ = page_kit::TimeVisibleSpans(*this, "lhjj", "ggts", seams);
//   GetMainWndStateSignal().connect(visible_time_.get(), &page_kit::VisibleTimer::OnMainWndStateChanged);
//
// The page keeps the pointer only to connect or look; the page's feeds keep the timer alive, so
// a page destroyed while shown still reports its period.
//
// Thread safety: UI thread only (checked in debug builds).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "UIlib.h"
#include "panels/market/common/duration_span.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

namespace page_kit {

class KitPage;

class VisibleTimer : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The paint-manager timer of the progress reports, on the page's control.
  static constexpr UINT kTimerId = 0x4b565454;
  static constexpr uint32_t kReportPeriodMs = 60000;

  VisibleTimer(KitPage* page, const std::string& module_code, const std::string& page_code,
               market_common::DurationSeams seams);
  ~VisibleTimer() override;
  VisibleTimer(const VisibleTimer&) = delete;
  VisibleTimer& operator=(const VisibleTimer&) = delete;

  void OnShown();
  void OnHidden();
  // 0 minimised and 3 hidden close the period, 1 restored and 2 shown again open one, for the
  // window that hosts the page while it is shown only.
  void OnMainWndStateChanged(int state, HWND window);

  bool timing() const { return span_.timing(); }
  const std::string& event_id() const { return span_.event_id(); }

 private:
  void Start();
  void Stop();
  bool OnPageNotify(void* param);

  KitPage* page_;
  bool shown_ = false;
  market_common::DurationSpan span_;
  platform::ThreadChecker thread_checker_;
};

// Times |page|'s shown spans under (module, page) codes from now on.
std::shared_ptr<VisibleTimer> TimeVisibleSpans(KitPage& page, const std::string& module_code,
                                               const std::string& page_code,
                                               market_common::DurationSeams seams = market_common::DefaultDurationSeams());

}  // namespace page_kit
