/*
 * Resets, reads and writes two nested record types of the tagged stream: a security record passes
 * its events to the stream as one struct list at tag 3. The readers set the doubles to 0.0 first,
 * so the writers may leave zero doubles out without losing a value. A scope object brackets each
 * record and takes its precision. On the read side Finish comes after the last field.
 */
#include "tlv/ex_rights_records.h"

#include "tlv/tlv_record_scope.h"

namespace netfw {

void QXItemData::resetDefault() {
  lDate = 0;
  dCashPer10 = dBonusPer10 = dTransferPer10 = dRightsPer10 = 0.0;
  dRightsPrice = dPlacementPrice = dIssueQuantity = dValue9 = dValue10 = 0.0;
}

void QXItemData::readFrom(TlvInStream& in) {
  resetDefault();
  TlvRecordReadScope scope(in);
  in.ReadInt64(lDate, 1, true);
  in.ReadDouble(dCashPer10, 2, false);
  in.ReadDouble(dBonusPer10, 3, false);
  in.ReadDouble(dTransferPer10, 4, false);
  in.ReadDouble(dRightsPer10, 5, false);
  in.ReadDouble(dRightsPrice, 6, false);
  in.ReadDouble(dPlacementPrice, 7, false);
  in.ReadDouble(dIssueQuantity, 8, false);
  in.ReadDouble(dValue9, 9, false);
  in.ReadDouble(dValue10, 10, false);
  in.ReadEnum(eChangeType, 11, false, kQXCashDividend);
  scope.Finish(precision);
}

void QXItemData::writeTo(TlvOutStream& out) const {
  TlvRecordWriteScope scope(out, precision);
  out.WriteInt64(lDate, 1);
  const double doubles[] = {dCashPer10,   dBonusPer10,     dTransferPer10, dRightsPer10, dRightsPrice,
                            dPlacementPrice, dIssueQuantity, dValue9,        dValue10};
  // Array order decides the tag: dCashPer10 at index 0 goes out at tag 2 and dValue10 at index 8
  // at tag 10, matching readFrom.
  for (uint8_t i = 0; i < 9; ++i) {
    out.WriteDoubleUnlessZero(doubles[i], static_cast<uint8_t>(i + 2));
  }
  out.WriteInt32(eChangeType, 11);
}

void QXData::resetDefault() {
  shtMarket = 0;
  sCode.clear();
  lValue4 = 0;
}

void QXData::readFrom(TlvInStream& in) {
  resetDefault();
  TlvRecordReadScope scope(in);
  in.ReadShort(shtMarket, 1, true);
  in.ReadString(sCode, 2, true);
  in.ReadStructList(vItems, 3, false);
  in.ReadInt64(lValue4, 4, false);
  scope.Finish(precision);
}

void QXData::writeTo(TlvOutStream& out) const {
  TlvRecordWriteScope scope(out, precision);
  out.WriteShort(shtMarket, 1);
  out.WriteString(sCode, 2);
  if (!vItems.empty()) out.WriteStructList(vItems, 3);
  if (lValue4 != 0) out.WriteInt64(lValue4, 4);
}

}  // namespace netfw
