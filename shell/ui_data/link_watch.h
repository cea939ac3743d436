// LinkWatch tells its owner, once, each time the quote link comes back after it was lost: it
// listens to the hub's connection status and calls |on_back| on the first "connected" that
// follows a "lost" or "connecting". A receiver uses it to ask again for what the old connection
// carried, since the quote service does not replay registrations on a new connection.
//
// Thread safety: UI thread only, like the hub's emissions it listens to; every status is
// checked in debug builds. The watch disconnects itself when it is destroyed.
#pragma once

#include <functional>

#include "data_center/structs/records.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

namespace ui_data {

class LinkWatch : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit LinkWatch(std::function<void()> on_back);
  ~LinkWatch() override;
  LinkWatch(const LinkWatch&) = delete;
  LinkWatch& operator=(const LinkWatch&) = delete;

  // Slot of the hub's connection status.
  void OnNetStatus(const data_center::structs::NetStatus& status);

 private:
  std::function<void()> on_back_;
  bool lost_ = false;
  platform::ThreadChecker thread_checker_;
};

}  // namespace ui_data
