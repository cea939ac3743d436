/*
 * Builds each criterion on first use, keeps it by id and chains the active ones over a day's rows.
 * SetCriterion maintains the order and copies the criterion its part of the selections; Apply
 * reads only the order and the map. A changed selection therefore takes effect only once
 * SetCriterion(true, id) runs again.
 */
#include "panels/market/longhubang/compound/zxsb_criteria_set.h"

#include <algorithm>

namespace longhubang {

// The map is keyed by id, so the two block ids get separate objects of one class and keep separate
// block lists.
bool ZxsbCriteriaSet::CreateCriterion(int id) {
  std::unique_ptr<LhbZxsbCriteria> made;
  switch (id) {
    case criterion::kBuySeat: made = std::make_unique<LhbZxsbCriteriaBuySeat>(); break;
    case criterion::kFollowedSeat: made = std::make_unique<LhbZxsbCriteriaBuyAttentionSeat>(); break;
    case criterion::kStar: made = std::make_unique<LhbZxsbCriteriaStarType>(); break;
    case criterion::kWatched: made = std::make_unique<LhbZxsbCriteriaZxg>(); break;
    case criterion::kCompound: made = std::make_unique<LhbZxsbCriteriaCompoundFilter>(); break;
    case criterion::kIndustry:
    case criterion::kHotConcept: made = std::make_unique<LhbZxsbCriteriaBlock>(); break;
    case criterion::kMoneyBoth: made = std::make_unique<LhbZxsbCriteriaZj>(); break;
    case criterion::kNextDayMain: made = std::make_unique<LhbZxsbCriteriaNextDayMainZj>(handler_); break;
    case criterion::kRemoveStar: made = std::make_unique<LhbZxsbCriteriaRemoveKCB>(handler_); break;
    case criterion::kRemoveChiNext: made = std::make_unique<LhbZxsbCriteriaRemoveCYB>(handler_); break;
    case criterion::kLimitUp: made = std::make_unique<LhbZxsbCriteriaLimitUpType>(); break;
    case criterion::kHighLow: made = std::make_unique<LhbZxsbCriteriaHighLowType>(); break;
    default: return false;
  }
  criteria_[id] = std::move(made);
  return true;
}

// The casts rely on CreateCriterion's pairing of id and class, so the two switches must change
// together. The criterion must already be in the map.
void ZxsbCriteriaSet::Configure(int id) {
  LhbZxsbCriteria* c = criteria_[id].get();
  switch (id) {
    case criterion::kStar: static_cast<LhbZxsbCriteriaStarType*>(c)->SetSelection(selections_.star); break;
    case criterion::kCompound: static_cast<LhbZxsbCriteriaCompoundFilter*>(c)->SetRules(selections_.rules); break;
    case criterion::kIndustry: static_cast<LhbZxsbCriteriaBlock*>(c)->SetBlocks(selections_.industries); break;
    case criterion::kHotConcept: static_cast<LhbZxsbCriteriaBlock*>(c)->SetBlocks(selections_.concepts); break;
    case criterion::kLimitUp: static_cast<LhbZxsbCriteriaLimitUpType*>(c)->SetSelection(selections_.limit_up); break;
    case criterion::kHighLow: static_cast<LhbZxsbCriteriaHighLowType*>(c)->SetSelection(selections_.high_low); break;
    default: break;
  }
}

bool ZxsbCriteriaSet::SetCriterion(bool on, int id) {
  // Erasing first keeps an id in the order at most once: with 206, 208 active, switching 206 on
  // again gives 208, 206.
  active_.erase(std::remove(active_.begin(), active_.end(), id), active_.end());
  if (!on) return true;
  // Switching off leaves the object in the map, so switching on again reuses it and only
  // reconfigures it.
  if (!criteria_.count(id) && !CreateCriterion(id)) return false;
  active_.push_back(id);
  Configure(id);
  return true;
}

bool ZxsbCriteriaSet::IsOn(int id) const { return std::find(active_.begin(), active_.end(), id) != active_.end(); }

ZxsbRows ZxsbCriteriaSet::Apply(const ZxsbRows& all) const {
  if (active_.empty()) return all;
  // One copy of the day; each criterion takes its passing rows out of the one before's.
  ZxsbRows work = all;
  bool ran = false;
  for (int id : active_) {
    auto found = criteria_.find(id);
    if (found == criteria_.end()) continue;
    ran = true;
    work = found->second->Filter(work);
    // A criterion only takes rows out, so nothing after an empty result could add any.
    if (work.empty()) break;
  }
  if (!ran) return {};
  return work;
}

}  // namespace longhubang
