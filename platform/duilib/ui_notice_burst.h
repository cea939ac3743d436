// CNoticeBurstUI: while one lives, the notices its paint manager sends on this thread share the
// time stamp and mouse point of the first of them. For a pass that shows or hides many
// controls at once, which would otherwise read the clock and the cursor for each notice; the
// notices themselves, their senders, types and parameters, stay the same. Bursts nest: an
// inner one shares the outer one's stamp. A null manager opens nothing.
//
// Thread safety: a burst belongs to the thread that opened it, as its manager does.
#pragma once

#include "ui_defines.h"

namespace DuiLib {

class CPaintManagerUI;

class CNoticeBurstUI {
 public:
  // The stamp of an open burst: `stamped` once its first notice has taken it.
  struct Stamp {
    const CPaintManagerUI* pm;
    bool stamped;
    DWORD timestamp;
    bool has_mouse;
    POINT mouse;
  };

  explicit CNoticeBurstUI(const CPaintManagerUI* pm);
  ~CNoticeBurstUI();
  CNoticeBurstUI(const CNoticeBurstUI&) = delete;
  CNoticeBurstUI& operator=(const CNoticeBurstUI&) = delete;

  // For the manager as it sends: the outermost burst open on `pm` on this thread, or null.
  static Stamp* OpenOn(const CPaintManagerUI* pm);

 private:
  bool opened_;
};

}  // namespace DuiLib
