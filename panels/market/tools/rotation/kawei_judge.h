// The rotation test of the sector-rotation page: a security rotates when its change is at least
// the Shanghai composite's. Each values set replaces the values by code; a set without the
// composite is judged against the last composite seen, and until one was seen nothing is judged.
//
// Thread safety: UI thread only (the page's).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data_center/structs/records.h"
#include "panels/market/tools/rotation/kawei_handle.h"
#include "panels/market/tools/rotation/kawei_ids.h"

namespace kawei {

class RotationJudge {
 public:
  // Takes a whole values set (a later item of one code replaces an earlier one). False while no
  // composite has ever been seen: the page then shows nothing new.
  bool Take(const std::vector<KaWeiValueItem>& values);

  // |value| is a value and at least the composite's.
  bool Rotates(double value) const { return value != kNoValue && value >= composite_; }
  // At least one sector has a value by its code that rotates.
  bool SubgroupRotates(const std::vector<data_center::structs::StkInfo>& sectors) const;
  double composite() const { return composite_; }

 private:
  double composite_ = kNoValue;
  // By code without market, as the values files key them.
  std::map<std::string, double> value_by_code_;
};

}  // namespace kawei
