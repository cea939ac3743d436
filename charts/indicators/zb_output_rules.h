// How the region list and its painter read the kernel's output descriptors: drawing outputs,
// function names and valid values. Internal to charts/indicators.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>

#include "platform/formulacore/calc_abi.h"

namespace zb_rules {

// A function name against an upper-case name, ignoring case as the formula language does.
inline bool NameIs(const char* name, const char* upper) {
  if (std::strlen(name) != std::strlen(upper)) return false;
  for (size_t i = 0; name[i]; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != upper[i]) return false;
  }
  return true;
}

inline bool IsDrawing(const fc::OutputRecord& d) {
  return d.kind == fc::OutputKind::Drawing || d.is_drawing;
}

inline bool Valid(const float* values, int32_t i) { return values && !fc::IsInvalid(values[i]); }

// Argument k (0-based) of a drawing output, or null past its argument list.
inline const float* Arg(const fc::OutputRecord& d, int k) {
  return k >= 0 && k < d.arg_count && k < fc::kMaxDrawArgs ? d.args[k].values : nullptr;
}

}  // namespace zb_rules
