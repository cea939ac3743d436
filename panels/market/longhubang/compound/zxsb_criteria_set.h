// ZxsbCriteriaSet: the compound-filter page's criteria by id, the order the user switched them on
// in, and the selections each is configured with when it is switched on. Applying runs the active
// criteria in that order, each on what the one before kept; the first that keeps nothing empties
// the result.
//
// Thread safety: UI thread only (the criteria read the store and the watch list).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/longhubang/compound/zxsb_compound_sort.h"
#include "panels/market/longhubang/compound/zxsb_criteria.h"

namespace longhubang {

// The criterion ids; those that filter on a column share its id.
namespace criterion {
inline constexpr int kBuySeat = 90;
inline constexpr int kFollowedSeat = 204;
inline constexpr int kStar = 206;
inline constexpr int kWatched = 207;
inline constexpr int kCompound = 208;
inline constexpr int kIndustry = 209;
inline constexpr int kHotConcept = 210;
inline constexpr int kMoneyBoth = 211;
inline constexpr int kNextDayMain = 212;
inline constexpr int kRemoveStar = 213;
inline constexpr int kRemoveChiNext = 214;
inline constexpr int kLimitUp = 215;
inline constexpr int kHighLow = 219;
}  // namespace criterion

// What the criteria are configured with when they are switched on. 4 is "全部".
struct ZxsbSelections {
  int32_t star = 4;
  int32_t limit_up = 4;
  int32_t high_low = 4;
  std::vector<std::string> industries;
  std::vector<std::string> concepts;
  std::vector<ZxsbSortRule> rules;
};

class ZxsbCriteriaSet {
 public:
  explicit ZxsbCriteriaSet(IZxsbCriteriaHandler* handler) : handler_(handler) {}

  // On: creates the criterion when it has none (false for an unknown id), moves it to the end
  // of the active order and configures it from the selections. Off: drops it from the order.
  bool SetCriterion(bool on, int id);
  bool IsOn(int id) const;
  const std::vector<int>& active() const { return active_; }
  ZxsbSelections& selections() { return selections_; }
  const ZxsbSelections& selections() const { return selections_; }
  // The rows that pass every active criterion, in the order the criteria leave them.
  ZxsbRows Apply(const ZxsbRows& all) const;

 private:
  bool CreateCriterion(int id);
  void Configure(int id);

  IZxsbCriteriaHandler* handler_;
  std::map<int, std::unique_ptr<LhbZxsbCriteria>> criteria_;
  std::vector<int> active_;
  ZxsbSelections selections_;
};

}  // namespace longhubang
