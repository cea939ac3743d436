/*
 * Keeps a per-thread stack of open bursts, from which a manager picks the stamp its notices share.
 */
#include "ui_notice_burst.h"

#include <vector>

namespace DuiLib {

namespace {
// The bursts open on this thread, innermost last.
std::vector<CNoticeBurstUI::Stamp>& OpenBursts() {
  thread_local std::vector<CNoticeBurstUI::Stamp> bursts;
  return bursts;
}
}  // namespace

CNoticeBurstUI::CNoticeBurstUI(const CPaintManagerUI* pm) : opened_(pm != nullptr) {
  if (opened_) OpenBursts().push_back({pm, false, 0, false, {}});
}

CNoticeBurstUI::~CNoticeBurstUI() {
  if (opened_) OpenBursts().pop_back();
}

CNoticeBurstUI::Stamp* CNoticeBurstUI::OpenOn(const CPaintManagerUI* pm) {
  // The oldest match wins, so nested bursts share one stamp; opening another burst may invalidate
  // the returned pointer.
  for (Stamp& burst : OpenBursts())
    if (burst.pm == pm) return &burst;
  return nullptr;
}

}  // namespace DuiLib
