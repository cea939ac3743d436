// The common shape of a step's rule: its name, what "status" and "data" must be, and the
// failure line its method calls for (a POST's line also shows its body, masked); every other
// member keeps its default.
//
// Thread safety: a plain function over its arguments.
#pragma once

#include "webapi/worker_step.h"

namespace webstep {

inline StepRule MakeRule(const char* name, StatusRule status, DataRule data = DataRule::kNone,
                         bool post = false) {
  StepRule rule;
  rule.name = name;
  rule.post = post;
  rule.failure_line = post ? FailureLine::kStatusUrlAndBody : FailureLine::kStatusAndUrl;
  rule.status = status;
  rule.data = data;
  return rule;
}

}  // namespace webstep
