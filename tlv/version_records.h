#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "tlv/tlv_in_stream.h"
#include "tlv/tlv_out_stream.h"
#include "tlv/tlv_wire.h"

namespace netfw {

// Latest data versions of one security: an element of the `version` cache file. Its tags start
// at 0 and every field is optional.
struct VerData {
  uint8_t precision = kTlvNoPrecision;
  int16_t shtMarket = 0;
  std::string sCode;
  int64_t lCWVersion = 0;
  int64_t lQXVersion = 0;
  int64_t lLTGVersion = 0;

  void resetDefault();
  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  auto Fields() const { return std::tie(precision, shtMarket, sCode, lCWVersion, lQXVersion, lLTGVersion); }
};

inline bool operator==(const VerData& a, const VerData& b) { return a.Fields() == b.Fields(); }

}  // namespace netfw
