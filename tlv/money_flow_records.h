#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "tlv/tlv_in_stream.h"
#include "tlv/tlv_out_stream.h"
#include "tlv/tlv_wire.h"

namespace netfw {

// Money flow of one security over one period: an element of the `mflow` and `mflowex` cache
// files. Every field is optional.
struct MFlowData {
  uint8_t precision = kTlvNoPrecision;
  int32_t iPeriod = 0;  // 32, 64, 128, 256 or 288
  int16_t shtMarket = 0;
  std::string sCode;
  double dIn1 = 0.0;
  double dOut1 = 0.0;
  double dIn2 = 0.0;
  double dOut2 = 0.0;
  double dIn3 = 0.0;
  double dOut3 = 0.0;
  double dIn4 = 0.0;
  double dOut4 = 0.0;
  double dValue12 = 0.0;
  double dNet12 = 0.0;

  void resetDefault();
  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  auto Fields() const {
    return std::tie(precision, iPeriod, shtMarket, sCode, dIn1, dOut1, dIn2, dOut2, dIn3, dOut3, dIn4, dOut4,
                    dValue12, dNet12);
  }
};

// One money-flow value of one security on one date: an element of the `hismflow` and
// `todaymflow` cache files. Every field is optional.
struct HisMFlowData {
  uint8_t precision = kTlvNoPrecision;
  int32_t iColumn = 0;  // 8192, 12288 or 20480
  int16_t shtMarket = 0;
  std::string sCode;
  int32_t iDate = 0;  // yyyymmdd
  double dValue = 0.0;

  void resetDefault();
  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  auto Fields() const { return std::tie(precision, iColumn, shtMarket, sCode, iDate, dValue); }
};

inline bool operator==(const MFlowData& a, const MFlowData& b) { return a.Fields() == b.Fields(); }
inline bool operator==(const HisMFlowData& a, const HisMFlowData& b) { return a.Fields() == b.Fields(); }

}  // namespace netfw
