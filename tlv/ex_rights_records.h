#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "tlv/tlv_in_stream.h"
#include "tlv/tlv_out_stream.h"
#include "tlv/tlv_wire.h"

namespace netfw {

// Kind of an ex-rights event. The stream may carry numbers the enum does not name; they are
// kept as read and shown as unknown by the store.
enum QXChangeType : int32_t {
  kQXCashDividend = 1,
  kQXBonusShares = 2,
  kQXReserveConversion = 3,
  kQXRightsIssue = 4,
  kQXPublicAdditionalIssue = 5,
  kQXPrivateAdditionalIssue = 6,
};

// One ex-rights event of a security. The date is required on reading; date and change type are
// always written.
struct QXItemData {
  uint8_t precision = kTlvNoPrecision;
  int64_t lDate = 0;
  double dCashPer10 = 0.0;
  double dBonusPer10 = 0.0;
  double dTransferPer10 = 0.0;
  double dRightsPer10 = 0.0;
  double dRightsPrice = 0.0;
  double dPlacementPrice = 0.0;
  double dIssueQuantity = 0.0;
  double dValue9 = 0.0;
  double dValue10 = 0.0;
  QXChangeType eChangeType = kQXCashDividend;

  void resetDefault();
  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  auto Fields() const {
    return std::tie(precision, lDate, dCashPer10, dBonusPer10, dTransferPer10, dRightsPer10, dRightsPrice,
                    dPlacementPrice, dIssueQuantity, dValue9, dValue10, eChangeType);
  }
};

// The ex-rights events of one security: an element of the `chuquanfactor` cache file. Market and
// code are required on reading and always written.
struct QXData {
  uint8_t precision = kTlvNoPrecision;
  int16_t shtMarket = 0;
  std::string sCode;
  std::vector<QXItemData> vItems;
  int64_t lValue4 = 0;

  void resetDefault();
  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  auto Fields() const { return std::tie(precision, shtMarket, sCode, vItems, lValue4); }
};

inline bool operator==(const QXItemData& a, const QXItemData& b) { return a.Fields() == b.Fields(); }
inline bool operator==(const QXData& a, const QXData& b) { return a.Fields() == b.Fields(); }

}  // namespace netfw
