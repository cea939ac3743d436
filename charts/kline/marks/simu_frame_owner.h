// ISiMuFrameOwner: what the private-fund pop-up reaches in the chart that opened it. A double
// click on a holder asks the web service for that holder's change series; the chart keeps the
// request (its reply turns into the chart's private-fund indicator) and the holder's name.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

class ISiMuFrameOwner {
 public:
  virtual ~ISiMuFrameOwner() = default;
  // |holderName| in the ANSI code page.
  virtual void OnHolderSeriesRequested(int64_t requestId, const std::string& holderName) = 0;
};
