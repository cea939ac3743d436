/*
 * Runs a duration span while its page is shown, with a periodic page timer that calls
 * span_.Progress(). Page visibility and main window state both end in Start and Stop, where
 * span_'s answer decides whether the window timer is touched. TimeVisibleSpans makes the object
 * and ties it to the page.
 */
#include "panels/market/kit/visible_time.h"

#include "panels/market/kit/kit_page.h"

namespace page_kit {

VisibleTimer::VisibleTimer(KitPage* page, const std::string& module_code, const std::string& page_code,
                           market_common::DurationSeams seams)
    : page_(page), span_(std::move(seams)) {
  span_.SetKey(module_code, page_code);
  // Its own owner: the page's own handler, under the page as owner, stays.
  page_->OnNotify.Add(this, [this](void* param) { return OnPageNotify(param); });
}

VisibleTimer::~VisibleTimer() {
  // The page's feeds go in its destructor, before its control: the page is still there.
  page_->OnNotify.Remove(this);
}

void VisibleTimer::OnShown() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  shown_ = true;
  Start();
}

void VisibleTimer::OnHidden() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  shown_ = false;
  Stop();
}

// States 1 and 2 resume, 0 and 3 pause, and others change nothing. A hidden page is left alone, so
// state 1 cannot start its span.
void VisibleTimer::OnMainWndStateChanged(int state, HWND window) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DuiLib::CPaintManagerUI* pm = page_->GetManager();
  if (!pm || pm->GetPaintWindow() != window || !shown_) return;
  if (state == 0 || state == 3) Stop();
  else if (state == 1 || state == 2) Start();
}

void VisibleTimer::Start() {
  if (!span_.Start()) return;
  // Without a manager the span still runs but gets no progress ticks.
  if (DuiLib::CPaintManagerUI* pm = page_->GetManager()) pm->SetTimer(page_, kTimerId, kReportPeriodMs);
}

void VisibleTimer::Stop() {
  if (!span_.Stop()) return;
  if (DuiLib::CPaintManagerUI* pm = page_->GetManager()) pm->KillTimer(page_, kTimerId);
}

bool VisibleTimer::OnPageNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // The id check keeps the page's other timers from counting as progress.
  if (msg && msg->pSender == page_ && msg->sType == DUI_MSGTYPE_TIMER && msg->wParam == kTimerId) span_.Progress();
  return true;
}

// Whoever keeps the returned pointer must drop it before the page goes, since the destructor still
// uses page_.
std::shared_ptr<VisibleTimer> TimeVisibleSpans(KitPage& page, const std::string& module_code,
                                               const std::string& page_code, market_common::DurationSeams seams) {
  auto timer = std::make_shared<VisibleTimer>(&page, module_code, page_code, std::move(seams));
  VisibleTimer* t = timer.get();
  page.Follow([t] { t->OnShown(); }, [t] { t->OnHidden(); }, timer);
  return timer;
}

}  // namespace page_kit
