#pragma once

#include <cstdint>

namespace netfw {

// One double member of a record and its tag, for the readers and writers of runs of doubles.
template <typename Record>
struct TlvDoubleField {
  uint8_t tag;
  double Record::*member;
};

}  // namespace netfw
