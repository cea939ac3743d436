#pragma once

#include <string>

namespace netfw {

// Outcome of a whole encode or decode at the subsystem's edge: decode exceptions never leave
// the subsystem, callers get this instead. `error` holds the decode message on failure.
struct TlvResult {
  bool ok = true;
  std::string error;

  static TlvResult Ok() { return TlvResult(); }
  static TlvResult Fail(std::string message) { return TlvResult{false, std::move(message)}; }
  explicit operator bool() const { return ok; }
};

}  // namespace netfw
