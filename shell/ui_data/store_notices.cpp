/*
 * Connects to the block-file reload signal for as long as the watch lives and passes each result
 * on unchanged, whatever it reports; an empty callback is skipped.
 */
#include "shell/ui_data/store_notices.h"

#include <utility>

#include "data_center/datacenter_signal.h"

namespace ui_data {

BlockFilesWatch::BlockFilesWatch(OnReload on_reload) : on_reload_(std::move(on_reload)) {
  data_center::GetBlockFilesReloadedSignal().connect(this, &BlockFilesWatch::OnReloaded);
}

BlockFilesWatch::~BlockFilesWatch() { disconnect_all(); }

void BlockFilesWatch::OnReloaded(const data_center::structs::ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (on_reload_) on_reload_(result);
}

}  // namespace ui_data
