/*
 * Keeps the latest values by code and tests a subgroup's sectors against the composite, so Take
 * has to run before SubgroupRotates can find anything.
 */
#include "panels/market/tools/rotation/kawei_judge.h"

namespace kawei {

bool RotationJudge::Take(const std::vector<KaWeiValueItem>& values) {
  value_by_code_.clear();
  for (const KaWeiValueItem& item : values) {
    // The market is tested here because the map's key lacks it: another market's 000001 must not
    // become the yardstick.
    if (item.market == 1 && item.code == "000001") composite_ = item.value;
    value_by_code_[item.code] = item.value;
  }
  return composite_ != kNoValue;
}

bool RotationJudge::SubgroupRotates(const std::vector<data_center::structs::StkInfo>& sectors) const {
  for (const auto& sector : sectors) {
    const auto found = value_by_code_.find(sector.code);
    if (found != value_by_code_.end() && Rotates(found->second)) return true;
  }
  return false;
}

}  // namespace kawei
