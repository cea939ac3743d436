// TimerPanelBase: the base of the fund, top-trader and stock-picking pages that report how long
// they were seen. It measures each visible period of the page (from "visibleseted" true to
// false, or to the hosting window being minimised or hidden) and reports it when it lasted more
// than 10 seconds; while the page stays visible a progress report of the same period (same
// start time and event id, the duration so far) goes out every 60 seconds. Nothing on screen
// depends on the reports.
//
// A page calls SetDurationKey(module, page) in its constructor, connects OnMainWndStateChanged
// to GetMainWndStateSignal() unless it has rules of its own, and calls StopTiming in its
// destructor so that a page destroyed while visible reports its period.
//
// Seams: the clock (whole seconds) and the sender are injected; by default the wall clock and a
// sender that queues the report on the web client's pool, so hiding a page never waits on the
// network.
//
// Thread safety: UI thread only (checked in debug builds).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "UIlib.h"
#include "panels/market/common/duration_report.h"
#include "panels/market/common/duration_span.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/panel_base.h"

namespace market_common {

template <class TContainer = DuiLib::CContainerUI>
class TimerPanelBase : public duilib_base::PanelBase<TContainer>,
                       public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The paint-manager timer of the progress reports. Timers are per control, so one constant
  // serves every panel.
  static constexpr UINT kDurationTimerId = 0x51545042;
  static constexpr uint32_t kReportPeriodMs = 60000;
  // A period reports when it lasted more than this.
  static constexpr int64_t kMinReportSeconds = DurationSpan::kMinReportSeconds;

  TimerPanelBase(DuiLib::CPaintManagerUI* manager, const DuiLib::CDuiString& name,
                 DurationSeams seams = DefaultDurationSeams())
      : duilib_base::PanelBase<TContainer>(manager, name), span_(std::move(seams)) {
    TContainer::OnNotify.Add(this, [this](void* param) { return OnNotify(static_cast<DuiLib::TNotifyUI*>(param)); });
  }
  ~TimerPanelBase() override { TContainer::OnNotify.Remove(this); }

  void SetDurationKey(const std::string& module_code, const std::string& page_code) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(timer_thread_);
    if (span_.SameKey(module_code, page_code)) return;
    report_period_ms_ = kReportPeriodMs;
    if (span_.has_key()) {
      StopTiming();
      span_.SetKey(module_code, page_code);
      StartTiming();
    } else {
      span_.SetKey(module_code, page_code);
    }
  }

  void StartTiming() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(timer_thread_);
    if (!span_.Start()) return;
    DuiLib::CPaintManagerUI* pm = this->GetManager();
    if (pm && report_period_ms_ > 0) pm->SetTimer(this, kDurationTimerId, report_period_ms_);
  }

  void StopTiming() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(timer_thread_);
    if (!span_.Stop()) return;
    if (DuiLib::CPaintManagerUI* pm = this->GetManager()) pm->KillTimer(this, kDurationTimerId);
  }

  // The panel's own notifications: the progress timer and its visibility. False only for null.
  bool OnNotify(DuiLib::TNotifyUI* msg) {
    if (!msg) return false;
    if (msg->pSender != this) return true;
    if (msg->sType == DUI_MSGTYPE_TIMER) {
      if (msg->wParam == kDurationTimerId) span_.Progress();
    } else if (msg->sType == DUI_MSGTYPE_VISIBLESETED) {
      if (msg->wParam) StartTiming();
      else StopTiming();
      visible_ = msg->wParam != 0;
    }
    return true;
  }

  // The slot of the main-window state signal: 0 minimised and 3 hidden close the period, 1
  // restored and 2 shown again open one, for the window that hosts this visible page only.
  void OnMainWndStateChanged(int state, HWND window) {
    DuiLib::CPaintManagerUI* pm = this->GetManager();
    if (!pm || pm->GetPaintWindow() != window || !visible_) return;
    if (state == 0 || state == 3) StopTiming();
    else if (state == 1 || state == 2) StartTiming();
  }

  bool timing() const { return span_.timing(); }
  const std::string& event_id() const { return span_.event_id(); }

 private:
  uint32_t report_period_ms_ = 0;
  bool visible_ = false;
  DurationSpan span_;
  platform::ThreadChecker timer_thread_;
};

}  // namespace market_common
