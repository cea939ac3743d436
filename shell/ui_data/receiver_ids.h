// The request ids one receiver asked for, shared by the quote and the web receivers. Plain
// bookkeeping of the owner's thread; the receivers check the thread before they touch it.
#pragma once

#include <algorithm>
#include <vector>

namespace ui_data::internal {

template <class Id>
class ReceiverIds {
 public:
  void Keep(Id id) {
    if (!Holds(id)) ids_.push_back(id);
  }
  void Forget(Id id) { ids_.erase(std::remove(ids_.begin(), ids_.end(), id), ids_.end()); }
  void ForgetAll() { ids_.clear(); }
  bool Holds(Id id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }
  bool empty() const { return ids_.empty(); }

 private:
  std::vector<Id> ids_;  // a window asks for a handful at a time
};

}  // namespace ui_data::internal
