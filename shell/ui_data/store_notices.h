// BlockFilesWatch tells its owner each time the market data store has reloaded its block files
// (a new block list arrived with the data files): a window that shows blocks or their members
// reads them again. The notice names no request and no security; every watch hears it.
//
// Thread safety: UI thread only (the thread that constructs it), where the store's reloads are
// reported; checked in debug builds. The watch disconnects itself when it is destroyed.
#pragma once

#include <functional>

#include "data_center/structs/records.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

namespace ui_data {

class BlockFilesWatch : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  using OnReload = std::function<void(const data_center::structs::ResultMsg&)>;
  explicit BlockFilesWatch(OnReload on_reload);
  ~BlockFilesWatch() override;
  BlockFilesWatch(const BlockFilesWatch&) = delete;
  BlockFilesWatch& operator=(const BlockFilesWatch&) = delete;

  // Slot of the hub's block-file notice.
  void OnReloaded(const data_center::structs::ResultMsg& result);

 private:
  OnReload on_reload_;
  platform::ThreadChecker thread_checker_;
};

}  // namespace ui_data
