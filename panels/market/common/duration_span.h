// DurationSpan: the visible periods of one page and their usage reports, apart from how the page
// learns that it is seen and how its progress timer runs. TimerPanelBase and the page kit's
// VisibleTimer drive one each, so both report alike: a period closed after more than 10 seconds
// reports its length, a progress report of an open period repeats its start time and event id.
//
// Thread safety: UI thread only (the owner checks it).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "panels/market/common/duration_report.h"

namespace market_common {

class DurationSpan {
 public:
  // A period reports when it lasted more than this.
  static constexpr int64_t kMinReportSeconds = 10;

  explicit DurationSpan(DurationSeams seams) : seams_(std::move(seams)) {}

  bool has_key() const { return !module_code_.empty() && !page_code_.empty(); }
  bool SameKey(const std::string& module_code, const std::string& page_code) const {
    return module_code == module_code_ && page_code == page_code_;
  }
  void SetKey(const std::string& module_code, const std::string& page_code) {
    module_code_ = module_code;
    page_code_ = page_code;
  }
  // Opens a period; false when one is open.
  bool Start();
  // Closes the open period, reporting it when it was long enough; false when none is open.
  bool Stop();
  // The progress report of the open period, if any.
  void Progress();

  bool timing() const { return timing_; }
  const std::string& event_id() const { return event_id_; }

 private:
  void Send(int64_t now);

  bool timing_ = false;
  std::string module_code_;
  std::string page_code_;
  int64_t start_time_ = 0;
  std::string event_id_;
  DurationSeams seams_;
};

}  // namespace market_common
