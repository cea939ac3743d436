/*
 * Adds the page's own log line, create_failure_, whenever the kit's Build returns false.
 */
#include "panels/market/kit/lined_kit_page.h"

#include "src/logmgr/fw_log.h"

namespace page_kit {

bool LinedKitPage::Build(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (KitPage::Build(parent, pump)) return true;
  fw::log::LogError(L"%s", create_failure_);
  return false;
}

}  // namespace page_kit
