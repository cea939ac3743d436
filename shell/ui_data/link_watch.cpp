/*
 * Folds a run of statuses other than "connected" into one callback at the next "connected"; a
 * "connected" with no loss before it is ignored.
 */
#include "shell/ui_data/link_watch.h"

#include <utility>

#include "data_center/datacenter_signal.h"

namespace ui_data {

LinkWatch::LinkWatch(std::function<void()> on_back) : on_back_(std::move(on_back)) {
  data_center::GetNetStatusSignal().connect(this, &LinkWatch::OnNetStatus);
}

LinkWatch::~LinkWatch() { disconnect_all(); }

void LinkWatch::OnNetStatus(const data_center::structs::NetStatus& status) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (status.eNetStatusCode != data_center::structs::kNetConnected) {
    lost_ = true;
    return;
  }
  if (!lost_) return;
  // Cleared first, so a repeated "connected" does not call back again.
  lost_ = false;
  if (on_back_) on_back_();
}

}  // namespace ui_data
