#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "tlv/tlv_in_stream.h"
#include "tlv/tlv_out_stream.h"
#include "tlv/tlv_wire.h"

namespace netfw {

// One former name of a security.
struct FormerNameData {
  uint8_t precision = kTlvNoPrecision;
  int64_t lDate = 0;
  std::string sName;
  int32_t eValue3 = 0;  // enum of the entry; written always

  void resetDefault();
  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  auto Fields() const { return std::tie(precision, lDate, sName, eValue3); }
};

// One security of a market's code table. Names and codes are byte strings as received.
struct StockCodeData {
  uint8_t precision = kTlvNoPrecision;
  std::string sCode;
  int16_t shtTradeUnit = 0;
  std::string sName;
  int32_t iVolBase = 0;
  int8_t cDecimal = 0;
  int16_t shtType = 0;
  std::vector<FormerNameData> vFormerName;
  int32_t iAttribute = 0;

  void resetDefault();
  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  auto Fields() const {
    return std::tie(precision, sCode, shtTradeUnit, sName, iVolBase, cDecimal, shtType, vFormerName, iAttribute);
  }
};

// Element of RegCodesData::vCodeLong.
struct CodeLongData {
  uint8_t precision = kTlvNoPrecision;
  StockCodeData stCode;  // written always
  int64_t lValue = 0;

  void resetDefault();
  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  auto Fields() const { return std::tie(precision, stCode, lValue); }
};

// Element of RegCodesData::vCodeLongDouble.
struct CodeLongDoubleData {
  uint8_t precision = kTlvNoPrecision;
  StockCodeData stCode;  // written always
  int64_t lValue = 0;
  double dValue = 0.0;

  void resetDefault();
  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  auto Fields() const { return std::tie(precision, stCode, lValue, dValue); }
};

// A market's code table: the body of the `stkinfo2` cache file, nested at tag 1.
struct RegCodesData {
  uint8_t precision = kTlvNoPrecision;
  int16_t shtMarket = 0;
  int16_t shtFlag = 0;  // 1 for a table kept as the cache file
  std::string sCheckCode;
  std::vector<StockCodeData> vCodes;
  std::vector<CodeLongData> vCodeLong;
  std::vector<CodeLongDoubleData> vCodeLongDouble;

  void resetDefault();
  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  auto Fields() const {
    return std::tie(precision, shtMarket, shtFlag, sCheckCode, vCodes, vCodeLong, vCodeLongDouble);
  }
};

inline bool operator==(const FormerNameData& a, const FormerNameData& b) { return a.Fields() == b.Fields(); }
inline bool operator==(const StockCodeData& a, const StockCodeData& b) { return a.Fields() == b.Fields(); }
inline bool operator==(const CodeLongData& a, const CodeLongData& b) { return a.Fields() == b.Fields(); }
inline bool operator==(const CodeLongDoubleData& a, const CodeLongDoubleData& b) { return a.Fields() == b.Fields(); }
inline bool operator==(const RegCodesData& a, const RegCodesData& b) { return a.Fields() == b.Fields(); }

}  // namespace netfw
