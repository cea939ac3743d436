#include "panels/market/common/duration_report.h"

#include <ctime>

#include "base/sys/system_identity.h"
#include "base/text/encoding.h"
#include "webapi/data_web.h"

namespace market_common {

DurationSeams DefaultDurationSeams() {
  DurationSeams seams;
  seams.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
  seams.send = [](const DurationReport& report) {
    DataWeb* web = DataWeb::GetInstance();
    if (!web) return;
    // The client outlives its queued steps: at process end they are discarded before it goes.
    web->Schedule([web, report] {
      std::string record_id;
      web->DurationStatistic(report.start_time, report.end_time, record_id, report.module_code,
                             report.page_code, report.time_cost_ms, report.event_id);
    });
  };
  return seams;
}

std::string NewDurationEventId() { return WideToAnsi(CreateGuidString()); }

}  // namespace market_common
